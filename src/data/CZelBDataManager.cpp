/*
 * Keeps the machine catalogue (machines with their movements and lever arms), the tests of each
 * person, version records and test references on top of the groups and persons the base class
 * loads. OpenCatalogueAndTests recreates the table controllers, loads machines before tests and
 * then notes the largest group, person and test IDs read; ReadAddedRecords later takes in rows
 * above those IDs, provided they are additions only. Changes to memory follow a successful
 * database call. Two cursors are shared state: the machine cursor over m_machines and the test
 * cursor over one person's list, which every change to the test lists resets.
 */
#include "data/CZelBDataManager.h"

#include <algorithm>
#include <unordered_map>

#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CZelTestrefDataCtrl.h"
#include "db/CZelVersionDataCtrl.h"
#include "db/CaZelDatabase.h"
#include "records/CGroupZelDataCtrl.h"
#include "records/CPersonZelDataCtrl.h"
#include "records/CZelLeverArmDataCtrl.h"
#include "records/CZelMachineDataCtrl.h"
#include "records/CZelMovementDataCtrl.h"
#include "records/CZelTestPerformanceDataCtrl.h"

namespace {

// The double-function leg machine that every catalogue gets once.
CZelMachine BuiltInLegMachine() {
    CZelMachine machine;
    machine.MachineName = QStringLiteral("Leg Extension/Curl NEU");
    machine.Model = QStringLiteral("8370");
    machine.MachineInfo = QStringLiteral(
        "Mit dem Doppelfunktionsgerät Leg Extension/Leg Curl können Sie sowohl die vorderen als auch die "
        "hinteren Beinmuskeln trainieren.");
    machine.Parameter = 1.11f;
    machine.Picture = QStringLiteral("1_13_0.png");
    machine.Active = false;
    const QString extension = QStringLiteral(
        "Legen Sie Ihre Beine unter die Hebelarme. Trainieren Sie die Beinmuskeln, indem Sie die Hebelarme "
        "abwechselnd nach oben bewegen und den Widerstand bei der Abwärtsbewegung halten");
    const QString flexion = QStringLiteral(
        "Legen Sie Ihre Beine auf die Hebelarme. Trainieren Sie die Beinmuskulatur durch abwechselndes nach "
        "unten Drücken der Hebelarme und Halten des Widerstandes bei der Aufwärtsbewegung.");
    // info refers to the two texts declared above, which live until the function returns, so the
    // array never holds a dangling reference.
    const struct {
        const char* name;
        const char* picture;
        const QString& info;
    } movements[] = {
        {"Extension links", "e_1_13_1.png", extension},
        {"Flexion links", "e_1_13_2.png", flexion},
        {"Extension rechts", "e_1_13_1.png", extension},
        {"Flexion rechts", "e_1_13_2.png", flexion},
    };
    // Four movements, left extension, left flexion, right extension, right flexion: both
    // extensions share one picture and text, and both flexions the other.
    for (const auto& m : movements) {
        CZelMovement movement;
        movement.MovementName = QString::fromUtf8(m.name);
        movement.Picture = QString::fromUtf8(m.picture);
        movement.MovementInfo = m.info;
        machine.AppendMovement(movement);
    }
    // Five lever arms with their lengths as given; AddMachine sets each arm's ID to -1 before
    // inserting, so no ID is needed here.
    const std::pair<const char*, int> arms[] = {{"1 - Sehr kurz", 260},
                                                {"2 - Kurz", 304},
                                                {"3 - Normal", 348},
                                                {"4 - Lang", 390},
                                                {"5 - Sehr Lang", 425}};
    for (const auto& [name, length] : arms) {
        CZelLeverArm arm;
        arm.Name = QString::fromUtf8(name);
        arm.Length = length;
        machine.AppendLeverArm(arm);
    }
    return machine;
}

}  // namespace

// The base part is fully built when this runs, so the virtual call reaches this class's version;
// any failure to load machines or tests ends construction with CDataManagerError.
CZelBDataManager::CZelBDataManager(std::unique_ptr<CaZelDatabase> connection)
    : CBaseZelDataManager(std::move(connection)) {
    if (!OpenCatalogueAndTests()) {
        throw CDataManagerError("Die Geräte und Tests der Datenbank konnten nicht geladen werden.");
    }
}

