/*
 * Reads and writes the Persons table and attaches the loaded persons to groups. Insert and Update
 * bind fields by position in callbacks, and ReadPerson reads them back by column position but
 * skips GroupID. LoadPersons and LoadAllPersons emplace each person into its group's list, while
 * LoadPersonsAfter returns the GroupID next to a person that has no group. EnsureCustomIDColumn
 * upgrades older files, and DeleteWithTests spans the test controllers in one transaction.
 */
#include "records/CPersonZelDataCtrl.h"

#include <unordered_map>

#include "platform/CDayNumber.h"
#include "records/CZelTestDataCtrl.h"
#include "records/CZelTestPerformanceDataCtrl.h"

namespace {
const QString kTable = QStringLiteral("Persons");
// Used twice by EnsureCustomIDColumn: once before the transaction and once inside it.
const QString kCustomIdProbe = QStringLiteral("SELECT COUNT(CustomID) FROM Persons");
}  // namespace

CPersonZelDataCtrl::CPersonZelDataCtrl(CaZelDatabase& database) : CaZelDataCtrl(database) {
    // A table made just now is watched too, so other instances notice this one's first changes.
    CreateTableIfMissing(
        kTable, QStringLiteral(
                    "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
                    "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), "
                    "Country varchar(50), Phone varchar(50), EMail varchar(50), GroupID integer, Sex "
                    "varchar(1), DateOfBirth double, Height integer, Weight integer, Created double, "
                    "AdditionalInfo text, CustomID varchar(50));"));
    m_database.EnableChangeCounter(kTable);
}

bool CPersonZelDataCtrl::Insert(CZelPerson& person) {
    // Taken before the insert, so the row and the record share the same value.
    const double created = CDayNumber::Now();
    int id = person.GetID();
    const bool written = InsertWithNextId(
        QStringLiteral("PERSONS"),
        QStringLiteral(
            "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, "
            "Phone, Email, GroupID, Sex, DateOfBirth, Height, Weight, AdditionalInfo, Created, "
            "CustomID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        id, [&](CSqlStatement& s, int newId) {
            // Parameter 15 is AdditionalInfo and 16 is Created, matching the INSERT column list,
            // which names them in the reverse of the table order.
            return s.BindInt(1, newId) && s.BindText(2, person.GetLastName()) &&
                   s.BindText(3, person.GetFirstName()) && s.BindText(4, person.GetStreetAddress()) &&
                   s.BindText(5, person.GetPostCode()) && s.BindText(6, person.GetTown()) &&
                   s.BindText(7, person.GetCountry()) && s.BindText(8, person.GetPhone()) &&
                   s.BindText(9, person.GetEmail()) && s.BindInt(10, person.GetGroupID()) &&
                   s.BindText(11, person.GetSex()) && s.BindDouble(12, person.GetDateOfBirth()) &&
                   s.BindInt(13, person.GetHeight()) && s.BindInt(14, person.GetWeight()) &&
                   s.BindText(15, person.GetAdditionalInfo()) && s.BindDouble(16, created) &&
                   s.BindText(17, person.GetCustomID());
        });
    // On failure the record keeps its old ID and Created.
    if (written) {
        person.SetID(id);
        person.SetCreated(created);
    }
    return written;
}

