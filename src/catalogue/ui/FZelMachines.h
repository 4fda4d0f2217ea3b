#pragma once

#include <QDialog>
#include <memory>

#include "catalogue/CMachineListCtrl.h"

class CaUserDialogs;
class CPicturePanel;
class CZelBDataManager;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Geräteliste": the machines of the catalogue with their movements; machines are switched on for tests
// with their check boxes, and added, edited and deleted with the editors. The tree shows copies kept by
// the list's controller; every change finds its machine again by ID.
class TMachinesForm : public QDialog {
public:
    // imperial: lever-arm lengths in the editors in feet and inches.
    TMachinesForm(QWidget* parent, CZelBDataManager& dataManager, CaUserDialogs& dialogs, bool imperial);
    ~TMachinesForm() override;

    // The message shown when the list opens without an active machine; shown once, after the window
    // appeared.
    void ShowStartMessage();
    // Rebuilds the tree from the controller, keeping the focus on the same machine or movement.
    void RebuildTree();
    // Focuses and selects the machine's node (movementId -1) or the movement's node.
    void FocusNode(int machineId, int movementId = -1);

    void AddMachineButtonClick();
    void AddMovementButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void HelpLabelClick();
    void MachineTreeHeaderClick(int column);
    void MachineTreeChange();

    CMachineListCtrl& Controller() { return m_ctrl; }

    QTreeWidget* MachineTree = nullptr;
    QLabel* NameTitleLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* InfoTitleLabel = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    CPicturePanel* PicturePanel = nullptr;
    QPushButton* AddMachineButton = nullptr;
    QPushButton* AddMovementButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* HelpLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The machine and movement (-1 for a machine node) of the focused node; false without one.
    bool FocusedIds(int& machineId, int& movementId) const;
    void MachineTreeChecking(QTreeWidgetItem* item, int column);

    CaUserDialogs& m_dialogs;
    CMachineListCtrl m_ctrl;
    bool m_imperial = false;
    bool m_filling = false;
    bool m_shownOnce = false;
};
