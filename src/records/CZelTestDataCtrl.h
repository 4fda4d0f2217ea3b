#pragma once

#include <QList>
#include <QSet>
#include <concepts>
#include <functional>
#include <list>
#include <map>
#include <utility>

#include "records/CZelTest.h"
#include "records/CaZelDataCtrl.h"

class CZelMachine;
class CZelPerson;
class CZelTestPerformanceDataCtrl;

// Each person's tests, keyed by the person object. A list keeps every test at its address while
// others are appended or removed.
using CZelTestList = std::list<CZelTest>;
using CZelPersonTestMap = std::map<const CZelPerson*, CZelTestList>;

// The MyodexTests table.
class CZelTestDataCtrl : public CaZelDataCtrl<CZelTest> {
public:
    // The machine a test refers to, given the machine ID of its row; never null for a catalogue
    // that enters an empty machine for an unknown ID.
    using MachineLookup = std::function<CZelMachine*(int machineId)>;

    // Creates the table when it is missing, otherwise counts its changes for the other instances.
    explicit CZelTestDataCtrl(CaZelDatabase& database);

    // Allocates the ID and, when Created is 0, stamps the test with now; both reach the record only
    // when the row was written. Performances are not written here (see InsertWithPerformances).
    bool Insert(CZelTest& test) override;
    // The test row only (see DeleteWithPerformances).
    bool Delete(const CZelTest& test) override;
    // Moves the test: stores its person's ID as PersonID.
    bool Update(const CZelTest& test) override;

    // Reads the person's tests without their performances, each linked to machineFor(MachineID).
    // When at least one row was read, the person's entry in tests is replaced by them. Silent on
    // failure, which leaves tests as it was.
    bool LoadTests(CZelPerson& person, CZelPersonTestMap& tests, const MachineLookup& machineFor);
    // The same with the catalogue's map from machine ID to machine: an ID missing from it is entered
    // with a default machine first, so every test refers to some machine record.
    template <class TMachineMap>
    requires requires(TMachineMap& machines, int id) {
        { &machines[id] } -> std::convertible_to<CZelMachine*>;
    }
    bool LoadTests(CZelPerson& person, CZelPersonTestMap& tests, TMachineMap& machines) {
        return LoadTests(person, tests, MachineLookup([&machines](int id) { return &machines[id]; }));
    }
    // The person a test row belongs to, given its PersonID; null for a person not loaded.
    using PersonLookup = std::function<CZelPerson*(int personId)>;
    // Reads every test of the file with one query, without performances, each handed to
    // personFor(PersonID) in ID order and linked to machineFor(MachineID); rows whose person is not
    // found are skipped without looking up their machine. Every person with at least one test gets
    // its entry in tests replaced. Silent on failure, which leaves tests as it was.
    bool LoadAllTests(const PersonLookup& personFor, CZelPersonTestMap& tests,
                      const MachineLookup& machineFor);
    // The tests whose ID is above afterId, in ID order, each with its PersonID and without a person,
    // linked to machineFor(MachineID): the rows added since a read. Silent on failure.
    bool LoadTestsAfter(int afterId, std::list<std::pair<int, CZelTest>>& tests,
                        const MachineLookup& machineFor);
    // Whether any test row refers to the machine. True when the question cannot be asked (the engine's
    // text is shown): a caller about to delete the machine then leaves it alone.
    bool MachineInUse(int machineId);
    // The IDs of all machines that tests refer to, in one query; false when it fails.
    bool MachinesInUse(QSet<int>& machineIds);

    // Saves the test and then each of its performances in list order, in one transaction: a
    // failure leaves neither rows nor changed IDs behind.
    bool InsertWithPerformances(CZelTest& test, CZelTestPerformanceDataCtrl& performances);
    // Deletes the test's performances and then its row, in one transaction.
    bool DeleteWithPerformances(const CZelTest& test, CZelTestPerformanceDataCtrl& performances);

    // Deletes every test of the person in the file (not only those in memory: another instance may
    // have added one), each with its performances first, in one transaction.
    bool DeleteAllOfPerson(int personId, CZelTestPerformanceDataCtrl& performances);

    // The IDs of the person's test rows.
    bool ReadTestIDs(int personId, QList<int>& ids);
    bool DeleteByID(int testId);

private:
    // Fills a test from a row of SELECT * FROM MyodexTests.
    static void ReadTest(const CSqlStatement& row, CZelTest& test, const MachineLookup& machineFor);
};
