/*
 * Stateless helpers for a test run. They propose a free test name, compute the age, parse a typed
 * result, and turn kilograms into the shown number and text.
 */
#include "testrun/CTestRules.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/CDayNumber.h"
#include "platform/CDecimalText.h"
#include "settings/CZelConversions.h"

QString CTestRules::DefaultTestName(const QString& firstName, const QString& lastName, double created,
                                    const std::function<bool(const QString&)>& nameTaken) {
    QString base;
    if (!firstName.isEmpty()) {
        base += firstName.front();
    }
    if (!lastName.isEmpty()) {
        base += lastName.front();
    }
    base += QLatin1Char(' ');
    base += CDayNumber::FormatShortDate(created == 0.0 ? CDayNumber::Today() : created);
    // First names starting with A and B give "AB <date> - 1", then "- 2", and so on. A null
    // nameTaken accepts the first candidate.
    for (int n = 1; n <= 998; ++n) {
        const QString candidate = base + QStringLiteral(" - ") + QString::number(n);
        if (!nameTaken || !nameTaken(candidate)) {
            return candidate;
        }
    }
    return base;
}

int CTestRules::AgeInYears(double dateOfBirth, double today) {
    if (dateOfBirth == 0.0 || dateOfBirth > today) {
        return -1;
    }
    const QDate birth = CDayNumber::ToDateTime(dateOfBirth).date();
    const QDate now = CDayNumber::ToDateTime(today).date();
    int years = now.year() - birth.year();
    // Born on 15 March, on 14 March the birthday is not yet reached, so one year less is counted.
    if (now.month() < birth.month() || (now.month() == birth.month() && now.day() < birth.day())) {
        --years;
    }
    return years;
}

QString CTestRules::AgeText(double dateOfBirth, double today) {
    const int years = AgeInYears(dateOfBirth, today);
    return years < 0 ? QStringLiteral("- - -") : QString::number(years);
}

std::optional<double> CTestRules::ParseManualResult(const QString& text) {
    // Accepts "12", "12.", "12,5" and ",5"; refuses "-1", "1e3" and "1.2".
    static const QRegularExpression number(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Also refuses a digit string too long for a double, which would come out as infinity.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int CTestRules::ShownResult(double maximumKg, bool imperial) {
    // The pounds come from the already truncated kilograms, so the fraction of a kilogram never
    // counts in either unit.
    const double kg = std::trunc(maximumKg);
    return int(imperial ? std::trunc(kg * kPoundsPerKg) : kg);
}

QString CTestRules::UnitText(bool imperial) {
    return imperial ? QStringLiteral("lbs") : QStringLiteral("kg");
}

QString CTestRules::ResultText(double value, int maxDecimals) {
    // One decimal always stays.
    return CDecimalText::Text(value, 1, std::max(1, maxDecimals), false);
}

QString CTestRules::MeasuredText(double maximumKg, bool imperial) {
    return ResultText(imperial ? maximumKg * kPoundsPerKg : maximumKg, 1);
}
