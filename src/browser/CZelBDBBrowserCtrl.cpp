#include "browser/CZelBDBBrowserCtrl.h"

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager&, CZelBMainCtrl&, CZelBSettingsCtrl&) {}
CZelBDBBrowserCtrl::~CZelBDBBrowserCtrl() = default;
QWidget* CZelBDBBrowserCtrl::GetForm() const { return nullptr; }
void CZelBDBBrowserCtrl::SetDatabaseButton(QToolButton*) {}
void CZelBDBBrowserCtrl::SetSearchButton(QToolButton*) {}
void CZelBDBBrowserCtrl::SetContainerButton(QToolButton*) {}
void CZelBDBBrowserCtrl::RebuildTree(int) {}
int CZelBDBBrowserCtrl::GetLevel() const { return 0; }
int CZelBDBBrowserCtrl::GetMode() const { return 0; }
CZelGroup* CZelBDBBrowserCtrl::GetCurrentGroup() const { return nullptr; }
CZelPerson* CZelBDBBrowserCtrl::GetCurrentPerson() const { return nullptr; }
CZelTest* CZelBDBBrowserCtrl::GetCurrentTest() const { return nullptr; }
CZelTest* CZelBDBBrowserCtrl::FocusedTest() const { return nullptr; }
QList<CZelTest*> CZelBDBBrowserCtrl::ContentsTests() const { return {}; }
void CZelBDBBrowserCtrl::DeleteSelected() {}
void CZelBDBBrowserCtrl::EditSelected(int) {}
void CZelBDBBrowserCtrl::AddGroup() {}
void CZelBDBBrowserCtrl::AddPerson() {}
bool CZelBDBBrowserCtrl::ImportOldDatabase() { return false; }
void CZelBDBBrowserCtrl::ChangeDatabase() {}
void CZelBDBBrowserCtrl::ShowDatabaseInfo() {}
void CZelBDBBrowserCtrl::FocusCurrentPerson() {}
void CZelBDBBrowserCtrl::AddTestNode(CZelTest*) {}
void CZelBDBBrowserCtrl::SetChangeWatch(bool) {}
