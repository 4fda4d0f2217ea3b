/*
 * Checks that tests and their performances come back from the database exactly as stored, that
 * force curves are stored as bare 8-byte little-endian doubles, and that moving, updating and
 * deleting records behaves as expected. It also checks that a failed save or delete leaves nothing
 * half done, that in-memory records copy and repeat correctly, and that a save waits for the disk
 * only three times. The fixture gives each test a database with two persons in one group and a
 * catalogue holding machine 3, whose movement pointers MakeTest and Movement hand out. The last
 * test puts a sync-counting file system layer under the encryption layer, so every disk wait of
 * the save is counted as a journal wait or a file wait.
 */
#include <gtest/gtest.h>

#include <QVector>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "db/CSqlTransaction.h"
#include "platform/CDayNumber.h"
#include "records/CForceCurveBlob.h"
#include "records/CZelMachine.h"
#include "records/PeopleDatabase.h"
#include "support/CScriptedUserDialogs.h"

namespace {

// Doubles compared by their bits, so NaN payloads and the sign of zero count. An empty vector may
// have no storage at all, and memcmp must not be handed a null pointer even for no bytes.
bool SameBits(const QVector<double>& a, const QVector<double>& b) {
    // Sizes are compared first, so memcmp is only reached when both vectors hold the same number
    // of doubles and reads no further than either one owns.
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(double)) == 0);
}

// Samples start below zero so curves hold negative values, zero and positive ones: Ramp(250, 0.1)
// runs from (0-20)*0.1 = -2.0 up to (249-20)*0.1, about 22.9.
QVector<double> Ramp(int count, double step) {
    QVector<double> values;
    for (int i = 0; i < count; ++i) {
        values << (i - 20) * step;
    }
    return values;
}

// Values that a round trip through text or through arithmetic could alter: a NaN with hand-set
// bits, a negative NaN, both signed zeros, both smallest denormals, both infinities, the largest
// double, 0.1, and -999.0, which is also the result a fresh performance starts with.
QVector<double> Awkward() {
    double payloadNaN = 0.0;
    const quint64 bits = 0x7FF800000000BEEFull;
    // Copying the bytes sets the exact bit pattern, which an assignment or a cast from an integer
    // would not.
    std::memcpy(&payloadNaN, &bits, sizeof bits);
    return {payloadNaN,
            -std::numeric_limits<double>::quiet_NaN(),
            -0.0,
            0.0,
            std::numeric_limits<double>::denorm_min(),
            -std::numeric_limits<double>::denorm_min(),
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::max(),
            0.1,
            -999.0};
}

// The database with one person, and a catalogue of one machine (ID 3) with the movements 31 and 32.
class TestTables : public ::testing::Test {
protected:
    // The two persons are added in this order, so person and other get different IDs; the test
    // below that deletes person expects other to remain with its own ID.
    void SetUp() override {
        person = &data.AddPerson(group, "Person");
        other = &data.AddPerson(group, "Andere");
        // The machine lives in the catalogue map, so pointers to it and its movements stay bound
        // to this map entry for the whole test.
        CZelMachine& machine = machines[3];
        machine.ID = 3;
        for (int id : {31, 32}) {
            CZelMovement movement;
            movement.ID = id;
            machine.AppendMovement(movement);
        }
    }

    // Linear search over machine 3 only; an ID it lacks, such as 77, gives nullptr, which the
    // tests pass on as a movement the catalogue does not know.
    CZelMovement* Movement(int id) {
        for (const CZelMovement& movement : machines[3].Movements()) {
            if (movement.ID == id) {
                return const_cast<CZelMovement*>(&movement);
            }
        }
        return nullptr;
    }

    // A test of the person on machine 3 with one performance per movement ID given.
    CZelTest MakeTest(const std::vector<int>& movements, const QVector<double>& curve = Ramp(250, 0.1)) {
        CZelTest test(person);
        test.SetName("Test");
        test.SetMachine(&machines[3], 3);
        int number = 0;
        for (int movement : movements) {
            CZelPerformance performance;
            performance.SetMovement(Movement(movement), movement);
            performance.SetExecuteNumber(number++);
            // number is already incremented here, so results run 11.0, 12.0, ... while execute
            // numbers run 0, 1, ...
            performance.SetResult(10.0 + number);
            performance.SetData(curve);
            test.AddPerformance(performance);
        }
        return test;
    }

