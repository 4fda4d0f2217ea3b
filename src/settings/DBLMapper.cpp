#include "settings/DBLMapper.h"

#include "settings/CSettingsCountries.h"

namespace {

// The countries of the settings window, so that every default country chosen there is found here,
// followed by the entries only the person editor knows.
QStringList CountryNames() {
    QStringList names = SettingsCountryNames();
    names << QStringLiteral("Sokoja");
    return names;
}

}  // namespace

const DBLMapper& DBLMapper::Instance() {
    static const DBLMapper mapper;
    return mapper;
}

DBLMapper::DBLMapper() : m_keyNames(CountryNames()), m_displayNames(m_keyNames) {}

QString DBLMapper::Lookup(const QString& key) const {
    const qsizetype index = m_keyNames.indexOf(key);
    return index < 0 ? QString() : m_displayNames.value(index);
}
