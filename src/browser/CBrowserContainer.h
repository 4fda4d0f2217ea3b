#pragma once

#include <vector>

#include "browser/CBrowserKinds.h"
#include "browser/CDataReference.h"

class CZelBDataManager;
class CZelTest;
class QTreeWidgetItem;
class TBaseDBBrowserForm;

// The container of shortcuts: the groups, persons and tests the user collected, in the order they
// were added (the same record may stand more than once), and the list that shows them through the
// filter. Each shortcut keeps its record's ID, so that it is found again after a reload.
class CBrowserContainer {
public:
    CBrowserContainer(TBaseDBBrowserForm& form, CZelBDataManager& dataManager);

    const std::vector<CDataReference>& Entries() const { return m_entries; }
    // All entries, also those the filter hides.
    int Count() const { return int(m_entries.size()); }

    // Appends the record of node.
    void Add(QTreeWidgetItem* node);
    // Appends the record of every row of the contents list, in row order.
    void AddAll();
    // Appends the tests of a group row's persons, or of a person row's person when that person
    // belongs to the group focused in the tree.
    void AddTests(QTreeWidgetItem* node);
    // Removes every entry of node's record.
    void Remove(QTreeWidgetItem* node);
    // Sorts the entries by record and keeps one of equal ones, then shows the container.
    void RemoveDuplicates();
    // Before a record is deleted: removes the entries of the record and of everything below it.
    void RemoveBelow(ENodeKind kind, void* object);

    // Fills the contents list with the entries that pass the filter and shows the count.
    void Show();
    // kind 0 all, 1 groups, 2 persons, 3 tests; shows the container.
    void SetFilter(int kind);
    // Removes every entry and empties the list.
    void Clear();
    // Removes every entry; the list is left to the caller.
    void DropEntries() { m_entries.clear(); }

    // After a reload: the entries point at the new records, found by ID; those whose record is gone
    // are dropped.
    void FindAgain();
    // A test was moved to another person and now lives in moved (none: it is gone).
    void FollowMovedTest(const CZelTest* test, CZelTest* moved);

private:
    TBaseDBBrowserForm& m_form;
    CZelBDataManager& m_dataManager;
    std::vector<CDataReference> m_entries;
    int m_filter = 0;
};
