#pragma once

#include <QDialog>

class CZelEditPersonCtrl;
class CZelPerson;

// The person editor window.
class TEditPersonForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditPersonForm(CZelEditPersonCtrl& controller, QWidget* parent = nullptr);
    ~TEditPersonForm() override;

    void LoadPerson(const CZelPerson& person);
    void StorePerson(CZelPerson& person) const;

    void OKButtonClick();
    void CancelButtonClick();

private:
    CZelEditPersonCtrl& m_controller;
};
