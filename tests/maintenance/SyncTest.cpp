#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "browser/CZelBDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "data/CZelStandardData.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "maintenance/CZelDatabaseMerge.h"
#include "maintenance/ui/FSyncForm.h"
#include "records/CTemplateDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

// Texts in failure output as text, not as their bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kLegMachine = QStringLiteral("Leg Extension/Curl NEU");

// Every table the merge writes to.
const char* const kTables[] = {
    "Groups",         "Persons",         "MyodexTests",    "MyodexTestPerformances",
    "MyodexMachines", "MyodexMovements", "MyodexLeverArms"};

// A curve whose doubles do not survive any detour through text or float.
QVector<double> Curve(int seed) {
    QVector<double> data;
    for (int i = 0; i < 250; ++i) {
        data.append(std::sin(seed + i * 0.02) * 100.0 / 3.0);
    }
    data[1] = -0.0;
    data[2] = std::numeric_limits<double>::denorm_min();
    data[3] = 1e300 / (seed + 7);
    return data;
}

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.UseForProgramFolders();
        qputenv("MYODEX_PROGRAM_DATA", (folder.Path() + "/program").toUtf8());
        ZelSettings().Reset();
        ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    }
    void TearDown() override { qunsetenv("MYODEX_PROGRAM_DATA"); }

    // The file loaded into a data manager; with the catalogue, as a station that was started once has it.
    std::unique_ptr<CZelBDataManager> Open(const QString& name, bool catalogue,
                                           const std::optional<QByteArray>& key = std::nullopt) {
        auto connection = std::make_unique<CZelDatabase_SQLite>(name);
        connection->SetKey(key);
        EXPECT_TRUE(connection->Open(folder.File(name)));
        auto manager = std::make_unique<CZelBDataManager>(std::move(connection));
        if (catalogue) {
            CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), nullptr);
        }
        return manager;
    }

    static CZelGroup* AddGroup(CZelBDataManager& manager, const QString& name, const QString& phone = {}) {
        CZelGroup group;
        group.SetName(name);
        group.SetContactPhone(phone);
        CZelGroup* stored = manager.AddGroup(group);
        EXPECT_NE(stored, nullptr);
        return stored;
    }
    static CZelPerson* AddPerson(CZelBDataManager& manager, CZelGroup* group, const QString& lastName,
                                 const QString& phone = {}) {
        CZelPerson person(group);
        person.SetLastName(lastName);
        person.SetFirstName(QStringLiteral("Eva"));
        person.SetSex(QStringLiteral("W"));
        person.SetPhone(phone);
        person.SetDateOfBirth(29000.25);
        person.SetHeight(172);
        person.SetWeight(65300);
        EXPECT_TRUE(manager.AddPerson(person));
        return &group->GetPersons().back();
    }
    // A test with one performance per named movement of the machine, each with a curve of its own.
    // The test's date follows from the seed unless it is given.
    static void AddTest(CZelBDataManager& manager, CZelPerson* person, const QString& machineName,
                        const QString& testName, const QStringList& movements, int seed,
                        std::optional<double> created = std::nullopt) {
        CZelMachine* machine = manager.FindMachineByName(machineName);
        ASSERT_NE(machine, nullptr) << machineName.toStdString();
        CZelTest test(person);
        test.SetName(testName);
        test.SetCreated(created.value_or(45000.0 + seed / 7.0));
        test.SetSupervisor(QStringLiteral("Dr. Kraft"));
        test.SetMachine(machine, machine->ID);
        test.SetLeverArmLength(348);
        int number = 0;
        for (const QString& name : movements) {
            const CZelMovement* movement = nullptr;
            for (const CZelMovement& m : machine->Movements()) {
                if (m.MovementName == name) {
                    movement = &m;
                }
            }
            ASSERT_NE(movement, nullptr) << name.toStdString();
            CZelPerformance performance(&test);
            performance.SetMovement(const_cast<CZelMovement*>(movement), movement->ID);
            performance.SetExecuteNumber(number++);
            performance.SetResult(50.0 + seed + number / 3.0);
            performance.SetData(Curve(seed + number));
            test.AddPerformance(performance);
        }
        ASSERT_NE(manager.AddTest(test), nullptr);
    }

    static int Rows(CZelBDataManager& manager, const char* table) {
        CSqlStatement query(manager.GetDatabase().GetHandle(),
                            QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
    }
    // Every performance as its person, test, machine and movement by name, with its result and curve
    // bytes: the same list on both sides means nothing was scrambled. A movement of another machine
    // than the test's shows as "?".
    static QStringList Performances(CZelBDataManager& manager) {
        QStringList rows;
        CSqlStatement query(
            manager.GetDatabase().GetHandle(),
            QStringLiteral("SELECT p.LastName, p.Phone, t.Name, t.Created, m.MachineName, "
                           "CASE WHEN mv.MachineID = t.MachineID THEN mv.MovementName ELSE '?' END, "
                           "pf.ExecuteNumber, pf.Result, hex(pf.Data) FROM MyodexTestPerformances pf "
                           "JOIN MyodexTests t ON pf.TestID = t.ID JOIN Persons p ON t.PersonID = p.ID "
                           "JOIN MyodexMachines m ON t.MachineID = m.ID "
                           "LEFT JOIN MyodexMovements mv ON pf.MovementID = mv.ID"));
        while (query.Step() == CSqlStatement::StepResult::Row) {
            QStringList fields;
            for (int i = 0; i < 9; ++i) {
                fields << query.ColumnText(i);
            }
            rows << fields.join(QStringLiteral("|"));
        }
        rows.sort();
        return rows;
    }
    static std::map<std::string, int> Counts(CZelBDataManager& manager) {
        std::map<std::string, int> counts;
        for (const char* table : kTables) {
            counts[table] = Rows(manager, table);
        }
        return counts;
    }

    // A station with the delivered catalogue, two groups, three persons and tests on two machines.
    std::unique_ptr<CZelBDataManager> Station(const QString& name) {
        auto station = Open(name, true);
        CZelGroup* adler = AddGroup(*station, QStringLiteral("Adler"));
        CZelGroup* falken = AddGroup(*station, QStringLiteral("Falken"));
        CZelPerson* berg = AddPerson(*station, adler, QStringLiteral("Berg"));
        AddPerson(*station, adler, QStringLiteral("Czerny"));
        CZelPerson* dorn = AddPerson(*station, falken, QStringLiteral("Dorn"));
        AddTest(*station, berg, kLegMachine, QStringLiteral("Eingang"),
                {QStringLiteral("Extension links"), QStringLiteral("Flexion rechts")}, 1);
        AddTest(*station, berg, kLegMachine, QStringLiteral("Kontrolle"),
                {QStringLiteral("Extension rechts")}, 2);
        AddTest(*station, dorn, kLegMachine, QStringLiteral("Eingang"), {QStringLiteral("Flexion links")}, 3);
        return station;
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
};

TEST_F(SyncTest, ExportIntoAnEmptyFileCopiesEverythingOnceAndKeepsTheSendersIDs) {
    auto station = Station(QStringLiteral("a.s3db"));
    auto empty = Open(QStringLiteral("b.s3db"), false);
    const int bergId = station->FirstGroup()->GetPersons().front().GetID();

    CZelDatabaseMerge merge(*station, *empty);
    QStringList progress;
    merge.SetProgress([&](const QString& text) { progress << text; });
    ASSERT_TRUE(merge.Run()) << merge.Failure().toStdString();
    EXPECT_EQ(Counts(*empty), Counts(*station));
    EXPECT_EQ(Performances(*empty), Performances(*station));
    EXPECT_EQ(Performances(*empty).size(), 4);
    // Everything fits into one batch, which begins with the first machine: the window repaints only
    // before it.
    EXPECT_EQ(progress, QStringList{QStringLiteral("Geräte")});
    // The sending side's records in memory still carry their own IDs.
    EXPECT_EQ(station->FirstGroup()->GetPersons().front().GetID(), bergId);
    EXPECT_EQ(merge.Counts().testsAdded, 3);
    EXPECT_EQ(merge.Counts().testsSkipped, 0);

    // A second run, with memory as the first left it and with the file loaded anew, adds nothing.
    const auto before = Counts(*empty);
    CZelDatabaseMerge again(*station, *empty);
    ASSERT_TRUE(again.Run());
    empty = Open(QStringLiteral("b.s3db"), false);
    // Finding everything takes no write lock: nothing is committed.
    int commits = 0;
    sqlite3_commit_hook(
        empty->GetDatabase().GetHandle(),
        [](void* counter) {
            ++*static_cast<int*>(counter);
            return 0;
        },
        &commits);
    CZelDatabaseMerge reloaded(*station, *empty);
    ASSERT_TRUE(reloaded.Run());
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(Counts(*empty), before);
    // And back the other way there is nothing to import either.
    CZelDatabaseMerge back(*empty, *station);
    ASSERT_TRUE(back.Run());
    EXPECT_EQ(Counts(*station), before);
    EXPECT_EQ(dialogs.log.size(), 0u);
}

TEST_F(SyncTest, RecordsThatDifferInOneKeyFieldAreCopiedAsNewOnes) {
    auto a = Open(QStringLiteral("a.s3db"), true);
    auto b = Open(QStringLiteral("b.s3db"), true);
    // Same group name but another contact; same person but another phone; same test but another
    // supervisor: all kept apart.
    CZelPerson* inA = AddPerson(*a, AddGroup(*a, QStringLiteral("Adler")), QStringLiteral("Berg"));
    AddPerson(*b, AddGroup(*b, QStringLiteral("Adler"), QStringLiteral("0711 1")), QStringLiteral("Berg"));
    CZelGroup* sameGroup = AddGroup(*b, QStringLiteral("Adler"));
    AddPerson(*b, sameGroup, QStringLiteral("Berg"), QStringLiteral("0711 2"));
    CZelPerson* samePerson = AddPerson(*b, sameGroup, QStringLiteral("Berg"));
    AddTest(*a, inA, kLegMachine, QStringLiteral("Eingang"), {QStringLiteral("Flexion links")}, 1);
    AddTest(*b, samePerson, kLegMachine, QStringLiteral("Eingang"), {QStringLiteral("Flexion links")}, 1);
    ASSERT_TRUE(CSqlStatement(b->GetDatabase().GetHandle(),
                              QStringLiteral("UPDATE MyodexTests SET Supervisor = 'Dr. Klein'"))
                    .Execute());
    b = Open(QStringLiteral("b.s3db"), false);

    CZelDatabaseMerge merge(*a, *b);
    ASSERT_TRUE(merge.Run());
    EXPECT_EQ(merge.Counts().groupsAdded, 0);
    EXPECT_EQ(merge.Counts().personsAdded, 0);
    EXPECT_EQ(merge.Counts().testsAdded, 1);
    EXPECT_EQ(Rows(*b, "Groups"), 2);
    EXPECT_EQ(Rows(*b, "Persons"), 3);
    EXPECT_EQ(Rows(*b, "MyodexTests"), 2);
}

TEST_F(SyncTest, MovementsAreMappedByNameWhenTheCataloguesGaveThemOtherIDs) {
    // Each station made its own catalogue: the leg machine was added at a different moment, so it
    // and its movements have other IDs on each side; station A also gave it a movement B lacks and
    // has a machine of its own.
    auto a = Open(QStringLiteral("a.s3db"), false);
    CZelMachine rower;
    rower.MachineName = QStringLiteral("Rudergerät");
    rower.Model = QStringLiteral("9000");
    rower.Parameter = 0.87f;
    for (const char* name : {"Zug", "Druck", "Zug"}) {
        CZelMovement movement;
        movement.MovementName = QString::fromUtf8(name);
        rower.AppendMovement(movement);
    }
    ASSERT_NE(a->AddMachine(rower), nullptr);
    a->EnsureBuiltInMachines();
    CZelMovement adduction;
    adduction.MovementName = QStringLiteral("Adduktion");
    adduction.Machine = a->FindMachineByName(kLegMachine);
    ASSERT_NE(a->AddMovement(adduction), nullptr);
    auto b = Open(QStringLiteral("b.s3db"), false);
    b->EnsureBuiltInMachines();
    ASSERT_NE(a->FindMachineByName(kLegMachine)->ID, b->FindMachineByName(kLegMachine)->ID);

    CZelPerson* berg = AddPerson(*a, AddGroup(*a, QStringLiteral("Adler")), QStringLiteral("Berg"));
    AddTest(
        *a, berg, kLegMachine, QStringLiteral("Eingang"),
        {QStringLiteral("Flexion rechts"), QStringLiteral("Adduktion"), QStringLiteral("Extension links")},
        1);
    AddTest(*a, berg, QStringLiteral("Rudergerät"), QStringLiteral("Rudern"),
            {QStringLiteral("Druck"), QStringLiteral("Zug")}, 2);

    CZelDatabaseMerge merge(*a, *b);
    ASSERT_TRUE(merge.Run()) << merge.Failure().toStdString();
    EXPECT_EQ(Performances(*b), Performances(*a));
    EXPECT_FALSE(Performances(*b).join(QString()).contains(QStringLiteral("|?|")));
    EXPECT_EQ(merge.Counts().machinesAdded, 1);
    // "Adduktion" joined B's leg machine; the rower came with its three movements.
    EXPECT_EQ(merge.Counts().movementsAdded, 1);
    EXPECT_EQ(Rows(*b, "MyodexMachines"), 2);
    EXPECT_EQ(b->FindMachineByName(kLegMachine)->MovementCount(), 5);
    EXPECT_EQ(b->FindMachineByName(QStringLiteral("Rudergerät"))->MovementCount(), 3);

    // Synchronised back and again: nothing more on either side.
    const auto countsA = Counts(*a);
    const auto countsB = Counts(*b);
    b = Open(QStringLiteral("b.s3db"), false);
    CZelDatabaseMerge back(*b, *a);
    ASSERT_TRUE(back.Run());
    CZelDatabaseMerge again(*a, *b);
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(Counts(*a), countsA);
    EXPECT_EQ(Counts(*b), countsB);
}

TEST_F(SyncTest, TestsOnAMachineTheSenderLacksAreCountedNotCopied) {
    auto a = Station(QStringLiteral("a.s3db"));
    // The test names a machine ID that the catalogue does not hold: it stands on a placeholder.
    ASSERT_TRUE(
        CSqlStatement(a->GetDatabase().GetHandle(),
                      QStringLiteral("UPDATE MyodexTests SET MachineID = 9999 WHERE Name = 'Kontrolle'"))
            .Execute());
    a = Open(QStringLiteral("a.s3db"), false);
    auto b = Open(QStringLiteral("b.s3db"), false);
    CZelDatabaseMerge merge(*a, *b);
    ASSERT_TRUE(merge.Run());
    EXPECT_EQ(merge.Counts().testsSkipped, 1);
    EXPECT_EQ(Rows(*b, "MyodexTests"), 2);
    EXPECT_EQ(Rows(*b, "MyodexMachines"), Rows(*a, "MyodexMachines"));
    // Again, where the person is there already: still counted, still not copied.
    CZelDatabaseMerge again(*a, *b);
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(again.Counts().testsSkipped, 1);
    EXPECT_EQ(Rows(*b, "MyodexTests"), 2);
}

TEST_F(SyncTest, AFailedInsertStopsTheMergeAndKeepsWhatWasCommitted) {
    auto a = Open(QStringLiteral("a.s3db"), true);
    CZelGroup* group = AddGroup(*a, QStringLiteral("Adler"));
    const struct {
        const char* person;
        const char* test;
    } rows[] = {{"Arndt", "Eingang"}, {"Brandt", "Kaputt"}, {"Claus", "Eingang"}};
    for (const auto& row : rows) {
        AddTest(*a, AddPerson(*a, group, QString::fromUtf8(row.person)), kLegMachine,
                QString::fromUtf8(row.test), {QStringLiteral("Flexion links")}, 1);
    }
    a = Open(QStringLiteral("a.s3db"), false);
    auto b = Open(QStringLiteral("b.s3db"), false);
    const QString refuse = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON MyodexTests WHEN NEW.Name = 'Kaputt' "
        "BEGIN SELECT RAISE(ABORT, 'Test abgelehnt'); END;");
    ASSERT_TRUE(CSqlStatement(b->GetDatabase().GetHandle(), refuse).Execute());

    CZelDatabaseMerge merge(*a, *b);
    // One person per transaction: what was committed before the failure is one person.
    merge.SetBatchLimits(1, 3600000);
    EXPECT_FALSE(merge.Run());
    EXPECT_TRUE(merge.Failure().contains(QStringLiteral("Brandt")));
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), QStringLiteral("Test abgelehnt")) ||
                dialogs.Saw(QStringLiteral("error"), QStringLiteral("Test abgelehnt")));
    // Arndt was committed with his test; Brandt went back whole, person and test; Claus was not reached.
    b = Open(QStringLiteral("b.s3db"), false);
    EXPECT_EQ(Rows(*b, "Persons"), 1);
    EXPECT_EQ(Rows(*b, "MyodexTests"), 1);
    EXPECT_EQ(Rows(*b, "MyodexTestPerformances"), 1);

    // Once the cause is gone, the next run brings the rest and nothing twice.
    ASSERT_TRUE(CSqlStatement(b->GetDatabase().GetHandle(), QStringLiteral("DROP TRIGGER refuse")).Execute());
    CZelDatabaseMerge again(*a, *b);
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(again.Counts().personsAdded, 2);
    EXPECT_EQ(Performances(*b), Performances(*a));
}

