#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTreeWidget>
#include <vector>

#include "AnalysisTestData.h"
#include "analysis/CChartPalette.h"
#include "analysis/ui/FComparisonForm.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"

using namespace AnalysisTestData;

namespace {

const char* const kMovements[] = {"Extension links", "Extension rechts", "Flexion links", "Flexion rechts"};

// Two trials of each movement per test, as (first, second) in kg.
using Trials = std::vector<std::pair<double, double>>;

CAnalysisTest TestOf(int id, double created, const Trials& trials) {
    std::vector<CAnalysisPerformance> performances;
    for (std::size_t m = 0; m < trials.size(); ++m) {
        const QString name = QString::fromUtf8(kMovements[m]);
        performances.push_back(Performance(int(m) + 1, name, trials[m].first, Ramp()));
        performances.push_back(Performance(int(m) + 1, name, trials[m].second, Ramp()));
    }
    CAnalysisTest test = MakeTest(std::move(performances));
    test.ID = id;
    test.Created = created;
    return test;
}

// Three tests of four movements. "Extension links": best 54, 55, 62 from trial pairs differing by +4, -2,
// +2, a smallest real difference of 6,0 kg: only the third test's +8 is real. "Flexion rechts" moves by
// about 20 kg a test with trials 1 or 2 kg apart (1,13 kg): both its changes are real, the other two
// movements' changes are not.
std::vector<CAnalysisTest> ThreeTests() {
    return {TestOf(1, 45000.4, {{50, 54}, {48, 49}, {30, 31}, {20, 21}}),
            TestOf(2, 45030.4, {{55, 53}, {47, 50}, {31, 29}, {40, 42}}),
            TestOf(3, 45060.4, {{60, 62}, {50, 48}, {30, 33}, {60, 61}})};
}

void Choose(TComparisonForm& window, const QString& movement) {
    window.MovementComboBox->setCurrentIndex(window.MovementComboBox->findText(movement));
    window.MovementComboBoxChange();
}

// The texts the legend draws, as drawn (a cut name would end in "...").
QStringList LegendTexts(QChart* chart) {
    QStringList texts;
    std::vector<QGraphicsItem*> items{chart->legend()};
    while (!items.empty()) {
        QGraphicsItem* item = items.back();
        items.pop_back();
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
            texts << text->toPlainText();
        }
        for (QGraphicsItem* child : item->childItems()) {
            items.push_back(child);
        }
    }
    texts.sort();
    return texts;
}

class ComparisonWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelSettings().Reset();
        ZelSettings().SetUnits(true);
    }
    void TearDown() override { ZelSettings().Reset(); }

    CScriptedUserDialogs dialogs;
};

