/*
 * Stores movements in MyodexMovements. Each movement is inserted under a new ID together with its
 * machine's ID, updated or deleted by its own ID, and loaded per machine into that machine's
 * movement list. Load and DeleteAllOfMachine select rows by MachineID, the link that Insert writes
 * from the movement's Machine pointer.
 */
#include "records/CZelMovementDataCtrl.h"

namespace {
const QString kTable = QStringLiteral("MyodexMovements");
}  // namespace

CZelMovementDataCtrl::CZelMovementDataCtrl(CaZelDatabase& db) : CaZelDataCtrl(db) {
    CreateTableIfMissing(kTable,
                         QStringLiteral("CREATE TABLE MyodexMovements ( ID integer primary key not null, "
                                        "MachineID integer, MovementName varchar(100), MovementInfo text, "
                                        "Picture varchar(100));"));
}

bool CZelMovementDataCtrl::Insert(CZelMovement& movement) {
    // This check runs before the binder, which dereferences Machine to write MachineID.
    if (!movement.Machine) {
        return false;
    }
    return InsertWithNextId(
        kTable,
        QStringLiteral("INSERT INTO MyodexMovements (ID, MachineID, MovementName, MovementInfo, "
                       "Picture) values (?, ?, ?, ?, ?)"),
        movement.ID, [&](CSqlStatement& s, int id) {
            // With the && chain, the first failed bind stops the rest and its false is returned.
            return s.BindInt(1, id) && s.BindInt(2, movement.Machine->ID) &&
                   s.BindText(3, movement.MovementName) && s.BindText(4, movement.MovementInfo) &&
                   s.BindText(5, movement.Picture);
        });
}

bool CZelMovementDataCtrl::Delete(const CZelMovement& movement) {
    return Execute(QStringLiteral("DELETE FROM MyodexMovements WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, movement.ID); });
}

bool CZelMovementDataCtrl::Update(const CZelMovement& movement) {
    return Execute(
        QStringLiteral(
            "UPDATE MyodexMovements SET MovementName = ?, MovementInfo = ?, Picture = ? WHERE ID = ?"),
        [&](CSqlStatement& s) {
            // ID goes last because it fills the WHERE placeholder.
            return s.BindText(1, movement.MovementName) && s.BindText(2, movement.MovementInfo) &&
                   s.BindText(3, movement.Picture) && s.BindInt(4, movement.ID);
        });
}

bool CZelMovementDataCtrl::Load(CZelMachine& machine) {
    return Query(
        QStringLiteral("SELECT * FROM MyodexMovements WHERE MachineID = ?"),
        [&](CSqlStatement& s) { return s.BindInt(1, machine.ID); },
        [&](CSqlStatement& row) {
            CZelMovement movement;
            // Column 1, MachineID, is skipped because AppendMovement sets Machine to the machine
            // being loaded.
            movement.ID = row.ColumnInt(0);
            movement.MovementName = row.ColumnText(2);
            movement.MovementInfo = row.ColumnText(3);
            movement.Picture = row.ColumnText(4);
            machine.AppendMovement(movement);
        });
}

bool CZelMovementDataCtrl::DeleteAllOfMachine(const CZelMachine& machine) {
    // Only movement rows are deleted. The machine's own row and its lever arms are left to their
    // controllers.
    return Execute(QStringLiteral("DELETE FROM MyodexMovements WHERE MachineID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, machine.ID); });
}
