#pragma once

#include <QDialog>
#include <memory>

class CaUserDialogs;
class CPictureChoiceBlock;
class CPicturePanel;
class CZelMachine;
class CZelMovement;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Bewegungsinformation": edits a copy of one movement of machine, or a new one (movement nullptr).
class TEditMovementForm : public QDialog {
public:
    TEditMovementForm(QWidget* parent, CaUserDialogs& dialogs, const CZelMachine& machine,
                      const CZelMovement* movement);
    ~TEditMovementForm() override;

    // After "Speichern": writes name, instruction and picture into target.
    void TakeOver(CZelMovement& target) const;

    QLineEdit* NameEdit = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    QLineEdit* ModelEdit = nullptr;        // the machine's, read-only
    QLineEdit* MachineNameEdit = nullptr;  // the machine's, read-only
    QComboBox* PictureComboBox = nullptr;
    CPicturePanel* PicturePanel = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Closes with "Speichern" unless a text cannot be stored; then the window stays open as it is.
    void SaveButtonClick();
    void CancelButtonClick();

private:
    CaUserDialogs& m_dialogs;
    std::unique_ptr<CPictureChoiceBlock> m_picture;
};
