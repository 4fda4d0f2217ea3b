/*
 * Tests the catalogue record controllers against a fresh SQLite file: machines, their movements
 * and their lever arms are inserted, read back through Load, updated and deleted. The fixture
 * opens the file in a temporary folder before building the three controllers on it. LoadAll
 * mirrors start-up loading: machine rows first, then each machine's movements and arms. Failures
 * are forced with SQL triggers and must surface as exactly one message dialog; otherwise the
 * dialog log must stay empty. A last test covers copying, assignment, moving and cursor iteration
 * on CZelMachine alone, where every movement and arm must point back at the machine that holds it.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CZelLeverArmDataCtrl.h"
#include "records/CZelMachine.h"
#include "records/CZelMachineDataCtrl.h"
#include "records/CZelMovementDataCtrl.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Each test gets its own fixture object, so each test has its own temporary folder and database
// file and sees no rows from other tests.
class CatalogueTest : public ::testing::Test {
protected:
    // The file must be open before the controllers are built on db; a failed open aborts the test
    // before any controller exists.
    void SetUp() override {
        ASSERT_TRUE(db.Open(folder.File("zel.s3db")));
        machines = std::make_unique<CZelMachineDataCtrl>(db);
        movements = std::make_unique<CZelMovementDataCtrl>(db);
        arms = std::make_unique<CZelLeverArmDataCtrl>(db);
    }

    // Runs one statement straight on the connection, bypassing the controllers; the tests use it
    // to install triggers.
    bool Exec(const QString& sql) { return CSqlStatement(db.GetHandle(), sql).Execute(); }

    // Reads column 0 of the first row as a double and records a failure when the query yields no
    // row. The tests use it to see what was really stored, for example Active as 1.0 or 0.0.
    double ReadDouble(const QString& sql) {
        CSqlStatement query(db.GetHandle(), sql);
        EXPECT_EQ(query.Step(), CSqlStatement::StepResult::Row) << sql.toStdString();
        return query.ColumnDouble(0);
    }

    // The COUNT(*) result comes back through ReadDouble and is cut to int.
    int Count(const QString& table) { return int(ReadDouble("SELECT COUNT(*) FROM " + table)); }

    // Everything in the file, loaded the way the catalogue is loaded at start.
    std::map<int, CZelMachine> LoadAll() {
        // Machines are keyed by ID. Each machine is filled with its movements and arms only after
        // all machine rows are in the map, and a failure of any load is recorded without stopping.
        std::map<int, CZelMachine> loaded;
        EXPECT_TRUE(machines->Load(loaded));
        for (auto& [id, machine] : loaded) {
            EXPECT_TRUE(movements->Load(machine));
            EXPECT_TRUE(arms->Load(machine));
        }
        return loaded;
    }

    // Members are built in declaration order and destroyed in reverse. As a result, dialogs exists
    // before the database and controllers are made and outlives them, and db is destroyed before
    // folder.
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    CZelDatabase_SQLite db{"Zel Database"};
    std::unique_ptr<CZelMachineDataCtrl> machines;
    std::unique_ptr<CZelMovementDataCtrl> movements;
    std::unique_ptr<CZelLeverArmDataCtrl> arms;
};

// Compares only the machine's own fields; the callers check movements and arms separately.
void ExpectSameMachine(const CZelMachine& actual, const CZelMachine& expected) {
    EXPECT_EQ(actual.ID, expected.ID);
    EXPECT_EQ(actual.MachineName, expected.MachineName);
    EXPECT_EQ(actual.MachineInfo, expected.MachineInfo);
    EXPECT_EQ(actual.Parameter, expected.Parameter);
    EXPECT_EQ(actual.Active, expected.Active);
    EXPECT_EQ(actual.Picture, expected.Picture);
    EXPECT_EQ(actual.Model, expected.Model);
}

// One insert-then-update scenario. The changed records are written under the IDs that the first
// inserts produced.
struct RoundTripCase {
    const char* label;
    CZelMachine machine;  // as inserted
    CZelMachine changed;  // the fields written by Update afterwards
    CZelMovement movement;
    CZelMovement changedMovement;
    CZelLeverArm arm;  // ID -1: a new one; otherwise written under its own ID
    CZelLeverArm changedArm;
};

CZelMachine Machine(const QString& name, const QString& info, float parameter, bool active,
                    const QString& picture, const QString& model) {
    CZelMachine m;
    m.MachineName = name;
    m.MachineInfo = info;
    m.Parameter = parameter;
    m.Active = active;
    m.Picture = picture;
    m.Model = model;
    return m;
}

CZelMovement Movement(const QString& name, const QString& info, const QString& picture) {
    CZelMovement m;
    m.MovementName = name;
    m.MovementInfo = info;
    m.Picture = picture;
    return m;
}

// An ID of -1 makes Insert hand out a new ID, and any other ID is written as given, as the tests
// below check.
CZelLeverArm Arm(int id, const QString& name, int length) {
    CZelLeverArm a;
    a.ID = id;
    a.Name = name;
    a.Length = length;
    return a;
}

// For each case: insert all three records, check the stored numbers, load back, update all three,
// then load and compare again.
TEST_F(CatalogueTest, RecordsRoundTripThroughTheirTables) {
    const std::vector<RoundTripCase> cases = {
        {"inactive machine, new lever arm ID",
         Machine("Leg Extension/Curl",
                 QString::fromUtf8("Mit dem Doppelfunktionsgerät können Sie trainieren. "), 1.96f, false,
                 "1_13_0.png", "8370"),
         Machine("Leg Extension/Curl", "Anders.", 1.11f, true, "1_13_1.png", "8370/8371"),
         Movement("Extension links", QString::fromUtf8("Legen Sie Ihre Beine unter die Hebelarme."),
                  "e_1_13_1.png"),
         Movement("Extension rechts", QString::fromUtf8("Drücken Sie."), "e_1_13_2.png"),
         Arm(-1, "4 - Sehr lang", 420), Arm(-1, "1 - Kurz", 260)},
        {"active machine, empty texts, lever arm with its own ID", Machine("", "", 0.0f, true, "", ""),
         Machine("Twist", "", 5.39f, false, "", "7235"), Movement("", "", ""),
         Movement("Twist links", "", ""), Arm(42, "", 0), Arm(42, "Standard", 340)},
        {"parameter without an exact double, umlauts and ß",
         Machine("Abdomen", QString::fromUtf8("Bauchmuskeln, größer"), 3.88f, false, "1_17_0.png", "7215"),
         Machine("Abdomen", QString::fromUtf8("Bauchmuskeln, größer"), 0.82f, true, "1_17_0.png", "7215"),
         Movement("Abdomen", QString::fromUtf8("Üben Sie mit Gefühl."), "e_1_17_1.png"),
         Movement("Abdomen", QString::fromUtf8("Üben Sie mit Gefühl."), "e_1_17_1.png"), Arm(7, "Lang", 300),
         Arm(7, "Lang", 310)},
    };

    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.label);
        CZelMachine machine = c.machine;
        ASSERT_TRUE(machines->Insert(machine));
        ASSERT_GT(machine.ID, 0);
        // AppendMovement returns a reference to the machine's own copy, so the ID set by Insert
        // lands on the record the machine holds.
        CZelMovement& movement = machine.AppendMovement(c.movement);
        ASSERT_TRUE(movements->Insert(movement));
        ASSERT_GT(movement.ID, 0);
        CZelLeverArm& arm = machine.AppendLeverArm(c.arm);
        ASSERT_TRUE(arms->Insert(arm));
        // An arm given its own ID must keep it; for -1, any new positive ID is accepted.
        if (c.arm.ID != -1) {
            EXPECT_EQ(arm.ID, c.arm.ID);
        }

        // The float goes into the file as its exact double, not as the decimal text it was typed as.
        EXPECT_EQ(ReadDouble(QString("SELECT Parameter FROM MyodexMachines WHERE ID = %1").arg(machine.ID)),
                  double(c.machine.Parameter));
        // The flag is stored as the number 1 or 0.
        EXPECT_EQ(ReadDouble(QString("SELECT Active FROM MyodexMachines WHERE ID = %1").arg(machine.ID)),
                  c.machine.Active ? 1.0 : 0.0);

        // LoadAll builds fresh records, so back is a different object from machine, and the
        // Machine pointers of its movement and arm must point at back in the map.
        auto loaded = LoadAll();
        ASSERT_EQ(loaded.count(machine.ID), 1u);
        CZelMachine& back = loaded.at(machine.ID);
        ExpectSameMachine(back, machine);
        ASSERT_EQ(back.MovementCount(), 1);
        EXPECT_EQ(back.Movements().front().ID, movement.ID);
        EXPECT_EQ(back.Movements().front().MovementName, c.movement.MovementName);
        EXPECT_EQ(back.Movements().front().MovementInfo, c.movement.MovementInfo);
        EXPECT_EQ(back.Movements().front().Picture, c.movement.Picture);
        EXPECT_EQ(back.Movements().front().Machine, &back);
        ASSERT_EQ(back.LeverArmCount(), 1);
        EXPECT_EQ(back.LeverArm(0)->ID, arm.ID);
        EXPECT_EQ(back.LeverArm(0)->Name, c.arm.Name);
        EXPECT_EQ(back.LeverArm(0)->Length, c.arm.Length);
        EXPECT_EQ(back.LeverArm(0)->Machine, &back);

        // Update finds the rows by ID, so the changed records take over the IDs that the inserts
        // gave.
        CZelMachine changed = c.changed;
        changed.ID = machine.ID;
        ASSERT_TRUE(machines->Update(changed));
        CZelMovement changedMovement = c.changedMovement;
        changedMovement.ID = movement.ID;
        ASSERT_TRUE(movements->Update(changedMovement));
        CZelLeverArm changedArm = c.changedArm;
        changedArm.ID = arm.ID;
        ASSERT_TRUE(arms->Update(changedArm));

        loaded = LoadAll();
        CZelMachine& updated = loaded.at(machine.ID);
        ExpectSameMachine(updated, changed);
        ASSERT_EQ(updated.MovementCount(), 1);
        EXPECT_EQ(updated.Movements().front().MovementName, c.changedMovement.MovementName);
        EXPECT_EQ(updated.Movements().front().MovementInfo, c.changedMovement.MovementInfo);
        EXPECT_EQ(updated.Movements().front().Picture, c.changedMovement.Picture);
        ASSERT_EQ(updated.LeverArmCount(), 1);
        EXPECT_EQ(updated.LeverArm(0)->Name, c.changedArm.Name);
        EXPECT_EQ(updated.LeverArm(0)->Length, c.changedArm.Length);
    }
    // No step of any case may have raised a dialog.
    EXPECT_TRUE(dialogs.log.empty());
}

// The rows of two machines are interleaved, which checks that Load assigns rows to their own
// machine and brings them back in table order.
TEST_F(CatalogueTest, MachineLoadsOnlyItsOwnMovementsAndArmsInTableOrder) {
    CZelMachine first = Machine("Delta/Lat", "", 1.11f, false, "1_2_0.png", "7040");
    CZelMachine second = Machine("Pec Deck", "", 1.11f, false, "1_8_0.png", "7090");
    ASSERT_TRUE(machines->Insert(first));
    ASSERT_TRUE(machines->Insert(second));
    // In a fresh file, machine IDs are handed out one after another.
    EXPECT_EQ(second.ID, first.ID + 1);

    // Rows of both machines interleaved; lever arms written under given IDs out of order.
    for (const auto& [machine, name] : std::vector<std::pair<CZelMachine*, QString>>{
             {&first, "Delta"}, {&second, "Pec Deck links"}, {&first, "Lat"}, {&second, "Pec Deck rechts"}}) {
        ASSERT_TRUE(movements->Insert(machine->AppendMovement(Movement(name, "", ""))));
    }
    for (const auto& [machine, id, length] : std::vector<std::tuple<CZelMachine*, int, int>>{
             {&first, 9, 240}, {&second, 5, 275}, {&first, 2, 200}}) {
        // The arm IDs are given as 9, 5 and 2, not in ascending order.
        ASSERT_TRUE(arms->Insert(machine->AppendLeverArm(Arm(id, QString::number(length), length))));
    }
    CZelLeverArm fresh = Arm(-1, "neu", 300);
    fresh.Machine = &first;
    // fresh is not appended to first and only points at it, yet the insert writes it as one of
    // first's arms.
    ASSERT_TRUE(arms->Insert(fresh));
    EXPECT_EQ(fresh.ID, 10);  // the largest ID so far plus one

    // first's arms come back as 2, 9, 10, ordered by ID, although they were inserted as 9, 2, 10.
    auto loaded = LoadAll();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.begin()->first, first.ID);
    CZelMachine& back = loaded.at(first.ID);
    std::vector<QString> names;
    // FirstMovement and NextMovement use a cursor kept inside the machine and return null past the
    // last entry.
    for (CZelMovement* m = back.FirstMovement(); m; m = back.NextMovement()) {
        names.push_back(m->MovementName);
    }
    EXPECT_EQ(names, (std::vector<QString>{"Delta", "Lat"}));
    std::vector<int> armIds;
    for (CZelLeverArm* a = back.FirstLeverArm(); a; a = back.NextLeverArm()) {
        armIds.push_back(a->ID);
        EXPECT_EQ(a->Machine, &back);
    }
    EXPECT_EQ(armIds, (std::vector<int>{2, 9, 10}));
    // LeverArm(i) returns null outside 0 to count-1: 3 is one past the three arms, and -1 is
    // before the first.
    EXPECT_EQ(back.LeverArm(3), nullptr);
    EXPECT_EQ(back.LeverArm(-1), nullptr);

    // Loading again refreshes the machine's fields and starts its lists afresh.
    back.MachineName = "verändert";
    // Loading into an already filled map overwrites each entry's fields from the table and empties
    // its lists, which only the movement and arm controllers fill again.
    ASSERT_TRUE(machines->Load(loaded));
    EXPECT_EQ(loaded.at(first.ID).MachineName, "Delta/Lat");
    EXPECT_EQ(loaded.at(first.ID).MovementCount(), 0);
    EXPECT_EQ(loaded.at(first.ID).LeverArmCount(), 0);

    // Removing everything of one machine leaves the other's rows alone.
    ASSERT_TRUE(arms->DeleteAllOfMachine(first));
    ASSERT_TRUE(movements->DeleteAllOfMachine(first));
    ASSERT_TRUE(machines->Delete(first));
    loaded = LoadAll();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at(second.ID).MovementCount(), 2);
    EXPECT_EQ(loaded.at(second.ID).LeverArmCount(), 1);
    EXPECT_EQ(Count("MyodexMovements"), 2);
    EXPECT_EQ(Count("MyodexLeverArms"), 1);
    EXPECT_TRUE(dialogs.log.empty());
}

// The triggers refuse every insert whose ID is not 3. That way the new records fail on the
// trigger, while the duplicate arm with ID 3 passes it and fails on the UNIQUE constraint. Each
// failure must leave exactly one message dialog that carries the engine's text.
TEST_F(CatalogueTest, FailedInsertIsReportedAndLeavesTheRecordAlone) {
    CZelMachine machine = Machine("Twist", "", 1.12f, false, "1_20_0.png", "7235");
    ASSERT_TRUE(machines->Insert(machine));
    CZelLeverArm existing = Arm(3, "Standard", 340);
    existing.Machine = &machine;
    ASSERT_TRUE(arms->Insert(existing));

    for (const char* table : {"MyodexMachines", "MyodexMovements", "MyodexLeverArms"}) {
        // The WHEN clause spares only ID 3. A new arm gets the largest ID plus one, here 4, so it
        // is refused like the others.
        ASSERT_TRUE(Exec(QString("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 WHEN NEW.ID <> 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END")
                             .arg(table)));
    }

    struct Case {
        const char* label;
        std::function<bool()> insert;
        std::function<int()> id;
        int expectedId;
        const char* engineText;
    };
    CZelMachine newMachine = Machine("Twist Rehab", "", 1.67f, false, "1_20_0.png", "8250");
    CZelMovement newMovement = Movement("Twist links", "", "");
    newMovement.Machine = &machine;
    CZelLeverArm newArm = Arm(-1, "Standard", 515);
    newArm.Machine = &machine;
    CZelLeverArm duplicate = Arm(3, "Doppelt", 100);
    duplicate.Machine = &machine;
    const std::vector<Case> cases = {
        {"machine", [&] { return machines->Insert(newMachine); }, [&] { return newMachine.ID; }, -1,
         "refused by trigger"},
        {"movement", [&] { return movements->Insert(newMovement); }, [&] { return newMovement.ID; }, -1,
         "refused by trigger"},
        {"lever arm with a new ID", [&] { return arms->Insert(newArm); }, [&] { return newArm.ID; }, -1,
         "refused by trigger"},
        {"lever arm under an ID in use", [&] { return arms->Insert(duplicate); },
         [&] { return duplicate.ID; }, 3, "UNIQUE constraint failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs.log.clear();
        EXPECT_FALSE(c.insert());
        // A failed insert leaves the ID unchanged: -1 for the new records, 3 for the duplicate.
        EXPECT_EQ(c.id(), c.expectedId);
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].kind, "message");
        EXPECT_TRUE(dialogs.log[0].text.contains(c.engineText)) << dialogs.log[0].text.toStdString();
        // Nothing is left open or half written.
        EXPECT_TRUE(sqlite3_get_autocommit(db.GetHandle()));
    }
    // Only the rows written before the triggers remain, and the existing arm keeps its length of
    // 340 instead of the duplicate's 100.
    EXPECT_EQ(Count("MyodexMachines"), 1);
    EXPECT_EQ(Count("MyodexMovements"), 0);
    EXPECT_EQ(Count("MyodexLeverArms"), 1);
    EXPECT_EQ(ReadDouble("SELECT Length FROM MyodexLeverArms WHERE ID = 3"), 340.0);

    // A movement or lever arm that belongs to no machine is never written.
    CZelMovement orphan = Movement("ohne Gerät", "", "");
    CZelLeverArm orphanArm = Arm(3, "ohne Gerät", 1);
    // Neither record has a Machine set, so both inserts fail, and the movement keeps ID -1.
    EXPECT_FALSE(movements->Insert(orphan));
    EXPECT_FALSE(arms->Insert(orphanArm));
    EXPECT_EQ(orphan.ID, -1);
}

// Copy construction and assignment must re-point every movement and arm at the new machine.
// Freeing the original means a pointer left behind would point into freed memory rather than at a
// live object.
TEST(CatalogueRecordTest, CopiesReferToTheirOwnMachine) {
    auto original = std::make_unique<CZelMachine>();
    original->ID = 4;
    original->MachineName = "Chest Press";
    original->AppendMovement(Movement("Chest Press links", "", "")).ID = 9;
    original->AppendMovement(Movement("Chest Press rechts", "", "")).ID = 10;
    original->AppendLeverArm(Arm(4, "Handgriffe oben", 855));

    CZelMachine copy = *original;
    CZelMachine assigned;
    assigned = *original;
    original.reset();  // the copies must not point into it any more

    for (CZelMachine* machine : {&copy, &assigned}) {
        EXPECT_EQ(machine->MachineName, "Chest Press");
        ASSERT_EQ(machine->MovementCount(), 2);
        for (const CZelMovement& movement : machine->Movements()) {
            EXPECT_EQ(movement.Machine, machine);
        }
        ASSERT_NE(machine->LeverArm(0), nullptr);
        EXPECT_EQ(machine->LeverArm(0)->Machine, machine);
        EXPECT_EQ(machine->LeverArm(0)->Length, 855);
    }

    // Moving into a map keeps the back references on the machine in the map.
    std::map<int, CZelMachine> map;
    // map[4] default-constructs an entry and then move-assigns into it, so the back pointers must
    // follow to the entry's address.
    map[4] = std::move(copy);
    EXPECT_EQ(map[4].Movements().front().Machine, &map[4]);

    // Removing the movement under the cursor does not skip the next one.
    CZelMovement* first = assigned.FirstMovement();
    ASSERT_NE(first, nullptr);
    // ID 9 is removed while the cursor stands on it; NextMovement must then give ID 10 and after
    // that null.
    assigned.RemoveMovement(first->ID);
    CZelMovement* next = assigned.NextMovement();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ID, 10);
    EXPECT_EQ(assigned.NextMovement(), nullptr);
}

}  // namespace
