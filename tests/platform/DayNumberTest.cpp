/*
 * Checks CDayNumber's conversion between a day count and a QDateTime in both directions, and its
 * German-locale formatting. Day 0.0 is midnight of 30 December 1899, and the fraction is the share
 * of a day.
 */
#include <gtest/gtest.h>

#include "platform/CDayNumber.h"

TEST(DayNumber, ConvertsBothWays) {
    struct Case {
        double day;
        QDateTime when;
    };
    // With a negative count the fraction still runs forward: -1.25 gives 29 December at 06:00.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {46368.75, QDateTime(QDate(2026, 12, 12), QTime(18, 0))},
        {36526.0, QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDayNumber::ToDateTime(c.day), c.when) << c.day;
        EXPECT_DOUBLE_EQ(CDayNumber::FromDateTime(c.when), c.day);
    }
}

// The value rounds up to the next midnight instead of showing the last second of day 1.
TEST(DayNumber, AlmostMidnightRoundsToTheNextDay) {
    EXPECT_EQ(CDayNumber::ToDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

// FormatDateSeconds leaves the hour unpadded, FormatC pads it to two digits, and FormatC drops the
// time entirely at midnight.
TEST(DayNumber, FormatsWithThePinnedGermanLocale) {
    const double day = CDayNumber::FromDateTime(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)));
    const double midnight = CDayNumber::FromDateTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    EXPECT_EQ(CDayNumber::FormatDateSeconds(day), QStringLiteral("04.03.2026 7:05:09"));
    EXPECT_EQ(CDayNumber::FormatDotted(day), QStringLiteral("04.03.2026"));
    EXPECT_EQ(CDayNumber::FormatShortDate(day), QStringLiteral("04.03.2026"));
    EXPECT_EQ(CDayNumber::FormatC(day), QStringLiteral("04.03.2026 07:05:09"));
    EXPECT_EQ(CDayNumber::FormatC(midnight), QStringLiteral("04.03.2026"));
}
