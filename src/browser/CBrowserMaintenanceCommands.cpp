/*
 * Runs the browser's maintenance work and its results export: the backup, the synchronisation, the
 * old-table import and the export of a group's or a person's results. It hands the open database
 * and the settings to the forms and to the export commands. Each command holds a
 * CBrowserChangeWatch::CPause on the session's watch until it returns, so the watch stays paused
 * while its windows are open. Synchronise and import call the session's ReloadAfterWrite with the
 * caller's idToSelect, and only when the form reports success. Both export entry points collect
 * test pointers through the data manager's first/next cursor and pass them to one shared export
 * step.
 */
#include "browser/CBrowserMaintenanceCommands.h"

#include "analysis/report/CZelExportCommands.h"
#include "browser/CBrowserDatabaseSession.h"
#include "data/CZelBDataManager.h"
#include "db/CaZelDatabase.h"
#include "maintenance/CZelParadoxImport.h"
#include "maintenance/ui/FBackupZipForm.h"
#include "maintenance/ui/FDBConvertForm.h"
#include "maintenance/ui/FSyncForm.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "settings/CZelBSettingsCtrl.h"

CBrowserMaintenanceCommands::CBrowserMaintenanceCommands(CZelBDataManager& dataManager,
                                                         CZelBSettingsCtrl& settingsController,
                                                         CBrowserDatabaseSession& session)
    : m_dataManager(dataManager), m_settingsController(settingsController), m_session(session) {}

bool CBrowserMaintenanceCommands::Backup(QWidget* parent) {
    // The pause lasts until the method returns, so the watch stays off until the backup window and
    // its messages close. The form's result is returned unchanged.
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    CaZelDatabase& database = m_dataManager.GetDatabase();
    return TBackupZipForm::Backup(parent, UserDialogs(), database, database.GetPath(),
                                  m_settingsController.BackupFolder());
}

bool CBrowserMaintenanceCommands::Synchronize(QWidget* parent, int idToSelect) {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    // A false result returns before the reload, so a cancelled or failed merge leaves the records
    // in memory as they are.
    if (!TSyncForm::Synchronize(parent, UserDialogs(), m_settingsController, m_dataManager)) {
        return false;
    }
    // The merge wrote into the open file too: every record is read again.
    m_session.ReloadAfterWrite(idToSelect);
    return true;
}

bool CBrowserMaintenanceCommands::ImportOldDatabase(QWidget* parent, int idToSelect) {
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    // The old tables are looked for in the folder derived from the chosen documents folder. A
    // false result skips both the settings save and the reload.
    if (!TDBConvertForm::Import(
            parent, UserDialogs(), m_dataManager,
            CZelParadoxImport::OldDatabaseFolder(CZelSettingsCtrl::ChosenDocumentsFolder()))) {
        return false;
    }
    // The import records itself as done in the settings.
    m_settingsController.Save();
    // The reload comes after the save and still under the pause, and it selects idToSelect's group
    // or person again.
    m_session.ReloadAfterWrite(idToSelect);
    return true;
}

void CBrowserMaintenanceCommands::ExportGroupResults(QWidget* parent, CZelGroup* group) {
    // A null group returns before any window opens. A group without persons still reaches the
    // export, with an empty list.
    if (!group) {
        return;
    }
    std::vector<CZelTest*> tests;
    for (const CZelPerson& person : group->GetPersons()) {
        // NextTestOfPerson takes no person, so it continues the cursor set by the last
        // FirstTestOfPerson. The inner loop therefore has to run out before the next person's walk
        // starts.
        for (CZelTest* test = m_dataManager.FirstTestOfPerson(&person); test;
             test = m_dataManager.NextTestOfPerson()) {
            tests.push_back(test);
        }
    }
    ExportResults(parent, tests);
}

void CBrowserMaintenanceCommands::ExportPersonResults(QWidget* parent, CZelPerson* person) {
    if (!person) {
        return;
    }
    std::vector<CZelTest*> tests;
    // The person's tests are collected in the cursor's order. A person without tests passes an
    // empty list to the export.
    for (CZelTest* test = m_dataManager.FirstTestOfPerson(person); test;
         test = m_dataManager.NextTestOfPerson()) {
        tests.push_back(test);
    }
    ExportResults(parent, tests);
}

void CBrowserMaintenanceCommands::ExportResults(QWidget* parent, const std::vector<CZelTest*>& tests) {
    // The export asks for the file and shows its messages: no reload may free the tests meanwhile.
    const CBrowserChangeWatch::CPause pause(m_session.Watch());
    CZelExportCommands::ExportResults(parent, m_dataManager, tests);
}
