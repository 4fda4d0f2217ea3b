/*
 * Run enlarges the receiving page cache, resets its counts and ID maps, and merges the machines
 * before anything else, because the machine and movement maps filled there are what every later
 * test is translated through. It then walks the sending groups and, in each, the persons.
 * CountIfComplete checks each person without writing. Only a person who lacks something opens a
 * batch and goes through MergePerson, which adds the person when needed and hands each test to
 * CopyTest. StateOf decides for a test whether it is present, missing or unplaceable. Stop records
 * why the merge ended, and counts stay in m_pending until their batch commits.
 */
#include "maintenance/CZelDatabaseMerge.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "data/CZelBDataManager.h"
#include "db/CSqlTransaction.h"
#include "db/CaZelDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

// The group's own fields without its persons: what is compared and what a new group is written with.
CZelGroup GroupFields(const CZelGroup& group) {
    // Starts from a fresh group, so the ID and the person list are those of a new CZelGroup; only
    // the six fields below come from the sending group.
    CZelGroup fields;
    fields.SetName(group.GetName());
    fields.SetContactLastName(group.GetContactLastName());
    fields.SetContactFirstName(group.GetContactFirstName());
    fields.SetContactPhone(group.GetContactPhone());
    fields.SetContactEmail(group.GetContactEmail());
    fields.SetAdditionalInfo(group.GetAdditionalInfo());
    return fields;
}

