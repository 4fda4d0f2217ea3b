#include "browser/CZelEditPersonCtrl.h"

#include "app/CZelSettings.h"
#include "browser/FEditPersonForm.h"
#include "db/CZelBDataManager.h"
#include "records/CZelPerson.h"

CZelEditPersonCtrl::CZelEditPersonCtrl(CZelBSettings& settings, CZelBDataManager& dataManager)
    : m_settings(settings), m_dataManager(dataManager), m_form(std::make_unique<TEditPersonForm>(*this)) {}

CZelEditPersonCtrl::~CZelEditPersonCtrl() = default;

bool CZelEditPersonCtrl::Edit(CZelPerson& person, bool) {
    m_form->LoadPerson(person);
    if (m_form->exec() != QDialog::Accepted)
        return false;
    m_form->StorePerson(person);
    return true;
}

int CZelEditPersonCtrl::CountCustomID(const QString& customId) {
    return m_dataManager.CountCustomID(customId);
}

QStringList CZelEditPersonCtrl::CountryNames() const {
    return {};
}

bool CZelEditPersonCtrl::UsesMetricUnits() const {
    return m_settings.GetUnits();
}
