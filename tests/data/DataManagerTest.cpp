/*
 * Exercises the data manager against a real SQLite file in a temporary folder. It covers
 * reloading, cascading deletions, refused deletions and when their boxes appear, rollback of
 * failed writes, and lever arm ID clashes. It also covers moving tests, a broken schema, importing
 * the standard catalogue, and taking in rows another program added. The fixture reopens the file
 * as the program does at start. Its helpers build groups, persons, machines and tests through the
 * manager's own insert paths. Raw SQL on the same handle sets up what the manager cannot create
 * itself, such as tables of another program, aborting triggers and foreign rows, and it reads the
 * results back.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "data/CZelBDataManager.h"
#include "data/CZelStandardData.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CTemplateDatabase.h"
#include "support/CLockProbingDialogs.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data directory is pointed into the temporary folder before the first open.
        qputenv("MYODEX_DATA_DIR", (folder.Path() + "/data").toUtf8());
        Open();
    }
    void TearDown() override { qunsetenv("MYODEX_DATA_DIR"); }

    // (Re)opens the database file as the program does at start.
    void Open() {
        // The old manager is released first, so its connection is closed before the file is opened
        // again.
        manager.reset();
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
    }
    QString Value(const QString& sql) {
        CSqlStatement query(manager->GetDatabase().GetHandle(), sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnText(0)
                                                              : QStringLiteral("<none>");
    }
    // Runs one statement directly on the manager's handle, bypassing its memory; this is how the
    // tests play another program or plant triggers.
    bool Exec(const QString& sql) { return CSqlStatement(manager->GetDatabase().GetHandle(), sql).Execute(); }

    CZelGroup* AddGroup(const QString& name) {
        CZelGroup group;
        group.SetName(name);
        return manager->AddGroup(group);
    }
    CZelPerson* AddPerson(CZelGroup* group, const QString& lastName) {
        CZelPerson person(group);
        person.SetLastName(lastName);
        person.SetFirstName(QStringLiteral("Eva"));
        EXPECT_TRUE(manager->AddPerson(person));
        // Returns the manager's stored person, the last one in the group's list, rather than the
        // local object.
        return &group->GetPersons().back();
    }
    CZelMachine* AddMachine(const QString& name, int movements) {
        CZelMachine machine;
        machine.MachineName = name;
        for (int i = 0; i < movements; ++i) {
            CZelMovement movement;
            movement.MovementName = QStringLiteral("Bewegung %1").arg(i);
            machine.AppendMovement(movement);
        }
        return manager->AddMachine(machine);
    }
    // A stored test of two performances with short force curves.
    CZelTest* AddTest(CZelPerson* person, CZelMachine* machine, const QString& name) {
        CZelTest test(person);
        test.SetName(name);
        test.SetMachine(machine, machine->ID);
        for (const CZelMovement& movement : machine->Movements()) {
            CZelPerformance performance;
            performance.SetMovement(const_cast<CZelMovement*>(&movement), movement.ID);
            performance.SetResult(41.5);
            performance.SetData({1.0, 41.5, 2.0});
            test.AddPerformance(performance);
        }
        return manager->AddTest(test);
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    std::unique_ptr<CZelBDataManager> manager;
};

}  // namespace

TEST_F(DataManagerTest, ReloadsGroupsPersonsAndTestsInTheirOrder) {
    CZelGroup* zeta = AddGroup(QStringLiteral("zeta"));
    CZelGroup* zulu = AddGroup(QStringLiteral("Zulu"));
    AddPerson(zulu, QStringLiteral("Meier"));
    CZelPerson* adler = AddPerson(zulu, QStringLiteral("Adler"));
    AddPerson(zeta, QStringLiteral("Kraus"));
    CZelMachine* machine = AddMachine(QStringLiteral("Beinpresse"), 2);
    ASSERT_NE(AddTest(adler, machine, QStringLiteral("Eingang")), nullptr);
    // A test on a machine that has left the catalogue.
    ASSERT_TRUE(Exec("INSERT INTO MyodexTests (ID, PersonID, Name, MachineID) VALUES (77, " +
                     QString::number(adler->GetID()) + ", 'Alt', 99)"));

    Open();
    QStringList seen;
    for (CZelGroup* g = manager->FirstGroup(); g; g = manager->NextGroup()) {
        seen << g->GetName();
        for (const CZelPerson& p : g->GetPersons()) {
            seen << p.GetLastName();
        }
    }
    // Groups come back with "Zulu" before "zeta", the order of a byte-wise comparison where
    // capitals sort first. Persons follow in last-name order.
    EXPECT_EQ(seen, QStringList({"Zulu", "Adler", "Meier", "zeta", "Kraus"}));
    const CZelPerson* reloaded = &manager->FirstGroup()->GetPersons().front();
    // Adler is the first person of the first group and owns both tests, the stored one and the
    // orphan.
    EXPECT_EQ(manager->CountTests(nullptr, reloaded), 2);
    EXPECT_EQ(manager->CountTests(nullptr, nullptr), 2);
    CZelTest* first = manager->FirstTestOfPerson(reloaded);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMachine()->MachineName, QStringLiteral("Beinpresse"));
    EXPECT_TRUE(first->GetPerformances().empty());  // force data comes on demand
    // Performances are read only on request, here returning the stored curve {1, 41.5, 2}.
    ASSERT_TRUE(manager->LoadPerformances(*first));
    EXPECT_EQ(first->GetPerformances().front().GetData(), QVector<double>({1.0, 41.5, 2.0}));
    CZelTest* orphan = manager->NextTestOfPerson();
    ASSERT_NE(orphan, nullptr);
    // The orphan test still loads, with a machine that carries the missing ID 99.
    EXPECT_EQ(orphan->GetMachine()->ID, 99);
    EXPECT_EQ(manager->NextTestOfPerson(), nullptr);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(DataManagerTest, DeletingTheLastTestRemovesThePersonsEntry) {
    CZelPerson* person = AddPerson(AddGroup(QStringLiteral("Gruppe")), QStringLiteral("Berg"));
    CZelMachine* machine = AddMachine(QStringLiteral("Rudern"), 2);
    AddTest(person, machine, QStringLiteral("A"));
    AddTest(person, machine, QStringLiteral("B"));
    // Each deletion removes the first remaining test; after the second, neither test rows nor
    // performance rows are left in the file.
    ASSERT_TRUE(manager->DeleteTest(*manager->FirstTestOfPerson(person)));
    EXPECT_EQ(manager->CountTests(nullptr, person), 1);
    ASSERT_TRUE(manager->DeleteTest(*manager->FirstTestOfPerson(person)));
    EXPECT_EQ(manager->FirstTestOfPerson(person), nullptr);
    EXPECT_EQ(manager->CountTests(nullptr, person), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexTests"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexTestPerformances"), "0");
}

TEST_F(DataManagerTest, DeletingAMachineDeletesItsTestsWithTheirPerformances) {
    CZelGroup* group = AddGroup(QStringLiteral("Gruppe"));
    CZelPerson* berg = AddPerson(group, QStringLiteral("Berg"));
    CZelPerson* tal = AddPerson(group, QStringLiteral("Tal"));
    CZelMachine* rowing = AddMachine(QStringLiteral("Rudern"), 2);
    CZelMachine* press = AddMachine(QStringLiteral("Presse"), 1);
    AddTest(berg, rowing, QStringLiteral("R1"));
    AddTest(berg, press, QStringLiteral("P1"));
    AddTest(tal, rowing, QStringLiteral("R2"));

    // Both tests on the rowing machine go with it, together with their performances and its two
    // movements. The press keeps its single test, performance and movement.
    EXPECT_EQ(manager->DeleteMachine(*rowing), 1);
    EXPECT_EQ(manager->CountMachines(), 1);
    EXPECT_EQ(manager->CountTests(nullptr, berg), 1);
    EXPECT_EQ(manager->FirstTestOfPerson(berg)->GetName(), QStringLiteral("P1"));
    EXPECT_EQ(manager->FirstTestOfPerson(tal), nullptr);
    EXPECT_EQ(Value("SELECT group_concat(Name) FROM MyodexTests"), "P1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexTestPerformances"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMovements"), "1");
    EXPECT_EQ(Value("SELECT group_concat(MachineName) FROM MyodexMachines"), "Presse");
}

TEST_F(DataManagerTest, GroupDeletionStopsAtAPersonWithTestsOfAnotherProgram) {
    CZelGroup* group = AddGroup(QStringLiteral("Verein"));
    AddPerson(group, QStringLiteral("Arm"));
    CZelPerson* bein = AddPerson(group, QStringLiteral("Bein"));
    AddPerson(group, QStringLiteral("Core"));
    // The planted table and its reference row make a test of Bein belong to another program, which
    // the manager must not delete.
    ASSERT_TRUE(Exec("CREATE TABLE OtherTests (ID integer, PersonID integer)"));
    ASSERT_TRUE(Exec("INSERT INTO OtherTests VALUES (1, " + QString::number(bein->GetID()) + ")"));
    ASSERT_TRUE(Exec("INSERT INTO TestReferences VALUES (2, 0, 'Andere Software', 'OtherTests')"));

    // Persons are removed in order until Bein. Arm is already gone, while Bein and Core stay in
    // memory and in the file. The two boxes name the other program, then the abort.
    EXPECT_FALSE(manager->DeleteGroup(*group));
    EXPECT_EQ(
        dialogs.Texts("message"),
        QStringList({"Person 'Eva Bein'\nTest(s) befinden sich in 'Andere Software'.\n\nBitte löschen Sie "
                     "zunächst den Test(s) aus der anderen Software.",
                     "Einige Tests der Person konnten nicht gelöscht werden.\nDas Entfernen der Person wurde "
                     "abgebrochen!"}));
    QStringList left;
    for (const CZelPerson& p : group->GetPersons()) {
        left << p.GetLastName();
    }
    EXPECT_EQ(left, QStringList({"Bein", "Core"}));
    EXPECT_EQ(Value("SELECT group_concat(LastName) FROM (SELECT LastName FROM Persons ORDER BY LastName)"),
              "Bein,Core");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Groups"), "1");
}

TEST_F(DataManagerTest, RefusedDeletionsSpeakOnlyAfterTheTransactionHasEnded) {
    CZelGroup* group = AddGroup(QStringLiteral("Verein"));
    CZelPerson* bein = AddPerson(group, QStringLiteral("Bein"));
    CZelPerson* core = AddPerson(group, QStringLiteral("Core"));
    CZelPerson* dach = AddPerson(group, QStringLiteral("Dach"));
    AddTest(core, AddMachine(QStringLiteral("Rudern"), 1), QStringLiteral("A"));
    ASSERT_TRUE(Exec("CREATE TABLE OtherTests (ID integer, PersonID integer)"));
    ASSERT_TRUE(Exec("INSERT INTO OtherTests VALUES (1, " + QString::number(bein->GetID()) + ")"));
    ASSERT_TRUE(Exec("INSERT INTO TestReferences VALUES (2, 0, 'Andere Software', 'OtherTests')"));
    // A program whose tests table is gone: its reference is pruned even though no deletion succeeds.
    ASSERT_TRUE(Exec("INSERT INTO TestReferences VALUES (3, 0, 'Alte Software', 'GoneTests')"));
    // The first trigger makes every performance deletion abort, so Core's test cannot go. The
    // second blocks only the deletion of Dach's person row.
    ASSERT_TRUE(
        Exec("CREATE TRIGGER keepPerformances BEFORE DELETE ON MyodexTestPerformances BEGIN "
             "SELECT RAISE(ABORT, 'gesperrt'); END"));
    ASSERT_TRUE(
        Exec("CREATE TRIGGER keepDach BEFORE DELETE ON Persons WHEN OLD.LastName = 'Dach' BEGIN "
             "SELECT RAISE(ABORT, 'nein'); END"));

    const QString otherProgram =
        "Person 'Eva Bein'\nTest(s) befinden sich in 'Andere Software'.\n\nBitte löschen Sie zunächst den "
        "Test(s) aus der anderen Software.";
    const QString testsKept =
        "Einige Tests der Person konnten nicht gelöscht werden.\nDas Entfernen der Person wurde abgebrochen!";
    struct Case {
        const char* what;
        std::function<bool()> remove;
        QStringList shown;
    };
    // Each case names its deletion and the exact boxes it must show. The group case runs last,
    // when every person is still present because all earlier deletions failed.
    const Case cases[] = {
        {"tests of another program", [&] { return manager->DeletePerson(*bein); }, {otherProgram, testsKept}},
        {"only the tests", [&] { return manager->DeletePersonTests(*bein) == 1; }, {otherProgram}},
        {"a test that cannot be deleted",
         [&] { return manager->DeletePerson(*core); },
         {"gesperrt", testsKept}},
        {"the person's row",
         [&] { return manager->DeletePerson(*dach); },
         {"nein", "Die Person kann nicht aus der Datenbank entfernt werden!"}},
        {"the whole group", [&] { return manager->DeleteGroup(*group); }, {otherProgram, testsKept}},
    };
    for (const Case& c : cases) {
        // The probe records each box and whether the database file was still write-locked while it
        // was shown.
        CLockProbingDialogs probe(folder.File("zel.s3db"));
        EXPECT_FALSE(c.remove()) << c.what;
        EXPECT_EQ(probe.Texts(), c.shown) << c.what;
        // While the user reads a box, other programs can write.
        EXPECT_EQ(probe.ShownUnderLock(), QStringList()) << c.what;
    }

    EXPECT_EQ(group->GetPersons().size(), 3u);
    EXPECT_EQ(manager->CountTests(nullptr, core), 1);
    // Three persons and one performance are left, joined as "3" and "1".
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Persons") + Value("SELECT COUNT(*) FROM MyodexTestPerformances"),
              "31");
    // The reference to `GoneTests` is removed because that table does not exist, even though every
    // deletion failed. The two live references stay.
    EXPECT_EQ(Value("SELECT group_concat(TableName) FROM TestReferences"), "MyodexTests,OtherTests");
}

TEST_F(DataManagerTest, DeletingAPersonTakesItsTestsAlong) {
    CZelPerson* person = AddPerson(AddGroup(QStringLiteral("Gruppe")), QStringLiteral("Berg"));
    AddTest(person, AddMachine(QStringLiteral("Rudern"), 2), QStringLiteral("A"));
    CZelGroup* group = person->GetGroup();
    ASSERT_TRUE(manager->DeletePerson(*person));
    EXPECT_TRUE(group->GetPersons().empty());
    EXPECT_EQ(manager->CountTests(nullptr, nullptr), 0);
    // The person, test and performance counts are each 0, joined into "000".
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Persons") + Value("SELECT COUNT(*) FROM MyodexTests") +
                  Value("SELECT COUNT(*) FROM MyodexTestPerformances"),
              "000");
}

TEST_F(DataManagerTest, FailedWritesLeaveFileAndMemoryAsTheyWere) {
    CZelPerson* person = AddPerson(AddGroup(QStringLiteral("Gruppe")), QStringLiteral("Berg"));
    CZelMachine* machine = AddMachine(QStringLiteral("Rudern"), 3);
    // The trigger aborts on the third performance insert. A machine of three movements gets three
    // performances, so the whole test must roll back.
    ASSERT_TRUE(
        Exec("CREATE TRIGGER refuse AFTER INSERT ON MyodexTestPerformances WHEN "
             "(SELECT COUNT(*) FROM MyodexTestPerformances) > 2 BEGIN SELECT RAISE(ABORT, 'voll'); END"));
    EXPECT_EQ(AddTest(person, machine, QStringLiteral("A")), nullptr);
    EXPECT_EQ(manager->CountTests(nullptr, person), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexTests"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexTestPerformances"), "0");
    // The box carries the trigger's abort text.
    EXPECT_TRUE(dialogs.Saw("message", "voll"));

    // A machine whose second movement cannot be written is not half stored.
    ASSERT_TRUE(
        Exec("CREATE TRIGGER refuseMovement BEFORE INSERT ON MyodexMovements WHEN NEW.MovementName = "
             "'Bewegung 1' BEGIN SELECT RAISE(ABORT, 'nein'); END"));
    // The second movement of "Presse" is refused. Neither the machine nor its first movement may
    // remain; the three movements left belong to "Rudern".
    EXPECT_EQ(AddMachine(QStringLiteral("Presse"), 2), nullptr);
    EXPECT_EQ(manager->CountMachines(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMachines"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMovements"), "3");
}

TEST_F(DataManagerTest, AnAddedMachineNeverWritesOverAnotherMachinesLeverArm) {
    // The delivered catalogue brings its own lever-arm IDs, which another machine here may hold.
    CZelMachine first;
    first.MachineName = QStringLiteral("Rudern");
    CZelLeverArm arm;
    arm.Name = QStringLiteral("Kurz");
    arm.Length = 250;
    first.AppendLeverArm(arm);
    const CZelMachine* rowing = manager->AddMachine(first);
    ASSERT_NE(rowing, nullptr);
    const int takenId = rowing->LeverArms().front().ID;

    CZelMachine second;
    second.MachineName = QStringLiteral("Presse");
    // The second machine's arm carries the ID already given to the first machine's arm. The
    // manager must give it a new one instead of overwriting that row.
    arm.ID = takenId;
    arm.Name = QStringLiteral("Lang");
    arm.Length = 810;
    second.AppendLeverArm(arm);
    const CZelMachine* press = manager->AddMachine(second);
    ASSERT_NE(press, nullptr);
    EXPECT_NE(press->LeverArms().front().ID, takenId);
    // The taken ID still holds the first machine's arm, with its name, length and machine
    // unchanged.
    EXPECT_EQ(Value(QStringLiteral(
                        "SELECT Name || ' ' || Length || ' ' || MachineID FROM MyodexLeverArms WHERE ID = %1")
                        .arg(takenId)),
              QStringLiteral("Kurz 250 %1").arg(rowing->ID));
    EXPECT_EQ(Value(QStringLiteral("SELECT Name || ' ' || Length FROM MyodexLeverArms WHERE MachineID = %1")
                        .arg(press->ID)),
              QStringLiteral("Lang 810"));
}

TEST_F(DataManagerTest, MovingATestChangesItsPerson) {
    CZelGroup* group = AddGroup(QStringLiteral("Gruppe"));
    CZelPerson* berg = AddPerson(group, QStringLiteral("Berg"));
    CZelPerson* tal = AddPerson(group, QStringLiteral("Tal"));
    CZelTest* test = AddTest(berg, AddMachine(QStringLiteral("Rudern"), 1), QStringLiteral("A"));
    // Moving updates both memory and the test row's `PersonID`.
    ASSERT_TRUE(manager->MoveTest(*test, tal));
    EXPECT_EQ(manager->FirstTestOfPerson(berg), nullptr);
    ASSERT_NE(manager->FirstTestOfPerson(tal), nullptr);
    EXPECT_EQ(manager->FirstTestOfPerson(tal)->GetPerson(), tal);
    EXPECT_EQ(Value("SELECT PersonID FROM MyodexTests"), QString::number(tal->GetID()));
}

TEST_F(DataManagerTest, AnUnreadableDatabaseIsRefused) {
    manager.reset();
    CTempFolder other;
    {
        CZelDatabase_SQLite db(QStringLiteral("old"));
        ASSERT_TRUE(db.Open(other.File("broken.s3db")));
        // Another program's view where the groups belong.
        ASSERT_TRUE(CSqlStatement(db.GetHandle(), "CREATE VIEW Groups AS SELECT 1 AS ID").Execute());
    }
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    ASSERT_TRUE(connection->Open(other.File("broken.s3db")));
    // The constructor refuses such a file by throwing `CDataManagerError` after showing a message.
    EXPECT_THROW(CZelBDataManager(std::move(connection)), CDataManagerError);
    EXPECT_FALSE(dialogs.Texts("message").isEmpty());
}

TEST_F(DataManagerTest, StandardDataFillsAnEmptyCatalogueOnce) {
    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    // Counts progress: the range is set once and each step is counted.
    struct CountingProgress : CZelStandardData::CaProgress {
        void SetRange(int maximum) override { range = maximum; }
        void Step() override { ++steps; }
        int range = 0, steps = 0;
    } progress;
    EXPECT_TRUE(CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), &progress));
    // There is one step for each of the 16 delivered machines.
    EXPECT_EQ(progress.range, 16);
    EXPECT_EQ(progress.steps, 16);
    // The 16 delivered machines and the built-in one, upgraded.
    EXPECT_EQ(manager->CountMachines(), 17);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMovements"), "41");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexLeverArms"), "31");
    EXPECT_NE(manager->FindMachineByName(QStringLiteral("Leg Extension/Curl NEU")), nullptr);
    // The delivered model "7105" is stored as "7105/8105", with the parameter 1.96 as a float. The
    // SQL check compares it with that float widened to double at 17 digits.
    EXPECT_EQ(manager->FindMachineByModel(QStringLiteral("7105")), nullptr);
    ASSERT_NE(manager->FindMachineByModel(QStringLiteral("7105/8105")), nullptr);
    EXPECT_EQ(manager->FindMachineByModel(QStringLiteral("7105/8105"))->Parameter, 1.96f);
    EXPECT_NE(manager->FindMachineByModel(QStringLiteral("7060/8060")), nullptr);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMachines WHERE Model = '7105/8105' AND Parameter = " +
                    QString::number(double(1.96f), 'g', 17)),
              "1");

    // The next start changes nothing.
    const QString before =
        Value("SELECT group_concat(ID || MachineName || Model || Parameter) FROM MyodexMachines");
    Open();
    // On a filled catalogue the update returns false and leaves every machine row unchanged.
    EXPECT_FALSE(CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), nullptr));
    EXPECT_EQ(Value("SELECT group_concat(ID || MachineName || Model || Parameter) FROM MyodexMachines"),
              before);
    EXPECT_EQ(manager->CountMachines(), 17);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(DataManagerTest, ACatalogueAnotherProgramWroteMeanwhileIsNotDoubled) {
    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    // Both programs loaded the empty file; the other one stores the standard data first.
    auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
    ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
    // A second manager on the same file stands for another program that imports the standard data
    // first.
    CZelBDataManager other(std::move(connection));
    ASSERT_TRUE(CZelStandardData::Update(other, CTemplateDatabase::FilePath(), nullptr));

    // Here the catalogue is read again instead of added once more; the caller rebuilds its views.
    EXPECT_EQ(manager->CountMachines(), 0);
    // This manager still holds an empty catalogue in memory. Returning true means it re-read the
    // file, which leaves 17 machines instead of 34.
    EXPECT_TRUE(CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), nullptr));
    EXPECT_EQ(manager->CountMachines(), 17);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMachines"), "17");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MyodexMovements"), "41");
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(DataManagerTest, ACatalogueWithMachinesGetsOnlyTheUpgrade) {
    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    CZelMachine own;
    own.MachineName = QStringLiteral("Eigenbau");
    own.Model = QStringLiteral("7060");
    ASSERT_NE(manager->AddMachine(own), nullptr);
    // With a machine already present, no delivered machines are added. The own machine's model is
    // raised to "7060/8060" and one other machine, "8370", is stored.
    EXPECT_FALSE(CZelStandardData::Update(*manager, CTemplateDatabase::FilePath(), nullptr));
    EXPECT_EQ(manager->CountMachines(), 2);
    EXPECT_EQ(Value("SELECT group_concat(Model) FROM (SELECT Model FROM MyodexMachines ORDER BY ID)"),
              "7060/8060,8370");
}

// Rows another program added are taken into memory behind what is there, which stays where it is;
// changes that are more than those rows, or rows that need what memory lacks, are refused with memory
// as it was. The number of changes is what the file's change counter would tell.
TEST_F(DataManagerTest, TakesInOnlyWhatAnotherProgramAdded) {
    // New rows take `MAX(ID) + 1` as their ID, as another program would. `%1` and `%2` are filled
    // later with the person and machine IDs.
    const QString newTest = QStringLiteral(
        "INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, Type, MachineID, LeverArmLength) "
        "VALUES ((SELECT max(ID) + 1 FROM MyodexTests), %1, 0, 'Neu', 45000, 0, %2, 350);");
    struct Case {
        const char* label;
        // %1 the person's ID, %2 the machine's ID, %3 the group's ID.
        QString sql;
        int changes;
        bool taken;
        int groups, persons, tests;
    };
    // Each case gives the SQL, the change count to report, and whether the rows are taken. It then
    // gives the group, person and test counts expected afterwards. Two tests exist before each
    // case.
    const Case cases[] = {
        {"a test", newTest, 1, true, 1, 1, 3},
        {"a group with a person and a test of hers",
         QStringLiteral(
             "INSERT INTO Groups (ID, Name) VALUES ((SELECT max(ID) + 1 FROM Groups), 'Neu');"
             "INSERT INTO Persons (ID, LastName, GroupID) VALUES ((SELECT max(ID) + 1 FROM Persons), "
             "'Neu', (SELECT max(ID) FROM Groups));") +
             QString(newTest).replace(QStringLiteral("%1"), QStringLiteral("(SELECT max(ID) FROM Persons)")),
         3, true, 2, 2, 3},
        {"a test and one more change", newTest, 2, false, 1, 1, 2},
        {"a test on a machine the catalogue lacks", QString(newTest).replace(QStringLiteral("%2"), "9999"), 1,
         false, 1, 1, 2},
        {"a person of a group memory lacks",
         QStringLiteral(
             "INSERT INTO Persons (ID, LastName, GroupID) VALUES ((SELECT max(ID) + 1 FROM Persons), "
             "'Neu', 9999);"),
         1, false, 1, 1, 2},
        {"nothing new", QStringLiteral("UPDATE Persons SET LastName = 'Anders' WHERE ID = %1;"), 1, false, 1,
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a new file. The manager is released before the file is removed, so
        // no connection still holds it.
        manager.reset();
        QFile::remove(folder.File("zel.s3db"));
        Open();
        CZelGroup* group = AddGroup(QStringLiteral("Adler"));
        CZelPerson* person = AddPerson(group, QStringLiteral("Berg"));
        CZelMachine* machine = AddMachine(QStringLiteral("Beinpresse"), 1);
        ASSERT_TRUE(group && person && machine);
        CZelTest* first = AddTest(person, machine, QStringLiteral("Eins"));
        ASSERT_NE(first, nullptr);
        // A test of this program's own since the last read: it is in memory already.
        ASSERT_NE(AddTest(person, machine, QStringLiteral("Zwei")), nullptr);

        QString sql = c.sql;
        sql.replace(QStringLiteral("%1"), QString::number(person->GetID()))
            .replace(QStringLiteral("%2"), QString::number(machine->ID))
            .replace(QStringLiteral("%3"), QString::number(group->GetID()));
        // The script runs on the handle behind the manager's back, so memory knows nothing of
        // these rows.
        ASSERT_TRUE(CSqlStatement::ExecuteScript(manager->GetDatabase().GetHandle(), sql));
        CZelBDataManager::CAddedRecords added;
        // The reported count must match the new rows exactly. One new test reported as two
        // changes, an unknown machine or group, or a mere update are all refused, and the counts
        // stay as before.
        EXPECT_EQ(manager->ReadAddedRecords(c.changes, added), c.taken);
        EXPECT_EQ(manager->CountGroups(), c.groups);
        EXPECT_EQ(manager->CountPersons(nullptr), c.persons);
        EXPECT_EQ(manager->CountTests(nullptr, nullptr), c.tests);
        // Taken rows add exactly as many records as changes reported, for example 3 for the group,
        // person and test; a refusal adds none.
        EXPECT_EQ(int(added.groups.size() + added.persons.size() + added.tests.size()),
                  c.taken ? c.changes : 0);
        // What was in memory is where it was.
        EXPECT_EQ(manager->FirstGroup(), group);
        // Records already in memory keep their addresses, and the updated name is not read in.
        EXPECT_EQ(manager->FirstTestOfPerson(person), first);
        EXPECT_EQ(person->GetLastName(), QStringLiteral("Berg"));
        for (CZelTest* test : added.tests) {
            ASSERT_NE(test->GetPerson(), nullptr);
            EXPECT_EQ(test->GetMachine(), machine);
            EXPECT_EQ(test->GetName(), QStringLiteral("Neu"));
        }
        // The same rows are not taken twice.
        if (c.taken) {
            // A second read finds nothing new, because the rows taken the first time are already
            // in memory.
            EXPECT_FALSE(manager->ReadAddedRecords(c.changes, added));
            EXPECT_EQ(manager->CountTests(nullptr, nullptr), c.tests);
        }
    }
}