    // Declared before data, so it is constructed before the database and destroyed after it, and
    // every message the database shows ends up in its log.
    CScriptedUserDialogs dialogs;
    CPeopleDatabase data;
    // Initialised from data, so it relies on data being declared above it.
    CZelGroup group = data.NewGroup("Gruppe");
    CZelPerson* person = nullptr;
    CZelPerson* other = nullptr;
    // operator[] inserts an empty machine for an unknown ID; the round-trip test relies on loading
    // doing the same for machine 99.
    std::map<int, CZelMachine> machines;
};

TEST_F(TestTables, TestsAndPerformancesComeBackAsStored) {
    struct PerformanceCase {
        int movementId;
        double result;
        QVector<double> data;
        QString info;
    };
    struct Case {
        const char* what;
        QString name;
        double created;  // 0: stamped with the insert time
        QString supervisor;
        QString info;
        int type;
        int machineId;
        int leverArm;
        std::vector<PerformanceCase> performances;
    };
    // The cases cover a measured test stamped on insert, a manual test with a fixed date and no
    // curves, a test on a machine the catalogue lacks with a foreign type and a negative lever
    // arm, and a test with no performances.
    const Case cases[] = {
        {"measured test, stamped on insert",
         "Eingangstest",
         0.0,
         "Dr. Weiß",
         "",
         0,
         3,
         420,
         {{31, 55.5, Ramp(250, 0.1), ""}, {32, -3.5, Ramp(250, -0.3), ""}, {31, 54.0, Ramp(250, 0.2), ""}}},
        {"manual test keeps its date; no curves",
         "Handeingabe €",
         44000.25,
         "",
         "Zeile 1\r\nZeile 2",
         0,
         3,
         0,
         {{32, 12.0, {}, "von Hand"}}},
        {"machine missing from the catalogue, foreign type",
         QString(100, 'T'),
         1.5,
         "Ü",
         "",
         7,
         99,
         -5,
         {{77, 1.0, Awkward(), ""}, {31, 2.0, {0.5}, "ß"}}},
        {"test without performances", "leer", 0.0, "", "", 0, 3, 300, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, so the IDs handed out restart at 1, which the
        // checks on the test ID and the performance IDs expect.
        ASSERT_TRUE(data.Exec("DELETE FROM MyodexTests") && data.Exec("DELETE FROM MyodexTestPerformances"));
        CZelTest test(person);
        test.SetName(c.name);
        test.SetCreated(c.created);
        test.SetSupervisor(c.supervisor);
        test.SetAdditionalInfo(c.info);
        test.SetType(c.type);
        // Machine 99 is stored by ID with no machine object, so only the ID reaches the database.
        test.SetMachine(c.machineId == 3 ? &machines[3] : nullptr, c.machineId);
        test.SetLeverArmLength(c.leverArm);
        int number = 0;
        for (const PerformanceCase& p : c.performances) {
            CZelPerformance performance;
            performance.SetMovement(c.machineId == 3 ? Movement(p.movementId) : nullptr, p.movementId);
            performance.SetExecuteNumber(number++);
            performance.SetResult(p.result);
            performance.SetData(p.data);
            performance.SetAdditionalInfo(p.info);
            test.AddPerformance(performance);
        }

        // The insert time is bracketed by two clock readings; a zero Created must be replaced by a
        // value between them.
        const double before = CDayNumber::Now();
        ASSERT_TRUE(data.tests->InsertWithPerformances(test, *data.performances));
        const double after = CDayNumber::Now();
        EXPECT_EQ(test.GetID(), 1);
        if (c.created == 0.0) {
            EXPECT_GE(test.GetCreated(), before);
            EXPECT_LE(test.GetCreated(), after);
        } else {
            // An exact comparison: a date given by the caller is written back unchanged.
            EXPECT_EQ(test.GetCreated(), c.created);
        }
        int expectedId = 1;
        for (const CZelPerformance& performance : test.GetPerformances()) {
            EXPECT_EQ(performance.GetID(), expectedId++);
        }
        // IS NOT is also true for NULL, so this requires ProtocolID to be exactly -1 on every row.
        EXPECT_EQ(data.Value("SELECT COUNT(*) FROM MyodexTests WHERE ProtocolID IS NOT -1"), "0");
        EXPECT_EQ(
            data.Value("SELECT COUNT(*) FROM MyodexTestPerformances WHERE ProtocolPerformanceID IS NOT -1 "
                       "OR TestID IS NOT 1"),
            "0");
        // An empty curve is stored as NULL, not as an empty blob: case two expects one NULL row,
        // the other cases none.
        EXPECT_EQ(data.Value("SELECT COUNT(*) FROM MyodexTestPerformances WHERE Data IS NULL"),
                  QString::number(std::count_if(c.performances.begin(), c.performances.end(),
                                                [](const PerformanceCase& p) { return p.data.isEmpty(); })));

        CZelPersonTestMap loaded;
        // Tests are loaded without their performances; those come only from LoadPerformances
        // below.
        ASSERT_TRUE(data.tests->LoadTests(*person, loaded, machines));
        ASSERT_EQ(loaded.size(), 1u);
        ASSERT_EQ(loaded[person].size(), 1u);
        CZelTest& back = loaded[person].front();
        EXPECT_EQ(back.GetID(), test.GetID());
        EXPECT_EQ(back.GetPerson(), person);
        EXPECT_EQ(back.GetName(), c.name);
        EXPECT_EQ(back.GetCreated(), test.GetCreated());
        EXPECT_EQ(back.GetSupervisor(), c.supervisor);
        EXPECT_EQ(back.GetAdditionalInfo(), c.info);
        EXPECT_EQ(back.GetType(), c.type);
        EXPECT_EQ(back.GetMachineID(), c.machineId);
        EXPECT_EQ(back.GetMachine(), &machines[c.machineId]);  // an unknown ID gets an empty machine
        EXPECT_EQ(back.GetLeverArmLength(), c.leverArm);
        // Loading a test never brings performances with it, even when the database holds some.
        EXPECT_TRUE(back.GetPerformances().empty());

        ASSERT_TRUE(data.performances->LoadPerformances(back));
        ASSERT_EQ(back.GetPerformances().size(), c.performances.size());
        // Walks the inserted test alongside the loaded one, so each loaded performance must carry
        // the ID its original received on insert.
        auto stored = test.GetPerformances().begin();
        number = 0;
        for (const CZelPerformance& performance : back.GetPerformances()) {
            const PerformanceCase& p = c.performances[size_t(number)];
            EXPECT_EQ(performance.GetID(), stored->GetID());
            EXPECT_EQ(performance.GetTest(), &back);
            EXPECT_EQ(performance.GetMovementID(), p.movementId);
            // Movements are looked up in the test's own machine; machine 99 comes back as an empty
            // catalogue entry, so movement 31 there gives nullptr even though machine 3 knows it.
            EXPECT_EQ(performance.GetMovement(), c.machineId == 3 ? Movement(p.movementId) : nullptr);
            // Performances come back in the order they were added, with execute numbers 0, 1, 2.
            EXPECT_EQ(performance.GetExecuteNumber(), number);
            EXPECT_EQ(performance.GetResult(), p.result);
            EXPECT_TRUE(SameBits(performance.GetData(), p.data));
            EXPECT_EQ(performance.GetAdditionalInfo(), p.info);
            ++stored;
            ++number;
        }
    }
    // No case, successful or not, may have shown a message.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(TestTables, ForceCurveIsBareLittleEndianDoubles) {
    // The exact bytes other programs read.
    EXPECT_EQ(CForceCurveBlob::Encode({1.0, -2.5}),
              QByteArray("\x00\x00\x00\x00\x00\x00\xF0\x3F\x00\x00\x00\x00\x00\x00\x04\xC0", 16));
    // Every awkward value, NaN payloads and signed zeros included, must survive encoding and
    // decoding bit for bit.
    EXPECT_TRUE(SameBits(CForceCurveBlob::Decode(CForceCurveBlob::Encode(Awkward())), Awkward()));

    // Blobs written by someone else: whole 8-byte groups only; NULL and empty are no samples.
    const QByteArray curve = CForceCurveBlob::Encode(Ramp(250, 0.1));
    struct Case {
        const char* what;
        QByteArray blob;  // null: the column is NULL
        QVector<double> expected;
    };
    // 2000 bytes are 250 whole samples; 2004 bytes are still 250, with the 4 trailing bytes
    // dropped; 7 bytes make no whole sample and decode to none.
    const Case cases[] = {
        {"2000 bytes", curve, Ramp(250, 0.1)},
        {"2004 bytes", curve + QByteArray("\x01\x02\x03\x04", 4), Ramp(250, 0.1)},
        {"7 bytes", QByteArray(7, '\x7F'), {}},
        {"empty blob", QByteArray(""), {}},
        {"NULL", QByteArray(), {}},
    };
    // One stored performance whose Data column each case then overwrites directly, as another
    // program would.
    CZelTest test = MakeTest({31});
    ASSERT_TRUE(data.tests->InsertWithPerformances(test, *data.performances));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSqlStatement update(data.db.GetHandle(), "UPDATE MyodexTestPerformances SET Data = ?");
        // QByteArray() is null while QByteArray("") is empty but not null, so the last two cases
        // store SQL NULL and a zero-length blob respectively.
        ASSERT_TRUE(c.blob.isNull() ? update.BindNull(1) : update.BindBlob(1, c.blob));
        ASSERT_TRUE(update.Execute());
        ASSERT_TRUE(data.performances->LoadPerformances(test));
        ASSERT_EQ(test.GetPerformances().size(), 1u);  // loading again replaces, never doubles
        EXPECT_TRUE(SameBits(test.GetPerformances().front().GetData(), c.expected));
    }
}

