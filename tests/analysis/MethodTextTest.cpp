#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "AnalysisTestData.h"
#include "analysis/CMethodText.h"
#include "analysis/CTrialVariation.h"
#include "analysis/CZelAnalysisTables.h"
#include "analysis/CZelAnalysisValues.h"

namespace {

using namespace AnalysisTestData;

// The coefficient of variation of a movement's trials: the sample deviation over the mean; a
// skipped trial (-999) or a result of 0 is no trial, and one trial has no variation.
TEST(TrialVariation, CoefficientOfTheTrialsOfEachMovement) {
    struct Case {
        std::vector<double> results;
        double expected;  // < 0: none
        const char* text;
    };
    const std::vector<Case> cases = {
        {{100, 110, 90}, 10.0, "10,0"},          // exactly at the mark: not marked
        {{100, 100, 100}, 0.0, "0,0"},
        {{100, 80}, 15.713484, "15,7 \u26A0"},   // sd 14,142 / mean 90
        {{100, -999, 100.5}, 0.3526, "0,4"},     // the skipped trial is left out
        {{100, -999}, -1, ""},                   // one trial left
        {{0, 0}, -1, ""},
    };
    for (const Case& c : cases) {
        std::vector<CAnalysisPerformance> performances;
        for (double result : c.results) {
            performances.push_back(Performance(1, QStringLiteral("Extension links"), result));
        }
        const CAnalysisTest test = MakeTest(performances);
        const auto cv = CTrialVariation::CoefficientOfVariation(CTrialVariation::TrialMaxima(test, 1));
        if (c.expected < 0) {
            EXPECT_FALSE(cv.has_value()) << c.results.size();
            continue;
        }
        ASSERT_TRUE(cv.has_value());
        EXPECT_NEAR(*cv, c.expected, 1e-3);
        EXPECT_EQ(CTrialVariation::Text(*cv), QString::fromUtf8(c.text));
    }
}

// The shown results table gets the column only in a repeated test, with each movement's value on its
// "Am besten" row and nothing on the rows of the single trials; the table the export writes keeps its
// columns.
TEST(TrialVariation, ColumnOnTheBestRowsOfARepeatedTest) {
    const CAnalysisTest test = MakeTest({Performance(1, QStringLiteral("Extension links"), 100),
                                         Performance(1, QStringLiteral("Extension links"), 80),
                                         Performance(2, QStringLiteral("Flexion links"), 50),
                                         Performance(2, QStringLiteral("Flexion links"), -999)});
    const CAnalysisTest best = CZelAnalysisValues::BuildBestResultsTest(test);
    const bool repeated = CZelAnalysisValues::IsRepeated(test, best);
    ASSERT_TRUE(repeated);
    const CAnalysisTable plain = CZelAnalysisTables::ResultsTable(test, best, true, CZelAnalysisTables::EUse::Shown);
    const CAnalysisTable shown = CTrialVariation::WithColumn(plain, test, best, repeated);
    ASSERT_EQ(shown.Captions.size(), plain.Captions.size() + 1);
    EXPECT_EQ(shown.Captions.last(), QStringLiteral("VK [%]"));
    ASSERT_EQ(shown.Rows.size(), 6);
    EXPECT_EQ(shown.Rows[0].Caption, QStringLiteral("Am besten Extension links"));
    EXPECT_EQ(shown.Rows[0].Cells.last(), QString::fromUtf8("15,7 \u26A0"));
    EXPECT_EQ(shown.Rows[1].Cells.last(), QString());  // one real trial of the flexion
    for (int row = 2; row < 6; ++row) {
        EXPECT_EQ(shown.Rows[row].Cells.size(), plain.Rows[row].Cells.size() + 1);
        EXPECT_EQ(shown.Rows[row].Cells.last(), QString()) << row;
    }

    const CAnalysisTest single = MakeTest({Performance(1, QStringLiteral("Extension links"), 100),
                                           Performance(2, QStringLiteral("Flexion links"), 50)});
    const CAnalysisTest singleBest = CZelAnalysisValues::BuildBestResultsTest(single);
    const CAnalysisTable once = CZelAnalysisTables::ResultsTable(single, singleBest, true);
    EXPECT_EQ(CTrialVariation::WithColumn(once, single, singleBest, false).Captions, once.Captions);
}

// The paragraph names the numbers the computations use and the case of a machine without a
// conversion, and no unit in it can be torn apart at a line end.
TEST(MethodText, StatesTheNumbersTheComputationsUse) {
    struct Case {
        bool conversion;
        bool metric;
        QStringList contains;
        QStringList lacks;
    };
    const QString nbsp(QChar(0x00A0));
    const std::vector<Case> cases = {
        {true, true,
         {QStringLiteral("50-mal pro Sekunde"), QStringLiteral("alle 20") + nbsp + QStringLiteral("ms"),
          QStringLiteral("5") + nbsp + QStringLiteral("s lang"), QStringLiteral("9,81") + nbsp,
          QStringLiteral("30, 60 und 90") + nbsp + QStringLiteral("%"), QStringLiteral("1,96 × √2"),
          QStringLiteral("über 10") + nbsp + QStringLiteral("%"), QStringLiteral("höchste Messwert")},
         {QStringLiteral("lbs"), QStringLiteral("keinen Parameter")}},
        {false, false,
         {QStringLiteral("alle Werte sind gemessene Kraft"), QStringLiteral("Kräfte in lbs: kg × 2,2026"),
          QStringLiteral("[lbs/")},
         {QStringLiteral("9,81")}},
    };
    for (const Case& c : cases) {
        const QString text = CMethodText::Paragraph(c.conversion, c.metric);
        for (const QString& part : c.contains) {
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        }
        for (const QString& part : c.lacks) {
            EXPECT_FALSE(text.contains(part)) << part.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral(" %"))) << "a percent sign alone at a line start";
    }
}

}  // namespace
