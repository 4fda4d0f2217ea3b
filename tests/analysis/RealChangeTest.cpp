#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <optional>
#include <vector>

#include "AnalysisTestData.h"
#include "analysis/CRealChange.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/CZelComparison.h"

using namespace AnalysisTestData;

namespace {

CAnalysisTest Dated(std::vector<CAnalysisPerformance> performances, int id, double created) {
    CAnalysisTest test = MakeTest(std::move(performances));
    test.ID = id;
    test.Created = created;
    return test;
}

CAnalysisPerformance Trial(double result, int movementId = 1, const QString& name = "Extension links") {
    return Performance(movementId, name, result);
}

}  // namespace

// By hand: trials {50, 52} and {48, 47, 49} give the differences +2, -1, +2 (mean 1), whose standard
// deviation is sqrt(6 / 2) = sqrt(3); the typical error is sqrt(3) / sqrt(2) and the smallest real
// difference 1.96 x sqrt(3) = 3.3948. A test with one trial adds no pair and no test.
TEST(RealChange, TypicalErrorAndSmallestRealDifference) {
    const std::optional<CRealChange::CEstimate> estimate =
        CRealChange::Estimate({{50, 52}, {60}, {48, 47, 49}});
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->TestsWithPairs, 2);
    EXPECT_EQ(estimate->Pairs, 3);
    EXPECT_NEAR(estimate->TypicalError, std::sqrt(1.5), 1e-12);
    EXPECT_NEAR(estimate->SmallestRealDifference, 1.96 * std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(CRealChange::SmallestRealDifference(1.0), CRealChange::kZ95 * std::sqrt(2.0), 1e-12);
}

// Fewer than two tests with two trials: nothing to estimate the noise from.
TEST(RealChange, NoEstimateWithoutTwoTestsWithPairs) {
    const std::vector<std::vector<std::vector<double>>> cases = {
        {},
        {{50, 52, 51, 53}},
        {{50, 52}, {48}, {}},
    };
    for (const auto& trials : cases) {
        EXPECT_FALSE(CRealChange::Estimate(trials)) << trials.size() << " tests";
    }
}

