/*
 * Controller of the database browser: it builds the form and the helpers that split the work (the
 * database session with its change watch, the selection, the container, maintenance commands,
 * search and record commands), connects the form's callbacks to them, and hands most public calls
 * to one of them. The three mode buttons act as exclusive toggles, each showing one panel. After a
 * change, SelectionChanged reads the selection again and updates the main window's commands.
 * Around a reload, ReleaseRecords comes first; ShowReloaded then finds the container entries
 * again, rebuilds the tree, runs the search again and refocuses the remembered row, in that order.
 */
#include "browser/CZelBDBBrowserCtrl.h"

#include <QToolButton>

#include "browser/CBrowserDatabaseSession.h"
#include "browser/CBrowserMaintenanceCommands.h"
#include "browser/CBrowserRecordCommands.h"
#include "browser/CBrowserSearch.h"
#include "browser/CZelEditGroupCtrl.h"
#include "browser/CZelEditPersonCtrl.h"
#include "browser/CZelMainCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "db/CaZelDatabase.h"
#include "settings/CZelBSettingsCtrl.h"

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelMainCtrl& mainController,
                                       CZelBSettingsCtrl& settingsController)
    : CZelBDBBrowserCtrl(dataManager, settingsController) {
    // With a main controller, the checks of m_mainController in ShowForm, UpdateCommands and
    // DialogParent take the main window's path; the form becomes a hidden child of that window
    // until a mode is entered.
    m_mainController = &mainController;
    m_form->setParent(mainController.GetMainWindow());
    m_form->hide();
}

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController)
    : m_dataManager(dataManager), m_settingsController(settingsController) {
    // The order of construction matters: the session needs the form's TriggerTimer, the selection
    // needs the session's watch, and search and records need the helpers built before them.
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
    m_records =
        std::make_unique<CBrowserRecordCommands>(*this, *m_selection, *m_container, *m_search, *m_session);
    // Each timer tick checks the database; a failed check reports the database as lost.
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
    // Unlike the group editor, the person editor needs the settings and the data manager, so this
    // lambda captures the controller.
    EditPerson = [this](CZelPerson& person, bool isNew) {
        CZelEditPersonCtrl editor(GetSettings(), m_dataManager);
        return editor.Edit(person, isNew);
    };
}

