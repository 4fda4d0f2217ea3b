/*
 * Reads and writes the MyodexTests table through the shared controller helpers. Loads collect
 * their rows aside and move them into the caller's map only after the query succeeded. The
 * operations that touch performances take a CZelTestPerformanceDataCtrl and run its statements and
 * this table's in one CSqlTransaction::Run, so either every row is written or deleted, or none is.
 */
#include "records/CZelTestDataCtrl.h"

#include <vector>

#include "platform/CDayNumber.h"
#include "records/CZelPerson.h"
#include "records/CZelTestPerformanceDataCtrl.h"

namespace {
const QString kTable = QStringLiteral("MyodexTests");

// A test without a person is stored with PersonID -1, so no person's LoadTests finds it.
int PersonIdOf(const CZelTest& test) {
    return test.GetPerson() ? test.GetPerson()->GetID() : -1;
}
}  // namespace

CZelTestDataCtrl::CZelTestDataCtrl(CaZelDatabase& database) : CaZelDataCtrl(database) {
    // A table made just now is watched too, so other instances notice this one's first changes.
    CreateTableIfMissing(
        kTable,
        QStringLiteral("CREATE TABLE MyodexTests ( ID integer primary key not null, PersonID integer, "
                       "ProtocolID integer, Name varchar(75), Created double, Supervisor varchar(75), "
                       "AdditionalInfo text, Type integer, MachineID integer, LeverArmLength "
                       "integer);"));
    // Loading and deleting a person's tests look them up by PersonID; without this index each look-up
    // reads the whole table. Files of older programs get it here once; those programs ignore it.
    CSqlStatement(
        Handle(),
        QStringLiteral("CREATE INDEX IF NOT EXISTS MyodexTests_PersonID ON MyodexTests (PersonID);"),
        CSqlStatement::Report::Silent)
        .Execute();
    // Called after the table may have been created just above, so that its first rows are counted
    // too.
    m_database.EnableChangeCounter(kTable);
}

bool CZelTestDataCtrl::Insert(CZelTest& test) {
    // Worked out once so that the bound value and the value stored back agree; a failed insert
    // leaves Created at 0.
    const double created = test.GetCreated() == 0.0 ? CDayNumber::Now() : test.GetCreated();
    int id = test.GetID();
    const bool written = InsertWithNextId(
        kTable,
        QStringLiteral(
            "INSERT INTO MyodexTests (ID, PersonID, ProtocolID, Name, Created, Supervisor, "
            "AdditionalInfo, Type, MachineID, LeverArmLength) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        id, [&](CSqlStatement& s, int newId) {
            // Binds in column order with ProtocolID always -1; && stops at the first failing bind,
            // which makes the insert fail.
            return s.BindInt(1, newId) && s.BindInt(2, PersonIdOf(test)) && s.BindInt(3, -1) &&
                   s.BindText(4, test.GetName()) && s.BindDouble(5, created) &&
                   s.BindText(6, test.GetSupervisor()) && s.BindText(7, test.GetAdditionalInfo()) &&
                   s.BindInt(8, test.GetType()) && s.BindInt(9, test.GetMachineID()) &&
                   s.BindInt(10, test.GetLeverArmLength());
        });
    // InsertWithNextId set id only on success, so on failure the record keeps its old ID.
    if (written) {
        test.SetID(id);
        test.SetCreated(created);
    }
    return written;
}

bool CZelTestDataCtrl::Delete(const CZelTest& test) {
    return DeleteByID(test.GetID());
}

