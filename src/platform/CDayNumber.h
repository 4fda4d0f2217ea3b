#pragma once

#include <QDateTime>
#include <QString>

// Dates and times are stored as day numbers: days since 30 December 1899 in local time, the
// fraction being the time of day. Before that day the integral part counts back while the fraction
// still counts forward (-1.25 is 29 December 1899, 06:00).
class CDayNumber {
public:
    static double FromDateTime(const QDateTime& when);
    static QDateTime ToDateTime(double day);
    static double Now();
    static double Today();

    // "c": short date, then the long time unless the time of day is zero.
    static QString FormatC(double day);
    // "ddddd h:nn:ss": short date, blank, hour without leading zero, minutes, seconds.
    static QString FormatDateSeconds(double day);
    // "dd.mm.yyyy".
    static QString FormatDotted(double day);
    // The short date alone.
    static QString FormatShortDate(double day);

    // The formats of the locale in use (QLocale(), which tests pin), with four-digit years.
    static QString ShortDateFormat();
    static QString LongTimeFormat();
};
