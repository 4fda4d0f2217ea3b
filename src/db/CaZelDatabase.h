#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <optional>

// The database connection as the rest of the program sees it. The operations that only make sense
// on an engine (path, tables, counter, whole-database jobs) answer 0, false or nothing here; opening,
// transactions and keys must be provided by the implementation.
class CaZelDatabase {
public:
    explicit CaZelDatabase(const QString& name) : m_name(name) {}
    virtual ~CaZelDatabase() = default;
    CaZelDatabase(const CaZelDatabase&) = delete;
    CaZelDatabase& operator=(const CaZelDatabase&) = delete;

    QString GetName() const { return m_name; }

    virtual bool Open(const QString& path) = 0;
    virtual void Close() = 0;

    virtual QString GetPath() const { return {}; }
    // 1 when no table of that name exists, 0 when it does, -1 when the question cannot be asked.
    virtual int IsTableMissing(const QString& /*table*/) { return 0; }
    virtual sqlite3* GetHandle() const { return nullptr; }
    // The largest ID of the table plus one (1 for an empty table), 0 when it cannot be read.
    virtual int GetNextId(const QString& /*table*/) { return 0; }
    virtual int EnableChangeCounter(const QString& /*table*/) { return 0; }
    virtual int DropChangeCounter() { return 0; }
    virtual bool ReadChangeCounter(int& /*value*/) { return false; }
    // False once after another instance changed groups, persons or tests.
    virtual bool IsUnchanged() { return false; }
    // Empty when no database is open.
    virtual QString GetEngineVersion() const { return {}; }
    virtual bool CheckIntegrity(QString& /*out*/) { return false; }
    virtual bool Vacuum() { return false; }
    virtual std::optional<QString> GetUserVersion() { return std::nullopt; }
    virtual bool AttachDatabase(const QString& /*path*/, const QString& /*schema*/) { return false; }
    virtual bool DetachDatabase(const QString& /*schema*/) { return false; }

    virtual bool BeginTransaction() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    virtual bool ClearKey() = 0;
    // nullopt leaves the held key alone; a key takes effect at the next Open.
    virtual bool SetKey(const std::optional<QByteArray>& key) = 0;
    // Re-encrypts the open file; nullopt or an empty key removes the encryption.
    virtual bool ChangeKey(const std::optional<QByteArray>& key) = 0;
    virtual std::optional<QByteArray> CopyKey() const = 0;
    virtual bool HasKey() const = 0;
    // Whether the open file can be read with the key held; a wrong key shows only here.
    virtual bool IsReadable() = 0;
    // True when the open file no longer reads with the key held, as after another program changed
    // its encryption; false while it reads, or when reading fails for another reason (busy, I/O).
    virtual bool IsKeyRejected() { return false; }
    // The engine's text for the last failure on this connection; empty without a connection.
    virtual QString GetErrorMessage() const { return {}; }
    // The engine's code of that failure (SQLITE_NOTADB for a key that does not fit, SQLITE_CORRUPT for
    // a damaged file); SQLITE_OK without a connection.
    virtual int GetErrorCode() const { return SQLITE_OK; }

private:
    QString m_name;
};
