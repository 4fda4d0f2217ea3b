#pragma once

#include <QList>
#include <QString>

class CaUserDialogs;
class CZelBDataManager;
class CZelMachine;
class CZelMovement;

// What the machine list shows of one movement; a copy, found again in the catalogue by ID.
struct CMovementRow {
    int ID = -1;
    QString Name;
    QString Info;
    QString Picture;
};

// What the machine list shows of one machine; a copy, found again in the catalogue by ID.
struct CMachineRow {
    int ID = -1;
    QString Name;
    QString Model;
    QString ParameterText;
    QString LeverArms;  // the names of all lever arms joined by " / "
    QString Info;
    QString Picture;
    bool Active = false;
    bool HasTests = false;
    QList<CMovementRow> Movements;
};

// The machine list without its window: the rows it shows (copies of the catalogue), their order, and the
// changes made from it. Every change finds its machine again by ID and writes through the data manager;
// the rows are rebuilt afterwards.
class CMachineListCtrl {
public:
    // The list's columns.
    enum EColumn { ColumnName = 0, ColumnModel, ColumnParameter, ColumnLeverArms, ColumnTests, ColumnCount };

    CMachineListCtrl(CZelBDataManager& dataManager, CaUserDialogs& dialogs);

    // Reads the catalogue again (placeholders left out), with one query for the "Tests" column.
    void Reload();
    // The machines in the current order, their movements in theirs.
    const QList<CMachineRow>& Rows() const { return m_rows; }
    const CMachineRow* Row(int machineId) const;
    bool AnyActive() const;
    static QString NoActiveMessage();

    // A click on a column's header: the sort column again reverses the order, another column sorts
    // ascending.
    void HeaderClick(int column);
    int SortColumn() const { return m_sortColumn; }
    bool Ascending() const { return m_ascending; }
    // <0, 0, >0 as a sorts before, equal to, after b in ascending order of the column.
    static int CompareMachines(const CMachineRow& a, const CMachineRow& b, int column);

    // Switches the machine on or off for tests. False when it could not be stored (the row keeps its
    // state; the engine's text was shown).
    bool SetActive(int machineId, bool active);

    // A copy of the catalogue's machine for an editor; false when it is gone.
    bool CopyMachine(int machineId, CZelMachine& copy) const;
    bool CopyMovement(int machineId, int movementId, CZelMovement& copy) const;
    // Stores a new machine made in the editor (switched off); its ID, or -1.
    int AddMachine(const CZelMachine& edited);
    // Takes over the editor's fields and lever arms into the machine once they are stored.
    bool UpdateMachine(int machineId, const CZelMachine& edited);
    // Stores a new movement of the machine; its ID, or -1.
    int AddMovement(int machineId, const CZelMovement& edited);
    bool UpdateMovement(int machineId, int movementId, const CZelMovement& edited);

    // Asks, then deletes; refused with a message while the machine has tests. True when deleted.
    bool DeleteMachine(int machineId);
    bool DeleteMovement(int machineId, int movementId);

private:
    void Sort();
    CZelMachine* Machine(int machineId) const;

    CZelBDataManager& m_dataManager;
    CaUserDialogs& m_dialogs;
    QList<CMachineRow> m_rows;
    int m_sortColumn = ColumnName;
    bool m_ascending = true;
};
