#pragma once

#include <map>

#include "records/CZelMachine.h"
#include "records/CaZelDataCtrl.h"

// The table MyodexMachines. Rows carry the machine's own fields; movements and lever arms have
// their own tables and controllers.
class CZelMachineDataCtrl final : public CaZelDataCtrl<CZelMachine> {
public:
    // Creates the table when it is missing.
    explicit CZelMachineDataCtrl(CaZelDatabase& db);

    // Always stores the machine under a new ID, which it receives only when the row was written.
    bool Insert(CZelMachine& machine) override;
    bool Delete(const CZelMachine& machine) override;
    bool Update(const CZelMachine& machine) override;

    // Reads every row into the map: an entry with the row's ID is created or has its fields
    // overwritten, and its movement and lever-arm lists are emptied (they are loaded separately).
    bool Load(std::map<int, CZelMachine>& machines);
};
