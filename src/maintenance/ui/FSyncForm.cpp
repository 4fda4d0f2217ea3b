/*
 * A modal dialog that opens a second SQLite database, the target, beside the open one and merges
 * records between them in one or both directions. The target can be picked from a recent list kept
 * in the settings, by browsing, or by typing a path. OpenTarget probes the file's key and loads it
 * into a new data manager, and it replaces m_target only when every step has succeeded.
 * FillContents shows the target's groups and persons as a tree. RunMerges runs CZelDatabaseMerge
 * under a wait cursor, reloads the target from its file and closes the dialog with accept.
 * m_running disables every control and refuses closing while a merge runs; the destructor writes
 * the recent list and the selection back to the settings.
 */
#include "maintenance/ui/FSyncForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelKeyProbe.h"
#include "maintenance/CZelDatabaseMerge.h"
#include "platform/CFolders.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

namespace {

// Ends in ". " so callers can append a reason directly.
QString CannotLoad(const QString& path) {
    return QStringLiteral("Die Datenbank kann nicht geladen werden") + QStringLiteral(" '") + path +
           QStringLiteral("'. ");
}

// The hourglass for as long as the object lives.
class CWaitCursor {
public:
    // Copying is deleted so that each override pushed here is restored exactly once.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

// Builds the widgets, fills the recent list from the settings and, if the stored selection is a
// valid combo index, opens that target at once.
TSyncForm::TSyncForm(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settingsCtrl,
                     CZelBDataManager& openDatabase)
    : QDialog(parent), m_dialogs(dialogs), m_settingsCtrl(settingsCtrl), m_openDatabase(openDatabase) {
    setObjectName(QStringLiteral("SyncForm"));
    setWindowTitle(QStringLiteral("Datenbank synchronisieren"));
    auto* layout = new QVBoxLayout(this);

    auto* targetBox = new QGroupBox(QStringLiteral("Zieldatenbank"), this);
    auto* targetLayout = new QGridLayout(targetBox);
    targetLayout->addWidget(new QLabel(QStringLiteral("Lokalisierung:"), targetBox), 0, 0);
    DBComboBox = new QComboBox(targetBox);
    DBComboBox->setObjectName(QStringLiteral("DBComboBox"));
    // A path may be typed too, which is how a new target file is named.
    DBComboBox->setEditable(true);
    // The combo does not add typed text itself; the returnPressed handler adds a typed path only
    // after it has opened.
    DBComboBox->setInsertPolicy(QComboBox::NoInsert);
    DBComboBox->setMinimumWidth(360);
    targetLayout->addWidget(DBComboBox, 0, 1);
    BrowseButton = new QPushButton(QStringLiteral("..."), targetBox);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setAutoDefault(false);
    BrowseButton->setFixedWidth(BrowseButton->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    targetLayout->addWidget(BrowseButton, 0, 2);
    targetLayout->addWidget(new QLabel(QStringLiteral("Inhalte:"), targetBox), 1, 0, Qt::AlignTop);
    DBTreeView = new QTreeWidget(targetBox);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->setHeaderHidden(true);
    DBTreeView->setMinimumHeight(220);
    targetLayout->addWidget(DBTreeView, 1, 1, 1, 2);
    layout->addWidget(targetBox);

    auto* commandBox = new QGroupBox(QStringLiteral("Anweisung"), this);
    auto* commandLayout = new QGridLayout(commandBox);
    const auto addCommand = [&](int row, QPushButton*& button, const char* name, const QString& caption,
                                const QString& explanation) {
        button = new QPushButton(caption, commandBox);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in the typed path opens the target; it must never start a merge as the default button.
        button->setAutoDefault(false);
        commandLayout->addWidget(button, row, 0);
        auto* label = new QLabel(explanation, commandBox);
        label->setWordWrap(true);
        commandLayout->addWidget(label, row, 1);
    };
    addCommand(0, SyncSpeedButton, "SyncSpeedButton", QStringLiteral("Synchronisieren"),
               QStringLiteral(
                   "Synchronisieren - Beide Datenbanken, aktuelle und Ziel- DB, werden zusammengeführt."));
    addCommand(
        1, ExportSpeedButton, "ExportSpeedButton", QStringLiteral("Export"),
        QStringLiteral("Export - Die Daten der aktuellen Datenbank werden in die Ziel-DB exportiert."));
    addCommand(2, ImportSpeedButton, "ImportSpeedButton", QStringLiteral("Import"),
               QStringLiteral("Import - Die Daten der Zieldatenbank werden in die aktuelle DB importiert."));
    layout->addWidget(commandBox);

    AnimationPanel = new QFrame(this);
    AnimationPanel->setObjectName(QStringLiteral("AnimationPanel"));
    AnimationPanel->setFrameShape(QFrame::StyledPanel);
    auto* animationLayout = new QVBoxLayout(AnimationPanel);
    animationLayout->addWidget(new QLabel(QStringLiteral("Synchronisieren..."), AnimationPanel));
    auto* busy = new QProgressBar(AnimationPanel);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    animationLayout->addWidget(busy);
    InfoLabel = new QLabel(QStringLiteral("Starten"), AnimationPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    animationLayout->addWidget(InfoLabel);
    // Hidden until SetRunning(true) shows it for a merge.
    AnimationPanel->hide();
    layout->addWidget(AnimationPanel);

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch();
    CloseSpeedButton = new QPushButton(QStringLiteral("Schließen"), this);
    CloseSpeedButton->setObjectName(QStringLiteral("CloseSpeedButton"));
    CloseSpeedButton->setAutoDefault(false);
    closeRow->addWidget(CloseSpeedButton);
    layout->addLayout(closeRow);

    const CZelBSettings& settings = m_settingsCtrl.GetRecord();
    // Empty slots are skipped, so combo indexes close up. Slots "a", "", "b" become entries 0 "a"
    // and 1 "b". WriteSettings then stores the entries without the gaps, matching the stored combo
    // index.
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        const QString path = settings.GetSyncDatabase(i);
        if (!path.isEmpty()) {
            DBComboBox->addItem(path);
        }
    }
    const int selection = settings.GetSyncSelection();
    DBComboBox->setCurrentIndex(selection >= 0 && selection < DBComboBox->count() ? selection : -1);
    // Called before any target exists, so the three merge buttons start disabled.
    UpdateButtons();

    connect(DBComboBox, &QComboBox::activated, this, &TSyncForm::DBComboBoxChange);
    // Return in the edit: a path already in the list is reopened through DBComboBoxChange. A new
    // path is appended only if it opens, dropping the oldest entry when the list is already full.
    connect(DBComboBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = DBComboBox->currentText().trimmed();
        const int index = DBComboBox->findText(typed);
        if (index >= 0) {
            DBComboBoxChange(index);
            return;
        }
        if (OpenTarget(typed)) {
            if (DBComboBox->count() > CZelSettings::kSyncDatabaseCount - 1) {
                DBComboBox->removeItem(0);
            }
            DBComboBox->addItem(typed);
        }
        // Also runs after a failed open, so the edit falls back to the entry of the previous
        // target or is cleared.
        SelectTargetEntry();
    });
    connect(BrowseButton, &QPushButton::clicked, this, &TSyncForm::BrowseButtonClick);
    connect(SyncSpeedButton, &QPushButton::clicked, this, &TSyncForm::SyncSpeedButtonClick);
    connect(ExportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ExportSpeedButtonClick);
    connect(ImportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ImportSpeedButtonClick);
    connect(CloseSpeedButton, &QPushButton::clicked, this, &TSyncForm::CloseSpeedButtonClick);

    // Opening here can show messages or a key prompt before the window itself appears.
    if (DBComboBox->currentIndex() >= 0) {
        OpenTarget(DBComboBox->currentText());
        SelectTargetEntry();
    }
}

TSyncForm::~TSyncForm() {
    // Runs before QWidget's destructor deletes the child widgets, so DBComboBox is still alive to
    // be read.
    WriteSettings();
    // The target's connection goes with its data manager.
    m_target.reset();
}

bool TSyncForm::Synchronize(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settingsCtrl,
                            CZelBDataManager& openDatabase) {
    TSyncForm form(parent, dialogs, settingsCtrl, openDatabase);
    // Accepted only comes from the accept at the end of RunMerges; Schließen, Escape and the title
    // bar all reject.
    return form.exec() == QDialog::Accepted;
}

void TSyncForm::WriteSettings() {
    CZelBSettings& settings = m_settingsCtrl.GetRecord();
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        // Slots beyond the combo's count are cleared with empty strings, which the constructor
        // skips on the next start.
        settings.SetSyncDatabase(i, i < DBComboBox->count() ? DBComboBox->itemText(i) : QString());
    }
    // The entry of the open target; a path typed but never opened is not remembered as chosen.
    const int index = DBComboBox->findText(TargetPath());
    // Without an open target, or if its path has no entry, the combo's current index is stored,
    // which may be -1.
    settings.SetSyncSelection(m_target && index >= 0 ? index : DBComboBox->currentIndex());
    m_settingsCtrl.Save();
}

QString TSyncForm::TargetPath() const {
    // The path comes from the open connection in local form, which may differ in spelling from the
    // combo entry; SelectTargetEntry therefore compares absolute paths.
    return m_target ? m_target->GetDatabase().GetPath() : QString();
}

bool TSyncForm::OpenTarget(const QString& path) {
    const QString given = path.trimmed();
    if (given.isEmpty()) {
        return false;
    }
    // A target named by the Windows program ("C:\...") has no folder here.
    QString local;
    // LocalPath must map the name to a local path whose folder exists; the file itself may still
    // be missing.
    if (!CFolders::LocalPath(given, local) || !QFileInfo(local).absoluteDir().exists()) {
        m_dialogs.Message(CannotLoad(given) + QStringLiteral("Das Verzeichnis existiert nicht!"));
        return false;
    }
    // The recent list lives in the settings file, which holds Windows-1252 only.
    if (!CWin1252::CheckEncodable(given)) {
        return false;
    }
    // A missing file is created only if the user agrees; the question's default answer is no.
    if (!QFileInfo::exists(local) &&
        !m_dialogs.Question(QStringLiteral("Die Datenbank '%1' existiert nicht.\nSoll eine neue, leere "
                                           "Datenbank angelegt werden?")
                                .arg(QDir::toNativeSeparators(local)),
                            false)) {
        return false;
    }
    // A fresh connection for each attempt; every failure path below drops it and leaves m_target
    // untouched.
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Temp Zel Database"));
    // Probed with the settings' default key; dialogs is handed over, so the probe may ask the user
    // itself.
    const CZelKeyProbe::Result probed = CZelKeyProbe::Probe(
        *connection, local, std::nullopt, m_settingsCtrl.GetRecord().GetDefaultKey(), m_dialogs);
    if (probed.outcome == CZelKeyProbe::Outcome::CannotOpen) {
        m_dialogs.Message(CannotLoad(given));
        return false;
    }
    if (probed.outcome != CZelKeyProbe::Outcome::Opened) {
        // Only the target is refused; the open database and the previous target stay as they are.
        const QString message = CZelKeyProbe::FailureMessage(probed, local);
        // An empty failure message means nothing is shown, but the target is still refused.
        if (!message.isEmpty()) {
            m_dialogs.Error(message);
        }
        return false;
    }
    std::unique_ptr<CZelBDataManager> target;
    try {
        // Scoped to the loading; its destructor restores the cursor even when the constructor
        // throws.
        const CWaitCursor wait;
        target = std::make_unique<CZelBDataManager>(std::move(connection));
    } catch (const CDataManagerError& error) {
        m_dialogs.Error(CannotLoad(given) + QString::fromUtf8(error.what()));
        return false;
    }
    // The previous target and its connection are destroyed only now, after the new one has loaded.
    m_target = std::move(target);
    FillContents();
    UpdateButtons();
    return true;
}

void TSyncForm::SelectTargetEntry() {
    // Blocks the combo's signals while its selection and text are realigned.
    const QSignalBlocker blocker(DBComboBox);
    const QString target = TargetPath();
    int index = -1;
    // Matches entries after mapping each to a local absolute path; with no target the loop does
    // not run, and the index stays -1 with the edit cleared.
    for (int i = 0; i < DBComboBox->count() && !target.isEmpty(); ++i) {
        QString local;
        if (CFolders::LocalPath(DBComboBox->itemText(i), local) &&
            QFileInfo(local).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
            index = i;
            break;
        }
    }
    DBComboBox->setCurrentIndex(index);
    if (index < 0) {
        DBComboBox->setEditText(QString());
    }
}

// Rebuilds the tree from scratch; without a target it stays empty.
void TSyncForm::FillContents() {
    DBTreeView->clear();
    if (!m_target) {
        return;
    }
    QStyle* style = DBTreeView->style();
    auto* root = new QTreeWidgetItem(DBTreeView, {QDir::toNativeSeparators(TargetPath())});
    root->setIcon(0, style->standardIcon(QStyle::SP_DriveHDIcon));
    // Walks the target's groups with FirstGroup and NextGroup until a null group ends the list.
    for (CZelGroup* group = m_target->FirstGroup(); group; group = m_target->NextGroup()) {
        auto* groupItem = new QTreeWidgetItem(root, {group->GetName()});
        groupItem->setIcon(0, style->standardIcon(QStyle::SP_DirIcon));
        for (const CZelPerson& person : group->GetPersons()) {
            auto* personItem = new QTreeWidgetItem(
                groupItem, {person.GetLastName() + QStringLiteral(" ") + person.GetFirstName()});
            // Sex "M" gets the file icon; any other value gets the detailed-view icon.
            personItem->setIcon(0, style->standardIcon(person.GetSex() == QStringLiteral("M")
                                                           ? QStyle::SP_FileIcon
                                                           : QStyle::SP_FileDialogDetailedView));
        }
    }
    // Sorts the groups under the root and the persons under each group by their text.
    DBTreeView->sortItems(0, Qt::AscendingOrder);
    DBTreeView->expandItem(root);
    DBTreeView->setCurrentItem(root);
}

void TSyncForm::UpdateButtons() {
    // The merge buttons need a target and no running merge; the other controls only need no
    // running merge.
    const bool ready = m_target && !m_running;
    SyncSpeedButton->setEnabled(ready);
    ExportSpeedButton->setEnabled(ready);
    ImportSpeedButton->setEnabled(ready);
    DBComboBox->setEnabled(!m_running);
    BrowseButton->setEnabled(!m_running);
    CloseSpeedButton->setEnabled(!m_running);
}

void TSyncForm::SetRunning(bool running) {
    m_running = running;
    AnimationPanel->setVisible(running);
    if (running) {
        // Reset at each start so the text of an earlier merge does not remain.
        InfoLabel->setText(QStringLiteral("Starten"));
    }
    UpdateButtons();
}

void TSyncForm::DBComboBoxChange(int index) {
    // A click while a merge runs, or an index of -1, opens nothing.
    if (m_running || index < 0) {
        return;
    }
    OpenTarget(DBComboBox->itemText(index));
    SelectTargetEntry();
}

void TSyncForm::BrowseButtonClick() {
    if (m_running) {
        return;
    }
    // The chooser starts in the folder of the open database.
    const QString folder = QFileInfo(m_openDatabase.GetDatabase().GetPath()).absolutePath();
    const QString file = m_dialogs.GetOpenFileName(QStringLiteral("Laden der Datenbank"), folder,
                                                   QStringLiteral("Dateien der SQLite-Datenbank (*.s3db)"));
    if (file.isEmpty()) {
        return;
    }
    // A failed open adds nothing, and a file already in the list is not added a second time.
    if (OpenTarget(file) && DBComboBox->findText(file) < 0) {
        // The list keeps the five most recently chosen files, oldest first.
        if (DBComboBox->count() > CZelSettings::kSyncDatabaseCount - 1) {
            DBComboBox->removeItem(0);
        }
        DBComboBox->addItem(file);
    }
    SelectTargetEntry();
}

void TSyncForm::ImportSpeedButtonClick() {
    RunMerges(EDirection::Import);
}

void TSyncForm::ExportSpeedButtonClick() {
    RunMerges(EDirection::Export);
}

void TSyncForm::SyncSpeedButtonClick() {
    RunMerges(EDirection::Both);
}

void TSyncForm::CloseSpeedButtonClick() {
    reject();
}

void TSyncForm::reject() {
    if (m_running) {
        return;
    }
    QDialog::reject();
}

// Runs one merge with live progress, then reloads the target from its file and shows at most one
// message. Returns false if the merge stopped or the target had to be dropped because its reload
// failed.
bool TSyncForm::Merge(CZelBDataManager& sender, CZelBDataManager& receiver, const QString& failureText) {
    CZelDatabaseMerge merge(sender, receiver);
    merge.SetProgress([this](const QString& text) {
        InfoLabel->setText(text);
        // Repaints the window between persons; input waits, the controls are off anyway.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const bool merged = merge.Run();
    // The target is read again from its file: after a stopped merge its memory may hold rows that were
    // rolled back. The open database is reloaded by the caller once the window has closed.
    bool reloaded = false;
    try {
        // OpenCatalogueAndTests runs only after ReloadGroupsAndPersons has succeeded; a throw from
        // either counts as a failed reload.
        reloaded = m_target->ReloadGroupsAndPersons() && m_target->OpenCatalogueAndTests();
    } catch (const CDataManagerError&) {
        reloaded = false;
    }
    if (!reloaded) {
        // A target that cannot be reloaded is dropped; UpdateButtons then disables the merge
        // buttons, and FillContents empties the tree.
        m_target.reset();
    }
    QString message;
    if (!merged) {
        message = failureText + QStringLiteral("\n") + merge.Failure() +
                  QStringLiteral("\nWas bis dahin übertragen wurde, bleibt erhalten.");
    } else if (merge.Counts().testsSkipped > 0) {
        message = QStringLiteral(
                      "%1 Tests wurden nicht übertragen: ihr Gerät oder eine ihrer Bewegungen "
                      "fehlt im Gerätekatalog der Quelldatenbank.")
                      .arg(merge.Counts().testsSkipped);
    }
    if (!reloaded) {
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) +
                   QStringLiteral("Die Zieldatenbank konnte nicht neu geladen werden.");
    }
    if (!message.isEmpty()) {
        // Shown without the hourglass, which belongs to the running merge.
        QApplication::restoreOverrideCursor();
        // A finished merge with a note is a warning; a stopped merge is an error.
        if (merged) {
            m_dialogs.Warning(message);
        } else {
            m_dialogs.Error(message);
        }
        // Pushed again so that the override cursor count stays balanced with RunMerges'
        // CWaitCursor, whose destructor removes this one.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return merged && m_target;
}

void TSyncForm::RunMerges(EDirection direction) {
    // Without a target nothing runs, so the dialog is not accepted.
    if (m_running || !m_target) {
        return;
    }
    SetRunning(true);
    {
        const CWaitCursor wait;
        switch (direction) {
            case EDirection::Import:
                Merge(*m_target, m_openDatabase, QStringLiteral("Fehler beim Importieren!"));
                break;
            case EDirection::Export:
                Merge(m_openDatabase, *m_target, QStringLiteral("Fehler beim Exportieren!"));
                break;
            case EDirection::Both:
                // Import runs first; Export follows only if Import finished and the target was
                // reloaded.
                if (Merge(*m_target, m_openDatabase, QStringLiteral("Fehler beim Synchronisieren!"))) {
                    Merge(m_openDatabase, *m_target, QStringLiteral("Fehler beim Synchronisieren!"));
                }
                break;
        }
    }
    // Runs after the wait cursor's scope has closed, so the controls come back with the normal
    // cursor.
    SetRunning(false);
    // Shows the target's contents after the merges, or an empty tree if the target was dropped.
    FillContents();
    UpdateButtons();
    // Closed with OK after a stopped merge too: the caller reloads what was written.
    accept();
}
