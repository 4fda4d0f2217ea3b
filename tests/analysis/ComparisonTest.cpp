#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "AnalysisTestData.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/CZelComparison.h"
#include "platform/CDayNumber.h"

using namespace AnalysisTestData;

namespace {

CAnalysisTest Dated(CAnalysisTest test, int id, double created, const QString& machine = "Beinstrecker") {
    test.ID = id;
    test.Created = created;
    test.MachineName = machine;
    return test;
}

// The IDs of the tests of the selection, with the movement of each entry.
QStringList Selected(const CZelComparison& comparison) {
    QStringList entries;
    for (const CZelComparison::CEntry& entry : comparison.Selection()) {
        entries << QString::number(comparison.TestOf(entry).ID) + " " +
                       comparison.PerformanceOf(entry).MovementName;
    }
    return entries;
}

}  // namespace

// The best performance per run of each test, filtered by machine and movement, earliest test first;
// tests of the same date keep the order they were handed over in.
TEST(Comparison, SelectionFiltersAndDateOrder) {
    const auto pair = [](double extension, double flexion) {
        return std::vector{Performance(1, "Extension", extension), Performance(1, "Extension", extension + 5),
                           Performance(2, "Flexion", flexion)};
    };
    CZelComparison comparison({Dated(MakeTest(pair(10, 20)), 1, 45000.5),
                               Dated(MakeTest(pair(30, 40)), 2, 44000.0),
                               Dated(MakeTest(pair(50, 60)), 3, 45000.5),
                               Dated(MakeTest({Performance(9, "Rudern", 70)}), 4, 43000.0, "Ruderzug")});
    EXPECT_EQ(comparison.MachineNames(), QStringList({"Alle Geräte", "Beinstrecker", "Ruderzug"}));
    EXPECT_EQ(comparison.MovementNames("Alle Geräte"),
              QStringList({"Alle Bewegungsabläufe", "Extension", "Flexion", "Rudern"}));
    EXPECT_EQ(comparison.MovementNames("Ruderzug"), QStringList({"Alle Bewegungsabläufe", "Rudern"}));

    EXPECT_EQ(Selected(comparison), QStringList({"4 Rudern", "2 Extension", "2 Flexion", "1 Extension",
                                                 "1 Flexion", "3 Extension", "3 Flexion"}));
    comparison.Select("Beinstrecker", "Extension");
    EXPECT_EQ(Selected(comparison), QStringList({"2 Extension", "1 Extension", "3 Extension"}));
    // The second, better performance of the run is the one compared.
    EXPECT_DOUBLE_EQ(comparison.PerformanceOf(comparison.Selection()[0]).Result, 35.0);
    comparison.Select("Ruderzug", "Extension");
    EXPECT_TRUE(comparison.Selection().empty());
    EXPECT_EQ(comparison.BottomAxis(), std::make_pair(0.7, 2.3));
}

// One test with one movement: one point at x = 1, average, best and worst all its value.
TEST(Comparison, OnePoint) {
    const CZelComparison comparison({Dated(MakeTest({Performance(1, "Extension", 50, Ramp())}), 1, 45000)});
    const auto points = comparison.Points(CZelComparison::Torque, true);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].X, 1.0);
    EXPECT_NEAR(points[0].Y, 55.5, 1e-5);
    const CZelComparison::CStatistics statistics = CZelComparison::Statistics(points);
    EXPECT_DOUBLE_EQ(statistics.Average, points[0].Y);
    EXPECT_DOUBLE_EQ(statistics.Best, points[0].Y);
    EXPECT_DOUBLE_EQ(statistics.Worst, points[0].Y);
    EXPECT_EQ(statistics.BestEntry, 0u);
    EXPECT_EQ(comparison.BottomAxis(), std::make_pair(0.7, 1.3));
}

// An entry without a value is not plotted: the points keep the rows of their own entries, and the
// statistics are over the plotted points only; no point at all leaves no best or worst entry.
TEST(Comparison, UnplottedEntries) {
    const CZelComparison comparison(
        {Dated(MakeTest({Performance(1, "Extension", 40)}, 0.0f), 1, 44000),  // no parameter, no samples
         Dated(MakeTest({Performance(1, "Extension", 50, Ramp())}), 2, 45000),
         Dated(MakeTest({Performance(1, "Extension", 20, Ramp())}), 3, 46000)});
    const auto torque = comparison.Points(CZelComparison::Torque, true);
    ASSERT_EQ(torque.size(), 2u);
    EXPECT_EQ(torque[0].Entry, 1u);
    EXPECT_DOUBLE_EQ(torque[0].X, 2.0);
    EXPECT_EQ(torque[1].Entry, 2u);
    const CZelComparison::CStatistics statistics = CZelComparison::Statistics(torque);
    EXPECT_NEAR(statistics.Average, 35 * 1.11, 1e-4);
    EXPECT_EQ(statistics.BestEntry, 1u);
    EXPECT_EQ(statistics.WorstEntry, 2u);
    EXPECT_EQ(comparison.PersonName(*statistics.WorstEntry), "Anna Berger");

    // The rate of the entry without samples is not plotted but reads 0 in the table.
    EXPECT_EQ(comparison.Points(CZelComparison::Rate30, true).size(), 2u);
    const CAnalysisTable recruitment = comparison.RecruitmentTable(true);
    ASSERT_EQ(recruitment.Rows.size(), 3);
    EXPECT_EQ(recruitment.Rows[0].Cells.mid(3),
              QStringList({"0,00", "0,00", "0,00", "12,00", "24,00", "36,00"}));
    EXPECT_EQ(recruitment.Rows[1].Cells.mid(3, 3), QStringList({"93,75", "100,00", "97,83"}));

    const CZelComparison none({Dated(MakeTest({Performance(1, "Extension", 40)}, 0.0f), 1, 44000)});
    const auto nothing = none.Points(CZelComparison::ActualForce, true);
    EXPECT_TRUE(nothing.empty());
    const CZelComparison::CStatistics empty = CZelComparison::Statistics(nothing);
    EXPECT_DOUBLE_EQ(empty.Average, 0.0);
    EXPECT_FALSE(empty.BestEntry);
    EXPECT_FALSE(empty.WorstEntry);
}

