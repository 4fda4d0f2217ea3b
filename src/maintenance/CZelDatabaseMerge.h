#pragma once

#include <QString>
#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CZelBDataManager;
class CZelGroup;
class CZelMachine;
class CZelPerson;
class CZelTest;
class CSqlTransaction;

// Copies what one database file lacks from another: machines (with their movements), groups,
// persons and tests with their performances and force curves. A record counts as present on the
// receiving side when its key fields are equal; nothing is updated or deleted there.
//
// The sending side is only read: its records keep their own IDs, and the IDs they get on the
// receiving side are kept in maps of this object. Movements are found by name within the matched
// machine (the n-th movement of a name on one side is the n-th of that name on the other), so
// catalogues that gave the same movement different IDs still agree; a movement the receiving
// machine lacks is added to it. Machines that only stand in for an unknown machine ID are never
// copied, and a test that cannot be placed in the receiving catalogue is counted, not copied.
//
// A test is the same test when name, date, supervisor and machine agree. Two results typed in by hand
// in the same minute agree in all of that, so where one side holds more than one test of a key,
// their performances (movement, execute number, result, force curve) decide as well.
//
// The receiving side is written in batches: one transaction holds whole persons with their tests and
// performances (and the machines and groups added on the way) until it has taken about a second,
// so that the disk's waits of a commit come once per batch and not once per person. A person is never
// split between batches. A failed insert stops the merge: its batch is rolled back whole, what earlier
// batches committed stays, the engine's text has been shown by the table controller, and the
// receiving data manager's memory may hold rows that were rolled back, so its owner must reload it.
// A run that finds everything present never begins a transaction.
class CZelDatabaseMerge {
public:
    struct CCounts {
        int machinesAdded = 0;
        int movementsAdded = 0;
        int groupsAdded = 0;
        int personsAdded = 0;
        int testsAdded = 0;
        // Tests whose machine or one of whose movements the sending catalogue does not hold.
        int testsSkipped = 0;
    };
    // Called before the machines and before each person that begins a batch (or needs no writing),
    // outside every transaction, so that the caller may show the text and let its window repaint.
    using Progress = std::function<void(const QString& text)>;

    CZelDatabaseMerge(CZelBDataManager& sender, CZelBDataManager& receiver);
    ~CZelDatabaseMerge();
    CZelDatabaseMerge(const CZelDatabaseMerge&) = delete;
    CZelDatabaseMerge& operator=(const CZelDatabaseMerge&) = delete;

    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // A batch is committed after the person with which it has taken milliseconds or holds persons
    // persons, whichever comes first; by default about a second, however many persons that is.
    void SetBatchLimits(int persons, qint64 milliseconds) {
        m_batchPersonLimit = persons;
        m_batchTimeLimit = milliseconds;
    }

    // True when everything the receiver lacked was written; false when the merge stopped at a
    // failure (see Failure()).
    bool Run();

    const CCounts& Counts() const { return m_counts; }
    // Why the merge stopped; empty after a complete run.
    const QString& Failure() const { return m_failure; }

    // The receiving side's ID of a sending machine or movement, -1 when it has none (yet).
    int ReceivingMachineID(int sendingMachineId) const;
    int ReceivingMovementID(int sendingMachineId, int sendingMovementId) const;

private:
    bool MergeMachines();
    bool MapMovements(const CZelMachine& sending, CZelMachine& receiving);
    bool MergeGroup(CZelGroup& sending, int groupNumber, int groupCount);
    // One performance as the receiving side stores it; result and curve by their bits, so that a
    // copy is equal to its original and nothing else is.
    struct CPerformanceKey {
        int movementId = -1;
        int executeNumber = -1;
        quint64 result = 0;
        std::vector<quint64> data;
        auto operator<=>(const CPerformanceKey&) const = default;
    };
    enum class ETestState { Present, Missing, Unplaceable, Unreadable };
    // Whether the receiving person holds the sending test, and whether it could be placed at all.
    // sendingTests: all tests of the sending test's person. Unreadable (with the failure set) when
    // the performances to compare could not be read.
    ETestState StateOf(const CZelTest& sending, const std::vector<const CZelTest*>& sendingTests,
                       CZelPerson& receivingPerson);
    // The test's performances, sorted, with the movements as the receiving side numbers them.
    bool ReadPerformanceKeys(CZelBDataManager& side, const CZelTest& test,
                             std::vector<CPerformanceKey>& keys);
    static std::vector<const CZelTest*> TestsOf(CZelBDataManager& side, const CZelPerson& person);
    // True when the receiving group holds the person with every test that can be placed; the tests
    // that cannot are counted then.
    bool CountIfComplete(const CZelPerson& sending, CZelGroup& receivingGroup);
    bool MergePerson(CZelPerson& sending, CZelGroup& receivingGroup, CCounts& added);
    // Copies one test that the receiving person lacks; false only when reading or writing failed.
    bool CopyTest(const CZelTest& sending, const std::vector<const CZelTest*>& sendingTests,
                  CZelPerson& receivingPerson, CCounts& added);
    bool Unreadable(CZelBDataManager& side, const CZelTest& test);
    // Begins a batch unless one is open; false when the write lock cannot be had.
    bool BeginBatch();
    // Commits (or with commit false rolls back) the open batch; the counts of a committed batch are
    // added. False when the commit failed; the batch is then rolled back.
    bool EndBatch(bool commit);
    // Where counts go: into the open batch until it commits.
    CCounts& Tally() { return m_batch ? m_pending : m_counts; }
    void Report(const QString& text) const;
    bool Stop(const QString& failure);

    CZelBDataManager& m_sender;
    CZelBDataManager& m_receiver;
    Progress m_progress;
    CCounts m_counts;
    QString m_failure;
    std::unique_ptr<CSqlTransaction> m_batch;
    CCounts m_pending;
    QElapsedTimer m_batchClock;
    int m_batchPersons = 0;
    int m_batchPersonLimit = 1 << 30;
    qint64 m_batchTimeLimit = 1000;
    // Sending machine ID -> receiving machine ID.
    std::map<int, int> m_machineIds;
    // Sending machine ID -> (sending movement ID -> receiving movement ID).
    std::map<int, std::map<int, int>> m_movementIds;
};