// A larger page cache of the receiving connection for the duration of a merge. A batch writes tens of
// megabytes; with the engine's default cache of 2 MB it would write pages out before the commit
// again and again, each time waiting for the disk to hold the journal first. The old size comes
// back at the end.
class CBatchCache {
public:
    explicit CBatchCache(sqlite3* db) : m_db(db) {
        sqlite3_stmt* stmt = nullptr;
        // Nothing changes when there is no handle or the current size cannot be read; m_changed
        // then stays false and the destructor leaves the setting alone.
        if (m_db && sqlite3_prepare_v2(m_db, "PRAGMA cache_size", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            m_old = sqlite3_column_int(stmt, 0);
            // A negative cache_size counts kibibytes and a positive one counts pages, so -65536
            // asks for 65536 KiB, which is 64 MiB.
            m_changed = sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        // Also needed when the prepare succeeded but the step found no row; finalizing a null
        // statement does nothing.
        sqlite3_finalize(stmt);
    }
    ~CBatchCache() {
        if (m_changed) {
            const std::string sql = "PRAGMA cache_size = " + std::to_string(m_old);
            sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
        }
    }
    CBatchCache(const CBatchCache&) = delete;
    CBatchCache& operator=(const CBatchCache&) = delete;

private:
    sqlite3* m_db;
    int m_old = 0;
    bool m_changed = false;
};

// The n-th movement named name in the machine's list (n from 0), or none.
CZelMovement* NthMovementNamed(CZelMachine& machine, const QString& name, int n) {
    // Walked without the machine's cursor, which a window may be iterating with.
    for (const CZelMovement& movement : machine.Movements()) {
        // The && only lets n count down on a name match. For n = 1, the first match turns n into 0
        // without returning, and the second match returns.
        if (movement.MovementName == name && n-- == 0) {
            // Movements() hands out const references; the cast lets the caller use the match as a
            // mutable movement.
            return const_cast<CZelMovement*>(&movement);
        }
    }
    return nullptr;
}

// The key of the data manager's FindTestLike, without the machine, which each side numbers its own way.
bool SameKey(const CZelTest& a, const CZelTest& b) {
    // The caller compares the machine on its own, after translating the sending machine ID into
    // the receiving one.
    return a.GetName() == b.GetName() && a.GetCreated() == b.GetCreated() &&
           a.GetSupervisor() == b.GetSupervisor();
}

}  // namespace

CZelDatabaseMerge::CZelDatabaseMerge(CZelBDataManager& sender, CZelBDataManager& receiver)
    : m_sender(sender), m_receiver(receiver) {}

// An open batch (only after an exception) is rolled back by its guard.
CZelDatabaseMerge::~CZelDatabaseMerge() = default;

// Calling this again is harmless while a batch is open. The per-batch state is reset only once the
// transaction is active, so a failed begin leaves everything as it was. The time limit counts from
// here.
bool CZelDatabaseMerge::BeginBatch() {
    if (m_batch) {
        return true;
    }
    auto batch = std::make_unique<CSqlTransaction>(m_receiver.GetDatabase().GetHandle());
    if (!batch->IsActive()) {
        return false;
    }
    m_batch = std::move(batch);
    m_pending = {};
    m_batchPersons = 0;
    m_batchClock.start();
    return true;
}

bool CZelDatabaseMerge::EndBatch(bool commit) {
    if (!m_batch) {
        return true;
    }
    // Commit is tried only when asked for; with commit false the && skips it.
    const bool committed = commit && m_batch->Commit();
    // Not committed: the guard rolls the whole batch back.
    m_batch.reset();
    // Counts move into the totals only when the rows behind them are committed. The pending counts
    // are dropped either way, so rolled-back rows are never counted.
    if (committed) {
        m_counts.machinesAdded += m_pending.machinesAdded;
        m_counts.movementsAdded += m_pending.movementsAdded;
        m_counts.groupsAdded += m_pending.groupsAdded;
        m_counts.personsAdded += m_pending.personsAdded;
        m_counts.testsAdded += m_pending.testsAdded;
        m_counts.testsSkipped += m_pending.testsSkipped;
    }
    m_pending = {};
    return committed;
}

void CZelDatabaseMerge::Report(const QString& text) const {
    if (m_progress) {
        m_progress(text);
    }
}

// Returns false so that callers can write "return Stop(...)" and report the failure and the result
// in one step.
bool CZelDatabaseMerge::Stop(const QString& failure) {
    m_failure = failure;
    return false;
}

// -1 for a sending machine that was never mapped, such as a placeholder; StateOf then treats its
// tests as unplaceable.
int CZelDatabaseMerge::ReceivingMachineID(int sendingMachineId) const {
    const auto it = m_machineIds.find(sendingMachineId);
    return it == m_machineIds.end() ? -1 : it->second;
}

int CZelDatabaseMerge::ReceivingMovementID(int sendingMachineId, int sendingMovementId) const {
    const auto machine = m_movementIds.find(sendingMachineId);
    if (machine == m_movementIds.end()) {
        return -1;
    }
    const auto it = machine->second.find(sendingMovementId);
    return it == machine->second.end() ? -1 : it->second;
}

bool CZelDatabaseMerge::Run() {
    // Declared first, so it is destroyed last and the old cache size comes back after the final
    // EndBatch.
    const CBatchCache cache(m_receiver.GetDatabase().GetHandle());
    // Everything from an earlier Run is cleared, so one object can run more than once.
    m_counts = {};
    m_failure.clear();
    m_machineIds.clear();
    m_movementIds.clear();
    Report(QStringLiteral("Geräte"));
    // Any batch opened for added machines or movements is rolled back with the failure.
    if (!MergeMachines()) {
        EndBatch(false);
        return false;
    }
    // Collected first: the data managers' own cursors may be restarted by a window repainting while
    // the progress callback lets it.
    std::vector<CZelGroup*> groups;
    for (CZelGroup* group = m_sender.FirstGroup(); group; group = m_sender.NextGroup()) {
        groups.push_back(group);
    }
    const int groupCount = int(groups.size());
    for (int i = 0; i < groupCount; ++i) {
        if (!MergeGroup(*groups[size_t(i)], i + 1, groupCount)) {
            EndBatch(false);
            return false;
        }
    }
    // Commits the last, partly filled batch. When no batch is open, because everything was
    // present, this returns true without a transaction.
    if (!EndBatch(true)) {
        return Stop(QStringLiteral("Die letzten übertragenen Daten konnten nicht gespeichert werden."));
    }
    return true;
}

bool CZelDatabaseMerge::MergeMachines() {
    std::vector<CZelMachine*> machines;
    for (CZelMachine* machine = m_sender.FirstMachine(); machine; machine = m_sender.NextMachine()) {
        // A stand-in for a machine ID the sending catalogue lacks has nothing to copy.
        if (!machine->Placeholder) {
            machines.push_back(machine);
        }
    }
    for (CZelMachine* sending : machines) {
        // The key holds only these four fields. The match is then looked up by key.ID, so
        // FindMachineLike is expected to leave the receiving machine's ID there.
        CZelMachine key;
        key.MachineName = sending->MachineName;
        key.MachineInfo = sending->MachineInfo;
        key.Model = sending->Model;
        key.Parameter = sending->Parameter;
        CZelMachine* receiving = nullptr;
        if (m_receiver.FindMachineLike(key)) {
            receiving = m_receiver.FindMachine(key.ID);
        } else {
            // With ID -1 the receiver assigns a new ID, and the sending machine keeps its own.
            CZelMachine copy(*sending);
            copy.ID = -1;
            // The batch is begun only right before the first write, so finding a machine never
            // takes the write lock.
            if (!BeginBatch()) {
                return Stop(QStringLiteral("Die Zieldatenbank kann nicht beschrieben werden."));
            }
            receiving = m_receiver.AddMachine(copy);
            if (!receiving) {
                return Stop(QStringLiteral("Das Gerät \"%1\" konnte nicht übertragen werden.")
                                .arg(sending->MachineName));
            }
            // BeginBatch has just succeeded, so this goes into m_pending and is counted with the
            // first batch that commits.
            ++Tally().machinesAdded;
        }
        if (!receiving) {
            return Stop(QStringLiteral("Das Gerät \"%1\" wurde nicht gefunden.").arg(sending->MachineName));
        }
        // Recorded whether the machine was found or added, so each non-placeholder sending machine
        // gets an entry.
        m_machineIds[sending->ID] = receiving->ID;
        if (!MapMovements(*sending, *receiving)) {
            return false;
        }
    }
    return true;
}

bool CZelDatabaseMerge::MapMovements(const CZelMachine& sending, CZelMachine& receiving) {
    // operator[] creates the inner map even for a machine without movements.
    std::map<int, int>& ids = m_movementIds[sending.ID];
    std::map<QString, int> seen;
    for (const CZelMovement& movement : sending.Movements()) {
        // For sending movements A, B, A this gives n = 0, 0, 1, so the second A is matched with
        // the receiving machine's second A.
        const int n = seen[movement.MovementName]++;
        CZelMovement* found = NthMovementNamed(receiving, movement.MovementName, n);
        if (!found) {
            CZelMovement copy(movement);
            copy.ID = -1;
            // The added movement belongs to the receiving machine.
            copy.Machine = &receiving;
            if (!BeginBatch()) {
                return Stop(QStringLiteral("Die Zieldatenbank kann nicht beschrieben werden."));
            }
            found = m_receiver.AddMovement(copy);
            if (!found) {
                return Stop(
                    QStringLiteral("Die Bewegung \"%1\" des Geräts \"%2\" konnte nicht übertragen werden.")
                        .arg(movement.MovementName, receiving.MachineName));
            }
            ++Tally().movementsAdded;
        }
        ids[movement.ID] = found->ID;
    }
    return true;
}

bool CZelDatabaseMerge::MergeGroup(CZelGroup& sending, int groupNumber, int groupCount) {
    CZelGroup fields = GroupFields(sending);
    CZelGroup* receiving = nullptr;
    // As with machines, the matched group is looked up by the ID left in fields.
    if (m_receiver.FindGroupLike(fields)) {
        receiving = m_receiver.FindGroupByID(fields.GetID());
    } else {
        if (!BeginBatch()) {
            return Stop(QStringLiteral("Die Zieldatenbank kann nicht beschrieben werden."));
        }
        receiving = m_receiver.AddGroup(fields);
        if (!receiving) {
            return Stop(
                QStringLiteral("Die Gruppe \"%1\" konnte nicht übertragen werden.").arg(sending.GetName()));
        }
        ++Tally().groupsAdded;
    }
    // Covers a match whose ID FindGroupByID cannot resolve, as well as a failed add.
    if (!receiving) {
        return Stop(QStringLiteral("Die Gruppe \"%1\" wurde nicht gefunden.").arg(sending.GetName()));
    }
    std::vector<CZelPerson*> persons;
    for (CZelPerson& person : sending.GetPersons()) {
        persons.push_back(&person);
    }
    const int personCount = int(persons.size());
    for (int i = 0; i < personCount; ++i) {
        // The window repaints between batches, never while one holds the write lock.
        if (!m_batch) {
            // Shows, for example, "Gruppen 2/5, Personen 3/40". A report comes only when no batch
            // is open: at the group's start or right after a commit.
            Report(QStringLiteral("Gruppen %1/%2, Personen %3/%4")
                       .arg(groupNumber)
                       .arg(groupCount)
                       .arg(i + 1)
                       .arg(personCount));
        }
        CZelPerson& person = *persons[size_t(i)];
        // A person the receiving side holds with every test needs no writing: a run that finds
        // everything never takes the write lock that other stations wait for.
        if (CountIfComplete(person, *receiving)) {
            continue;
        }
        // Counted when the batch commits.
        CCounts added;
        // When BeginBatch fails, MergePerson is not called. The generic text below is set only
        // when Stop has not already left a more specific one, such as an unreadable test.
        const bool written = BeginBatch() && MergePerson(person, *receiving, added);
        if (!written) {
            if (m_failure.isEmpty()) {
                m_failure = QStringLiteral("Die Person \"%1 %2\" konnte nicht übertragen werden.")
                                .arg(person.GetLastName(), person.GetFirstName());
            }
            return false;
        }
        // Added to m_pending directly rather than through Tally, so that these counts reach the
        // totals only with the commit.
        m_pending.personsAdded += added.personsAdded;
        m_pending.testsAdded += added.testsAdded;
        m_pending.testsSkipped += added.testsSkipped;
        ++m_batchPersons;
        // Checked after a whole person, which is what keeps a person in one batch. The default
        // person limit of 1 << 30 leaves only the time limit in effect. After a commit m_batch is
        // empty, so the next person reports progress and opens a new batch.
        if ((m_batchPersons >= m_batchPersonLimit || m_batchClock.elapsed() >= m_batchTimeLimit) &&
            !EndBatch(true)) {
            return Stop(QStringLiteral("Die Personen bis \"%1 %2\" konnten nicht gespeichert werden.")
                            .arg(person.GetLastName(), person.GetFirstName()));
        }
    }
    return true;
}

bool CZelDatabaseMerge::MergePerson(CZelPerson& sending, CZelGroup& receivingGroup, CCounts& added) {
    // The copy is placed in the receiving group, so FindPersonLike searches there.
    CZelPerson copy(sending);
    copy.SetGroup(&receivingGroup);
    CZelPerson* receiving = m_receiver.FindPersonLike(copy);
    if (!receiving) {
        copy.SetID(-1);
        if (!m_receiver.AddPerson(copy)) {
            return false;
        }
        // The pointer is taken from the back of the receiving group's person list, where the added
        // person is taken to be.
        receiving = &receivingGroup.GetPersons().back();
        ++added.personsAdded;
    }
    // Collected once and handed to each test, so that StateOf can count the sending look-alikes of
    // a key.
    const std::vector<const CZelTest*> tests = TestsOf(m_sender, sending);
    for (const CZelTest* test : tests) {
        if (!CopyTest(*test, tests, *receiving, added)) {
            return false;
        }
    }
    return true;
}

std::vector<const CZelTest*> CZelDatabaseMerge::TestsOf(CZelBDataManager& side, const CZelPerson& person) {
    // Collected first, so that nothing called on the way restarts the side's cursor under the loop.
    std::vector<const CZelTest*> tests;
    for (const CZelTest* test = side.FirstTestOfPerson(&person); test; test = side.NextTestOfPerson()) {
        tests.push_back(test);
    }
    return tests;
}

bool CZelDatabaseMerge::ReadPerformanceKeys(CZelBDataManager& side, const CZelTest& test,
                                            std::vector<CPerformanceKey>& keys) {
    // Read into a copy: tests in memory carry no curves unless a window shows them.
    CZelTest copy(test);
    if (!side.LoadPerformances(copy)) {
        return false;
    }
    keys.clear();
    for (const CZelPerformance& performance : copy.GetPerformances()) {
        CPerformanceKey key;
        // Sending movement IDs are translated into receiving ones, with -1 when unmapped, so that
        // the keys of both sides are comparable; receiving IDs are kept as they are.
        key.movementId = &side == &m_sender
                             ? ReceivingMovementID(test.GetMachineID(), performance.GetMovementID())
                             : performance.GetMovementID();
        key.executeNumber = performance.GetExecuteNumber();
        // Comparing bits makes 0.0 and -0.0 differ and lets a NaN match a NaN with the same bits,
        // which == on doubles would not.
        key.result = std::bit_cast<quint64>(performance.GetResult());
        key.data.reserve(size_t(performance.GetData().size()));
        for (const double value : performance.GetData()) {
            key.data.push_back(std::bit_cast<quint64>(value));
        }
        keys.push_back(std::move(key));
    }
    // The rows come in no stated order.
    std::sort(keys.begin(), keys.end());
    return true;
}

CZelDatabaseMerge::ETestState CZelDatabaseMerge::StateOf(const CZelTest& sending,
                                                         const std::vector<const CZelTest*>& sendingTests,
                                                         CZelPerson& receivingPerson) {
    const int machineId = ReceivingMachineID(sending.GetMachineID());
    if (machineId < 0) {
        return ETestState::Unplaceable;
    }
    std::vector<const CZelTest*> candidates;
    // Read afresh for each sending test, so a test copied earlier in the same person's pass counts
    // as a candidate. Take two sending tests A1 and A2 of one key and a receiver holding neither:
    // A1 is missing and is copied. For A2 the copy of A1 is the only candidate, but there are two
    // look-alikes, so the curves decide.
    for (const CZelTest* test : TestsOf(m_receiver, receivingPerson)) {
        if (test->GetMachineID() == machineId && SameKey(*test, sending)) {
            candidates.push_back(test);
        }
    }
    if (candidates.empty()) {
        return ETestState::Missing;
    }
    const auto lookAlikes =
        std::count_if(sendingTests.begin(), sendingTests.end(), [&](const CZelTest* test) {
            return test->GetMachineID() == sending.GetMachineID() && SameKey(*test, sending);
        });
    // One test of the key on each side is the same test; its curves need not be read.
    if (candidates.size() == 1 && lookAlikes <= 1) {
        return ETestState::Present;
    }
    std::vector<CPerformanceKey> wanted;
    if (!ReadPerformanceKeys(m_sender, sending, wanted)) {
        Unreadable(m_sender, sending);
        return ETestState::Unreadable;
    }
    std::vector<CPerformanceKey> held;
    for (const CZelTest* candidate : candidates) {
        if (!ReadPerformanceKeys(m_receiver, *candidate, held)) {
            Unreadable(m_receiver, *candidate);
            return ETestState::Unreadable;
        }
        // Any candidate with the same performances makes the test present.
        if (held == wanted) {
            return ETestState::Present;
        }
    }
    return ETestState::Missing;
}

bool CZelDatabaseMerge::CountIfComplete(const CZelPerson& sending, CZelGroup& receivingGroup) {
    CZelPerson copy(sending);
    copy.SetGroup(&receivingGroup);
    CZelPerson* receiving = m_receiver.FindPersonLike(copy);
    if (!receiving) {
        return false;
    }
    // Unplaceable tests are counted only when the whole person is complete. Otherwise CopyTest
    // counts them in the person's pass, so they are never counted twice.
    int unplaceable = 0;
    const std::vector<const CZelTest*> tests = TestsOf(m_sender, sending);
    for (const CZelTest* test : tests) {
        switch (StateOf(*test, tests, *receiving)) {
            case ETestState::Unreadable:
                // The person's own pass meets it again, and stops there with the failure.
                m_failure.clear();
                return false;
            case ETestState::Missing:
                return false;
            case ETestState::Unplaceable:
                ++unplaceable;
                break;
            case ETestState::Present:
                break;
        }
    }
    // Goes into the open batch's counts when an earlier person has left one open; otherwise
    // straight into the totals, since nothing is written.
    Tally().testsSkipped += unplaceable;
    return true;
}

bool CZelDatabaseMerge::Unreadable(CZelBDataManager& side, const CZelTest& test) {
    // The engine's message, when there is one, goes on its own line after the text.
    const QString engine = side.GetDatabase().GetErrorMessage();
    return Stop(QStringLiteral("Die Messwerte des Tests \"%1\" konnten nicht gelesen werden.%2")
                    .arg(test.GetName(), engine.isEmpty() ? QString() : QStringLiteral("\n") + engine));
}

bool CZelDatabaseMerge::CopyTest(const CZelTest& sending, const std::vector<const CZelTest*>& sendingTests,
                                 CZelPerson& receivingPerson, CCounts& added) {
    // Checked again because the receiving person may have just been added, or may hold tests that
    // the completeness check had not yet reached.
    switch (StateOf(sending, sendingTests, receivingPerson)) {
        case ETestState::Unplaceable:
            ++added.testsSkipped;
            return true;
        case ETestState::Present:
            return true;
        case ETestState::Unreadable:
            return false;
        case ETestState::Missing:
            break;
    }
    // Always mapped here, since unmapped machines have already returned as unplaceable.
    const int machineId = ReceivingMachineID(sending.GetMachineID());
    // The curves are read into a copy: the sending test in memory stays as it was, without them.
    CZelTest copy(sending);
    if (!m_sender.LoadPerformances(copy)) {
        return Unreadable(m_sender, sending);
    }
    CZelMachine* machine = m_receiver.FindMachine(machineId);
    for (CZelPerformance& performance : copy.GetPerformances()) {
        const int movementId = ReceivingMovementID(sending.GetMachineID(), performance.GetMovementID());
        // One unmapped movement skips the whole test: the copy is dropped before anything is
        // written.
        if (movementId < 0) {
            ++added.testsSkipped;
            return true;
        }
        CZelMovement* movement = nullptr;
        // When the machine cannot be found, the performances carry only the movement ID, with no
        // movement pointer.
        if (machine) {
            for (const CZelMovement& m : machine->Movements()) {
                if (m.ID == movementId) {
                    movement = const_cast<CZelMovement*>(&m);
                    break;
                }
            }
        }
        performance.SetMovement(movement, movementId);
    }
    copy.SetID(-1);
    copy.SetPerson(&receivingPerson);
    copy.SetMachine(machine, machineId);
    CZelTest* stored = m_receiver.AddTest(copy);
    if (!stored) {
        // No failure text is set here, so MergeGroup reports the person as not transferred.
        return false;
    }
    // Tests in memory carry no curves until they are shown; thousands of copied ones must not either.
    stored->SetPerformances({});
    ++added.testsAdded;
    return true;
}