TEST_F(TestTables, MovesMovementChangesAndMachineUse) {
    // An empty table means no machine is in use.
    EXPECT_FALSE(data.tests->MachineInUse(3));
    CZelTest test = MakeTest({31, 32});
    ASSERT_TRUE(data.tests->InsertWithPerformances(test, *data.performances));
    EXPECT_TRUE(data.tests->MachineInUse(3));
    EXPECT_FALSE(data.tests->MachineInUse(4));

    // Only the test row moves; Update must rewrite PersonID so that a load for the old person
    // finds nothing.
    test.SetPerson(other);
    ASSERT_TRUE(data.tests->Update(test));
    CZelPersonTestMap loaded;
    ASSERT_TRUE(data.tests->LoadTests(*person, loaded, machines));
    EXPECT_EQ(loaded.count(person), 0u);  // no tests, no entry
    ASSERT_TRUE(data.tests->LoadTests(*other, loaded, machines));
    ASSERT_EQ(loaded[other].size(), 1u);
    EXPECT_EQ(loaded[other].front().GetPerson(), other);

    // The second performance, movement 32, is switched to movement 31 and written back.
    CZelPerformance& second = test.GetPerformances().back();
    second.SetMovement(Movement(31), 31);
    ASSERT_TRUE(data.performances->Update(second));
    EXPECT_TRUE(data.performances->Delete(second));  // performances go with their test only
    // Both rows are still present, and the updated one now carries movement 31.
    EXPECT_EQ(data.Value("SELECT group_concat(MovementID) FROM MyodexTestPerformances"), "31,31");

    // Deleting the test removes its performances with it, leaving both tables empty.
    ASSERT_TRUE(data.tests->DeleteWithPerformances(test, *data.performances));
    EXPECT_EQ(data.Count("MyodexTests"), 0);
    EXPECT_EQ(data.Count("MyodexTestPerformances"), 0);
    EXPECT_TRUE(dialogs.log.empty());
}