// The change against the first value in percent, and its text: whole percent, a true minus sign, no
// share of a first value that is not above 0.
TEST(RealChange, PercentChangeAndItsText) {
    struct Case {
        double first;
        double value;
        std::optional<double> percent;
        const char* text;
    };
    const Case cases[] = {
        {50, 56, 12.0, "+12 %"},  {50, 46, -8.0, "\u22128 %"}, {50, 49.8, -0.4, "0 %"},
        {40, 40.3, 0.75, "+1 %"}, {0, 10, std::nullopt, ""},   {-5, 10, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<double> percent = CRealChange::PercentChange(c.first, c.value);
        ASSERT_EQ(percent.has_value(), c.percent.has_value()) << c.first << " " << c.value;
        if (percent) {
            EXPECT_NEAR(*percent, *c.percent, 1e-9);
            EXPECT_EQ(CRealChange::PercentText(*percent), QString::fromUtf8(c.text));
        }
    }
    EXPECT_TRUE(CRealChange::IsReal(50, 44, 5.9));
    EXPECT_FALSE(CRealChange::IsReal(50, 55.9, 5.9));
}

// Three tests of two trials each; the second test also has a skipped trial (-999) and one without force
// between its two, which are no trials. Best results 54, 55 and 62; the differences +4, -2, +2 give a
// smallest real difference of 1.96 x sqrt(2) x sqrt(28 / 3) / sqrt(2) = 5.99 kg: only the change of +8
// to the third test is real, the +1 to the second is not.
TEST(RealChange, OnlyTheChangeBeyondTheSmallestRealDifferenceIsMarked) {
    CZelComparison comparison({Dated({Trial(50), Trial(54)}, 1, 45000),
                               Dated({Trial(55), Trial(-999), Trial(0), Trial(53)}, 2, 45010),
                               Dated({Trial(60), Trial(62)}, 3, 45020)});
    comparison.Select(CZelComparison::AllMachines(), "Extension links");
    EXPECT_EQ(comparison.Trials(1, "Extension links", CZelComparison::Measured, true),
              std::vector<double>({55, 53}));

    const auto series = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(series.size(), 1u);
    ASSERT_TRUE(series[0].Estimate);
    EXPECT_EQ(series[0].Estimate->TestsWithPairs, 3);
    EXPECT_EQ(series[0].Estimate->Pairs, 3);
    const double srd = 1.96 * std::sqrt(28.0 / 3.0);
    EXPECT_NEAR(series[0].Estimate->SmallestRealDifference, srd, 1e-9);
    ASSERT_EQ(series[0].Points.size(), 3u);
    EXPECT_EQ(series[0].Real, std::vector<bool>({false, false, true}));
    EXPECT_FALSE(series[0].Changes[0]);
    EXPECT_NEAR(*series[0].Changes[1], 100.0 / 54.0, 1e-9);
    EXPECT_NEAR(*series[0].Changes[2], 800.0 / 54.0, 1e-9);
    EXPECT_EQ(CZelComparison::RealChangeStatus(series, CZelComparison::Measured, true),
              "Kleinste echte Differenz: 6,0 kg (aus 3 Tests mit Wiederholungen). Ein Ring markiert eine "
              "größere Änderung gegenüber dem ersten Wert.");

    // Each value kind has its own noise: in pounds the difference is larger by the factor.
    const auto pounds = comparison.MovementSeries(CZelComparison::Measured, false);
    EXPECT_NEAR(pounds[0].Estimate->SmallestRealDifference, srd * CZelAnalysisValues::kLbsPerKg, 1e-6);
    EXPECT_EQ(pounds[0].Real, series[0].Real);
}

// Where fewer than two tests have two trials of a movement nothing of it is marked, and the status
// line says why: for the chosen movement, and by name for every movement.
TEST(RealChange, WithoutTwoTestsWithPairsNothingIsMarked) {
    CZelComparison comparison(
        {Dated({Trial(50), Trial(54), Trial(30, 2, "Flexion links")}, 1, 45000),
         Dated({Trial(55), Trial(-999), Trial(31, 2, "Flexion links"), Trial(33, 2, "Flexion links")}, 2,
               45010),
         Dated({Trial(80), Trial(40, 2, "Flexion links"), Trial(41, 2, "Flexion links")}, 3, 45020)});
    comparison.Select(CZelComparison::AllMachines(), "Extension links");
    const auto extension = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(extension.size(), 1u);
    EXPECT_FALSE(extension[0].Estimate);
    EXPECT_EQ(extension[0].Real, std::vector<bool>(3, false));
    EXPECT_EQ(CZelComparison::RealChangeStatus(extension, CZelComparison::Measured, true),
              "Keine Markierung: weniger als zwei Tests mit zwei Durchführungen dieser Bewegung.");

    comparison.Select(CZelComparison::AllMachines(), CZelComparison::AllMovements());
    const auto all = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[0].Estimate);
    EXPECT_TRUE(all[1].Estimate);
    EXPECT_EQ(
        CZelComparison::RealChangeStatus(all, CZelComparison::Measured, true),
        "Ein Ring markiert eine Änderung gegenüber dem ersten Wert, die größer ist als die kleinste echte "
        "Differenz der Bewegung (Tabelle). Keine Markierung bei Extension links: weniger als zwei Tests "
        "mit zwei Durchführungen.");
}

// Repeated trials that all differ by the same amount (typed-in results often do) show no noise: the
// smallest real difference would be 0 and every change real, so nothing is marked and the status
// line says why.
TEST(RealChange, TrialsWithoutScatterMarkNothing) {
    CZelComparison comparison({Dated({Trial(50), Trial(51), Trial(30, 2, "Flexion links")}, 1, 45000),
                               Dated({Trial(55), Trial(56), Trial(31, 2, "Flexion links"),
                                      Trial(33, 2, "Flexion links")}, 2, 45010),
                               Dated({Trial(50.5), Trial(51.5), Trial(40, 2, "Flexion links"),
                                      Trial(41, 2, "Flexion links")}, 3, 45020)});
    comparison.Select(CZelComparison::AllMachines(), "Extension links");
    const auto extension = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(extension.size(), 1u);
    ASSERT_TRUE(extension[0].Estimate);
    EXPECT_FALSE(extension[0].Estimate->Usable());
    EXPECT_EQ(extension[0].Real, std::vector<bool>(3, false));
    EXPECT_EQ(CZelComparison::RealChangeStatus(extension, CZelComparison::Measured, true),
              "Keine Markierung: keine Streuung zwischen den Durchführungen dieser Bewegung.");

    comparison.Select(CZelComparison::AllMachines(), CZelComparison::AllMovements());
    const auto all = comparison.MovementSeries(CZelComparison::Measured, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].Estimate && all[1].Estimate->Usable());
    EXPECT_EQ(CZelComparison::RealChangeStatus(all, CZelComparison::Measured, true),
              "Ein Ring markiert eine Änderung gegenüber dem ersten Wert, die größer ist als die kleinste echte "
              "Differenz der Bewegung (Tabelle). Keine Markierung bei Extension links: keine Streuung zwischen "
              "den Durchführungen.");
}
