#pragma once

#include <QString>
#include <list>

#include "records/CZelLeverArm.h"
#include "records/CZelMovement.h"

// One exercise machine of the catalogue. It owns its movements and lever arms: copying a machine
// copies both lists, and the copies refer back to the new machine. The lists are linked lists so that
// a movement or arm handed out stays where it is while others are appended or removed.
class CZelMachine {
public:
    CZelMachine() = default;
    CZelMachine(const CZelMachine& other);
    CZelMachine& operator=(const CZelMachine& other);
    CZelMachine(CZelMachine&& other) noexcept;
    CZelMachine& operator=(CZelMachine&& other) noexcept;
    ~CZelMachine() = default;

    int ID = -1;  // -1 until stored
    QString MachineName;
    QString MachineInfo;     // German description
    float Parameter = 0.0f;  // torque in Nm per kg of measured force; 0 = no conversion
    bool Active = false;     // offered for new tests
    QString Picture;         // file name in Images/Machines
    QString Model;           // model number, e.g. "8370" or "7105/8105"
    // Stands in for a machine ID that tests name but the machines table lacks; never listed or copied.
    bool Placeholder = false;

    // Takes over the other machine's fields and lever arms but keeps this machine's ID and movements
    // (performances of loaded tests point at the movements).
    void AssignDetails(const CZelMachine& other);

    // Appends a copy that refers back to this machine; returns the stored copy.
    CZelMovement& AppendMovement(const CZelMovement& movement);
    // Removes every movement with that ID.
    void RemoveMovement(int id);
    void ClearMovements();
    const std::list<CZelMovement>& Movements() const { return m_movements; }
    int MovementCount() const { return int(m_movements.size()); }
    // Walks the movements; nullptr after the last one. First starts again from the beginning.
    CZelMovement* FirstMovement();
    CZelMovement* NextMovement();

    // Appends a copy that refers back to this machine; returns the stored copy.
    CZelLeverArm& AppendLeverArm(const CZelLeverArm& arm);
    void ClearLeverArms();
    const std::list<CZelLeverArm>& LeverArms() const { return m_leverArms; }
    int LeverArmCount() const { return int(m_leverArms.size()); }
    // The arm at index (from 0); nullptr when out of range.
    CZelLeverArm* LeverArm(int index);
    CZelLeverArm* FirstLeverArm();
    CZelLeverArm* NextLeverArm();

private:
    void CopyFrom(const CZelMachine& other);
    void TakeFrom(CZelMachine& other);
    void PointListsHere();

    std::list<CZelMovement> m_movements;
    std::list<CZelLeverArm> m_leverArms;
    std::list<CZelMovement>::iterator m_movementCursor = m_movements.end();
    std::list<CZelLeverArm>::iterator m_leverArmCursor = m_leverArms.end();
    // Set when the movement under the cursor was removed and the cursor already stands on the next one.
    bool m_movementCursorAhead = false;
};
