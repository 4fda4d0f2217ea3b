/*
 * Carries out the program's start-up and then serves the main window's commands. The constructor
 * runs in a fixed order. It extracts the template database, finds or asks for the base folder and
 * loads the settings, settles the database path and its folder, then probes the database's
 * encryption and stores the mode found. Only then does it build the data manager on the opened
 * connection and the browser on top of that. Most later commands go to the browser when it exists,
 * or open modal windows on the data manager. Analysis and comparison windows work on copies of
 * tests and are tracked here, so that the destructor can close those still open.
 */
#include "app/CZelBMainCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <optional>

#include "analysis/CAnalysisTest.h"
#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"
#include "app/CStartupError.h"
#include "app/FBSettingsForm.h"
#include "app/FDBInfoForm.h"
#include "app/FDBProgressForm.h"
#include "app/FMainForm.h"
#include "app/FSettingsDirectoryForm.h"
#include "browser/CZelBDBBrowserCtrl.h"
#include "catalogue/ui/FZelMachines.h"
#include "data/CZelBDataManager.h"
#include "data/CZelStandardData.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelKeyProbe.h"
#include "platform/CDayNumber.h"
#include "platform/CFolders.h"
#include "platform/CaUserDialogs.h"
#include "records/CTemplateDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"
#include "service/ui/FCalibrationForm.h"
#include "service/ui/FIdentifyForm.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "testrun/ui/CZelTestCtrl.h"

