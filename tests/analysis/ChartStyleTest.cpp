#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "analysis/CAnalysisNumbers.h"
#include "platform/CAxisScale.h"
#include "analysis/CChartPalette.h"
#include "analysis/CDisplayCaptions.h"
#include "analysis/CMovementLabels.h"

// Round marks for the value axes: the data ranges users saw with marks like 61,5 or 36,7.
TEST(ChartStyle, AxisScaleGivesRoundMarks) {
    struct Case {
        double low, high;
        bool fromZero;
        double min, max, step;
    } cases[] = {
        {0.0, 61.5, true, 0.0, 70.0, 10.0},
        // A force axis starts at 0: 55 kg against 62 kg is not drawn as a drama.
        {36.7, 75.3, true, 0.0, 80.0, 10.0},
        {36.7, 75.3, false, 30.0, 80.0, 10.0},
        {55.0, 62.0, true, 0.0, 70.0, 10.0},
        // Values below 0 take the axis below 0; all below 0 end at 0.
        {-12.5, 40.0, true, -20.0, 40.0, 10.0},
        {-30.0, -5.0, true, -30.0, 0.0, 5.0},
        // Nothing but 0, or one value alone.
        {0.0, 0.0, true, 0.0, 1.0, 0.2},
        {0.0, 0.0, false, 0.0, 1.0, 0.2},
        {55.0, 55.0, true, 0.0, 60.0, 10.0},
        {55.0, 55.0, false, 20.0, 90.0, 10.0},
        // Small and large values; the ends lie on the grid also where 0.1 steps add up unevenly.
        {0.0, 3.3, true, 0.0, 3.5, 0.5},
        {0.0, 0.3, true, 0.0, 0.3, 0.05},
        {0.0, 229.075, true, 0.0, 250.0, 50.0},
        {0.0, 1600.0, true, 0.0, 1600.0, 200.0},
        // A range handed over upside down.
        {75.3, 36.7, true, 0.0, 80.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << (c.fromZero ? " from 0" : ""));
        const CAxisScale scale = CAxisScale::Nice(c.low, c.high, c.fromZero);
        EXPECT_NEAR(scale.Min, c.min, 1e-9);
        EXPECT_NEAR(scale.Max, c.max, 1e-9);
        EXPECT_NEAR(scale.Step, c.step, 1e-12);
        EXPECT_LE(scale.TickCount(), 9);
        EXPECT_LE(scale.Min, std::min(c.low, c.high));
        EXPECT_GE(scale.Max, std::max(c.low, c.high));
    }
}

TEST(ChartStyle, AxisScaleStepsAndDecimals) {
    struct Case {
        double raw;
        double step;
        int decimals;
    } cases[] = {{0.8, 1.0, 0},  {1.0, 1.0, 0},  {1.2, 2.0, 0},   {3.0, 5.0, 0},       {7.7, 10.0, 0},
                 {0.41, 0.5, 1}, {0.13, 0.2, 1}, {0.03, 0.05, 2}, {0.1 + 0.2, 0.5, 1}, {180.0, 200.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(CAxisScale::NiceStep(c.raw), c.step, 1e-12);
        CAxisScale scale;
        scale.Step = c.step;
        EXPECT_EQ(scale.Decimals(), c.decimals);
    }
    // An exact step is kept, not taken for the next one up.
    EXPECT_DOUBLE_EQ(CAxisScale::NiceStep(0.3 / 1.5), 0.2);
    EXPECT_NEAR(CAxisScale::ForValues({}, true).Max, 1.0, 1e-12);
    EXPECT_NEAR(CAxisScale::ForValues({12.0, 48.0, 30.0}, true).Max, 50.0, 1e-12);
}

// Side words as the catalogue writes them; a word that only begins like one is no side.
TEST(ChartStyle, MovementSideAndAbbreviation) {
    struct Case {
        QString name;
        CChartPalette::ESide side;
        QString abbreviated;
    } cases[] = {
        {"Extension links", CChartPalette::Left, "Ext. links"},
        {"Extension rechts", CChartPalette::Right, "Ext. rechts"},
        {"Leg Press links", CChartPalette::Left, "Leg Press links"},
        {"Linker Bizeps", CChartPalette::Left, "Linker Biz."},
        {"Rechter Bizeps", CChartPalette::Right, "Rechter Biz."},
        {"ROTATION RECHTS", CChartPalette::Right, "ROT. RECHTS"},
        {"Rumpfrotation Linksdrehung", CChartPalette::NoSide, "Rum. Lin."},
        {"Bauch", CChartPalette::NoSide, "Bauch"},
        {"Bein-Extension 90 links", CChartPalette::Left, "Bein-Extension 90 links"},
        {"", CChartPalette::NoSide, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CMovementLabels::Side(c.name), c.side);
        EXPECT_EQ(CMovementLabels::Abbreviated(c.name), c.abbreviated);
    }
}

TEST(ChartStyle, FittedNamesKeepTheSideWordAndStayApart) {
    // The whole name where it fits; else the side word stays whole and the other words give way.
    EXPECT_EQ(CMovementLabels::Fitted("Extension links", 20), "Extension links");
    EXPECT_EQ(CMovementLabels::Fitted("Extension links", 12), "Exten. links");
    EXPECT_EQ(CMovementLabels::Fitted("Extension rechts", 11), "Ext. rechts");
    // Nothing fits: the shortest form, never a cut side word.
    EXPECT_EQ(CMovementLabels::Fitted("Extension rechts", 5), "Ext. rechts");

    const QStringList names = {"Beinpresse links", "Beinbeuger links", "Beinpresse rechts",
                               "Beinpresse links"};
    const QStringList labels =
        CMovementLabels::FittedAll(names, [](const QString& text) { return text.size() <= 11; });
    // Two movements of one side must not share a label; the same movement twice keeps one.
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_EQ(labels[0], labels[3]);
    EXPECT_NE(labels[0], labels[2]);
    EXPECT_TRUE(labels[0].endsWith(" links"));
    EXPECT_TRUE(labels[2].endsWith(" rechts"));
}

TEST(ChartStyle, SlotsColourBySideAndRank) {
    const QStringList names = {"Extension links", "Flexion links",   "Extension rechts",
                               "Flexion rechts",  "Extension links", "Bauch"};
    const std::vector<CMovementLabels::CSlot> slots = CMovementLabels::Slots(names);
    ASSERT_EQ(slots.size(), 6u);
    const std::pair<CChartPalette::ESide, std::size_t> expected[] = {
        {CChartPalette::Left, 0},  {CChartPalette::Left, 1}, {CChartPalette::Right, 0},
        {CChartPalette::Right, 1}, {CChartPalette::Left, 0}, {CChartPalette::NoSide, 0}};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].Side, expected[i].first);
        EXPECT_EQ(slots[i].Rank, expected[i].second);
    }
    // Left and right of one movement: two colours; two movements of one side: two lines.
    EXPECT_NE(slots[0].Colour(), slots[2].Colour());
    EXPECT_NE(slots[0].Colour(), slots[1].Colour());
    EXPECT_NE(slots[0].LineStyle(), slots[1].LineStyle());
}

