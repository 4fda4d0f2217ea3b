/*
 * Copies, moves and partly assigns a machine together with its movement and lever-arm lists and
 * the cursors that walk them. Every path that fills the lists ends by pointing each entry's
 * Machine back at this object and resetting the cursors. No entry or cursor is left referring into
 * another machine. When a movement under the cursor is removed, the cursor is advanced and
 * flagged, and NextMovement reads the flag.
 */
#include "records/CZelMachine.h"

CZelMachine::CZelMachine(const CZelMachine& other) {
    CopyFrom(other);
}

CZelMachine& CZelMachine::operator=(const CZelMachine& other) {
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

CZelMachine::CZelMachine(CZelMachine&& other) noexcept {
    TakeFrom(other);
}

CZelMachine& CZelMachine::operator=(CZelMachine&& other) noexcept {
    if (this != &other) {
        TakeFrom(other);
    }
    return *this;
}

void CZelMachine::CopyFrom(const CZelMachine& other) {
    ID = other.ID;
    MachineName = other.MachineName;
    MachineInfo = other.MachineInfo;
    Parameter = other.Parameter;
    Active = other.Active;
    Picture = other.Picture;
    Model = other.Model;
    Placeholder = other.Placeholder;
    m_movements = other.m_movements;
    m_leverArms = other.m_leverArms;
    PointListsHere();
}

void CZelMachine::TakeFrom(CZelMachine& other) {
    ID = other.ID;
    MachineName = std::move(other.MachineName);
    MachineInfo = std::move(other.MachineInfo);
    Parameter = other.Parameter;
    Active = other.Active;
    Picture = std::move(other.Picture);
    Model = std::move(other.Model);
    Placeholder = other.Placeholder;
    m_movements = std::move(other.m_movements);
    m_leverArms = std::move(other.m_leverArms);
    // The source lists are cleared explicitly and its cursors reset to its own end(). The source
    // is left an empty machine that can still be walked or reused.
    other.m_movements.clear();
    other.m_leverArms.clear();
    other.m_movementCursor = other.m_movements.end();
    other.m_movementCursorAhead = false;
    other.m_leverArmCursor = other.m_leverArms.end();
    PointListsHere();
}

void CZelMachine::AssignDetails(const CZelMachine& other) {
    if (this == &other) {
        return;
    }
    MachineName = other.MachineName;
    MachineInfo = other.MachineInfo;
    Parameter = other.Parameter;
    Active = other.Active;
    Picture = other.Picture;
    Model = other.Model;
    Placeholder = other.Placeholder;
    // The movement list and its cursor are left untouched. Only the arm cursor is reset, because
    // the old arms are gone.
    m_leverArms = other.m_leverArms;
    for (CZelLeverArm& arm : m_leverArms) {
        arm.Machine = this;
    }
    m_leverArmCursor = m_leverArms.end();
}

// The copied entries still name the machine they came from; a copy must never point into another
// machine (which may be gone by the time the copy is used).
void CZelMachine::PointListsHere() {
    for (CZelMovement& movement : m_movements) {
        movement.Machine = this;
    }
    for (CZelLeverArm& arm : m_leverArms) {
        arm.Machine = this;
    }
    m_movementCursor = m_movements.end();
    m_movementCursorAhead = false;
    m_leverArmCursor = m_leverArms.end();
}

CZelMovement& CZelMachine::AppendMovement(const CZelMovement& movement) {
    CZelMovement& stored = m_movements.emplace_back(movement);
    stored.Machine = this;
    return stored;
}

void CZelMachine::RemoveMovement(int id) {
    for (auto it = m_movements.begin(); it != m_movements.end();) {
        if (it->ID != id) {
            ++it;
            continue;
        }
        // A walk in progress continues with the entry after the removed one.
        if (it == m_movementCursor) {
            ++m_movementCursor;
            // Example: the list is A, B, C and NextMovement has just returned B. Removing B puts
            // the cursor on C and sets the flag, so the next NextMovement returns C instead of
            // skipping it.
            m_movementCursorAhead = true;
        }
        it = m_movements.erase(it);
    }
}

void CZelMachine::ClearMovements() {
    m_movements.clear();
    m_movementCursor = m_movements.end();
    m_movementCursorAhead = false;
}

CZelMovement* CZelMachine::FirstMovement() {
    m_movementCursor = m_movements.begin();
    m_movementCursorAhead = false;
    return m_movementCursor == m_movements.end() ? nullptr : &*m_movementCursor;
}

CZelMovement* CZelMachine::NextMovement() {
    // The flag means the cursor already stands on an entry not yet handed out, so that entry is
    // returned without stepping.
    if (m_movementCursorAhead) {
        m_movementCursorAhead = false;
    } else if (m_movementCursor != m_movements.end()) {
        ++m_movementCursor;
    }
    if (m_movementCursor == m_movements.end()) {
        return nullptr;
    }
    return &*m_movementCursor;
}

CZelLeverArm& CZelMachine::AppendLeverArm(const CZelLeverArm& arm) {
    CZelLeverArm& stored = m_leverArms.emplace_back(arm);
    stored.Machine = this;
    return stored;
}

void CZelMachine::ClearLeverArms() {
    m_leverArms.clear();
    m_leverArmCursor = m_leverArms.end();
}

CZelLeverArm* CZelMachine::LeverArm(int index) {
    if (index < 0 || index >= LeverArmCount()) {
        return nullptr;
    }
    // This walks from the front, so the cost grows with index.
    return &*std::next(m_leverArms.begin(), index);
}

CZelLeverArm* CZelMachine::FirstLeverArm() {
    m_leverArmCursor = m_leverArms.begin();
    return m_leverArmCursor == m_leverArms.end() ? nullptr : &*m_leverArmCursor;
}

CZelLeverArm* CZelMachine::NextLeverArm() {
    // No flag is needed here: the class removes arms only as a whole, through ClearLeverArms,
    // which resets the cursor.
    if (m_leverArmCursor == m_leverArms.end() || ++m_leverArmCursor == m_leverArms.end()) {
        return nullptr;
    }
    return &*m_leverArmCursor;
}
