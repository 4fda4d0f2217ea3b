#pragma once

#include "records/CZelLeverArm.h"
#include "records/CZelMachine.h"
#include "records/CaZelDataCtrl.h"

// The table MyodexLeverArms. A row names its machine by MachineID.
class CZelLeverArmDataCtrl final : public CaZelDataCtrl<CZelLeverArm> {
public:
    // Creates the table when it is missing.
    explicit CZelLeverArmDataCtrl(CaZelDatabase& db);

    // An arm that has an ID is written under it again (a machine's arms are rewritten that way when
    // the machine is updated); an arm without one (-1) gets a new ID, only when the row was written.
    // An arm without a machine is refused.
    bool Insert(CZelLeverArm& arm) override;
    bool Delete(const CZelLeverArm& arm) override;
    bool Update(const CZelLeverArm& arm) override;

    // Appends the machine's lever arms, in table order, to its list.
    bool Load(CZelMachine& machine);
    // Deletes every lever-arm row of the machine.
    bool DeleteAllOfMachine(const CZelMachine& machine);
};
