/*
 * Maintains the TestReferences table, which records which program keeps its tests in which table
 * of the shared file. Rows are written and read through bound statements. Pruning first checks for
 * missing tables outside any transaction, and takes the write lock only when a table is gone.
 * MayDeletePersonTests asks the tests table of each other program for the person and refuses at
 * the first one that holds a test.
 */
#include "db/CZelTestrefDataCtrl.h"

#include <algorithm>

#include "db/CSqlStatement.h"
#include "db/CSqlTransaction.h"
#include "db/CaZelDatabase.h"
#include "platform/CDayNumber.h"
#include "platform/CVersionInfo.h"

namespace {
const QString kTable = QStringLiteral("TestReferences");
}  // namespace

CZelTestrefDataCtrl::CZelTestrefDataCtrl(CaZelDatabase& db) : m_db(db) {
    // IsTableMissing answers 1 for missing, 0 for present and -1 for unknown; only a definite 1
    // creates the table.
    if (m_db.IsTableMissing(kTable) == 1) {
        CSqlStatement(
            m_db.GetHandle(),
            QStringLiteral("CREATE TABLE TestReferences ( ID integer primary key not null, Created double, "
                           "Software varchar(100), TableName varchar(100));"),
            CSqlStatement::Report::Silent)
            .Execute();
    }
}

bool CZelTestrefDataCtrl::AddTestref(CZelTestref& ref) {
    if (ref.Created == 0.0) {
        ref.Created = CDayNumber::Now();
    }
    // The ID is read and used under one write lock: read first and inserted later, two programs
    // starting together take the same ID and the second insert fails on the key.
    int id = 0;
    const bool written = CSqlTransaction::Run(m_db.GetHandle(), [&] {
        // The largest ID plus one: with IDs 1, 2 and 5 this is 6, and with an empty table it is 1.
        id = m_db.GetNextId(kTable);
        return CSqlStatement::Query(
            m_db.GetHandle(),
            QStringLiteral(
                "INSERT INTO TestReferences (ID, Created, Software, TableName) values (?, ?, ?, ?)"),
            [&](CSqlStatement& s) {
                return s.BindInt(1, id) && s.BindDouble(2, ref.Created) && s.BindText(3, ref.Software) &&
                       s.BindText(4, ref.TableName);
            },
            {});
    });
    // The ID is taken even when the transaction failed, so callers go by the return value, not by
    // the ID, to know whether the row exists.
    ref.ID = id;
    return written;
}

bool CZelTestrefDataCtrl::DeleteTestref(const CZelTestref& ref) {
    return CSqlStatement::Query(m_db.GetHandle(), QStringLiteral("DELETE FROM TestReferences WHERE ID = ?"),
                                [&](CSqlStatement& s) { return s.BindInt(1, ref.ID); }, {});
}

bool CZelTestrefDataCtrl::GetAllTestrefs(QList<CZelTestref>& refs) {
    return CSqlStatement::Query(
        m_db.GetHandle(), QStringLiteral("SELECT * FROM TestReferences"), {},
        [&](CSqlStatement& row) {
            CZelTestref ref;
            // The positions follow the column order of the CREATE TABLE above, since the query
            // selects every column.
            ref.ID = row.ColumnInt(0);
            ref.Created = row.ColumnDouble(1);
            ref.Software = row.ColumnText(2);
            ref.TableName = row.ColumnText(3);
            refs.append(ref);
        },
        CSqlStatement::Report::Silent);
}

bool CZelTestrefDataCtrl::PersonHasTests(const CZelTestref& ref, int personId) {
    // The name was written by another program; it goes into the statement only as a quoted identifier.
    QString table;
    if (!CSqlStatement::QuoteIdentifier(ref.TableName, table)) {
        return false;
    }
    CSqlStatement query(m_db.GetHandle(),
                        QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE PersonID = ?"),
                        CSqlStatement::Report::Silent);
    // One row is enough. A failed bind or step gives false, so a table without a PersonID column
    // counts as holding no tests.
    return query.BindInt(1, personId) && query.Step() == CSqlStatement::StepResult::Row;
}

bool CZelTestrefDataCtrl::PruneTestrefs(QList<CZelTestref>& refs) {
    QList<CZelTestref> kept;
    for (const CZelTestref& ref : refs) {
        // An unknown answer (-1) neither keeps the row in the list nor deletes it.
        switch (m_db.IsTableMissing(ref.TableName)) {
            case 0:
                kept.append(ref);
                break;
            case 1:
                DeleteTestref(ref);
                break;
            default:
                break;
        }
    }
    refs = kept;
    // The answer is true whatever the deletes returned.
    return true;
}

bool CZelTestrefDataCtrl::PruneStaleTestrefs() {
    // Mostly every table is there: then the write lock is not taken at all.
    QList<CZelTestref> refs;
    GetAllTestrefs(refs);
    // Stops at the first table found missing.
    const bool stale = std::any_of(refs.cbegin(), refs.cend(), [this](const CZelTestref& ref) {
        return m_db.IsTableMissing(ref.TableName) == 1;
    });
    if (!stale) {
        return true;
    }
    // The rows are read again under the lock, because another program may have pruned or added
    // rows between the check and the lock.
    return CSqlTransaction::Run(m_db.GetHandle(), [this] {
        QList<CZelTestref> refs;
        GetAllTestrefs(refs);
        return PruneTestrefs(refs);
    });
}

bool CZelTestrefDataCtrl::MayDeletePersonTests(int personId, const QString& firstName,
                                               const QString& lastName) {
    QList<CZelTestref> refs;
    GetAllTestrefs(refs);
    for (const CZelTestref& ref : refs) {
        // A table that is gone holds no tests (PersonHasTests answers false for it).
        if (ref.Software != CVersionInfo::SoftwareName() && PersonHasTests(ref, personId)) {
            // Asked inside the deletion's transaction: the text is shown once that has ended.
            CSqlTransaction::Message(
                m_db.GetHandle(),
                QStringLiteral("Person") + QStringLiteral(" '") + firstName + QStringLiteral(" ") + lastName +
                    QStringLiteral("'\n") + QStringLiteral("Test(s) befinden sich in") +
                    QStringLiteral(" '") + ref.Software + QStringLiteral("'.\n\n") +
                    QStringLiteral("Bitte löschen Sie zunächst den Test(s) aus der anderen Software."));
            // Stops at the first program found, so the message names only that one.
            return false;
        }
    }
    // Also true when there are no references, or when every reference belongs to this program.
    return true;
}
