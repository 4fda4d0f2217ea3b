/*
 * Tests the SQLite wrapper on a file in a temporary folder. Open creates a missing file. After
 * Close every query returns its closed value. Table checks and next IDs work from exact names. The
 * wrapper also covers transactions, attaching other files, encryption keys, and a change counter
 * that notices writes from another process. The free helpers Exec and Number run SQL straight on
 * the wrapper's handle.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

bool Exec(CZelDatabase_SQLite& db, const QString& sql) {
    return CSqlStatement(db.GetHandle(), sql).Execute();
}

// Returns the first column of the first row, or -1 when the statement yields no row.
int Number(CZelDatabase_SQLite& db, const QString& sql) {
    CSqlStatement query(db.GetHandle(), sql);
    return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
}

class ZelDatabaseTest : public ::testing::Test {
protected:
    // The file does not exist yet, so every test starts from a newly created, empty database.
    void SetUp() override { ASSERT_TRUE(db.Open(path)); }

    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    // Must stay declared after folder, because it is initialised from it.
    QString path = folder.File("zel.s3db");
    CZelDatabase_SQLite db{QStringLiteral("Zel Database")};
};

TEST_F(ZelDatabaseTest, MissingFileIsCreatedAndReadable) {
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(db.GetPath(), path);
    EXPECT_TRUE(db.IsReadable());
    EXPECT_EQ(db.GetEngineVersion(), "3.6.15");
    EXPECT_EQ(db.GetUserVersion(), std::optional<QString>("0"));
    QString integrity;
    EXPECT_TRUE(db.CheckIntegrity(integrity));
    EXPECT_EQ(integrity, "ok\n");

    // After Close every call returns its closed value: a null handle, an empty engine version, no
    // user version, a refused transaction, -1 for the table check and 0 for the next ID.
    db.Close();
    EXPECT_EQ(db.GetHandle(), nullptr);
    EXPECT_EQ(db.GetEngineVersion(), QString());
    EXPECT_FALSE(db.IsReadable());
    EXPECT_FALSE(db.GetUserVersion().has_value());
    EXPECT_FALSE(db.BeginTransaction());
    EXPECT_EQ(db.IsTableMissing("Persons"), -1);
    EXPECT_EQ(db.GetNextId("Persons"), 0);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ZelDatabaseTest, OpenFailsWhereNoFileCanBe) {
    // Open fails because the folders on the path do not exist, and it leaves no handle behind.
    EXPECT_FALSE(db.Open(folder.File("no/such/folder/zel.s3db")));
    EXPECT_EQ(db.GetHandle(), nullptr);
}

TEST_F(ZelDatabaseTest, AllUsersProfileTokenIsExpanded) {
    qputenv("ALLUSERSPROFILE", folder.Path().toUtf8());
    // The %ALLUSERSPROFILE% token is replaced from the environment before the file is opened.
    EXPECT_TRUE(db.Open("%ALLUSERSPROFILE%/shared.s3db"));
    qunsetenv("ALLUSERSPROFILE");
    EXPECT_EQ(db.GetPath(), folder.Path() + "/shared.s3db");
    EXPECT_TRUE(QFile::exists(folder.File("shared.s3db")));
}

// IsTableMissing gives 0 only for a real table whose name matches exactly, and 1 otherwise.
// GetNextId is the largest ID plus one, 1 for an empty table, and 0 when nothing can be read.
TEST_F(ZelDatabaseTest, IsTableMissingAndGetNextId) {
    ASSERT_TRUE(Exec(db, "CREATE TABLE Persons (ID integer primary key, Name text)"));
    ASSERT_TRUE(Exec(db, "CREATE TABLE Groups (ID integer primary key)"));
    ASSERT_TRUE(Exec(db, "INSERT INTO Groups (ID) VALUES (3), (41), (7)"));
    ASSERT_TRUE(Exec(db, "CREATE VIEW Machines AS SELECT * FROM Groups"));
    ASSERT_TRUE(Exec(db, "CREATE INDEX Movements ON Groups (ID)"));
    struct Case {
        QString table;
        int missing;
        int nextId;
    };
    const Case cases[] = {
        {"Persons", 0, 1},    // empty
        {"Groups", 0, 42},    // largest ID 41
        {"Machines", 1, 42},  // a view is not a table, though IDs can be read from it
        {"Movements", 1, 0},  // an index neither
        {"Tests", 1, 0},      // missing
        {"persons", 1, 1},    // the name must match exactly; the engine still finds the table
        {"Groups; DROP TABLE Groups", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db.IsTableMissing(c.table), c.missing) << c.table.toStdString();
        EXPECT_EQ(db.GetNextId(c.table), c.nextId) << c.table.toStdString();
    }
    // The injection-like name ran nothing: Groups is still there.
    EXPECT_EQ(db.IsTableMissing("Groups"), 0);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ZelDatabaseTest, TransactionsAndVacuum) {
    ASSERT_TRUE(Exec(db, "CREATE TABLE t (x)"));
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(Exec(db, "INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(db.Rollback());
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(Exec(db, "INSERT INTO t VALUES (2)"));
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(Number(db, "SELECT sum(x) FROM t"), 2);
    // The transaction was already committed, so a second Commit has nothing open to end and
    // returns false.
    EXPECT_FALSE(db.Commit());  // nothing to commit
    EXPECT_TRUE(db.Vacuum());
}

TEST_F(ZelDatabaseTest, AttachTakesAnyPathButOnlyPlainSchemaNames) {
    // The file name contains quotes, a semicolon and a schema command, so the path must be passed
    // as a value and not as SQL text.
    const QString other = folder.File("other's \"db\"; DETACH main.s3db");
    struct Case {
        QString path;
        QString schema;
        bool attaches;
    };
    const Case cases[] = {
        {other, "partner", true},
        {folder.File("b.s3db"), "x; DROP TABLE t", false},
        {folder.File("b.s3db"), "main", false},  // taken; the engine refuses it
        {folder.File("b.s3db"), "", false},
        {folder.File("b.s3db"), "\"q\"", false},
    };
    ASSERT_TRUE(Exec(db, "CREATE TABLE t (x)"));
    for (const Case& c : cases) {
        EXPECT_EQ(db.AttachDatabase(c.path, c.schema), c.attaches) << c.schema.toStdString();
    }
    EXPECT_TRUE(QFile::exists(other));  // the odd name was taken as the file name, nothing else
    // Creating a table in the partner schema proves the attach took effect.
    ASSERT_TRUE(Exec(db, "CREATE TABLE partner.p (y)"));
    EXPECT_TRUE(db.DetachDatabase("partner"));
    // Already detached, so the second call fails. The injection-like schema name below is refused,
    // and table t survives.
    EXPECT_FALSE(db.DetachDatabase("partner"));
    EXPECT_FALSE(db.DetachDatabase("t; DROP TABLE t"));
    EXPECT_EQ(db.IsTableMissing("t"), 0);
}

TEST_F(ZelDatabaseTest, KeyedFileIsUnreadableUntilTheRightKey) {
    // The length is given explicitly so the embedded zero byte is part of the key.
    const QByteArray key("\x00\x01 geheim \xFF", 11);
    db.Close();
    ASSERT_TRUE(db.SetKey(key));
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(Exec(db, "CREATE TABLE t (x)"));
    db.Close();
    ASSERT_TRUE(db.ClearKey());
    EXPECT_FALSE(db.HasKey());

    struct Case {
        std::optional<QByteArray> key;
        bool readable;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QByteArray("falsch"), false},
        {key.left(10), false},
        {key, true},
    };
    // ClearKey comes first because SetKey with no key leaves the current key in place. Without it,
    // the no-key case would keep the previous case's key.
    for (const Case& c : cases) {
        db.ClearKey();
        db.SetKey(c.key);
        ASSERT_TRUE(db.Open(path));  // the key shows only at the first statement
        EXPECT_EQ(db.IsReadable(), c.readable);
    }
    // The loop ends on the full key, so that is the key still held.
    EXPECT_TRUE(db.HasKey());
    EXPECT_EQ(db.CopyKey(), std::optional<QByteArray>(key));
    EXPECT_TRUE(db.SetKey(std::nullopt));  // none changes nothing
    EXPECT_EQ(db.CopyKey(), std::optional<QByteArray>(key));
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ZelDatabaseTest, ChangeCounterSeesAnotherInstance) {
    ASSERT_TRUE(Exec(db, "CREATE TABLE Persons (ID integer primary key, Name text)"));
    // 1 means the counter is in place for the table, and a second call on the same handle gives 1
    // again. A missing table gives -1 and the engine's message.
    ASSERT_EQ(db.EnableChangeCounter("Persons"), 1);
    EXPECT_EQ(db.EnableChangeCounter("Persons"), 1);  // again on the same handle: already in place
    EXPECT_EQ(db.EnableChangeCounter("NoSuchTable"), -1);
    // A trigger on a table that is not there fails like any other statement, with the engine's text.
    EXPECT_EQ(dialogs.Texts("message"), QStringList{"no such table: NoSuchTable"});
    dialogs.log.clear();
    EXPECT_TRUE(db.IsUnchanged());

    // Our own changes move the file's counter and our count together.
    ASSERT_TRUE(Exec(db, "INSERT INTO Persons (Name) VALUES ('a'), ('b')"));
    ASSERT_TRUE(Exec(db, "UPDATE Persons SET Name = 'c'"));
    // Four row changes: two inserted rows plus the same two rows updated.
    EXPECT_EQ(CZelDatabase_SQLite::ChangeCount(), 4);
    EXPECT_TRUE(db.IsUnchanged());

    QProcess other;
    other.start(MYODEX_DB_COUNTER_HELPER, {path});
    ASSERT_TRUE(other.waitForFinished(120000));
    ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    // The first check sees the other process's write and adopts the new counter, so the next check
    // is true again.
    EXPECT_FALSE(db.IsUnchanged());
    EXPECT_TRUE(db.IsUnchanged());
    EXPECT_EQ(Number(db, "SELECT count(*) FROM Persons"), 3);

    // counter_table outlives the connection, and the next Open adopts its count.
    EXPECT_EQ(db.DropChangeCounter(), -1);
    db.Close();
    CZelDatabase_SQLite again("Zel Database");
    ASSERT_TRUE(again.Open(path));
    int counter = -1;
    ASSERT_TRUE(again.ReadChangeCounter(counter));
    // 5 is our four changes plus the helper's single insert, which also takes Persons to three
    // rows.
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(CZelDatabase_SQLite::ChangeCount(), 5);
    EXPECT_TRUE(again.IsUnchanged());
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ZelDatabaseTest, OnlyWatchedTablesAreCounted) {
    ASSERT_TRUE(Exec(db, "CREATE TABLE Persons (ID integer primary key)"));
    ASSERT_TRUE(Exec(db, "CREATE TABLE Other (ID integer primary key)"));
    ASSERT_TRUE(Exec(db, "CREATE TABLE MyodexTests (ID integer primary key)"));
    ASSERT_TRUE(Exec(db, "INSERT INTO Persons VALUES (1)"));
    ASSERT_TRUE(Exec(db, "INSERT INTO Other VALUES (1)"));
    ASSERT_TRUE(Exec(db, "INSERT INTO MyodexTests VALUES (1)"));
    ASSERT_TRUE(Exec(db, "DELETE FROM MyodexTests WHERE ID = 1"));
    // 3 is the one Persons insert plus the insert and delete in MyodexTests. The insert into Other
    // is not counted, and no EnableChangeCounter call was needed for this.
    EXPECT_EQ(CZelDatabase_SQLite::ChangeCount(), 3);
    int counter = -1;
    // With no counter table, ReadChangeCounter fails and leaves the out value untouched.
    EXPECT_FALSE(db.ReadChangeCounter(counter));  // no counter table yet
    EXPECT_EQ(counter, -1);
}

}  // namespace
