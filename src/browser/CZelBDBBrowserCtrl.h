#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/CBrowserChangeWatch.h"
#include "browser/CBrowserContainer.h"
#include "browser/CBrowserSelection.h"
#include "browser/CDataReference.h"
#include "browser/CaBrowserViews.h"
#include "browser/CaZelDBBrowserCtrl.h"

class CBrowserDatabaseSession;
class CBrowserMaintenanceCommands;
class CBrowserRecordCommands;
class CBrowserSearch;
class CZelBDataManager;
class CZelMainCtrl;
class CZelBSettingsCtrl;
class CZelGroup;
class CZelPerson;
class CZelTest;
class QToolButton;
class QWidget;
class TBaseDBBrowserForm;

// The database browser: the tree of groups and persons, the contents list, the search and the
// container of shortcuts; creating, editing, moving and deleting records; switching the database.
// The main window reaches the browser only through these operations. The controller keeps the mode
// buttons and hands each operation to the part that holds its concern: the tree and selection, the
// container, the search, the database session, and the commands on records and on maintenance work.
class CZelBDBBrowserCtrl : public CaZelDBBrowserCtrl, private CaBrowserViews {
public:
    CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelMainCtrl& mainController,
                       CZelBSettingsCtrl& settingsController);
    // A browser without a main window (nothing to dock into, no commands to update).
    CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController);
    virtual ~CZelBDBBrowserCtrl();

    // The browser window (docked into the main window through the main controller).
    QWidget* GetForm() const;
    TBaseDBBrowserForm& BrowserForm() const { return *m_form; }

    // The main window's three view buttons (checkable tool buttons); the browser handles their clicks.
    void SetDatabaseButton(QToolButton* button);
    void SetSearchButton(QToolButton* button);
    void SetContainerButton(QToolButton* button);

    void RebuildTree(int idToSelect);
    // The kind of the selected record (the database node when nothing below it is selected).
    ENodeKind GetLevel() const { return m_selection->Level(); }
    EBrowserMode GetMode() const { return Mode; }
    CZelGroup* GetCurrentGroup() const { return m_selection->Group(); }
    CZelPerson* GetCurrentPerson() const { return m_selection->Person(); }
    CZelTest* GetCurrentTest() const { return m_selection->Test(); }
    // The test of the focused contents row, if that row is a test.
    CZelTest* FocusedTest() const { return m_selection->FocusedTest(); }
    // The tests shown in the contents list (for comparing collected tests).
    QList<CZelTest*> ContentsTests() const { return m_selection->ContentsTests(); }

    void DeleteSelected() override;
    // kind 1 group, 2 person.
    void EditSelected(int kind) override;
    void AddGroup();
    void AddPerson() override;
    // Backs the open database's file up into the settings' backup folder, with the progress window and
    // every message; true when the archive was written.
    bool BackupDatabase();
    // The synchronisation window on the open database; after a merge every record is read again and
    // the selected group or person is selected again. True when a merge ran.
    bool Synchronize();
    // Runs the import window on the old tables and reloads everything after an import; true when
    // the import ran.
    bool ImportOldDatabase() override;
    bool ChangeDatabase() override;
    // The main controller's database information window; nothing without a main controller.
    void ShowDatabaseInfo() override;
    // Before a test: brings the person of the selection into view (nothing for a group).
    void FocusCurrentPerson();
    void AddTestNode(CZelTest* test);
    // The 5-second watch for changes made by other instances: on or off as the owner wants it, but
    // never running while a window or question of the browser is open (see CChangeWatchPause).
    void SetChangeWatch(bool on);
    bool IsChangeWatchRunning() const;
    // One tick of the watch: reloads and rebuilds when another connection changed the database.
    // False when the database can no longer be read at all (the owner ends the program).
    bool CheckForChanges();

    // Holds the change watch off for its lifetime; pauses nest. A reload under an open editor or
    // question would free the records it works on.
    class CChangeWatchPause {
    public:
        explicit CChangeWatchPause(CZelBDBBrowserCtrl& browser);

    private:
        CBrowserChangeWatch::CPause m_pause;
    };

    // Closes the connection and opens file with key (none: without a key), probing the built-in key
    // and the user's password. True when the database is open and readable.
    bool OpenDatabase(const QString& file, const std::optional<QByteArray>& key);

    // The counts of the database view for the focused tree node.
    void UpdateCounts() { m_selection->UpdateCounts(); }
    // Raises all three mode buttons and hides the browser panel.
    void CloseBrowser();
    // The mode buttons' clicks (checked: the button stays pressed).
    void DatabaseButtonClick(bool checked);
    void SearchButtonClick(bool checked);
    void ContainerButtonClick(bool checked);

    // The person focused in the tree is dropped on the group node target.
    void DropOnGroup(QTreeWidgetItem* target);
    // Runs the search with the search panel's settings.
    void Search(const QString& text, int typeIndex, bool startsWith, bool caseSensitive, bool wholeDatabase);
    const std::vector<CDataReference>& Container() const { return m_container->Entries(); }

    // The editors; tests put stand-ins here. They write into the record only when they return true.
    std::function<bool(CZelGroup&)> EditGroup;
    std::function<bool(CZelPerson&, bool)> EditPerson;

    // CaZelDBBrowserCtrl
    void ShowForm(QWidget* form) override;
    void SelectionChanged() override;
    CZelBDataManager& GetDataManager() override { return m_dataManager; }
    CZelBSettings& GetSettings() override;
    CZelMainCtrl* GetMainController() override { return m_mainController; }
    void OpenItem(QTreeWidgetItem* node) override;
    void ShowPersonTests(QTreeWidgetItem* node) override { m_selection->ShowPersonTests(node); }
    void SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith,
                           bool caseSensitive) override;
    void OpenTest(QTreeWidgetItem* node) override;
    // Comparisons are started from the main window.
    void CompareSelected(QTreeWidgetItem*) override {}
    void AddToContainer(QTreeWidgetItem* node) override { m_container->Add(node); }
    void AddTestsToContainer(QTreeWidgetItem* node) override { m_container->AddTests(node); }
    void RemoveFromContainer(QTreeWidgetItem* node) override;
    void AddAllToContainer() override { m_container->AddAll(); }
    void ShowContainer() override { m_container->Show(); }
    void ClearContainer() override;
    void SetContainerFilter(int kind) override;
    void RemoveDuplicates() override { m_container->RemoveDuplicates(); }
    void ExportGroupResults(CZelGroup* group) override;
    void ExportPersonResults(CZelPerson* person) override;
    int ContainerCount() const override { return m_container->Count(); }
    // The buttons are connected once when they are handed over; nothing is left to attach.
    void AttachModeButtons() override {}
    void SaveSettings() override;
    void SwapLeftRight(CZelTest* test) override;
    void AssignTestToPerson(CZelTest* test, CZelPerson* person) override;

