/*
 * Maps machines to the MyodexMachines table. A machine is inserted under a new ID, updated and
 * deleted by its ID, and loaded into a map keyed by ID. Only the machine's own fields are touched.
 * Load empties both lists so the movement and lever-arm controllers can fill them afterwards.
 */
#include "records/CZelMachineDataCtrl.h"

namespace {
const QString kTable = QStringLiteral("MyodexMachines");
}  // namespace

CZelMachineDataCtrl::CZelMachineDataCtrl(CaZelDatabase& db) : CaZelDataCtrl(db) {
    CreateTableIfMissing(kTable,
                         QStringLiteral("CREATE TABLE MyodexMachines ( ID integer primary key not null, "
                                        "MachineName varchar(100), MachineInfo text, Parameter double, "
                                        "Active integer, Picture varchar(100), Model varchar(50));"));
}

bool CZelMachineDataCtrl::Insert(CZelMachine& machine) {
    // machine.ID is handed to InsertWithNextId as the place for the new ID. Active is stored as 1
    // or 0, and Load reads any nonzero value back as true.
    return InsertWithNextId(
        kTable,
        QStringLiteral("INSERT INTO MyodexMachines (ID, MachineName, MachineInfo, Parameter, "
                       "Active, Picture, Model) values (?, ?, ?, ?, ?, ?, ?)"),
        machine.ID, [&](CSqlStatement& s, int id) {
            // The float is stored as its exact double (1.96f as 1.9600000381469727).
            return s.BindInt(1, id) && s.BindText(2, machine.MachineName) &&
                   s.BindText(3, machine.MachineInfo) && s.BindDouble(4, double(machine.Parameter)) &&
                   s.BindInt(5, machine.Active ? 1 : 0) && s.BindText(6, machine.Picture) &&
                   s.BindText(7, machine.Model);
        });
}

bool CZelMachineDataCtrl::Delete(const CZelMachine& machine) {
    return Execute(QStringLiteral("DELETE FROM MyodexMachines WHERE ID = ?"),
                   [&](CSqlStatement& s) { return s.BindInt(1, machine.ID); });
}

bool CZelMachineDataCtrl::Update(const CZelMachine& machine) {
    return Execute(
        QStringLiteral("UPDATE MyodexMachines SET MachineName = ?, MachineInfo = ?, Parameter = ?, "
                       "Active = ?, Picture = ?, Model = ? WHERE ID = ?"),
        [&](CSqlStatement& s) {
            // Every field except ID is written, and ID selects the row. It is bound last because
            // it fills the WHERE placeholder.
            return s.BindText(1, machine.MachineName) && s.BindText(2, machine.MachineInfo) &&
                   s.BindDouble(3, double(machine.Parameter)) && s.BindInt(4, machine.Active ? 1 : 0) &&
                   s.BindText(5, machine.Picture) && s.BindText(6, machine.Model) && s.BindInt(7, machine.ID);
        });
}

bool CZelMachineDataCtrl::Load(std::map<int, CZelMachine>& machines) {
    // A read that breaks off (a locked or damaged file) has been reported and is a failure too.
    return Query(QStringLiteral("SELECT * FROM MyodexMachines"), {}, [&](CSqlStatement& row) {
        // SELECT * means these indexes follow the CREATE TABLE column order, from ID at 0 to Model
        // at 6. A new column must go at the end to keep them right.
        const int id = row.ColumnInt(0);
        // operator[] creates a default machine for a new ID and returns the existing one
        // otherwise. Loading into a filled map therefore overwrites entries in place and keeps
        // entries that have no row.
        CZelMachine& machine = machines[id];
        machine.ID = id;
        machine.MachineName = row.ColumnText(1);
        machine.MachineInfo = row.ColumnText(2);
        // The stored double is the float's exact value, so narrowing it gives the original float
        // back, for example 1.9600000381469727 back to 1.96f.
        machine.Parameter = float(row.ColumnDouble(3));
        machine.Active = row.ColumnInt(4) != 0;
        machine.Picture = row.ColumnText(5);
        machine.Model = row.ColumnText(6);
        machine.ClearMovements();
        machine.ClearLeverArms();
    });
}