// Controllers are released in the reverse order of their creation in OpenCatalogueAndTests.
CZelBDataManager::~CZelBDataManager() {
    DestroyCatalogueControllers();
    m_testrefsCtrl.reset();
    m_versionsCtrl.reset();
}

// Also run at the start of every reopen, so the old catalogue controllers are gone before new ones
// are made.
void CZelBDataManager::DestroyCatalogueControllers() {
    m_leverArmsCtrl.reset();
    m_performancesCtrl.reset();
    m_testsCtrl.reset();
    m_movementsCtrl.reset();
    m_machinesCtrl.reset();
}

bool CZelBDataManager::OpenCatalogueAndTests() {
    // Cleared first so that ReadAddedRecords refuses to run while, or after, a load that did not
    // complete.
    m_readRowsKnown = false;
    DestroyCatalogueControllers();
    CaZelDatabase& db = GetDatabase();
    m_versionsCtrl = std::make_unique<CZelVersionDataCtrl>(db);
    CZelVersionDataCtrl::RecordVersion(db);
    m_testrefsCtrl = std::make_unique<CZelTestrefDataCtrl>(db);
    m_machinesCtrl = std::make_unique<CZelMachineDataCtrl>(db);
    m_movementsCtrl = std::make_unique<CZelMovementDataCtrl>(db);
    m_testsCtrl = std::make_unique<CZelTestDataCtrl>(db);
    m_performancesCtrl = std::make_unique<CZelTestPerformanceDataCtrl>(db);
    m_leverArmsCtrl = std::make_unique<CZelLeverArmDataCtrl>(db);
    // Machines must be loaded before tests: MachineFor looks tests' machines up in m_machines and
    // would otherwise make a placeholder for each one. On failure the flag above stays false.
    if (LoadMachines() != 1 || LoadTests() != 1) {
        return false;
    }
    RememberReadRows();
    return true;
}

// The IDs go back to -1 first; when the query fails they stay there and m_readRowsKnown becomes
// false, so ReadAddedRecords will not trust them.
void CZelBDataManager::RememberReadRows() {
    m_readGroupId = m_readPersonId = m_readTestId = -1;
    // The largest rowid is found at the end of each table's tree: no row is read for it.
    m_readRowsKnown = CSqlStatement::Query(
        GetDatabase().GetHandle(),
        QStringLiteral("SELECT (SELECT max(ID) FROM Groups), (SELECT max(ID) FROM Persons), "
                       "(SELECT max(ID) FROM MyodexTests)"),
        {},
        [this](CSqlStatement& row) {
            m_readGroupId = row.ColumnInt(0);
            m_readPersonId = row.ColumnInt(1);
            m_readTestId = row.ColumnInt(2);
        },
        CSqlStatement::Report::Silent);
}