// A save that fails halfway leaves no test behind and the records as they were, also inside a
// transaction the caller holds; it succeeds once the obstacle is gone.
TEST_F(TestTables, FailingPerformanceInsertLeavesNoTest) {
    // MakeTest numbers performances from 0, so this trigger refuses the third one, after the test
    // row and two performances have already been written.
    ASSERT_TRUE(
        data.Exec("CREATE TRIGGER refuse BEFORE INSERT ON MyodexTestPerformances WHEN NEW.ExecuteNumber = 2 "
                  "BEGIN SELECT RAISE(ABORT, 'Leistung abgelehnt'); END;"));
    CZelTest test = MakeTest({31, 32, 31});
    // A failed save must also reset what it set in memory: the test and performance IDs go back to
    // -1 and Created back to 0.
    auto expectUntouched = [&] {
        EXPECT_EQ(test.GetID(), -1);
        EXPECT_EQ(test.GetCreated(), 0.0);
        for (const CZelPerformance& performance : test.GetPerformances()) {
            EXPECT_EQ(performance.GetID(), -1);
        }
        EXPECT_EQ(data.Count("MyodexTests"), 0);
        EXPECT_EQ(data.Count("MyodexTestPerformances"), 0);
    };

    EXPECT_FALSE(data.tests->InsertWithPerformances(test, *data.performances));
    // The engine's abort text is shown to the user unchanged.
    EXPECT_EQ(dialogs.Texts("message"), QStringList{"Leistung abgelehnt"});
    expectUntouched();

    {
        // A transaction the caller opened: the group made inside it must survive, even though the
        // save inside it fails.
        CSqlTransaction transaction(data.db.GetHandle());
        ASSERT_TRUE(transaction.IsActive());
        CZelGroup kept = data.NewGroup("bleibt");
        EXPECT_FALSE(data.tests->InsertWithPerformances(test, *data.performances));
        ASSERT_TRUE(transaction.Commit());
    }
    expectUntouched();
    // The fixture made group 1, so the group kept by the caller's commit is group 2.
    EXPECT_EQ(data.Value("SELECT Name FROM Groups WHERE ID = 2"), "bleibt");

    ASSERT_TRUE(data.Exec("DROP TRIGGER refuse"));
    // The same test object saves normally once the trigger is gone, getting test ID 1 and
    // performance IDs 1 to 3.
    ASSERT_TRUE(data.tests->InsertWithPerformances(test, *data.performances));
    EXPECT_EQ(test.GetID(), 1);
    EXPECT_EQ(data.Value("SELECT group_concat(ID || ':' || TestID) FROM MyodexTestPerformances"),
              "1:1,2:1,3:1");
}

