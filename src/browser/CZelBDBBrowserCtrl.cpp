#include "browser/CZelBDBBrowserCtrl.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <map>

#include "browser/CBrowserContainer.h"
#include "browser/CBrowserDatabaseSession.h"
#include "browser/CBrowserMaintenanceCommands.h"
#include "browser/CBrowserRecords.h"
#include "browser/CBrowserSearch.h"
#include "browser/CBrowserSelection.h"
#include "browser/CZelEditGroupCtrl.h"
#include "browser/CZelEditPersonCtrl.h"
#include "browser/CZelMainCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CaZelDatabase.h"
#include "platform/CDayNumber.h"
#include "platform/CaUserDialogs.h"
#include "records/CSideWords.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

namespace {

using Form = TBaseDBBrowserForm;

const QString kGroupGone = QStringLiteral(
    "Die Gruppe wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
    "gespeichert.");
const QString kPersonGone = QStringLiteral(
    "Die Person wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
    "gespeichert.");

// The hourglass while the database works.
class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelMainCtrl& mainController,
                                       CZelBSettingsCtrl& settingsController)
    : CZelBDBBrowserCtrl(dataManager, settingsController) {
    m_mainController = &mainController;
    m_form->setParent(mainController.GetMainWindow());
    m_form->hide();
}

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController)
    : m_dataManager(dataManager), m_settingsController(settingsController) {
    m_form = std::make_unique<TBaseDBBrowserForm>(nullptr, *this);
    m_session = std::make_unique<CBrowserDatabaseSession>(
        m_dataManager, m_settingsController, *m_form->TriggerTimer, static_cast<CaBrowserViews&>(*this),
        [this] { ReportDatabaseLost(); });
    m_selection = std::make_unique<CBrowserSelection>(*m_form, m_dataManager, m_session->Watch(),
                                                      [this] { SelectionChanged(); });
    m_container = std::make_unique<CBrowserContainer>(*m_form, m_dataManager);
    m_commands =
        std::make_unique<CBrowserMaintenanceCommands>(m_dataManager, m_settingsController, *m_session);
    m_search = std::make_unique<CBrowserSearch>(*m_form, m_dataManager, *m_selection, *m_container);
    m_form->OnTimer = [this] {
        if (!CheckForChanges()) {
            ReportDatabaseLost();
        }
    };
    m_form->OnClose = [this] { CloseBrowser(); };
    m_form->OnBackup = [this] { BackupDatabase(); };
    m_form->OnSynchronize = [this] { Synchronize(); };
    m_form->OnDropOnGroup = [this](QTreeWidgetItem* target) { DropOnGroup(target); };
    m_form->OnSearch = [this](const QString& text, int type, bool startsWith, bool caseSensitive,
                              bool whole) { Search(text, type, startsWith, caseSensitive, whole); };
    EditGroup = [](CZelGroup& group) {
        CZelEditGroupCtrl editor;
        return editor.Edit(group);
    };
    EditPerson = [this](CZelPerson& person, bool isNew) {
        CZelEditPersonCtrl editor(GetSettings(), m_dataManager);
        return editor.Edit(person, isNew);
    };
}

CZelBDBBrowserCtrl::~CZelBDBBrowserCtrl() {
    m_container->DropEntries();
    m_form.reset();
}

QWidget* CZelBDBBrowserCtrl::GetForm() const {
    return m_form.get();
}

CZelBSettings& CZelBDBBrowserCtrl::GetSettings() {
    return m_settingsController.GetRecord();
}

void CZelBDBBrowserCtrl::ShowForm(QWidget* form) {
    if (m_mainController) {
        m_mainController->ShowEmbeddedForm(form);
    } else if (form) {
        form->show();
    }
}

void CZelBDBBrowserCtrl::UpdateCommands() {
    if (m_mainController) {
        m_mainController->UpdateCommands();
    }
}

// ---- mode buttons ---------------------------------------------------------------------------

void CZelBDBBrowserCtrl::SetModeButton(QToolButton*& field, QToolButton* button,
                                       void (CZelBDBBrowserCtrl::*handler)(bool)) {
    if (field) {
        QObject::disconnect(field, &QToolButton::clicked, m_form.get(), nullptr);
    }
    field = button;
    if (button) {
        QObject::connect(button, &QToolButton::clicked, m_form.get(),
                         [this, handler](bool checked) { (this->*handler)(checked); });
    }
}

void CZelBDBBrowserCtrl::SetDatabaseButton(QToolButton* button) {
    SetModeButton(DatabaseButton, button, &CZelBDBBrowserCtrl::DatabaseButtonClick);
}

