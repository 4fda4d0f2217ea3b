#pragma once

#include <QDialog>
#include <memory>

class CaUserDialogs;
class CEditMachineCtrl;
class CPictureChoiceBlock;
class CPicturePanel;
class CZelMachine;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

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

    // The editor's lever-arm list and parameter logic.
    CEditMachineCtrl& Ctrl() const { return *m_ctrl; }

    QLineEdit* ModelEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    QLineEdit* ParameterEdit = nullptr;
    QLabel* ParameterHelpLabel = nullptr;
    QComboBox* LeverArmComboBox = nullptr;
    QPushButton* AddLeverArmButton = nullptr;
    QPushButton* DeleteLeverArmButton = nullptr;
    QLabel* LeverArmHelpLabel = nullptr;
    QComboBox* PictureComboBox = nullptr;
    CPicturePanel* PicturePanel = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Closes with "Speichern" unless a field is refused; then the window stays open as it is.
    void SaveButtonClick();
    void CancelButtonClick();
    // Opens the lever-arm window and adds (or selects) the arm entered there.
    void AddLeverArmButtonClick();
    // The part of "Hinzufügen" after the lever-arm window: adds or selects the arm and shows the list.
    void AddLeverArm(const QString& name, int length);
    void DeleteLeverArmButtonClick();
    void ParameterHelpLabelClick();
    void LeverArmHelpLabelClick();

private:
    void ShowLeverArms();

    CaUserDialogs& m_dialogs;
    std::unique_ptr<CEditMachineCtrl> m_ctrl;
    std::unique_ptr<CPictureChoiceBlock> m_picture;
};