bool CPersonZelDataCtrl::Delete(const CZelPerson& person) {
    // Removes only the person's row; the person's tests stay unless DeleteWithTests is used.
    return Execute(QStringLiteral("DELETE FROM Persons WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, person.GetID()); });
}

bool CPersonZelDataCtrl::Update(const CZelPerson& person) {
    return Execute(
        QStringLiteral(
            "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, PostCode = ?, Town = ?, "
            "Country = ?, Phone = ?, Email = ?, GroupID = ?, Sex = ?, DateOfBirth = ?, Height = ?, "
            "Weight = ?, AdditionalInfo = ?, CustomID = ?  WHERE ID = ?"),
        [&](CSqlStatement& s) {
            // Created has no parameter, so an update never changes the stored creation time.
            // GroupID is written, so changing a person's group goes through here.
            return s.BindText(1, person.GetLastName()) && s.BindText(2, person.GetFirstName()) &&
                   s.BindText(3, person.GetStreetAddress()) && s.BindText(4, person.GetPostCode()) &&
                   s.BindText(5, person.GetTown()) && s.BindText(6, person.GetCountry()) &&
                   s.BindText(7, person.GetPhone()) && s.BindText(8, person.GetEmail()) &&
                   s.BindInt(9, person.GetGroupID()) && s.BindText(10, person.GetSex()) &&
                   s.BindDouble(11, person.GetDateOfBirth()) && s.BindInt(12, person.GetHeight()) &&
                   s.BindInt(13, person.GetWeight()) && s.BindText(14, person.GetAdditionalInfo()) &&
                   s.BindText(15, person.GetCustomID()) && s.BindInt(16, person.GetID());
        });
}

void CPersonZelDataCtrl::ReadPerson(const CSqlStatement& row, CZelPerson& person) {
    // Column 9 (GroupID) is not read: the person belongs to the group it is handed to.
    person.SetID(row.ColumnInt(0));
    person.SetLastName(row.ColumnText(1));
    person.SetFirstName(row.ColumnText(2));
    person.SetStreetAddress(row.ColumnText(3));
    person.SetPostCode(row.ColumnText(4));
    person.SetTown(row.ColumnText(5));
    person.SetCountry(row.ColumnText(6));
    person.SetPhone(row.ColumnText(7));
    person.SetEmail(row.ColumnText(8));
    // Index 9 is skipped and the others stay at their table positions.
    person.SetSex(row.ColumnText(10));
    person.SetDateOfBirth(row.ColumnDouble(11));
    person.SetHeight(row.ColumnInt(12));
    person.SetWeight(row.ColumnInt(13));
    // Column 14 is Created and 15 is AdditionalInfo in table order, the reverse of the INSERT's
    // parameter order.
    person.SetCreated(row.ColumnDouble(14));
    person.SetAdditionalInfo(row.ColumnText(15));
    person.SetCustomID(row.ColumnText(16));
}

bool CPersonZelDataCtrl::LoadPersons(CZelGroup& group) {
    return Query(
        QStringLiteral("SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC"),
        [&](CSqlStatement& s) { return s.BindInt(1, group.GetID()); },
        [&](CSqlStatement& row) { ReadPerson(row, group.GetPersons().emplace_back(&group)); });
}

bool CPersonZelDataCtrl::LoadAllPersons(std::list<CZelGroup>& groups) {
    // Maps each listed group's ID to its group, so each row finds its owner without scanning the
    // list. If the list holds duplicate IDs, emplace keeps the first.
    std::unordered_map<int, CZelGroup*> groupOf;
    for (CZelGroup& group : groups) {
        groupOf.emplace(group.GetID(), &group);
    }
    // One pass over the table: sorted as a whole, every group's share comes out in the same order
    // as from a query per group.
    return Query(QStringLiteral("SELECT * FROM PERSONS ORDER BY LastName ASC"), {}, [&](CSqlStatement& row) {
        const auto group = groupOf.find(row.ColumnInt(9));
        if (group != groupOf.end()) {
            ReadPerson(row, group->second->GetPersons().emplace_back(group->second));
        }
    });
}

// Silent like CountCustomID: a failed query shows no message.
bool CPersonZelDataCtrl::LoadPersonsAfter(int afterId, std::list<std::pair<int, CZelPerson>>& persons) {
    return Query(
        QStringLiteral("SELECT * FROM PERSONS WHERE ID > ? ORDER BY ID"),
        [&](CSqlStatement& s) { return s.BindInt(1, afterId); },
        [&](CSqlStatement& row) {
            // The pair is created first with its GroupID and an empty person, then filled in
            // place, because ReadPerson never reads GroupID.
            auto& [groupId, person] = persons.emplace_back(row.ColumnInt(9), CZelPerson());
            ReadPerson(row, person);
        },
        CSqlStatement::Report::Silent);
}

int CPersonZelDataCtrl::CountCustomID(const QString& customId) {
    int count = 0;
    const bool asked = Query(
        QStringLiteral("SELECT COUNT(*) as 'Amount' FROM PERSONS WHERE CustomID = ?"),
        [&](CSqlStatement& s) { return s.BindText(1, customId); },
        [&](CSqlStatement& row) { count = row.ColumnInt(0); }, CSqlStatement::Report::Silent);
    // A failed query yields 0 whatever count holds; a number held by two persons yields 2.
    return asked ? count : 0;
}

bool CPersonZelDataCtrl::EnsureCustomIDColumn(const QString& /*table*/, const QString& /*column*/,
                                              const QString& /*type*/) {
    // A statement naming the column cannot even be prepared while the column is missing.
    if (CSqlStatement(Handle(), kCustomIdProbe, CSqlStatement::Report::Silent).IsValid()) {
        // Files that already have the column take this path, and no transaction is opened.
        return true;
    }
    // Another instance may be upgrading the same file: ask again under the write lock, so the
    // second one finds the column instead of failing on a duplicate.
    return CSqlTransaction::Run(Handle(), [&] {
        // Another instance added the column meanwhile, so the table is left unaltered.
        if (CSqlStatement(Handle(), kCustomIdProbe, CSqlStatement::Report::Silent).IsValid()) {
            return true;
        }
        // Reached only when both probes fail under the lock, so the column is added by one
        // instance at most.
        return Execute(QStringLiteral("ALTER TABLE Persons ADD CustomID varchar[50]"));
    });
}

bool CPersonZelDataCtrl::DeleteWithTests(const CZelPerson& person, CZelTestDataCtrl& tests,
                                         CZelTestPerformanceDataCtrl& performances) {
    // Tests go first and the person's row last. The && stops at the first failure, so Delete never
    // runs after a failed test deletion.
    return CSqlTransaction::Run(
        Handle(), [&] { return tests.DeleteAllOfPerson(person.GetID(), performances) && Delete(person); });
}
