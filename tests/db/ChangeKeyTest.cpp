#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <thread>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelKeyProbe.h"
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
    // The journal, kept between transactions, does not count.
    QStringList FolderEntries() const {
        QStringList entries = QDir(folder.Path()).entryList(QDir::Files);
        entries.removeAll(QStringLiteral("zel.s3db-journal"));
        return entries;
    }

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

// A file keyed with the codec's own statements, as the earlier program wrote them (with the 1 KB
// pages of its engine, or the default pages of today's), opens through the connection with the same
// password; a wrong password changes not one byte of it.
TEST(CodecTest, FileKeyedByTheEngineOpensWithItsPassword) {
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    for (const int pageSize : {1024, 4096}) {
        SCOPED_TRACE(pageSize);
        const QString path = folder.File(QStringLiteral("alt%1.s3db").arg(pageSize));
        {
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
            const QByteArray setup =
                QStringLiteral(
                    "PRAGMA cipher='aes128cbc'; PRAGMA legacy=1; PRAGMA legacy_page_size=%1;"
                    "PRAGMA key='Kennwort 7'; PRAGMA page_size=%1;"
                    "CREATE TABLE Persons (ID integer primary key, Name varchar(50));"
                    "INSERT INTO Persons (Name) VALUES ('Alt');")
                    .arg(pageSize)
                    .toLatin1();
            EXPECT_EQ(sqlite3_exec(handle, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(handle);
            sqlite3_close(handle);
        }
        const QByteArray file = CTempFolder::Read(path);
        ASSERT_NE(file.left(16), kPlainHeader);
        ASSERT_EQ(file.size() % pageSize, 0);

        struct Case {
            const char* typed;
            bool opens;
        };
        for (const Case& c : {Case{"falsch", false}, Case{"", false}, Case{"Kennwort 7", true}}) {
            SCOPED_TRACE(c.typed);
            dialogs.passwordAnswers.push_back({true, QString::fromLatin1(c.typed), {}});
            CZelDatabase_SQLite db("Zel Database");
            const CZelKeyProbe::Result result = CZelKeyProbe::Probe(
                db, path, std::nullopt, QByteArray::fromHex("00112233445566778899aabbccddeeff"), dialogs);
            EXPECT_EQ(result.outcome,
                      c.opens ? CZelKeyProbe::Outcome::Opened : CZelKeyProbe::Outcome::WrongPassword);
            EXPECT_EQ(result.mode, 2);
            if (c.opens) {
                EXPECT_EQ(Number(db, "SELECT count(*) FROM Persons"), 1);
                EXPECT_EQ(db.CopyKey(), Key(QByteArray("Kennwort 7")));
                // Re-keyed and back, the file keeps its pages and opens again.
                ASSERT_TRUE(db.ChangeKey(QByteArray("anders")));
                ASSERT_TRUE(db.ChangeKey(QByteArray("Kennwort 7")));
                EXPECT_EQ(PersonsSeenWith(path, QByteArray("Kennwort 7")), 1);
            } else {
                EXPECT_EQ(db.GetHandle(), nullptr);
                EXPECT_EQ(CTempFolder::Read(path), file);
            }
        }
    }
    EXPECT_TRUE(dialogs.passwordAnswers.empty());
}

// Plays another running program through db_key_helper: one command a line, one answer a line.
class COtherProgram {
public:
    COtherProgram(const QString& path, const Key& key) {
        m_process.start(MYODEX_DB_KEY_HELPER, {"session", path, Hex(key)});
        m_started = m_process.waitForStarted() && Read() == "ok";
    }
    ~COtherProgram() {
        Send("quit");
        m_process.waitForFinished(10000);
    }
    bool Started() const { return m_started; }
    QString Command(const QString& line) {
        Send(line);
        return Read();
    }
    static QString Hex(const Key& key) {
        return key && !key->isEmpty() ? QString::fromLatin1(key->toHex()) : QStringLiteral("-");
    }

private:
    void Send(const QString& line) { m_process.write((line + '\n').toUtf8()); }
    QString Read() {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    bool m_started = false;
};

TEST_F(ChangeKeyTest, AnotherProgramsWritesSurviveEveryDirection) {
    COtherProgram other(path, std::nullopt);
    ASSERT_TRUE(other.Started());
    const Key steps[] = {QByteArray("geheim"), QByteArray::fromHex("00112233445566778899aabbccddeeff"),
                         std::nullopt, std::nullopt, QByteArray("wieder")};
    Key current;
    for (const Key& next : steps) {
        const bool changes = COtherProgram::Hex(next) != COtherProgram::Hex(current);
        SCOPED_TRACE(COtherProgram::Hex(current).toStdString() + " -> " +
                     COtherProgram::Hex(next).toStdString());
        // The other program writes right before the change; the change keeps that row.
        ASSERT_EQ(other.Command("insert vorher"), "ok");
        ++persons;
        ASSERT_TRUE(db.ChangeKey(next));
        EXPECT_EQ(FolderEntries(), QStringList{"zel.s3db"});

        // Its next write either lands in the very same file or fails with the engine's plain words,
        // never into a file that is no longer the database.
        const QString answer = other.Command("insert danach");
        if (changes) {
            EXPECT_TRUE(answer.startsWith("error: ") && answer.contains("not a database"))
                << answer.toStdString();
            ASSERT_EQ(other.Command("reopen " + COtherProgram::Hex(next)), "ok");
            ASSERT_EQ(other.Command("insert danach"), "ok");
        } else {
            EXPECT_EQ(answer, "ok");
        }
        ++persons;
        AddPerson();
        EXPECT_EQ(Number(db, "SELECT count(*) FROM Persons"), persons);
        EXPECT_EQ(other.Command("count"), QString::number(persons));
        current = next;
    }
    EXPECT_EQ(PersonsSeenWith(path, current), persons);
}

// A program killed in the middle of a change of key leaves the database (and at most its journal)
// and nothing else; the file opens with the old or the new key and has lost nothing.
TEST_F(ChangeKeyTest, KilledDuringChangeKeyLeavesOneUsableFile) {
    // Enough pages that a re-key takes a while and the kill falls inside one.
    ASSERT_TRUE(db.BeginTransaction());
    {
        CSqlStatement insert(db.GetHandle(), "INSERT INTO Persons (Name) VALUES (?)");
        const QString name = QString(1500, QLatin1Char('x'));
        for (int i = 0; i < 3000; ++i) {
            ASSERT_TRUE(insert.BindText(1, name) && insert.Execute());
            insert.Reset();
            ++persons;
        }
    }
    ASSERT_TRUE(db.Commit());
    db.Close();

    const Key keys[] = {std::nullopt, QByteArray("erster"), QByteArray("zweiter")};
    Key current;
    QRandomGenerator random(4711);
    for (int round = 0; round < 6; ++round) {
        const Key next = keys[(round + 1) % 3];
        SCOPED_TRACE(round);
        QProcess program;
        program.start(MYODEX_DB_KEY_HELPER,
                      {"rekey-loop", path, COtherProgram::Hex(current), COtherProgram::Hex(next)});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program.waitForReadyRead(30000));
        ASSERT_EQ(program.readLine().trimmed(), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(20, 400)));
        ::kill(pid_t(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(10000));

        EXPECT_EQ(FolderEntries(), QStringList{"zel.s3db"});
        // The old key rolls an interrupted change back; after a finished one the new key reads it.
        // Keys that do not fit are tried first, as the start-up tries none and the built-in key
        // before the password: they must leave the file and its journal alone.
        int opened = 0;
        for (int k = 0; k < 3; ++k) {
            const Key& key = keys[(round + k) % 3];
            const int seen = PersonsSeenWith(path, key);
            EXPECT_TRUE(seen == -1 || seen == persons) << seen;
            if (seen == persons) {
                current = key;
                ++opened;
            }
        }
        ASSERT_EQ(opened, 1);
        CZelDatabase_SQLite check("Check");
        check.SetKey(current);
        ASSERT_TRUE(check.Open(path) && check.IsReadable());
        QString integrity;
        EXPECT_TRUE(check.CheckIntegrity(integrity));
        EXPECT_EQ(integrity, "ok\n");
    }
    EXPECT_EQ(FolderEntries(), QStringList{"zel.s3db"});
}

}  // namespace