// Takes into memory the rows another writer appended, but only when the rows above the remembered
// IDs account for exactly otherChanges rows. Example: m_readPersonId 40, m_readTestId 120; person
// 41 and tests 121 and 122 arrive with otherChanges 3, so 1 + 2 = 3 matches, memory takes them and
// the IDs become 41 and 122. With otherChanges 4 it returns false and memory is unchanged. It must
// be called outside a transaction, since it issues its own BEGIN.
bool CZelBDataManager::ReadAddedRecords(int otherChanges, CAddedRecords& added) {
    // Cleared first, so added is empty on every false return.
    added = {};
    sqlite3* handle = GetDatabase().GetHandle();
    if (otherChanges <= 0 || !m_readRowsKnown || !handle || !m_testsCtrl || !sqlite3_get_autocommit(handle)) {
        return false;
    }
    // The three tables are read in one read transaction, so that a person and its test written in
    // between are seen both or neither.
    std::list<CZelGroup> groups;
    std::list<std::pair<int, CZelPerson>> persons;
    std::list<std::pair<int, CZelTest>> tests;
    bool unknownMachine = false;
    // Unlike MachineFor, an unknown or placeholder machine is not created here: it marks the read
    // as failed.
    const auto machineFor = [this, &unknownMachine](int id) -> CZelMachine* {
        const auto found = m_machines.find(id);
        if (found == m_machines.end() || found->second.Placeholder) {
            unknownMachine = true;
            return nullptr;
        }
        return &found->second;
    };
    if (!CSqlStatement::ExecuteScript(handle, QStringLiteral("BEGIN"), CSqlStatement::Report::Silent)) {
        return false;
    }
    const bool read = GroupsCtrl().LoadGroupsAfter(m_readGroupId, groups) &&
                      PersonsCtrl().LoadPersonsAfter(m_readPersonId, persons) &&
                      m_testsCtrl->LoadTestsAfter(m_readTestId, tests, machineFor);
    // The read transaction ends whether or not the three reads succeeded.
    CSqlStatement::ExecuteScript(handle, QStringLiteral("COMMIT"), CSqlStatement::Report::Silent);
    if (!read || unknownMachine) {
        return false;
    }

    // Rows above the IDs read before that memory has are this program's own additions.
    int newRows = 0;
    // The maxima start at the remembered IDs, so they can only grow.
    int groupMax = m_readGroupId, personMax = m_readPersonId, testMax = m_readTestId;
    std::vector<std::list<CZelGroup>::iterator> newGroups;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        groupMax = std::max(groupMax, it->GetID());
        // Groups above the remembered ID that memory already has are this program's own, as the
        // comment above says, and are not counted.
        if (!FindGroupByID(it->GetID())) {
            newGroups.push_back(it);
        }
    }
    // New groups of this read are searched first, so a person of a group created in the same batch
    // finds it.
    const auto groupOf = [&](int id) -> CZelGroup* {
        for (const auto& it : newGroups) {
            if (it->GetID() == id) {
                return &*it;
            }
        }
        return FindGroupByID(id);
    };
    // The persons in memory by ID, gathered only when rows of persons or tests came.
    std::unordered_map<int, CZelPerson*> known;
    // The map is built only when persons or tests arrived, since only those lookups need it.
    if (!persons.empty() || !tests.empty()) {
        for (CZelGroup& group : m_groups) {
            for (CZelPerson& person : group.GetPersons()) {
                known.emplace(person.GetID(), &person);
            }
        }
    }
    const auto FindPersonByID = [&known](int id) -> CZelPerson* {
        const auto found = known.find(id);
        return found == known.end() ? nullptr : found->second;
    };
    std::vector<std::pair<CZelGroup*, CZelPerson*>> newPersons;
    for (auto& [groupId, person] : persons) {
        personMax = std::max(personMax, person.GetID());
        if (FindPersonByID(person.GetID())) {
            continue;
        }
        CZelGroup* group = groupOf(groupId);
        // A person whose group is neither new nor in memory means something other than an addition
        // happened.
        if (!group) {
            return false;
        }
        newPersons.emplace_back(group, &person);
    }
    // The flag is true when the person is new in this read and still lives in the local list,
    // false when it is the copy memory holds.
    const auto personOf = [&](int id) -> std::pair<CZelPerson*, bool> {
        for (const auto& [group, person] : newPersons) {
            if (person->GetID() == id) {
                return {person, true};
            }
        }
        return {FindPersonByID(id), false};
    };
    std::vector<std::pair<std::pair<CZelPerson*, bool>, CZelTest*>> newTests;
    for (auto& [personId, test] : tests) {
        testMax = std::max(testMax, test.GetID());
        const auto owner = personOf(personId);
        // Only tests of persons memory already has can be duplicates of memory's lists; every test
        // of a new person is new.
        if (owner.first && !owner.second) {
            const auto list = m_tests.find(owner.first);
            const bool known = list != m_tests.end() &&
                               std::any_of(list->second.begin(), list->second.end(),
                                           [&test](const CZelTest& t) { return t.GetID() == test.GetID(); });
            if (known) {
                continue;
            }
        }
        if (!owner.first) {
            return false;
        }
        newTests.emplace_back(owner, &test);
    }
    // Any difference from otherChanges means rows were changed or deleted, or added below the
    // remembered IDs, so nothing is taken.
    newRows = int(newGroups.size() + newPersons.size() + newTests.size());
    if (newRows != otherChanges) {
        return false;
    }

    // Everything is known to be additions only: memory takes them.
    std::map<const CZelPerson*, CZelPerson*> storedPerson;
    for (const auto& it : newGroups) {
        // m_groups is a std::list, so the pointers handed out stay valid as more groups are
        // appended.
        m_groups.push_back(*it);
        added.groups.push_back(&m_groups.back());
    }
    for (auto& [group, person] : newPersons) {
        // The group is looked up again by ID because group may point into the local list, which is
        // destroyed on return; the new groups are in m_groups by now.
        CZelGroup* target = FindGroupByID(group->GetID());
        person->SetGroup(target);
        CZelPerson& stored = target->AppendPerson(*person);
        storedPerson[person] = &stored;
        added.persons.push_back(&stored);
    }
    for (auto& [owner, test] : newTests) {
        // at() always finds the person, since every new person was stored in the loop above.
        CZelPerson* person = owner.second ? storedPerson.at(owner.first) : owner.first;
        test->SetPerson(person);
        CZelTest& stored = m_tests[person].emplace_back(*test);
        added.tests.push_back(&stored);
    }
    // The remembered IDs advance only after memory has taken every row.
    m_readGroupId = groupMax;
    m_readPersonId = personMax;
    m_readTestId = testMax;
    return true;
}

