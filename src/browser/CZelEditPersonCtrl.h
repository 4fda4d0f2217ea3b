#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CZelBDataManager;
class CZelBSettings;
class CZelPerson;
class TEditPersonForm;

// Shows one person in the person editor. Holds the settings record and the data manager (neither
// owned); the window is created with the controller and destroyed with it.
class CZelEditPersonCtrl {
public:
    CZelEditPersonCtrl(CZelBSettings& settings, CZelBDataManager& dataManager);
    ~CZelEditPersonCtrl();
    CZelEditPersonCtrl(const CZelEditPersonCtrl&) = delete;
    CZelEditPersonCtrl& operator=(const CZelEditPersonCtrl&) = delete;

    // Shows the person modally. A new person first gets the defaults (175 cm, 70 kg, born
    // 1 January 1970, the default country). On OK the fields are copied into the person and the
    // result is true; Cancel returns false and leaves an existing person untouched.
    bool Edit(CZelPerson& person, bool isNew);

    // How many stored persons carry this customer number.
    int CountCustomID(const QString& customId);
    // The country names the editor offers.
    QStringList CountryNames() const;
    // True when heights and weights are shown in centimetres and kilograms.
    bool UsesMetricUnits() const;

    // The two halves of Edit around the modal loop, so that tests can drive the window without one:
    // Begin fills the window (with the defaults of a new person); Finish copies it into the person
    // when it was closed with OK.
    void Begin(const CZelPerson& person, bool isNew);
    bool Finish(CZelPerson& person);
    TEditPersonForm& Form() const { return *m_form; }

private:
    CZelBSettings& m_settings;
    CZelBDataManager& m_dataManager;
    std::unique_ptr<TEditPersonForm> m_form;
};
