/*
 * Checks the pure rules of CTestRules: the default test name built from initials, the short date
 * and the first free number; age in whole calendar years with its text; and the parsing of a typed
 * result. Dates are day numbers made by Day, and name lookups go through a callback that reports
 * whether a name is taken.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

#include "platform/CDayNumber.h"
#include "testrun/CTestRules.h"

namespace {

// A day number for midnight of the given date, built through CDayNumber.
double Day(int year, int month, int day) {
    return CDayNumber::FromDateTime(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

struct NameCase {
    const char* label;
    QString first;
    QString last;
    QSet<QString> taken;
    QString expected;
};

// Takes every number from 1 to 998, so no numbered name is left free.
QSet<QString> AllNumbersTaken(const QString& base) {
    QSet<QString> taken;
    for (int n = 1; n <= 998; ++n) {
        taken.insert(base + QStringLiteral(" - ") + QString::number(n));
    }
    return taken;
}

TEST(TestRulesTest, DefaultNameTakesTheFirstFreeNumber) {
    // The added 0.4 of a day changes nothing: the name uses the date alone.
    const double created = Day(2026, 12, 11) + 0.4;
    const NameCase cases[] = {
        {"free", "Anna", "Berg", {}, "AB 11.12.2026 - 1"},
        {"one taken", "Anna", "Berg", {"AB 11.12.2026 - 1"}, "AB 11.12.2026 - 2"},
        {"gap is reused", "Anna", "Berg", {"AB 11.12.2026 - 1", "AB 11.12.2026 - 3"}, "AB 11.12.2026 - 2"},
        {"other person's initials do not count", "Anna", "Berg", {"AK 11.12.2026 - 1"}, "AB 11.12.2026 - 1"},
        {"all taken", "Anna", "Berg", AllNumbersTaken("AB 11.12.2026"), "AB 11.12.2026"},
        {"no first name", "", "Berg", {}, "B 11.12.2026 - 1"},
        {"no last name", "Anna", "", {}, "A 11.12.2026 - 1"},
        {"no names", "", "", {}, " 11.12.2026 - 1"},
        {"umlaut initial", "Özlem", "Ünal", {}, "ÖÜ 11.12.2026 - 1"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        int asked = 0;
        // The callback answers whether a name is taken and counts how often it is asked.
        const QString name = CTestRules::DefaultTestName(c.first, c.last, created, [&](const QString& n) {
            ++asked;
            return c.taken.contains(n);
        });
        EXPECT_EQ(name, c.expected);
        // The search asks about at most 998 names, even when all are taken.
        EXPECT_LE(asked, 998);
    }
}

TEST(TestRulesTest, DefaultNameOfAnUnstampedTestUsesToday) {
    const QString expected =
        QStringLiteral("AB ") + CDayNumber::FormatShortDate(CDayNumber::Today()) + QStringLiteral(" - 1");
    // A created value of 0.0 counts as no stamp, so today's date is used.
    EXPECT_EQ(CTestRules::DefaultTestName("Anna", "Berg", 0.0, [](const QString&) { return false; }),
              expected);
}

TEST(TestRulesTest, AgeCountsWholeCalendarYears) {
    struct Case {
        const char* label;
        double birth;
        double today;
        int years;
        QString text;
    };
    // Someone born on 29 February 2000 is still 25 on 28 February 2026 and turns 26 on 1 March.
    const Case cases[] = {
        {"day before birthday", Day(1990, 6, 15), Day(2026, 6, 14), 35, "35"},
        {"on birthday", Day(1990, 6, 15), Day(2026, 6, 15), 36, "36"},
        {"day after birthday", Day(1990, 6, 15), Day(2026, 6, 16), 36, "36"},
        {"earlier month, later day", Day(1990, 6, 15), Day(2027, 5, 30), 36, "36"},
        {"born 100 years ago today", Day(1926, 12, 13), Day(2026, 12, 13), 100, "100"},
        {"100th birthday tomorrow", Day(1926, 12, 14), Day(2026, 12, 13), 99, "99"},
        {"leap day, 28 February", Day(2000, 2, 29), Day(2026, 2, 28), 25, "25"},
        {"leap day, 1 March", Day(2000, 2, 29), Day(2026, 3, 1), 26, "26"},
        {"born today", Day(2026, 12, 13), Day(2026, 12, 13), 0, "0"},
        {"time of day ignored", Day(1990, 6, 15) + 0.9, Day(2026, 6, 15) + 0.1, 36, "36"},
        {"no date of birth", 0.0, Day(2026, 12, 13), -1, "- - -"},
        {"born after today", Day(2027, 1, 1), Day(2026, 12, 13), -1, "- - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A zero birth date or a birth after today gives -1 and the text "- - -".
        EXPECT_EQ(CTestRules::AgeInYears(c.birth, c.today), c.years);
        EXPECT_EQ(CTestRules::AgeText(c.birth, c.today), c.text);
    }
}

TEST(TestRulesTest, ManualResultTakesBothDecimalSeparatorsAndRefusesTheRest) {
    struct Case {
        QString text;
        std::optional<double> value;
    };
    // Dot and comma both work as the separator, around blanks are ignored, and a leading or
    // trailing separator is allowed; signs, exponents, inf, nan, a second separator, inner blanks,
    // units, hex and digits other than ASCII are refused.
    const Case cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5}, {"12", 12.0},   {" 7,25 ", 7.25}, {"0", 0.0},    {",5", 0.5},
        {"12.", 12.0},  {"", {}},       {"   ", {}},    {"-5", {}},       {"+5", {}},    {"1e5", {}},
        {"inf", {}},    {"nan", {}},    {"12.5.1", {}}, {"12,5,1", {}},   {"1 000", {}}, {"abc", {}},
        {"12kg", {}},   {".", {}},      {"0x1A", {}},   {"١٢", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CTestRules::ParseManualResult(c.text), c.value);
    }
}

}  // namespace
