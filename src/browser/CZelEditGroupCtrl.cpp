#include "browser/CZelEditGroupCtrl.h"

#include "browser/FEditGroupForm.h"
#include "records/CZelGroup.h"

CZelEditGroupCtrl::CZelEditGroupCtrl() : m_form(std::make_unique<TEditGroupForm>()) {}

CZelEditGroupCtrl::~CZelEditGroupCtrl() = default;

bool CZelEditGroupCtrl::Edit(CZelGroup& group) {
    m_form->LoadGroup(group);
    if (m_form->exec() != QDialog::Accepted)
        return false;
    return m_form->StoreGroup(group);
}