namespace {

// A window shown during the start-up wants the normal cursor, not the hourglass.
class CArrowCursor {
public:
    // Pushes the arrow onto Qt's override-cursor stack, and the destructor pops it. Whatever
    // cursor was active before comes back when the scope ends, also when the window's code throws.
    CArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~CArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

CZelBMainCtrl::CZelBMainCtrl(TMainForm& window) : m_window(window) {
    // OR-ing keeps the window's other state flags and only adds the maximized one.
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    // Failing to write the template is silent: the standard-data update then adds nothing.
    CTemplateDatabase::ExtractTemplateDatabase();

    // Records whether a settings file sits in the current folder. FindOrChooseBaseFolder uses this
    // to copy that file into the settings folder once one is chosen.
    const bool oldSettingsInCurrentFolder =
        QFileInfo::exists(CFolders::CurrentFolder() + QLatin1Char('/') + SettingsFileName());
    m_settingsCtrl = std::make_unique<CZelBSettingsCtrl>(SettingsFileName());
    // Besides returning the base folder, this loads the settings on the chosen-folder path. The
    // record read below then holds the stored values.
    const QString baseFolder = FindOrChooseBaseFolder(oldSettingsInCurrentFolder);

    auto connection = std::make_unique<CZelDatabase_SQLite>(DatabaseName());

    CZelBSettings& settings = m_settingsCtrl->GetRecord();
    QString path = settings.GetDatabasePath();
    // A stored path wins. Only when none is stored and a base folder is known is the default built
    // from it: for example "/data/base" gives "/data/base/ZelDB30/zel.s3db", and cleanPath
    // collapses doubled separators.
    if (path.isEmpty() && !baseFolder.isEmpty()) {
        path = QDir::cleanPath(baseFolder + QStringLiteral("/ZelDB30/zel.s3db"));
        settings.SetDatabasePath(path);
    }
    // Reached when neither a stored path nor a base folder exists, for example when the folder
    // window returned an empty folder.
    if (path.isEmpty()) {
        UserDialogs().Error(QStringLiteral("Schwerwiegender Fehler: Keine Verbindung zur Datenbank!"));
        throw CStartupError("no database path");
    }
    // False only after the user declined to create the folder. EnsureDatabaseFolder has then
    // already requested the termination.
    if (!EnsureDatabaseFolder(path)) {
        throw CStartupError("no database folder");
    }

    // Returns only when the database opened. Every other outcome throws after the user has been
    // told.
    const int mode = OpenDatabase(*connection, path);
    settings.SetDatabasePath(path);
    // The settings are written here only when the probed encryption mode differs from the stored
    // one.
    if (mode != settings.GetEncryption()) {
        settings.SetEncryption(mode);
        m_settingsCtrl->Save();
    }
    // The connection passes into the data manager. On failure CreateDataManager throws, and the
    // browser below is never built.
    CreateDataManager(std::move(connection));

    m_browserCtrl = std::make_unique<CZelBDBBrowserCtrl>(*m_dataManager, *this, *m_settingsCtrl);
    // The browser is created only now because it holds references to the data manager, the
    // settings controller and this controller.
    m_browserCtrl->RebuildTree(-1);
    m_browserCtrl->SetDatabaseButton(m_window.DatabaseToolButton);
    m_browserCtrl->SetSearchButton(m_window.SearchToolButton);
    m_browserCtrl->SetContainerButton(m_window.ContainerToolButton);
    // The browser lost its database (no file opens any more): the program ends.
    m_browserCtrl->OnDatabaseLost = [] { QCoreApplication::exit(1); };
    // The settings window lists the catalogue.
    m_settingsCtrl->SetDataManager(m_dataManager.get());
}

// Only CDataManagerError is turned into the message and CStartupError; any other exception passes
// through unchanged.
void CZelBMainCtrl::CreateDataManager(std::unique_ptr<CZelDatabase_SQLite> connection) {
    try {
        m_dataManager = std::make_unique<CZelBDataManager>(std::move(connection));
    } catch (const CDataManagerError& error) {
        // The text from the data manager comes first, followed by advice on read/write permissions
        // and the notice that the program ends.
        UserDialogs().Error(QString::fromUtf8(error.what()) +
                            QStringLiteral("\n\nStellen Sie sicher, dass Sie über Lese-/Schreiberlaubnis für "
                                           "die Datenbank und die Programmverzeichnisse verfügen.\n\n"
                                           "Die Anwendung wird jetzt beendet."));
        throw CStartupError("database cannot be loaded");
    }
}

CZelBMainCtrl::~CZelBMainCtrl() {
    // Windows the user already closed and Qt deleted leave null QPointers, and deleting a null
    // pointer does nothing. These windows go first, before the browser and data manager they were
    // opened from.
    for (const QPointer<QWidget>& window : std::as_const(m_analysisWindows)) {
        delete window.data();
    }
    m_analysisWindows.clear();
    // The settings are saved first. The browser goes before the database it shows, and is no longer
    // reachable while its window is taken down (a last selection change must find no browser).
    m_settingsCtrl.reset();
    std::unique_ptr<CZelBDBBrowserCtrl> browser = std::move(m_browserCtrl);
    browser.reset();
    m_dataManager.reset();
}

// Null until CreateDataManager has succeeded.
CaZelDatabase* CZelBMainCtrl::GetDatabase() const {
    return m_dataManager ? &m_dataManager->GetDatabase() : nullptr;
}

QString CZelBMainCtrl::FindOrChooseBaseFolder(bool oldSettingsInCurrentFolder) {
    QString settingsFolder;
    // When a settings file already exists in the settings folder, the parent of that folder is the
    // base folder: "/x/base/Settings" gives "/x/base". No window is shown in that case.
    if (CZelSettingsCtrl::FindSettingsFolder(settingsFolder) >= 0 &&
        QFileInfo::exists(settingsFolder + QLatin1Char('/') + SettingsFileName())) {
        return QFileInfo(settingsFolder).path();
    }

    QString baseFolder;
    {
        CArrowCursor cursor;
        // The folder is read whichever way the modal window was closed. An empty result leaves the
        // database path to the stored settings.
        TSettingsDirectoryForm form(&m_window);
        form.exec();
        baseFolder = form.GetFolder();
    }
    // FindSettingsFolder is asked again because the chosen base folder decides where the settings
    // folder is.
    if (oldSettingsInCurrentFolder && CZelSettingsCtrl::FindSettingsFolder(settingsFolder) >= 0) {
        // Settings of an earlier version move into the new settings folder.
        const QString target = settingsFolder + QLatin1Char('/') + SettingsFileName();
        // QFile::copy does not overwrite an existing file, so any file at the target is removed
        // first.
        QFile::remove(target);
        QFile::copy(CFolders::CurrentFolder() + QLatin1Char('/') + SettingsFileName(), target);
    }
    // The settings folder exists now: read the file, or the defaults when there is none yet, so
    // that a first start does not save the empty values of a new record (a calibration weight of 0).
    m_settingsCtrl->Load();
    return baseFolder;
}

bool CZelBMainCtrl::EnsureDatabaseFolder(const QString& path) {
    const QString expanded = CFolders::ExpandAllUsersProfile(path);
    // The trailing slash makes the path name a folder, for example ".../ZelDB30/zel.s3db" gives
    // ".../ZelDB30/".
    const QString folder = QFileInfo(expanded).path() + QLatin1Char('/');
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    const QString native = QDir::toNativeSeparators(folder);
    // The default answer is No, so pressing Enter declines creating the folder.
    if (!UserDialogs().Question(
            QStringLiteral("Das Verzeichnis:\n%1\nexistiert nicht. Möchten Sie es erstellen?").arg(native),
            false)) {
        m_window.RequestTermination();
        return false;
    }
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(folder)) {
        throw CStartupError(
            QStringLiteral("Das Verzeichnis %1 kann nicht erstellt werden.").arg(native).toStdString());
    }
    return true;
}

// The probe may ask for a password, so it runs under the arrow cursor. result.mode is returned
// only for the Opened outcome.
int CZelBMainCtrl::OpenDatabase(CZelDatabase_SQLite& db, const QString& path) {
    CZelKeyProbe::Result result;
    {
        CArrowCursor cursor;
        result = CZelKeyProbe::Probe(db, path, std::nullopt, m_settingsCtrl->GetRecord().GetDefaultKey(),
                                     UserDialogs());
    }
    switch (result.outcome) {
        case CZelKeyProbe::Outcome::Opened:
            return result.mode;
        // A path that cannot be opened at all gets its own message. The other three failures share
        // CZelKeyProbe's message below.
        case CZelKeyProbe::Outcome::CannotOpen:
            UserDialogs().Error(QDir::toNativeSeparators(path) +
                                QStringLiteral("\nist kein gültiger Pfad für die Ekvira-Datenbank!"));
            throw CStartupError("database cannot be opened");
        case CZelKeyProbe::Outcome::WrongPassword:
        case CZelKeyProbe::Outcome::Damaged:
        case CZelKeyProbe::Outcome::NotCreated:
            break;
    }
    // The same error box as at a change of database (a wrong password, a damaged file; nothing when
    // the user declined a new database in an empty file): the program ends on it.
    const QString message = CZelKeyProbe::FailureMessage(result, path);
    if (!message.isEmpty()) {
        UserDialogs().Error(message);
    }
    m_window.RequestTermination();
    throw CStartupError("database not opened");
}

// GetDatabase() may be null here when the data manager does not exist yet. The settings file is
// written only when the window closes with OK.
void CZelBMainCtrl::OpenSettings(int mode) {
    TBSettingsForm form(GetDatabase(), mode, *m_settingsCtrl, m_settingsCtrl->GetRecord(), &m_window);
    if (form.exec() == QDialog::Accepted) {
        m_settingsCtrl->Save();
    }
}

namespace {

// The progress window shown while the delivered catalogue is copied.
class CProgressWindow final : public CZelStandardData::CaProgress {
public:
    explicit CProgressWindow(QWidget* parent) : m_parent(parent) {}
    // The progress window is created on the first SetRange. Each later call replaces the window it
    // made before.
    void SetRange(int maximum) override {
        m_form = std::make_unique<TDBProgressForm>(m_parent);
        m_form->show();
        m_form->SetProgressRange(0, maximum);
    }
    // A Step before any SetRange does nothing.
    void Step() override {
        if (m_form) {
            m_form->StepProgress(0);
        }
    }

private:
    QWidget* m_parent;
    // Owned here, so the progress window closes when the CProgressWindow leaves
    // LoadDefaultMachines.
    std::unique_ptr<TDBProgressForm> m_form;
};

}  // namespace

void CZelBMainCtrl::LoadDefaultMachines() {
    if (!m_dataManager) {
        return;
    }
    // The browser's change watch is off while the catalogue is copied. The tree is rebuilt only
    // when Update reports that something was added.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CProgressWindow progress(&m_window);
    if (m_browserCtrl) {
        m_browserCtrl->SetChangeWatch(false);
    }
    const bool added = CZelStandardData::Update(*m_dataManager, CTemplateDatabase::FilePath(), &progress);
    if (m_browserCtrl) {
        if (added) {
            m_browserCtrl->RebuildTree(-1);
        }
        m_browserCtrl->SetChangeWatch(true);
    }
    QGuiApplication::restoreOverrideCursor();
}

void CZelBMainCtrl::BackupDatabase() {
    if (m_browserCtrl) {
        m_browserCtrl->BackupDatabase();
    }
}

void CZelBMainCtrl::Synchronize() {
    if (m_browserCtrl) {
        m_browserCtrl->Synchronize();
    }
}

void CZelBMainCtrl::Calibrate() {
    TCalibrationForm::Run(&m_window, UserDialogs(), *m_settingsCtrl);
}

void CZelBMainCtrl::IdentifyDevice() {
    TIdentifyForm::Run(&m_window);
}

void CZelBMainCtrl::EditMachines() {
    if (!m_dataManager) {
        return;
    }
    // The list and its editors hold copies and find machines again by ID, but a reload under them
    // would still pull the catalogue away while the list is open.
    std::optional<CZelBDBBrowserCtrl::CChangeWatchPause> pause;
    if (m_browserCtrl) {
        pause.emplace(*m_browserCtrl);
    }
    // The units setting is passed negated.
    TMachinesForm form(&m_window, *m_dataManager, UserDialogs(), !ZelSettings().GetUnits());
    form.exec();
}

QWidget* CZelBMainCtrl::GetMainWindow() const {
    return &m_window;
}

void CZelBMainCtrl::ShowEmbeddedForm(QWidget* form) {
    // Showing the form that is already docked does not hide it first. A null form hides the old
    // view and leaves nothing docked.
    if (m_embeddedForm && m_embeddedForm != form) {
        m_embeddedForm->hide();
    }
    m_embeddedForm = form;
    if (form) {
        m_window.EmbedView(form);
        form->show();
    }
}

void CZelBMainCtrl::UpdateCommands() {
    m_window.ApplyEnablingRules(GetSelectionLevel());
}

// Both setters always return true.
bool CZelBMainCtrl::SetExportEnabled(bool enabled) {
    m_window.SetExportEnabled(enabled);
    return true;
}

bool CZelBMainCtrl::SetPrintEnabled(bool enabled) {
    m_window.SetPrintEnabled(enabled);
    return true;
}

// Without a browser, both the level and the mode are 0.
int CZelBMainCtrl::GetSelectionLevel() const {
    return m_browserCtrl ? KindNumber(m_browserCtrl->GetLevel()) : 0;
}

int CZelBMainCtrl::GetBrowserMode() const {
    return m_browserCtrl ? ModeNumber(m_browserCtrl->GetMode()) : 0;
}

CZelPerson* CZelBMainCtrl::GetSelectedPerson() const {
    return m_browserCtrl ? m_browserCtrl->GetCurrentPerson() : nullptr;
}

bool CZelBMainCtrl::GetSelectedGroupName(QString& name) const {
    const CZelGroup* group = m_browserCtrl ? m_browserCtrl->GetCurrentGroup() : nullptr;
    if (!group) {
        return false;
    }
    name = group->GetName();
    return true;
}

bool CZelBMainCtrl::GetSelectedPersonName(QString& name) const {
    const CZelPerson* person = GetSelectedPerson();
    if (!person) {
        return false;
    }
    // The status-bar format is "Last First". The comparison captions below use "First Last".
    name = person->GetLastName() + QLatin1Char(' ') + person->GetFirstName();
    return true;
}

bool CZelBMainCtrl::GetSelectedTestTime(QString& time) const {
    const CZelTest* test = m_browserCtrl ? m_browserCtrl->GetCurrentTest() : nullptr;
    if (!test) {
        return false;
    }
    time = CDayNumber::FormatDateSeconds(test->GetCreated());
    return true;
}

void CZelBMainCtrl::DeleteSelected() {
    if (m_browserCtrl) {
        m_browserCtrl->DeleteSelected();
    }
}

void CZelBMainCtrl::EditSelected(int kind) {
    if (m_browserCtrl) {
        m_browserCtrl->EditSelected(kind);
    }
}

void CZelBMainCtrl::AddGroup() {
    if (m_browserCtrl) {
        m_browserCtrl->AddGroup();
    }
}

void CZelBMainCtrl::AddPerson() {
    if (m_browserCtrl) {
        m_browserCtrl->AddPerson();
    }
}

bool CZelBMainCtrl::ImportOldDatabase() {
    // The && short-circuits: without a browser the import is not attempted and the result is
    // false.
    return m_browserCtrl && m_browserCtrl->ImportOldDatabase();
}

void CZelBMainCtrl::ChangeDatabase() {
    // A failed change of database is reported as a lost database.
    if (m_browserCtrl && !m_browserCtrl->ChangeDatabase()) {
        m_browserCtrl->ReportDatabaseLost();
    }
}

void CZelBMainCtrl::ShowDatabaseInfo() {
    if (m_browserCtrl) {
        m_browserCtrl->ShowDatabaseInfo();
    }
}

void CZelBMainCtrl::AnalyseSelectedTest() {
    if (!m_browserCtrl) {
        return;
    }
    // When the browser has no current test, the test of its focused row is tried.
    CZelTest* test = m_browserCtrl->GetCurrentTest();
    if (!test) {
        test = m_browserCtrl->FocusedTest();
    }
    if (test) {
        AnalyseTest(test);
    }
}

// Loads only when the list is empty. A test whose load still yields nothing returns false and is
// tried again on every later call.
bool CZelBMainCtrl::EnsurePerformances(CZelTest& test) {
    if (test.GetPerformances().empty() && m_dataManager) {
        m_dataManager->LoadPerformances(test);
    }
    return !test.GetPerformances().empty();
}

void CZelBMainCtrl::AnalyseTest(CZelTest* test) {
    if (!test) {
        return;
    }
    if (!EnsurePerformances(*test)) {
        UserDialogs().Message(QStringLiteral("Die Testdaten sind beschädigt!"));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The window keeps its own copy: the browser may reload or delete the test while it is open.
    auto* form = new TAnalyzeForm(&m_window, this, CAnalysisTest::FromTest(*test));
    KeepAnalysisWindow(form);
    form->show();
    // In front and active, so that print and export act on it at once.
    form->raise();
    form->activateWindow();
    QGuiApplication::restoreOverrideCursor();
}

QPrinter* CZelBMainCtrl::GetPrinter() {
    return &m_window.Printer();
}

void CZelBMainCtrl::KeepAnalysisWindow(QWidget* window) {
    // Null QPointers of windows already deleted compare equal to QPointer<QWidget>(), so each new
    // window first clears the stale entries from the list.
    m_analysisWindows.removeAll(QPointer<QWidget>());
    m_analysisWindows.append(window);
}

void CZelBMainCtrl::AnalyseTestByID(int personId, int testId) {
    CZelTest* found = nullptr;
    // The group loop stops as soon as the test is found. Only the first person with a matching ID
    // is searched, whether or not that person holds the test.
    if (m_dataManager) {
        for (CZelGroup* group = m_dataManager->FirstGroup(); group && !found;
             group = m_dataManager->NextGroup()) {
            for (const CZelPerson& person : group->GetPersons()) {
                if (person.GetID() != personId) {
                    continue;
                }
                for (CZelTest* test = m_dataManager->FirstTestOfPerson(&person); test;
                     test = m_dataManager->NextTestOfPerson()) {
                    if (test->GetID() == testId) {
                        found = test;
                        break;
                    }
                }
                break;
            }
        }
    }
    if (!found) {
        UserDialogs().Message(QStringLiteral("Der Test ist nicht mehr in der Datenbank vorhanden!"));
        return;
    }
    AnalyseTest(found);
}

void CZelBMainCtrl::SetCommandHandlers(std::function<void(QObject*)> exportHandler,
                                       std::function<void(bool)> printHandler) {
    m_window.SetCommandHandlers(std::move(exportHandler), std::move(printHandler));
}

void CZelBMainCtrl::ShowDatabaseInfoWindow() {
    if (m_dataManager) {
        TDBInfoForm form(&m_window, *m_dataManager);
        form.exec();
    }
}

// Returns false only when there is no selected person, data manager or browser. After a run, true
// is returned whether or not a test was saved.
bool CZelBMainCtrl::PerformTest() {
    CZelPerson* person = GetSelectedPerson();
    if (!person || !m_dataManager || !m_browserCtrl) {
        return false;
    }
    // Level 1 is the group level. The browser is moved onto the current person first.
    if (GetSelectionLevel() == 1) {
        m_browserCtrl->FocusCurrentPerson();
    }
    CZelTest* saved = nullptr;
    {
        // The run points at the person and the catalogue: no reload may pull them away meanwhile.
        const CZelBDBBrowserCtrl::CChangeWatchPause pause(*m_browserCtrl);
        // The pause ends with this scope, so the change watch is back on before the new test node
        // is added.
        CZelTestCtrl test(*m_dataManager, *person, UserDialogs(), &m_window);
        test.Run();
        saved = test.SavedTest();
    }
    if (saved) {
        m_browserCtrl->AddTestNode(saved);
        // Opens whatever test the browser has current or focused after the node was added.
        AnalyseSelectedTest();
    }
    return true;
}
void CZelBMainCtrl::CompareTests(const QList<CZelTest*>& tests, const QString& caption) {
    if (tests.isEmpty()) {
        UserDialogs().Message(QStringLiteral("Nichts zu vergleichen!"));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Copies are made so that the comparison window survives a reload or deletion of the stored
    // tests.
    std::vector<CAnalysisTest> copies;
    copies.reserve(std::size_t(tests.size()));
    for (const CZelTest* test : tests) {
        copies.push_back(CAnalysisTest::FromTest(*test));
    }
    auto* form = new TComparisonForm(&m_window, this, caption, std::move(copies));
    KeepAnalysisWindow(form);
    form->show();
    // In front and active, so that print and export act on it at once.
    form->raise();
    form->activateWindow();
    QGuiApplication::restoreOverrideCursor();
}

void CZelBMainCtrl::CollectPersonTests(const CZelPerson* person, QList<CZelTest*>& tests) {
    if (!person || !m_dataManager) {
        return;
    }
    // All tests are gathered before any performances load, so LoadPerformances runs only after the
    // FirstTestOfPerson/NextTestOfPerson walk has finished.
    QList<CZelTest*> all;
    for (CZelTest* test = m_dataManager->FirstTestOfPerson(person); test;
         test = m_dataManager->NextTestOfPerson()) {
        all << test;
    }
    // Tests whose performances are still missing after loading are left out.
    for (CZelTest* test : all) {
        if (EnsurePerformances(*test)) {
            tests << test;
        }
    }
}

void CZelBMainCtrl::CompareGroupTests() {
    const CZelGroup* group = m_browserCtrl ? m_browserCtrl->GetCurrentGroup() : nullptr;
    if (!group) {
        return;
    }
    QList<CZelTest*> tests;
    // Tests are appended person by person, in the order the group lists its persons.
    for (const CZelPerson& person : group->GetPersons()) {
        CollectPersonTests(&person, tests);
    }
    CompareTests(tests, group->GetName());
}

void CZelBMainCtrl::ComparePersonTests() {
    const CZelPerson* person = GetSelectedPerson();
    QList<CZelTest*> tests;
    // Without a selected person nothing is collected, so CompareTests shows its "Nichts zu
    // vergleichen!" message.
    CollectPersonTests(person, tests);
    CompareTests(tests,
                 person ? person->GetFirstName() + QLatin1Char(' ') + person->GetLastName() : QString());
}

void CZelBMainCtrl::CompareCollectedTests() {
    if (!m_browserCtrl) {
        return;
    }
    QList<CZelTest*> tests;
    for (CZelTest* test : m_browserCtrl->ContentsTests()) {
        // Null entries and tests without performances are skipped.
        if (test && EnsurePerformances(*test)) {
            tests << test;
        }
    }
    QString caption;
    // Mode 2 is the container view. Its comparison is captioned "Zwischenspeicher"; otherwise the
    // caption is the selected person's name, or empty when no person is selected.
    if (GetBrowserMode() == 2) {
        caption = QStringLiteral("Zwischenspeicher");
    } else if (const CZelPerson* person = GetSelectedPerson()) {
        caption = person->GetFirstName() + QLatin1Char(' ') + person->GetLastName();
    }
    CompareTests(tests, caption);
}