// Persons are written in batches. A person who fails in the middle of a batch takes the whole batch
// back with him, also the persons before him in it and his own person row; earlier batches stay.
TEST_F(SyncTest, AFailureInTheMiddleOfABatchTakesBackThatBatchAndKeepsTheEarlierOnes) {
    auto a = Open(QStringLiteral("a.s3db"), true);
    CZelGroup* group = AddGroup(*a, QStringLiteral("Adler"));
    const char* const names[] = {"Arndt", "Brandt", "Claus", "Dietz", "Ebert"};
    for (int i = 0; i < 5; ++i) {
        AddTest(*a, AddPerson(*a, group, QString::fromUtf8(names[i])), kLegMachine,
                i == 3 ? QStringLiteral("Kaputt") : QStringLiteral("Eingang"),
                {QStringLiteral("Flexion links"), QStringLiteral("Extension rechts")}, i + 1);
    }
    a = Open(QStringLiteral("a.s3db"), false);
    auto b = Open(QStringLiteral("b.s3db"), false);
    ASSERT_TRUE(CSqlStatement(b->GetDatabase().GetHandle(),
                              QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MyodexTests WHEN NEW.Name = "
                                             "'Kaputt' BEGIN SELECT RAISE(ABORT, 'Test abgelehnt'); END;"))
                    .Execute());
    long commits = 0;
    const auto count = [](void* counter) {
        ++*static_cast<long*>(counter);
        return 0;
    };
    sqlite3_commit_hook(b->GetDatabase().GetHandle(), count, &commits);

    CZelDatabaseMerge merge(*a, *b);
    merge.SetBatchLimits(2, 3600000);
    QStringList progress;
    merge.SetProgress([&](const QString& text) { progress << text; });
    EXPECT_FALSE(merge.Run());
    // The window is told between batches only, never while one is open.
    EXPECT_EQ(progress, QStringList({QStringLiteral("Geräte"), QStringLiteral("Gruppen 1/1, Personen 3/5")}));
    EXPECT_TRUE(merge.Failure().contains(QStringLiteral("Dietz"))) << merge.Failure().toStdString();
    // The first batch (the catalogue, the group, Arndt and Brandt) was committed, the second
    // (Claus, then Dietz, whose person row was written before his test was refused) was not.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(merge.Counts().personsAdded, 2);
    EXPECT_EQ(merge.Counts().testsAdded, 2);
    sqlite3_commit_hook(b->GetDatabase().GetHandle(), nullptr, nullptr);
    b = Open(QStringLiteral("b.s3db"), false);
    QStringList persons;
    CSqlStatement stored(b->GetDatabase().GetHandle(), QStringLiteral("SELECT LastName FROM Persons ORDER BY 1"));
    while (stored.Step() == CSqlStatement::StepResult::Row) {
        persons << stored.ColumnText(0);
    }
    EXPECT_EQ(persons, QStringList({QStringLiteral("Arndt"), QStringLiteral("Brandt")}));
    EXPECT_EQ(Rows(*b, "MyodexTests"), 2);
    EXPECT_EQ(Rows(*b, "MyodexTestPerformances"), 4);

    // Once the cause is gone, the next run brings the rest, and the one after that finds everything.
    ASSERT_TRUE(CSqlStatement(b->GetDatabase().GetHandle(), QStringLiteral("DROP TRIGGER refuse")).Execute());
    CZelDatabaseMerge again(*a, *b);
    again.SetBatchLimits(2, 3600000);
    progress.clear();
    again.SetProgress([&](const QString& text) { progress << text; });
    ASSERT_TRUE(again.Run()) << again.Failure().toStdString();
    EXPECT_EQ(progress, QStringList({QStringLiteral("Geräte"), QStringLiteral("Gruppen 1/1, Personen 1/5"),
                                     QStringLiteral("Gruppen 1/1, Personen 2/5"),
                                     QStringLiteral("Gruppen 1/1, Personen 3/5"),
                                     QStringLiteral("Gruppen 1/1, Personen 5/5")}));
    EXPECT_EQ(again.Counts().personsAdded, 3);
    EXPECT_EQ(again.Counts().testsAdded, 3);
    EXPECT_EQ(Performances(*b), Performances(*a));
    commits = 0;
    sqlite3_commit_hook(b->GetDatabase().GetHandle(), count, &commits);
    CZelDatabaseMerge third(*a, *b);
    ASSERT_TRUE(third.Run());
    EXPECT_EQ(third.Counts().personsAdded + third.Counts().testsAdded, 0);
    EXPECT_EQ(commits, 0);
    sqlite3_commit_hook(b->GetDatabase().GetHandle(), nullptr, nullptr);
}

