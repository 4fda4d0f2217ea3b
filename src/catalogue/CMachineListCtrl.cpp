/*
 * Holds the machine list's rows as plain copies built by Reload from the data manager's catalogue
 * and ordered by Sort, and sends each edit back through the data manager. Every edit looks up the
 * live machine by ID through Machine, which hides placeholders. It writes a changed copy first and
 * copies the result into the catalogue object only after the write succeeds. Most edits then
 * rebuild the rows, so Rows must be read again after a change; SetActive patches its row in place.
 * Deletes ask the user through the dialogs and are refused for machines that have tests.
 */
#include "catalogue/CMachineListCtrl.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "catalogue/CParameterText.h"
#include "data/CZelBDataManager.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"

namespace {

// Case-insensitive, so "abc" and "ABC" compare equal and fall through to the next tie-break.
int CompareTexts(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

QString DeleteQuestion(const QString& name) {
    return QStringLiteral("Sind Sie sicher, dass Sie das Objekt entfernen möchten") + QLatin1Char(' ') +
           name + QLatin1Char('?');
}

}  // namespace

CMachineListCtrl::CMachineListCtrl(CZelBDataManager& dataManager, CaUserDialogs& dialogs)
    : m_dataManager(dataManager), m_dialogs(dialogs) {
    Reload();
}

CZelMachine* CMachineListCtrl::Machine(int machineId) const {
    CZelMachine* machine = m_dataManager.FindMachine(machineId);
    // Placeholder machines count as absent, so no edit or copy can reach one by ID.
    return machine && !machine->Placeholder ? machine : nullptr;
}

void CMachineListCtrl::Reload() {
    m_rows.clear();
    QSet<int> withTests;
    // Without the answer the column shows 0 everywhere; deleting asks again for its machine.
    m_dataManager.MachinesWithTests(withTests);
    for (CZelMachine* machine = m_dataManager.FirstMachine(); machine;
         machine = m_dataManager.NextMachine()) {
        if (machine->Placeholder) {
            continue;
        }
        CMachineRow row;
        row.ID = machine->ID;
        row.Name = machine->MachineName;
        row.Model = machine->Model;
        row.ParameterText = CParameterText::Format(machine->Parameter);
        QStringList arms;
        for (const CZelLeverArm& arm : machine->LeverArms()) {
            arms.append(arm.Name);
        }
        row.LeverArms = arms.join(QStringLiteral(" / "));
        row.Info = machine->MachineInfo;
        row.Picture = machine->Picture;
        row.Active = machine->Active;
        row.HasTests = withTests.contains(machine->ID);
        for (const CZelMovement& movement : machine->Movements()) {
            row.Movements.append(
                {movement.ID, movement.MovementName, movement.MovementInfo, movement.Picture});
        }
        m_rows.append(row);
    }
    // Sorting again keeps the user's chosen column and direction across reloads.
    Sort();
}

const CMachineRow* CMachineListCtrl::Row(int machineId) const {
    for (const CMachineRow& row : m_rows) {
        if (row.ID == machineId) {
            // The pointer is into m_rows and stays valid only until the next Reload or Sort.
            return &row;
        }
    }
    return nullptr;
}

bool CMachineListCtrl::AnyActive() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const CMachineRow& row) { return row.Active; });
}

QString CMachineListCtrl::NoActiveMessage() {
    return QStringLiteral(
        "Die Geräteliste enthält keine aktivierten Geräte.\n"
        "Bitte wählen Sie die Geräte, die genutzt werden.\n\n"
        "Verwenden Sie die Kontrollkästchen zum Aktivieren/Deaktivieren der Geräte.");
}

void CMachineListCtrl::HeaderClick(int column) {
    // Out-of-range columns are ignored and the current order is kept.
    if (column < 0 || column >= ColumnCount) {
        return;
    }
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    Sort();
}

int CMachineListCtrl::CompareMachines(const CMachineRow& a, const CMachineRow& b, int column) {
    int result = 0;
    switch (column) {
        case ColumnName:
            result = CompareTexts(a.Name, b.Name);
            break;
        case ColumnModel:
            result = CompareTexts(a.Model, b.Model);
            break;
        case ColumnTests:
            // Machines with tests first.
            result = int(b.HasTests) - int(a.HasTests);
            break;
        default:
            break;
    }
    // Ties, and the parameter and lever-arm columns, which have no case above, fall back to the
    // name, so those two columns sort by name.
    return result != 0 ? result : CompareTexts(a.Name, b.Name);
}

void CMachineListCtrl::Sort() {
    const int column = m_sortColumn;
    const bool ascending = m_ascending;
    // stable_sort keeps rows that compare equal, such as two machines with the same name, in their
    // catalogue order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column, ascending](const CMachineRow& a, const CMachineRow& b) {
                         const int order = CompareMachines(a, b, column);
                         return ascending ? order < 0 : order > 0;
                     });
    // Movements are always sorted by name, in the same direction as the machines, whatever the
    // column.
    for (CMachineRow& row : m_rows) {
        std::stable_sort(row.Movements.begin(), row.Movements.end(),
                         [ascending](const CMovementRow& a, const CMovementRow& b) {
                             const int order = CompareTexts(a.Name, b.Name);
                             return ascending ? order < 0 : order > 0;
                         });
    }
}