// Printed in grey the sides stay apart: every shade of the left is darker than every shade without a
// side, and those darker than every shade of the right.
TEST(ChartStyle, SidesDifferInLightness) {
    auto range = [](CChartPalette::ESide side) {
        double low = 255.0, high = 0.0;
        for (unsigned colour : CChartPalette::kSideColours[std::size_t(side)]) {
            low = std::min(low, CChartPalette::Lightness(colour));
            high = std::max(high, CChartPalette::Lightness(colour));
        }
        return std::pair{low, high};
    };
    EXPECT_LT(range(CChartPalette::Left).second + 10.0, range(CChartPalette::NoSide).first);
    EXPECT_LT(range(CChartPalette::NoSide).second + 10.0, range(CChartPalette::Right).first);
}

TEST(ChartStyle, TextColourReadsOnItsBar) {
    struct Case {
        unsigned fill;
        unsigned text;
    } cases[] = {
        {0xFFFFFF, CChartPalette::kDarkText},  {0xB3D9FF, CChartPalette::kDarkText},
        {0xFAC996, CChartPalette::kDarkText},  {0xF39C45, CChartPalette::kDarkText},
        {0x1F4E96, CChartPalette::kLightText}, {0x000000, CChartPalette::kLightText},
        {0x4E9A5A, CChartPalette::kLightText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        EXPECT_EQ(CChartPalette::TextColourOn(c.fill), c.text);
    }
    // Every colour of the palette gets a text colour that differs clearly from it.
    for (const auto& side : CChartPalette::kSideColours) {
        for (unsigned colour : side) {
            SCOPED_TRACE(colour);
            EXPECT_GT(std::abs(CChartPalette::Lightness(colour) -
                               CChartPalette::Lightness(CChartPalette::TextColourOn(colour))),
                      80.0);
        }
    }
}

// Chart values as the tables write them: one or two decimals, German comma, no group separator.
TEST(ChartStyle, ChartValueFormat) {
    const std::pair<double, QString> cases[] = {{229.0751, "229,08"}, {22.6995, "22,7"}, {55.0, "55,0"},
                                                {0.0, "0,0"},         {-3.456, "-3,46"}, {1234.5, "1234,5"},
                                                {0.004, "0,0"},       {99.999, "100,0"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CAnalysisNumbers::ChartValue(value), text) << value;
    }
}

TEST(ChartStyle, DisplayCaptionsSayWhatTheColumnsHold) {
    const std::pair<QString, QString> cases[] = {
        {"0-30% [kg/s]", "Anstieg bis 30 % [kg/s]"},
        // The mean rate from the start to 60 %, not between 30 and 60 %.
        {"30-60% [kg/s]", "Anstieg bis 60 % [kg/s]"},
        {"60-90% [lbs/s]", "Anstieg bis 90 % [lbs/s]"},
        {"0-30% [kg]", "30 % Kraft [kg]"},
        {"30-60% [kg]", "60 % Kraft [kg]"},
        {"60-90% [lbs]", "90 % Kraft [lbs]"},
        {"Tatsächlicher Drehmoment [Nm]", "Tatsächliches Drehmoment [Nm]"},
        {"Tatsächlich [Nm]", "Tatsächlich [Nm]"},
        {"Gemessene Kraft [lbs]", "Gemessene Kraft [lbs]"},
        {"Bewegung", "Bewegung"},
        {"10-30% [kg]", "10-30% [kg]"},
    };
    for (const auto& [caption, shown] : cases) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(CDisplayCaptions::Display(caption), shown);
        // A caption already shown stays as it is.
        EXPECT_EQ(CDisplayCaptions::Display(shown), shown);
        const bool explained = caption.contains('%') && caption != "10-30% [kg]";
        EXPECT_EQ(!CDisplayCaptions::ToolTip(caption).isEmpty(), explained);
        EXPECT_EQ(CDisplayCaptions::ToolTip(caption), CDisplayCaptions::ToolTip(shown));
    }
    EXPECT_TRUE(CDisplayCaptions::ToolTip("30-60% [kg/s]").contains("60 %"));
    EXPECT_TRUE(CDisplayCaptions::ToolTip("30-60% [kg/s]").contains("Beginn"));
    EXPECT_TRUE(CDisplayCaptions::ToolTip("60-90% [lbs]").contains("lbs"));
}
