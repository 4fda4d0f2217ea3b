#include "browser/FEditPersonForm.h"

#include "browser/CZelEditPersonCtrl.h"
#include "records/CZelPerson.h"

TEditPersonForm::TEditPersonForm(CZelEditPersonCtrl& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {}

TEditPersonForm::~TEditPersonForm() = default;

void TEditPersonForm::LoadPerson(const CZelPerson&) {}

void TEditPersonForm::StorePerson(CZelPerson&) const {}

void TEditPersonForm::OKButtonClick() {
    accept();
}

void TEditPersonForm::CancelButtonClick() {
    reject();
}
