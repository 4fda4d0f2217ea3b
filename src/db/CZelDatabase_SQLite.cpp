#include "db/CZelDatabase_SQLite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "db/CSqlStatement.h"
#include "platform/CFolders.h"
#include "platform/CWin1252.h"

namespace {

// Row changes to the watched tables made through this process's connections.
int g_changeCount = 0;

const QString kCounterTable = QStringLiteral("counter_table");
const QString kExportSchema = QStringLiteral("myodex_export");

// Only groups, persons and tests matter to the browser; counter_table itself is not counted.
void UpdateHook(void*, int, const char*, const char* table, sqlite3_int64) {
    if (std::strcmp(table, "Groups") == 0 || std::strcmp(table, "Persons") == 0 ||
        std::strcmp(table, "MyodexTests") == 0) {
        ++g_changeCount;
    }
}

// Another instance holds the lock: wait 1 ms per call, and give up after about two minutes.
int BusyHandler(void*, int calls) {
    if (calls > 120000) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

}  // namespace

CZelDatabase_SQLite::CZelDatabase_SQLite(const QString& name) : CaZelDatabase(name) {}

CZelDatabase_SQLite::~CZelDatabase_SQLite() {
    DropChangeCounter();
    Close();
    WipeKey();
}

int CZelDatabase_SQLite::ChangeCount() {
    return g_changeCount;
}

bool CZelDatabase_SQLite::Exec(const QString& sql) {
    if (!m_handle) {
        return false;
    }
    QByteArray text;
    if (!CWin1252::Encode(sql, text)) {
        return false;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(m_handle, text.constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool CZelDatabase_SQLite::Open(const QString& path) {
    g_changeCount = 0;
    Close();
    m_path = CFolders::ExpandAllUsersProfile(path);

    sqlite3* handle = nullptr;
    if (sqlite3_open(QFile::encodeName(m_path).constData(), &handle) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    if (HasKey() && sqlite3_key(handle, m_key->constData(), int(m_key->size())) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    m_handle = handle;
    sqlite3_update_hook(m_handle, &UpdateHook, nullptr);
    sqlite3_busy_handler(m_handle, &BusyHandler, nullptr);
    IsUnchanged();
    return true;
}

void CZelDatabase_SQLite::Close() {
    if (!m_handle) {
        return;
    }
    if (sqlite3_close(m_handle) == SQLITE_BUSY) {
        // A statement is still open somewhere. Rather than leak the handle, let the engine close it
        // as soon as that statement is finalized.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sqlite3_close_v2(m_handle);
    }
    m_handle = nullptr;
    m_countedTables.clear();
}

QString CZelDatabase_SQLite::GetPath() const {
    return m_path;
}

int CZelDatabase_SQLite::IsTableMissing(const QString& table) {
    CSqlStatement query(m_handle, QStringLiteral("select * from sqlite_master where type='table' and name=?"),
                        CSqlStatement::Report::Silent);
    if (!query.BindText(1, table)) {
        return -1;
    }
    switch (query.Step()) {
        case CSqlStatement::StepResult::Row:
            return 0;
        case CSqlStatement::StepResult::Done:
            return 1;
        case CSqlStatement::StepResult::Error:
            break;
    }
    return -1;
}

sqlite3* CZelDatabase_SQLite::GetHandle() const {
    return m_handle;
}

int CZelDatabase_SQLite::GetNextId(const QString& table) {
    QString quoted;
    if (!m_handle || !CSqlStatement::QuoteIdentifier(table, quoted)) {
        return 0;
    }
    CSqlStatement query(m_handle, QStringLiteral("SELECT MAX(ID) AS NEXTID FROM ") + quoted,
                        CSqlStatement::Report::Silent);
    if (!query.IsValid()) {
        return 0;
    }
    // MAX of an empty table is NULL, which reads as 0.
    int next = -1;
    for (;;) {
        switch (query.Step()) {
            case CSqlStatement::StepResult::Row:
                next = query.ColumnInt(0) + 1;
                continue;
            case CSqlStatement::StepResult::Done:
                return next;
            case CSqlStatement::StepResult::Error:
                return 0;
        }
    }
}

int CZelDatabase_SQLite::EnableChangeCounter(const QString& table) {
    QString quotedTable;
    if (!m_handle || !CSqlStatement::QuoteIdentifier(table, quotedTable)) {
        return -1;
    }
    // Temporary triggers belong to this handle; a second request for the same table (the data
    // manager reloads its controllers) finds them in place.
    if (m_countedTables.contains(table)) {
        return 1;
    }
    // The table and its single row come into being together or not at all. Another instance may
    // create it at the same moment; then its table is as good as ours.
    if (IsTableMissing(kCounterTable) == 1 &&
        !Exec(QStringLiteral("SAVEPOINT counter_setup;CREATE TABLE counter_table(n INTEGER);"
                             "INSERT INTO counter_table VALUES(0);RELEASE counter_setup;"))) {
        Exec(QStringLiteral("ROLLBACK TO counter_setup;RELEASE counter_setup;"));
        if (IsTableMissing(kCounterTable) != 0) {
            return -1;
        }
    }

    QString sql = QStringLiteral("SAVEPOINT counter_triggers;");
    const char* const events[][2] = {{"_counter_trigger_insert", "INSERT"},
                                     {"_counter_trigger_update", "UPDATE"},
                                     {"_counter_trigger_delete", "DELETE"}};
    for (const auto& event : events) {
        QString quotedTrigger;
        CSqlStatement::QuoteIdentifier(table + QLatin1String(event[0]), quotedTrigger);
        sql += QStringLiteral(
                   "CREATE TEMP TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN UPDATE counter_table SET n = n "
                   "+ 1; END;")
                   .arg(quotedTrigger, QLatin1String(event[1]), quotedTable);
    }
    sql += QStringLiteral("RELEASE counter_triggers;");
    if (!Exec(sql)) {
        Exec(QStringLiteral("ROLLBACK TO counter_triggers;RELEASE counter_triggers;"));
        return -1;
    }
    m_countedTables.append(table);
    return 1;
}

int CZelDatabase_SQLite::DropChangeCounter() {
    // counter_table is never dropped: other instances that have the file open update it from their
    // own triggers on every change and would fail without it. The temporary triggers of this
    // connection go away with its handle. Callers have always been told that nothing was dropped.
    return -1;
}

bool CZelDatabase_SQLite::ReadChangeCounter(int& value) {
    CSqlStatement query(m_handle, QStringLiteral("SELECT * FROM counter_table"),
                        CSqlStatement::Report::Silent);
    if (!query.IsValid()) {
        return false;
    }
    for (;;) {
        switch (query.Step()) {
            case CSqlStatement::StepResult::Row:
                value = query.ColumnInt(0);
                continue;
            case CSqlStatement::StepResult::Done:
                return true;
            case CSqlStatement::StepResult::Error:
                return false;
        }
    }
}

bool CZelDatabase_SQLite::IsUnchanged() {
    int counter = 0;
    if (!ReadChangeCounter(counter)) {
        counter = 0;
    }
    if (counter == g_changeCount) {
        return true;
    }
    g_changeCount = counter;
    return false;
}

QString CZelDatabase_SQLite::GetEngineVersion() const {
    // The version text the program has always shown, whatever the engine underneath.
    return m_handle ? QStringLiteral("3.6.15") : QString();
}

bool CZelDatabase_SQLite::CheckIntegrity(QString& out) {
    if (!m_handle) {
        return false;
    }
    CSqlStatement query(m_handle, QStringLiteral("PRAGMA integrity_check;"));
    if (!query.IsValid()) {
        return false;
    }
    for (;;) {
        switch (query.Step()) {
            case CSqlStatement::StepResult::Row:
                out += query.ColumnText(0) + QLatin1Char('\n');
                continue;
            case CSqlStatement::StepResult::Done:
                return true;
            case CSqlStatement::StepResult::Error:
                return false;
        }
    }
}

bool CZelDatabase_SQLite::Vacuum() {
    return m_handle && Exec(QStringLiteral("VACUUM;"));
}

std::optional<QString> CZelDatabase_SQLite::GetUserVersion() {
    if (!m_handle) {
        return std::nullopt;
    }
    CSqlStatement query(m_handle, QStringLiteral("PRAGMA user_version;"));
    if (query.Step() != CSqlStatement::StepResult::Row) {
        return std::nullopt;
    }
    return query.ColumnText(0);
}

bool CZelDatabase_SQLite::AttachDatabase(const QString& path, const QString& schema) {
    // The path is bound, never pasted into the statement; the schema name cannot be bound, so only
    // a plain identifier is accepted.
    if (!m_handle || !CSqlStatement::IsPlainIdentifier(schema)) {
        return false;
    }
    CSqlStatement attach(m_handle, QStringLiteral("ATTACH DATABASE ? AS ") + schema,
                         CSqlStatement::Report::Silent);
    return attach.BindFileName(1, path) && attach.Execute();
}

bool CZelDatabase_SQLite::DetachDatabase(const QString& schema) {
    return m_handle && CSqlStatement::IsPlainIdentifier(schema) &&
           Exec(QStringLiteral("DETACH DATABASE ") + schema);
}

bool CZelDatabase_SQLite::BeginTransaction() {
    return m_handle && Exec(QStringLiteral("BEGIN TRANSACTION;"));
}

bool CZelDatabase_SQLite::Commit() {
    return m_handle && Exec(QStringLiteral("COMMIT;"));
}

bool CZelDatabase_SQLite::Rollback() {
    return m_handle && Exec(QStringLiteral("ROLLBACK;"));
}

void CZelDatabase_SQLite::WipeKey() {
    if (m_key) {
        m_key->fill('\0');
    }
}

bool CZelDatabase_SQLite::ClearKey() {
    WipeKey();
    m_key.reset();
    return true;
}

bool CZelDatabase_SQLite::SetKey(const std::optional<QByteArray>& key) {
    if (!key) {
        return true;
    }
    WipeKey();
    // A private copy, so that wiping it never touches the caller's bytes.
    m_key = QByteArray(key->constData(), key->size());
    return true;
}

std::optional<QByteArray> CZelDatabase_SQLite::CopyKey() const {
    if (!m_key) {
        return std::nullopt;
    }
    return QByteArray(m_key->constData(), m_key->size());
}

bool CZelDatabase_SQLite::HasKey() const {
    return m_key && !m_key->isEmpty();
}

bool CZelDatabase_SQLite::IsReadable() {
    return m_handle && Exec(QStringLiteral("select * from sqlite_master;"));
}

bool CZelDatabase_SQLite::ChangeKey(const std::optional<QByteArray>& key) {
    // Re-keying commits on its own, which would end a caller's open transaction halfway.
    if (!m_handle || !sqlite3_get_autocommit(m_handle) || !IsReadable()) {
        return false;
    }
    const QByteArray newKey = key.value_or(QByteArray());
    if (!HasKey() && newKey.isEmpty()) {
        return true;
    }
    if (HasKey() && !newKey.isEmpty()) {
        // Encrypted to encrypted: the engine rewrites every page in place.
        if (sqlite3_rekey(m_handle, newKey.constData(), int(newKey.size())) != SQLITE_OK || !IsReadable()) {
            return false;
        }
        SetKey(newKey);
        return true;
    }
    // The engine cannot encrypt or decrypt a file in place.
    return ExportWithKey(newKey);
}

namespace {

// Opens a file on its own handle and reads how many schema entries and which user version it has;
// false when it cannot be read with the key.
bool ReadSchemaSummary(sqlite3* handle, int& entries, int& userVersion, const QString& schema) {
    CSqlStatement count(handle, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema),
                        CSqlStatement::Report::Silent);
    CSqlStatement version(handle, QStringLiteral("PRAGMA %1.user_version;").arg(schema),
                          CSqlStatement::Report::Silent);
    if (count.Step() != CSqlStatement::StepResult::Row || version.Step() != CSqlStatement::StepResult::Row) {
        return false;
    }
    entries = count.ColumnInt(0);
    userVersion = version.ColumnInt(0);
    return true;
}

bool CopyLooksComplete(const QString& path, const QByteArray& key, int entries, int userVersion) {
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) ==
              SQLITE_OK;
    if (ok && !key.isEmpty()) {
        ok = sqlite3_key(handle, key.constData(), int(key.size())) == SQLITE_OK;
    }
    int copiedEntries = -1;
    int copiedVersion = -1;
    ok = ok && ReadSchemaSummary(handle, copiedEntries, copiedVersion, QStringLiteral("main"));
    sqlite3_close(handle);
    return ok && copiedEntries == entries && copiedVersion == userVersion;
}

}  // namespace

bool CZelDatabase_SQLite::ExportWithKey(const QByteArray& newKey) {
    // The copy is written beside the database, so that the final rename stays on one file system
    // and replaces the old file in one step.
    const QFileInfo info(m_path);
    QString copyPath;
    {
        QTemporaryFile copy(info.absoluteFilePath() + QStringLiteral(".rekey.XXXXXX"));
        copy.setAutoRemove(false);
        if (!copy.open()) {
            return false;
        }
        copyPath = copy.fileName();
    }
    const auto discardCopy = [&copyPath] {
        QFile::remove(copyPath);
        QFile::remove(copyPath + QStringLiteral("-journal"));
    };
    // The file may be shared with other users through its permissions; the copy keeps them.
    QFile::setPermissions(copyPath, QFile::permissions(m_path));

    bool ok = false;
    {
        // An empty key makes the copy plain; it must be an empty blob, as NULL would mean "the main
        // database's key".
        CSqlStatement attach(m_handle, QStringLiteral("ATTACH DATABASE ? AS myodex_export KEY ?"),
                             CSqlStatement::Report::Silent);
        ok = attach.BindFileName(1, copyPath) && attach.BindBlob(2, newKey) && attach.Execute();
    }
    if (!ok) {
        discardCopy();
        return false;
    }
    // The write lock keeps other instances from changing the file while it is copied.
    int entries = 0;
    int userVersion = 0;
    ok = Exec(QStringLiteral("BEGIN IMMEDIATE;")) &&
         ReadSchemaSummary(m_handle, entries, userVersion, QStringLiteral("main")) &&
         Exec(QStringLiteral("SELECT sqlcipher_export('myodex_export');")) &&
         // The export copies schema and rows but not the user version.
         Exec(QStringLiteral("PRAGMA myodex_export.user_version = %1;").arg(userVersion)) &&
         Exec(QStringLiteral("COMMIT;"));
    if (!sqlite3_get_autocommit(m_handle)) {
        Exec(QStringLiteral("ROLLBACK;"));
    }
    ok = Exec(QStringLiteral("DETACH DATABASE myodex_export;")) && ok;
    if (!ok || !CopyLooksComplete(copyPath, newKey, entries, userVersion) ||
        std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        discardCopy();
        return false;
    }

    // From here on the file carries the new key. Reopen it; the triggers of the change counter
    // lived in the old handle and are installed again.
    const QStringList counted = m_countedTables;
    SetKey(newKey);
    if (newKey.isEmpty()) {
        ClearKey();
    }
    const QString path = m_path;
    if (!Open(path) || !IsReadable()) {
        return false;
    }
    for (const QString& table : counted) {
        EnableChangeCounter(table);
    }
    return true;
}
