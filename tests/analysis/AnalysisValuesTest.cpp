#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "AnalysisTestData.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/CZelAnalysisValues.h"

using namespace AnalysisTestData;
using Values = CZelAnalysisValues;
using Tables = CZelAnalysisTables;

namespace {

QStringList Cells(const CAnalysisTest& test, bool metric, int row = 0) {
    const CAnalysisTable table = Tables::ResultsTable(test, Values::BuildBestResultsTest(test), metric);
    return table.Rows.value(row).Cells;
}

QStringList Names(const CAnalysisTest& test, const std::vector<std::size_t>& order) {
    QStringList names;
    for (std::size_t index : order) {
        names << test.Performances.at(index).MovementName;
    }
    return names;
}

}  // namespace

// One performance on the ramp, checked by hand: torque 50 × 1.11, actual force 55.5 ÷ (0.31 × 9.81),
// rates 15 kg in 160 ms, 30 kg in 300 ms, 45 kg in 460 ms, levels 0.3, 0.6 and 0.9 × 18.25.
TEST(AnalysisValues, ResultRowOfOnePerformanceInBothUnits) {
    const CAnalysisTest test = MakeTest({Performance(1, "Extension links", 50.0, Ramp())});
    struct Case {
        bool metric;
        QStringList captions;
        QStringList cells;
    } cases[] = {
        {true,
         {"Bewegung", "Gemessen [kg]", "Tatsächlich [Nm]", "Tatsächlich [kg]", "0-30% [kg/s]",
          "30-60% [kg/s]", "60-90% [kg/s]", "0-30% [kg]", "30-60% [kg]", "60-90% [kg]"},
         {"50,0", "55,50", "18,25", "93,75", "100,00", "97,83", "5,47", "10,95", "16,42"}},
        // Pounds everywhere but the torque.
        {false,
         {"Bewegung", "Gemessen [lbs]", "Tatsächlich [Nm]", "Tatsächlich [lbs]", "0-30% [lbs/s]",
          "30-60% [lbs/s]", "60-90% [lbs/s]", "0-30% [lbs]", "30-60% [lbs]", "60-90% [lbs]"},
         {"110,1", "55,50", "40,20", "206,50", "220,26", "215,48", "12,06", "24,12", "36,18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        const CAnalysisTable table = Tables::ResultsTable(test, Values::BuildBestResultsTest(test), c.metric);
        EXPECT_EQ(table.Captions, c.captions);
        ASSERT_EQ(table.Rows.size(), 1);
        EXPECT_EQ(table.Rows[0].Caption, "Extension links");
        EXPECT_EQ(table.Rows[0].Cells, c.cells);
    }
}

// The window and the report show a typed result as it was typed (at most two decimals, at least
// one); the analysis export keeps one decimal, as its files always had.
TEST(AnalysisValues, MeasuredForceShownAsTypedButExportedToOneDecimal) {
    struct Case {
        double kg;
        const char* shown;
        const char* exported;
    } cases[] = {{20.45, "20,45", "20,4"}, {42.5, "42,5", "42,5"}, {42.0, "42,0", "42,0"}, {7.126, "7,13", "7,1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kg);
        const CAnalysisTest test = MakeTest({Performance(1, "Extension links", c.kg, Ramp())});
        const CAnalysisTest best = Values::BuildBestResultsTest(test);
        EXPECT_EQ(Tables::ResultsTable(test, best, true, Tables::EUse::Shown).Rows.value(0).Cells.value(0), c.shown);
        EXPECT_EQ(Tables::ResultsTable(test, best, true).Rows.value(0).Cells.value(0), c.exported);
    }
}

// Without the machine's parameter or without a lever arm everything is measured force: the two
// "Tatsächlich" columns go, the measured value is in general notation, the levels follow it.
TEST(AnalysisValues, NoConversionFallsBackToMeasuredForce) {
    for (const auto& [parameter, leverArm] : {std::pair{0.0f, 310}, std::pair{1.11f, 0}}) {
        const CAnalysisTest test =
            MakeTest({Performance(1, "Extension links", 50.0, Ramp())}, parameter, leverArm);
        const CAnalysisTable table = Tables::ResultsTable(test, Values::BuildBestResultsTest(test), true);
        EXPECT_FALSE(table.Captions.contains("Tatsächlich [Nm]"));
        EXPECT_FALSE(table.Captions.contains("Tatsächlich [kg]"));
        EXPECT_EQ(table.Rows.value(0).Cells,
                  QStringList({"50", "93,75", "100,00", "97,83", "15,00", "30,00", "45,00"}));
        for (Values::EValueKind kind : {Values::Measured, Values::Torque, Values::ActualForce}) {
            EXPECT_DOUBLE_EQ(Values::Value(test, 50.0, kind, true), 50.0);
            EXPECT_DOUBLE_EQ(Values::Value(test, 50.0, kind, false), 50.0 * Values::kLbsPerKg);
        }
    }
}

// Rates: sample 0 never counts; a level never reached, no samples, a Result of 0 and a skipped
// performance show "-", while the levels of the row are unaffected.
TEST(AnalysisValues, RatesWithoutATimeShowADash) {
    struct Case {
        const char* what;
        double result;
        QVector<double> samples;
        QStringList rates;
    } cases[] = {
        {"sample 0 above every level is skipped", 50.0, {50, 10, 20, 50}, {"375,00", "500,00", "750,00"}},
        {"90 % never reached after sample 0", 50.0, {50, 20, 40, 44}, {"750,00", "750,00", "-"}},
        {"no samples (entered by hand)", 50.0, {}, {"-", "-", "-"}},
        {"samples and Result 0", 0.0, {0, 0, 0}, {"-", "-", "-"}},
        {"skipped", -999.0, {0, 0, 0}, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList cells =
            Cells(MakeTest({Performance(1, "Extension links", c.result, c.samples)}, 0.0f), true);
        ASSERT_EQ(cells.size(), 7);
        EXPECT_EQ(cells.mid(1, 3), c.rates);
    }
    EXPECT_EQ(Values::TimeToLevel({50, 10, 20}, 15.0), 40);
    EXPECT_EQ(Values::TimeToLevel({50, 10}, 15.0), std::nullopt);
    EXPECT_EQ(Values::TimeToLevel({}, 0.0), std::nullopt);
}

// The best performance of each run of equal movements: the first of the highest Result, the first of
// the run when nothing is above 0; a movement met again later starts a run of its own.
TEST(AnalysisValues, BestResultPerRunOfEqualMovements) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> performances;  // movement ID, Result
        std::vector<std::size_t> best;
    } cases[] = {
        {"50, 55, 55 keeps the second", {{1, 50}, {1, 55}, {1, 55}}, {1}},
        {"skipped twice keeps the first", {{1, -999}, {1, -999}}, {0}},
        {"all zero keeps the first", {{1, 0}, {1, 0}}, {0}},
        {"every movement once", {{1, 10}, {2, 20}, {3, 5}}, {0, 1, 2}},
        {"two runs", {{1, 10}, {1, 20}, {2, 30}, {2, 5}}, {1, 2}},
        {"a movement met again", {{1, 10}, {2, 20}, {1, 30}}, {0, 1, 2}},
        {"a missing movement is compared by its ID", {{-1, 10}, {-1, 20}, {4, 1}}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CAnalysisPerformance> performances;
        for (const auto& [movement, result] : c.performances) {
            performances.push_back(Performance(movement, QString(), result));
        }
        EXPECT_EQ(Values::BestResultIndexes(performances), c.best);
    }
    EXPECT_TRUE(Values::BestResultIndexes({}).empty());
}

// A repeated test lists the best rows first, then every performance numbered per movement.
TEST(AnalysisValues, RowCaptionsOfARepeatedTest) {
    const CAnalysisTest test =
        MakeTest({Performance(1, "Extension links", 50), Performance(1, "Extension links", 55),
                  Performance(2, "Flexion links", 30), Performance(2, "Flexion links", 20)});
    const CAnalysisTable table = Tables::ResultsTable(test, Values::BuildBestResultsTest(test), true);
    QStringList captions;
    for (const CAnalysisTable::CRow& row : table.Rows) {
        captions << row.Caption;
    }
    EXPECT_EQ(captions,
              QStringList({"Am besten Extension links", "Am besten Flexion links", "1. Extension links",
                           "2. Extension links", "1. Flexion links", "2. Flexion links"}));
    EXPECT_EQ(table.Rows[0].Cells.value(0), "55,0");
    EXPECT_EQ(table.Rows[1].Cells.value(0), "30,0");
}

// The line chart's left axis, also when nothing above 0 was plotted.
TEST(AnalysisValues, LineChartAxis) {
    struct Case {
        double largest, minimum, maximum;
    } cases[] = {{3, -0.3, 3.3}, {40, -2, 44}, {5, -2, 5.5}, {0, -2, 0}, {-4, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        const auto [minimum, maximum] = Values::LineAxisRange(c.largest);
        EXPECT_DOUBLE_EQ(minimum, c.minimum);
        EXPECT_DOUBLE_EQ(maximum, c.maximum);
    }
}

// Ratios use the actual force, so they are the same in both units; a divisor of 0 or less gives "-"
// in the table and no bar.
TEST(AnalysisValues, RatioTableAndBars) {
    const CAnalysisTest best =
        MakeTest({Performance(1, "Extension links", 60), Performance(2, "Flexion links", 40),
                  Performance(3, "Extension rechts", 0), Performance(4, "Flexion rechts", 50)});
    const CAnalysisTable table = Tables::RatioTable(best);
    EXPECT_EQ(table.Captions,
              QStringList({"", "Extension links", "Flexion links", "Extension rechts", "Flexion rechts"}));
    ASSERT_EQ(table.Rows.size(), 4);
    EXPECT_EQ(table.Rows[0].Caption, "Extension links");
    EXPECT_EQ(table.Rows[0].Cells, QStringList({"-", "150,0%", "-", "120,0%"}));
    EXPECT_EQ(table.Rows[2].Cells, QStringList({"0,0%", "0,0%", "-", "0,0%"}));

    QStringList labels;
    for (const Tables::CRatioBar& bar : Tables::RatioBars(best)) {
        labels << bar.Label + " = " + QString::number(bar.Value);
    }
    // "Extension links / Extension rechts" has no bar: its divisor is 0.
    EXPECT_EQ(labels,
              QStringList({"Extension links / Flexion links = 150", "Flexion links / Flexion rechts = 80",
                           "Extension rechts / Flexion rechts = 0"}));

    const CAnalysisTest two = MakeTest({Performance(1, "Bizeps", 30), Performance(2, "Trizeps", 20)});
    const std::vector<Tables::CRatioBar> bars = Tables::RatioBars(two);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Label, "Bizeps / Trizeps");
    EXPECT_DOUBLE_EQ(bars[0].Value, 150.0);
    EXPECT_EQ(Tables::PieOrder(two), (std::vector<std::size_t>{0, 1}));
}

// The pie puts related movements next to each other and shows every performance exactly once.
TEST(AnalysisValues, PieOrder) {
    struct Case {
        QStringList names;
        QStringList order;
    } cases[] = {
        {{"Extension links", "Flexion links", "Extension links"},
         {"Extension links", "Extension links", "Flexion links"}},
        {{"Extension links", "Flexion links", "Extension rechts", "Flexion rechts"},
         {"Extension links", "Extension rechts", "Flexion rechts", "Flexion links"}},
        {{"Bizeps", "Rudern", "Trizeps"}, {"Bizeps", "Rudern", "Trizeps"}},
        {{"", "Rudern", ""}, {"", "Rudern", ""}},
        {{"Rudern"}, {"Rudern"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(", ").toStdString());
        std::vector<CAnalysisPerformance> performances;
        for (const QString& name : c.names) {
            performances.push_back(Performance(int(performances.size()), name, 10));
        }
        const CAnalysisTest best = MakeTest(performances);
        EXPECT_EQ(Names(best, Tables::PieOrder(best)), c.order);
    }
}

// The header in both units: the lever arm by its name when the machine has one of that length, the
// length in feet and inches of the millimetres ÷ 10 in imperial mode.
TEST(AnalysisValues, HeaderItems) {
    CAnalysisTest test = MakeTest({});
    test.Height = 180;
    test.Weight = 75500;
    test.Sex = "M";
    test.LeverArmName = "Position 3";
    test.LeverArmFound = true;
    struct Case {
        bool metric;
        bool found;
        QStringList labels;
        QStringList values;
    } cases[] = {
        {true, true, {"Größe [cm]:", "Gewicht [kg]:", "Hebelarm:"}, {"180", "75", "Position 3 - 310 mm"}},
        {true, false, {"Größe [cm]:", "Gewicht [kg]:", "Hebelarm:"}, {"180", "75", "310 mm"}},
        {false,
         true,
         {"Größe [ft, in]:", "Gewicht [lbs]:", "Hebelarm:"},
         {"5' 11\"", "166", "Position 3 - 1' 0\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        test.LeverArmFound = c.found;
        const auto items = Tables::HeaderItems(test, c.metric);
        ASSERT_EQ(items.size(), 11);
        EXPECT_EQ(items[0], qMakePair(QStringLiteral("Getestete Person:"), QStringLiteral("Anna Berger")));
        EXPECT_EQ(items[4].second, "Männlich");
        QStringList labels, values;
        for (int i = 7; i < 10; ++i) {
            labels << items[i].first;
            values << items[i].second;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(values, c.values);
    }
}
