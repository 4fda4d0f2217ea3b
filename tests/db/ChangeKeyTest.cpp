#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

using Key = std::optional<QByteArray>;

const QByteArray kPlainHeader("SQLite format 3\0", 16);

bool Exec(CZelDatabase_SQLite& db, const QString& sql) {
    return CSqlStatement(db.GetHandle(), sql).Execute();
}

int Number(CZelDatabase_SQLite& db, const QString& sql) {
    CSqlStatement query(db.GetHandle(), sql, CSqlStatement::Report::Silent);
    return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
}

QByteArray FirstBytes(const QString& path) {
    return CTempFolder::Read(path).left(16);
}

// What a fresh connection sees in the file with a given key: -1 when it cannot read it, else the
// number of persons.
int PersonsSeenWith(const QString& path, const Key& key) {
    CZelDatabase_SQLite other("Check");
    other.SetKey(key);
    if (!other.Open(path) || !other.IsReadable()) {
        return -1;
    }
    return Number(other, "SELECT count(*) FROM Persons");
}

class ChangeKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(Exec(db, "CREATE TABLE Persons (ID integer primary key, Name varchar(50))"));
        ASSERT_TRUE(Exec(db, "CREATE INDEX PersonsByName ON Persons (Name)"));
        ASSERT_TRUE(Exec(db, "CREATE VIEW Names AS SELECT Name FROM Persons"));
        ASSERT_TRUE(Exec(db, "PRAGMA user_version = 7"));
        ASSERT_EQ(db.EnableChangeCounter("Persons"), 1);
        AddPerson();
    }

    void AddPerson() {
        CSqlStatement insert(db.GetHandle(), "INSERT INTO Persons (Name) VALUES (?)");
        ASSERT_TRUE(insert.BindText(1, QStringLiteral("Jürgen Groß")) && insert.Execute());
        ++persons;
    }

    // Only the database itself remains in the folder: no copy, no journal left behind.
    QStringList FolderEntries() const { return QDir(folder.Path()).entryList(QDir::Files); }

    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    QString path = folder.File("zel.s3db");
    CZelDatabase_SQLite db{"Zel Database"};
    int persons = 0;
};

TEST_F(ChangeKeyTest, EveryDirectionRewritesTheFile) {
    const QByteArray builtIn = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray password = QStringLiteral("Passwört").toLatin1();
    const Key steps[] = {std::nullopt, builtIn,      password, QByteArray("anderes"),
                         QByteArray(), std::nullopt, builtIn,  std::nullopt};
    Key previous;
    for (const Key& key : steps) {
        const bool encrypted = key && !key->isEmpty();
        db.IsUnchanged();  // the checking connections below reset the process-wide count
        const int counterBefore = CZelDatabase_SQLite::ChangeCount();
        SCOPED_TRACE(encrypted ? key->toHex().toStdString() : std::string("none"));

        ASSERT_TRUE(db.ChangeKey(key));
        EXPECT_EQ(db.HasKey(), encrypted);
        EXPECT_EQ(db.CopyKey(), encrypted ? key : std::nullopt);
        EXPECT_EQ(FirstBytes(path) == kPlainHeader, !encrypted);
        EXPECT_EQ(FolderEntries(), QStringList{"zel.s3db"});

        // The connection goes on working, with its change counter, and schema and user version
        // came along.
        EXPECT_TRUE(db.IsReadable());
        EXPECT_EQ(CZelDatabase_SQLite::ChangeCount(), counterBefore);
        AddPerson();
        EXPECT_TRUE(db.IsUnchanged());
        EXPECT_EQ(Number(db, "SELECT n FROM counter_table"), persons);
        EXPECT_EQ(db.GetUserVersion(), std::optional<QString>("7"));
        EXPECT_EQ(db.IsTableMissing("Persons"), 0);
        EXPECT_EQ(Number(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('PersonsByName', 'Names')"),
                  2);
        CSqlStatement name(db.GetHandle(), "SELECT Name FROM Names LIMIT 1");
        ASSERT_EQ(name.Step(), CSqlStatement::StepResult::Row);
        EXPECT_EQ(name.ColumnText(0), QStringLiteral("Jürgen Groß"));

        // Another connection reads it with this key only.
        EXPECT_EQ(PersonsSeenWith(path, key), persons);
        EXPECT_EQ(PersonsSeenWith(path, QByteArray("falsch")), -1);
        if (encrypted) {
            EXPECT_EQ(PersonsSeenWith(path, std::nullopt), -1);
        }
        if (previous != key && previous && !previous->isEmpty()) {
            EXPECT_EQ(PersonsSeenWith(path, previous), -1);  // the old key no longer opens it
        }
        previous = key;
    }
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ChangeKeyTest, PlainResultOpensInTheStockShell) {
    ASSERT_TRUE(db.ChangeKey(QByteArray("geheim")));
    ASSERT_TRUE(db.ChangeKey(std::nullopt));
    QProcess shell;
    shell.start("sqlcipher", {path, "SELECT count(*) FROM Persons;"});
    if (!shell.waitForStarted()) {
        GTEST_SKIP() << "sqlcipher shell not installed";
    }
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.readAllStandardOutput().trimmed(), QByteArray::number(persons));
}

TEST_F(ChangeKeyTest, FailureLosesNothing) {
    const QByteArray key("geheim");
    ASSERT_TRUE(db.ChangeKey(key));
    const QByteArray fileBefore = CTempFolder::Read(path);

    // A transaction is open: re-keying would commit it halfway.
    ASSERT_TRUE(db.BeginTransaction());
    AddPerson();
    for (const Key& next : {Key(std::nullopt), Key(QByteArray("anderes"))}) {
        EXPECT_FALSE(db.ChangeKey(next));
        EXPECT_EQ(db.CopyKey(), Key(key));
    }
    ASSERT_TRUE(db.Rollback());
    --persons;
    EXPECT_EQ(CTempFolder::Read(path), fileBefore);

    // The copy fails halfway (its schema name is taken): the copy goes, the file and key stay.
    ASSERT_TRUE(db.AttachDatabase(folder.File("taken.s3db"), "myodex_export"));
    EXPECT_FALSE(db.ChangeKey(std::nullopt));
    EXPECT_EQ(db.CopyKey(), Key(key));
    EXPECT_EQ(FolderEntries(), (QStringList{"taken.s3db", "zel.s3db"}));
    ASSERT_TRUE(db.DetachDatabase("myodex_export"));
    QFile::remove(folder.File("taken.s3db"));
    EXPECT_EQ(CTempFolder::Read(path), fileBefore);
    EXPECT_EQ(PersonsSeenWith(path, key), persons);

    // A file the held key does not open is left alone.
    CZelDatabase_SQLite wrong("Wrong");
    wrong.SetKey(QByteArray("falsch"));
    ASSERT_TRUE(wrong.Open(path));
    for (const Key& next : {Key(std::nullopt), Key(QByteArray("anderes"))}) {
        EXPECT_FALSE(wrong.ChangeKey(next));
    }
    EXPECT_EQ(CTempFolder::Read(path), fileBefore);
    EXPECT_EQ(FolderEntries(), QStringList{"zel.s3db"});

    db.Close();
    EXPECT_FALSE(db.ChangeKey(std::nullopt));  // nothing open
    EXPECT_EQ(PersonsSeenWith(path, key), persons);
}

}  // namespace
