#pragma once

class CBrowserContainer;
class CBrowserDatabaseSession;
class CBrowserSearch;
class CBrowserSelection;
class CZelBDBBrowserCtrl;
class CZelBDataManager;
class CZelPerson;
class CZelTest;
class QTreeWidgetItem;
class TBaseDBBrowserForm;

// The browser's commands that change records: adding a group or person, editing the selected one,
// moving a person to another group, deleting the selection, swapping a test's sides and giving a
// test to another person. Editors and questions work on copies and IDs, and the records are found
// again once they close: a reload may have replaced them meanwhile. The tree, the list and the
// container follow each change.
class CBrowserRecordCommands {
public:
    // browser: the controller, for its editors, its mode and its selection and tree operations.
    CBrowserRecordCommands(CZelBDBBrowserCtrl& browser, CBrowserSelection& selection,
                           CBrowserContainer& container, CBrowserSearch& search,
                           CBrowserDatabaseSession& session);

    void AddGroup();
    // A person of the selected group.
    void AddPerson();
    // kind 1 the selected group, 2 the selected person.
    void EditSelected(int kind);
    // The person focused in the tree is dropped on the group node target (after a question).
    void DropOnGroup(QTreeWidgetItem* target);
    // The selected group, person or test with everything below it (after a question).
    void DeleteSelected();
    // Every performance of the test gets the movement of the other side, or none does.
    void SwapLeftRight(CZelTest* test);
    void AssignTestToPerson(CZelTest* test, CZelPerson* person);

private:
    CZelBDBBrowserCtrl& m_browser;
    TBaseDBBrowserForm& m_form;
    CZelBDataManager& m_dataManager;
    CBrowserSelection& m_selection;
    CBrowserContainer& m_container;
    CBrowserSearch& m_search;
    CBrowserDatabaseSession& m_session;
};
