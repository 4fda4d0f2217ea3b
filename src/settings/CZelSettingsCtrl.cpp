/*
 * Reads and writes the shared settings record through an ini file in the settings folder, which is
 * looked for first in the user's documents and then in the all-users documents. The constructor
 * loads the file and fills the record through ReadBaseKeys. Derived controllers call WriteBaseKeys
 * on a loaded file and save it themselves. Windows paths that name nothing here are replaced by
 * defaults while reading and reported once. Texts the 8-bit file cannot hold are collected while
 * writing, so the caller can tell the user.
 */
#include "settings/CZelSettingsCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/CFolders.h"
#include "platform/CIniFile.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "settings/CZelSettings.h"

namespace {

const char* const kSettings = "Settings";
const char* const kDatabase = "Database";
const char* const kSync = "Sync";
// Indexed like the record's sync slots: entry i is the key of GetSyncDatabase(i).
const char* const kSyncKeys[CZelSettings::kSyncDatabaseCount] = {"DB1", "DB2", "DB3", "DB4", "DB5"};

const QString kSettingsSubfolder = QStringLiteral("/ZEL Labs/Myodex");

}  // namespace

// Without a settings folder nothing is read and no message appears, so the record keeps its
// current values.
CZelSettingsCtrl::CZelSettingsCtrl(const QString& fileName, CZelSettings& record)
    : m_record(record), m_fileName(fileName) {
    CIniFile ini;
    if (ReadFile(ini, true)) {
        ReadBaseKeys(ini);
    }
}

CZelSettingsCtrl::~CZelSettingsCtrl() = default;

// The user's documents win when both folders exist; when neither does, folder is left on the
// all-users path.
int CZelSettingsCtrl::FindSettingsFolder(QString& folder) {
    folder = CFolders::Documents() + kSettingsSubfolder;
    if (QFileInfo(folder).isDir()) {
        return 1;
    }
    folder = CFolders::CommonDocuments() + kSettingsSubfolder;
    return QFileInfo(folder).isDir() ? 0 : -1;
}

// Falls back to the all-users documents both when only that folder exists and when neither does.
QString CZelSettingsCtrl::ChosenDocumentsFolder() {
    QString folder;
    return FindSettingsFolder(folder) == 1 ? CFolders::Documents() : CFolders::CommonDocuments();
}

QString CZelSettingsCtrl::CreateSettingsLocation(bool myDocuments) {
    const QString base =
        (myDocuments ? CFolders::Documents() : CFolders::CommonDocuments()) + QStringLiteral("/ZEL Labs/");
    // mkpath creates ZEL Labs with any missing parents; the results of the two mkdir calls are not
    // checked.
    QDir().mkpath(base);
    QDir(base).mkdir(QStringLiteral("Myodex"));
    QDir(base).mkdir(QStringLiteral("ZelDB30"));
    return base;
}

QString CZelSettingsCtrl::SettingsFilePath() const {
    QString folder;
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
    // Only the Failed result counts as a read error; any other load result leaves ini in use.
    if (ini.Load(path) == CIniFile::ELoad::Failed) {
        if (report) {
            UserDialogs().Error(QStringLiteral("Ini-Datei kann nicht gelesen werden."));
        }
        return false;
    }
    return true;
}

QString CZelSettingsCtrl::DefaultBackupFolder() {
    QString folder;
    FindSettingsFolder(folder);
    // path() drops the last component, so ".../ZEL Labs/Myodex" becomes ".../ZEL Labs/Backup".
    // With no settings folder the all-users path is used.
    return QFileInfo(folder).path() + QStringLiteral("/Backup");
}

QString CZelSettingsCtrl::BackupFolder() const {
    QString folder;
    // A BackupPath that cannot be converted and an empty one both fall back to the default folder.
    if (!CFolders::LocalPath(m_record.GetBackupPath(), folder) || folder.isEmpty()) {
        return DefaultBackupFolder();
    }
    return folder;
}

