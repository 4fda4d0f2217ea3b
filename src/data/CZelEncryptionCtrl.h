#pragma once

#include <QByteArray>

class CaZelDatabase;
class CZelBSettingsCtrl;

// Switches the encryption of the open database: none, the built-in key, or a password the user
// types twice. Records the mode in the settings and saves the settings file in every case.
class CZelEncryptionCtrl {
public:
    enum EChoice { kNone = 0, kStandard = 1, kUserDefined = 2 };

    CZelEncryptionCtrl(CaZelDatabase& database, CZelBSettingsCtrl& settings);
    // Returns true when the database now has the chosen encryption.
    bool Apply(int choice);

private:
    bool ChangeTo(int mode, const QByteArray* key);

    CaZelDatabase& m_database;
    CZelBSettingsCtrl& m_settings;
};
