/*
 * Formats a float with std::to_chars, whose shortest round-trip text lets Parse's std::from_chars
 * give back the same float, then pads it to two decimals and uses the locale's separator. Parse
 * reverses that by accepting either separator and plain digits only.
 */
#include "catalogue/CParameterText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

QString CParameterText::Format(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // The "inf" or "nan" text is returned as is, with no padding or separator.
    if (!std::isfinite(value)) {
        return QString::fromStdString(text);
    }
    // At least two decimals, as the list has always shown them ("2.00", "1.96", "1.115").
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
        point = text.size() - 1;
    }
    // E.g. to_chars gives "2": a point is added, then two zeros, giving "2.00"; "1.115" already
    // has three decimals and stays.
    while (text.size() - point - 1 < 2) {
        text += '0';
    }
    QString shown = QString::fromStdString(text);
    const QString separator = QLocale::system().decimalPoint();
    if (separator != QStringLiteral(".")) {
        shown.replace(QLatin1Char('.'), separator);
    }
    return shown;
}

bool CParameterText::Parse(const QString& text, float& value) {
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.isEmpty() || plain.count(QLatin1Char('.')) > 1) {
        return false;
    }
    for (const QChar c : plain) {
        // Signs and exponents are refused, so "-1" and "1e3" fail; a leading or trailing point, as
        // in ".5" or "5.", passes.
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return false;
        }
    }
    if (plain == QStringLiteral(".")) {
        return false;
    }
    const std::string bytes = plain.toStdString();
    float read = 0.0f;
    const auto result = std::from_chars(bytes.data(), bytes.data() + bytes.size(), read);
    // A partly read text or an out-of-range value is refused; value is written only after this
    // check.
    if (result.ec != std::errc() || result.ptr != bytes.data() + bytes.size() || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

QString CParameterText::RefusedMessage(const QString& text) {
    return QStringLiteral(
               "\"%1\" ist kein gültiger Parameterwert.\nBitte geben Sie eine Zahl ein, zum Beispiel 1,96.")
        .arg(text);
}
