#include "settings/CZelBSettingsCtrl.h"

#include "platform/CIniFile.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelSettings.h"

CZelBSettingsCtrl::CZelBSettingsCtrl(const QString& fileName) : CZelSettingsCtrl(fileName, ZelSettings()) {
    CIniFile ini;
    // A read error was already reported by the base.
    if (ReadFile(ini, false)) {
        ReadOwnKeys(ini);
    }
}

CZelBSettingsCtrl::~CZelBSettingsCtrl() {
    Save();
}

CZelBSettings& CZelBSettingsCtrl::GetRecord() const {
    return static_cast<CZelBSettings&>(m_record);
}

void CZelBSettingsCtrl::ReadOwnKeys(const CIniFile& ini) {
    GetRecord().SetDefaultProtocolID(ini.ReadInteger("Settings", "DefaultProtocolID", 2));
    GetRecord().SetPreparationTestTime(quint8(ini.ReadInteger("Settings", "PreparationTestTime", 5)));
}

void CZelBSettingsCtrl::Load() {
    CIniFile ini;
    // Our own two keys too: on a first start the constructor found no settings folder and read
    // nothing, and they would otherwise keep the values of a new record until the next start.
    if (ReadFile(ini, true)) {
        ReadBaseKeys(ini);
        ReadOwnKeys(ini);
    }
}

bool CZelBSettingsCtrl::Save() {
    const QString path = SettingsFilePath();
    if (path.isEmpty()) {
        return true;
    }
    // Start from the file as it is, so keys the program only reads survive.
    CIniFile ini;
    if (ini.Load(path) == CIniFile::ELoad::Failed) {
        UserDialogs().Error(QStringLiteral("In ini-Datei konnte nicht geschrieben werden."));
        return false;
    }
    const QStringList refused = WriteBaseKeys(ini);
    if (!ini.Save(path)) {
        UserDialogs().Error(QStringLiteral("In ini-Datei konnte nicht geschrieben werden."));
        return false;
    }
    if (!refused.isEmpty()) {
        // Silently keeping the old value would, for the database path, open the previous database
        // at the next start without a word.
        UserDialogs().Error(
            QStringLiteral("Folgende Einstellungen enthalten Zeichen, die in der Einstellungsdatei nicht "
                           "gespeichert werden können:\n\n") +
            refused.join(QLatin1Char('\n')) +
            QStringLiteral("\n\nFür diese Einstellungen bleibt der bisher gespeicherte Wert erhalten; "
                           "alle übrigen Einstellungen wurden gespeichert."));
        return false;
    }
    return true;
}
