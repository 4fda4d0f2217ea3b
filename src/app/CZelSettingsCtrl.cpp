/*
 * Maps the shared settings record to the Settings, Database and Sync sections of one file. The
 * file lives in the first existing of two folders, the user's documents or the documents shared by
 * all users. When neither folder exists, SettingsFilePath is empty and reading fails without a
 * message. The constructor reads at once; derived classes reuse ReadFile, ReadBaseKeys and
 * WriteBaseKeys to reload or save. The record is held by reference, so it has to outlive the
 * controller.
 */
#include "app/CZelSettingsCtrl.h"

#include <QDir>
#include <QFileInfo>

#include "app/CZelSettings.h"
#include "platform/CFolders.h"
#include "platform/CIniFile.h"
#include "platform/CaUserDialogs.h"

namespace {

const char* const kSettings = "Settings";
const char* const kDatabase = "Database";
const char* const kSync = "Sync";
// One key name per sync slot; both loops index this array by slot number, so it needs a name for
// each of the kSyncDatabaseCount slots.
const char* const kSyncKeys[CZelSettings::kSyncDatabaseCount] = {"DB1", "DB2", "DB3", "DB4", "DB5"};

const QString kSettingsSubfolder = QStringLiteral("/ZEL Labs/Myodex");

}  // namespace

// Reads with report set, so an unreadable file shows an error. With no settings folder nothing is
// read, and the record keeps the values it already had rather than the defaults below.
CZelSettingsCtrl::CZelSettingsCtrl(const QString& fileName, CZelSettings& record)
    : m_record(record), m_fileName(fileName) {
    CIniFile ini;
    if (ReadFile(ini, true)) {
        ReadBaseKeys(ini);
    }
}

CZelSettingsCtrl::~CZelSettingsCtrl() = default;

int CZelSettingsCtrl::FindSettingsFolder(QString& folder) {
    folder = CFolders::Documents() + kSettingsSubfolder;
    if (QFileInfo(folder).isDir()) {
        return 1;
    }
    // The user's own folder wins whenever it exists; the shared one is only tried after it.
    folder = CFolders::CommonDocuments() + kSettingsSubfolder;
    return QFileInfo(folder).isDir() ? 0 : -1;
}

QString CZelSettingsCtrl::CreateSettingsLocation(bool myDocuments) {
    const QString base =
        (myDocuments ? CFolders::Documents() : CFolders::CommonDocuments()) + QStringLiteral("/ZEL Labs/");
    // mkpath creates the whole chain first, so that the two mkdir calls, which make only one level
    // each, have a parent.
    QDir().mkpath(base);
    QDir(base).mkdir(QStringLiteral("Myodex"));
    QDir(base).mkdir(QStringLiteral("ZelDB30"));
    return base;
}

QString CZelSettingsCtrl::SettingsFilePath() const {
    QString folder;
    // Both 1 and 0 count as found; only -1 means there is no file path.
    if (FindSettingsFolder(folder) < 0) {
        return {};
    }
    return folder + QLatin1Char('/') + m_fileName;
}

bool CZelSettingsCtrl::ReadFile(CIniFile& ini, bool report) const {
    const QString path = SettingsFilePath();
    if (path.isEmpty()) {
        return false;
    }
    // Only Failed counts as an error; any other load result is treated as a readable file.
    if (ini.Load(path) == CIniFile::ELoad::Failed) {
        if (report) {
            UserDialogs().Error(QStringLiteral("Ini-Datei kann nicht gelesen werden."));
        }
        return false;
    }
    return true;
}

