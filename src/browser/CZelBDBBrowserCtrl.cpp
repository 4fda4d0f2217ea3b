#include "browser/CZelBDBBrowserCtrl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <map>

#include "app/CZelBMainCtrl.h"
#include "app/CZelBSettingsCtrl.h"
#include "app/CZelSettings.h"
#include "app/FDBInfoForm.h"
#include "app/FMainForm.h"
#include "browser/CZelEditGroupCtrl.h"
#include "browser/CZelEditPersonCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "db/CZelBDataManager.h"
#include "db/CZelKeyProbe.h"
#include "db/CaZelDatabase.h"
#include "platform/CDayNumber.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CSideWords.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

using Form = TBaseDBBrowserForm;

const QString kPermissionHint = QStringLiteral(
    "Stellen Sie sicher, dass Sie über Lese-/Schreiberlaubnis für die Datenbank und die "
    "Programmverzeichnisse "
    "verfügen.");
const QString kEnding = QStringLiteral("Die Anwendung wird jetzt beendet.");

// The hourglass while the database works.
class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

QString PersonCaption(const CZelPerson& person) {
    return person.GetLastName() + QLatin1Char(' ') + person.GetFirstName();
}

int RecordID(int kind, const void* object) {
    if (!object) {
        return -1;
    }
    switch (kind) {
        case Form::KindGroup:
            return static_cast<const CZelGroup*>(object)->GetID();
        case Form::KindPerson:
            return static_cast<const CZelPerson*>(object)->GetID();
        case Form::KindTest:
            return static_cast<const CZelTest*>(object)->GetID();
        default:
            return -1;
    }
}

}  // namespace

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBMainCtrl& mainController,
                                       CZelBSettingsCtrl& settingsController)
    : CZelBDBBrowserCtrl(dataManager, settingsController) {
    m_mainController = &mainController;
    m_form->setParent(&mainController.GetMainForm());
    m_form->hide();
}