private:
    void SetModeButton(QToolButton*& field, QToolButton* button, void (CZelBDBBrowserCtrl::*handler)(bool));
    void RaiseOtherModeButtons(QToolButton* pressed);
    // The common part of the three mode buttons; false when the click closed the panel.
    bool EnterMode(QToolButton* button, bool checked, EBrowserMode mode);
    // Presses the database button and shows the tree.
    void ShowDatabaseMode();

    // CaBrowserViews
    void ReleaseRecords() override;
    void ShowReloaded(int idToSelect) override;
    void ShowAdded(const CZelBDataManager::CAddedRecords& added) override;
    void ShowOtherDatabase() override;
    void EmptyViews() override;

    void UpdateCommands();
    // The window that the browser's dialogs belong to: the main window, else the browser's own.
    QWidget* DialogParent() const;

    CZelBDataManager& m_dataManager;
    CZelMainCtrl* m_mainController = nullptr;
    CZelBSettingsCtrl& m_settingsController;
    std::unique_ptr<TBaseDBBrowserForm> m_form;

    std::unique_ptr<CBrowserDatabaseSession> m_session;
    std::unique_ptr<CBrowserSelection> m_selection;
    std::unique_ptr<CBrowserContainer> m_container;
    std::unique_ptr<CBrowserSearch> m_search;
    std::unique_ptr<CBrowserMaintenanceCommands> m_commands;
    std::unique_ptr<CBrowserRecordCommands> m_records;
};