// Two tests typed in by hand in the same minute share name, date, supervisor and machine but not their
// performances: both are copied. Tests whose performances are equal as well are one test, on either
// side. One test on each side with the key in common is taken as the same test, as it always was.
TEST_F(SyncTest, LookAlikeTestsAreToldApartByTheirPerformances) {
    struct Case {
        const char* label;
        std::vector<int> a;  // the seeds of the look-alike tests' performances on each side
        std::vector<int> b;
        int toB;                 // tests copied from a to b
        int toA;                 // and then back
        bool sidesAgree = true;  // each side ends with every performance list of the other
    };
    const Case cases[] = {
        {"two look-alikes into an empty person", {1, 2}, {}, 2, 0},
        {"both sides hold the same two", {1, 2}, {1, 2}, 0, 0},
        {"one side holds one, the other both", {1}, {1, 2}, 0, 1},
        {"one side holds both, the other one", {1, 2}, {1}, 1, 0},
        {"one test against two others", {3}, {1, 2}, 1, 2},
        {"the same test stored twice", {1, 1}, {}, 1, 0},
        {"one on each side", {1}, {2}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(folder.File(QStringLiteral("a.s3db")));
        QFile::remove(folder.File(QStringLiteral("b.s3db")));
        const std::vector<std::pair<QString, std::vector<int>>> sides = {{QStringLiteral("a.s3db"), c.a},
                                                                         {QStringLiteral("b.s3db"), c.b}};
        for (const auto& [name, seeds] : sides) {
            auto side = Open(name, true);
            CZelPerson* berg =
                AddPerson(*side, AddGroup(*side, QStringLiteral("Adler")), QStringLiteral("Berg"));
            for (const int seed : seeds) {
                AddTest(*side, berg, kLegMachine, QStringLiteral("Eingang"),
                        {QStringLiteral("Flexion links")}, seed, 45000.5);
            }
        }
        auto a = Open(QStringLiteral("a.s3db"), false);
        auto b = Open(QStringLiteral("b.s3db"), false);
        CZelDatabaseMerge there(*a, *b);
        ASSERT_TRUE(there.Run()) << there.Failure().toStdString();
        EXPECT_EQ(there.Counts().testsAdded, c.toB);
        EXPECT_EQ(Rows(*b, "MyodexTests"), int(c.b.size()) + c.toB);
        CZelDatabaseMerge back(*b, *a);
        ASSERT_TRUE(back.Run()) << back.Failure().toStdString();
        EXPECT_EQ(back.Counts().testsAdded, c.toA);
        if (c.sidesAgree) {
            const QStringList inA = Performances(*a);
            const QStringList inB = Performances(*b);
            // The rows carry whole curves: only a short word when they differ.
            EXPECT_TRUE(QSet<QString>(inA.begin(), inA.end()) == QSet<QString>(inB.begin(), inB.end()))
                << "the sides hold different performances";
        }

        // Run again on both files as they are read now: nothing more either way.
        a = Open(QStringLiteral("a.s3db"), false);
        b = Open(QStringLiteral("b.s3db"), false);
        const auto countsA = Counts(*a);
        const auto countsB = Counts(*b);
        CZelDatabaseMerge again(*a, *b);
        ASSERT_TRUE(again.Run());
        CZelDatabaseMerge againBack(*b, *a);
        ASSERT_TRUE(againBack.Run());
        EXPECT_EQ(again.Counts().testsAdded + againBack.Counts().testsAdded, 0);
        EXPECT_EQ(Counts(*a), countsA);
        EXPECT_EQ(Counts(*b), countsB);
    }
    EXPECT_EQ(dialogs.log.size(), 0u);
}

// The window over the open database a.s3db, with the settings it reads its recent targets from.
class SyncFormTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        open = Station(QStringLiteral("a.s3db"));
        settingsCtrl = std::make_unique<CZelBSettingsCtrl>(QStringLiteral("Settings.ini"));
    }
    void TearDown() override {
        settingsCtrl.reset();
        SyncTest::TearDown();
    }
    std::unique_ptr<CZelBDataManager> open;
    std::unique_ptr<CZelBSettingsCtrl> settingsCtrl;
};

