/*
 * Wraps one sqlite3 statement. Construction encodes the SQL to Windows-1252 and prepares it, each
 * bind keeps its bytes in m_bound until finalize, and Step and ForEachRow drive the engine.
 * Failures go through ReportFailure to CSqlTransaction::Message. ExecuteScript reuses Prepare with
 * an offset to walk a script one statement at a time. The identifier helpers check names before
 * they are put into SQL text.
 */
#include "db/CSqlStatement.h"

#include <QFile>

#include "db/CSqlTransaction.h"
#include "platform/CWin1252.h"

CSqlStatement::CSqlStatement(sqlite3* db, const QString& sql, Report report) : m_db(db), m_report(report) {
    // Without a connection m_stmt stays null, so IsValid is false and every later call fails
    // quietly.
    if (!m_db) {
        return;
    }
    QByteArray text;
    QString bad;
    // SQL that cannot be encoded is refused through CSqlTransaction::Error, and nothing is
    // prepared.
    if (!CWin1252::Encode(sql, text, &bad)) {
        CSqlTransaction::Error(m_db, CWin1252::RefusalMessage(bad));
        return;
    }
    qsizetype tail = 0;
    // Only the first statement is prepared; the returned tail is discarded, so any further text in
    // sql is never run.
    Prepare(text, 0, tail);
}

bool CSqlStatement::Prepare(const QByteArray& text, qsizetype offset, qsizetype& tail) {
    // prepare_v2: a failing step then carries the real error code and text, and a statement whose
    // schema changed underneath is prepared again by the engine instead of failing.
    const char* start = text.constData() + offset;
    const char* next = nullptr;
    // The engine reads from offset to the end of the array; on failure it leaves no statement to
    // step.
    if (sqlite3_prepare_v2(m_db, start, int(text.size() - offset), &m_stmt, &next) != SQLITE_OK) {
        // Finalizing a null statement is harmless; clearing m_stmt keeps IsValid false.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        ReportFailure();
        // tail jumps to the end so a caller looping over a script cannot retry the same text.
        tail = text.size();
        return false;
    }
    // tail is an offset into the whole text, not the slice: "SELECT 1; SELECT 2" prepared from 0
    // gives tail 9, the byte after the semicolon.
    tail = next ? qsizetype(next - text.constData()) : text.size();
    return true;
}

bool CSqlStatement::ExecuteScript(sqlite3* db, const QString& sql, Report report) {
    if (!db) {
        return false;
    }
    QByteArray text;
    QString bad;
    if (!CWin1252::Encode(sql, text, &bad)) {
        CSqlTransaction::Error(db, CWin1252::RefusalMessage(bad));
        return false;
    }
    qsizetype offset = 0;
    while (offset < text.size()) {
        // A fresh statement per pass, built with the private constructor, finalizes the previous
        // one when it leaves scope.
        CSqlStatement statement(db, report);
        qsizetype tail = offset;
        if (!statement.Prepare(text, offset, tail)) {
            return false;
        }
        // Blanks or a comment after the last statement prepare to nothing.
        if (statement.IsValid() && !statement.Execute()) {
            return false;
        }
        // Stops if the engine consumed nothing, which would otherwise repeat the same offset
        // forever.
        if (tail <= offset) {
            break;
        }
        offset = tail;
    }
    return true;
}

bool CSqlStatement::Query(sqlite3* db, const QString& sql, const Binder& bind, const RowReader& read,
                          Report report) {
    CSqlStatement statement(db, sql, report);
    if (!statement.IsValid()) {
        return false;
    }
    // A missing binder is allowed for statements without parameters; a failing binder stops before
    // any step.
    if (bind && !bind(statement)) {
        return false;
    }
    return statement.ForEachRow(read);
}

CSqlStatement::~CSqlStatement() {
    sqlite3_finalize(m_stmt);
}

// Also false when there is no statement, so binds on an unprepared statement report failure.
bool CSqlStatement::Check(int rc) {
    return m_stmt && rc == SQLITE_OK;
}

bool CSqlStatement::BindInt(int pos, int value) {
    return m_stmt && Check(sqlite3_bind_int(m_stmt, pos, value));
}

bool CSqlStatement::BindDouble(int pos, double value) {
    return m_stmt && Check(sqlite3_bind_double(m_stmt, pos, value));
}

bool CSqlStatement::BindText(int pos, const QString& text) {
    if (!m_stmt) {
        return false;
    }
    QByteArray bytes;
    QString bad;
    if (!CWin1252::Encode(text, bytes, &bad)) {
        CSqlTransaction::Error(m_db, CWin1252::RefusalMessage(bad));
        return false;
    }
    return BindBytesAsText(pos, bytes);
}

