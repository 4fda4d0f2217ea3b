#include "browser/CBrowserDatabaseSession.h"

#include <exception>

#include "browser/CZelMainCtrl.h"
#include "browser/CaBrowserViews.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelKeyProbe.h"
#include "db/CaZelDatabase.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

CBrowserDatabaseSession::CBrowserDatabaseSession(CZelBDataManager& dataManager,
                                                 CZelBSettingsCtrl& settingsController, QTimer& watchTimer,
                                                 CaBrowserViews& views, std::function<void()> reportLost)
    : m_dataManager(dataManager),
      m_settingsController(settingsController),
      m_views(views),
      m_reportLost(std::move(reportLost)),
      m_watch(watchTimer) {}

void CBrowserDatabaseSession::ShowIncompleteLoad() {
    // Part of the records could not be read: an empty browser is better than one that offers
    // persons without their tests. The next change of the file loads everything again.
    const QString reason = m_dataManager.GetDatabase().GetErrorMessage();
    m_views.EmptyViews();
    const CBrowserChangeWatch::CPause pause(m_watch);
    UserDialogs().Error(
        QStringLiteral("Die Datenbank konnte nicht vollständig geladen werden:\n%1\n\n"
                       "Die Ansicht bleibt leer, bis die Datenbank wieder gelesen werden kann. "
                       "Öffnen Sie sie dazu erneut über „Datenbank wechseln“ oder starten Sie "
                       "das Programm neu.")
            .arg(reason.isEmpty() ? QStringLiteral("(unbekannter Fehler)") : reason));
}

void CBrowserDatabaseSession::ShowLoadFailure(const char* reason) {
    m_views.EmptyViews();
    m_watch.Set(false);
    UserDialogs().Message(QString::fromUtf8(reason) +
                          QStringLiteral("\n\nStellen Sie sicher, dass Sie über Lese-/Schreiberlaubnis für "
                                         "die Datenbank und die Programmverzeichnisse verfügen.\n\n"
                                         "Die Anwendung wird jetzt beendet."));
}

bool CBrowserDatabaseSession::Reload(int idToSelect) {
    m_views.ReleaseRecords();
    bool loaded = false;
    try {
        loaded = m_dataManager.ReloadGroupsAndPersons() && m_dataManager.OpenCatalogueAndTests();
    } catch (const std::exception& error) {
        if (m_dataManager.GetDatabase().IsKeyRejected()) {
            return ReopenAfterKeyChange(idToSelect);
        }
        ShowLoadFailure(error.what());
        return false;
    }
    if (!loaded) {
        if (m_dataManager.GetDatabase().IsKeyRejected()) {
            return ReopenAfterKeyChange(idToSelect);
        }
        ShowIncompleteLoad();
        return true;
    }
    m_views.ShowReloaded(idToSelect);
    return true;
}

void CBrowserDatabaseSession::ReloadAfterWrite(int idToSelect) {
    if (!Reload(idToSelect) && m_reportLost) {
        m_reportLost();
    }
}

bool CBrowserDatabaseSession::ReopenAfterKeyChange(int idToSelect) {
    // Another program changed the encryption of the file in place: this connection's key no longer
    // reads it. The questions below are modal and hold the change watch off, so nothing of the old
    // model is used until the reload replaces it; the views keep showing it so that the selection can
    // be found again.
    const CBrowserChangeWatch::CPause pause(m_watch);
    CaZelDatabase& db = m_dataManager.GetDatabase();
    const QString file = db.GetPath();
    UserDialogs().Message(
        QStringLiteral("Die Verschlüsselung der Datenbank wurde von einem anderen Programm geändert.\n"
                       "Die Datenbank wird neu geöffnet; geben Sie gegebenenfalls ihr Passwort ein."));
    const CZelKeyProbe::Result result = CZelKeyProbe::Probe(
        db, file, std::nullopt, m_settingsController.GetRecord().GetDefaultKey(), UserDialogs());
    if (result.outcome != CZelKeyProbe::Outcome::Opened) {
        // Nothing is left to watch; the owner ends the program.
        m_views.EmptyViews();
        m_watch.Set(false);
        const QString message = CZelKeyProbe::FailureMessage(result, file);
        if (!message.isEmpty()) {
            UserDialogs().Message(message);
        }
        return false;
    }
    RememberEncryption(result.mode);
    return Reload(idToSelect);
}