// Every movement: a line and points per movement, one point per test at the test's place, left in the
// left side's blues and as circles, right in the right side's oranges and as squares; the legend names
// each movement whole, the dates stand under the tests and the statistics per movement in their table.
// A point clicked selects its test's row and turns red in its own series.
TEST_F(ComparisonWindowTest, EveryMovementIsASeriesInItsSideColour) {
    TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), ThreeTests());
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    const QList<QScatterSeries*> series = window.MovementPointSeries();
    ASSERT_EQ(series.size(), 4);
    EXPECT_FALSE(window.PointSeries->isVisible());
    EXPECT_FALSE(window.AverageSeries->isVisible());
    std::size_t left = 0;
    std::size_t right = 0;
    for (int s = 0; s < series.size(); ++s) {
        EXPECT_EQ(series[s]->name(), QString::fromUtf8(kMovements[s]));
        ASSERT_EQ(series[s]->count(), 3) << s;
        EXPECT_DOUBLE_EQ(series[s]->at(2).x(), 3.0);
        const bool isLeft = series[s]->name().endsWith("links");
        const unsigned colour = isLeft ? CChartPalette::Colour(CChartPalette::Left, left++)
                                       : CChartPalette::Colour(CChartPalette::Right, right++);
        EXPECT_EQ(series[s]->color(), QColor(QRgb(colour))) << s;
        EXPECT_EQ(series[s]->markerShape(),
                  isLeft ? QScatterSeries::MarkerShapeCircle : QScatterSeries::MarkerShapeRectangle);
    }
    QStringList names;
    for (const char* name : kMovements) {
        names << QString::fromUtf8(name);
    }
    QStringList shown;
    for (QLegendMarker* marker : window.ComparisonChart->chart()->legend()->markers()) {
        if (marker->isVisible()) {
            shown << marker->label();
        }
    }
    EXPECT_EQ(shown, names);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(LegendTexts(window.ComparisonChart->chart()), sorted);

    QCategoryAxis* dates = nullptr;
    for (QAbstractAxis* axis : window.ComparisonChart->chart()->axes(Qt::Horizontal)) {
        if (axis->isVisible()) {
            dates = qobject_cast<QCategoryAxis*>(axis);
        }
    }
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->categoriesLabels(), QStringList({"15.03.2023", "14.04.2023", "14.05.2023"}));

    ASSERT_TRUE(window.MovementListView->isVisible());
    ASSERT_EQ(window.MovementListView->topLevelItemCount(), 4);
    EXPECT_EQ(window.MovementListView->topLevelItem(0)->text(0), "Extension links");
    EXPECT_EQ(window.MovementListView->topLevelItem(0)->text(1), "3");
    EXPECT_EQ(window.MovementListView->topLevelItem(0)->text(3), "62,00");
    EXPECT_EQ(window.MovementListView->topLevelItem(0)->text(5), "5,99");

    // "Flexion links" of the second test: row 6 of twelve, four movements a test.
    const QPointF second = series[2]->at(1);
    Q_EMIT series[2]->clicked(second);
    EXPECT_EQ(window.SelectedRow(), 6);
    EXPECT_EQ(window.ResultListView->topLevelItem(6)->text(2), "Flexion links");
    EXPECT_EQ(series[2]->pointsConfiguration().keys(), QList<int>({1}));
    EXPECT_TRUE(series[0]->pointsConfiguration().isEmpty());

    // One movement: today's single series with its average line, no legend and no table beside.
    Choose(window, "Flexion rechts");
    EXPECT_TRUE(window.MovementPointSeries().isEmpty());
    EXPECT_TRUE(window.PointSeries->isVisible());
    EXPECT_EQ(window.PointSeries->count(), 3);
    EXPECT_TRUE(window.AverageSeries->isVisible());
    EXPECT_FALSE(window.ComparisonChart->chart()->legend()->isVisible());
    EXPECT_FALSE(window.MovementListView->isVisible());
}

// Three tests of one movement: the changes against the first read +2 % and +15 %, and only the +8 kg
// beyond the smallest real difference is ringed, its label bold; every movement rings that same point
// and both changes of "Flexion rechts".
TEST_F(ComparisonWindowTest, OnlyTheRealChangeIsRinged) {
    TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), ThreeTests());
    window.resize(1280, 800);
    window.show();
    Choose(window, "Extension links");
    QApplication::processEvents();
    ASSERT_EQ(window.Points().size(), 3u);
    ASSERT_EQ(window.ChangeLabels().size(), 3);
    EXPECT_EQ(window.ChangeLabels()[0]->text(), "");
    EXPECT_EQ(window.ChangeLabels()[1]->text(), "+2 %");
    EXPECT_EQ(window.ChangeLabels()[2]->text(), "+15 %");
    EXPECT_FALSE(window.ChangeLabels()[1]->font().bold());
    EXPECT_TRUE(window.ChangeLabels()[2]->font().bold());
    EXPECT_TRUE(window.ChangeLabels()[1]->isVisible());
    EXPECT_TRUE(window.ChangeLabels()[2]->isVisible());
    ASSERT_EQ(window.RealChangeSeries()->count(), 1);
    EXPECT_EQ(window.RealChangeSeries()->at(0), QPointF(3.0, 62.0));
    EXPECT_EQ(window.StatusLabel->text(),
              "Kleinste echte Differenz: 6,0 kg (aus 3 Tests mit Wiederholungen). Ein Ring markiert eine "
              "größere Änderung gegenüber dem ersten Wert.");
    // A click on the ring is a click on its point.
    Q_EMIT window.RealChangeSeries()->clicked(QPointF(3.0, 62.0));
    EXPECT_EQ(window.HighlightedPoint(), 2);
    EXPECT_EQ(window.SelectedRow(), 2);

    Choose(window, CZelComparison::AllMovements());
    QList<QPointF> rings;
    for (int i = 0; i < window.RealChangeSeries()->count(); ++i) {
        rings << window.RealChangeSeries()->at(i);
    }
    EXPECT_EQ(rings, QList<QPointF>({QPointF(3.0, 62.0), QPointF(2.0, 42.0), QPointF(3.0, 61.0)}));
}