bool CMachineListCtrl::SetActive(int machineId, bool active) {
    CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    // The catalogue's machine changes only once the row is written.
    CZelMachine copy(*machine);
    copy.Active = active;
    if (!m_dataManager.UpdateMachine(copy)) {
        return false;
    }
    // The stored fields are copied back, and the matching row below is patched instead of
    // reloading the list.
    machine->AssignDetails(copy);
    for (CMachineRow& row : m_rows) {
        if (row.ID == machineId) {
            row.Active = active;
        }
    }
    return true;
}

bool CMachineListCtrl::CopyMachine(int machineId, CZelMachine& copy) const {
    const CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    copy = *machine;
    return true;
}

bool CMachineListCtrl::CopyMovement(int machineId, int movementId, CZelMovement& copy) const {
    const CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    for (const CZelMovement& movement : machine->Movements()) {
        if (movement.ID == movementId) {
            copy = movement;
            // The copy carries no link to the catalogue's machine; AddMovement and DeleteMovement
            // set the link again before storing.
            copy.Machine = nullptr;
            return true;
        }
    }
    return false;
}

int CMachineListCtrl::AddMachine(const CZelMachine& edited) {
    CZelMachine machine;
    machine.AssignDetails(edited);
    // A new machine always starts switched off, whatever the editor's copy said.
    machine.Active = false;
    machine.Placeholder = false;
    for (const CZelMovement& movement : edited.Movements()) {
        machine.AppendMovement(movement);
    }
    // New lever arms get their own rows.
    for (CZelLeverArm* arm = machine.FirstLeverArm(); arm; arm = machine.NextLeverArm()) {
        arm->ID = -1;
    }
    // A failed add yields nullptr and the caller gets -1; the list is reloaded either way.
    const CZelMachine* stored = m_dataManager.AddMachine(machine);
    const int id = stored ? stored->ID : -1;
    Reload();
    return id;
}

bool CMachineListCtrl::UpdateMachine(int machineId, const CZelMachine& edited) {
    CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    CZelMachine copy(*machine);
    copy.AssignDetails(edited);
    // The ID and the placeholder flag are forced to those of the machine being updated, whatever
    // the edited copy holds.
    copy.ID = machineId;
    copy.Placeholder = false;
    const bool stored = m_dataManager.UpdateMachine(copy);
    if (stored) {
        machine->AssignDetails(copy);
    }
    Reload();
    return stored;
}

int CMachineListCtrl::AddMovement(int machineId, const CZelMovement& edited) {
    CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return -1;
    }
    CZelMovement movement(edited);
    // The editor's ID is dropped and the movement is linked to the live machine before it is
    // stored.
    movement.ID = -1;
    movement.Machine = machine;
    const CZelMovement* stored = m_dataManager.AddMovement(movement);
    Reload();
    return stored ? stored->ID : -1;
}

bool CMachineListCtrl::UpdateMovement(int machineId, int movementId, const CZelMovement& edited) {
    CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    for (CZelMovement* movement = machine->FirstMovement(); movement; movement = machine->NextMovement()) {
        if (movement->ID != movementId) {
            continue;
        }
        // Only name, info and picture come from the editor; the ID and machine link stay those of
        // the stored movement.
        CZelMovement copy(*movement);
        copy.MovementName = edited.MovementName;
        copy.MovementInfo = edited.MovementInfo;
        copy.Picture = edited.Picture;
        const bool stored = m_dataManager.UpdateMovement(copy);
        if (stored) {
            *movement = copy;
        }
        Reload();
        return stored;
    }
    // Reached when the machine has no movement with that ID; nothing is written or reloaded.
    return false;
}

bool CMachineListCtrl::DeleteMachine(int machineId) {
    CZelMachine* machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    // Tests block the delete before the question is ever shown.
    if (m_dataManager.MachineHasTests(*machine)) {
        m_dialogs.Warning(
            QStringLiteral("Ein Gerät, das Tests in der Datenbank aufweist, kann nicht entfernt werden!"));
        return false;
    }
    const QString name = machine->MachineName;
    if (!m_dialogs.Question(DeleteQuestion(name), false)) {
        return false;
    }
    // Found again: nothing may have changed while the question was open, but the pointer is not kept
    // across it.
    machine = Machine(machineId);
    // Only a result of exactly 1 counts as deleted; the list is reloaded even when the machine
    // vanished or the delete failed.
    const bool deleted = machine && m_dataManager.DeleteMachine(*machine) == 1;
    Reload();
    return deleted;
}

bool CMachineListCtrl::DeleteMovement(int machineId, int movementId) {
    CZelMovement movement;
    CZelMachine* machine = Machine(machineId);
    // CopyMovement both checks that the movement exists and supplies its name for the question.
    if (!machine || !CopyMovement(machineId, movementId, movement)) {
        return false;
    }
    // A movement's delete is blocked by tests on its whole machine, not only on that movement.
    if (m_dataManager.MachineHasTests(*machine)) {
        m_dialogs.Warning(QStringLiteral(
            "Ein Bewegungsablauf, der Tests in der Datenbank aufweist, kann nicht entfernt werden!"));
        return false;
    }
    if (!m_dialogs.Question(DeleteQuestion(movement.MovementName), false)) {
        return false;
    }
    machine = Machine(machineId);
    if (!machine) {
        return false;
    }
    // The link is set from the pointer found after the question, since the copy carries none.
    movement.Machine = machine;
    const bool deleted = m_dataManager.DeleteMovement(movement) == 1;
    if (deleted) {
        // The catalogue's machine loses the movement only once the database delete reported one
        // row.
        machine->RemoveMovement(movementId);
    }
    Reload();
    return deleted;
}
