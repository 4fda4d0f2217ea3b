/*
 * Runs the group editor as a modal window. Begin fills the window, exec waits for it to close, and
 * Finish copies the fields back into the group only when the window was closed with OK.
 */
#include "browser/CZelEditGroupCtrl.h"

#include "browser/FEditGroupForm.h"
#include "records/CZelGroup.h"

CZelEditGroupCtrl::CZelEditGroupCtrl() : m_form(std::make_unique<TEditGroupForm>()) {}

CZelEditGroupCtrl::~CZelEditGroupCtrl() = default;

bool CZelEditGroupCtrl::Edit(CZelGroup& group) {
    Begin(group);
    m_form->exec();
    return Finish(group);
}

void CZelEditGroupCtrl::Begin(const CZelGroup& group) {
    // Reset to Rejected so that a window closed without OK, or reused after an earlier OK, counts
    // as cancelled in Finish.
    m_form->setResult(QDialog::Rejected);
    m_form->LoadGroup(group);
}

bool CZelEditGroupCtrl::Finish(CZelGroup& group) {
    if (m_form->result() != QDialog::Accepted) {
        return false;
    }
    m_form->StoreGroup(group);
    return true;
}