bool CZelSettingsCtrl::EnsureBackupFolder(QString& folder) const {
    folder = BackupFolder();
    // An existing folder short-circuits, so mkpath runs only when the folder is missing.
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

namespace {

// Reads a path key. A Windows path that names nothing here is remembered in unusable (with what
// takes its place) and def is taken instead.
QString ReadPath(const CIniFile& ini, const char* section, const char* key, const QString& def,
                 const QString& label, const QString& instead, QStringList& unusable) {
    // The default is empty text, so a missing key reaches LocalPath as empty text.
    const QString raw = ini.ReadString(section, key, QString());
    QString local;
    // On failure, the label, the raw text and the replacement note form one line of the later
    // message.
    if (!CFolders::LocalPath(raw, local)) {
        unusable << QStringLiteral("%1 „%2“: %3").arg(label, raw, instead);
        return def;
    }
    // A converted but empty path also yields def.
    return local.isEmpty() ? def : local;
}

}  // namespace

void CZelSettingsCtrl::ReadBaseKeys(const CIniFile& ini) {
    CZelSettings& r = m_record;
    QStringList unusable;
    // Computed once, because it is both the default BackupPath and the folder named in that key's
    // message.
    const QString backupFolder = DefaultBackupFolder();
    r.SetCompany(ini.ReadString(kSettings, "Company", QString()));
    r.SetCompanyPhone(ini.ReadString(kSettings, "CompanyPhone", QString()));
    r.SetCompanyAddress(ini.ReadString(kSettings, "CompanyAddress", QString()));
    // Empty stands for the database in the folder ZelDB30, which the start-up fills in.
    r.SetDatabasePath(ReadPath(ini, kDatabase, "Optional Path", QString(), QStringLiteral("Datenbank"),
                               QStringLiteral("Es wird die Standarddatenbank „ZelDB30/zel.s3db“ im "
                                              "Ordner „ZEL Labs“ verwendet."),
                               unusable));
    // Alias is read here, but WriteBaseKeys does not write it, so its value in the file is kept as
    // it is.
    r.SetAlias(ini.ReadString(kDatabase, "Alias", QStringLiteral("ZelDB20")));
    r.SetSounds(ini.ReadBool(kSettings, "Sounds", true));
    r.SetUnits(ini.ReadBool(kSettings, "Units", true));
    // Backups go beside the settings folder unless the user chose another folder. "C:\Backup" was
    // the default of the Windows program (and of earlier builds of this one), never a choice, so
    // it gives way without a word.
    if (ini.ReadString(kSettings, "BackupPath", QString())
            .compare(QStringLiteral("C:\\Backup"), Qt::CaseInsensitive) == 0) {
        // Compared case-insensitively, so "c:\backup" is replaced too.
        r.SetBackupPath(backupFolder);
    } else {
        r.SetBackupPath(ReadPath(ini, kSettings, "BackupPath", backupFolder,
                                 QStringLiteral("Sicherheitskopie"),
                                 QStringLiteral("Sicherheitskopien werden im Ordner „%1“ abgelegt.")
                                     .arg(QDir::toNativeSeparators(backupFolder)),
                                 unusable));
    }
    r.SetDefaultCountry(ini.ReadString(kSettings, "DefaultCountry", QString()));
    r.SetDefaultTestNames(ini.ReadBool(kSettings, "DefaultTestNames", true));
    r.SetCalibrationWeight(ini.ReadInteger(kSettings, "CalibrationWeight", 15000));
    r.SetParadoxImported(ini.ReadBool(kSettings, "ParadoxImported", false));
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        // A sync path that cannot be converted becomes empty and reads back like an unused slot.
        r.SetSyncDatabase(i, ReadPath(ini, kSync, kSyncKeys[i], QString(),
                                      QStringLiteral("Synchronisation %1").arg(QLatin1String(kSyncKeys[i])),
                                      QStringLiteral("Der Eintrag wird entfernt."), unusable));
    }
    // -1 when the key is absent.
    r.SetSyncSelection(ini.ReadInteger(kSync, "Sync Selection", -1));
    // SetEncryption keeps the old value when it rejects a number, so 0 is set explicitly: a file
    // value of 7 ends up as 0.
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
    // Set even when empty, so a reload drops an override that is no longer in the file.
    r.SetDefaultKeyOverride(key);

    // The record now holds the replacements, so the next save writes them and the user hears of
    // these paths only once.
    if (!unusable.isEmpty()) {
        UserDialogs().Information(
            QStringLiteral("Folgende Pfade aus den bisherigen Einstellungen bezeichnen Orte auf einem "
                           "Windows-Rechner und können hier nicht verwendet werden:\n\n") +
            unusable.join(QLatin1Char('\n')));
    }
}

