/*
 * Turns doubles into analysis texts in the default locale: fixed and general notation use a copy
 * of it with group separators switched off, and chart marks go to CDecimalText.
 */
#include "analysis/CAnalysisNumbers.h"

#include <QLocale>

#include "platform/CDecimalText.h"

namespace {

QLocale PlainLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QString CAnalysisNumbers::Fixed(double value, int decimals) {
    return PlainLocale().toString(value, 'f', decimals);
}

// Fifteen significant digits stay under a double's precision, so a stored 50.3 prints as 50.3 and
// not with a rounding tail.
QString CAnalysisNumbers::General(double value) {
    return PlainLocale().toString(value, 'g', 15);
}

QString CAnalysisNumbers::Percent(double value) {
    return Fixed(value, 1) + QLatin1Char('%');
}

QString CAnalysisNumbers::Mark(double value, int minDecimals, int maxDecimals, bool groups) {
    return CDecimalText::Text(value, minDecimals, maxDecimals, groups);
}

QString CAnalysisNumbers::ChartValue(double value) {
    return Mark(value, 1, 2, false);
}
