/*
 * Runs name searches into the contents list and keeps enough to build the results again. Enter
 * fixes the base, which is either the container or the focused tree node's kind and ID. Each
 * Search then records a step: a whole-database step replaces all earlier ones, and a restricted
 * step is appended. A whole-database search walks the tree's groups and persons and asks the data
 * manager for each person's tests, while a restricted search deletes non-matching rows. After a
 * reload, ShowListAgain either shows the container or lets RunAgain rebuild the base and replay
 * the steps.
 */
#include "browser/CBrowserSearch.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "browser/CBrowserContainer.h"
#include "browser/CBrowserRecords.h"
#include "browser/CBrowserSelection.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {
using Form = TBaseDBBrowserForm;
}

CBrowserSearch::CBrowserSearch(TBaseDBBrowserForm& form, CZelBDataManager& dataManager,
                               CBrowserSelection& selection, CBrowserContainer& container)
    : m_form(form), m_dataManager(dataManager), m_selection(selection), m_container(container) {}

void CBrowserSearch::Enter(EBrowserMode previousMode) {
    // The list stays as it is: a restricted search narrows what the user was looking at. What it
    // showed is remembered, so that a reload can build it again before narrowing it once more.
    if (previousMode == EBrowserMode::Search && m_resultsShown) {
        return;
    }
    // The base is the container when coming from container mode, otherwise the focused tree node
    // held by kind and record ID; with no focused node it stays Nothing.
    m_steps.clear();
    m_resultsShown = false;
    m_base = {};
    if (previousMode == EBrowserMode::Container) {
        m_base.from = SearchBase::From::Container;
    } else if (QTreeWidgetItem* node = m_form.DBTree->currentItem()) {
        const ENodeKind kind = Form::NodeKind(node);
        m_base = {SearchBase::From::Node, kind, CBrowserRecords::RecordID(kind, Form::NodeObject(node))};
    }
}

// Both strings are taken by value so they can be upper-cased in place: "anna" matches "ANNABELL"
// with startsWith when case-insensitive, but not when case-sensitive.
bool CBrowserSearch::Matches(QString candidate, QString text, bool startsWith, bool caseSensitive) {
    if (candidate.isEmpty() || text.isEmpty()) {
        return false;
    }
    if (!caseSensitive) {
        const QLocale locale;
        candidate = locale.toUpper(candidate);
        text = locale.toUpper(text);
    }
    return startsWith ? candidate.startsWith(text) : candidate.contains(text);
}

void CBrowserSearch::SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith,
                                       bool caseSensitive) {
    CZelPerson* person = Form::NodeRecord<CZelPerson>(node);
    // A node that is not a person node adds no rows.
    if (!person) {
        return;
    }
    for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
         test = m_dataManager.NextTestOfPerson()) {
        if (Matches(test->GetName(), text, startsWith, caseSensitive)) {
            m_form.AddContentsRow(ENodeKind::Test, test, Form::TestCaption(test));
        }
    }
}

void CBrowserSearch::Search(const QString& text, int typeIndex, bool startsWith, bool caseSensitive,
                            bool wholeDatabase) {
    const SearchStep step{text, typeIndex, startsWith, caseSensitive, wholeDatabase};
    // Because a whole-database step drops the earlier ones, RunAgain starts from it rather than
    // from the base.
    if (wholeDatabase) {
        m_steps = {step};
    } else {
        m_steps.push_back(step);
    }
    m_resultsShown = true;
    if (!wholeDatabase) {
        Narrow(text, typeIndex, startsWith, caseSensitive);
        return;
    }
    // The type index counts as the node kinds do: 0 all, 1 groups, 2 persons, 3 tests.
    auto selected = [typeIndex](ENodeKind kind) { return typeIndex == 0 || typeIndex == KindNumber(kind); };
    QTreeWidget* contents = m_form.ContentsTree;
    // Signals are blocked while the list is cleared and refilled, and repainting is off until the
    // end.
    const QSignalBlocker blocker(contents);
    contents->setUpdatesEnabled(false);
    contents->clear();
    // The database root is top-level item 0; an empty tree adds no rows.
    QTreeWidgetItem* root = m_form.DBTree->topLevelItem(0);
    for (int g = 0; root && g < root->childCount(); ++g) {
        QTreeWidgetItem* groupNode = root->child(g);
        if (selected(ENodeKind::Group) &&
            Matches(Form::NodeCaption(groupNode), text, startsWith, caseSensitive)) {
            m_form.CopyNodeToContents(groupNode);
        }
        for (int p = 0; p < groupNode->childCount(); ++p) {
            QTreeWidgetItem* personNode = groupNode->child(p);
            if (selected(ENodeKind::Person) &&
                Matches(Form::NodeCaption(personNode), text, startsWith, caseSensitive)) {
                m_form.CopyNodeToContents(personNode);
            }
            if (selected(ENodeKind::Test)) {
                // Tests are not nodes of the database tree, so they are fetched from the data
                // manager for each person node.
                SearchPersonTests(personNode, text, startsWith, caseSensitive);
            }
        }
    }
    contents->setUpdatesEnabled(true);
}