bool CBrowserDatabaseSession::CheckForChanges(int idToSelect) {
    if (m_dataManager.GetDatabase().IsKeyRejected()) {
        return ReopenAfterKeyChange(idToSelect);
    }
    // The file's counter would stand here, had no other program written since the last look: this
    // program's own row changes count on both.
    const int ownCount = CZelDatabase_SQLite::ChangeCount();
    if (m_dataManager.GetDatabase().IsUnchanged()) {
        return true;
    }
    // Another program's write costs a look at the rows above the IDs read before, unless it was more
    // than additions; only then is everything read again.
    const int otherChanges = CZelDatabase_SQLite::ChangeCount() - ownCount;
    CZelBDataManager::CAddedRecords added;
    if (m_dataManager.ReadAddedRecords(otherChanges, added)) {
        m_views.ShowAdded(added);
        return true;
    }
    return Reload(idToSelect);
}

bool CBrowserDatabaseSession::OpenDatabase(const QString& file, const std::optional<QByteArray>& key) {
    CZelBSettings& settings = m_settingsController.GetRecord();
    const CZelKeyProbe::Result result =
        CZelKeyProbe::Probe(m_dataManager.GetDatabase(), file, key, settings.GetDefaultKey(), UserDialogs());
    if (result.outcome == CZelKeyProbe::Outcome::CannotOpen) {
        UserDialogs().Message(
            QStringLiteral("Die Datenbank kann von dieser Lokalisation nicht initialisiert werden!"));
        return false;
    }
    if (result.outcome != CZelKeyProbe::Outcome::Opened) {
        const QString message = CZelKeyProbe::FailureMessage(result, file);
        if (!message.isEmpty()) {
            UserDialogs().Error(message);
        }
        return false;
    }
    settings.SetDatabasePath(file);
    // The file opened with the caller's own key: its kind (built-in or password) is already recorded.
    const bool ownKey = result.mode == 0 && key && !key->isEmpty();
    if (!ownKey) {
        RememberEncryption(result.mode);
    }
    return true;
}

void CBrowserDatabaseSession::RememberEncryption(int mode) {
    CZelBSettings& settings = m_settingsController.GetRecord();
    if (mode != settings.GetEncryption()) {
        settings.SetEncryption(mode);
        m_settingsController.Save();
    }
}

bool CBrowserDatabaseSession::ChangeDatabase(CZelMainCtrl* mainController) {
    const CBrowserChangeWatch::CPause pause(m_watch);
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
            // Neither the new nor the old database is open: there is nothing left to work on, and
            // the caller ends the program.
            m_views.EmptyViews();
            m_watch.Set(false);
            return false;
        }
        bool loaded = false;
        try {
            loaded = m_dataManager.ReloadGroupsAndPersons() && m_dataManager.OpenCatalogueAndTests();
            // The other database gets the standard data too: the delivered catalogue when it has no
            // machine, the catalogue upgrade in any case. A half-read file gets nothing: its
            // machines may only look missing.
            if (loaded && mainController) {
                mainController->LoadDefaultMachines();
            } else if (loaded) {
                m_dataManager.EnsureBuiltInMachines();
            }
        } catch (const std::exception& error) {
            ShowLoadFailure(error.what());
            return false;
        }
        if (!loaded) {
            // The file stays open and named in the settings, so that it is read again once it can be.
            ShowIncompleteLoad();
            m_settingsController.Save();
            m_watch.Set(true);
            return true;
        }
        m_views.ShowOtherDatabase();
        m_settingsController.Save();
    }
    m_watch.Set(true);
    return true;
}
