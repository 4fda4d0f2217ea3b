/*
 * Keeps the selected group, person and test in step with the database tree and the contents list,
 * and fills both from the data manager. RebuildTree rebuilds the tree of groups and persons and
 * refocuses the node of the given ID. Update then derives the selected records from the focused
 * row, or from the tree node when no row is focused. ReleaseRecords notes the focused row's kind
 * and ID before the list is emptied, and FocusReleasedRow refocuses the row with that kind and ID
 * once the list has been filled again. The counts shown on the form follow the tree's focused
 * node.
 */
#include "browser/CBrowserSelection.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <exception>

#include "browser/CBrowserChangeWatch.h"
#include "browser/CBrowserRecords.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {
using Form = TBaseDBBrowserForm;
}

CBrowserSelection::CBrowserSelection(TBaseDBBrowserForm& form, CZelBDataManager& dataManager,
                                     CBrowserChangeWatch& watch, std::function<void()> changed)
    : m_form(form), m_dataManager(dataManager), m_watch(watch), m_changed(std::move(changed)) {}

void CBrowserSelection::RebuildTree(int idToSelect, bool databaseMode) {
    Form& form = m_form;
    // The kind and caption of the focused node are read before the clear destroys it; the ID to
    // match comes from the caller.
    QTreeWidgetItem* focused = form.DBTree->currentItem();
    const ENodeKind rememberedKind = Form::NodeKind(focused);
    const QString rememberedCaption = Form::NodeCaption(focused);

    {
        const QSignalBlocker blocker(form.DBTree);
        form.DBTree->clear();
    }
    QTreeWidgetItem* root = form.AddRootNode(ENodeKind::Database, nullptr, QStringLiteral("ZelDB30"));
    {
        const QSignalBlocker blocker(form.DBTree);
        // The new root is made current silently, so no handler sees the half-built tree.
        form.DBTree->setCurrentItem(root);
    }
    QTreeWidgetItem* toFocus = nullptr;
    for (CZelGroup* group = m_dataManager.FirstGroup(); group; group = m_dataManager.NextGroup()) {
        QTreeWidgetItem* groupNode = form.AddChildNode(root, ENodeKind::Group, group, group->GetName());
        // The remembered kind decides which ID is compared, so a person with the same ID as a
        // group is not picked for a group.
        if (rememberedKind == ENodeKind::Group && group->GetID() == idToSelect) {
            toFocus = groupNode;
        }
        for (CZelPerson& person : group->GetPersons()) {
            QTreeWidgetItem* personNode =
                form.AddChildNode(groupNode, ENodeKind::Person, &person, Form::PersonCaption(&person));
            if (rememberedKind == ENodeKind::Person && person.GetID() == idToSelect) {
                toFocus = personNode;
            }
        }
    }
    form.DBTree->expandItem(root);
    // The root is chosen only when the database node was focused, and below it is focused only if
    // idToSelect is not negative.
    if (rememberedKind == ENodeKind::Database && !rememberedCaption.isEmpty()) {
        toFocus = root;
    }
    // With a negative idToSelect nothing is focused; in database mode the views are still
    // refreshed.
    if (toFocus && idToSelect >= 0) {
        // The group above a person node is expanded so that the focused node shows.
        if (toFocus->parent() && Form::NodeKind(toFocus) == ENodeKind::Person) {
            form.DBTree->expandItem(toFocus->parent());
        }
        {
            const QSignalBlocker blocker(form.DBTree);
            // Focusing is silenced, and RefreshViews and the changed callback then run exactly
            // once.
            form.FocusDBNode(toFocus);
        }
        form.RefreshViews();
        m_changed();
    } else if (databaseMode) {
        // The old rows point at records that may be gone; show the database node's contents.
        form.RefreshViews();
        m_changed();
    }
    // The counts follow whichever node is current now, the root if none was refocused.
    UpdateCounts();
}

void CBrowserSelection::Update() {
    // Records are forgotten first, so a node of another kind leaves no group, person or test from
    // an earlier selection.
    ForgetRecords();
    UpdateCounts();
    QTreeWidgetItem* node = m_form.ContentsTree->currentItem();
    if (!node) {
        node = m_form.DBTree->currentItem();
    }
    // A node without an object, such as the database root or no node, gives the database level.
    m_level = Form::NodeObject(node) ? Form::NodeKind(node) : ENodeKind::Database;
    if (CZelGroup* group = Form::NodeRecord<CZelGroup>(node)) {
        m_group = group;
    } else if (CZelPerson* person = Form::NodeRecord<CZelPerson>(node)) {
        m_person = person;
        m_group = person->GetGroup();
    } else if (CZelTest* test = Form::NodeRecord<CZelTest>(node)) {
        m_test = test;
        m_person = test->GetPerson();
        // A test without a person leaves the group null as well.
        m_group = m_person ? m_person->GetGroup() : nullptr;
    }
}

void CBrowserSelection::ForgetRecords() {
    m_group = nullptr;
    m_person = nullptr;
    m_test = nullptr;
}

void CBrowserSelection::Clear() {
    {
        const QSignalBlocker treeBlocker(m_form.DBTree);
        const QSignalBlocker contentsBlocker(m_form.ContentsTree);
        m_form.DBTree->clear();
        m_form.ContentsTree->clear();
    }
    ForgetRecords();
    m_level = ENodeKind::Database;
}

