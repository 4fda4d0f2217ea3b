/*
 * Carries out the browser's record commands: adding, editing, moving and deleting groups, persons
 * and tests. It keeps the tree, the contents list, the container and the search results in step
 * with the data manager. Commands that open a dialog hold the session's change-watch pause for
 * their whole run. After the dialog they look the record up again by ID, because the data may have
 * been read again meanwhile; a record gone by then gets a message and nothing is written. Memory
 * changes only after the data manager reports the write as done, a person moved between groups
 * causes a full reload, and views are refreshed according to the browser's mode.
 */
#include "browser/CBrowserRecordCommands.h"

#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "browser/CBrowserContainer.h"
#include "browser/CBrowserDatabaseSession.h"
#include "browser/CBrowserRecords.h"
#include "browser/CBrowserSearch.h"
#include "browser/CBrowserSelection.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "platform/CaUserDialogs.h"
#include "records/CSideWords.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

using Form = TBaseDBBrowserForm;

// Shown when a group or person that is looked up by ID after a dialog is no longer in memory.
const QString kGroupGone = QStringLiteral(
    "Die Gruppe wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
    "gespeichert.");
const QString kPersonGone = QStringLiteral(
    "Die Person wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
    "gespeichert.");

// The hourglass while the database works.
class CWaitCursor {
public:
    // The cursor is restored when the object leaves scope, so it happens on every return path.
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

CBrowserRecordCommands::CBrowserRecordCommands(CZelBDBBrowserCtrl& browser, CBrowserSelection& selection,
                                               CBrowserContainer& container, CBrowserSearch& search,
                                               CBrowserDatabaseSession& session)
    : m_browser(browser),
      m_form(browser.BrowserForm()),
      m_dataManager(browser.GetDataManager()),
      m_selection(selection),
      m_container(container),
      m_search(search),
      m_session(session) {}

void CBrowserRecordCommands::AddGroup() {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    CZelGroup group;
    // A missing editor callback is handled like a cancel.
    if (!m_browser.EditGroup || !m_browser.EditGroup(group)) {
        return;
    }
    CZelGroup* stored = m_dataManager.AddGroup(group);
    // A null result means the group was not stored, and the tree stays as it was.
    if (!stored) {
        return;
    }
    // The new node goes under the tree's top-level database node. Without that node, only the
    // counts are updated.
    QTreeWidgetItem* root = m_form.DBTree->topLevelItem(0);
    if (root) {
        m_form.AddChildNode(root, ENodeKind::Group, stored, stored->GetName());
        if (m_form.DBTree->currentItem() == root) {
            m_form.RefreshViews();
        }
    }
    m_selection.UpdateCounts();
}

void CBrowserRecordCommands::AddPerson() {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    // The selected group must still have a node in the tree, or the editor does not open.
    if (!m_selection.Group() || !m_form.FindDBNode(m_selection.Group())) {
        return;
    }
    const int groupId = m_selection.Group()->GetID();
    // The new person starts out in the selected group; the group is set again after the editor
    // closes.
    CZelPerson person(m_selection.Group());
    if (!m_browser.EditPerson || !m_browser.EditPerson(person, true)) {
        return;
    }
    // The group is taken as it is now, not as it was when the editor opened.
    CZelGroup* group = CBrowserRecords::FindGroup(m_dataManager, groupId);
    QTreeWidgetItem* groupNode = m_form.FindDBNode(group);
    if (!group || !groupNode) {
        UserDialogs().Message(kGroupGone);
        return;
    }
    person.SetGroup(group);
    if (!m_dataManager.AddPerson(person)) {
        return;
    }
    // The code takes the group's last person to be the stored copy and gives that address to the
    // new node.
    CZelPerson& stored = group->GetPersons().back();
    m_form.AddChildNode(groupNode, ENodeKind::Person, &stored, Form::PersonCaption(&stored));
    m_form.RefreshViews();
    m_selection.UpdateCounts();
}

void CBrowserRecordCommands::EditSelected(int kind) {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    QString caption;
    void* record = nullptr;
    // Any kind number other than 1 or 2, or no matching selection, returns without opening an
    // editor.
    if (kind == KindNumber(ENodeKind::Group) && m_selection.Group()) {
        // The editor works on a copy: memory changes only once the database took the change. The
        // record is found again by ID afterwards, for the data may have been read again meanwhile.
        const int id = m_selection.Group()->GetID();
        CZelGroup edited(*m_selection.Group());
        if (!m_browser.EditGroup || !m_browser.EditGroup(edited)) {
            return;
        }
        CZelGroup* group = CBrowserRecords::FindGroup(m_dataManager, id);
        if (!group) {
            UserDialogs().Message(kGroupGone);
            return;
        }
        if (!m_dataManager.UpdateGroup(edited)) {
            return;
        }
        // Only the fields the group editor covers are copied over; the group's persons and ID stay
        // as they are in memory.
        group->SetName(edited.GetName());
        group->SetContactLastName(edited.GetContactLastName());
        group->SetContactFirstName(edited.GetContactFirstName());
        group->SetContactPhone(edited.GetContactPhone());
        group->SetContactEmail(edited.GetContactEmail());
        group->SetAdditionalInfo(edited.GetAdditionalInfo());
        caption = group->GetName();
        record = group;
    } else if (kind == KindNumber(ENodeKind::Person) && m_selection.Person()) {
        const int id = m_selection.Person()->GetID();
        CZelPerson edited(*m_selection.Person());
        if (!m_browser.EditPerson || !m_browser.EditPerson(edited, false)) {
            return;
        }
        CZelPerson* person = CBrowserRecords::FindPerson(m_dataManager, id);
        if (!person) {
            UserDialogs().Message(kPersonGone);
            return;
        }
        // The copy still names the group the person had when the editor opened.
        edited.SetGroup(person->GetGroup());
        if (!m_dataManager.UpdatePerson(edited)) {
            return;
        }
        *person = edited;
        caption = Form::PersonCaption(person);
        record = person;
    } else {
        return;
    }
    // The node keeps its picture, which follows the person's sex.
    if (QTreeWidgetItem* node = m_form.FindDBNode(record)) {
        m_form.UpdateNode(node, caption);
    }
    // The tree is repainted whether or not the node was found.
    m_form.DBTree->viewport()->update();
    // The mode decides how the record is shown again: the database views are refreshed, the
    // container is rebuilt, or the search rows are updated in place.
    if (m_browser.GetMode() == EBrowserMode::Database) {
        m_form.RefreshViews();
    } else if (m_browser.GetMode() == EBrowserMode::Container) {
        m_container.Show();
    } else {
        // Search results were copied from the tree's nodes; their texts come from the record.
        QTreeWidget* contents = m_form.ContentsTree;
        for (int i = 0; i < contents->topLevelItemCount(); ++i) {
            if (Form::NodeObject(contents->topLevelItem(i)) == record) {
                m_form.UpdateNode(contents->topLevelItem(i), caption);
            }
        }
        contents->viewport()->update();
    }
    m_browser.SelectionChanged();
}

void CBrowserRecordCommands::DropOnGroup(QTreeWidgetItem* target) {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    // The dragged person is the tree's current item. The drop target must be a group node, and
    // dropping on the person's own group is ignored.
    QTreeWidgetItem* personNode = m_form.DBTree->currentItem();
    CZelPerson* person = Form::NodeRecord<CZelPerson>(personNode);
    CZelGroup* newGroup = Form::NodeRecord<CZelGroup>(target);
    CZelGroup* oldGroup = person ? person->GetGroup() : nullptr;
    if (!person || !newGroup || !oldGroup || oldGroup == newGroup) {
        return;
    }
    const int personId = person->GetID();
    const int newGroupId = newGroup->GetID();
    if (!UserDialogs().Question(QStringLiteral("Die Person wirklich verschieben '") +
                                    Form::NodeCaption(personNode) + QStringLiteral("' von Gruppe '") +
                                    oldGroup->GetName() + QStringLiteral("' zu Gruppe '") +
                                    newGroup->GetName() + QStringLiteral("'"),
                                false)) {
        return;
    }
    // Both records are taken as they are after the question.
    CZelPerson* current = CBrowserRecords::FindPerson(m_dataManager, personId);
    CZelGroup* targetGroup = CBrowserRecords::FindGroup(m_dataManager, newGroupId);
    if (!current || !targetGroup) {
        // If the person still exists, the missing record is the group; otherwise the person is
        // reported as gone.
        UserDialogs().Message(current ? kGroupGone : kPersonGone);
        return;
    }
    // After the question the person may already be in the target group, for example after a
    // reload; then nothing is written.
    if (current->GetGroup() == targetGroup) {
        return;
    }
    // The update goes through a copy, so memory keeps the old group until the reload.
    CZelPerson moved(*current);
    moved.SetGroup(targetGroup);
    if (!m_dataManager.UpdatePerson(moved)) {
        UserDialogs().Message(QStringLiteral("Fehler in der Datenbank!"));
        return;
    }
    // The person's tests are filed under the person's record; moving the record in memory alone would
    // leave them behind, so the model is read again with the person in its new group.
    m_session.ReloadAfterWrite(moved.GetID());
}

void CBrowserRecordCommands::DeleteSelected() {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    // Kind and ID are read before the question, and the record is looked up again by them after
    // it.
    const ENodeKind kind = m_selection.Level();
    const int id = m_selection.SelectedID();
    QString question;
    switch (kind) {
        case ENodeKind::Group:
            // For a group, person or test the question shows the selected record's name or date;
            // any other level returns without asking.
            question =
                QStringLiteral("Möchten Sie die Gruppe: ") + m_selection.Group()->GetName() +
                QStringLiteral("\nund alle dazugehörigen Personen entgültig aus der Datenbank entfernen?");
            break;
        case ENodeKind::Person:
            question = QStringLiteral("Möchten Sie die Person: ") +
                       Form::PersonCaption(m_selection.Person()) +
                       QStringLiteral("\nund dazugehörige Tests entgültig aus der Datenbank entfernen?");
            break;
        case ENodeKind::Test:
            question = QStringLiteral("Möchten Sie den Test: ") + Form::TestCaption(m_selection.Test()) +
                       QStringLiteral("\nerstellt von entgültig aus der Datenbankentfernen?") +
                       (m_selection.Person() ? Form::PersonCaption(m_selection.Person()) : QString()) +
                       QStringLiteral("?");
            break;
        default:
            return;
    }
    if (!UserDialogs().Question(question, false)) {
        return;
    }
    // The record is taken as it is after the question; gone meanwhile, there is nothing to delete.
    void* object = CBrowserRecords::FindRecord(m_dataManager, kind, id);
    if (!object) {
        m_browser.SelectionChanged();
        return;
    }

    CWaitCursor wait;
    QTreeWidget* contents = m_form.ContentsTree;
    QTreeWidget* tree = m_form.DBTree;
    QTreeWidgetItem* row = contents->currentItem();
    // The row and the tree node are noted before the data manager deletes the record. After that
    // the address is only compared with the rows' records.
    const bool rowIsRecord = row && Form::NodeObject(row) == object;
    // Only group and person nodes are looked up in the tree; a test gets no tree node to remove.
    QTreeWidgetItem* dbNode = kind == ENodeKind::Test ? nullptr : m_form.FindDBNode(object);
    const bool dbNodeFocused = dbNode && tree->currentItem() == dbNode;

    // The container's entries are removed first, while the record is still in memory.
    m_container.RemoveBelow(kind, object);
    bool deleted = false;
    switch (kind) {
        case ENodeKind::Group:
            deleted = m_dataManager.DeleteGroup(*static_cast<CZelGroup*>(object));
            break;
        case ENodeKind::Person:
            deleted = m_dataManager.DeletePerson(*static_cast<CZelPerson*>(object));
            break;
        default:
            deleted = m_dataManager.DeleteTest(*static_cast<CZelTest*>(object));
            break;
    }

    if (deleted) {
        if (dbNode) {
            // Signals are blocked so that moving the current item and deleting the node fire no
            // selection handlers midway. The parent becomes current first when the node was
            // current.
            const QSignalBlocker blocker(tree);
            if (dbNodeFocused) {
                tree->setCurrentItem(dbNode->parent());
            }
            delete dbNode;
        }
        if (rowIsRecord) {
            const QSignalBlocker blocker(contents);
            const int index = contents->indexOfTopLevelItem(row);
            // wasLast is taken before the delete. For example, with rows 0 to 4 and row 4 deleted,
            // the new last row becomes current; a delete anywhere else leaves no current row.
            const bool wasLast = index == contents->topLevelItemCount() - 1;
            delete row;
            // The same record may stand in the list more than once (the container).
            for (int i = contents->topLevelItemCount() - 1; i >= 0; --i) {
                if (Form::NodeObject(contents->topLevelItem(i)) == object) {
                    delete contents->takeTopLevelItem(i);
                }
            }
            const int count = contents->topLevelItemCount();
            if (wasLast && count > 0) {
                contents->setCurrentItem(contents->topLevelItem(count - 1));
            } else {
                contents->setCurrentItem(nullptr);
            }
        }
        // A refresh is needed when the deleted node was the focused tree node, or in database mode
        // when the current row was not the deleted record.
        if (dbNodeFocused || (!rowIsRecord && m_browser.GetMode() == EBrowserMode::Database)) {
            m_form.RefreshViews();
        }
    } else if (kind == ENodeKind::Group) {
        // Some persons of the group may be gone before the group failed; show what is left.
        m_browser.RebuildTree(id);
    }
    // The container or the search results are rebuilt whether or not the delete succeeded; the
    // search runs again only while its results are shown.
    if (m_browser.GetMode() == EBrowserMode::Container) {
        m_container.Show();
    } else if (m_browser.GetMode() == EBrowserMode::Search && m_search.ResultsShown()) {
        m_search.RunAgain();
    }
    m_browser.SelectionChanged();
    m_selection.UpdateCounts();
}

void CBrowserRecordCommands::SwapLeftRight(CZelTest* test) {
    if (!test) {
        return;
    }
    // The performances are loaded when none are in memory yet.
    if (test->GetPerformances().empty()) {
        m_dataManager.LoadPerformances(*test);
    }
    CZelMachine* machine = test->GetMachine();
    if (!machine) {
        return;
    }
    // The side word may stand anywhere in the name ("Twist links", "Linker Bizeps"); a test is
    // swapped only when every performance has its partner, never half of it.
    std::vector<QString> names;
    for (const CZelPerformance& performance : test->GetPerformances()) {
        // A performance without a movement adds an empty name, so the names keep the order of the
        // performances.
        names.push_back(performance.GetMovement() ? performance.GetMovement()->MovementName : QString());
    }
    const std::vector<const CZelMovement*> partners = CSideWords::Partners(*machine, names);
    if (partners.empty()) {
        return;
    }
    // The loop relies on partners holding one movement per performance, in the same order as the
    // names. Each performance is updated in the database one by one.
    auto partner = partners.begin();
    for (CZelPerformance& performance : test->GetPerformances()) {
        const CZelMovement* movement = *partner++;
        performance.SetMovement(const_cast<CZelMovement*>(movement), movement->ID);
        m_dataManager.UpdatePerformance(performance);
    }
}

void CBrowserRecordCommands::AssignTestToPerson(CZelTest* test, CZelPerson* person) {
    if (!test || !person) {
        return;
    }
    // The ID is kept because, after the move, the test is looked up again in the new person's
    // list.
    const int id = test->GetID();
    if (!m_dataManager.MoveTest(*test, person)) {
        return;
    }
    // The test now lives in the new person's list; shortcuts and rows follow it there.
    CZelTest* moved = nullptr;
    // The whole list is walked; moved stays null when no test has the ID.
    for (CZelTest* t = m_dataManager.FirstTestOfPerson(person); t; t = m_dataManager.NextTestOfPerson()) {
        if (t->GetID() == id) {
            moved = t;
        }
    }
    // Both the old address and the new one are passed, so the container can follow the test from
    // one to the other.
    m_container.FollowMovedTest(test, moved);
    {
        // The list is cleared with its signals blocked, so rows about to vanish fire no selection
        // change; ShowListAgain then fills it for the current mode.
        const QSignalBlocker blocker(m_form.ContentsTree);
        m_form.ContentsTree->clear();
    }
    m_search.ShowListAgain(m_browser.GetMode());
    m_browser.SelectionChanged();
}
