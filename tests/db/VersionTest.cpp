/*
 * Tests how the program records itself in the shared file. RecordVersion writes one
 * SoftwareVersion row and one TestReferences row per program, and the version and test-reference
 * controllers read, add, update and delete those rows. Failed writes must reach the user dialogs
 * with the engine's text. A person may not be deleted while another program's table still holds
 * tests of that person, and stale references can be pruned. Several helper processes started
 * together on a new file must leave one row of this program in each table and one copy of the
 * delivered catalogue.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>
#include <vector>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelTestrefDataCtrl.h"
#include "db/CZelVersionDataCtrl.h"
#include "platform/CDayNumber.h"
#include "records/CTemplateDatabase.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"
#include "support/StartLine.h"

namespace {

// One SoftwareVersion row as GetAllVersions returns it, with Created and LastChange as CDayNumber
// values.
struct VersionRow {
    QString software;
    QString version;
    double created;
    double lastChange;
};

// Each test gets a fresh temporary folder and a new zel.s3db opened in it. The dialogs log is how
// tests check that nothing was shown.
class VersionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Open(folder.File("zel.s3db"))); }

    bool Exec(const QString& sql) { return CSqlStatement(db.GetHandle(), sql).Execute(); }

    // GetAllVersions fills four lists. Position i in each list is taken as one row, so the lists
    // are read as parallel columns indexed by the software list's size.
    std::vector<VersionRow> Versions() {
        QStringList software, version;
        QList<double> created, lastChange;
        EXPECT_TRUE(CZelVersionDataCtrl(db).GetAllVersions(software, version, created, lastChange));
        std::vector<VersionRow> rows;
        for (qsizetype i = 0; i < software.size(); ++i) {
            rows.push_back({software[i], version[i], created[i], lastChange[i]});
        }
        return rows;
    }

    QList<CZelTestref> Testrefs() {
        QList<CZelTestref> refs;
        EXPECT_TRUE(CZelTestrefDataCtrl(db).GetAllTestrefs(refs));
        return refs;
    }

    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    // Declared last so it is destroyed first, which closes the file before the temporary folder
    // goes away.
    CZelDatabase_SQLite db{"Zel Database"};
};

TEST_F(VersionTest, NewFileGetsOneRowInEachTable) {
    // The two timestamps bracket the call, so the stored Created must fall between them.
    const double before = CDayNumber::Now();
    ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db));
    const double after = CDayNumber::Now();

    const auto versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].software, "Myodex Software");
    EXPECT_EQ(versions[0].version, "3.0.12.0");
    EXPECT_GE(versions[0].created, before);
    EXPECT_LE(versions[0].created, after);
    // On first recording, LastChange starts equal to Created.
    EXPECT_EQ(versions[0].lastChange, versions[0].created);

    const auto refs = Testrefs();
    ASSERT_EQ(refs.size(), 1);
    EXPECT_EQ(refs[0].ID, 1);
    EXPECT_EQ(refs[0].Software, "Myodex Software");
    EXPECT_EQ(refs[0].TableName, "MyodexTests");
    EXPECT_GE(refs[0].Created, before);
    EXPECT_LE(refs[0].Created, after);

    // The same build again changes nothing.
    ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db));
    const auto again = Versions();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].version, versions[0].version);
    EXPECT_EQ(again[0].created, versions[0].created);
    EXPECT_EQ(again[0].lastChange, versions[0].lastChange);
    EXPECT_EQ(Testrefs().size(), 1);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(VersionTest, NewerBuildUpdatesVersionAndLastChangeOnly) {
    ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db));
    // Stamps of long ago, so that a change of LastChange shows without waiting.
    ASSERT_TRUE(Exec("UPDATE SoftwareVersion SET Created = 1.5, LastChange = 2.5"));

    const double before = CDayNumber::Now();
    ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db, "3.1.0.0"));
    auto versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].version, "3.1.0.0");
    // Created keeps the old stamp; only Version and LastChange move.
    EXPECT_EQ(versions[0].created, 1.5);
    EXPECT_GE(versions[0].lastChange, before);

    // A row left with an empty version is brought up to date, not doubled.
    ASSERT_TRUE(Exec("UPDATE SoftwareVersion SET Version = '', LastChange = 2.5"));
    ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db, "3.1.0.0"));
    versions = Versions();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].version, "3.1.0.0");
    EXPECT_EQ(versions[0].created, 1.5);
    EXPECT_GE(versions[0].lastChange, before);

    // Another program's row is its own business; with two rows of ours the last one read wins.
    CZelVersionDataCtrl ctrl(db);
    ASSERT_TRUE(ctrl.AddVersion("Andere Software", "1.0"));
    ASSERT_TRUE(ctrl.AddVersion("Myodex Software", "2.9"));
    // GetVersion leaves the out value as it was when no row matches, which the sentinel text
    // shows.
    QString version = "untouched";
    ASSERT_TRUE(ctrl.GetVersion("Myodex Software", version));
    EXPECT_EQ(version, "2.9");
    version = "untouched";
    ASSERT_TRUE(ctrl.GetVersion("Niemand", version));
    EXPECT_EQ(version, "untouched");
    EXPECT_TRUE(dialogs.log.empty());
}

// Both tables are dropped so each write fails in the engine, and its message is expected as one
// "message" dialog.
TEST_F(VersionTest, WritesThatFailAreReported) {
    CZelVersionDataCtrl versions(db);
    CZelTestrefDataCtrl testrefs(db);
    ASSERT_TRUE(Exec("DROP TABLE SoftwareVersion"));
    ASSERT_TRUE(Exec("DROP TABLE TestReferences"));
    CZelTestref ref;
    ref.Software = "X";
    ref.TableName = "Y";
    struct Case {
        const char* what;
        std::function<bool()> write;
        QString message;
    };
    const Case cases[] = {
        {"add version", [&] { return versions.AddVersion("X", "1"); }, "no such table: SoftwareVersion"},
        {"update version", [&] { return versions.UpdateVersion("X", "1"); },
         "no such table: SoftwareVersion"},
        {"add reference", [&] { return testrefs.AddTestref(ref); }, "no such table: TestReferences"},
        {"delete reference", [&] { return testrefs.DeleteTestref(ref); }, "no such table: TestReferences"},
        {"text it cannot hold",
         [&] {
             // A fresh controller writes text outside what the file can hold. It fails with no
             // engine message, only an error dialog.
             CZelVersionDataCtrl again(db);
             return again.AddVersion("X", "Ω");
         },
         ""},
    };
    // The log is cleared before each case, so every case's dialogs are compared on their own.
    for (const Case& c : cases) {
        dialogs.log.clear();
        EXPECT_FALSE(c.write()) << c.what;
        EXPECT_EQ(dialogs.Texts("message"), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.what;
    }
    // Only the last case's dialogs remain after the loop, so this single error is the refused
    // character's.
    EXPECT_EQ(dialogs.Texts("error").size(), 1);  // the refused character
}

class PersonDeletionTest : public VersionTest {
protected:
    void SetUp() override {
        VersionTest::SetUp();
        // RecordVersion adds this program's own reference (MyodexTests), so with the five below
        // there are six references.
        ASSERT_TRUE(CZelVersionDataCtrl::RecordVersion(db));
        // Our own tests table, and the tables of other programs sharing the file.
        ASSERT_TRUE(Exec("CREATE TABLE MyodexTests (ID integer primary key, PersonID integer)"));
        ASSERT_TRUE(Exec("CREATE TABLE OtherTests (ID integer primary key, PersonID integer)"));
        // The doubled quotes make the table's real name Odd "Tests"; --. The reference below
        // stores that name, so the check must quote it as an identifier when it builds a query.
        ASSERT_TRUE(
            Exec("CREATE TABLE \"Odd \"\"Tests\"\"; --\" (ID integer primary key, PersonID integer)"));
        ASSERT_TRUE(Exec("CREATE TABLE NoPersonColumn (ID integer primary key)"));
        ASSERT_TRUE(Exec("INSERT INTO MyodexTests (PersonID) VALUES (1), (2), (3)"));
        ASSERT_TRUE(Exec("INSERT INTO OtherTests (PersonID) VALUES (2)"));
        ASSERT_TRUE(Exec("INSERT INTO \"Odd \"\"Tests\"\"; --\" (PersonID) VALUES (3)"));
        CZelTestrefDataCtrl testrefs(db);
        // The references cover an existing table, the oddly named one, a table that does not exist
        // (GoneTests), a table without a PersonID column, and a name with a line break that no
        // table has.
        for (const auto& [software, table] :
             std::initializer_list<std::pair<QString, QString>>{{"Andere Software", "OtherTests"},
                                                                {"Dritte Software", "Odd \"Tests\"; --"},
                                                                {"Alte Software", "GoneTests"},
                                                                {"Spalte fehlt", "NoPersonColumn"},
                                                                {"Kaputt", QStringLiteral("Bad\nName")}}) {
            CZelTestref ref;
            ref.Software = software;
            ref.TableName = table;
            ASSERT_TRUE(testrefs.AddTestref(ref));
        }
    }
};

// Only a person with rows in another program's table blocks the deletion, and the message names
// that program. Missing tables and the table without PersonID produce no message.
TEST_F(PersonDeletionTest, OtherProgramsTestsKeepThePerson) {
    struct Case {
        int personId;
        QString firstName;
        QString lastName;
        QString message;  // empty: the deletion may go on
    };
    const Case cases[] = {
        {1, "Anna", "Meier", ""},  // tests of this program only
        {2, "Jürgen", "Groß",
         "Person 'Jürgen Groß'\nTest(s) befinden sich in 'Andere Software'.\n\n"
         "Bitte löschen Sie zunächst den Test(s) aus der anderen Software."},
        {3, "Eva", "Ödegaard",
         "Person 'Eva Ödegaard'\nTest(s) befinden sich in 'Dritte Software'.\n\n"
         "Bitte löschen Sie zunächst den Test(s) aus der anderen Software."},
        {4, "Max", "Muster", ""},  // no tests anywhere
    };
    for (const Case& c : cases) {
        dialogs.log.clear();
        // A new controller for each case, so no state carries over between people.
        CZelTestrefDataCtrl testrefs(db);
        EXPECT_EQ(testrefs.MayDeletePersonTests(c.personId, c.firstName, c.lastName), c.message.isEmpty())
            << c.personId;
        EXPECT_EQ(dialogs.Texts("message"), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.personId;
    }

    // The check, asked inside the deletion's transaction, writes nothing; pruning is a step of its own
    // that deletes the references to tables that do not exist and keeps the others.
    const auto tables = [this] {
        QStringList names;
        for (const CZelTestref& ref : Testrefs()) {
            names.append(ref.TableName);
        }
        return names;
    };
    // All six references are still there after the checks, so the checks wrote nothing.
    EXPECT_EQ(tables().size(), 6);
    EXPECT_TRUE(CZelTestrefDataCtrl(db).PruneStaleTestrefs());
    // GoneTests and the line-break name are removed because no such tables exist. NoPersonColumn
    // stays because its table exists, even without a PersonID column.
    EXPECT_EQ(tables(), (QStringList{"MyodexTests", "OtherTests", "Odd \"Tests\"; --", "NoPersonColumn"}));
    // IsTableMissing returns 0 for a table that exists.
    EXPECT_EQ(db.IsTableMissing("OtherTests"), 0);
}

// Programs started at the same moment on a new file: each records itself and runs the standard-data
// update, and the file ends up with one row of this program in each bookkeeping table and one copy
// of the delivered catalogue, whoever came first.
TEST(StartupRaceTest, ProgramsStartingTogetherRecordTheProgramOnce) {
    // Four processes race, and the race is repeated five times on fresh files to meet different
    // orderings.
    constexpr int kPrograms = 4;
    constexpr int kRounds = 5;
    CScriptedUserDialogs dialogs;
    CTempFolder data;
    // The variable points template extraction into the temporary folder. It is removed again so
    // later code does not see it.
    qputenv("MYODEX_DATA_DIR", data.Path().toUtf8());
    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    const QString templatePath = CTemplateDatabase::FilePath();
    qunsetenv("MYODEX_DATA_DIR");
    for (int round = 0; round < kRounds; ++round) {
        CTempFolder folder;
        const QString path = folder.File("zel.s3db");
        // Each process is started with the helper's arguments in order: database, start-line
        // folder, a distinct tag P0 to P3, and the template.
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int p = 0; p < kPrograms; ++p) {
            auto& program = programs.emplace_back(std::make_unique<QProcess>());
            program->start(QStringLiteral(MYODEX_DB_STARTUP_HELPER),
                           {path, folder.Path(), QStringLiteral("P%1").arg(p), templatePath});
            ASSERT_TRUE(program->waitForStarted(10000));
        }
        // Releases all four helpers waiting at the start line in the shared folder, so they open
        // the new file at the same moment.
        StartTogether(folder.Path(), kPrograms);
        for (int p = 0; p < kPrograms; ++p) {
            QProcess& program = *programs[p];
            ASSERT_TRUE(program.waitForFinished(120000)) << "round " << round << ", program " << p;
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            // The helper exits with 0 only if it opened the file, threw nothing and showed no
            // dialog. Its standard error is printed to explain any other code.
            EXPECT_EQ(program.exitCode(), 0) << "round " << round << ", program " << p << ": "
                                             << program.readAllStandardError().constData();
        }

        // A fresh connection in this process reads what the four helpers left behind.
        CZelDatabase_SQLite db("Zel Database");
        ASSERT_TRUE(db.Open(path));
        QStringList software, version;
        QList<double> created, lastChange;
        ASSERT_TRUE(CZelVersionDataCtrl(db).GetAllVersions(software, version, created, lastChange));
        EXPECT_EQ(software, QStringList{"Myodex Software"}) << "round " << round;
        EXPECT_EQ(version, QStringList{"3.0.12.0"}) << "round " << round;
        QList<CZelTestref> refs;
        ASSERT_TRUE(CZelTestrefDataCtrl(db).GetAllTestrefs(refs));
        ASSERT_EQ(refs.size(), 1) << "round " << round;
        EXPECT_EQ(refs[0].ID, 1);
        EXPECT_EQ(refs[0].TableName, "MyodexTests");
        // The 16 delivered machines and the built-in one, once.
        const auto count = [&db](const char* table) {
            CSqlStatement query(db.GetHandle(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
            return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
        };
        EXPECT_EQ(count("MyodexMachines"), 17) << "round " << round;
        EXPECT_EQ(count("MyodexMovements"), 41) << "round " << round;
        EXPECT_EQ(count("MyodexLeverArms"), 31) << "round " << round;
    }
    EXPECT_TRUE(dialogs.log.empty());
}

}  // namespace
