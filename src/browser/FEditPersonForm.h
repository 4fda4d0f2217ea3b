#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class CZelEditPersonCtrl;
class CZelPerson;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The person editor: address, customer number and the physical data. Heights and weights are
// shown in centimetres and kilograms or in feet, inches and pounds, as the settings say.
class TEditPersonForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditPersonForm(CZelEditPersonCtrl& controller, QWidget* parent = nullptr);
    ~TEditPersonForm() override;

    // Puts the person's fields into the controls and remembers the customer number it has now.
    void LoadPerson(const CZelPerson& person);
    // Copies the controls into the person.
    void StorePerson(CZelPerson& person) const;

    QLineEdit* FirstNameEdit = nullptr;
    QLineEdit* LastNameEdit = nullptr;
    QLineEdit* AddressEdit = nullptr;
    QLineEdit* TownEdit = nullptr;
    QLineEdit* PostCodeEdit = nullptr;
    QComboBox* CountryComboBox = nullptr;
    QLineEdit* PhoneEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* CustomIDEdit = nullptr;
    QLabel* HeightLabel = nullptr;
    // Centimetres, or feet in imperial units (a spin box is edit and up-down in one).
    QSpinBox* HeightEdit = nullptr;
    QSpinBox* InchEdit = nullptr;
    QLabel* WeightLabel = nullptr;
    // Kilograms or pounds.
    QSpinBox* WeightEdit = nullptr;
    QRadioButton* MaleRadioButton = nullptr;
    QRadioButton* FemaleRadioButton = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QPlainTextEdit* AddInfoMemo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Checks the entries; closes with OK only when they pass, else says why and stays open.
    void OKButtonClick();
    void CancelButtonClick();

private:
    void SetUnits(bool metric);
    bool CheckTexts();
    bool CheckDateOfBirth();

    CZelEditPersonCtrl& m_controller;
    bool m_metric = true;
    QString m_customIdAtOpen;
    // The stored country and the list position it got: a country the list does not hold (an old
    // record, another program's spelling) is kept as long as the user leaves the list alone.
    QString m_countryAtOpen;
    int m_countryIndexAtOpen = -1;
    // What was loaded, so that values the user left alone are stored exactly as they were, not
    // rounded through the whole kilograms, pounds or feet and inches the controls show.
    int m_heightAtOpen = 0;
    int m_weightAtOpen = 0;
    double m_dateOfBirthAtOpen = 0.0;
    int m_heightPosition = 0;
    int m_inchPosition = 0;
    int m_weightPosition = 0;
    QDate m_datePosition;
};
