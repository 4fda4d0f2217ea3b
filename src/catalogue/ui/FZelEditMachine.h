#pragma once

#include <QDialog>

class CaUserDialogs;
class CZelMachine;

// "Geräteinformation": edits a copy of one machine, or a new one.
class TEditMachineForm : public QDialog {
public:
    // machine: the machine whose values fill the fields (the caller's copy; not kept), or nullptr for a
    // new machine. imperial: lever-arm lengths in feet and inches.
    TEditMachineForm(QWidget* parent, CaUserDialogs& dialogs, const CZelMachine* machine, bool imperial);
    ~TEditMachineForm() override;

    // After "Speichern": writes name, model, description and picture into target, the parameter only
    // when its field was changed, and replaces target's lever arms by the editor's list.
    void TakeOver(CZelMachine& target) const;
};
