#pragma once

#include <QString>
#include <QStringList>

class CIniFile;
class CZelSettings;

// Loads and saves the settings record through the settings file in the settings folder.
class CZelSettingsCtrl {
public:
    // Stores both and reads every key of the file into the record.
    CZelSettingsCtrl(const QString& fileName, CZelSettings& record);
    virtual ~CZelSettingsCtrl();

    // Finds the settings folder: "<documents>/ZEL Labs/Myodex" if it exists (1); else the same in
    // the folder shared by all users, 0 if it exists, -1 if not (folder is set in every case).
    static int FindSettingsFolder(QString& folder);

    // The documents folder chosen on the first start: the one whose "ZEL Labs" holds the settings (the
    // all-users documents when none does yet).
    static QString ChosenDocumentsFolder();
    // Creates "<documents>/ZEL Labs/" with its folders "Myodex" and "ZelDB30" in the folder shared
    // by all users or in the user's own documents folder, and returns it (with the trailing
    // separator). Folders that exist are left alone; creation errors are ignored.
    static QString CreateSettingsLocation(bool myDocuments);

    // "<documents>/ZEL Labs/Backup", beside the settings folder: where backups go unless the user
    // chose another folder. It is created only when a backup needs it.
    static QString DefaultBackupFolder();
    // The folder backups go to: the BackupPath setting, or the default folder when that is empty.
    QString BackupFolder() const;
    // BackupFolder(), created with its missing parents if it does not exist yet; false when it
    // cannot be created.
    bool EnsureBackupFolder(QString& folder) const;

    const QString& GetFileName() const { return m_fileName; }
    // The settings file in the settings folder; empty when there is no settings folder.
    QString SettingsFilePath() const;

protected:
    // Reads the file into ini. Returns false when there is no settings folder or the file cannot
    // be read; report shows the read error.
    bool ReadFile(CIniFile& ini, bool report) const;
    // Reads every base key. Paths of the Windows program that name nothing here are replaced by
    // their defaults in the record, and the user is told which ones.
    void ReadBaseKeys(const CIniFile& ini);
    // Writes every saved key. A text the file cannot hold keeps its old value in the file; the
    // result lists those values for the user (empty when everything was written).
    QStringList WriteBaseKeys(CIniFile& ini) const;

    CZelSettings& m_record;

private:
    QString m_fileName;
};