// Deleting a test, and a person with its tests, is all or nothing.
TEST_F(TestTables, DeletionsWithTheirPerformancesAreAllOrNothing) {
    CZelTest first = MakeTest({31, 32});
    CZelTest second = MakeTest({32});
    CZelTest others = MakeTest({31});
    others.SetPerson(other);
    for (CZelTest* test : {&first, &second, &others}) {
        ASSERT_TRUE(data.tests->InsertWithPerformances(*test, *data.performances));
    }
    const QString tests = "SELECT group_concat(ID || ':' || PersonID) FROM MyodexTests";
    const QString performances = "SELECT group_concat(TestID) FROM MyodexTestPerformances";
    // First and second belong to person (ID 1) and others to other (ID 2); performances 1 and 2
    // belong to test 1.
    ASSERT_EQ(data.Value(tests), "1:1,2:1,3:2");
    ASSERT_EQ(data.Value(performances), "1,1,2,3");

    ASSERT_TRUE(
        data.Exec("CREATE TRIGGER refuse BEFORE DELETE ON MyodexTests BEGIN SELECT RAISE(ABORT, "
                  "'Test gesperrt'); END;"));
    // Refused at the test row; the check below shows that none of the test's performances were
    // deleted either.
    EXPECT_FALSE(data.tests->DeleteWithPerformances(first, *data.performances));
    ASSERT_TRUE(data.Exec("DROP TRIGGER refuse"));
    ASSERT_TRUE(
        data.Exec("CREATE TRIGGER refuse BEFORE DELETE ON Persons BEGIN SELECT RAISE(ABORT, "
                  "'Person gesperrt'); END;"));
    // Refused at the person row, after the person's tests would have gone; all of those deletions
    // are undone too.
    EXPECT_FALSE(data.persons->DeleteWithTests(*person, *data.tests, *data.performances));
    EXPECT_EQ(dialogs.Texts("message"), QStringList({"Test gesperrt", "Person gesperrt"}));
    EXPECT_EQ(data.Value(tests), "1:1,2:1,3:2");
    EXPECT_EQ(data.Value(performances), "1,1,2,3");
    EXPECT_EQ(data.Count("Persons"), 2);

    ASSERT_TRUE(data.Exec("DROP TRIGGER refuse"));
    // With the trigger gone, person, both of its tests and their three performances go; only test
    // 3 and its performance remain.
    ASSERT_TRUE(data.persons->DeleteWithTests(*person, *data.tests, *data.performances));
    EXPECT_EQ(data.Value(tests), "3:2");
    EXPECT_EQ(data.Value(performances), "3");
    EXPECT_EQ(data.Value("SELECT group_concat(ID) FROM Persons"), QString::number(other->GetID()));
}

