#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The user-level configuration in memory. One record exists per process (see ZelSettings()); the
// settings controllers load it from and save it to Settings.ini.
class CZelSettings {
public:
    static constexpr int kSyncDatabaseCount = 5;

    const QString& GetCompany() const { return m_company; }
    void SetCompany(const QString& v) { m_company = v; }
    const QString& GetCompanyAddress() const { return m_companyAddress; }
    void SetCompanyAddress(const QString& v) { m_companyAddress = v; }
    const QString& GetCompanyPhone() const { return m_companyPhone; }
    void SetCompanyPhone(const QString& v) { m_companyPhone = v; }
    bool GetSounds() const { return m_sounds; }
    void SetSounds(bool v) { m_sounds = v; }
    // true = SI (kg, metres), false = U.S. (lbs, ft, inch).
    bool GetUnits() const { return m_units; }
    void SetUnits(bool v) { m_units = v; }
    const QString& GetBackupPath() const { return m_backupPath; }
    void SetBackupPath(const QString& v) { m_backupPath = v; }
    const QString& GetDefaultCountry() const { return m_defaultCountry; }
    void SetDefaultCountry(const QString& v) { m_defaultCountry = v; }
    const QString& GetDatabasePath() const { return m_databasePath; }
    void SetDatabasePath(const QString& v) { m_databasePath = v; }
    const QString& GetAlias() const { return m_alias; }
    void SetAlias(const QString& v) { m_alias = v; }
    const QString& GetSoftwareName() const { return m_softwareName; }
    void SetSoftwareName(const QString& v) { m_softwareName = v; }
    bool GetDefaultTestNames() const { return m_defaultTestNames; }
    void SetDefaultTestNames(bool v) { m_defaultTestNames = v; }
    bool GetParadoxImported() const { return m_paradoxImported; }
    void SetParadoxImported(bool v) { m_paradoxImported = v; }
    int GetCalibrationWeight() const { return m_calibrationWeight; }
    void SetCalibrationWeight(int v) { m_calibrationWeight = v; }
    bool GetExportBestResults() const { return m_exportBestResults; }
    void SetExportBestResults(bool v) { m_exportBestResults = v; }
    // index 0..4 stands for "DB1".."DB5"; other indexes read empty and are not stored.
    QString GetSyncDatabase(int index) const;
    void SetSyncDatabase(int index, const QString& v);
    int GetSyncSelection() const { return m_syncSelection; }
    void SetSyncSelection(int v) { m_syncSelection = v; }
    // 0 none, 1 built-in key, 2 user password.
    int GetEncryption() const { return m_encryption; }
    // Accepts only 0, 1 or 2.
    bool SetEncryption(int v);
    const QString& GetLogo() const { return m_logo; }
    void SetLogo(const QString& v) { m_logo = v; }
    int GetContractions() const { return m_contractions; }
    void SetContractions(int v) { m_contractions = v; }
    int GetDefaultMachine() const { return m_defaultMachine; }
    void SetDefaultMachine(int v) { m_defaultMachine = v; }

    // The built-in database key: a copy of the 16 compiled-in bytes, unless the settings file named
    // another one ([Database] "DefaultKey", hexadecimal).
    QByteArray GetDefaultKey() const;
    void SetDefaultKeyOverride(const QByteArray& key) { m_defaultKeyOverride = key; }

private:
    QString m_company;
    QString m_companyAddress;
    QString m_companyPhone;
    bool m_sounds = false;
    bool m_units = false;
    QString m_backupPath;
    QString m_defaultCountry;
    QString m_databasePath;
    QString m_alias;
    QString m_softwareName = QStringLiteral("Myodex Software");
    bool m_defaultTestNames = false;
    bool m_paradoxImported = false;
    int m_calibrationWeight = 0;
    bool m_exportBestResults = false;
    std::array<QString, kSyncDatabaseCount> m_syncDatabases;
    int m_syncSelection = 0;
    int m_encryption = 0;
    QString m_logo;
    int m_contractions = 1;
    int m_defaultMachine = 0;
    QByteArray m_defaultKeyOverride;
};

// Adds the two values that only this program reads.
class CZelBSettings : public CZelSettings {
public:
    int GetDefaultProtocolID() const { return m_defaultProtocolID; }
    void SetDefaultProtocolID(int v) { m_defaultProtocolID = v; }
    quint8 GetPreparationTestTime() const { return m_preparationTestTime; }
    void SetPreparationTestTime(quint8 v) { m_preparationTestTime = v; }

    // Back to the values of a new record (tests start every case from there).
    void Reset() { *this = CZelBSettings(); }

private:
    int m_defaultProtocolID = 0;
    quint8 m_preparationTestTime = 0;
};

// The process's settings record, created on first access.
CZelBSettings& ZelSettings();
