#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "browser/CBrowserChangeWatch.h"

class CaBrowserViews;
class CZelBDataManager;
class CZelBSettingsCtrl;
class CZelMainCtrl;
class QTimer;

// The browser's database session: opening a file with its key (none, the built-in key or the
// user's password), switching to another database, reopening the file when another program changed
// its key, the watch for changes made by other instances and reading every record again. It owns no
// view: what the views do around a reload they are asked through CaBrowserViews.
class CBrowserDatabaseSession {
public:
    // watchTimer: the window's timer that drives the watch. reportLost: tells the owner that the
    // database can no longer be read, where no caller of its own is left to do so.
    CBrowserDatabaseSession(CZelBDataManager& dataManager, CZelBSettingsCtrl& settingsController,
                            QTimer& watchTimer, CaBrowserViews& views, std::function<void()> reportLost);

    CBrowserChangeWatch& Watch() { return m_watch; }

    // Closes the connection and opens file with key (none: without a key), probing the built-in key
    // and the user's password; the file and how it is encrypted go into the settings. True when the
    // database is open and readable.
    bool OpenDatabase(const QString& file, const std::optional<QByteArray>& key);
    // The user picks another database file; when it cannot be opened, the previous one is opened
    // again. mainController (may be none) loads the standard data into the other database. False
    // when neither database could be opened or read: the caller ends the program.
    bool ChangeDatabase(CZelMainCtrl* mainController);
    // One tick of the watch: reloads when another connection changed the database. idToSelect: the
    // group or person to select again. False when the database can no longer be read at all.
    bool CheckForChanges(int idToSelect);
    // Something else wrote into the open file (a merge, an import, a move): every record is read
    // again; a database that can no longer be read is reported lost.
    void ReloadAfterWrite(int idToSelect);

private:
    // Reads every record again around the views' release and show. False when the database can no
    // longer be read at all.
    bool Reload(int idToSelect);
    // The file's key was changed by another program: opens it again (asking for the password when
    // needed) and reloads; false when it cannot be opened.
    bool ReopenAfterKeyChange(int idToSelect);
    // After a load that read only part of the records: empties the views and shows the engine's text.
    void ShowIncompleteLoad();
    // A load failed with an exception: the views empty, the watch stops and the user is told that
    // the program ends.
    void ShowLoadFailure(const char* reason);
    // Records in the settings how the open file is encrypted (0 none, 1 built-in key, 2 password).
    void RememberEncryption(int mode);

    CZelBDataManager& m_dataManager;
    CZelBSettingsCtrl& m_settingsController;
    CaBrowserViews& m_views;
    std::function<void()> m_reportLost;
    CBrowserChangeWatch m_watch;
};