TEST(TestRecords, NewRecordsCopiesAndRepetitions) {
    CZelPerson person;
    CZelTest test(&person);
    EXPECT_EQ(test.GetID(), -1);
    EXPECT_EQ(test.GetPerson(), &person);
    EXPECT_EQ(test.GetCreated(), 0.0);
    EXPECT_EQ(test.GetType(), 0);
    EXPECT_EQ(test.GetLeverArmLength(), 0);
    EXPECT_EQ(test.GetMachine(), nullptr);
    EXPECT_EQ(test.FirstPerformance(), nullptr);

    // A new performance starts with no movement, execute number -1, result -999.0 and no curve.
    const CZelPerformance fresh(&test);
    EXPECT_EQ(fresh.GetTest(), &test);
    EXPECT_EQ(fresh.GetMovement(), nullptr);
    EXPECT_EQ(fresh.GetExecuteNumber(), -1);
    EXPECT_EQ(fresh.GetResult(), -999.0);
    EXPECT_TRUE(fresh.GetData().isEmpty());

    // Movements A, A, B, A (IDs 1, 1, 2, 1).
    for (int movement : {1, 1, 2, 1}) {
        CZelPerformance performance;
        performance.SetMovement(nullptr, movement);
        // ResizeData fills with zeros, as the later check against {1, 0, 0} shows.
        performance.ResizeData(3);
        // AddPerformance returns the stored copy, so the movement ID is written into the test's
        // own performance, not into the local one.
        test.AddPerformance(performance).GetData()[0] = movement;
    }
    // RepetitionIndex counts the earlier performances with the same movement ID: for A, A, B, A it
    // is 0, 1, 0, 2.
    CZelPerformance* p = test.FirstPerformance();
    EXPECT_EQ(p->RepetitionIndex(), 0);
    p = test.NextPerformance();
    EXPECT_EQ(p->RepetitionIndex(), 1);
    EXPECT_EQ(test.NextPerformance()->GetMovementID(), 2);  // the walk left the cursor after this one
    p = test.NextPerformance();
    EXPECT_EQ(p->RepetitionIndex(), 2);
    // The cursor ends past the last performance and then gives nullptr.
    EXPECT_EQ(test.NextPerformance(), nullptr);

    // A copy owns copies of the performances; person and machine stay shared.
    auto copy = std::make_unique<CZelTest>(test);
    // Changed only in the copy; the original's curve must stay {1, 0, 0}.
    copy->GetPerformances().front().GetData()[1] = 9.0;
    EXPECT_EQ(copy->GetPerson(), &person);
    EXPECT_EQ(test.GetPerformances().front().GetData(), QVector<double>({1.0, 0.0, 0.0}));
    CZelTest assigned;
    // Assignment, like copying, must point each performance at the test it now belongs to;
    // destroying the source next shows that nothing still refers to it.
    assigned = *copy;
    copy.reset();
    for (const CZelPerformance& performance : assigned.GetPerformances()) {
        EXPECT_EQ(performance.GetTest(), &assigned);
    }
    // Repetition indexes are still correct on the assigned copy.
    EXPECT_EQ(assigned.GetPerformances().back().RepetitionIndex(), 2);
}

}  // namespace