CZelBDBBrowserCtrl::CZelBDBBrowserCtrl(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController)
    : m_dataManager(dataManager), m_settingsController(settingsController) {
    m_form = std::make_unique<TBaseDBBrowserForm>(nullptr, *this);
    m_form->OnTimer = [this] { CheckForChanges(); };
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
    m_container.clear();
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

bool CZelBDBBrowserCtrl::EnterMode(QToolButton* button, bool checked, int mode) {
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
    if (!EnterMode(DatabaseButton, checked, 0)) {
        return;
    }
    m_searchShown = false;
    m_form->ShowDatabasePanel();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::SearchButtonClick(bool checked) {
    if (!EnterMode(SearchButton, checked, 1)) {
        return;
    }
    m_form->ShowSearchPanel();
    // Until a search runs the list shows nothing of another mode.
    if (!m_searchShown) {
        m_form->ContentsTree->clear();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ContainerButtonClick(bool checked) {
    if (!EnterMode(ContainerButton, checked, 2)) {
        return;
    }
    m_searchShown = false;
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
    Form& form = *m_form;
    QTreeWidgetItem* focused = form.DBTree->currentItem();
    const int rememberedKind = Form::NodeKind(focused);
    const QString rememberedCaption = Form::NodeCaption(focused);

    {
        const QSignalBlocker blocker(form.DBTree);
        form.DBTree->clear();
    }
    DatabaseLocation = m_dataManager.GetDatabase().GetPath();
    QTreeWidgetItem* root = form.AddRootNode(Form::KindDatabase, nullptr, QStringLiteral("ZelDB30"));
    {
        const QSignalBlocker blocker(form.DBTree);
        form.DBTree->setCurrentItem(root);
    }
    QTreeWidgetItem* toFocus = nullptr;
    for (CZelGroup* group = m_dataManager.FirstGroup(); group; group = m_dataManager.NextGroup()) {
        QTreeWidgetItem* groupNode = form.AddChildNode(root, Form::KindGroup, group, group->GetName());
        if (rememberedKind == Form::KindGroup && group->GetID() == idToSelect) {
            toFocus = groupNode;
        }
        for (CZelPerson& person : group->GetPersons()) {
            QTreeWidgetItem* personNode =
                form.AddChildNode(groupNode, Form::KindPerson, &person, PersonCaption(person));
            if (rememberedKind == Form::KindPerson && person.GetID() == idToSelect) {
                toFocus = personNode;
            }
        }
    }
    form.DBTree->expandItem(root);
    if (rememberedKind == Form::KindDatabase && !rememberedCaption.isEmpty()) {
        toFocus = root;
    }
    if (toFocus && idToSelect >= 0) {
        if (toFocus->parent() && Form::NodeKind(toFocus) == Form::KindPerson) {
            form.DBTree->expandItem(toFocus->parent());
        }
        {
            const QSignalBlocker blocker(form.DBTree);
            form.FocusDBNode(toFocus);
        }
        form.RefreshViews();
        SelectionChanged();
    } else if (Mode == 0) {
        // The old rows point at records that may be gone; show the database node's contents.
        form.RefreshViews();
        SelectionChanged();
    }
    UpdateCounts();
}

void CZelBDBBrowserCtrl::SelectionChanged() {
    m_currentGroup = nullptr;
    m_currentPerson = nullptr;
    m_currentTest = nullptr;
    UpdateCounts();
    QTreeWidgetItem* node = m_form->ContentsTree->currentItem();
    if (!node) {
        node = m_form->DBTree->currentItem();
    }
    m_level = Form::NodeKind(node);
    m_levelObject = Form::NodeObject(node);
    if (!m_levelObject) {
        m_level = 0;
    }
    switch (m_level) {
        case Form::KindGroup:
            m_currentGroup = static_cast<CZelGroup*>(m_levelObject);
            break;
        case Form::KindPerson:
            m_currentPerson = static_cast<CZelPerson*>(m_levelObject);
            m_currentGroup = m_currentPerson->GetGroup();
            break;
        case Form::KindTest:
            m_currentTest = static_cast<CZelTest*>(m_levelObject);
            m_currentPerson = m_currentTest->GetPerson();
            m_currentGroup = m_currentPerson ? m_currentPerson->GetGroup() : nullptr;
            break;
        default:
            break;
    }
    UpdateCommands();
}

int CZelBDBBrowserCtrl::GetLevel() const {
    return m_level;
}

int CZelBDBBrowserCtrl::GetMode() const {
    return Mode;
}

CZelGroup* CZelBDBBrowserCtrl::GetCurrentGroup() const {
    return m_currentGroup;
}

CZelPerson* CZelBDBBrowserCtrl::GetCurrentPerson() const {
    return m_currentPerson;
}

CZelTest* CZelBDBBrowserCtrl::GetCurrentTest() const {
    return m_currentTest;
}

CZelTest* CZelBDBBrowserCtrl::FocusedTest() const {
    QTreeWidgetItem* node = m_form->ContentsTree->currentItem();
    return Form::NodeKind(node) == Form::KindTest ? static_cast<CZelTest*>(Form::NodeObject(node)) : nullptr;
}

QList<CZelTest*> CZelBDBBrowserCtrl::ContentsTests() const {
    QList<CZelTest*> tests;
    for (int i = 0; i < m_form->ContentsTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_form->ContentsTree->topLevelItem(i);
        if (Form::NodeKind(row) == Form::KindTest && Form::NodeObject(row)) {
            tests.append(static_cast<CZelTest*>(Form::NodeObject(row)));
        }
    }
    return tests;
}

void CZelBDBBrowserCtrl::ShowPersonTests(QTreeWidgetItem* node) {
    QTreeWidget* contents = m_form->ContentsTree;
    contents->setUpdatesEnabled(false);
    contents->clear();
    auto* person = static_cast<CZelPerson*>(Form::NodeObject(node));
    try {
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
             test = m_dataManager.NextTestOfPerson()) {
            m_form->AddContentsRow(Form::KindTest, test, Form::TestCaption(test));
        }
    } catch (const std::exception& error) {
        UserDialogs().Message(QStringLiteral("Fehler beim Lesen der Tests\n\n") +
                              QString::fromUtf8(error.what()) +
                              QStringLiteral("\nBitte versuchen Sie das Programm neu zu starten"));
    }
    contents->setUpdatesEnabled(true);
}

void CZelBDBBrowserCtrl::UpdateCounts() {
    try {
        QTreeWidgetItem* node = m_form->DBTree->currentItem();
        switch (Form::NodeKind(node)) {
            case Form::KindGroup: {
                auto* group = static_cast<CZelGroup*>(Form::NodeObject(node));
                m_form->SetCounts(-1, m_dataManager.CountPersons(group),
                                  m_dataManager.CountTests(group, nullptr));
                break;
            }
            case Form::KindPerson: {
                auto* person = static_cast<CZelPerson*>(Form::NodeObject(node));
                m_form->SetCounts(-1, -1, m_dataManager.CountTests(nullptr, person));
                break;
            }
            default:
                m_form->SetCounts(m_dataManager.CountGroups(), m_dataManager.CountPersons(nullptr),
                                  m_dataManager.CountTests(nullptr, nullptr));
                break;
        }
    } catch (const std::exception&) {
        // The counts are a courtesy; a failure leaves the old ones.
    }
}

void CZelBDBBrowserCtrl::OpenItem(QTreeWidgetItem* node) {
    const int kind = Form::NodeKind(node);
    if (kind == Form::KindTest) {
        OpenTest(node);
        return;
    }
    if (kind != Form::KindGroup && kind != Form::KindPerson) {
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
    if (Form::NodeKind(node) == Form::KindTest && m_mainController) {
        m_mainController->AnalyseTest(static_cast<CZelTest*>(Form::NodeObject(node)));
    }
}

void CZelBDBBrowserCtrl::CompareSelected(QTreeWidgetItem*) {
    // Comparisons are started from the main window.
}

void CZelBDBBrowserCtrl::FocusCurrentPerson() {
    if (m_level == Form::KindPerson) {
        m_form->FocusDBNode(m_form->FindDBNode(m_currentPerson));
        SelectionChanged();
        m_form->RefreshViews();
    } else if (m_level == Form::KindTest && m_currentPerson) {
        m_form->FocusDBNode(m_form->FindDBNode(m_currentPerson));
        if (DatabaseButton) {
            DatabaseButton->setChecked(true);
        }
        DatabaseButtonClick(true);
    }
}

void CZelBDBBrowserCtrl::AddTestNode(CZelTest* test) {
    if (!test) {
        return;
    }
    QTreeWidget* contents = m_form->ContentsTree;
    contents->setUpdatesEnabled(false);
    QTreeWidgetItem* row = m_form->AddContentsRow(Form::KindTest, test, Form::TestCaption(test));
    contents->setUpdatesEnabled(true);
    contents->setCurrentItem(row);
    UpdateCounts();
    m_currentTest = test;
    UpdateCommands();
}

// ---- creating, editing, moving, deleting ----------------------------------------------------

void CZelBDBBrowserCtrl::AddGroup() {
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
        m_form->AddChildNode(root, Form::KindGroup, stored, stored->GetName());
        if (m_form->DBTree->currentItem() == root) {
            m_form->RefreshViews();
        }
    }
    UpdateCounts();
}

void CZelBDBBrowserCtrl::AddPerson() {
    QTreeWidgetItem* groupNode = m_form->FindDBNode(m_currentGroup);
    if (!m_currentGroup || !groupNode) {
        return;
    }
    CZelPerson person(m_currentGroup);
    if (!EditPerson || !EditPerson(person, true)) {
        return;
    }
    if (!m_dataManager.AddPerson(person)) {
        return;
    }
    CZelPerson& stored = m_currentGroup->GetPersons().back();
    m_form->AddChildNode(groupNode, Form::KindPerson, &stored, PersonCaption(stored));
    m_form->RefreshViews();
    UpdateCounts();
}

void CZelBDBBrowserCtrl::EditSelected(int kind) {
    if (kind == Form::KindGroup && m_currentGroup) {
        CZelGroup* group = m_currentGroup;
        // The editor works on a copy: memory changes only once the database took the change.
        CZelGroup edited(*group);
        if (!EditGroup || !EditGroup(edited) || !m_dataManager.UpdateGroup(edited)) {
            return;
        }
        group->SetName(edited.GetName());
        group->SetContactLastName(edited.GetContactLastName());
        group->SetContactFirstName(edited.GetContactFirstName());
        group->SetContactPhone(edited.GetContactPhone());
        group->SetContactEmail(edited.GetContactEmail());
        group->SetAdditionalInfo(edited.GetAdditionalInfo());
        if (QTreeWidgetItem* node = m_form->FindDBNode(group)) {
            node->setText(0, group->GetName());
            node->setData(0, Qt::UserRole + 2, group->GetName());
        }
    } else if (kind == Form::KindPerson && m_currentPerson) {
        CZelPerson* person = m_currentPerson;
        CZelPerson edited(*person);
        if (!EditPerson || !EditPerson(edited, false) || !m_dataManager.UpdatePerson(edited)) {
            return;
        }
        *person = edited;
        if (QTreeWidgetItem* node = m_form->FindDBNode(person)) {
            node->setText(0, PersonCaption(*person));
            node->setData(0, Qt::UserRole + 2, PersonCaption(*person));
            node->setIcon(0, QIcon());
        }
    } else {
        return;
    }
    m_form->DBTree->viewport()->update();
    if (Mode == 0) {
        m_form->RefreshViews();
    } else if (Mode == 2) {
        ShowContainer();
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::DropOnGroup(QTreeWidgetItem* target) {
    QTreeWidgetItem* personNode = m_form->DBTree->currentItem();
    if (Form::NodeKind(personNode) != Form::KindPerson || Form::NodeKind(target) != Form::KindGroup) {
        return;
    }
    auto* person = static_cast<CZelPerson*>(Form::NodeObject(personNode));
    auto* newGroup = static_cast<CZelGroup*>(Form::NodeObject(target));
    CZelGroup* oldGroup = person ? person->GetGroup() : nullptr;
    if (!person || !newGroup || !oldGroup || oldGroup == newGroup) {
        return;
    }
    if (!UserDialogs().Question(QStringLiteral("Die Person wirklich verschieben '") +
                                    Form::NodeCaption(personNode) + QStringLiteral("' von Gruppe '") +
                                    oldGroup->GetName() + QStringLiteral("' zu Gruppe '") +
                                    newGroup->GetName() + QStringLiteral("'"),
                                false)) {
        return;
    }
    CZelPerson moved(*person);
    moved.SetGroup(newGroup);
    if (!m_dataManager.UpdatePerson(moved)) {
        UserDialogs().Message(QStringLiteral("Fehler in der Datenbank!"));
        return;
    }
    // The person's tests are filed under the person's record; moving the record in memory alone would
    // leave them behind, so the model is read again with the person in its new group.
    ReloadModel(moved.GetID());
}

void CZelBDBBrowserCtrl::RemoveFromContainerBelow(int kind, void* object) {
    std::vector<const void*> doomed{object};
    auto addTests = [&](CZelPerson* person) {
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
             test = m_dataManager.NextTestOfPerson()) {
            doomed.push_back(test);
        }
    };
    if (kind == Form::KindGroup) {
        for (CZelPerson& person : static_cast<CZelGroup*>(object)->GetPersons()) {
            doomed.push_back(&person);
            addTests(&person);
        }
    } else if (kind == Form::KindPerson) {
        addTests(static_cast<CZelPerson*>(object));
    }
    std::stable_sort(m_container.begin(), m_container.end());
    std::erase_if(m_container, [&](const CDataReference& entry) {
        return std::find(doomed.begin(), doomed.end(), entry.object) != doomed.end();
    });
}

void CZelBDBBrowserCtrl::DeleteSelected() {
    QString question;
    switch (m_level) {
        case Form::KindGroup:
            question =
                QStringLiteral("Möchten Sie die Gruppe: ") + m_currentGroup->GetName() +
                QStringLiteral("\nund alle dazugehörigen Personen entgültig aus der Datenbank entfernen?");
            break;
        case Form::KindPerson:
            question = QStringLiteral("Möchten Sie die Person: ") + PersonCaption(*m_currentPerson) +
                       QStringLiteral("\nund dazugehörige Tests entgültig aus der Datenbank entfernen?");
            break;
        case Form::KindTest:
            question = QStringLiteral("Möchten Sie den Test: ") + Form::TestCaption(m_currentTest) +
                       QStringLiteral("\nerstellt von entgültig aus der Datenbankentfernen?") +
                       (m_currentPerson ? PersonCaption(*m_currentPerson) : QString()) + QStringLiteral("?");
            break;
        default:
            return;
    }
    if (!UserDialogs().Question(question, false)) {
        return;
    }

    CWaitCursor wait;
    const int kind = m_level;
    void* object = m_levelObject;
    QTreeWidget* contents = m_form->ContentsTree;
    QTreeWidget* tree = m_form->DBTree;
    QTreeWidgetItem* row = contents->currentItem();
    const bool rowIsRecord = row && Form::NodeObject(row) == object;
    QTreeWidgetItem* dbNode = kind == Form::KindTest ? nullptr : m_form->FindDBNode(object);
    const bool dbNodeFocused = dbNode && tree->currentItem() == dbNode;
    const int groupId = kind == Form::KindGroup ? static_cast<CZelGroup*>(object)->GetID() : -1;

    RemoveFromContainerBelow(kind, object);
    bool deleted = false;
    switch (kind) {
        case Form::KindGroup:
            deleted = m_dataManager.DeleteGroup(*static_cast<CZelGroup*>(object));
            break;
        case Form::KindPerson:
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
        if (dbNodeFocused || (!rowIsRecord && Mode == 0)) {
            m_form->RefreshViews();
        }
    } else if (kind == Form::KindGroup) {
        // Some persons of the group may be gone before the group failed; show what is left.
        RebuildTree(groupId);
    }
    if (Mode == 2) {
        ShowContainer();
    } else if (Mode == 1 && m_searchShown) {
        RunLastSearch();
    }
    SelectionChanged();
    UpdateCounts();
}

// ---- search ---------------------------------------------------------------------------------

bool CZelBDBBrowserCtrl::Matches(QString candidate, QString text, bool startsWith, bool caseSensitive) {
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

void CZelBDBBrowserCtrl::SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith,
                                           bool caseSensitive) {
    auto* person = static_cast<CZelPerson*>(Form::NodeObject(node));
    if (!person) {
        return;
    }
    for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
         test = m_dataManager.NextTestOfPerson()) {
        if (Matches(test->GetName(), text, startsWith, caseSensitive)) {
            m_form->AddContentsRow(Form::KindTest, test, Form::TestCaption(test));
        }
    }
}

void CZelBDBBrowserCtrl::Search(const QString& text, int typeIndex, bool startsWith, bool caseSensitive,
                                bool wholeDatabase) {
    m_lastSearch = {text, typeIndex, startsWith, caseSensitive, wholeDatabase};
    m_searchShown = true;
    auto selected = [typeIndex](int kind) { return typeIndex == 0 || typeIndex == kind; };
    QTreeWidget* contents = m_form->ContentsTree;
    const QSignalBlocker blocker(contents);
    contents->setUpdatesEnabled(false);
    if (wholeDatabase) {
        contents->clear();
        QTreeWidgetItem* root = m_form->DBTree->topLevelItem(0);
        for (int g = 0; root && g < root->childCount(); ++g) {
            QTreeWidgetItem* groupNode = root->child(g);
            if (selected(Form::KindGroup) &&
                Matches(Form::NodeCaption(groupNode), text, startsWith, caseSensitive)) {
                m_form->CopyNodeToContents(groupNode);
            }
            for (int p = 0; p < groupNode->childCount(); ++p) {
                QTreeWidgetItem* personNode = groupNode->child(p);
                if (selected(Form::KindPerson) &&
                    Matches(Form::NodeCaption(personNode), text, startsWith, caseSensitive)) {
                    m_form->CopyNodeToContents(personNode);
                }
                if (selected(Form::KindTest)) {
                    SearchPersonTests(personNode, text, startsWith, caseSensitive);
                }
            }
        }
    } else {
        // Narrows the list as it stands; a test row is matched on its date caption here.
        for (int i = contents->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* row = contents->topLevelItem(i);
            if (!selected(Form::NodeKind(row)) ||
                !Matches(Form::NodeCaption(row), text, startsWith, caseSensitive)) {
                delete contents->takeTopLevelItem(i);
            }
        }
    }
    contents->setUpdatesEnabled(true);
}

void CZelBDBBrowserCtrl::RunLastSearch() {
    // The rows still point at what was there; a restricted search would narrow a list that is gone.
    Search(m_lastSearch.text, m_lastSearch.typeIndex, m_lastSearch.startsWith, m_lastSearch.caseSensitive,
           true);
}

// ---- container ------------------------------------------------------------------------------

void CZelBDBBrowserCtrl::AddToContainer(QTreeWidgetItem* node) {
    const int kind = Form::NodeKind(node);
    void* object = Form::NodeObject(node);
    if (object && kind >= Form::KindGroup && kind <= Form::KindTest) {
        m_container.push_back({kind, object, RecordID(kind, object)});
    }
}

void CZelBDBBrowserCtrl::AddAllToContainer() {
    for (int i = 0; i < m_form->ContentsTree->topLevelItemCount(); ++i) {
        AddToContainer(m_form->ContentsTree->topLevelItem(i));
    }
}

void CZelBDBBrowserCtrl::AddTestsToContainer(QTreeWidgetItem* node) {
    auto addTests = [this](CZelPerson* person) {
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
             test = m_dataManager.NextTestOfPerson()) {
            m_container.push_back({Form::KindTest, test, test->GetID()});
        }
    };
    void* object = Form::NodeObject(node);
    if (!object) {
        return;
    }
    if (Form::NodeKind(node) == Form::KindGroup) {
        for (CZelPerson& person : static_cast<CZelGroup*>(object)->GetPersons()) {
            addTests(&person);
        }
    } else if (Form::NodeKind(node) == Form::KindPerson) {
        auto* person = static_cast<CZelPerson*>(object);
        if (person->GetGroup() && Form::NodeObject(m_form->DBTree->currentItem()) == person->GetGroup()) {
            addTests(person);
        }
    }
}

void CZelBDBBrowserCtrl::RemoveFromContainer(QTreeWidgetItem* node) {
    const CDataReference reference{Form::NodeKind(node), Form::NodeObject(node)};
    std::erase(m_container, reference);
    ShowContainer();
    SelectionChanged();
}

void CZelBDBBrowserCtrl::RemoveDuplicates() {
    std::stable_sort(m_container.begin(), m_container.end());
    m_container.erase(std::unique(m_container.begin(), m_container.end()), m_container.end());
    ShowContainer();
}

void CZelBDBBrowserCtrl::ShowContainer() {
    QTreeWidget* contents = m_form->ContentsTree;
    {
        const QSignalBlocker blocker(contents);
        contents->setUpdatesEnabled(false);
        contents->clear();
        for (const CDataReference& entry : m_container) {
            if (!entry.object || (m_containerFilter != 0 && m_containerFilter != entry.kind)) {
                continue;
            }
            switch (entry.kind) {
                case Form::KindGroup:
                    m_form->AddContentsRow(entry.kind, entry.object,
                                           static_cast<CZelGroup*>(entry.object)->GetName());
                    break;
                case Form::KindPerson: {
                    const auto* person = static_cast<CZelPerson*>(entry.object);
                    m_form->AddContentsRow(entry.kind, entry.object,
                                           person->GetFirstName() + QLatin1Char(' ') + person->GetLastName());
                    break;
                }
                case Form::KindTest:
                    m_form->AddContentsRow(entry.kind, entry.object, Form::TestCaption(entry.object));
                    break;
                default:
                    break;
            }
        }
        contents->setUpdatesEnabled(true);
    }
    m_form->SetContainerCountText(ContainerCount());
}

void CZelBDBBrowserCtrl::ClearContainer() {
    m_container.clear();
    {
        const QSignalBlocker blocker(m_form->ContentsTree);
        m_form->ContentsTree->clear();
    }
    m_form->SetContainerCountText(0);
    SelectionChanged();
}

void CZelBDBBrowserCtrl::SetContainerFilter(int kind) {
    m_containerFilter = kind;
    ShowContainer();
    SelectionChanged();
}

// ---- reloading, change watch, switching the database ----------------------------------------

void CZelBDBBrowserCtrl::ReloadModel(int idToSelect) {
    QTreeWidget* contents = m_form->ContentsTree;
    const int rowKind = Form::NodeKind(contents->currentItem());
    const int rowId = RecordID(rowKind, Form::NodeObject(contents->currentItem()));
    {
        // The rows point at the records about to be replaced.
        const QSignalBlocker blocker(contents);
        contents->clear();
    }
    m_currentGroup = nullptr;
    m_currentPerson = nullptr;
    m_currentTest = nullptr;
    m_levelObject = nullptr;
    bool loaded = false;
    try {
        loaded = m_dataManager.ReloadGroupsAndPersons() && m_dataManager.OpenCatalogueAndTests();
    } catch (const std::exception& error) {
        if (m_dataManager.GetDatabase().IsKeyRejected()) {
            ReopenAfterKeyChange(idToSelect);
            return;
        }
        UserDialogs().Message(QString::fromUtf8(error.what()) + QStringLiteral("\n\n") + kPermissionHint +
                              QStringLiteral("\n\n") + kEnding);
        EmptyViews();
        QCoreApplication::exit(1);
        return;
    }
    if (!loaded) {
        if (m_dataManager.GetDatabase().IsKeyRejected()) {
            ReopenAfterKeyChange(idToSelect);
            return;
        }
        // Part of the records could not be read: an empty browser is better than one that offers
        // persons without their tests. The next change of the file loads everything again.
        const QString reason = m_dataManager.GetDatabase().GetErrorMessage();
        EmptyViews();
        const bool watching = m_form->TriggerTimer->isActive();
        SetChangeWatch(false);
        const auto restoreWatch = qScopeGuard([this, watching] { SetChangeWatch(watching); });
        UserDialogs().Error(
            QStringLiteral("Die Datenbank konnte nicht vollständig geladen werden:\n%1\n\n"
                           "Die Ansicht bleibt leer, bis die Datenbank wieder gelesen werden kann. "
                           "Öffnen Sie sie dazu erneut über „Datenbank wechseln“ oder starten Sie "
                           "das Programm neu.")
                .arg(reason.isEmpty() ? QStringLiteral("(unbekannter Fehler)") : reason));
        return;
    }

    // Find the shortcuts again by ID; those whose record is gone are dropped.
    std::map<std::pair<int, int>, void*> records;
    for (CZelGroup* group = m_dataManager.FirstGroup(); group; group = m_dataManager.NextGroup()) {
        records[{Form::KindGroup, group->GetID()}] = group;
        for (CZelPerson& person : group->GetPersons()) {
            records[{Form::KindPerson, person.GetID()}] = &person;
            for (CZelTest* test = m_dataManager.FirstTestOfPerson(&person); test;
                 test = m_dataManager.NextTestOfPerson()) {
                records[{Form::KindTest, test->GetID()}] = test;
            }
        }
    }
    std::vector<CDataReference> container;
    for (CDataReference entry : m_container) {
        auto found = records.find({entry.kind, entry.id});
        if (found != records.end()) {
            entry.object = found->second;
            container.push_back(entry);
        }
    }
    m_container = std::move(container);

    RebuildTree(idToSelect);
    if (Mode == 2) {
        ShowContainer();
    } else if (Mode == 1 && m_searchShown) {
        RunLastSearch();
    }
    for (int i = 0; rowId >= 0 && i < contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = contents->topLevelItem(i);
        if (Form::NodeKind(row) == rowKind && RecordID(rowKind, Form::NodeObject(row)) == rowId) {
            const QSignalBlocker blocker(contents);
            contents->setCurrentItem(row);
            break;
        }
    }
    SelectionChanged();
}

void CZelBDBBrowserCtrl::EmptyViews() {
    {
        const QSignalBlocker treeBlocker(m_form->DBTree);
        const QSignalBlocker contentsBlocker(m_form->ContentsTree);
        m_form->DBTree->clear();
        m_form->ContentsTree->clear();
    }
    m_container.clear();
    m_currentGroup = nullptr;
    m_currentPerson = nullptr;
    m_currentTest = nullptr;
    m_levelObject = nullptr;
    m_level = 0;
    SelectionChanged();
}

void CZelBDBBrowserCtrl::ReopenAfterKeyChange(int idToSelect) {
    // Another program changed the encryption of the file in place: this connection's key no longer
    // reads it. The questions below are modal, so nothing of the old model is used until the reload
    // replaces it; the views keep showing it so that the selection can be found again.
    // No tick of the change watch may come in while the questions below are open.
    const bool watching = m_form->TriggerTimer->isActive();
    SetChangeWatch(false);
    CaZelDatabase& db = m_dataManager.GetDatabase();
    const QString file = db.GetPath();
    UserDialogs().Message(
        QStringLiteral("Die Verschlüsselung der Datenbank wurde von einem anderen Programm geändert.\n"
                       "Die Datenbank wird neu geöffnet; geben Sie gegebenenfalls ihr Passwort ein."));
    const CZelKeyProbe::Result result =
        CZelKeyProbe::Probe(db, file, std::nullopt, GetSettings().GetDefaultKey(), UserDialogs());
    if (result.outcome != CZelKeyProbe::Outcome::Opened) {
        EmptyViews();
        UserDialogs().Message(QStringLiteral("Falsches Passwort!"));
        QCoreApplication::exit(1);
        return;
    }
    CZelBSettings& settings = GetSettings();
    if (result.mode != settings.GetEncryption()) {
        settings.SetEncryption(result.mode);
        m_settingsController.Save();
    }
    ReloadModel(idToSelect);
    SetChangeWatch(watching);
}

void CZelBDBBrowserCtrl::CheckForChanges() {
    if (m_dataManager.GetDatabase().IsKeyRejected()) {
        QTreeWidgetItem* node = m_form->DBTree->currentItem();
        const int kind = Form::NodeKind(node);
        ReopenAfterKeyChange(kind == Form::KindGroup || kind == Form::KindPerson
                                 ? RecordID(kind, Form::NodeObject(node))
                                 : -1);
        return;
    }
    if (m_dataManager.GetDatabase().IsUnchanged()) {
        return;
    }
    QTreeWidgetItem* node = m_form->DBTree->currentItem();
    const int kind = Form::NodeKind(node);
    const int id =
        kind == Form::KindGroup || kind == Form::KindPerson ? RecordID(kind, Form::NodeObject(node)) : -1;
    ReloadModel(id);
}

void CZelBDBBrowserCtrl::SetChangeWatch(bool on) {
    if (on) {
        m_form->TriggerTimer->start();
    } else {
        m_form->TriggerTimer->stop();
    }
}

bool CZelBDBBrowserCtrl::OpenDatabase(const QString& file, const std::optional<QByteArray>& key) {
    const CZelKeyProbe::Result result = CZelKeyProbe::Probe(m_dataManager.GetDatabase(), file, key,
                                                            GetSettings().GetDefaultKey(), UserDialogs());
    if (result.outcome == CZelKeyProbe::Outcome::CannotOpen) {
        UserDialogs().Message(
            QStringLiteral("Die Datenbank kann von dieser Lokalisation nicht initialisiert werden!"));
        return false;
    }
    if (result.outcome == CZelKeyProbe::Outcome::WrongPassword) {
        UserDialogs().Error(QStringLiteral("Falsches Passwort!"));
        return false;
    }
    const int keySource = result.mode;
    CZelBSettings& settings = GetSettings();
    settings.SetDatabasePath(file);
    // The file opened with the caller's own key: its kind (built-in or password) is already recorded.
    const bool ownKey = keySource == 0 && key && !key->isEmpty();
    if (!ownKey && keySource != settings.GetEncryption()) {
        settings.SetEncryption(keySource);
        m_settingsController.Save();
    }
    return true;
}

void CZelBDBBrowserCtrl::ChangeDatabase() {
    SetChangeWatch(false);
    CaZelDatabase& db = m_dataManager.GetDatabase();
    const QString oldFile = db.GetPath();
    const QString file =
        UserDialogs().GetOpenFileName(QStringLiteral("Laden der Datenbank"), oldFile,
                                      QStringLiteral("Dateien der SQLite-Datenbank (*.s3db)"));
    // The settings file holds the path in Windows-1252; a path it cannot hold would be lost there
    // and the next start would open the previous database.
    if (!file.isEmpty() && CWin1252::CheckEncodable(file)) {
        std::optional<QByteArray> oldKey = db.CopyKey();
        if (oldKey) {
            *oldKey = oldKey->trimmed();
        }
        if (!OpenDatabase(file, std::nullopt) && !OpenDatabase(oldFile, oldKey)) {
            // Neither the new nor the old database is open: there is nothing left to work on.
            {
                const QSignalBlocker blocker(m_form->DBTree);
                m_form->DBTree->clear();
                m_form->ContentsTree->clear();
            }
            m_container.clear();
            QCoreApplication::exit(1);
            return;
        }
        try {
            m_dataManager.ReloadGroupsAndPersons();
            m_dataManager.OpenCatalogueAndTests();
            // The other database gets the standard data too: the delivered catalogue when it has no
            // machine, the catalogue upgrade in any case.
            if (m_mainController) {
                m_mainController->LoadDefaultMachines();
            } else {
                m_dataManager.EnsureBuiltInMachines();
            }
        } catch (const std::exception& error) {
            UserDialogs().Message(QString::fromUtf8(error.what()) + QStringLiteral("\n\n") + kPermissionHint +
                                  QStringLiteral("\n\n") + kEnding);
            {
                const QSignalBlocker blocker(m_form->DBTree);
                m_form->DBTree->clear();
                m_form->ContentsTree->clear();
            }
            m_container.clear();
            QCoreApplication::exit(1);
            return;
        }
        {
            const QSignalBlocker blocker(m_form->ContentsTree);
            m_form->ContentsTree->clear();
        }
        m_container.clear();
        m_searchShown = false;
        {
            // The tree to be rebuilt shows the database node as selected.
            const QSignalBlocker blocker(m_form->DBTree);
            m_form->DBTree->clear();
        }
        RebuildTree(-1);
        ClearContainer();
        if (Mode == 0) {
            m_form->RefreshViews();
        }
        SelectionChanged();
        SaveSettings();
    }
    SetChangeWatch(true);
}

void CZelBDBBrowserCtrl::SaveSettings() {
    m_settingsController.Save();
}

void CZelBDBBrowserCtrl::ShowDatabaseInfo() {
    TDBInfoForm form(m_form.get(), m_dataManager);
    form.exec();
}

bool CZelBDBBrowserCtrl::ImportOldDatabase() {
    // The Paradox import is not part of this version.
    return false;
}

void CZelBDBBrowserCtrl::ExportGroupResults(CZelGroup*) {
    // The results export comes with the export windows.
}

void CZelBDBBrowserCtrl::ExportPersonResults(CZelPerson*) {
    // The results export comes with the export windows.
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
    for (CDataReference& entry : m_container) {
        if (entry.object == test) {
            entry.object = moved;
        }
    }
    std::erase_if(m_container, [](const CDataReference& entry) { return !entry.object; });
    {
        const QSignalBlocker blocker(m_form->ContentsTree);
        m_form->ContentsTree->clear();
    }
    if (Mode == 2) {
        ShowContainer();
    } else if (Mode == 1 && m_searchShown) {
        RunLastSearch();
    }
    SelectionChanged();
}