// Tests are cleared before the machines, since they were loaded with machine pointers from
// MachineFor into m_machines. Returns 1 on success and -1 on failure.
int CZelBDataManager::LoadMachines() {
    m_tests.clear();
    m_testCursorList = nullptr;
    m_machines.clear();
    // The old iterator refers into the cleared map, so the cursor is reset to the end.
    m_machineCursor = m_machines.end();
    if (!m_machinesCtrl->Load(m_machines)) {
        return -1;
    }
    for (auto& [id, machine] : m_machines) {
        if (!m_movementsCtrl->Load(machine) || !m_leverArmsCtrl->Load(machine)) {
            return -1;
        }
    }
    return 1;
}

// Returns the catalogue's machine for the ID; for an unknown ID it adds one and marks it
// Placeholder, which ReadAddedRecords and AddMachine treat differently from real machines.
CZelMachine* CZelBDataManager::MachineFor(int machineId) {
    auto it = m_machines.find(machineId);
    if (it == m_machines.end()) {
        // A test on a machine the catalogue no longer has keeps an empty machine of that ID.
        it = m_machines.emplace(machineId, CZelMachine()).first;
        it->second.ID = machineId;
        it->second.Placeholder = true;
    }
    return &it->second;
}

int CZelBDataManager::LoadTests() {
    m_tests.clear();
    m_testCursorList = nullptr;
    // All tests in one query, handed to their persons here: a query per person would read the tests
    // table once per person.
    std::unordered_map<int, CZelPerson*> persons;
    for (CZelGroup& group : m_groups) {
        for (CZelPerson& person : group.GetPersons()) {
            persons.emplace(person.GetID(), &person);
        }
    }
    const auto personFor = [&persons](int id) -> CZelPerson* {
        const auto found = persons.find(id);
        return found == persons.end() ? nullptr : found->second;
    };
    // personFor gives a null pointer for a person ID that is not among the loaded groups.
    return m_testsCtrl->LoadAllTests(personFor, m_tests, [this](int id) { return MachineFor(id); }) ? 1 : -1;
}

CZelMachine* CZelBDataManager::FirstMachine() {
    m_machineCursor = m_machines.begin();
    return NextMachine();
}

CZelMachine* CZelBDataManager::NextMachine() {
    if (m_machineCursor == m_machines.end()) {
        return nullptr;
    }
    // The cursor moves past the returned machine, so DeleteMachine only has to advance it when it
    // points at the entry being erased.
    CZelMachine* machine = &m_machineCursor->second;
    ++m_machineCursor;
    return machine;
}

// The copy is written first; memory takes it only when the whole transaction reported success, so
// a failed write leaves m_machines untouched.
CZelMachine* CZelBDataManager::AddMachine(const CZelMachine& machine) {
    CZelMachine stored(machine);
    const bool written = CSqlTransaction::Run(GetDatabase().GetHandle(), [&] {
        if (!m_machinesCtrl->Insert(stored)) {
            return false;
        }
        // A movement always gets a new row: when that fails, writing it over the row of its old ID
        // would overwrite another machine's movement, so the machine is not stored at all.
        for (CZelMovement* movement = stored.FirstMovement(); movement; movement = stored.NextMovement()) {
            // Each movement is inserted as a copy, and only the new ID is written back into
            // stored.
            CZelMovement copy(*movement);
            if (!m_movementsCtrl->Insert(copy)) {
                return false;
            }
            movement->ID = copy.ID;
        }
        // Lever arms get new rows too: an ID brought from another file (the delivered catalogue) may
        // belong to another machine's arm here, which writing over it would change.
        for (CZelLeverArm* arm = stored.FirstLeverArm(); arm; arm = stored.NextLeverArm()) {
            arm->ID = -1;
            if (!m_leverArmsCtrl->Insert(*arm)) {
                return false;
            }
        }
        return true;
    });
    if (!written) {
        return nullptr;
    }
    const int id = stored.ID;
    // insert_or_assign replaces an entry already under the new ID, such as a placeholder that
    // MachineFor made for tests of a machine with that ID.
    m_machines.insert_or_assign(id, std::move(stored));
    return &m_machines.at(id);
}

