#pragma once

#include "records/CZelMachine.h"
#include "records/CZelMovement.h"
#include "records/CaZelDataCtrl.h"

// The table MyodexMovements. A row names its machine by MachineID.
class CZelMovementDataCtrl final : public CaZelDataCtrl<CZelMovement> {
public:
    // Creates the table when it is missing.
    explicit CZelMovementDataCtrl(CaZelDatabase& db);

    // Always stores the movement under a new ID, which it receives only when the row was written.
    // A movement without a machine is refused: its row could never be found again.
    bool Insert(CZelMovement& movement) override;
    bool Delete(const CZelMovement& movement) override;
    // Writes name, instruction and picture; the machine a movement belongs to never changes.
    bool Update(const CZelMovement& movement) override;

    // Appends the machine's movements, in table order, to its list.
    bool Load(CZelMachine& machine);
    // Deletes every movement row of the machine.
    bool DeleteAllOfMachine(const CZelMachine& machine);
};
