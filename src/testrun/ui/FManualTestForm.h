#pragma once

#include <QWidget>
#include <vector>

#include "testrun/CMeasurementSteps.h"

class CZelTestCtrl;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "MANUELLES EINGEBEN DER TESTERGEBNISSE": the results the unit showed on its own display, typed in
// one field per performance, when it is not connected to the computer.
class TManualTestForm : public QWidget {
public:
    explicit TManualTestForm(CZelTestCtrl& controller, QWidget* parent = nullptr);

    // A new working test for the controller's person and machine, with one field per performance:
    // a row per movement, the contractions from left to right.
    void BuildEntryFields();
    void FocusFirstField();
    // The fields in the order of the working test's performances.
    const std::vector<QLineEdit*>& EntryFields() const { return m_fields; }
    const CZelTest& WorkingTest() const { return m_steps.Test(); }

    QLabel* MachineLabel = nullptr;
    QDateEdit* DatePicker = nullptr;
    QTimeEdit* TimePicker = nullptr;
    QPushButton* ContinueBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;

    void ContinueBitBtnClick();
    void CloseBitBtnClick();

    static QString NoResultText() {
        return QStringLiteral("Bitte geben Sie mindestens ein korrektes Ergebnis ein.");
    }
    static QString ManualInfoText() {
        return QStringLiteral("Die Testergebnisse wurden manuell eingegeben.");
    }

private:
    CZelTestCtrl& m_controller;
    CMeasurementSteps m_steps;
    QWidget* m_fieldArea = nullptr;
    std::vector<QLineEdit*> m_fields;
    std::vector<QLabel*> m_labels;
};
