/*
 * Formats a double in the current locale with maxDecimals decimals, then cuts trailing zeros back
 * to minDecimals and drops the decimal point when no decimals remain.
 */
#include "platform/CDecimalText.h"

#include <QLocale>

QString CDecimalText::Text(double value, int minDecimals, int maxDecimals, bool groups) {
    QLocale locale;
    if (!groups) {
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    }
    QString text = locale.toString(value, 'f', maxDecimals);
    const QString point = locale.decimalPoint();
    const qsizetype dot = text.lastIndexOf(point);
    // With no decimal point, for example when maxDecimals is 0, the text is returned unchanged.
    if (dot < 0) {
        return text;
    }
    // Drop trailing zeros down to the smallest number of decimals.
    qsizetype keep = text.size();
    while (keep > dot + point.size() + minDecimals && text.at(keep - 1) == QLatin1Char('0')) {
        --keep;
    }
    // For example, Text(42.0, 0, 2, …) gives "42,00", whose zeros are cut back to the point and
    // then the point too, leaving "42".
    if (keep == dot + point.size()) {
        keep = dot;
    }
    return text.left(keep);
}
