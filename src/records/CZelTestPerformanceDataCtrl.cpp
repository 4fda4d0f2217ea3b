#include "records/CZelTestPerformanceDataCtrl.h"

#include <list>

#include "records/CForceCurveBlob.h"
#include "records/CZelMachine.h"
#include "records/CZelTest.h"

namespace {
const QString kTable = QStringLiteral("MyodexTestPerformances");
}  // namespace

CZelTestPerformanceDataCtrl::CZelTestPerformanceDataCtrl(CaZelDatabase& database) : CaZelDataCtrl(database) {
    CreateTableIfMissing(kTable,
                         QStringLiteral("CREATE TABLE MyodexTestPerformances ( ID integer, MovementID "
                                        "integer, ProtocolPerformanceID integer, TestID integer, "
                                        "ExecuteNumber integer, Result double, Data blob, "
                                        "AdditionalInfo text);"));
    // The table has no key: without these, a test's performances and the next free ID (MAX(ID)) are
    // found only by reading every curve in the file. Files of older programs get them here once;
    // those programs ignore them. A file that cannot be written keeps working without them.
    for (const QString& index :
         {QStringLiteral("CREATE INDEX IF NOT EXISTS MyodexTestPerformances_TestID ON "
                         "MyodexTestPerformances (TestID);"),
          QStringLiteral(
              "CREATE INDEX IF NOT EXISTS MyodexTestPerformances_ID ON MyodexTestPerformances (ID);")}) {
        CSqlStatement(Handle(), index, CSqlStatement::Report::Silent).Execute();
    }
}

bool CZelTestPerformanceDataCtrl::Insert(CZelPerformance& performance) {
    return InsertOfTest(performance, performance.GetTest() ? performance.GetTest()->GetID() : -1);
}

bool CZelTestPerformanceDataCtrl::InsertOfTest(CZelPerformance& performance, int testId) {
    int id = performance.GetID();
    const bool written = InsertWithNextId(
        kTable,
        QStringLiteral("INSERT INTO MyodexTestPerformances (ID, MovementID, ProtocolPerformanceID, TestID, "
                       "ExecuteNumber, Result, Data, AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        id, [&](CSqlStatement& s, int newId) {
            // An empty curve is stored as NULL, as it always has been.
            const QVector<double>& data = performance.GetData();
            const bool dataBound =
                data.isEmpty() ? s.BindNull(7) : s.BindBlob(7, CForceCurveBlob::Encode(data));
            return s.BindInt(1, newId) && s.BindInt(2, performance.GetMovementID()) && s.BindInt(3, -1) &&
                   s.BindInt(4, testId) && s.BindInt(5, performance.GetExecuteNumber()) &&
                   s.BindDouble(6, performance.GetResult()) && dataBound &&
                   s.BindText(8, performance.GetAdditionalInfo());
        });
    if (written) {
        performance.SetID(id);
    }
    return written;
}

bool CZelTestPerformanceDataCtrl::Delete(const CZelPerformance& /*performance*/) {
    return true;
}

bool CZelTestPerformanceDataCtrl::Update(const CZelPerformance& performance) {
    return Execute(QStringLiteral("UPDATE MyodexTestPerformances SET MovementID = ? WHERE ID = ?"),
                   [&](CSqlStatement& s) {
                       return s.BindInt(1, performance.GetMovementID()) && s.BindInt(2, performance.GetID());
                   });
}

bool CZelTestPerformanceDataCtrl::LoadPerformances(CZelTest& test, const MovementLookup& movementFor) {
    // Loaded aside and swapped in whole: loading a shown test again must not double its list.
    std::list<CZelPerformance> loaded;
    const bool read = Query(
        QStringLiteral("SELECT * FROM MyodexTestPerformances WHERE TestID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, test.GetID()); },
        [&](CSqlStatement& row) {
            // Columns 2 (ProtocolPerformanceID) and 3 (TestID) are not read: the test is the one loaded.
            CZelPerformance& performance = loaded.emplace_back(&test);
            performance.SetID(row.ColumnInt(0));
            const int movementId = row.ColumnInt(1);
            performance.SetMovement(movementFor ? movementFor(movementId) : nullptr, movementId);
            performance.SetExecuteNumber(row.ColumnInt(4));
            performance.SetResult(row.ColumnDouble(5));
            performance.SetAdditionalInfo(row.ColumnText(7));
            performance.SetData(CForceCurveBlob::Decode(row.ColumnBlob(6)));
        },
        CSqlStatement::Report::Silent);
    if (read) {
        test.SetPerformances(std::move(loaded));
    }
    return read;
}

bool CZelTestPerformanceDataCtrl::LoadPerformances(CZelTest& test) {
    CZelMachine* machine = test.GetMachine();
    return LoadPerformances(test, [machine](int movementId) -> CZelMovement* {
        if (!machine) {
            return nullptr;
        }
        // Looked up without the machine's cursor, which somebody may be iterating with.
        for (const CZelMovement& movement : machine->Movements()) {
            if (movement.ID == movementId) {
                return const_cast<CZelMovement*>(&movement);
            }
        }
        return nullptr;
    });
}

bool CZelTestPerformanceDataCtrl::DeleteOfTest(const CZelTest& test) {
    return DeleteOfTest(test.GetID());
}

bool CZelTestPerformanceDataCtrl::DeleteOfTest(int testId) {
    return Execute(QStringLiteral("DELETE FROM MyodexTestPerformances WHERE (TestID = ?)"),
                   [&](CSqlStatement& s) { return s.BindInt(1, testId); });
}
