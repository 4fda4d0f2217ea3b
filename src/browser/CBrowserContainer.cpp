/*
 * Holds the container's shortcuts as CDataReference entries (kind number, record pointer, record
 * ID) and rebuilds the contents list from them through the form. Add, AddAll and AddTests append;
 * Remove, RemoveDuplicates and RemoveBelow drop entries; Show and SetFilter redraw. The pointers
 * stop matching the records after a reload, so FindAgain rematches each entry by kind and ID, and
 * FollowMovedTest repoints entries after a test move.
 */
#include "browser/CBrowserContainer.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "browser/CBrowserRecords.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {
using Form = TBaseDBBrowserForm;
}

CBrowserContainer::CBrowserContainer(TBaseDBBrowserForm& form, CZelBDataManager& dataManager)
    : m_form(form), m_dataManager(dataManager) {}

void CBrowserContainer::Add(QTreeWidgetItem* node) {
    const ENodeKind kind = Form::NodeKind(node);
    void* object = Form::NodeObject(node);
    // The database root node and a node without an object add nothing.
    if (object && kind != ENodeKind::Database) {
        m_entries.push_back({KindNumber(kind), object, CBrowserRecords::RecordID(kind, object)});
    }
}

void CBrowserContainer::AddAll() {
    for (int i = 0; i < m_form.ContentsTree->topLevelItemCount(); ++i) {
        Add(m_form.ContentsTree->topLevelItem(i));
    }
}

void CBrowserContainer::AddTests(QTreeWidgetItem* node) {
    // Steps through the data manager's test cursor for one person: FirstTestOfPerson starts it,
    // NextTestOfPerson continues until it gives null.
    auto addTests = [this](CZelPerson* person) {
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
             test = m_dataManager.NextTestOfPerson()) {
            m_entries.push_back({KindNumber(ENodeKind::Test), test, test->GetID()});
        }
    };
    if (CZelGroup* group = Form::NodeRecord<CZelGroup>(node)) {
        for (CZelPerson& person : group->GetPersons()) {
            addTests(&person);
        }
    } else if (CZelPerson* person = Form::NodeRecord<CZelPerson>(node)) {
        // A person's tests are taken only when the tree's current item is that person's group; a
        // person without a group adds nothing.
        if (person->GetGroup() && Form::NodeObject(m_form.DBTree->currentItem()) == person->GetGroup()) {
            addTests(person);
        }
    }
}

void CBrowserContainer::Remove(QTreeWidgetItem* node) {
    // Built from kind and object only; std::erase removes every entry equal to it under
    // CDataReference's equality, repeated ones included.
    const CDataReference reference{KindNumber(Form::NodeKind(node)), Form::NodeObject(node)};
    std::erase(m_entries, reference);
}

void CBrowserContainer::RemoveDuplicates() {
    // Sorting first brings equal entries next to each other, since std::unique drops only adjacent
    // equals; the order they were added in is lost.
    std::stable_sort(m_entries.begin(), m_entries.end());
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
    Show();
}

void CBrowserContainer::RemoveBelow(ENodeKind kind, void* object) {
    // The record itself, then for a group its persons and their tests, for a person its tests; a
    // test adds only itself.
    std::vector<const void*> doomed{object};
    auto addTests = [&](CZelPerson* person) {
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
             test = m_dataManager.NextTestOfPerson()) {
            doomed.push_back(test);
        }
    };
    if (kind == ENodeKind::Group) {
        for (CZelPerson& person : static_cast<CZelGroup*>(object)->GetPersons()) {
            doomed.push_back(&person);
            addTests(&person);
        }
    } else if (kind == ENodeKind::Person) {
        addTests(static_cast<CZelPerson*>(object));
    }
    std::stable_sort(m_entries.begin(), m_entries.end());
    std::erase_if(m_entries, [&](const CDataReference& entry) {
        return std::find(doomed.begin(), doomed.end(), entry.object) != doomed.end();
    });
}

void CBrowserContainer::Show() {
    QTreeWidget* contents = m_form.ContentsTree;
    {
        // Signals stay quiet while the list is cleared and refilled, and updates are off so it is
        // painted once; the blocker ends at the inner brace, before the count is set.
        const QSignalBlocker blocker(contents);
        contents->setUpdatesEnabled(false);
        contents->clear();
        for (const CDataReference& entry : m_entries) {
            // Null objects are skipped; filter 0 lets every kind through, any other value only
            // entries with that kind number.
            if (!entry.object || (m_filter != 0 && m_filter != entry.kind)) {
                continue;
            }
            if (const CZelGroup* group = entry.Record<CZelGroup>()) {
                m_form.AddContentsRow(ENodeKind::Group, entry.object, group->GetName());
            } else if (const CZelPerson* person = entry.Record<CZelPerson>()) {
                m_form.AddContentsRow(ENodeKind::Person, entry.object,
                                      person->GetFirstName() + QLatin1Char(' ') + person->GetLastName());
            } else if (const CZelTest* test = entry.Record<CZelTest>()) {
                m_form.AddContentsRow(ENodeKind::Test, entry.object, Form::TestCaption(test));
            }
        }
        contents->setUpdatesEnabled(true);
    }
    m_form.SetContainerCountText(Count());
}

void CBrowserContainer::SetFilter(int kind) {
    m_filter = kind;
    Show();
}

void CBrowserContainer::Clear() {
    m_entries.clear();
    {
        const QSignalBlocker blocker(m_form.ContentsTree);
        m_form.ContentsTree->clear();
    }
    m_form.SetContainerCountText(0);
}

void CBrowserContainer::FindAgain() {
    // Keyed by kind and ID, so a group, a person and a test with the same number do not clash.
    std::map<std::pair<ENodeKind, int>, void*> records;
    for (CZelGroup* group = m_dataManager.FirstGroup(); group; group = m_dataManager.NextGroup()) {
        records[{ENodeKind::Group, group->GetID()}] = group;
        for (CZelPerson& person : group->GetPersons()) {
            records[{ENodeKind::Person, person.GetID()}] = &person;
            for (CZelTest* test = m_dataManager.FirstTestOfPerson(&person); test;
                 test = m_dataManager.NextTestOfPerson()) {
                records[{ENodeKind::Test, test->GetID()}] = test;
            }
        }
    }
    std::vector<CDataReference> entries;
    // Each entry is a copy that gets the new pointer; entries without a match are dropped and the
    // others keep their order.
    for (CDataReference entry : m_entries) {
        auto found = records.find({entry.Kind(), entry.id});
        if (found != records.end()) {
            entry.object = found->second;
            entries.push_back(entry);
        }
    }
    m_entries = std::move(entries);
}

void CBrowserContainer::FollowMovedTest(const CZelTest* test, CZelTest* moved) {
    for (CDataReference& entry : m_entries) {
        if (entry.object == test) {
            entry.object = moved;
        }
    }
    // Entries of a test that is gone (moved is null) became null above and are erased here, along
    // with any other null entry.
    std::erase_if(m_entries, [](const CDataReference& entry) { return !entry.object; });
}
