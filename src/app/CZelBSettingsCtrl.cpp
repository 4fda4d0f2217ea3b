/*
 * Settings controller for this program, built on the shared one. On construction the base reads
 * the shared keys into the process's record; this class then reads two more keys of its own from
 * the same file, and saves on destruction. Load rereads only the shared keys. Save only loads the
 * file, overwrites the shared keys and writes it back, so the two own keys are read but never
 * written.
 */
#include "app/CZelBSettingsCtrl.h"

#include "app/CZelSettings.h"
#include "platform/CIniFile.h"
#include "platform/CaUserDialogs.h"

CZelBSettingsCtrl::CZelBSettingsCtrl(const QString& fileName) : CZelSettingsCtrl(fileName, ZelSettings()) {
    CIniFile ini;
    // A read error was already reported by the base.
    if (ReadFile(ini, false)) {
        // Missing keys give protocol 2 and a preparation time of 5.
        GetRecord().SetDefaultProtocolID(ini.ReadInteger("Settings", "DefaultProtocolID", 2));
        GetRecord().SetPreparationTestTime(quint8(ini.ReadInteger("Settings", "PreparationTestTime", 5)));
    }
}

CZelBSettingsCtrl::~CZelBSettingsCtrl() {
    Save();
}

CZelBSettings& CZelBSettingsCtrl::GetRecord() const {
    return static_cast<CZelBSettings&>(m_record);
}

void CZelBSettingsCtrl::Load() {
    CIniFile ini;
    // Reports a read error, unlike the second read in the constructor; the two own keys keep their
    // current values.
    if (ReadFile(ini, true)) {
        ReadBaseKeys(ini);
    }
}

void CZelBSettingsCtrl::Save() {
    const QString path = SettingsFilePath();
    if (path.isEmpty()) {
        return;
    }
    // Start from the file as it is, so keys the program only reads survive.
    CIniFile ini;
    if (ini.Load(path) == CIniFile::ELoad::Failed) {
        UserDialogs().Error(QStringLiteral("In ini-Datei konnte nicht geschrieben werden."));
        return;
    }
    WriteBaseKeys(ini);
    if (!ini.Save(path)) {
        UserDialogs().Error(QStringLiteral("In ini-Datei konnte nicht geschrieben werden."));
    }
}
