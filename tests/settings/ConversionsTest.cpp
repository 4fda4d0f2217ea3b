/*
 * Checks the height and weight conversions of the settings, both the free functions and those of
 * CZelConversions, against fixed pairs of metric and imperial values.
 */
#include <gtest/gtest.h>

#include "settings/CZelConversions.h"

// Heights are rounded to the nearest whole inch before being split into feet and inches: 182 cm is
// about 71.7 in, which rounds to 72 and shows as 6' 0", not 5' 11".
TEST(Conversions, FormatFeetInches) {
    const std::pair<int, QString> cases[] = {
        {171, QStringLiteral("5' 7\"")}, {180, QStringLiteral("5' 11\"")}, {182, QStringLiteral("6' 0\"")},
        {152, QStringLiteral("5' 0\"")}, {0, QStringLiteral("0' 0\"")},
    };
    for (const auto& [cm, text] : cases) {
        EXPECT_EQ(FormatFeetInches(cm), text) << cm;
    }
}

TEST(Conversions, BetweenCentimetresAndFeetInches) {
    struct Case {
        int cm, feet, inches;
    };
    CZelConversions conversions;
    // The out values start at -1, so a conversion that never writes them fails the test.
    for (const Case& c : {Case{171, 5, 7}, Case{182, 6, 0}}) {
        int feet = -1, inches = -1;
        conversions.CmToFeetInches(c.cm, feet, inches);
        EXPECT_EQ(feet, c.feet) << c.cm;
        EXPECT_EQ(inches, c.inches) << c.cm;
    }
    // 2.545 cm per inch, not 2.54: 6 ft is 183 cm here.
    for (const Case& c : {Case{180, 5, 11}, Case{183, 6, 0}}) {
        EXPECT_EQ(conversions.FeetInchesToCm(c.feet, c.inches), c.cm);
    }
}

TEST(Conversions, MillimetresAndPounds) {
    // One foot gives 305 mm, so 304.8 is rounded to the nearest millimetre.
    EXPECT_EQ(FeetInchesToMm(1, 0), 305);
    EXPECT_EQ(FeetInchesToMm(0, 10), 254);
    // Taken as grams, 75000 is about 165.3 lb, and 453 falls just short of one pound yet shows 0,
    // so the pounds are cut off rather than rounded.
    EXPECT_EQ(FormatPounds(75000), QStringLiteral("165"));
    EXPECT_EQ(FormatPounds(453), QStringLiteral("0"));
}