void CZelBDBBrowserCtrl::SetSearchButton(QToolButton* button) {
    SetModeButton(SearchButton, button, &CZelBDBBrowserCtrl::SearchButtonClick);
}

void CZelBDBBrowserCtrl::SetContainerButton(QToolButton* button) {
    SetModeButton(ContainerButton, button, &CZelBDBBrowserCtrl::ContainerButtonClick);
}

void CZelBDBBrowserCtrl::AttachModeButtons() {
    // The buttons are connected once when they are handed over; nothing is left to attach.
}

void CZelBDBBrowserCtrl::RaiseOtherModeButtons(QToolButton* pressed) {
    for (QToolButton* button : {DatabaseButton, SearchButton, ContainerButton}) {
        if (button && button != pressed) {
            button->setChecked(false);
        }
    }
}

bool CZelBDBBrowserCtrl::EnterMode(QToolButton* button, bool checked, EBrowserMode mode) {
    // A click that leaves the button raised closes the browser panel.
    if (!checked) {
        m_form->BrowserPanel->hide();
        return false;
    }
    RaiseOtherModeButtons(button);
    m_form->BrowserPanel->show();
    ShowForm(m_form.get());
    Mode = mode;
    return true;
}

void CZelBDBBrowserCtrl::DatabaseButtonClick(bool checked) {
    if (!EnterMode(DatabaseButton, checked, EBrowserMode::Database)) {
        return;
    }
    m_search->Leave();
    m_form->ShowDatabasePanel();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::SearchButtonClick(bool checked) {
    const EBrowserMode previousMode = Mode;
    if (!EnterMode(SearchButton, checked, EBrowserMode::Search)) {
        return;
    }
    m_search->Enter(previousMode);
    m_form->ShowSearchPanel();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ContainerButtonClick(bool checked) {
    if (!EnterMode(ContainerButton, checked, EBrowserMode::Container)) {
        return;
    }
    m_search->Leave();
    m_form->ShowContainerPanel();
    ShowContainer();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::CloseBrowser() {
    for (QToolButton* button : {DatabaseButton, SearchButton, ContainerButton}) {
        if (button) {
            button->setChecked(false);
        }
    }
    m_form->BrowserPanel->hide();
}

// ---- tree and selection ---------------------------------------------------------------------

void CZelBDBBrowserCtrl::RebuildTree(int idToSelect) {
    DatabaseLocation = m_dataManager.GetDatabase().GetPath();
    m_selection->RebuildTree(idToSelect, Mode == EBrowserMode::Database);
}

void CZelBDBBrowserCtrl::SelectionChanged() {
    m_selection->Update();
    UpdateCommands();
}

void CZelBDBBrowserCtrl::ShowPersonTests(QTreeWidgetItem* node) {
    m_selection->ShowPersonTests(node);
}

void CZelBDBBrowserCtrl::UpdateCounts() {
    m_selection->UpdateCounts();
}

void CZelBDBBrowserCtrl::OpenItem(QTreeWidgetItem* node) {
    const ENodeKind kind = Form::NodeKind(node);
    if (kind == ENodeKind::Test) {
        OpenTest(node);
        return;
    }
    if (kind != ENodeKind::Group && kind != ENodeKind::Person) {
        return;
    }
    QTreeWidgetItem* dbNode = m_form->FindDBNode(Form::NodeObject(node));
    if (!dbNode) {
        return;
    }
    m_form->FocusDBNode(dbNode);
    if (DatabaseButton) {
        DatabaseButton->setChecked(true);
    }
    DatabaseButtonClick(true);
}

void CZelBDBBrowserCtrl::OpenTest(QTreeWidgetItem* node) {
    if (CZelTest* test = Form::NodeRecord<CZelTest>(node); test && m_mainController) {
        // The analysis may be a modal window on this test.
        const CChangeWatchPause pause(*this);
        m_mainController->AnalyseTest(test);
    }
}

void CZelBDBBrowserCtrl::CompareSelected(QTreeWidgetItem*) {
    // Comparisons are started from the main window.
}

void CZelBDBBrowserCtrl::FocusCurrentPerson() {
    if (GetLevel() == ENodeKind::Person) {
        m_form->FocusDBNode(m_form->FindDBNode(GetCurrentPerson()));
        SelectionChanged();
        m_form->RefreshViews();
    } else if (GetLevel() == ENodeKind::Test && GetCurrentPerson()) {
        m_form->FocusDBNode(m_form->FindDBNode(GetCurrentPerson()));
        if (DatabaseButton) {
            DatabaseButton->setChecked(true);
        }
        DatabaseButtonClick(true);
    }
}

void CZelBDBBrowserCtrl::AddTestNode(CZelTest* test) {
    if (test) {
        m_selection->AddTestNode(test);
        UpdateCommands();
    }
}

// ---- creating, editing, moving, deleting ----------------------------------------------------

void CZelBDBBrowserCtrl::AddGroup() {
    const CChangeWatchPause pause(*this);
    CZelGroup group;
    if (!EditGroup || !EditGroup(group)) {
        return;
    }
    CZelGroup* stored = m_dataManager.AddGroup(group);
    if (!stored) {
        return;
    }
    QTreeWidgetItem* root = m_form->DBTree->topLevelItem(0);
    if (root) {
        m_form->AddChildNode(root, ENodeKind::Group, stored, stored->GetName());
        if (m_form->DBTree->currentItem() == root) {
            m_form->RefreshViews();
        }
    }
    UpdateCounts();
}

void CZelBDBBrowserCtrl::AddPerson() {
    const CChangeWatchPause pause(*this);
    if (!GetCurrentGroup() || !m_form->FindDBNode(GetCurrentGroup())) {
        return;
    }
    const int groupId = GetCurrentGroup()->GetID();
    CZelPerson person(GetCurrentGroup());
    if (!EditPerson || !EditPerson(person, true)) {
        return;
    }
    // The group is taken as it is now, not as it was when the editor opened.
    CZelGroup* group = CBrowserRecords::FindGroup(m_dataManager, groupId);
    QTreeWidgetItem* groupNode = m_form->FindDBNode(group);
    if (!group || !groupNode) {
        UserDialogs().Message(kGroupGone);
        return;
    }
    person.SetGroup(group);
    if (!m_dataManager.AddPerson(person)) {
        return;
    }
    CZelPerson& stored = group->GetPersons().back();
    m_form->AddChildNode(groupNode, ENodeKind::Person, &stored, Form::PersonCaption(&stored));
    m_form->RefreshViews();
    UpdateCounts();
}

void CZelBDBBrowserCtrl::EditSelected(int kind) {
    const CChangeWatchPause pause(*this);
    QString caption;
    void* record = nullptr;
    if (kind == KindNumber(ENodeKind::Group) && GetCurrentGroup()) {
        // The editor works on a copy: memory changes only once the database took the change. The
        // record is found again by ID afterwards, for the data may have been read again meanwhile.
        const int id = GetCurrentGroup()->GetID();
        CZelGroup edited(*GetCurrentGroup());
        if (!EditGroup || !EditGroup(edited)) {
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
        group->SetName(edited.GetName());
        group->SetContactLastName(edited.GetContactLastName());
        group->SetContactFirstName(edited.GetContactFirstName());
        group->SetContactPhone(edited.GetContactPhone());
        group->SetContactEmail(edited.GetContactEmail());
        group->SetAdditionalInfo(edited.GetAdditionalInfo());
        caption = group->GetName();
        record = group;
    } else if (kind == KindNumber(ENodeKind::Person) && GetCurrentPerson()) {
        const int id = GetCurrentPerson()->GetID();
        CZelPerson edited(*GetCurrentPerson());
        if (!EditPerson || !EditPerson(edited, false)) {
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
    if (QTreeWidgetItem* node = m_form->FindDBNode(record)) {
        m_form->UpdateNode(node, caption);
    }
    m_form->DBTree->viewport()->update();
    if (Mode == EBrowserMode::Database) {
        m_form->RefreshViews();
    } else if (Mode == EBrowserMode::Container) {
        ShowContainer();
    } else {
        // Search results were copied from the tree's nodes; their texts come from the record.
        QTreeWidget* contents = m_form->ContentsTree;
        for (int i = 0; i < contents->topLevelItemCount(); ++i) {
            if (Form::NodeObject(contents->topLevelItem(i)) == record) {
                m_form->UpdateNode(contents->topLevelItem(i), caption);
            }
        }
        contents->viewport()->update();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::DropOnGroup(QTreeWidgetItem* target) {
    const CChangeWatchPause pause(*this);
    QTreeWidgetItem* personNode = m_form->DBTree->currentItem();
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
        UserDialogs().Message(current ? kGroupGone : kPersonGone);
        return;
    }
    if (current->GetGroup() == targetGroup) {
        return;
    }
    CZelPerson moved(*current);
    moved.SetGroup(targetGroup);
    if (!m_dataManager.UpdatePerson(moved)) {
        UserDialogs().Message(QStringLiteral("Fehler in der Datenbank!"));
        return;
    }
    // The person's tests are filed under the person's record; moving the record in memory alone would
    // leave them behind, so the model is read again with the person in its new group.
    m_session->ReloadAfterWrite(moved.GetID());
}

void CZelBDBBrowserCtrl::DeleteSelected() {
    const CChangeWatchPause pause(*this);
    const ENodeKind kind = GetLevel();
    const int id = m_selection->SelectedID();
    QString question;
    switch (kind) {
        case ENodeKind::Group:
            question =
                QStringLiteral("Möchten Sie die Gruppe: ") + GetCurrentGroup()->GetName() +
                QStringLiteral("\nund alle dazugehörigen Personen entgültig aus der Datenbank entfernen?");
            break;
        case ENodeKind::Person:
            question = QStringLiteral("Möchten Sie die Person: ") + Form::PersonCaption(GetCurrentPerson()) +
                       QStringLiteral("\nund dazugehörige Tests entgültig aus der Datenbank entfernen?");
            break;
        case ENodeKind::Test:
            question = QStringLiteral("Möchten Sie den Test: ") + Form::TestCaption(GetCurrentTest()) +
                       QStringLiteral("\nerstellt von entgültig aus der Datenbankentfernen?") +
                       (GetCurrentPerson() ? Form::PersonCaption(GetCurrentPerson()) : QString()) +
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
        SelectionChanged();
        return;
    }

    CWaitCursor wait;
    QTreeWidget* contents = m_form->ContentsTree;
    QTreeWidget* tree = m_form->DBTree;
    QTreeWidgetItem* row = contents->currentItem();
    const bool rowIsRecord = row && Form::NodeObject(row) == object;
    QTreeWidgetItem* dbNode = kind == ENodeKind::Test ? nullptr : m_form->FindDBNode(object);
    const bool dbNodeFocused = dbNode && tree->currentItem() == dbNode;

    m_container->RemoveBelow(kind, object);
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
            const QSignalBlocker blocker(tree);
            if (dbNodeFocused) {
                tree->setCurrentItem(dbNode->parent());
            }
            delete dbNode;
        }
        if (rowIsRecord) {
            const QSignalBlocker blocker(contents);
            const int index = contents->indexOfTopLevelItem(row);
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
        if (dbNodeFocused || (!rowIsRecord && Mode == EBrowserMode::Database)) {
            m_form->RefreshViews();
        }
    } else if (kind == ENodeKind::Group) {
        // Some persons of the group may be gone before the group failed; show what is left.
        RebuildTree(id);
    }
    if (Mode == EBrowserMode::Container) {
        ShowContainer();
    } else if (Mode == EBrowserMode::Search && m_search->ResultsShown()) {
        m_search->RunAgain();
    }
    SelectionChanged();
    UpdateCounts();
}

// ---- search and container ------------------------------------------------------------------

void CZelBDBBrowserCtrl::Search(const QString& text, int typeIndex, bool startsWith, bool caseSensitive,
                                bool wholeDatabase) {
    m_search->Search(text, typeIndex, startsWith, caseSensitive, wholeDatabase);
}

void CZelBDBBrowserCtrl::SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith,
                                           bool caseSensitive) {
    m_search->SearchPersonTests(node, text, startsWith, caseSensitive);
}

void CZelBDBBrowserCtrl::AddToContainer(QTreeWidgetItem* node) {
    m_container->Add(node);
}

void CZelBDBBrowserCtrl::AddAllToContainer() {
    m_container->AddAll();
}

void CZelBDBBrowserCtrl::AddTestsToContainer(QTreeWidgetItem* node) {
    m_container->AddTests(node);
}

void CZelBDBBrowserCtrl::RemoveFromContainer(QTreeWidgetItem* node) {
    m_container->Remove(node);
    ShowContainer();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::RemoveDuplicates() {
    m_container->RemoveDuplicates();
}

void CZelBDBBrowserCtrl::ShowContainer() {
    m_container->Show();
}

void CZelBDBBrowserCtrl::ClearContainer() {
    m_container->Clear();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::SetContainerFilter(int kind) {
    m_container->SetFilter(kind);
    SelectionChanged();
}

// ---- the database session and the views around a reload ------------------------------------

bool CZelBDBBrowserCtrl::CheckForChanges() {
    return m_session->CheckForChanges(m_selection->FocusedNodeID());
}

void CZelBDBBrowserCtrl::SetChangeWatch(bool on) {
    m_session->Watch().Set(on);
}

bool CZelBDBBrowserCtrl::IsChangeWatchRunning() const {
    return m_session->Watch().IsRunning();
}

CZelBDBBrowserCtrl::CChangeWatchPause::CChangeWatchPause(CZelBDBBrowserCtrl& browser)
    : m_pause(browser.m_session->Watch()) {}

bool CZelBDBBrowserCtrl::OpenDatabase(const QString& file, const std::optional<QByteArray>& key) {
    return m_session->OpenDatabase(file, key);
}

bool CZelBDBBrowserCtrl::ChangeDatabase() {
    return m_session->ChangeDatabase(m_mainController);
}

void CZelBDBBrowserCtrl::ReleaseRecords() {
    m_selection->ReleaseRecords();
}

void CZelBDBBrowserCtrl::ShowReloaded(int idToSelect) {
    m_container->FindAgain();
    RebuildTree(idToSelect);
    ShowListAgain();
    m_selection->FocusReleasedRow();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ShowOtherDatabase() {
    {
        const QSignalBlocker blocker(m_form->ContentsTree);
        m_form->ContentsTree->clear();
    }
    m_container->DropEntries();
    m_search->Leave();
    {
        // The tree to be rebuilt shows the database node as selected.
        const QSignalBlocker blocker(m_form->DBTree);
        m_form->DBTree->clear();
    }
    RebuildTree(-1);
    ClearContainer();
    if (Mode == EBrowserMode::Database) {
        m_form->RefreshViews();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::EmptyViews() {
    m_selection->Clear();
    m_container->DropEntries();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ShowListAgain() {
    if (Mode == EBrowserMode::Container) {
        ShowContainer();
    } else if (Mode == EBrowserMode::Search && m_search->ResultsShown()) {
        m_search->RunAgain();
    } else if (Mode == EBrowserMode::Search) {
        m_search->ShowBase();
    }
}

void CZelBDBBrowserCtrl::SaveSettings() {
    m_settingsController.Save();
}

void CZelBDBBrowserCtrl::ShowDatabaseInfo() {
    if (m_mainController) {
        const CChangeWatchPause pause(*this);
        m_mainController->ShowDatabaseInfoWindow();
    }
}

QWidget* CZelBDBBrowserCtrl::DialogParent() const {
    return m_mainController ? m_mainController->GetMainWindow() : m_form.get();
}

bool CZelBDBBrowserCtrl::BackupDatabase() {
    return m_commands->Backup(DialogParent());
}

bool CZelBDBBrowserCtrl::Synchronize() {
    return m_commands->Synchronize(DialogParent(), m_selection->SelectedGroupOrPersonID());
}

bool CZelBDBBrowserCtrl::ImportOldDatabase() {
    return m_commands->ImportOldDatabase(DialogParent(), m_selection->SelectedGroupOrPersonID());
}

void CZelBDBBrowserCtrl::ExportGroupResults(CZelGroup* group) {
    m_commands->ExportGroupResults(DialogParent(), group);
}

void CZelBDBBrowserCtrl::ExportPersonResults(CZelPerson* person) {
    m_commands->ExportPersonResults(DialogParent(), person);
}

// ---- test corrections -----------------------------------------------------------------------

void CZelBDBBrowserCtrl::SwapLeftRight(CZelTest* test) {
    if (!test) {
        return;
    }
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
        names.push_back(performance.GetMovement() ? performance.GetMovement()->MovementName : QString());
    }
    const std::vector<const CZelMovement*> partners = CSideWords::Partners(*machine, names);
    if (partners.empty()) {
        return;
    }
    auto partner = partners.begin();
    for (CZelPerformance& performance : test->GetPerformances()) {
        const CZelMovement* movement = *partner++;
        performance.SetMovement(const_cast<CZelMovement*>(movement), movement->ID);
        m_dataManager.UpdatePerformance(performance);
    }
}

void CZelBDBBrowserCtrl::AssignTestToPerson(CZelTest* test, CZelPerson* person) {
    if (!test || !person) {
        return;
    }
    const int id = test->GetID();
    if (!m_dataManager.MoveTest(*test, person)) {
        return;
    }
    // The test now lives in the new person's list; shortcuts and rows follow it there.
    CZelTest* moved = nullptr;
    for (CZelTest* t = m_dataManager.FirstTestOfPerson(person); t; t = m_dataManager.NextTestOfPerson()) {
        if (t->GetID() == id) {
            moved = t;
        }
    }
    m_container->FollowMovedTest(test, moved);
    {
        const QSignalBlocker blocker(m_form->ContentsTree);
        m_form->ContentsTree->clear();
    }
    ShowListAgain();
    SelectionChanged();
}