// Lever arms are replaced as a whole: all rows of the machine are deleted and the machine's
// current list inserted. Movements are not written, and memory is not changed here; the machine
// passed in is usually the one in m_machines already.
bool CZelBDataManager::UpdateMachine(CZelMachine& machine) {
    return CSqlTransaction::Run(GetDatabase().GetHandle(), [&] {
        if (!m_leverArmsCtrl->DeleteAllOfMachine(machine)) {
            return false;
        }
        for (CZelLeverArm* arm = machine.FirstLeverArm(); arm; arm = machine.NextLeverArm()) {
            if (!m_leverArmsCtrl->Insert(*arm)) {
                return false;
            }
        }
        return m_machinesCtrl->Update(machine);
    });
}

// Returns -1 for a machine ID not in the catalogue or a failed transaction, 1 on success. Only
// tests held in m_tests are deleted with their performances, before the movements, lever arms and
// the machine row.
int CZelBDataManager::DeleteMachine(CZelMachine& machine) {
    const int id = machine.ID;
    auto entry = m_machines.find(id);
    if (entry == m_machines.end()) {
        return -1;
    }
    const bool deleted = CSqlTransaction::Run(GetDatabase().GetHandle(), [&] {
        for (auto& [person, tests] : m_tests) {
            for (const CZelTest& test : tests) {
                if (test.GetMachineID() == id &&
                    !m_testsCtrl->DeleteWithPerformances(test, *m_performancesCtrl)) {
                    return false;
                }
            }
        }
        return m_movementsCtrl->DeleteAllOfMachine(machine) && m_leverArmsCtrl->DeleteAllOfMachine(machine) &&
               m_machinesCtrl->Delete(machine);
    });
    if (!deleted) {
        return -1;
    }
    // Persons whose every test went keep an empty list.
    for (auto& [person, tests] : m_tests) {
        tests.remove_if([id](const CZelTest& test) { return test.GetMachineID() == id; });
    }
    m_testCursorList = nullptr;
    // The cursor moves on before the erase so a running FirstMachine/NextMachine loop continues
    // with the next machine.
    if (m_machineCursor == entry) {
        ++m_machineCursor;
    }
    m_machines.erase(entry);
    return 1;
}

// The machine is found by the ID of movement.Machine, and the movement is appended to the
// catalogue's own machine, which need not be the object movement.Machine points at.
CZelMovement* CZelBDataManager::AddMovement(CZelMovement& movement) {
    CZelMachine* machine = movement.Machine ? FindMachine(movement.Machine->ID) : nullptr;
    if (!machine || !m_movementsCtrl->Insert(movement)) {
        return nullptr;
    }
    // The catalogue's own machine gets the movement, so the list and the next test see it.
    return &machine->AppendMovement(movement);
}

// Only the row is written; the movement held by the catalogue's machine is not changed.
bool CZelBDataManager::UpdateMovement(const CZelMovement& movement) {
    return m_movementsCtrl->Update(movement);
}

// Returns 1 when the row was deleted, else -1; the catalogue's machine keeps the movement in
// memory.
int CZelBDataManager::DeleteMovement(const CZelMovement& movement) {
    return m_movementsCtrl->Delete(movement) ? 1 : -1;
}

bool CZelBDataManager::MachineHasTests(const CZelMachine& machine) {
    return m_testsCtrl->MachineInUse(machine.ID);
}

bool CZelBDataManager::MachinesWithTests(QSet<int>& machineIds) {
    return m_testsCtrl->MachinesInUse(machineIds);
}

CZelMachine* CZelBDataManager::FindMachine(int machineId) {
    const auto it = m_machines.find(machineId);
    return it == m_machines.end() ? nullptr : &it->second;
}

