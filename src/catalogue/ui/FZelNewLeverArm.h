#pragma once

#include <QDialog>

class CaUserDialogs;
class QLabel;
class QLineEdit;
class QPushButton;

// "Hebelarm hinzufügen": the name and length of a new lever arm, in millimetres or in feet and inches.
class TLeverArmForm : public QDialog {
public:
    TLeverArmForm(QWidget* parent, CaUserDialogs& dialogs, bool imperial);
    ~TLeverArmForm() override;

    // After "Speichern": the name and the length in millimetres.
    QString LeverArmName() const;
    int LeverArmLength() const { return m_length; }

    QLineEdit* NameEdit = nullptr;
    QLineEdit* LengthEdit = nullptr;  // millimetres, or feet in imperial units
    QLabel* UnitLabel = nullptr;
    QLineEdit* InchEdit = nullptr;  // shown in imperial units only
    QLabel* InchLabel = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Closes with "Speichern" when the name can be stored and the length is a whole number above 0;
    // otherwise a message, and the window stays open as it is.
    void SaveButtonClick();
    void CancelButtonClick();

private:
    CaUserDialogs& m_dialogs;
    bool m_imperial = false;
    int m_length = 0;
};
