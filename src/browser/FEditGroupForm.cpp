#include "browser/FEditGroupForm.h"

#include "records/CZelGroup.h"

TEditGroupForm::TEditGroupForm(QWidget* parent) : QDialog(parent) {}

TEditGroupForm::~TEditGroupForm() = default;

void TEditGroupForm::LoadGroup(const CZelGroup&) {}

bool TEditGroupForm::StoreGroup(CZelGroup&) const {
    return true;
}

void TEditGroupForm::OKButtonClick() {
    accept();
}

void TEditGroupForm::CancelButtonClick() {
    reject();
}