#include <sqlite3.h>

namespace {

// A file system layer under the engine's (and the encryption's) that counts the waits for the disk
// a transaction asks for, per kind of file. It passes everything else on to the real one.
class CSyncCounter {
public:
    // The previous default file system is kept so the destructor can restore it; everything the
    // counter does not count is passed to the unix file system.
    CSyncCounter() {
        m_default = sqlite3_vfs_find(nullptr);
        m_real = sqlite3_vfs_find("unix");
        m_vfs = *m_real;
        // Version 1, so the engine calls none of the later entries copied from the real file
        // system, which would bypass this layer.
        m_vfs.iVersion = 1;
        m_vfs.zName = "zel-sync-counter";
        // Each open file is one CFile header followed directly by the real file object: with a
        // real object of N bytes the engine allocates sizeof(CFile) + N.
        m_vfs.szOsFile = int(sizeof(CFile)) + m_real->szOsFile;
        // The static callbacks find this counter, and through it the real file system, via
        // pAppData.
        m_vfs.pAppData = this;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        m_vfs.xDelete = [](sqlite3_vfs* v, const char* name, int dirSync) {
            return Real(v)->xDelete(Real(v), name, dirSync);
        };
        m_vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Real(v)->xAccess(Real(v), name, flags, out);
        };
        m_vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), name, size, out);
        };
        m_vfs.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); };
        m_vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) { Real(v)->xDlError(Real(v), size, out); };
        m_vfs.xDlSym = [](sqlite3_vfs* v, void* handle, const char* name) {
            return Real(v)->xDlSym(Real(v), handle, name);
        };
        m_vfs.xDlClose = [](sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); };
        m_vfs.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        m_vfs.xSleep = [](sqlite3_vfs* v, int micro) { return Real(v)->xSleep(Real(v), micro); };
        m_vfs.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
        m_vfs.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };

        // Version 1 file methods offer no shared-memory calls, so files opened through this layer
        // can only use the rollback journal.
        m_methods.iVersion = 1;
        m_methods.xClose = [](sqlite3_file* f) {
            // The inner file is closed only if it was actually opened, and clearing pMethods
            // prevents the file from being closed twice.
            const int rc = Inner(f)->pMethods ? Inner(f)->pMethods->xClose(Inner(f)) : SQLITE_OK;
            f->pMethods = nullptr;
            return rc;
        };
        m_methods.xRead = [](sqlite3_file* f, void* out, int size, sqlite3_int64 at) {
            return Inner(f)->pMethods->xRead(Inner(f), out, size, at);
        };
        m_methods.xWrite = [](sqlite3_file* f, const void* in, int size, sqlite3_int64 at) {
            return Inner(f)->pMethods->xWrite(Inner(f), in, size, at);
        };
        m_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Inner(f)->pMethods->xTruncate(Inner(f), size);
        };
        // The wait is counted before it is passed on, under the kind recorded when the file was
        // opened.
        m_methods.xSync = [](sqlite3_file* f, int flags) {
            CFile* file = reinterpret_cast<CFile*>(f);
            ++(file->journal ? file->counter->journalSyncs : file->counter->fileSyncs);
            return Inner(f)->pMethods->xSync(Inner(f), flags);
        };
        m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Inner(f)->pMethods->xFileSize(Inner(f), size);
        };
        m_methods.xLock = [](sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); };
        m_methods.xUnlock = [](sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); };
        m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
        };
        m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
        m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
        };

        // Registered without becoming the default; the encryption layer created next is the
        // default, so the database's files go through encryption and then this counter.
        sqlite3_vfs_register(&m_vfs, 0);
        // The encryption layer on top of this one, as the program's files are opened.
        sqlite3mc_vfs_create(m_vfs.zName, 1);
    }
    // The default is restored first; then the encryption layer is removed before the layer under
    // it, and only then this layer.
    ~CSyncCounter() {
        sqlite3_vfs_register(m_default, 1);
        if (sqlite3_vfs* layer = sqlite3_vfs_find("multipleciphers-zel-sync-counter")) {
            sqlite3_vfs_unregister(layer);
        }
        sqlite3_vfs_unregister(&m_vfs);
    }
    // m_vfs.pAppData points at this object, so a copy would count into the original.
    CSyncCounter(const CSyncCounter&) = delete;
    CSyncCounter& operator=(const CSyncCounter&) = delete;

    // Public so a test can reset the counts before the step it measures.
    int journalSyncs = 0;
    int fileSyncs = 0;

