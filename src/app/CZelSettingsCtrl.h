#pragma once

#include <QString>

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

    // Creates "<documents>/ZEL Labs/" with its folders "Myodex" and "ZelDB30" in the folder shared
    // by all users or in the user's own documents folder, and returns it (with the trailing
    // separator). Folders that exist are left alone; creation errors are ignored.
    static QString CreateSettingsLocation(bool myDocuments);

    const QString& GetFileName() const { return m_fileName; }
    // The settings file in the settings folder; empty when there is no settings folder.
    QString SettingsFilePath() const;

protected:
    // Reads the file into ini. Returns false when there is no settings folder or the file cannot
    // be read; report shows the read error.
    bool ReadFile(CIniFile& ini, bool report) const;
    void ReadBaseKeys(const CIniFile& ini);
    void WriteBaseKeys(CIniFile& ini) const;

    CZelSettings& m_record;

private:
    QString m_fileName;
};