bool CSqlStatement::BindFileName(int pos, const QString& path) {
    // QFile::encodeName gives the file system's bytes, so this bind skips the Windows-1252 check.
    return m_stmt && BindBytesAsText(pos, QFile::encodeName(path));
}

bool CSqlStatement::BindBytesAsText(int pos, const QByteArray& bytes) {
    // Each bind adds an entry, even when a position is bound again after Reset; the older bytes
    // stay until the destructor.
    const QByteArray& kept = m_bound.emplace_back(bytes);
    return Check(sqlite3_bind_text(m_stmt, pos, kept.constData(), int(kept.size()), SQLITE_STATIC));
}

bool CSqlStatement::BindBlob(int pos, const QByteArray& bytes) {
    if (!m_stmt) {
        return false;
    }
    // constData() of an empty array is never null, so an empty blob stays a blob, not NULL.
    const QByteArray& kept = m_bound.emplace_back(bytes);
    return Check(sqlite3_bind_blob(m_stmt, pos, kept.constData(), int(kept.size()), SQLITE_STATIC));
}

bool CSqlStatement::BindNull(int pos) {
    return m_stmt && Check(sqlite3_bind_null(m_stmt, pos));
}

CSqlStatement::StepResult CSqlStatement::Step() {
    if (!m_stmt) {
        return StepResult::Error;
    }
    // Any result other than a row or done, busy and locked included, counts as an error and is
    // reported.
    switch (sqlite3_step(m_stmt)) {
        case SQLITE_ROW:
            return StepResult::Row;
        case SQLITE_DONE:
            return StepResult::Done;
        default:
            ReportFailure();
            return StepResult::Error;
    }
}

bool CSqlStatement::ForEachRow(const RowReader& read) {
    for (;;) {
        switch (Step()) {
            case StepResult::Row:
                // A null reader still steps through every row, which is how Execute runs a
                // statement to its end.
                if (read) {
                    read(*this);
                }
                continue;
            case StepResult::Done:
                return true;
            case StepResult::Error:
                return false;
        }
    }
}

void CSqlStatement::Reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
    }
}

int CSqlStatement::ColumnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

// Without a statement the column readers return 0, empty or null instead of failing.
int CSqlStatement::ColumnInt(int col) const {
    return m_stmt ? sqlite3_column_int(m_stmt, col) : 0;
}

double CSqlStatement::ColumnDouble(int col) const {
    return m_stmt ? sqlite3_column_double(m_stmt, col) : 0.0;
}

QString CSqlStatement::ColumnText(int col) const {
    if (!m_stmt) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    // column_text is called before column_bytes, the order in which the byte count matches the
    // returned pointer.
    return CWin1252::Decode(text, sqlite3_column_bytes(m_stmt, col));
}

QByteArray CSqlStatement::ColumnBlob(int col) const {
    if (!m_stmt) {
        return {};
    }
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
    const int size = sqlite3_column_bytes(m_stmt, col);
    // A NULL column or a zero-length blob gives a null pointer and so an empty array.
    return data ? QByteArray(data, size) : QByteArray();
}

bool CSqlStatement::ColumnIsNull(int col) const {
    // Reports null also when there is no statement.
    return !m_stmt || sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString CSqlStatement::ErrorText() const {
    // The engine's messages are ASCII, but they quote names from our own Windows-1252 SQL.
    return m_db ? CWin1252::Decode(QByteArray(sqlite3_errmsg(m_db))) : QString();
}

void CSqlStatement::ReportFailure() const {
    // Inside a transaction the text waits until the write lock is given up (CSqlTransaction).
    if (m_report == Report::Shown) {
        CSqlTransaction::Message(m_db, ErrorText());
    }
}

bool CSqlStatement::QuoteIdentifier(const QString& name, QString& quoted) {
    // Empty names and names Windows-1252 cannot hold are refused before any quoting.
    if (name.isEmpty() || !CWin1252::CanEncode(name)) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    // Inner double quotes are doubled: a"b becomes "a""b".
    quoted =
        QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return true;
}

bool CSqlStatement::IsPlainIdentifier(const QString& name) {
    // A leading digit fails at once: 1a is not plain while a1 is.
    if (name.isEmpty() || name.at(0).isDigit()) {
        return false;
    }
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters count, so a name with an accented Windows-1252 letter is not plain.
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}