CZelMachine* CZelBDataManager::FindMachineByName(const QString& name) {
    for (auto& [id, machine] : m_machines) {
        if (machine.MachineName == name) {
            return &machine;
        }
    }
    return nullptr;
}

CZelMachine* CZelBDataManager::FindMachineByModel(const QString& model) {
    for (auto& [id, machine] : m_machines) {
        if (machine.Model == model) {
            return &machine;
        }
    }
    return nullptr;
}

bool CZelBDataManager::FindMachineLike(CZelMachine& machine) {
    for (const auto& [id, m] : m_machines) {
        if (m.MachineName == machine.MachineName && m.MachineInfo == machine.MachineInfo &&
            m.Model == machine.Model && m.Parameter == machine.Parameter) {
            machine.ID = id;
            return true;
        }
    }
    return false;
}

// Without an entry for the person the cursor list is null, so NextTestOfPerson returns none. Every
// change to the test lists clears m_testCursorList, ending a running iteration rather than leaving
// it on a stale iterator.
CZelTest* CZelBDataManager::FirstTestOfPerson(const CZelPerson* person) {
    m_testCursorList = nullptr;
    auto entry = m_tests.find(person);
    if (entry == m_tests.end()) {
        return nullptr;
    }
    m_testCursorList = &entry->second;
    m_testCursor = m_testCursorList->begin();
    return NextTestOfPerson();
}

CZelTest* CZelBDataManager::NextTestOfPerson() {
    if (!m_testCursorList || m_testCursor == m_testCursorList->end()) {
        return nullptr;
    }
    CZelTest* test = &*m_testCursor;
    ++m_testCursor;
    return test;
}

// The test needs a person; it is written with its performances, and the person's list is created
// when it has none.
CZelTest* CZelBDataManager::AddTest(const CZelTest& test) {
    CZelTest stored(test);
    if (!stored.GetPerson() || !m_testsCtrl->InsertWithPerformances(stored, *m_performancesCtrl)) {
        return nullptr;
    }
    CZelTestList& tests = m_tests[stored.GetPerson()];
    tests.push_back(stored);
    return &tests.back();
}

bool CZelBDataManager::UpdatePerformance(const CZelPerformance& performance) {
    return m_performancesCtrl->Update(performance);
}

bool CZelBDataManager::LoadPerformances(CZelTest& test) {
    return m_performancesCtrl->LoadPerformances(test);
}

// An emptied list is removed, so that person has no entry at all; CountTests counts a missing
// entry and an empty list alike as 0.
void CZelBDataManager::ForgetTest(const CZelPerson* person, int testId) {
    auto entry = m_tests.find(person);
    if (entry == m_tests.end()) {
        return;
    }
    entry->second.remove_if([testId](const CZelTest& t) { return t.GetID() == testId; });
    if (entry->second.empty()) {
        m_tests.erase(entry);
    }
    m_testCursorList = nullptr;
}

bool CZelBDataManager::DeleteTest(CZelTest& test) {
    // The person and ID are taken before the delete because test may be an element of the list
    // that ForgetTest removes it from.
    const CZelPerson* person = test.GetPerson();
    const int id = test.GetID();
    if (!m_testsCtrl->DeleteWithPerformances(test, *m_performancesCtrl)) {
        return false;
    }
    if (m_tests.find(person) == m_tests.end()) {
        return false;
    }
    ForgetTest(person, id);
    return true;
}

bool CZelBDataManager::MoveTest(CZelTest& test, CZelPerson* newPerson) {
    const CZelPerson* oldPerson = test.GetPerson();
    if (!newPerson || m_tests.find(oldPerson) == m_tests.end()) {
        return false;
    }
    // A copy is updated and moved, since test may be the element ForgetTest destroys.
    CZelTest moved(test);
    moved.SetPerson(newPerson);
    if (!m_testsCtrl->Update(moved)) {
        return false;
    }
    ForgetTest(oldPerson, moved.GetID());
    m_tests[newPerson].push_back(moved);
    return true;
}

bool CZelBDataManager::PersonHasTestNamed(const CZelPerson* person, const QString& name) {
    auto entry = m_tests.find(person);
    if (entry == m_tests.end()) {
        return false;
    }
    for (const CZelTest& test : entry->second) {
        if (test.GetName() == name) {
            return true;
        }
    }
    return false;
}

