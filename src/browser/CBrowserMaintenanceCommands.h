#pragma once

#include <vector>

class CBrowserDatabaseSession;
class CZelBDataManager;
class CZelBSettingsCtrl;
class CZelGroup;
class CZelPerson;
class CZelTest;
class QWidget;

// The browser's commands that start maintenance and export work on the open database: the backup,
// the synchronisation, the import of the old tables and the results export of a group or a person.
// Each holds the change watch off while its windows are open; after a merge or an import every
// record is read again through the session. parent: the window the commands' windows belong to.
class CBrowserMaintenanceCommands {
public:
    CBrowserMaintenanceCommands(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController,
                                CBrowserDatabaseSession& session);

    // Backs the open database's file up into the settings' backup folder, with the progress window
    // and every message; true when the archive was written.
    bool Backup(QWidget* parent);
    // The synchronisation window on the open database; after a merge every record is read again and
    // the group or person of idToSelect is selected again. True when a merge ran.
    bool Synchronize(QWidget* parent, int idToSelect);
    // The import window on the old tables; after an import every record is read again. True when
    // the import ran.
    bool ImportOldDatabase(QWidget* parent, int idToSelect);
    // The results of every test of the group's persons, or of the person, into one file.
    void ExportGroupResults(QWidget* parent, CZelGroup* group);
    void ExportPersonResults(QWidget* parent, CZelPerson* person);

private:
    void ExportResults(QWidget* parent, const std::vector<CZelTest*>& tests);

    CZelBDataManager& m_dataManager;
    CZelBSettingsCtrl& m_settingsController;
    CBrowserDatabaseSession& m_session;
};
