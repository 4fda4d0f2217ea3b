/*
 * Runs the person editor as a modal window and answers the window's questions about customer
 * numbers, country names and units from the settings and the data manager. Edit is Begin, then the
 * modal loop, then Finish, which writes into the person only when the window was accepted.
 */
#include "browser/CZelEditPersonCtrl.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "browser/FEditPersonForm.h"
#include "data/CZelBDataManager.h"
#include "platform/CDayNumber.h"
#include "records/CZelPerson.h"
#include "settings/CZelSettings.h"
#include "settings/DBLMapper.h"

CZelEditPersonCtrl::CZelEditPersonCtrl(CZelBSettings& settings, CZelBDataManager& dataManager)
    : m_settings(settings), m_dataManager(dataManager), m_form(std::make_unique<TEditPersonForm>(*this)) {}

CZelEditPersonCtrl::~CZelEditPersonCtrl() = default;

bool CZelEditPersonCtrl::Edit(CZelPerson& person, bool isNew) {
    Begin(person, isNew);
    m_form->exec();
    return Finish(person);
}

void CZelEditPersonCtrl::Begin(const CZelPerson& person, bool isNew) {
    // The window counts as cancelled until OK is pressed, so closing it any other way makes Finish
    // return false.
    m_form->setResult(QDialog::Rejected);
    if (!isNew) {
        m_form->LoadPerson(person);
        return;
    }
    // The defaults go through the window only, so that a cancelled new person stays as it came.
    CZelPerson defaults(person);
    defaults.SetHeight(175);
    // 70000 stands for the 70 kg of Edit's description, so weights are held here in thousandths of
    // a kilogram.
    defaults.SetWeight(70000);
    defaults.SetDateOfBirth(CDayNumber::FromDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0))));
    // The country is looked up from the settings' default through the mapper, the same mapper that
    // supplies the names in CountryNames.
    defaults.SetCountry(DBLMapper::Instance().Lookup(m_settings.GetDefaultCountry()));
    m_form->LoadPerson(defaults);
}

bool CZelEditPersonCtrl::Finish(CZelPerson& person) {
    if (m_form->result() != QDialog::Accepted) {
        return false;
    }
    m_form->StorePerson(person);
    return true;
}

int CZelEditPersonCtrl::CountCustomID(const QString& customId) {
    return m_dataManager.CountCustomID(customId);
}

QStringList CZelEditPersonCtrl::CountryNames() const {
    return DBLMapper::Instance().DisplayNames();
}

bool CZelEditPersonCtrl::UsesMetricUnits() const {
    // The settings value is returned as the answer, so any nonzero units setting reads as metric.
    return m_settings.GetUnits();
}
