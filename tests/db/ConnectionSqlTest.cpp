#include <gtest/gtest.h>

#include <functional>

#include "support/CLockProbingDialogs.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

// The connection's own statements go the way of every other statement: a failure shows the engine's
// text (after the transaction when one is open), while the questions whose failure is the answer
// (is the file readable, is a table there, the change counter, the key probing) stay quiet.
namespace {

class ConnectionSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(CSqlStatement(db.GetHandle(), "CREATE TABLE t (s varchar(50) not null)").Execute());
    }

    int Count() {
        CSqlStatement query(db.GetHandle(), "SELECT count(*) FROM t");
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
    }

    CTempFolder folder;
    QString path = folder.File("zel.s3db");
    CZelDatabase_SQLite db{QStringLiteral("Zel Database")};
};

TEST_F(ConnectionSqlTest, FailingStatementsShowTheEnginesText) {
    struct Case {
        const char* what;
        std::function<bool()> run;
        QStringList shown;
    };
    const Case cases[] = {
        {"commit without transaction",
         [&] { return db.Commit(); },
         {"cannot commit - no transaction is active"}},
        {"rollback without transaction",
         [&] { return db.Rollback(); },
         {"cannot rollback - no transaction is active"}},
        {"detach of a schema never attached",
         [&] { return db.DetachDatabase("elsewhere"); },
         {"no such database: elsewhere"}},
        {"a second begin",
         [&] {
             EXPECT_TRUE(db.BeginTransaction());
             const bool nested = db.BeginTransaction();
             EXPECT_TRUE(db.Rollback());
             return nested;
         },
         {"cannot start a transaction within a transaction"}},
        {"vacuum inside a transaction",
         [&] {
             EXPECT_TRUE(db.BeginTransaction());
             const bool vacuumed = db.Vacuum();
             EXPECT_TRUE(db.Rollback());
             return vacuumed;
         },
         {"cannot VACUUM from within a transaction"}},
    };
    for (const Case& c : cases) {
        CScriptedUserDialogs dialogs;
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(dialogs.Texts("message"), c.shown) << c.what;
    }
}

TEST_F(ConnectionSqlTest, BeginTakesTheWriteLockAndTextsWaitUntilTheTransactionHasEnded) {
    for (const bool commit : {true, false}) {
        CLockProbingDialogs probe(path);
        ASSERT_TRUE(db.BeginTransaction());
        // IMMEDIATE: the lock is taken at the begin, before anything is written.
        probe.Message("probe");
        EXPECT_EQ(probe.ShownUnderLock(), QStringList{"probe"});
        probe.shown.clear();

        ASSERT_TRUE(CSqlStatement(db.GetHandle(), "INSERT INTO t (s) VALUES ('kept')").Execute());
        EXPECT_FALSE(CSqlStatement(db.GetHandle(), "INSERT INTO t (s) VALUES (NULL)").Execute());
        EXPECT_TRUE(probe.shown.empty());
        EXPECT_TRUE(commit ? db.Commit() : db.Rollback());
        EXPECT_EQ(probe.Texts(), QStringList{"NOT NULL constraint failed: t.s"});
        EXPECT_EQ(probe.ShownUnderLock(), QStringList());
        EXPECT_EQ(Count(), 1);  // the committed row; the rolled-back one is gone
    }
}

TEST_F(ConnectionSqlTest, ProbesOfAFileTheKeyDoesNotOpenStayQuiet) {
    CScriptedUserDialogs dialogs;
    db.SetKey(QByteArray("right key"));
    ASSERT_TRUE(db.Open(folder.File("enc.s3db")));
    ASSERT_TRUE(db.IsReadable());
    ASSERT_TRUE(CSqlStatement(db.GetHandle(), "CREATE TABLE Persons (ID integer primary key)").Execute());
    ASSERT_EQ(db.EnableChangeCounter("Persons"), 1);
    db.Close();

    // A wrong key: Open tries every page size, and every question about the file fails quietly.
    db.SetKey(QByteArray("wrong key"));
    ASSERT_TRUE(db.Open(folder.File("enc.s3db")));
    EXPECT_FALSE(db.IsReadable());
    EXPECT_TRUE(db.IsKeyRejected());
    EXPECT_EQ(db.IsTableMissing("counter_table"), -1);
    int counter = -5;
    EXPECT_FALSE(db.ReadChangeCounter(counter));
    EXPECT_EQ(counter, -5);
    EXPECT_TRUE(db.IsUnchanged());
    EXPECT_EQ(db.GetNextId("Persons"), 0);
    EXPECT_EQ(dialogs.log.size(), 0u);

    // The right key opens it again, quietly too.
    db.SetKey(QByteArray("right key"));
    ASSERT_TRUE(db.Open(folder.File("enc.s3db")));
    EXPECT_TRUE(db.IsReadable());
    EXPECT_TRUE(db.ReadChangeCounter(counter));
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(dialogs.log.size(), 0u);
}

}  // namespace
