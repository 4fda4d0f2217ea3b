#pragma once

#include <QStringList>

#include "db/CSqlStatement.h"
#include "db/CaZelDatabase.h"

// The connection to one SQLite file, optionally encrypted. Besides opening and keys it runs the
// change counter by which several instances sharing a file notice each other: counter_table in
// the file holds the number of row changes to the watched tables made by every instance (kept up
// to date by temporary triggers that each instance installs in its own connection), and the
// process-wide change count holds the number this process knows of.
class CZelDatabase_SQLite : public CaZelDatabase {
public:
    explicit CZelDatabase_SQLite(const QString& name);
    ~CZelDatabase_SQLite() override;

    bool Open(const QString& path) override;
    void Close() override;
    QString GetPath() const override;
    int IsTableMissing(const QString& table) override;
    sqlite3* GetHandle() const override;
    int GetNextId(const QString& table) override;
    int EnableChangeCounter(const QString& table) override;
    int DropChangeCounter() override;
    bool ReadChangeCounter(int& value) override;
    bool IsUnchanged() override;
    QString GetEngineVersion() const override;
    bool CheckIntegrity(QString& out) override;
    bool Vacuum() override;
    std::optional<QString> GetUserVersion() override;
    bool AttachDatabase(const QString& path, const QString& schema) override;
    bool DetachDatabase(const QString& schema) override;
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    bool ClearKey() override;
    bool SetKey(const std::optional<QByteArray>& key) override;
    bool ChangeKey(const std::optional<QByteArray>& key) override;
    std::optional<QByteArray> CopyKey() const override;
    bool HasKey() const override;
    bool IsReadable() override;
    bool IsKeyRejected() override;
    QString GetErrorMessage() const override;
    int GetErrorCode() const override;

    // The process-wide change count, shared by every connection of the process.
    static int ChangeCount();
    // Selects the codec of the program's encrypted files on a handle, right before a key or re-key;
    // 0 as page size means the engine's default.
    static bool ConfigureCodec(sqlite3* handle, int legacyPageSize = 0);
    // The engine and codec underneath, for the information window ("SQLite 3.53.2, AES-128").
    static QString GetEngineDescription();

private:
    // Runs a script of statements; a failure is shown with the engine's text unless the caller
    // asks a question whose failure is the answer.
    bool Exec(const QString& sql, CSqlStatement::Report report = CSqlStatement::Report::Shown);
    void WipeKey();
    // A handle on the path with the codec and the held key, or nullptr.
    sqlite3* OpenHandle(const QString& path, int legacyPageSize, int flags) const;

    sqlite3* m_handle = nullptr;
    QString m_path;
    std::optional<QByteArray> m_key;
    // The page size the codec assumes for the open encrypted file (0: the engine's default).
    int m_legacyPageSize = 0;
    // Tables whose temporary triggers exist in the current handle.
    QStringList m_countedTables;
};
