#pragma once

#include <QDialog>

class CaUserDialogs;
class CZelMachine;
class CZelMovement;

// "Bewegungsinformation": edits a copy of one movement of machine, or a new one (movement nullptr).
class TEditMovementForm : public QDialog {
public:
    TEditMovementForm(QWidget* parent, CaUserDialogs& dialogs, const CZelMachine& machine,
                      const CZelMovement* movement);
    ~TEditMovementForm() override;

    // After "Speichern": writes name, instruction and picture into target.
    void TakeOver(CZelMovement& target) const;
};