// A match needs the same name, creation value, supervisor and machine ID; the first match gives
// its ID to test.
bool CZelBDataManager::FindTestLike(CZelTest& test, const CZelPerson* person) {
    auto entry = m_tests.find(person);
    if (entry == m_tests.end()) {
        return false;
    }
    for (const CZelTest& t : entry->second) {
        if (t.GetName() == test.GetName() && t.GetCreated() == test.GetCreated() &&
            t.GetSupervisor() == test.GetSupervisor() && t.GetMachineID() == test.GetMachineID()) {
            test.SetID(t.GetID());
            return true;
        }
    }
    return false;
}

// A person wins over a group; a group is matched by address, so it must be one of m_groups, and
// without one every group's persons are counted.
int CZelBDataManager::CountTests(const CZelGroup* group, const CZelPerson* person) {
    auto countOf = [this](const CZelPerson* p) {
        auto entry = m_tests.find(p);
        return entry == m_tests.end() ? 0 : int(entry->second.size());
    };
    if (person) {
        return countOf(person);
    }
    int count = 0;
    for (const CZelGroup& g : m_groups) {
        if (group && &g != group) {
            continue;
        }
        for (const CZelPerson& p : g.GetPersons()) {
            count += countOf(&p);
        }
    }
    return count;
}

bool CZelBDataManager::GetAllVersions(QStringList& software, QStringList& version, QList<double>& created,
                                      QList<double>& lastChange) {
    return m_versionsCtrl->GetAllVersions(software, version, created, lastChange);
}

bool CZelBDataManager::GetAllTestrefs(QList<CZelTestref>& refs) {
    return m_testrefsCtrl->GetAllTestrefs(refs);
}

// The test-reference check comes first; when it refuses, no test row is deleted.
bool CZelBDataManager::DeletePersonTestRows(const CZelPerson& person) {
    if (!m_testrefsCtrl->MayDeletePersonTests(person.GetID(), person.GetFirstName(), person.GetLastName())) {
        return false;
    }
    return m_testsCtrl->DeleteAllOfPerson(person.GetID(), *m_performancesCtrl);
}

void CZelBDataManager::PruneTestReferences() {
    m_testrefsCtrl->PruneStaleTestrefs();
}

void CZelBDataManager::ForgetPersonTests(const CZelPerson& person) {
    m_tests.erase(&person);
    m_testCursorList = nullptr;
}

// Stale references are pruned in their own transaction before the person's rows are deleted in
// another; memory forgets the tests only when that transaction succeeded.
int CZelBDataManager::DeletePersonTests(CZelPerson& person) {
    PruneTestReferences();
    // The other-program message waits until the transaction has ended (CSqlTransaction::Message).
    if (!CSqlTransaction::Run(GetDatabase().GetHandle(), [&] { return DeletePersonTestRows(person); })) {
        return 0;
    }
    ForgetPersonTests(person);
    return 1;
}

// The leg machine is added once by name; the result of AddMachine is not checked. Each rename
// finds the first machine with the old model, so a machine already renamed is not found on a later
// run.
void CZelBDataManager::EnsureBuiltInMachines() {
    if (!FindMachineByName(QStringLiteral("Leg Extension/Curl NEU"))) {
        AddMachine(BuiltInLegMachine());
    }
    const struct {
        const char* oldModel;
        const char* newModel;
        // A parameter of 0 keeps the machine's own value: "7060" becomes "7060/8060" with its
        // parameter unchanged, "7105" becomes "7105/8105" with parameter 1.96.
        float parameter;  // 0: unchanged
    } renames[] = {{"7105", "7105/8105", 1.96f}, {"7060", "7060/8060", 0.0f}};
    for (const auto& r : renames) {
        CZelMachine* machine = FindMachineByModel(QString::fromUtf8(r.oldModel));
        if (!machine) {
            continue;
        }
        // The machine in memory is changed before the write, so a failed UpdateMachine restores
        // model and parameter to keep memory equal to the file.
        const CZelMachine before(*machine);
        machine->Model = QString::fromUtf8(r.newModel);
        if (r.parameter != 0.0f) {
            machine->Parameter = r.parameter;
        }
        if (!UpdateMachine(*machine)) {
            machine->Model = before.Model;
            machine->Parameter = before.Parameter;
        }
    }
}