void CBrowserSearch::Narrow(const QString& text, int typeIndex, bool startsWith, bool caseSensitive) {
    // Narrows the list as it stands; a test row is matched on its date caption here.
    QTreeWidget* contents = m_form.ContentsTree;
    const QSignalBlocker blocker(contents);
    // Going backwards keeps the indices of rows not yet visited valid: removing row 3 of 0..4 does
    // not shift rows 0..2.
    for (int i = contents->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = contents->topLevelItem(i);
        const ENodeKind kind = Form::NodeKind(row);
        // With typeIndex 2, group and test rows go whatever their captions.
        if ((typeIndex != 0 && typeIndex != KindNumber(kind)) ||
            !Matches(Form::NodeCaption(row), text, startsWith, caseSensitive)) {
            // takeTopLevelItem detaches the row and delete frees it.
            delete contents->takeTopLevelItem(i);
        }
    }
}

void CBrowserSearch::ShowBase() {
    QTreeWidget* contents = m_form.ContentsTree;
    {
        // Only the clearing is silenced here; the container fills the list outside this scope.
        const QSignalBlocker blocker(contents);
        contents->clear();
    }
    if (m_base.from == SearchBase::From::Container) {
        m_container.Show();
        return;
    }
    QTreeWidgetItem* node = nullptr;
    if (m_base.from != SearchBase::From::Node) {
        node = nullptr;
    } else if (m_base.kind == ENodeKind::Database) {
        node = m_form.DBTree->topLevelItem(0);
    } else {
        // The record is looked up anew by its remembered ID, since the nodes have been rebuilt.
        node = m_form.FindDBNode(CBrowserRecords::FindRecord(m_dataManager, m_base.kind, m_base.id));
    }
    // A Nothing base, or a record no longer found, leaves the list empty.
    if (!node) {
        return;
    }
    const QSignalBlocker blocker(contents);
    // A person node shows its tests from the data manager; other nodes copy their child nodes into
    // the list.
    if (Form::NodeKind(node) == ENodeKind::Person) {
        m_selection.ShowPersonTests(node);
    } else {
        for (int i = 0; i < node->childCount(); ++i) {
            m_form.CopyNodeToContents(node->child(i));
        }
    }
}

void CBrowserSearch::RunAgain() {
    // The rows pointed at records that may be gone: the searches run again on what is there now,
    // a restricted one on the list it narrowed, built again from the records found by ID.
    const std::vector<SearchStep> steps = m_steps;
    // A leading whole-database step clears and fills the list itself; only restricted chains need
    // the base first.
    if (steps.empty() || !steps.front().wholeDatabase) {
        ShowBase();
    }
    for (const SearchStep& step : steps) {
        Search(step.text, step.typeIndex, step.startsWith, step.caseSensitive, step.wholeDatabase);
    }
    m_steps = steps;
}

void CBrowserSearch::ShowListAgain(EBrowserMode mode) {
    if (mode == EBrowserMode::Container) {
        m_container.Show();
    } else if (mode == EBrowserMode::Search && m_resultsShown) {
        RunAgain();
    } else if (mode == EBrowserMode::Search) {
        ShowBase();
    }
}
