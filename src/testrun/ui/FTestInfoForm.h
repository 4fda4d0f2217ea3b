#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Test speichern": the name, the supervisor and further information of a test about to be stored.
class TTestInfoForm : public QDialog {
public:
    // The longest name and supervisor the tests table holds.
    static constexpr int kMaxTextLength = 75;

    explicit TTestInfoForm(QWidget* parent = nullptr);

    QLineEdit* EditTestName = nullptr;
    QLineEdit* EditSupervisor = nullptr;
    QPlainTextEdit* MemoInfo = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};
