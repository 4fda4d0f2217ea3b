#pragma once

#include <QWidget>

class CZelTestCtrl;
class QPushButton;

// "TESTVORBEREITUNGEN": what to check before a test, then on to the set-up.
class TPrepareTestForm : public QWidget {
public:
    explicit TPrepareTestForm(CZelTestCtrl& controller, QWidget* parent = nullptr);

    QPushButton* ContinueBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;

private:
    void ContinueBitBtnClick();
    void CloseBitBtnClick();

    CZelTestCtrl& m_controller;
};
