#pragma once

#include <QList>

class CZelBDataManager;
class CZelBMainCtrl;
class CZelBSettingsCtrl;
class CZelGroup;
class CZelPerson;
class CZelTest;
class QToolButton;
class QWidget;

// The database browser: the tree of groups and persons, the contents list, the search and the
// container of shortcuts; creating, editing, moving and deleting records; switching the database.
// The main window reaches the browser only through these operations.
class CZelBDBBrowserCtrl {
public:
    CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBMainCtrl& mainController,
                       CZelBSettingsCtrl& settingsController);
    virtual ~CZelBDBBrowserCtrl();

    // The browser window (docked into the main window through the main controller).
    QWidget* GetForm() const;

    // The main window's three view buttons (checkable tool buttons); the browser handles their clicks.
    void SetDatabaseButton(QToolButton* button);
    void SetSearchButton(QToolButton* button);
    void SetContainerButton(QToolButton* button);

    void RebuildTree(int idToSelect);
    // 0 database, 1 group, 2 person, 3 test.
    int GetLevel() const;
    // 0 database tree, 1 search, 2 container.
    int GetMode() const;
    CZelGroup* GetCurrentGroup() const;
    CZelPerson* GetCurrentPerson() const;
    CZelTest* GetCurrentTest() const;
    // The test of the focused contents row, if that row is a test.
    CZelTest* FocusedTest() const;
    // The tests shown in the contents list (for comparing collected tests).
    QList<CZelTest*> ContentsTests() const;

    void DeleteSelected();
    // kind 1 group, 2 person.
    void EditSelected(int kind);
    void AddGroup();
    void AddPerson();
    bool ImportOldDatabase();
    void ChangeDatabase();
    void ShowDatabaseInfo();
    void FocusCurrentPerson();
    void AddTestNode(CZelTest* test);
    // The 5-second watch for changes made by other instances.
    void SetChangeWatch(bool on);
};