CZelBDBBrowserCtrl::~CZelBDBBrowserCtrl() {
    // The container is emptied while the form it was built on still exists; the form is then
    // destroyed in the body, before any member is destroyed.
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
        // Only connections whose context is the form are cut, so a replaced button no longer
        // drives a mode.
        QObject::disconnect(field, &QToolButton::clicked, m_form.get(), nullptr);
    }
    field = button;
    if (button) {
        // The form is the context, so the connection ends when the form is destroyed.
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

void CZelBDBBrowserCtrl::RaiseOtherModeButtons(QToolButton* pressed) {
    // Every other set button is raised, so at most one mode stays pressed.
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
    // Returns true only after the panel is shown and Mode is set, so the caller goes on only for a
    // pressed button.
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
    // Read before EnterMode overwrites Mode, so the search learns which mode it came from.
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

void CZelBDBBrowserCtrl::ShowDatabaseMode() {
    if (DatabaseButton) {
        DatabaseButton->setChecked(true);
    }
    // setChecked does not emit clicked, so the handler is called directly.
    DatabaseButtonClick(true);
}

void CZelBDBBrowserCtrl::CloseBrowser() {
    for (QToolButton* button : {DatabaseButton, SearchButton, ContainerButton}) {
        if (button) {
            button->setChecked(false);
        }
    }
    // Mode keeps its value; the next pressed button sets it again.
    m_form->BrowserPanel->hide();
}

// ---- tree and selection ---------------------------------------------------------------------

void CZelBDBBrowserCtrl::RebuildTree(int idToSelect) {
    // The database path is taken again at each rebuild; the contents list is refilled only in
    // database mode.
    DatabaseLocation = m_dataManager.GetDatabase().GetPath();
    m_selection->RebuildTree(idToSelect, Mode == EBrowserMode::Database);
}

void CZelBDBBrowserCtrl::SelectionChanged() {
    m_selection->Update();
    UpdateCommands();
}

void CZelBDBBrowserCtrl::OpenItem(QTreeWidgetItem* node) {
    const ENodeKind kind = TBaseDBBrowserForm::NodeKind(node);
    if (kind == ENodeKind::Test) {
        OpenTest(node);
        return;
    }
    if (kind != ENodeKind::Group && kind != ENodeKind::Person) {
        return;
    }
    // The node may be a row of another list; the tree node of the same record is looked up, and a
    // record with no node is ignored.
    QTreeWidgetItem* dbNode = m_form->FindDBNode(TBaseDBBrowserForm::NodeObject(node));
    if (!dbNode) {
        return;
    }
    m_form->FocusDBNode(dbNode);
    ShowDatabaseMode();
}

void CZelBDBBrowserCtrl::OpenTest(QTreeWidgetItem* node) {
    if (CZelTest* test = TBaseDBBrowserForm::NodeRecord<CZelTest>(node); test && m_mainController) {
        // The analysis may be a modal window on this test.
        const CChangeWatchPause pause(*this);
        m_mainController->AnalyseTest(test);
    }
}

void CZelBDBBrowserCtrl::FocusCurrentPerson() {
    // A person is refocused in place; for a test, its person's node is focused and the database
    // view is shown.
    if (GetLevel() == ENodeKind::Person) {
        m_form->FocusDBNode(m_form->FindDBNode(GetCurrentPerson()));
        SelectionChanged();
        m_form->RefreshViews();
    } else if (GetLevel() == ENodeKind::Test && GetCurrentPerson()) {
        m_form->FocusDBNode(m_form->FindDBNode(GetCurrentPerson()));
        ShowDatabaseMode();
    }
}

void CZelBDBBrowserCtrl::AddTestNode(CZelTest* test) {
    // A null test changes nothing.
    if (test) {
        m_selection->AddTestNode(test);
        UpdateCommands();
    }
}

// ---- creating, editing, moving, deleting ----------------------------------------------------

void CZelBDBBrowserCtrl::AddGroup() {
    m_records->AddGroup();
}

void CZelBDBBrowserCtrl::AddPerson() {
    m_records->AddPerson();
}

void CZelBDBBrowserCtrl::EditSelected(int kind) {
    m_records->EditSelected(kind);
}

void CZelBDBBrowserCtrl::DropOnGroup(QTreeWidgetItem* target) {
    m_records->DropOnGroup(target);
}

void CZelBDBBrowserCtrl::DeleteSelected() {
    m_records->DeleteSelected();
}

void CZelBDBBrowserCtrl::SwapLeftRight(CZelTest* test) {
    m_records->SwapLeftRight(test);
}

void CZelBDBBrowserCtrl::AssignTestToPerson(CZelTest* test, CZelPerson* person) {
    m_records->AssignTestToPerson(test, person);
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

void CZelBDBBrowserCtrl::RemoveFromContainer(QTreeWidgetItem* node) {
    m_container->Remove(node);
    ShowContainer();
    SelectionChanged();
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
    // Passes the focused tree node's group or person ID, or -1 for any other node.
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
    // The container entries are found again first, then the tree and the search list are built
    // from the reloaded records, and only then is the remembered row focused.
    m_container->FindAgain();
    RebuildTree(idToSelect);
    m_search->ShowListAgain(Mode);
    m_selection->FocusReleasedRow();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ShowAdded(const CZelBDataManager::CAddedRecords& added) {
    TBaseDBBrowserForm& form = *m_form;
    QTreeWidgetItem* root = form.DBTree->topLevelItem(0);
    if (!root) {
        return;
    }
    // In the database view the list shows the children of the focused node, or a person's tests.
    QTreeWidgetItem* shown = Mode == EBrowserMode::Database ? form.DBTree->currentItem() : nullptr;
    const void* shownRecord = TBaseDBBrowserForm::NodeObject(shown);
    // New groups go under the database node and show in the list only while that node is the shown
    // one.
    for (CZelGroup* group : added.groups) {
        QTreeWidgetItem* node = form.AddChildNode(root, ENodeKind::Group, group, group->GetName());
        if (shown == root) {
            form.CopyNodeToContents(node);
        }
    }
    for (CZelPerson* person : added.persons) {
        QTreeWidgetItem* groupNode = form.FindDBNode(person->GetGroup());
        // A person whose group has no node in the tree is not shown.
        if (!groupNode) {
            continue;
        }
        QTreeWidgetItem* node = form.AddChildNode(groupNode, ENodeKind::Person, person,
                                                  TBaseDBBrowserForm::PersonCaption(person));
        if (shown && shown == groupNode) {
            form.CopyNodeToContents(node);
        }
    }
    for (CZelTest* test : added.tests) {
        // A test is listed only while the shown node is its person.
        if (shownRecord && test->GetPerson() == shownRecord &&
            TBaseDBBrowserForm::NodeKind(shown) == ENodeKind::Person) {
            form.AddContentsRow(ENodeKind::Test, test, TBaseDBBrowserForm::TestCaption(test));
        }
    }
    if (Mode == EBrowserMode::Search) {
        // The searches run again, so that the new records are found too; the focused row stays.
        m_selection->ReleaseRecords();
        m_search->ShowListAgain(Mode);
        m_selection->FocusReleasedRow();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ShowOtherDatabase() {
    // The tree to be rebuilt from empty shows the database node as selected.
    m_selection->Clear();
    // The container holds records of the old database, so its entries go too.
    m_container->DropEntries();
    m_search->Leave();
    RebuildTree(-1);
    // Empties the container's view as well; it runs SelectionChanged itself.
    ClearContainer();
    if (Mode == EBrowserMode::Database) {
        m_form->RefreshViews();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::EmptyViews() {
    // Both trees are emptied but not rebuilt; the views stay empty until the next rebuild.
    m_selection->Clear();
    m_container->DropEntries();
    SelectionChanged();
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
    // Dialogs open over the main window when there is one, else over the browser form.
    return m_mainController ? m_mainController->GetMainWindow() : m_form.get();
}

bool CZelBDBBrowserCtrl::BackupDatabase() {
    return m_commands->Backup(DialogParent());
}

bool CZelBDBBrowserCtrl::Synchronize() {
    // The ID of the selected group or person, or -1 for a test or the database node.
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