bool CZelTestDataCtrl::DeleteByID(int testId) {
    return Execute(QStringLiteral("DELETE FROM MyodexTests WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, testId); });
}

bool CZelTestDataCtrl::Update(const CZelTest& test) {
    // Only PersonID is written; any other field changed in memory stays as it was in the file.
    return Execute(QStringLiteral("UPDATE MyodexTests SET PersonID = ? WHERE ID = ?"), [&](CSqlStatement& s) {
        return s.BindInt(1, PersonIdOf(test)) && s.BindInt(2, test.GetID());
    });
}

void CZelTestDataCtrl::ReadTest(const CSqlStatement& row, CZelTest& test, const MachineLookup& machineFor) {
    // Columns 1 (PersonID) and 2 (ProtocolID) are not read: the person is the one the test goes to.
    test.SetID(row.ColumnInt(0));
    test.SetName(row.ColumnText(3));
    test.SetCreated(row.ColumnDouble(4));
    test.SetSupervisor(row.ColumnText(5));
    test.SetAdditionalInfo(row.ColumnText(6));
    test.SetType(row.ColumnInt(7));
    const int machineId = row.ColumnInt(8);
    // Without a lookup the test has no machine pointer but still keeps the row's MachineID.
    test.SetMachine(machineFor ? machineFor(machineId) : nullptr, machineId);
    test.SetLeverArmLength(row.ColumnInt(9));
}

bool CZelTestDataCtrl::LoadTests(CZelPerson& person, CZelPersonTestMap& tests,
                                 const MachineLookup& machineFor) {
    CZelTestList loaded;
    const bool read = Query(
        QStringLiteral("SELECT * FROM MyodexTests WHERE PersonID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, person.GetID()); },
        [&](CSqlStatement& row) { ReadTest(row, loaded.emplace_back(&person), machineFor); },
        CSqlStatement::Report::Silent);
    if (!read) {
        return false;
    }
    // A person with no rows keeps whatever entry tests had for it.
    if (!loaded.empty()) {
        tests[&person] = std::move(loaded);
    }
    return true;
}

bool CZelTestDataCtrl::LoadAllTests(const PersonLookup& personFor, CZelPersonTestMap& tests,
                                    const MachineLookup& machineFor) {
    CZelPersonTestMap loaded;
    // In ID order, which is the order a query per person gives through the PersonID index.
    const bool read = Query(
        QStringLiteral("SELECT * FROM MyodexTests ORDER BY ID"), {},
        [&](CSqlStatement& row) {
            // With an empty personFor every row is skipped and the call still returns true.
            CZelPerson* person = personFor ? personFor(row.ColumnInt(1)) : nullptr;
            if (person) {
                // The person's list is created by its first row; later rows append in ID order.
                ReadTest(row, loaded[person].emplace_back(person), machineFor);
            }
        },
        CSqlStatement::Report::Silent);
    if (!read) {
        return false;
    }
    // Only persons that had rows are replaced; entries of the others stay untouched.
    for (auto& [person, list] : loaded) {
        tests[person] = std::move(list);
    }
    return true;
}

bool CZelTestDataCtrl::LoadTestsAfter(int afterId, std::list<std::pair<int, CZelTest>>& tests,
                                      const MachineLookup& machineFor) {
    return Query(
        QStringLiteral("SELECT * FROM MyodexTests WHERE ID > ? ORDER BY ID"),
        [&](CSqlStatement& s) { return s.BindInt(1, afterId); },
        [&](CSqlStatement& row) {
            // The test is default-constructed, so its person is null; the caller matches PersonID
            // itself.
            auto& [personId, test] = tests.emplace_back(row.ColumnInt(1), CZelTest());
            ReadTest(row, test, machineFor);
        },
        CSqlStatement::Report::Silent);
}

bool CZelTestDataCtrl::MachineInUse(int machineId) {
    int count = 0;
    const bool asked = Query(
        QStringLiteral("SELECT COUNT(*) FROM MyodexTests WHERE MachineID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, machineId); },
        [&](CSqlStatement& row) { count = row.ColumnInt(0); });
    // A failed query counts as in use, so deleting a machine is never allowed on an unanswered
    // question.
    return !asked || count != 0;
}

bool CZelTestDataCtrl::MachinesInUse(QSet<int>& machineIds) {
    // Cleared first so IDs from an earlier call do not mix in; after a failure the set may hold
    // only part of the rows.
    machineIds.clear();
    return Query(
        QStringLiteral("SELECT DISTINCT MachineID FROM MyodexTests"), [](CSqlStatement&) { return true; },
        [&](CSqlStatement& row) { machineIds.insert(row.ColumnInt(0)); });
}

// Appends to ids without clearing it.
bool CZelTestDataCtrl::ReadTestIDs(int personId, QList<int>& ids) {
    return Query(
        QStringLiteral("SELECT ID FROM MyodexTests WHERE PersonID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, personId); },
        [&](CSqlStatement& row) { ids.append(row.ColumnInt(0)); });
}

bool CZelTestDataCtrl::InsertWithPerformances(CZelTest& test, CZelTestPerformanceDataCtrl& performances) {
    // The inserts give out IDs as they go; a rolled-back save must take them back from the records.
    const int oldId = test.GetID();
    const double oldCreated = test.GetCreated();
    // Saved in list order; the restore below walks the same list, whose length the inserts do not
    // change.
    std::vector<int> oldPerformanceIds;
    for (const CZelPerformance& performance : test.GetPerformances()) {
        oldPerformanceIds.push_back(performance.GetID());
    }

    // The nested InsertWithNextId calls run inside this transaction, so the whole save commits or
    // rolls back together.
    const bool written = CSqlTransaction::Run(Handle(), [&] {
        if (!Insert(test)) {
            return false;
        }
        for (CZelPerformance& performance : test.GetPerformances()) {
            // Insert has just stored the new test ID, so each row gets the ID that was actually
            // written.
            if (!performances.InsertOfTest(performance, test.GetID())) {
                return false;
            }
        }
        return true;
    });
    if (!written) {
        test.SetID(oldId);
        test.SetCreated(oldCreated);
        // Example: a test at -1 with two performances at -1 gets ID 12, its first performance 40,
        // then the second insert fails; the test goes back to -1 and the first performance to -1.
        auto oldPerformanceId = oldPerformanceIds.begin();
        for (CZelPerformance& performance : test.GetPerformances()) {
            performance.SetID(*oldPerformanceId++);
        }
    }
    return written;
}

bool CZelTestDataCtrl::DeleteWithPerformances(const CZelTest& test,
                                              CZelTestPerformanceDataCtrl& performances) {
    // Performances go first; && skips deleting the test row when that fails.
    return CSqlTransaction::Run(Handle(), [&] { return performances.DeleteOfTest(test) && Delete(test); });
}

bool CZelTestDataCtrl::DeleteAllOfPerson(int personId, CZelTestPerformanceDataCtrl& performances) {
    return CSqlTransaction::Run(Handle(), [&] {
        QList<int> testIds;
        // The IDs are read from the file within the same transaction as the deletes that use them.
        if (!ReadTestIDs(personId, testIds)) {
            return false;
        }
        for (const int testId : testIds) {
            // For each test its performances go before its row, and the first failure rolls back
            // every delete.
            if (!performances.DeleteOfTest(testId) || !DeleteByID(testId)) {
                return false;
            }
        }
        return true;
    });
}
