#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>

// One prepared statement on an open database: prepare on construction, bind by position, step,
// read columns, finalize on destruction. Every table controller and the connection itself go
// through it, with one loop over the rows (ForEachRow), so the engine's error text is shown the
// same way everywhere.
//
// Text goes in and out as Windows-1252 bytes (the SQL text too); a text that Windows-1252 cannot
// hold is refused with a clear message instead of being stored as "?".
class CSqlStatement {
public:
    // Whether a statement that cannot be prepared or fails while stepping shows the engine's text
    // in the plain message window. Silent is for the few probes whose failure is an answer.
    enum class Report { Shown, Silent };
    enum class StepResult { Row, Done, Error };
    using Binder = std::function<bool(CSqlStatement&)>;
    using RowReader = std::function<void(CSqlStatement&)>;

    // One statement: text after the first is not run (sqlite3_exec is for scripts).
    CSqlStatement(sqlite3* db, const QString& sql, Report report = Report::Shown);
    ~CSqlStatement();
    CSqlStatement(const CSqlStatement&) = delete;
    CSqlStatement& operator=(const CSqlStatement&) = delete;

    // True when the statement was prepared; every other call fails quietly otherwise.
    bool IsValid() const { return m_stmt != nullptr; }

    // Positions start at 1. A failing bind returns false without a message, except for text that
    // cannot be converted, which is refused through the error box.
    bool BindInt(int pos, int value);
    bool BindDouble(int pos, double value);
    bool BindText(int pos, const QString& text);
    bool BindBlob(int pos, const QByteArray& bytes);
    bool BindNull(int pos);
    // A file name, bound in the file system's encoding rather than Windows-1252.
    bool BindFileName(int pos, const QString& path);

    StepResult Step();
    // Steps until the statement is done and hands every row to read (when given), in order. False
    // when the statement was not prepared or a step fails; the rows before a failure have been
    // handed over. A read that breaks off (a locked or damaged file) is a failure, not a short list.
    bool ForEachRow(const RowReader& read);
    // Steps until the statement is done, ignoring rows.
    bool Execute() { return ForEachRow({}); }

    // Prepares, binds and runs one statement to its end, handing every row to read. False when it
    // cannot be prepared, a bind fails or a step fails; a failing bind says nothing (except for text
    // that cannot be converted, see BindText).
    static bool Query(sqlite3* db, const QString& sql, const Binder& bind, const RowReader& read,
                      Report report = Report::Shown);
    // Runs the statements of a script one after another, each to its end, and stops at the first
    // that fails (reported as report says). A script of blanks only does nothing and succeeds.
    static bool ExecuteScript(sqlite3* db, const QString& sql, Report report = Report::Shown);
    // Makes the statement ready to run again; bindings stay.
    void Reset();

    int ColumnCount() const;
    int ColumnInt(int col) const;
    double ColumnDouble(int col) const;
    QString ColumnText(int col) const;
    QByteArray ColumnBlob(int col) const;
    bool ColumnIsNull(int col) const;

    // The engine's text of the last failure on this connection.
    QString ErrorText() const;

    // Names that end up inside SQL text. QuoteIdentifier makes a quoted identifier of any name that
    // can be stored (no control characters, Windows-1252 only) and returns false for the rest.
    static bool QuoteIdentifier(const QString& name, QString& quoted);
    // Letters, digits and underscores, not starting with a digit.
    static bool IsPlainIdentifier(const QString& name);

private:
    explicit CSqlStatement(sqlite3* db, Report report) : m_db(db), m_report(report) {}
    // Prepares the first statement of text; tail receives where the next one starts. False, after
    // the report, when the engine refuses it; true with no statement for text without one.
    bool Prepare(const QByteArray& text, qsizetype offset, qsizetype& tail);
    bool Check(int rc);
    bool BindBytesAsText(int pos, const QByteArray& bytes);
    void ReportFailure() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    Report m_report;
    // Bound text and blobs are handed to the engine without a copy; they live until finalize.
    // A deque never moves its elements, so the pointers given to the engine stay valid.
    std::deque<QByteArray> m_bound;
};
