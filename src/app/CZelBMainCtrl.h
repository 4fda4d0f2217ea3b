#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class CaZelDatabase;
class CZelTest;
class QWidget;
class CZelBDataManager;
class CZelBSettingsCtrl;
class CZelDatabase_SQLite;
class TMainForm;

// Owns every long-lived object of the running program and carries out the start-up: settings,
// the database path and folder, opening the database with its encryption.
class CZelBMainCtrl {
public:
    // Runs the start-up; throws CStartupError when the program cannot go on.
    explicit CZelBMainCtrl(TMainForm& window);
    // Saves the settings, then closes the database.
    virtual ~CZelBMainCtrl();

    // Shows the settings window (mode 0 first start, 1 from the menu); saves the file on OK.
    void OpenSettings(int mode);
    // Makes sure the folder of the database file exists, asking to create it. False when the user
    // said No (the program is then ending); throws when the folder cannot be created.
    bool EnsureDatabaseFolder(const QString& path);

    // Merges the delivered machine catalogue into a database without machines and runs the
    // catalogue upgrade, showing the progress window while machines are copied.
    virtual void LoadDefaultMachines();

    // Hides the previously docked view and docks form into the main window's client area.
    void ShowEmbeddedForm(QWidget* form);
    // Applies the enabling rules of the main window's commands to the browser's selection.
    void UpdateCommands();
    // Opens the analysis window on the test (comes with the analysis).
    void AnalyseTest(CZelTest* test);
    TMainForm& GetMainForm() const { return m_window; }

    CZelBSettingsCtrl& GetSettingsCtrl() const { return *m_settingsCtrl; }
    CZelBDataManager* GetDataManager() const { return m_dataManager.get(); }
    CaZelDatabase* GetDatabase() const;

    // The main connection's name and the settings file's name.
    static QString DatabaseName() { return QStringLiteral("Zel Database v.3.0"); }
    static QString SettingsFileName() { return QStringLiteral("Settings.ini"); }

private:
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
};
