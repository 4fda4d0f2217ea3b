/*
 * Stores a machine's lever arms in MyodexLeverArms. Rows are written, changed or deleted one arm
 * at a time, or deleted for all arms of a machine at once, and read back into the machine's list.
 * MachineID is taken from the arm's Machine pointer on insert and from the machine itself on load
 * and bulk delete.
 */
#include "records/CZelLeverArmDataCtrl.h"

namespace {
const QString kTable = QStringLiteral("MyodexLeverArms");
const QString kInsert =
    QStringLiteral("INSERT INTO MyodexLeverArms (ID, MachineID, Name, Length) values (?, ?, ?, ?)");
}  // namespace

CZelLeverArmDataCtrl::CZelLeverArmDataCtrl(CaZelDatabase& db) : CaZelDataCtrl(db) {
    CreateTableIfMissing(kTable,
                         QStringLiteral("CREATE TABLE MyodexLeverArms ( ID integer primary key not null, "
                                        "MachineID integer, Name varchar(75), Length integer);"));
}

bool CZelLeverArmDataCtrl::Insert(CZelLeverArm& arm) {
    if (!arm.Machine) {
        return false;
    }
    // Both insert paths use this binder. Its parameter order follows the column list in kInsert.
    const auto bind = [&](CSqlStatement& s, int id) {
        return s.BindInt(1, id) && s.BindInt(2, arm.Machine->ID) && s.BindText(3, arm.Name) &&
               s.BindInt(4, arm.Length);
    };
    if (arm.ID == -1) {
        return InsertWithNextId(kTable, kInsert, arm.ID, bind);
    }
    // ID is the primary key, so this insert fails while a row with that ID still exists.
    return Execute(kInsert, [&](CSqlStatement& s) { return bind(s, arm.ID); });
}

bool CZelLeverArmDataCtrl::Delete(const CZelLeverArm& arm) {
    return Execute(QStringLiteral("DELETE FROM MyodexLeverArms WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, arm.ID); });
}

bool CZelLeverArmDataCtrl::Update(const CZelLeverArm& arm) {
    // MachineID is not written, so an arm stays with the machine it was inserted under.
    return Execute(QStringLiteral("UPDATE MyodexLeverArms SET Name = ?, Length = ? WHERE ID = ?"),
                   [&](CSqlStatement& s) {
                       return s.BindText(1, arm.Name) && s.BindInt(2, arm.Length) && s.BindInt(3, arm.ID);
                   });
}

bool CZelLeverArmDataCtrl::Load(CZelMachine& machine) {
    return Query(
        QStringLiteral("SELECT * FROM MyodexLeverArms WHERE MachineID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, machine.ID); },
        [&](CSqlStatement& row) {
            CZelLeverArm arm;
            // The column indexes follow the CREATE TABLE order. Column 1, MachineID, is skipped
            // because AppendLeverArm sets Machine to the machine being loaded.
            arm.ID = row.ColumnInt(0);
            arm.Name = row.ColumnText(2);
            arm.Length = row.ColumnInt(3);
            machine.AppendLeverArm(arm);
        });
}

bool CZelLeverArmDataCtrl::DeleteAllOfMachine(const CZelMachine& machine) {
    return Execute(QStringLiteral("DELETE FROM MyodexLeverArms WHERE MachineID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, machine.ID); });
}
