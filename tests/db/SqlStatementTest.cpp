/*
 * Tests CSqlStatement and CSqlTransaction against a bare engine handle on a fresh file in a
 * temporary folder. They cover values round-tripping through binds, the choice between showing and
 * silencing the engine's error text, the Query row loop, ExecuteScript, the refusal of text that
 * Windows-1252 cannot hold, identifier quoting, and transactions. The fixture's
 * CScriptedUserDialogs records every text the code would show, so each test checks exactly which
 * messages or errors appeared. The last test shows that texts raised inside a transaction are held
 * back until it ends, so no box waits for the user while the write lock is held.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "support/CLockProbingDialogs.h"
#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "platform/CWin1252.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// A plain database file on a bare engine handle.
class SqlStatementTest : public ::testing::Test {
protected:
    // Each test starts from an empty table t. Column s is NOT NULL so that inserting NULL gives
    // the constraint failure the later cases rely on.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.File("s.db")).constData(), &db), SQLITE_OK);
        ASSERT_TRUE(CSqlStatement(db, "CREATE TABLE t (i integer, d double, s varchar(50) not null, b blob)")
                        .Execute());
    }
    // Closes the handle opened in SetUp; the statements are test-body locals and are already gone
    // by then.
    void TearDown() override { sqlite3_close(db); }

    // Gives -1 when no row comes back, so a failed query cannot pass for a count of 0.
    int Count(const QString& sql) {
        CSqlStatement query(db, sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
    }

    // Declared before the folder and the handle, so it is still recording while everything else is
    // torn down.
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    sqlite3* db = nullptr;
};

TEST_F(SqlStatementTest, ValuesComeBackAsBound) {
    struct Case {
        int i;
        double d;
        QString s;
        QByteArray b;
    };
    // The first text uses characters outside ASCII that Windows-1252 still holds; the blob carries
    // 0x00, 0xFF and 0x80. The third case embeds a zero in the text and stores a 1000-byte blob.
    const Case cases[] = {
        {42, 3.25, QStringLiteral("Müller € „Straße“"), QByteArray("\x00\x01\xFF\x80", 4)},
        {-7, -0.5, QString(""), QByteArray("")},  // empty text and empty blob stay empty, not NULL
        {0, 1e300, QString::fromLatin1("a\0b", 3), QByteArray(1000, 'x')},
    };
    for (const Case& c : cases) {
        CSqlStatement insert(db, "INSERT INTO t VALUES (?, ?, ?, ?)");
        ASSERT_TRUE(insert.BindInt(1, c.i) && insert.BindDouble(2, c.d) && insert.BindText(3, c.s) &&
                    insert.BindBlob(4, c.b));
        ASSERT_TRUE(insert.Execute());
        // Selecting by last_insert_rowid reads back only this case's row. CAST(s AS BLOB) returns
        // the stored bytes raw, for comparison with the encoder's output.
        CSqlStatement select(db,
                             "SELECT i, d, s, b, CAST(s AS BLOB) FROM t WHERE rowid = last_insert_rowid()");
        ASSERT_EQ(select.Step(), CSqlStatement::StepResult::Row);
        EXPECT_EQ(select.ColumnInt(0), c.i);
        EXPECT_EQ(select.ColumnDouble(1), c.d);
        EXPECT_EQ(select.ColumnText(2), c.s);
        EXPECT_EQ(select.ColumnBlob(3), c.b);
        // Even the empty blob of the second case must read back as non-NULL.
        EXPECT_FALSE(select.ColumnIsNull(3));
        // Stored as Windows-1252 bytes, with their length (an embedded zero survives).
        QByteArray expected;
        ASSERT_TRUE(CWin1252::Encode(c.s, expected));
        EXPECT_EQ(select.ColumnBlob(4), expected);
    }
    // s gets the literal 'x' because the column rejects NULL; only i and b are bound to NULL.
    CSqlStatement insert(db, "INSERT INTO t VALUES (?, NULL, 'x', ?)");
    ASSERT_TRUE(insert.BindNull(1) && insert.BindNull(2) && insert.Execute());
    CSqlStatement select(db, "SELECT i, b FROM t WHERE rowid = last_insert_rowid()");
    ASSERT_EQ(select.Step(), CSqlStatement::StepResult::Row);
    EXPECT_TRUE(select.ColumnIsNull(0));
    EXPECT_TRUE(select.ColumnIsNull(1));
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SqlStatementTest, FailuresShowTheEnginesText) {
    struct Case {
        const char* sql;
        CSqlStatement::Report report;
        bool prepares;
        QString message;  // empty: nothing shown
    };
    // Each failure appears twice, once Shown and once Silent: the outcome is the same, and only
    // whether its text appears differs.
    const Case cases[] = {
        {"SELECT * FROM nowhere", CSqlStatement::Report::Shown, false, "no such table: nowhere"},
        {"SELECT * FROM nowhere", CSqlStatement::Report::Silent, false, ""},
        // Prepares fine and fails only when it runs.
        {"INSERT INTO t (i) VALUES (1)", CSqlStatement::Report::Shown, true,
         "NOT NULL constraint failed: t.s"},
        {"INSERT INTO t (i) VALUES (1)", CSqlStatement::Report::Silent, true, ""},
    };
    for (const Case& c : cases) {
        dialogs.log.clear();
        CSqlStatement statement(db, c.sql, c.report);
        // IsValid reports only whether preparing succeeded; Execute fails in both cases.
        EXPECT_EQ(statement.IsValid(), c.prepares) << c.sql;
        EXPECT_FALSE(statement.Execute()) << c.sql;
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(dialogs.Texts("message"), expected) << c.sql;
    }
    // None of the failing inserts left a row behind.
    EXPECT_EQ(Count("SELECT count(*) FROM t"), 0);
}

// The one row loop of the program: every row in order, and a read that breaks off is a failure
// with the engine's text, never a short list that passes for the whole table.
TEST_F(SqlStatementTest, RowLoopHandsOverEveryRowAndFailsWhereAStepFails) {
    // Rows 1..5; the third fails while it is computed, after two rows were handed over.
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) SELECT %1 FROM n");
    struct Case {
        QString sql;
        CSqlStatement::Binder bind;
        CSqlStatement::Report report;
        bool ok;
        QList<int> rows;
        QStringList shown;
    };
    // In the overflow cases, -9223372036854775807 - 1 is the smallest 64-bit integer, whose
    // absolute value does not fit. Row 3 therefore fails after rows 1 and 2 were already handed to
    // the callback. In the last case the statement has no parameter, so BindInt(1, …) fails before
    // any step.
    const Case cases[] = {
        {numbers.arg("i"), {}, CSqlStatement::Report::Shown, true, {1, 2, 3, 4, 5}, {}},
        {numbers.arg("i") + " WHERE i > ?",
         [](CSqlStatement& s) { return s.BindInt(1, 3); },
         CSqlStatement::Report::Shown,
         true,
         {4, 5},
         {}},
        {numbers.arg("CASE WHEN i = 3 THEN abs(-9223372036854775807 - 1) ELSE i END"),
         {},
         CSqlStatement::Report::Shown,
         false,
         {1, 2},
         {"integer overflow"}},
        {numbers.arg("CASE WHEN i = 3 THEN abs(-9223372036854775807 - 1) ELSE i END"),
         {},
         CSqlStatement::Report::Silent,
         false,
         {1, 2},
         {}},
        {"SELECT i FROM nowhere", {}, CSqlStatement::Report::Shown, false, {}, {"no such table: nowhere"}},
        // A bind that fails (no such position) stops before the first step, quietly.
        {numbers.arg("i"),
         [](CSqlStatement& s) { return s.BindInt(1, 3); },
         CSqlStatement::Report::Shown,
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        dialogs.log.clear();
        QList<int> rows;
        // The callback appends column 0 of each row, so the comparison also checks the order of
        // the rows.
        EXPECT_EQ(CSqlStatement::Query(
                      db, c.sql, c.bind, [&](CSqlStatement& row) { rows << row.ColumnInt(0); }, c.report),
                  c.ok)
            << c.sql.toStdString();
        EXPECT_EQ(rows, c.rows) << c.sql.toStdString();
        EXPECT_EQ(dialogs.Texts("message"), c.shown) << c.sql.toStdString();
    }
}

TEST_F(SqlStatementTest, ScriptRunsEachStatementAndStopsAtTheFirstFailure) {
    struct Case {
        QString script;
        CSqlStatement::Report report;
        bool ok;
        int rows;  // rows of t afterwards
        QStringList shown;
    };
    // A script of only whitespace and a comment succeeds and runs nothing. In the failing cases
    // the first insert stays, so rows is 1: earlier statements are not undone.
    const Case cases[] = {
        {"INSERT INTO t (s) VALUES ('a'); INSERT INTO t (s) VALUES ('b');  -- done",
         CSqlStatement::Report::Shown,
         true,
         2,
         {}},
        {"  \n -- nothing to run\n", CSqlStatement::Report::Shown, true, 0, {}},
        // The statement after the failing one is not run.
        {"INSERT INTO t (s) VALUES ('a'); INSERT INTO t (s) VALUES (NULL); INSERT INTO t (s) VALUES ('c');",
         CSqlStatement::Report::Shown,
         false,
         1,
         {"NOT NULL constraint failed: t.s"}},
        {"INSERT INTO t (s) VALUES ('a'); SELEC 1; INSERT INTO t (s) VALUES ('c');",
         CSqlStatement::Report::Shown,
         false,
         1,
         {"near \"SELEC\": syntax error"}},
        {"INSERT INTO t (s) VALUES ('a'); SELECT * FROM nowhere;",
         CSqlStatement::Report::Silent,
         false,
         1,
         {}},
    };
    for (const Case& c : cases) {
        dialogs.log.clear();
        // The table is emptied before each case so that the expected row counts stay absolute.
        ASSERT_TRUE(CSqlStatement(db, "DELETE FROM t").Execute());
        EXPECT_EQ(CSqlStatement::ExecuteScript(db, c.script, c.report), c.ok) << c.script.toStdString();
        EXPECT_EQ(Count("SELECT count(*) FROM t"), c.rows) << c.script.toStdString();
        EXPECT_EQ(dialogs.Texts("message"), c.shown) << c.script.toStdString();
    }
    // A script Windows-1252 cannot hold runs nothing and says why.
    dialogs.log.clear();
    // Ω has no Windows-1252 byte. The refusal is reported as an "error" rather than a "message",
    // and not even the insert runs.
    EXPECT_FALSE(CSqlStatement::ExecuteScript(db, QStringLiteral("INSERT INTO t (s) VALUES ('Ω');")));
    EXPECT_EQ(dialogs.Texts("error"), QStringList{CWin1252::RefusalMessage(QStringLiteral("Ω"))});
    // A null handle fails.
    EXPECT_FALSE(CSqlStatement::ExecuteScript(nullptr, "SELECT 1"));
}

TEST_F(SqlStatementTest, TextWindows1252CannotHoldIsRefused) {
    CSqlStatement insert(db, "INSERT INTO t (s) VALUES (?)");
    // In "Łódź", ó exists in Windows-1252 but Ł does not, so the refusal names Ł, the first
    // character that cannot be encoded.
    EXPECT_FALSE(insert.BindText(1, QStringLiteral("Łódź")));
    EXPECT_EQ(dialogs.Texts("error"), QStringList{CWin1252::RefusalMessage(QStringLiteral("Ł"))});

    // The same holds for names pasted into the statement itself.
    dialogs.log.clear();
    // The statement text itself is encoded too, so a name pasted into it is refused before
    // preparing.
    CSqlStatement bad(db, QStringLiteral("SELECT * FROM \"Ωmega\""));
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(dialogs.Texts("error"), QStringList{CWin1252::RefusalMessage(QStringLiteral("Ω"))});
    EXPECT_EQ(Count("SELECT count(*) FROM t"), 0);
}

TEST_F(SqlStatementTest, IdentifierQuoting) {
    struct Case {
        QString name;
        bool quotable;
        bool plain;
    };
    // quotable means QuoteIdentifier accepts the name; plain means it could appear unquoted. A
    // leading digit or a non-ASCII letter only needs quoting, while an empty name, a newline or Ω
    // is refused.
    const Case cases[] = {
        {"Persons", true, true},
        {"_x1", true, true},
        {"1x", true, false},
        {"Größe", true, false},
        {"a\"; DROP TABLE t; --", true, false},
        {"", false, false},
        {QStringLiteral("a\nb"), false, false},
        {QStringLiteral("Ωmega"), false, false},
    };
    for (const Case& c : cases) {
        QString quoted;
        EXPECT_EQ(CSqlStatement::QuoteIdentifier(c.name, quoted), c.quotable) << c.name.toStdString();
        EXPECT_EQ(CSqlStatement::IsPlainIdentifier(c.name), c.plain) << c.name.toStdString();
        if (c.quotable) {
            // A quoted name is one identifier, whatever it contains.
            ASSERT_TRUE(CSqlStatement(db, "CREATE TABLE " + quoted + " (ID integer)").Execute());
            EXPECT_EQ(Count("SELECT count(*) FROM sqlite_master WHERE name = '" +
                            QString(c.name).replace("'", "''") + "'"),
                      1);
        }
    }
    // The name carrying a DROP TABLE was taken as one identifier, so t survived.
    EXPECT_EQ(Count("SELECT count(*) FROM t"), 0);  // t survived the hostile name
}

TEST_F(SqlStatementTest, TransactionRollsBackUnlessCommitted) {
    {
        // Leaving the scope without Commit rolls the insert back, as the count of 0 shows.
        CSqlTransaction transaction(db);
        ASSERT_TRUE(transaction.IsActive());
        ASSERT_TRUE(CSqlStatement(db, "INSERT INTO t (s) VALUES ('gone')").Execute());
    }
    EXPECT_EQ(Count("SELECT count(*) FROM t"), 0);
    {
        CSqlTransaction transaction(db);
        ASSERT_TRUE(CSqlStatement(db, "INSERT INTO t (s) VALUES ('kept')").Execute());
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(Count("SELECT count(*) FROM t"), 1);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SqlStatementTest, TransactionThatCannotBeginIsReported) {
    // A second connection holds the write lock; this handle has no busy handler, so it fails at once.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.File("s.db")).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE makes the other connection take the write lock at once, before it writes
    // anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        CSqlTransaction transaction(db);
        EXPECT_FALSE(transaction.IsActive());
        // Commit on a transaction that never began fails as well.
        EXPECT_FALSE(transaction.Commit());
    }
    // The engine's text is shown only once, for the failed begin.
    EXPECT_EQ(dialogs.Texts("message"), QStringList{"database is locked"});
    // Releases the lock and closes the second connection, which TearDown does not close.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A box waits for the user; while it does, no transaction of ours may keep the write lock, or every
// other program writing to the file waits and finally fails. What is said inside a transaction is
// shown once the transaction has ended, in order.
TEST_F(SqlStatementTest, TextsRaisedInsideATransactionWaitUntilItHasEnded) {
    struct Case {
        const char* what;
        std::function<void(CLockProbingDialogs&)> run;
        QStringList shown;
    };
    const Case cases[] = {
        {"rolled back",
         [&](CLockProbingDialogs&) {
             // Both failures happen inside the transaction. Their texts appear in order only after
             // the destructor has rolled it back.
             CSqlTransaction transaction(db);
             EXPECT_FALSE(CSqlStatement(db, "INSERT INTO t (s) VALUES (NULL)").Execute());
             EXPECT_FALSE(CSqlStatement(db, "SELECT missing FROM t").IsValid());
         },
         {"NOT NULL constraint failed: t.s", "no such column: missing"}},
        {"committed",
         [&](CLockProbingDialogs& probe) {
             CSqlTransaction transaction(db);
             EXPECT_FALSE(CSqlStatement(db, "INSERT INTO nowhere VALUES (1)").Execute());
             EXPECT_TRUE(probe.shown.empty());
             EXPECT_TRUE(transaction.Commit());
             // The held text is shown by Commit itself, once the lock is released.
             EXPECT_EQ(probe.shown.size(), 1u);  // at the commit, not later
         },
         {"no such table: nowhere"}},
        {"a refused text in a controller's step inside the caller's transaction",
         [&](CLockProbingDialogs&) {
             CSqlTransaction transaction(db);
             // The inner Run fails on the refused bind, yet the next Run inside the same outer
             // transaction still succeeds. The refusal is shown only when the outer transaction
             // ends.
             EXPECT_FALSE(CSqlTransaction::Run(db, [&] {
                 CSqlStatement insert(db, "INSERT INTO t (s) VALUES (?)");
                 return insert.BindText(1, QStringLiteral("Ωmega")) && insert.Execute();
             }));
             EXPECT_TRUE(
                 CSqlTransaction::Run(db, [&] { return CSqlStatement(db, "DELETE FROM t").Execute(); }));
         },
         {CWin1252::RefusalMessage(QStringLiteral("Ω"))}},
        {"no transaction",
         [&](CLockProbingDialogs& probe) {
             EXPECT_FALSE(CSqlStatement(db, "SELECT missing FROM t").IsValid());
             // With no transaction open, the text is shown at once.
             EXPECT_EQ(probe.shown.size(), 1u);  // at once
         },
         {"no such column: missing"}},
    };
    for (const Case& c : cases) {
        // A new probe on the test's file for each case, so the lists of texts shown and of texts
        // shown under the lock start empty.
        CLockProbingDialogs probe(folder.File("s.db"));
        c.run(probe);
        EXPECT_EQ(probe.Texts(), c.shown) << c.what;
        EXPECT_EQ(probe.ShownUnderLock(), QStringList()) << c.what;
    }
}

}  // namespace
