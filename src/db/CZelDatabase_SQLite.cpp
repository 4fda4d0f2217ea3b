#include "db/CZelDatabase_SQLite.h"

#include <QFile>
#include <chrono>
#include <cstring>
#include <thread>

#include "db/CRollbackKeyCheck.h"
#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "platform/CFolders.h"
#include "platform/CWin1252.h"

namespace {

// Row changes to the watched tables made through this process's connections.
int g_changeCount = 0;

const QString kCounterTable = QStringLiteral("counter_table");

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

bool CZelDatabase_SQLite::ConfigureCodec(sqlite3* handle, int legacyPageSize) {
    // The files of earlier versions are encrypted with AES-128 in CBC mode, in the page format of
    // the legacy scheme. The engine resets these parameters after each key or re-key has used them,
    // so they are set right before every one.
    const int cipher = sqlite3mc_cipher_index("aes128cbc");
    return cipher > 0 && sqlite3mc_config(handle, "cipher", cipher) == cipher &&
           sqlite3mc_config_cipher(handle, "aes128cbc", "legacy", 1) == 1 &&
           sqlite3mc_config_cipher(handle, "aes128cbc", "legacy_page_size", legacyPageSize) == legacyPageSize;
}

QString CZelDatabase_SQLite::GetEngineDescription() {
    return QStringLiteral("SQLite %1, AES-128").arg(QLatin1String(sqlite3_libversion()));
}

CZelDatabase_SQLite::CZelDatabase_SQLite(const QString& name) : CaZelDatabase(name) {}

CZelDatabase_SQLite::~CZelDatabase_SQLite() {
    DropChangeCounter();
    Close();
    WipeKey();
}

int CZelDatabase_SQLite::ChangeCount() {
    return g_changeCount;
}

bool CZelDatabase_SQLite::Exec(const QString& sql, CSqlStatement::Report report) {
    return m_handle && CSqlStatement::ExecuteScript(m_handle, sql, report);
}

bool CZelDatabase_SQLite::Open(const QString& path) {
    g_changeCount = 0;
    Close();
    m_path = CFolders::ExpandAllUsersProfile(path);
    m_legacyPageSize = 0;

    // An encrypted file hides its page size together with the rest of its first page, and the
    // codec must know it before the first read. Files of the earlier engine have 1 KB pages, new
    // ones the engine's default; the sizes are tried in turn until one reads.
    const QList<int> pageSizes{0, 1024, 2048, 8192, 16384, 32768, 65536, 512};
    int journalPageSize = 0;
    switch (CRollbackKeyCheck::Check(
        m_path,
        [this](const QString& scratch, int pageSize) {
            return OpenHandle(scratch, pageSize, SQLITE_OPEN_READWRITE);
        },
        journalPageSize)) {
        case CRollbackKeyCheck::Verdict::KeyWrong:
            // A crash left a journal that this key would ruin when rolling it back. The file is held
            // read-only, which never rolls back: every read fails, as with any wrong key, until the
            // key that fits opens it.
            m_handle = OpenHandle(m_path, 0, SQLITE_OPEN_READONLY);
            break;
        case CRollbackKeyCheck::Verdict::KeyFits:
            m_legacyPageSize = journalPageSize;
            m_handle = OpenHandle(m_path, m_legacyPageSize, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            break;
        case CRollbackKeyCheck::Verdict::NoJournal:
            // Nothing to roll back, so trying page sizes reads and never writes. When none reads,
            // the key is wrong, which shows at the caller's first statement as it always did.
            if (HasKey()) {
                for (const int pageSize : pageSizes) {
                    sqlite3* handle =
                        OpenHandle(m_path, pageSize, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                    if (!handle) {
                        return false;
                    }
                    // A probe: a page size that does not read is an answer, not a failure to show.
                    const bool read =
                        CSqlStatement(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"),
                                      CSqlStatement::Report::Silent)
                            .Execute();
                    const int rc = sqlite3_errcode(handle);
                    sqlite3_close(handle);
                    if (read || rc != SQLITE_NOTADB) {
                        m_legacyPageSize = pageSize;
                        break;
                    }
                }
            }
            m_handle = OpenHandle(m_path, m_legacyPageSize, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            break;
    }
    if (!m_handle) {
        return false;
    }
    // The rollback journal stays beside the file between transactions instead of being created and
    // deleted for each: that saves the disk's slowest steps on every write, which every other
    // program waits for while this one holds the lock. Its header is cleared at each commit, so
    // nothing is ever rolled back from it, and after a large transaction it shrinks to 1 MB again.
    // Silent: with a wrong key nothing reads yet, and the caller's IsReadable is what tells.
    //
    // A commit waits for the disk three times (the journal before the file is written, the file, the
    // cleared journal header) instead of four: the journal's records are written with checksums, so
    // the extra wait between writing them and writing their count into the journal header buys
    // nothing a rollback would not find out by itself. Committed transactions stay committed.
    Exec(QStringLiteral("PRAGMA journal_mode=PERSIST; PRAGMA journal_size_limit=1048576; "
                        "PRAGMA synchronous=NORMAL;"),
         CSqlStatement::Report::Silent);
    sqlite3_update_hook(m_handle, &UpdateHook, nullptr);
    IsUnchanged();
    return true;
}

sqlite3* CZelDatabase_SQLite::OpenHandle(const QString& path, int legacyPageSize, int flags) const {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr) != SQLITE_OK ||
        !ConfigureCodec(handle, legacyPageSize) ||
        (HasKey() && sqlite3_key(handle, m_key->constData(), int(m_key->size())) != SQLITE_OK)) {
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_handler(handle, &BusyHandler, nullptr);
    return handle;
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
    const bool read = query.ForEachRow([&](CSqlStatement& row) { next = row.ColumnInt(0) + 1; });
    return read ? next : 0;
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
    // create it at the same moment; then its table is as good as ours, and the failure of our own
    // attempt is no news. Only when no table is there afterwards is the engine's text shown.
    if (IsTableMissing(kCounterTable) == 1 &&
        !Exec(QStringLiteral("SAVEPOINT counter_setup;CREATE TABLE counter_table(n INTEGER);"
                             "INSERT INTO counter_table VALUES(0);RELEASE counter_setup;"),
              CSqlStatement::Report::Silent)) {
        const QString failure = GetErrorMessage();
        Exec(QStringLiteral("ROLLBACK TO counter_setup;RELEASE counter_setup;"),
             CSqlStatement::Report::Silent);
        if (IsTableMissing(kCounterTable) != 0) {
            CSqlTransaction::Message(m_handle, failure);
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
        Exec(QStringLiteral("ROLLBACK TO counter_triggers;RELEASE counter_triggers;"),
             CSqlStatement::Report::Silent);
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
    return query.ForEachRow([&](CSqlStatement& row) { value = row.ColumnInt(0); });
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
    return CSqlStatement::Query(m_handle, QStringLiteral("PRAGMA integrity_check;"), {},
                                [&](CSqlStatement& row) { out += row.ColumnText(0) + QLatin1Char('\n'); });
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

// IMMEDIATE takes the write lock at once, as every transaction of the program does, and messages
// wait until the transaction has ended (CSqlTransaction).
bool CZelDatabase_SQLite::BeginTransaction() {
    return m_handle && CSqlTransaction::Begin(m_handle);
}

bool CZelDatabase_SQLite::Commit() {
    return m_handle && CSqlTransaction::End(m_handle, true);
}

bool CZelDatabase_SQLite::Rollback() {
    return m_handle && CSqlTransaction::End(m_handle, false);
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
    // A probe: an unreadable file is the answer the key search asks for.
    return m_handle && Exec(QStringLiteral("select * from sqlite_master;"), CSqlStatement::Report::Silent);
}

bool CZelDatabase_SQLite::IsKeyRejected() {
    // The engine cannot tell a wrong key from a file that is no database at all; a file that was
    // read before and no longer is has been re-keyed under this connection.
    return m_handle && !IsReadable() && sqlite3_errcode(m_handle) == SQLITE_NOTADB;
}

QString CZelDatabase_SQLite::GetErrorMessage() const {
    return m_handle ? CWin1252::Decode(QByteArray(sqlite3_errmsg(m_handle))) : QString();
}

int CZelDatabase_SQLite::GetErrorCode() const {
    return m_handle ? sqlite3_errcode(m_handle) : SQLITE_OK;
}

bool CZelDatabase_SQLite::ChangeKey(const std::optional<QByteArray>& key) {
    // Re-keying commits on its own, which would end a caller's open transaction halfway; and a file
    // the held key does not open must not be touched.
    if (!m_handle || !sqlite3_get_autocommit(m_handle) || !IsReadable()) {
        return false;
    }
    const QByteArray newKey = key.value_or(QByteArray());
    if (!HasKey() && newKey.isEmpty()) {
        return true;
    }
    // The engine rewrites every page in place inside one journal-protected transaction, in every
    // direction (plain to key, key to key, key to plain); an interrupted re-key is rolled back from
    // the journal by the next program that opens the file with the old key (Open lets no other key
    // touch it). Other programs keep their handles on the same file, so their writes are never lost
    // to a replaced file. The engine forgets the codec's parameters once a key has used them, so
    // they are set again before every re-key.
    if (!ConfigureCodec(m_handle, m_legacyPageSize)) {
        return false;
    }
    const int rc = newKey.isEmpty() ? sqlite3_rekey(m_handle, nullptr, 0)
                                    : sqlite3_rekey(m_handle, newKey.constData(), int(newKey.size()));
    if (rc != SQLITE_OK) {
        return false;
    }
    if (newKey.isEmpty()) {
        ClearKey();
    } else {
        SetKey(newKey);
    }
    return IsReadable();
}
