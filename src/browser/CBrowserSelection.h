#pragma once

#include <QList>
#include <functional>

#include "browser/CBrowserKinds.h"

class CBrowserChangeWatch;
class CZelBDataManager;
class CZelGroup;
class CZelPerson;
class CZelTest;
class QTreeWidgetItem;
class TBaseDBBrowserForm;

// What the browser shows in its tree and what is selected: builds the tree of groups and persons,
// keeps the kind of the selection with its group, person and test, fills the count lines and the
// list of a person's tests. The records belong to the data manager; across a reload the selection
// is kept as kind and ID and found again (CBrowserRecords).
class CBrowserSelection {
public:
    // changed: run where the selection changes by the tree's rebuilding (the controller's
    // SelectionChanged, which also updates the main window's commands).
    CBrowserSelection(TBaseDBBrowserForm& form, CZelBDataManager& dataManager, CBrowserChangeWatch& watch,
                      std::function<void()> changed);

    // Builds the tree anew. The group or person of idToSelect is focused when the node focused before
    // was of that kind, the database node when it was the database node; nothing is focused for a
    // negative ID. databaseMode: the contents list shows the tree's contents, so it is filled again
    // even when nothing is focused.
    void RebuildTree(int idToSelect, bool databaseMode);
    // Takes the selection from the focused contents row, else from the focused tree node.
    void Update();
    // Before the records are read again: remembers the focused contents row by kind and ID,
    // empties the list and forgets the selected records (their kind stays).
    void ReleaseRecords();
    // After the reload: focuses the remembered row again, if the list shows its record.
    void FocusReleasedRow();
    // Empties both trees and forgets the selection, so that no view keeps a record.
    void Clear();

    ENodeKind Level() const { return m_level; }
    CZelGroup* Group() const { return m_group; }
    CZelPerson* Person() const { return m_person; }
    CZelTest* Test() const { return m_test; }
    // The ID of the selected record; -1 for the database node.
    int SelectedID() const;
    // The ID of the selected group or person; -1 for a test or the database node.
    int SelectedGroupOrPersonID() const {
        return m_level == ENodeKind::Group || m_level == ENodeKind::Person ? SelectedID() : -1;
    }
    // The ID of the group or person of the focused tree node; -1 for any other node.
    int FocusedNodeID() const;
    // The test of the focused contents row, if that row is a test.
    CZelTest* FocusedTest() const;
    // The tests shown in the contents list.
    QList<CZelTest*> ContentsTests() const;

    // The contents list shows the tests of the person of node.
    void ShowPersonTests(QTreeWidgetItem* node);
    // The counts of the database view for the focused tree node.
    void UpdateCounts();
    // After a test run: the new test's row is added and focused, and the test becomes the selected
    // one.
    void AddTestNode(CZelTest* test);

private:
    void ForgetRecords();

    TBaseDBBrowserForm& m_form;
    CZelBDataManager& m_dataManager;
    CBrowserChangeWatch& m_watch;
    std::function<void()> m_changed;

    ENodeKind m_level = ENodeKind::Database;
    CZelGroup* m_group = nullptr;
    CZelPerson* m_person = nullptr;
    CZelTest* m_test = nullptr;
    // The focused contents row while the records are read again, by the kind and ID of its record.
    ENodeKind m_releasedRowKind = ENodeKind::Database;
    int m_releasedRowId = -1;
};
