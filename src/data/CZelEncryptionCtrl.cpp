/*
 * Apply turns the user's choice into a key: none, the default key from the settings record, or a
 * typed password encoded to Windows-1252. It hands that key to ChangeTo, which asks the connection
 * to change its key and records the mode in the settings only when that succeeds. Apply then saves
 * the settings whatever happened.
 */
#include "data/CZelEncryptionCtrl.h"

#include <optional>

#include "db/CaZelDatabase.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

CZelEncryptionCtrl::CZelEncryptionCtrl(CaZelDatabase& database, CZelBSettingsCtrl& settings)
    : m_database(database), m_settings(settings) {}

bool CZelEncryptionCtrl::ChangeTo(int mode, const QByteArray* key) {
    // A null key is passed as std::nullopt, so kNone reaches the connection without any key value
    // at all.
    const bool changed = m_database.ChangeKey(key ? std::optional<QByteArray>(*key) : std::nullopt);
    if (changed) {
        // The mode is written only after the connection accepted the change, so a failed change
        // leaves the recorded mode as it was.
        m_settings.GetRecord().SetEncryption(mode);
    } else {
        UserDialogs().Error(
            QStringLiteral("Die Verschlüsselung der Datenbank konnte nicht geändert werden."));
    }
    return changed;
}

bool CZelEncryptionCtrl::Apply(int choice) {
    bool changed = false;
    switch (choice) {
        case kNone:
            changed = ChangeTo(kNone, nullptr);
            break;
        case kStandard: {
            const QByteArray key = m_settings.GetRecord().GetDefaultKey();
            changed = ChangeTo(kStandard, &key);
            break;
        }
        case kUserDefined: {
            QString password;
            QString repeated;
            // A cancelled dialog leaves changed false; the settings are still saved below.
            if (!UserDialogs().EnterNewPassword(password, repeated)) {
                break;
            }
            if (password != repeated) {
                UserDialogs().Error(QStringLiteral("Die Passwörter stimmen nicht überein!"));
                break;
            }
            // An empty key would remove the encryption while the settings claim a password.
            if (password.isEmpty()) {
                UserDialogs().Error(QStringLiteral(
                    "Bitte geben Sie ein Passwort ein. Ein leeres Passwort ist nicht erlaubt."));
                break;
            }
            // The key is the password's Windows-1252 bytes, as databases of earlier versions expect.
            QByteArray key;
            QString bad;
            // bad collects the characters that could not be encoded and goes into the refusal
            // message.
            if (!CWin1252::Encode(password, key, &bad)) {
                UserDialogs().Error(CWin1252::RefusalMessage(bad));
                break;
            }
            changed = ChangeTo(kUserDefined, &key);
            break;
        }
        // An unknown choice changes nothing but still reaches the save.
        default:
            break;
    }
    m_settings.Save();
    return changed;
}