private:
    // base must stay first, so the engine's sqlite3_file pointer can be treated as a CFile
    // pointer.
    struct CFile {
        sqlite3_file base;
        CSyncCounter* counter;
        bool journal;
    };
    static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<CSyncCounter*>(v->pAppData)->m_real; }
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<CFile*>(f) + 1); }
    // Only the main rollback journal counts as journal; syncs of any other file opened here count
    // as file syncs.
    static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        CSyncCounter* counter = static_cast<CSyncCounter*>(v->pAppData);
        CFile* file = reinterpret_cast<CFile*>(f);
        file->counter = counter;
        file->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        const int rc = counter->m_real->xOpen(counter->m_real, name, Inner(f), flags, outFlags);
        // pMethods is set only when the inner open produced a file, so the engine never calls into
        // this layer for a file that failed to open.
        file->base.pMethods = Inner(f)->pMethods ? &counter->m_methods : nullptr;
        return rc;
    }

    sqlite3_vfs* m_default = nullptr;
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};
};

// Saving a test is one transaction, and its commit waits for the disk as seldom as the rollback
// journal allows: once for the journal before the file is written, once for the file, once for the
// cleared journal header. On a plain and on an encrypted file.
TEST(TestSave, ACommitWaitsForTheDiskThreeTimes) {
    // Created before any database, so every file opened in the loop goes through it; it outlives
    // both iterations.
    CSyncCounter counter;
    for (const bool encrypted : {false, true}) {
        CScriptedUserDialogs dialogs;
        CTempFolder folder;
        CZelDatabase_SQLite db(QStringLiteral("Zel Database"));
        if (encrypted) {
            // The key is set before Open, so the second file is created encrypted.
            db.SetKey(QByteArrayLiteral("Schluessel"));
        }
        ASSERT_TRUE(db.Open(folder.File("zel.s3db")));
        CGroupZelDataCtrl groups(db);
        CPersonZelDataCtrl persons(db);
        CZelTestDataCtrl tests(db);
        CZelTestPerformanceDataCtrl performances(db);
        CZelGroup group;
        group.SetName("Gruppe");
        ASSERT_TRUE(groups.Insert(group));
        CZelPerson person(&group);
        person.SetLastName("Person");
        ASSERT_TRUE(persons.Insert(person));
        CZelMachine machine;
        machine.ID = 3;
        CZelTest test(&person);
        test.SetName("Test");
        test.SetMachine(&machine, 3);
        // Twelve performances, each with a 250-sample curve, so a save that committed each row on
        // its own would wait for the disk far more than three times.
        for (int i = 0; i < 12; ++i) {
            CZelPerformance performance;
            performance.SetMovement(nullptr, 31 + i % 2);
            performance.SetExecuteNumber(i);
            performance.SetResult(40.0 + i);
            performance.SetData(Ramp(250, 0.1));
            test.AddPerformance(performance);
        }
        // Reset after the group and the person are saved, so only the test's save is counted.
        counter.journalSyncs = counter.fileSyncs = 0;
        ASSERT_TRUE(tests.InsertWithPerformances(test, performances));
        EXPECT_EQ(counter.fileSyncs, 1) << encrypted;
        // The journal waits twice: once before the database file is written and once after its
        // header is cleared.
        EXPECT_EQ(counter.journalSyncs, 2) << encrypted;
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}

}  // namespace