TEST_F(SyncFormTest, AChosenTargetThatCannotBeOpenedKeepsThePreviousOne) {
    Open(QStringLiteral("plain.s3db"), false);
    {
        auto locked = Open(QStringLiteral("locked.s3db"), false, QByteArray("geheim"));
        AddGroup(*locked, QStringLiteral("Verschlossen"));
    }
    CZelBSettings& settings = settingsCtrl->GetRecord();
    settings.SetSyncDatabase(0, folder.File(QStringLiteral("plain.s3db")));
    settings.SetSyncSelection(0);
    TSyncForm form(nullptr, dialogs, *settingsCtrl, *open);
    ASSERT_EQ(form.TargetPath(), folder.File(QStringLiteral("plain.s3db")));

    using Password = CScriptedUserDialogs::PasswordAnswer;
    const struct {
        const char* name;
        QString path;
        std::optional<bool> answer;        // to the question whether a missing file is to be made
        std::optional<Password> password;  // typed into the password prompt
        bool opens;
        const char* shown;  // a text that must have been shown, if any
    } cases[] = {
        {"missing folder",
         folder.File(QStringLiteral("nirgends/x.s3db")),
         {},
         {},
         false,
         "Das Verzeichnis existiert nicht!"},
        {"wrong password",
         folder.File(QStringLiteral("locked.s3db")),
         {},
         Password{true, "falsch", {}},
         false,
         "Falsches Passwort!"},
        {"password prompt cancelled",
         folder.File(QStringLiteral("locked.s3db")),
         {},
         Password{false, {}, {}},
         false,
         "Falsches Passwort!"},
        {"new file not wanted", folder.File(QStringLiteral("neu.s3db")), false, {}, false, nullptr},
        {"right password",
         folder.File(QStringLiteral("locked.s3db")),
         {},
         Password{true, "geheim", {}},
         true,
         nullptr},
        {"new file wanted", folder.File(QStringLiteral("neu.s3db")), true, {}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = form.TargetPath();
        dialogs.log.clear();
        if (c.answer) {
            dialogs.questionAnswers.push_back(*c.answer);
        }
        if (c.password) {
            dialogs.passwordAnswers.push_back(*c.password);
        }
        EXPECT_EQ(form.OpenTarget(c.path), c.opens);
        EXPECT_EQ(form.TargetPath(), c.opens ? c.path : before);
        EXPECT_EQ(dialogs.unexpected, 0);
        if (c.shown) {
            EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), QString::fromUtf8(c.shown)) ||
                        dialogs.Saw(QStringLiteral("error"), QString::fromUtf8(c.shown)));
        }
        if (c.answer && !*c.answer) {
            EXPECT_FALSE(QFile::exists(c.path));
        }
        ASSERT_NE(form.Target(), nullptr);
    }
    // The encrypted target's contents were listed when it was open; now the new file's are.
    EXPECT_EQ(form.DBTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(form.DBTreeView->topLevelItem(0)->childCount(), 0);
}