// The results table in both units: pounds but for the torque, and "-" without a conversion.
TEST(Comparison, ResultsTableInBothUnits) {
    const CZelComparison comparison({Dated(MakeTest({Performance(1, "Extension", 50, Ramp())}), 1, 45000.5),
                                     Dated(MakeTest({Performance(1, "Extension", 40.5)}, 0.0f), 2, 45001.0)});
    const CAnalysisTable metric = comparison.ResultsTable(true);
    EXPECT_EQ(metric.Captions, QStringList({"#", "Person", "Bewegung", "Datum", "Gemessene Kraft [kg]",
                                            "Tatsächlicher Drehmoment [Nm]", "Tatsächliche Kraft [kg]"}));
    ASSERT_EQ(metric.Rows.size(), 2);
    EXPECT_EQ(metric.Rows[0].Caption, "1");
    EXPECT_EQ(metric.Rows[0].Cells.mid(0, 2), QStringList({"Anna Berger", "Extension"}));
    EXPECT_EQ(metric.Rows[0].Cells.mid(3), QStringList({"50", "55,50", "18,25"}));
    EXPECT_EQ(metric.Rows[1].Cells.mid(3), QStringList({"40,5", "-", "-"}));

    const CAnalysisTable imperial = comparison.ResultsTable(false);
    EXPECT_EQ(imperial.Captions.mid(4), QStringList({"Gemessene Kraft [lbs]", "Tatsächlicher Drehmoment [Nm]",
                                                     "Tatsächliche Kraft [lbs]"}));
    EXPECT_EQ(imperial.Rows[0].Cells.mid(3), QStringList({"110,13", "55,50", "40,20"}));
    EXPECT_EQ(comparison.RecruitmentTable(false).Captions.mid(4),
              QStringList({"0-30% [lbs/s]", "30-60% [lbs/s]", "60-90% [lbs/s]", "0-30% [lbs]", "30-60% [lbs]",
                           "60-90% [lbs]"}));
}

// Every movement: one series per movement over the tests, x the test's place in date order (runs of a
// movement within a test side by side around it), and the tests' dates under them; two tests of one
// day add their time, two of one minute their number.
TEST(Comparison, EveryMovementIsASeriesOverTheTests) {
    const auto both = [](double extension, double flexion) {
        return std::vector{Performance(1, "Extension links", extension),
                           Performance(2, "Flexion links", flexion),
                           Performance(1, "Extension links", extension + 2)};
    };
    CZelComparison comparison({Dated(MakeTest({Performance(1, "Extension links", 55)}), 3, 45001.0),
                               Dated(MakeTest(both(50, 30)), 1, 45000.25),
                               Dated(MakeTest(both(52, 33)), 2, 45000.75)});
    ASSERT_TRUE(comparison.AllMovementsSelected());
    EXPECT_EQ(comparison.SelectedTests(), std::vector<std::size_t>({1, 2, 0}));
    EXPECT_EQ(comparison.BottomAxis(), std::make_pair(0.7, 3.3));
    const auto series = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].Movement, "Extension links");
    EXPECT_EQ(series[1].Movement, "Flexion links");
    std::vector<double> xs;
    for (const CZelComparison::CPoint& point : series[0].Points) {
        xs.push_back(point.X);
    }
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_NEAR(xs[0], 0.925, 1e-9);
    EXPECT_NEAR(xs[1], 1.075, 1e-9);
    EXPECT_NEAR(xs[2], 1.925, 1e-9);
    EXPECT_NEAR(xs[4], 3.0, 1e-9);
    ASSERT_EQ(series[1].Points.size(), 2u);
    EXPECT_DOUBLE_EQ(series[1].Points[1].X, 2.0);
    // Each series against its own first point.
    EXPECT_NEAR(*series[1].Changes[1], 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(series[1].Statistics.Best, 33.0);
    EXPECT_EQ(series[0].Statistics.WorstEntry, 0u);

    const QString day = CDayNumber::FormatShortDate(45000.0);
    EXPECT_EQ(comparison.TestCaptions(),
              QStringList({day + "\n06:00", day + "\n18:00", CDayNumber::FormatShortDate(45001.0)}));
    CZelComparison sameMinute(
        {Dated(MakeTest(both(50, 30)), 1, 45000.25), Dated(MakeTest(both(52, 33)), 2, 45000.25)});
    EXPECT_EQ(sameMinute.TestCaptions(), QStringList({day + "\n06:00 (1)", day + "\n06:00 (2)"}));

    // One movement keeps a point per entry.
    comparison.Select(CZelComparison::AllMachines(), "Extension links");
    EXPECT_FALSE(comparison.AllMovementsSelected());
    EXPECT_EQ(comparison.BottomAxis(), std::make_pair(0.7, 5.3));
    const auto one = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].Points[1].X, 2.0);
}