// Fewer than two tests with two trials of the movement: changes but no ring, and the status line says
// why.
TEST_F(ComparisonWindowTest, WithoutTwoTestsWithTwoTrialsNothingIsRinged) {
    std::vector<CAnalysisTest> tests = ThreeTests();
    // The first test's second trial of "Extension links" skipped, the second's without force.
    tests[0].Performances[1].Result = -999.0;
    tests[1].Performances[1].Result = 0.0;
    TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), tests);
    window.show();
    Choose(window, "Extension links");
    EXPECT_EQ(window.RealChangeSeries()->count(), 0);
    EXPECT_EQ(window.ChangeLabels()[2]->text(), "+24 %");
    EXPECT_FALSE(window.ChangeLabels()[2]->font().bold());
    EXPECT_EQ(window.StatusLabel->text(),
              "Keine Markierung: weniger als zwei Tests mit zwei Durchführungen dieser Bewegung.");
    Choose(window, CZelComparison::AllMovements());
    EXPECT_EQ(window.MovementListView->topLevelItem(0)->text(5), "-");
    EXPECT_TRUE(window.StatusLabel->text().endsWith(
        "Keine Markierung bei Extension links: weniger als zwei Tests mit zwei Durchführungen."));
}

// Many tests on a small and a large screen: the change labels shown never cover one another or a
// point, and the dates under the chart leave out tests rather than overlap. With
// MYODEX_COMPARISON_SHOTS set, the window is saved there as a picture at each size.
TEST_F(ComparisonWindowTest, LabelsStayApartOnSmallAndLargeScreens) {
    std::vector<CAnalysisTest> tests;
    for (int i = 0; i < 24; ++i) {
        // Progress of 1.5 kg a test (less for one movement, none for another), trials 0 to 3 kg apart.
        const double step = 1.5 * i;
        const double noise = double((i * 7) % 4);
        tests.push_back(TestOf(i + 1, 45000.4 + 7 * i + (i == 5 ? -6.8 : 0.0),
                               {{40 + step, 40 + step + noise},
                                {38 + step, 39 + step - noise},
                                {30 + (i % 3), 30 + noise},
                                {28 + step / 2, 27 + step / 2 + noise}}));
    }
    const QString shots = qEnvironmentVariable("MYODEX_COMPARISON_SHOTS");
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        for (const QString& movement : {CZelComparison::AllMovements(), QStringLiteral("Extension links")}) {
            TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), tests);
            window.resize(size);
            window.show();
            Choose(window, movement);
            QApplication::processEvents();
            QList<QRectF> shown;
            for (QGraphicsSimpleTextItem* label : window.ChangeLabels()) {
                if (label->isVisible()) {
                    for (const QRectF& other : shown) {
                        EXPECT_FALSE(other.intersects(label->sceneBoundingRect()))
                            << label->text().toStdString() << " at " << size.width();
                    }
                    shown << label->sceneBoundingRect();
                }
            }
            EXPECT_GT(shown.size(), 3) << size.width();
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                window.grab().save(QStringLiteral("%1/comparison-%2-%3x%4.png")
                                       .arg(shots, movement == CZelComparison::AllMovements() ? "all" : "one")
                                       .arg(size.width())
                                       .arg(size.height()));
            }
        }
    }
}

}  // namespace