namespace {

// Writes a text key; a text the 8-bit file cannot hold leaves the key as it was and is listed in
// refused under the name the user knows it by.
void WriteText(CIniFile& ini, const char* section, const char* key, const QString& label,
               const QString& value, QStringList& refused) {
    // A false result from WriteString is taken to mean the text does not fit the file's encoding.
    if (ini.WriteString(section, key, value)) {
        return;
    }
    QString bad;
    // CanEncode fills bad with what cannot be encoded, which is quoted back to the user.
    CWin1252::CanEncode(value, &bad);
    refused << QStringLiteral("%1: „%2“ (Zeichen „%3“)").arg(label, value, bad);
}

}  // namespace

// Alias, DefaultTestNames and DefaultKey are read but not written, so their values in the file
// stay as loaded. Numbers and flags are written without checks.
QStringList CZelSettingsCtrl::WriteBaseKeys(CIniFile& ini) const {
    const CZelSettings& r = m_record;
    QStringList refused;
    WriteText(ini, kSettings, "Company", QStringLiteral("Unternehmen"), r.GetCompany(), refused);
    WriteText(ini, kSettings, "CompanyAddress", QStringLiteral("Adresse"), r.GetCompanyAddress(), refused);
    WriteText(ini, kSettings, "CompanyPhone", QStringLiteral("Telefon"), r.GetCompanyPhone(), refused);
    ini.WriteBool(kSettings, "Sounds", r.GetSounds());
    ini.WriteBool(kSettings, "Units", r.GetUnits());
    WriteText(ini, kSettings, "BackupPath", QStringLiteral("Sicherheitskopie"), r.GetBackupPath(), refused);
    WriteText(ini, kSettings, "DefaultCountry", QStringLiteral("Nationalität"), r.GetDefaultCountry(),
              refused);
    ini.WriteInteger(kSettings, "CalibrationWeight", r.GetCalibrationWeight());
    WriteText(ini, kDatabase, "Optional Path", QStringLiteral("Datenbank"), r.GetDatabasePath(), refused);
    ini.WriteBool(kSettings, "ParadoxImported", r.GetParadoxImported());
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        WriteText(ini, kSync, kSyncKeys[i],
                  QStringLiteral("Synchronisation %1").arg(QLatin1String(kSyncKeys[i])), r.GetSyncDatabase(i),
                  refused);
    }
    ini.WriteInteger(kSync, "Sync Selection", r.GetSyncSelection());
    ini.WriteInteger(kDatabase, "Encryption", r.GetEncryption());
    WriteText(ini, kSettings, "Logo", QStringLiteral("Logo"), r.GetLogo(), refused);
    ini.WriteInteger(kSettings, "Contractions", r.GetContractions());
    // Writes the record's value, which ReadBaseKeys always sets to 1.
    ini.WriteInteger(kSettings, "Default Machine", r.GetDefaultMachine());
    ini.WriteBool(kSettings, "Export Best Results", r.GetExportBestResults());
    return refused;
}
