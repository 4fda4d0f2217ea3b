/*
 * Reads and writes the Groups table through the statement helpers of CaZelDataCtrl. Insert gets
 * its ID from InsertWithNextId and binds the row in a callback. The loaders pass each result row
 * to ReadGroup, which reads columns by position in the CREATE TABLE order. Adding a column
 * therefore touches the schema, both write statements and ReadGroup.
 */
#include "records/CGroupZelDataCtrl.h"

#include "platform/CDayNumber.h"

namespace {
const QString kTable = QStringLiteral("Groups");
}  // namespace

CGroupZelDataCtrl::CGroupZelDataCtrl(CaZelDatabase& database) : CaZelDataCtrl(database) {
    // A table made just now is watched too, so other instances notice this one's first changes.
    CreateTableIfMissing(
        kTable,
        QStringLiteral("CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), "
                       "ContactLastName varchar(50), ContactFirstName varchar(25), ContactPhone "
                       "varchar(20), ContactEmail varchar(50), Created double, AdditionalInfo text );"));
    m_database.EnableChangeCounter(kTable);
}

bool CGroupZelDataCtrl::Insert(CZelGroup& group) {
    // Taken once before the insert, so the stored row and the record get the same value.
    const double created = CDayNumber::Now();
    int id = group.GetID();
    const bool written = InsertWithNextId(
        QStringLiteral("GROUPS"),
        QStringLiteral("INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, "
                       "ContactEmail, Created, AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        id, [&](CSqlStatement& s, int newId) {
            // The binds short-circuit, so the first failing bind stops the chain and returns
            // false.
            return s.BindInt(1, newId) && s.BindText(2, group.GetName()) &&
                   s.BindText(3, group.GetContactLastName()) && s.BindText(4, group.GetContactFirstName()) &&
                   s.BindText(5, group.GetContactPhone()) && s.BindText(6, group.GetContactEmail()) &&
                   s.BindDouble(7, created) && s.BindText(8, group.GetAdditionalInfo());
        });
    // On failure the record keeps its old ID and Created, so a retry starts from the same state.
    if (written) {
        group.SetID(id);
        group.SetCreated(created);
    }
    return written;
}

bool CGroupZelDataCtrl::Delete(const CZelGroup& group) {
    return Execute(QStringLiteral("DELETE FROM Groups WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, group.GetID()); });
}

bool CGroupZelDataCtrl::Update(const CZelGroup& group) {
    return Execute(
        QStringLiteral("UPDATE Groups SET Name = ?, ContactLastName = ?, ContactFirstName = ?, "
                       "ContactPhone = ?, ContactEmail = ?, AdditionalInfo = ?, Created = ? WHERE ID = ?"),
        [&](CSqlStatement& s) {
            return s.BindText(1, group.GetName()) && s.BindText(2, group.GetContactLastName()) &&
                   s.BindText(3, group.GetContactFirstName()) && s.BindText(4, group.GetContactPhone()) &&
                   s.BindText(5, group.GetContactEmail()) && s.BindText(6, group.GetAdditionalInfo()) &&
                   s.BindDouble(7, group.GetCreated()) && s.BindInt(8, group.GetID());
        });
}

bool CGroupZelDataCtrl::LoadGroups(std::list<CZelGroup>& groups) {
    // Name is the only sort key, so groups with equal names come back in no fixed order.
    return Query(QStringLiteral("Select * FROM GROUPS ORDER BY Name ASC"), {},
                 [&](CSqlStatement& row) { ReadGroup(row, groups.emplace_back()); });
}

bool CGroupZelDataCtrl::LoadGroupsAfter(int afterId, std::list<CZelGroup>& groups) {
    return Query(
        QStringLiteral("SELECT * FROM GROUPS WHERE ID > ? ORDER BY ID"),
        [&](CSqlStatement& s) { return s.BindInt(1, afterId); },
        [&](CSqlStatement& row) { ReadGroup(row, groups.emplace_back()); }, CSqlStatement::Report::Silent);
}

void CGroupZelDataCtrl::ReadGroup(const CSqlStatement& row, CZelGroup& group) {
    // Positions follow the CREATE TABLE order, so SELECT * only works while the table keeps that
    // layout.
    group.SetID(row.ColumnInt(0));
    group.SetName(row.ColumnText(1));
    group.SetContactLastName(row.ColumnText(2));
    group.SetContactFirstName(row.ColumnText(3));
    group.SetContactPhone(row.ColumnText(4));
    group.SetContactEmail(row.ColumnText(5));
    group.SetCreated(row.ColumnDouble(6));
    group.SetAdditionalInfo(row.ColumnText(7));
}
