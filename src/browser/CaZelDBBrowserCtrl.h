#pragma once

#include <QString>
#include <functional>

#include "browser/CBrowserKinds.h"

class CZelBDataManager;
class CZelMainCtrl;
class CZelBSettings;
class CZelGroup;
class CZelPerson;
class CZelTest;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

// What the browser window asks of its controller. Nodes are the items of the window's two trees.
class CaZelDBBrowserCtrl {
public:
    virtual ~CaZelDBBrowserCtrl() = default;

    virtual void ShowForm(QWidget* form) = 0;
    virtual void SelectionChanged() {}
    virtual CZelBDataManager& GetDataManager() = 0;
    virtual CZelBSettings& GetSettings() = 0;
    virtual CZelMainCtrl* GetMainController() = 0;
    virtual void DeleteSelected() = 0;
    // kind 1 group, 2 person (the main window's numbers).
    virtual void EditSelected(int kind) = 0;
    virtual void AddPerson() = 0;
    virtual void OpenItem(QTreeWidgetItem* node) = 0;
    virtual void ShowPersonTests(QTreeWidgetItem* node) = 0;
    virtual void SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith,
                                   bool caseSensitive) = 0;
    virtual void OpenTest(QTreeWidgetItem* node) = 0;
    virtual void CompareSelected(QTreeWidgetItem* node) = 0;
    virtual void AddToContainer(QTreeWidgetItem* node) = 0;
    virtual void AddTestsToContainer(QTreeWidgetItem* node) = 0;
    virtual void RemoveFromContainer(QTreeWidgetItem* node) = 0;
    virtual void AddAllToContainer() = 0;
    virtual void ShowContainer() = 0;
    virtual void ClearContainer() = 0;
    // kind 0 all, 1 groups, 2 persons, 3 tests (the container panel's choice).
    virtual void SetContainerFilter(int kind) = 0;
    virtual void RemoveDuplicates() = 0;
    virtual bool ImportOldDatabase() = 0;
    // False when neither the chosen nor the previous database could be opened: nothing is left to
    // work on, and the caller ends the program.
    virtual bool ChangeDatabase() = 0;
    virtual void ShowDatabaseInfo() = 0;
    virtual void ExportGroupResults(CZelGroup* group) = 0;
    virtual void ExportPersonResults(CZelPerson* person) = 0;
    virtual int ContainerCount() const = 0;
    virtual void AttachModeButtons() = 0;
    virtual void SaveSettings() = 0;
    virtual void SwapLeftRight(CZelTest* test) = 0;
    virtual void AssignTestToPerson(CZelTest* test, CZelPerson* person) = 0;

    // The path of the open database file, shown in the database node's info panel.
    const QString& GetDatabaseLocation() const { return DatabaseLocation; }

    // Called when the browser lost its database on a path without a caller of its own (the change
    // watch, the window's menu): the owner ends the program. Unset, nothing more happens.
    std::function<void()> OnDatabaseLost;
    void ReportDatabaseLost() const {
        if (OnDatabaseLost) {
            OnDatabaseLost();
        }
    }

protected:
    QString DatabaseLocation;
    QToolButton* DatabaseButton = nullptr;
    QToolButton* SearchButton = nullptr;
    QToolButton* ContainerButton = nullptr;
    EBrowserMode Mode = EBrowserMode::Database;
};