void CZelSettingsCtrl::ReadBaseKeys(const CIniFile& ini) {
    CZelSettings& r = m_record;
    r.SetCompany(ini.ReadString(kSettings, "Company", QString()));
    r.SetCompanyPhone(ini.ReadString(kSettings, "CompanyPhone", QString()));
    r.SetCompanyAddress(ini.ReadString(kSettings, "CompanyAddress", QString()));
    r.SetDatabasePath(ini.ReadString(kDatabase, "Optional Path", QString()));
    // Each read supplies the value used when the key is missing, e.g. no Alias key gives the alias
    // ZelDB20 and no CalibrationWeight gives 15000.
    r.SetAlias(ini.ReadString(kDatabase, "Alias", QStringLiteral("ZelDB20")));
    r.SetSounds(ini.ReadBool(kSettings, "Sounds", true));
    r.SetUnits(ini.ReadBool(kSettings, "Units", true));
    r.SetBackupPath(ini.ReadString(kSettings, "BackupPath", QStringLiteral("C:\\Backup")));
    r.SetDefaultCountry(ini.ReadString(kSettings, "DefaultCountry", QString()));
    r.SetDefaultTestNames(ini.ReadBool(kSettings, "DefaultTestNames", true));
    r.SetCalibrationWeight(ini.ReadInteger(kSettings, "CalibrationWeight", 15000));
    r.SetParadoxImported(ini.ReadBool(kSettings, "ParadoxImported", false));
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        r.SetSyncDatabase(i, ini.ReadString(kSync, kSyncKeys[i], QString()));
    }
    r.SetSyncSelection(ini.ReadInteger(kSync, "Sync Selection", -1));
    // A value the record's setter refuses is replaced by 0, so the record never keeps a refused
    // encryption value.
    if (!r.SetEncryption(ini.ReadInteger(kDatabase, "Encryption", 0))) {
        r.SetEncryption(0);
    }
    r.SetLogo(ini.ReadString(kSettings, "Logo", QStringLiteral("ZEL_logo.png")));
    r.SetContractions(ini.ReadInteger(kSettings, "Contractions", 1));
    // The key is read, but the program always starts on the first machine.
    ini.ReadInteger(kSettings, "Default Machine", 1);
    r.SetDefaultMachine(1);
    r.SetExportBestResults(ini.ReadBool(kSettings, "Export Best Results", false));

    // An administrator may replace the built-in database key; the program never writes it.
    const QByteArray key =
        QByteArray::fromHex(ini.ReadString(kDatabase, "DefaultKey", QString()).trimmed().toLatin1());
    r.SetDefaultKeyOverride(key);
}

// Writes the keys ReadBaseKeys reads except Alias, DefaultTestNames and DefaultKey, which
// therefore keep whatever the file holds. ini is expected to contain the loaded file, so keys not
// written here are kept as they are. Default Machine is written as 1 because reading always sets
// it to 1.
void CZelSettingsCtrl::WriteBaseKeys(CIniFile& ini) const {
    const CZelSettings& r = m_record;
    ini.WriteString(kSettings, "Company", r.GetCompany());
    ini.WriteString(kSettings, "CompanyAddress", r.GetCompanyAddress());
    ini.WriteString(kSettings, "CompanyPhone", r.GetCompanyPhone());
    ini.WriteBool(kSettings, "Sounds", r.GetSounds());
    ini.WriteBool(kSettings, "Units", r.GetUnits());
    ini.WriteString(kSettings, "BackupPath", r.GetBackupPath());
    ini.WriteString(kSettings, "DefaultCountry", r.GetDefaultCountry());
    ini.WriteInteger(kSettings, "CalibrationWeight", r.GetCalibrationWeight());
    ini.WriteString(kDatabase, "Optional Path", r.GetDatabasePath());
    ini.WriteBool(kSettings, "ParadoxImported", r.GetParadoxImported());
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        ini.WriteString(kSync, kSyncKeys[i], r.GetSyncDatabase(i));
    }
    ini.WriteInteger(kSync, "Sync Selection", r.GetSyncSelection());
    ini.WriteInteger(kDatabase, "Encryption", r.GetEncryption());
    ini.WriteString(kSettings, "Logo", r.GetLogo());
    ini.WriteInteger(kSettings, "Contractions", r.GetContractions());
    ini.WriteInteger(kSettings, "Default Machine", r.GetDefaultMachine());
    ini.WriteBool(kSettings, "Export Best Results", r.GetExportBestResults());
}
