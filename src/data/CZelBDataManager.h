#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <map>
#include <vector>

#include "data/CBaseZelDataManager.h"
#include "db/CZelTestref.h"
#include "records/CZelMachine.h"
#include "records/CZelTest.h"
#include "records/CZelTestDataCtrl.h"

class CZelLeverArmDataCtrl;
class CZelMachineDataCtrl;
class CZelMovementDataCtrl;
class CZelTestPerformanceDataCtrl;
class CZelTestrefDataCtrl;
class CZelVersionDataCtrl;

// The whole open database in memory: groups and persons, the machine catalogue by ID, and every
// person's tests (their force data is loaded on demand).
class CZelBDataManager : public CBaseZelDataManager {
public:
    // Takes the open connection and loads everything. Throws CDataManagerError when the database
    // cannot be loaded.
    explicit CZelBDataManager(std::unique_ptr<CaZelDatabase> connection);
    ~CZelBDataManager() override;

    int DeletePersonTests(CZelPerson& person) override;
    bool OpenCatalogueAndTests() override;
    int CountTests(const CZelGroup* group, const CZelPerson* person) override;

    // 1, or -1 at the first failure.
    int LoadMachines();
    int LoadTests();

    CZelMachine* FirstMachine();
    CZelMachine* NextMachine();
    int CountMachines() const { return int(m_machines.size()); }
    // Stores the machine with its movements and lever arms in one transaction; returns the machine
    // in the catalogue, or none when it could not be written (the catalogue is then unchanged).
    CZelMachine* AddMachine(const CZelMachine& machine);
    // Writes the lever arms anew and the machine row, in one transaction.
    bool UpdateMachine(CZelMachine& machine);
    // Deletes the machine's tests with their performances, its movements and lever arms, and the
    // machine, in one transaction. 1 or -1.
    int DeleteMachine(CZelMachine& machine);
    // Writes the movement with the ID of its machine and appends it to that machine in the catalogue;
    // returns the catalogue's movement, or none when the machine is unknown or the row was not written.
    CZelMovement* AddMovement(CZelMovement& movement);
    bool UpdateMovement(const CZelMovement& movement);
    int DeleteMovement(const CZelMovement& movement);
    // True also when the tests table cannot be read: nothing is deleted on doubt.
    bool MachineHasTests(const CZelMachine& machine);
    // The IDs of all machines that have stored tests, in one query; false when it fails.
    bool MachinesWithTests(QSet<int>& machineIds);
    // The catalogue's machine of that ID (placeholders included), or none.
    CZelMachine* FindMachine(int machineId);
    CZelMachine* FindMachineByName(const QString& name);
    CZelMachine* FindMachineByModel(const QString& model);
    // A machine equal in name, description, model and parameter; on a match machine takes its ID.
    bool FindMachineLike(CZelMachine& machine);

    CZelTest* FirstTestOfPerson(const CZelPerson* person);
    CZelTest* NextTestOfPerson();
    // Stores the test with its performances in one transaction; returns the stored copy in the
    // person's list, or none (nothing is left behind then).
    CZelTest* AddTest(const CZelTest& test);
    bool UpdatePerformance(const CZelPerformance& performance);
    bool LoadPerformances(CZelTest& test);
    // Deletes the test's performances and its row in one transaction, then forgets the test.
    bool DeleteTest(CZelTest& test);
    // Gives the test to another person.
    bool MoveTest(CZelTest& test, CZelPerson* newPerson);
    bool PersonHasTestNamed(const CZelPerson* person, const QString& name);
    // Among the person's tests one equal in name, date and supervisor on the same machine; on a
    // match test takes its ID.
    bool FindTestLike(CZelTest& test, const CZelPerson* person);

    bool GetAllVersions(QStringList& software, QStringList& version, QList<double>& created,
                        QList<double>& lastChange);
    bool GetAllTestrefs(QList<CZelTestref>& refs);

    // What other programs added to the file since it was read, as taken into memory.
    struct CAddedRecords {
        std::vector<CZelGroup*> groups;
        std::vector<CZelPerson*> persons;
        std::vector<CZelTest*> tests;
    };
    // Takes the rows that other programs added since the last read into memory, when the row changes
    // they made (otherChanges, as the file's change counter tells) are exactly those additions: new
    // groups go to the end of the list, new persons to the end of their group, new tests to the end
    // of their person's tests. Nothing that is in memory moves or is replaced. False, with memory as
    // it was, when the changes were something else too (an edit, a deletion, a move), when an added
    // row refers to what memory does not have (a machine added to the catalogue) or when the rows
    // cannot be read: then only reading everything again shows the file as it is.
    bool ReadAddedRecords(int otherChanges, CAddedRecords& added);

    // The catalogue upgrade run after every start and change of database: the double-function leg
    // machine is added once, two models get their new numbers once.
    void EnsureBuiltInMachines();

protected:
    void ForgetPersonTests(const CZelPerson& person) override;
    bool DeletePersonTestRows(const CZelPerson& person) override;
    void PruneTestReferences() override;

private:
    void DestroyCatalogueControllers();
    CZelMachine* MachineFor(int machineId);
    // Drops one test (by ID) from its person's list; the entry goes when the list is empty.
    void ForgetTest(const CZelPerson* person, int testId);
    // Notes the largest IDs of groups, persons and tests in the file after a full read: rows above
    // them are the ones added since.
    void RememberReadRows();

    std::unique_ptr<CZelVersionDataCtrl> m_versionsCtrl;
    std::unique_ptr<CZelTestrefDataCtrl> m_testrefsCtrl;
    std::unique_ptr<CZelMachineDataCtrl> m_machinesCtrl;
    std::unique_ptr<CZelMovementDataCtrl> m_movementsCtrl;
    std::unique_ptr<CZelTestDataCtrl> m_testsCtrl;
    std::unique_ptr<CZelTestPerformanceDataCtrl> m_performancesCtrl;
    std::unique_ptr<CZelLeverArmDataCtrl> m_leverArmsCtrl;

    std::map<int, CZelMachine> m_machines;
    std::map<int, CZelMachine>::iterator m_machineCursor = m_machines.end();
    CZelPersonTestMap m_tests;
    CZelTestList* m_testCursorList = nullptr;
    CZelTestList::iterator m_testCursor;
    // The largest IDs read so far; rows above them are new to this program (or its own).
    int m_readGroupId = -1;
    int m_readPersonId = -1;
    int m_readTestId = -1;
};