int CBrowserSelection::SelectedID() const {
    // The ID follows the level, so with a test row focused the test's ID is returned even though
    // the person and group are also set.
    switch (m_level) {
        case ENodeKind::Group:
            return m_group ? m_group->GetID() : -1;
        case ENodeKind::Person:
            return m_person ? m_person->GetID() : -1;
        case ENodeKind::Test:
            return m_test ? m_test->GetID() : -1;
        default:
            return -1;
    }
}

int CBrowserSelection::FocusedNodeID() const {
    QTreeWidgetItem* node = m_form.DBTree->currentItem();
    const ENodeKind kind = Form::NodeKind(node);
    // Only group and person nodes give an ID; the database node and no node give -1.
    return kind == ENodeKind::Group || kind == ENodeKind::Person
               ? CBrowserRecords::RecordID(kind, Form::NodeObject(node))
               : -1;
}

CZelTest* CBrowserSelection::FocusedTest() const {
    return Form::NodeRecord<CZelTest>(m_form.ContentsTree->currentItem());
}

QList<CZelTest*> CBrowserSelection::ContentsTests() const {
    QList<CZelTest*> tests;
    for (int i = 0; i < m_form.ContentsTree->topLevelItemCount(); ++i) {
        // Rows of other kinds are skipped, and the tests keep the list's order.
        if (CZelTest* test = Form::NodeRecord<CZelTest>(m_form.ContentsTree->topLevelItem(i))) {
            tests.append(test);
        }
    }
    return tests;
}

void CBrowserSelection::ShowPersonTests(QTreeWidgetItem* node) {
    QTreeWidget* contents = m_form.ContentsTree;
    contents->setUpdatesEnabled(false);
    contents->clear();
    CZelPerson* person = Form::NodeRecord<CZelPerson>(node);
    try {
        for (CZelTest* test = person ? m_dataManager.FirstTestOfPerson(person) : nullptr; test;
             test = m_dataManager.NextTestOfPerson()) {
            m_form.AddContentsRow(ENodeKind::Test, test, Form::TestCaption(test));
        }
    } catch (const std::exception& error) {
        // The message is shown while a CPause holds the change watch; the rows already added stay
        // in the list.
        const CBrowserChangeWatch::CPause pause(m_watch);
        UserDialogs().Message(QStringLiteral("Fehler beim Lesen der Tests\n\n") +
                              QString::fromUtf8(error.what()) +
                              QStringLiteral("\nBitte versuchen Sie das Programm neu zu starten"));
    }
    contents->setUpdatesEnabled(true);
}

void CBrowserSelection::UpdateCounts() {
    try {
        QTreeWidgetItem* node = m_form.DBTree->currentItem();
        if (CZelGroup* group = Form::NodeRecord<CZelGroup>(node)) {
            // A group node shows its persons and tests with -1 in the groups slot, and a person
            // node shows only its tests. Anything else gets the database totals, asked for with a
            // null group and person.
            m_form.SetCounts(-1, m_dataManager.CountPersons(group), m_dataManager.CountTests(group, nullptr));
        } else if (CZelPerson* person = Form::NodeRecord<CZelPerson>(node)) {
            m_form.SetCounts(-1, -1, m_dataManager.CountTests(nullptr, person));
        } else {
            m_form.SetCounts(m_dataManager.CountGroups(), m_dataManager.CountPersons(nullptr),
                             m_dataManager.CountTests(nullptr, nullptr));
        }
    } catch (const std::exception&) {
        // The counts are a courtesy; a failure leaves the old ones.
    }
}

void CBrowserSelection::AddTestNode(CZelTest* test) {
    QTreeWidget* contents = m_form.ContentsTree;
    contents->setUpdatesEnabled(false);
    QTreeWidgetItem* row = m_form.AddContentsRow(ENodeKind::Test, test, Form::TestCaption(test));
    contents->setUpdatesEnabled(true);
    // Unlike FocusReleasedRow, this focus is not silenced, so the list's current-item signal runs
    // for the new row.
    contents->setCurrentItem(row);
    UpdateCounts();
    m_test = test;
}

void CBrowserSelection::ReleaseRecords() {
    QTreeWidget* contents = m_form.ContentsTree;
    // With no focused row, or one without a record, the ID is -1 and FocusReleasedRow does
    // nothing.
    m_releasedRowKind = Form::NodeKind(contents->currentItem());
    m_releasedRowId = CBrowserRecords::RecordID(m_releasedRowKind, Form::NodeObject(contents->currentItem()));
    {
        // The rows point at the records about to be replaced.
        const QSignalBlocker blocker(contents);
        contents->clear();
    }
    ForgetRecords();
}

void CBrowserSelection::FocusReleasedRow() {
    QTreeWidget* contents = m_form.ContentsTree;
    for (int i = 0; m_releasedRowId >= 0 && i < contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = contents->topLevelItem(i);
        // The first row with the same kind and ID is focused silently, and the search stops there.
        if (Form::NodeKind(row) == m_releasedRowKind &&
            CBrowserRecords::RecordID(m_releasedRowKind, Form::NodeObject(row)) == m_releasedRowId) {
            const QSignalBlocker blocker(contents);
            contents->setCurrentItem(row);
            break;
        }
    }
}
