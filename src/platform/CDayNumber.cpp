/*
 * Converts between QDateTime and day numbers counted from kEpoch in local time, and turns day
 * numbers into text. The short date and long time formats come from the current locale, with years
 * forced to four digits. Every formatting helper goes through ToDateTime.
 */
#include "platform/CDayNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Day number 0.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

double CDayNumber::FromDateTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const double days = double(kEpoch.daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction is subtracted. For example, 29 December 1899 at 06:00 has days
    // -1 and fraction 0.25, giving -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime CDayNumber::ToDateTime(double day) {
    double whole = std::trunc(day);
    // fabs keeps the time of day counting forward for negative numbers, so -1.25 yields 0.25,
    // which is 06:00.
    double fraction = std::fabs(day - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    // For example, 0.9999999999 rounds to 86400000 ms; this becomes 00:00 of the next day.
    if (ms >= qint64(kMsPerDay)) {
        // Rounding reached the next midnight.
        ms -= qint64(kMsPerDay);
        whole += day >= 0 ? 1 : -1;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double CDayNumber::Now() {
    return FromDateTime(QDateTime::currentDateTime());
}

double CDayNumber::Today() {
    return std::trunc(Now());
}

QString CDayNumber::ShortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The program always shows four-digit years, whatever the locale abbreviates.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QString CDayNumber::LongTimeFormat() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Qt's 't' is the time-zone marker; removing it drops the zone from displayed times, and
    // trimmed removes the blank it leaves.
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString CDayNumber::FormatC(double day) {
    const QDateTime when = ToDateTime(day);
    QString text = when.date().toString(ShortDateFormat());
    // A time of exactly midnight shows the date alone.
    if (when.time().msecsSinceStartOfDay() != 0) {
        text += QLatin1Char(' ') + QLocale().toString(when.time(), LongTimeFormat());
    }
    return text;
}

QString CDayNumber::FormatDateSeconds(double day) {
    const QDateTime when = ToDateTime(day);
    return when.date().toString(ShortDateFormat()) + QLatin1Char(' ') +
           when.time().toString(QStringLiteral("H:mm:ss"));
}

QString CDayNumber::FormatDotted(double day) {
    return ToDateTime(day).date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString CDayNumber::FormatShortDate(double day) {
    return ToDateTime(day).date().toString(ShortDateFormat());
}
