#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "analysis/ui/CaAnalysisHost.h"
#include "browser/CZelMainCtrl.h"

class CaZelDatabase;
class CZelBDBBrowserCtrl;
class CZelPerson;
class CZelTest;
class QWidget;
class CZelBDataManager;
class CZelBSettingsCtrl;
class CZelDatabase_SQLite;
class TMainForm;

// Owns every long-lived object of the running program and carries out the start-up: settings,
// the database path and folder, opening the database with its encryption, the data manager and the
// browser. The main window's commands arrive here.
class CZelBMainCtrl : public CZelMainCtrl, public CaAnalysisHost {
public:
    // Runs the start-up; throws CStartupError when the program cannot go on.
    explicit CZelBMainCtrl(TMainForm& window);
    // Saves the settings, takes the browser down, then closes the database.
    ~CZelBMainCtrl() override;

    // Shows the settings window (mode 0 first start, 1 from the menu); saves the file on OK.
    void OpenSettings(int mode);
    // Makes sure the folder of the database file exists, asking to create it. False when the user
    // said No (the program is then ending); throws when the folder cannot be created.
    bool EnsureDatabaseFolder(const QString& path);

    // Merges the delivered machine catalogue into a database without machines and runs the
    // catalogue upgrade, showing the progress window while machines are copied.
    void LoadDefaultMachines() override;

    // Left empty.
    void Hook() override {}
    QWidget* GetMainWindow() const override;
    // Hides the previously docked view and docks form into the main window's client area.
    void ShowEmbeddedForm(QWidget* form) override;
    // Applies the enabling rules of the main window's commands to the browser's selection.
    void UpdateCommands() override;
    // Loads the test's performances when needed and opens the analysis window beside the main window
    // on a copy of the test; "Die Testdaten sind beschädigt!" when the test has no performances.
    void AnalyseTest(CZelTest* test) override;
    // The analysis of the stored test of that ID among the person's tests; a test deleted meanwhile
    // is reported.
    void AnalyseTestByID(int personId, int testId) override;
    void SetCommandHandlers(std::function<void(QObject*)> exportHandler,
                            std::function<void(bool)> printHandler) override;
    // The main window's printer, which "Drucker einrichten" sets up.
    QPrinter* GetPrinter() override;
    // The database information window on the open database, in front of the main window.
    void ShowDatabaseInfoWindow() override;
    // The browser's current test, or else the test of its focused row.
    void AnalyseSelectedTest();
    TMainForm& GetMainForm() const { return m_window; }

    // The main window's print and export commands; true.
    bool SetExportEnabled(bool enabled) override;
    bool SetPrintEnabled(bool enabled) override;

    // The browser's selection: 0 database, 1 group, 2 person, 3 test.
    int GetSelectionLevel() const;
    // 0 database tree, 1 search, 2 container.
    int GetBrowserMode() const;
    CZelPerson* GetSelectedPerson() const;
    // For the status bar; false without such a selection.
    bool GetSelectedGroupName(QString& name) const;
    // Last name, blank, first name.
    bool GetSelectedPersonName(QString& name) const;
    // The test's date and time, "ddddd h:nn:ss".
    bool GetSelectedTestTime(QString& time) const;

    // The database commands of the main window, carried out by the browser.
    void DeleteSelected();
    // kind 1 group, 2 person.
    void EditSelected(int kind);
    void AddGroup();
    void AddPerson();
    bool ImportOldDatabase();
    void ChangeDatabase();
    void ShowDatabaseInfo();

    // A test run for the selected person; the saved test opens in the analysis.
    bool PerformTest();
    // The comparison window on copies of the tests (those with performances), or "Nichts zu
    // vergleichen!" when there is none.
    void CompareTests(const QList<CZelTest*>& tests, const QString& caption);
    // Every test of the selected person, of the selected group's persons, or of the browser's list.
    void CompareGroupTests();
    void ComparePersonTests();
    void CompareCollectedTests();

    // The notice that the unit comes calibrated, then the calibration window.
    void Calibrate();
    // The machine list, modal, with the browser's change watch resting.
    void EditMachines();
    // The identification window of the unit.
    void IdentifyDevice();
    // The backup of the open database, carried out by the browser.
    void BackupDatabase();
    // The synchronisation window, carried out by the browser, which reads everything again afterwards.
    void Synchronize() override;

    CZelBSettingsCtrl& GetSettingsCtrl() const { return *m_settingsCtrl; }
    CZelBDataManager* GetDataManager() const { return m_dataManager.get(); }
    CaZelDatabase* GetDatabase() const;
    CZelBDBBrowserCtrl* GetBrowserCtrl() const { return m_browserCtrl.get(); }

    // The main connection's name and the settings file's name.
    static QString DatabaseName() { return QStringLiteral("Zel Database v.3.0"); }
    static QString SettingsFileName() { return QStringLiteral("Settings.ini"); }

private:
    // The tests of the person whose performances are loaded or load now, appended in the data
    // manager's order.
    void CollectPersonTests(const CZelPerson* person, QList<CZelTest*>& tests);
    // Loads the performances when the test has none yet; false when it still has none.
    bool EnsurePerformances(CZelTest& test);

    // Returns the "ZEL Labs" folder that holds the settings and the database folder.
    QString FindOrChooseBaseFolder(bool oldSettingsInCurrentFolder);
    // Opens the database, trying no key, the built-in key and the user's password; returns the
    // encryption mode found (0, 1, 2).
    int OpenDatabase(CZelDatabase_SQLite& db, const QString& path);

    TMainForm& m_window;
    // Creates the data manager on the opened connection; ends the start-up with the user told when
    // the database cannot be loaded.
    void CreateDataManager(std::unique_ptr<CZelDatabase_SQLite> connection);

    std::unique_ptr<CZelBSettingsCtrl> m_settingsCtrl;
    QPointer<QWidget> m_embeddedForm;
    std::unique_ptr<CZelBDataManager> m_dataManager;
    // Holds references to the data manager, so it goes before it.
    std::unique_ptr<CZelBDBBrowserCtrl> m_browserCtrl;
    // The analysis and comparison windows opened here; those still open are closed before this
    // controller goes, since they withdraw their commands through it.
    QList<QPointer<QWidget>> m_analysisWindows;
    void KeepAnalysisWindow(QWidget* window);
};