TEST_F(SyncFormTest, ExportRunsOnceWithTheControlsOffAndTheRecentTargetsAreKept) {
    // Five recent targets; browsing a sixth drops the oldest.
    CZelBSettings& settings = settingsCtrl->GetRecord();
    for (int i = 0; i < CZelSettings::kSyncDatabaseCount; ++i) {
        settings.SetSyncDatabase(i, folder.File(QStringLiteral("alt%1.s3db").arg(i)));
    }
    settings.SetSyncSelection(-1);
    const QString target = folder.File(QStringLiteral("ziel.s3db"));
    {
        TSyncForm form(nullptr, dialogs, *settingsCtrl, *open);
        EXPECT_EQ(form.Target(), nullptr);
        EXPECT_FALSE(form.ExportSpeedButton->isEnabled());
        dialogs.fileAnswers.push_back(target);
        dialogs.questionAnswers.push_back(true);
        form.BrowseButtonClick();
        ASSERT_EQ(form.TargetPath(), target);
        EXPECT_EQ(form.DBComboBox->count(), CZelSettings::kSyncDatabaseCount);
        EXPECT_EQ(form.DBComboBox->itemText(0), folder.File(QStringLiteral("alt1.s3db")));
        EXPECT_EQ(form.DBComboBox->currentText(), target);

        // While the merge runs, a second click and closing the window do nothing.
        bool controlsOff = false;
        QTimer::singleShot(0, &form, [&] {
            controlsOff = !form.AnimationPanel->isHidden() && !form.ExportSpeedButton->isEnabled() &&
                          !form.ImportSpeedButton->isEnabled() && !form.CloseSpeedButton->isEnabled() &&
                          !form.DBComboBox->isEnabled();
            form.ExportSpeedButton->click();
            form.reject();
        });
        form.ExportSpeedButton->click();
        EXPECT_TRUE(controlsOff);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(Performances(*form.Target()), Performances(*open));
        EXPECT_EQ(Counts(*form.Target()), Counts(*open));
    }
    EXPECT_EQ(settings.GetSyncDatabase(4), target);
    EXPECT_EQ(settings.GetSyncSelection(), 4);
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(SyncFormTest, SynchronisingBringsEachSidesTestsToTheOther) {
    {
        auto b = Open(QStringLiteral("b.s3db"), true);
        CZelPerson* zander = AddPerson(*b, AddGroup(*b, QStringLiteral("Adler")), QStringLiteral("Zander"));
        AddTest(*b, zander, kLegMachine, QStringLiteral("Eingang"), {QStringLiteral("Extension rechts")}, 9);
    }
    settingsCtrl->GetRecord().SetSyncDatabase(0, folder.File(QStringLiteral("b.s3db")));
    TSyncForm form(nullptr, dialogs, *settingsCtrl, *open);
    ASSERT_NE(form.Target(), nullptr);
    // The contents list the target's group with its person.
    ASSERT_EQ(form.DBTreeView->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form.DBTreeView->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Zander Eva"));
    form.SyncSpeedButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(form.Target(), nullptr);
    EXPECT_EQ(Performances(*form.Target()), Performances(*open));
    EXPECT_EQ(Performances(*open).size(), 5);
    EXPECT_EQ(Rows(*open, "Persons"), 4);
    EXPECT_EQ(Rows(*form.Target(), "Persons"), 4);
    EXPECT_EQ(dialogs.log.size(), 0u);
}

TEST_F(SyncFormTest, EnterInATypedPathOpensTheTargetAndStartsNothing) {
    TSyncForm form(nullptr, dialogs, *settingsCtrl, *open);
    form.show();
    const QString typed = folder.File(QStringLiteral("getippt.s3db"));
    form.DBComboBox->lineEdit()->setText(typed);
    form.DBComboBox->lineEdit()->setFocus();
    dialogs.questionAnswers.push_back(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.DBComboBox->lineEdit(), &enter);
    EXPECT_EQ(form.TargetPath(), typed);
    EXPECT_EQ(form.DBComboBox->currentText(), typed);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Rows(*form.Target(), "Persons"), 0);
    EXPECT_EQ(Rows(*open, "Persons"), 3);
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(SyncFormTest, TheBrowsersCommandReadsEverythingAgainAfterTheMerge) {
    {
        auto b = Open(QStringLiteral("b.s3db"), true);
        CZelPerson* zander = AddPerson(*b, AddGroup(*b, QStringLiteral("Sperber")), QStringLiteral("Zander"));
        AddTest(*b, zander, kLegMachine, QStringLiteral("Eingang"), {QStringLiteral("Extension rechts")}, 9);
    }
    settingsCtrl->GetRecord().SetSyncDatabase(0, folder.File(QStringLiteral("b.s3db")));
    CZelBDBBrowserCtrl browser(*open, *settingsCtrl);
    browser.RebuildTree(-1);
    CModalScript modal;
    modal.On(QStringLiteral("SyncForm"),
             [](QWidget* w) { static_cast<TSyncForm*>(w)->SyncSpeedButton->click(); });
    ASSERT_TRUE(bool(browser.BrowserForm().OnSynchronize));
    browser.BrowserForm().OnSynchronize();
    EXPECT_EQ(modal.seen, QStringList{QStringLiteral("SyncForm")});
    EXPECT_EQ(modal.unexpected, 0);
    // The group that came over is in the tree, with its person: the model was read again.
    const QTreeWidgetItem* root = browser.BrowserForm().DBTree->topLevelItem(0);
    const QTreeWidgetItem* sperber = nullptr;
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == QStringLiteral("Sperber")) {
            sperber = root->child(i);
        }
    }
    ASSERT_NE(sperber, nullptr);
    EXPECT_EQ(sperber->childCount(), 1);
}

}  // namespace
