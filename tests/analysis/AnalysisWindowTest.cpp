#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenuBar>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QScatterSeries>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QValueAxis>
#include <functional>
#include <memory>

#include "AnalysisTestData.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CChartPalette.h"
#include "analysis/export/CAnalysisExport.h"
#include "analysis/ui/CAnalysisCommandHooks.h"
#include "analysis/ui/CaAnalysisHost.h"
#include "analysis/ui/FAnalyzeForm.h"
#include "analysis/ui/FComparisonForm.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "device/DeviceTestSupport.h"
#include "platform/CDialogOwner.h"
#include "records/CZelGroup.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// The main controller as the windows see it, recording what they ask of it.
class CRecordingMainCtrl final : public CaAnalysisHost {
public:
    bool SetExportEnabled(bool enabled) override {
        exportEnabled = enabled;
        return true;
    }
    bool SetPrintEnabled(bool enabled) override {
        printEnabled = enabled;
        return true;
    }
    void AnalyseTestByID(int personId, int testId) override { analysed.push_back({personId, testId}); }
    void SetCommandHandlers(std::function<void(QObject*)> exportHook,
                            std::function<void(bool)> printHook) override {
        exportHandler = std::move(exportHook);
        printHandler = std::move(printHook);
    }

    bool exportEnabled = false;
    bool printEnabled = false;
    std::function<void(QObject*)> exportHandler;
    std::function<void(bool)> printHandler;
    std::vector<std::pair<int, int>> analysed;
};

// An axis title as read, whether the window wrapped it onto two lines or not.
QString TitleOf(const QAbstractAxis* axis) {
    return axis->titleText().replace(QStringLiteral("<br>"), QStringLiteral(" "));
}

QStringList HeaderTexts(const QTreeWidget* view) {
    QStringList texts;
    for (int column = 0; column < view->columnCount(); ++column) {
        // The window puts the unit on a second line.
        texts << view->headerItem()->text(column).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return texts;
}

QStringList RowTexts(const QTreeWidget* view, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = view->topLevelItem(row);
    for (int column = 0; item && column < item->columnCount(); ++column) {
        texts << item->text(column);
    }
    return texts;
}

// A database with one person, Anna Berger of "Adler", and a machine (parameter 1.11, lever arm
// "Position 3" of 310 mm) on which she did "Extension links" (50 kg on the ramp), "Flexion links"
// (40 kg) and "Extension links" again (45 kg).
class AnalysisWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelSettings().Reset();
        ZelSettings().SetUnits(true);
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));

        CZelMachine machine;
        machine.MachineName = QStringLiteral("Beinstrecker");
        machine.Parameter = 1.11f;
        for (const char* name : {"Extension links", "Flexion links"}) {
            CZelMovement movement;
            movement.MovementName = QString::fromUtf8(name);
            machine.AppendMovement(movement);
        }
        CZelLeverArm arm;
        arm.Name = QStringLiteral("Position 3");
        arm.Length = 310;
        machine.AppendLeverArm(arm);
        catalogue = manager->AddMachine(machine);
        ASSERT_NE(catalogue, nullptr);

        CZelGroup group;
        group.SetName(QStringLiteral("Adler"));
        CZelGroup* adler = manager->AddGroup(group);
        ASSERT_NE(adler, nullptr);
        CZelPerson person(adler);
        person.SetFirstName(QStringLiteral("Anna"));
        person.SetLastName(QStringLiteral("Berger"));
        ASSERT_TRUE(manager->AddPerson(person));
        anna = &adler->GetPersons().back();
        stored = AddTest(QStringLiteral("Kraft"), 45000.5, 310, {{0, 50}, {1, 40}, {0, 45}});
        ASSERT_NE(stored, nullptr);
    }
    void TearDown() override {
        manager.reset();
        ZelSettings().Reset();
    }

    // Performances as (movement index, result) on the ramp up to the result.
    CZelTest* AddTest(const QString& name, double created, int leverArm,
                      const std::vector<std::pair<int, double>>& performances) {
        CZelTest test(anna);
        test.SetName(name);
        test.SetCreated(created);
        test.SetMachine(catalogue, catalogue->ID);
        test.SetLeverArmLength(leverArm);
        int number = 0;
        for (const auto& [movementIndex, result] : performances) {
            CZelMovement* movement = catalogue->FirstMovement();
            for (int k = 0; k < movementIndex; ++k) {
                movement = catalogue->NextMovement();
            }
            CZelPerformance performance(&test);
            performance.SetMovement(movement, movement->ID);
            performance.SetExecuteNumber(number++);
            performance.SetResult(result);
            QVector<double> samples = AnalysisTestData::Ramp();
            for (double& sample : samples) {
                sample = std::min(sample, result);
            }
            performance.SetData(samples);
            test.AddPerformance(performance);
        }
        return manager->AddTest(test);
    }
    // The stored test as a window gets it: performances read back from the file.
    CAnalysisTest Reloaded(CZelTest& test) {
        test.SetPerformances({});
        EXPECT_TRUE(manager->LoadPerformances(test));
        return CAnalysisTest::FromTest(test);
    }

    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    CRecordingMainCtrl mainCtrl;
    std::unique_ptr<CZelBDataManager> manager;
    CZelMachine* catalogue = nullptr;
    CZelPerson* anna = nullptr;
    CZelTest* stored = nullptr;
};

TEST_F(AnalysisWindowTest, ShowsTheValuesOfTheStoredTest) {
    TAnalyzeForm window(nullptr, &mainCtrl, Reloaded(*stored));
    window.show();
    EXPECT_EQ(window.windowTitle(), "Analyse");
    EXPECT_EQ(window.findChild<QLabel*>("PersonLabel")->text(), "Anna Berger");
    EXPECT_EQ(window.findChild<QLabel*>("GroupLabel")->text(), "Adler");
    EXPECT_EQ(window.findChild<QLabel*>("LeverArmLabel")->text(), "Position 3 - 310 mm");
    // Every movement once in a row: no "Am besten" rows.
    ASSERT_EQ(window.ResultListView->topLevelItemCount(), 3);
    EXPECT_EQ(RowTexts(window.ResultListView, 0),
              QStringList({"Extension links", "50,0", "55,50", "18,25", "93,75", "100,00", "97,83", "5,47",
                           "10,95", "16,42"}));
    EXPECT_EQ(window.UnitsIndex(), CZelAnalysisValues::Torque);
    EXPECT_TRUE(window.UnitsRadioGroup->isVisibleTo(&window));

    // Lines of torque: the left axis up to 1.1 × the largest torque sample.
    window.SetShowIndex(1);
    QChart* chart = window.ResultChart->chart();
    EXPECT_EQ(chart->series().size(), 3);
    EXPECT_EQ(chart->axes().size(), 2);
    // Lines of torque: the left axis from 0 on round marks past 1.1 × the largest torque sample (61,05).
    auto* left = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->min(), 0.0, 1e-9);
    EXPECT_NEAR(left->max(), 70.0, 1e-9);
    EXPECT_EQ(left->tickCount(), 8);
    EXPECT_EQ(TitleOf(left), "Tatsächliches Drehmoment [Nm]");
    EXPECT_EQ(window.ReadOut(55.5, 0.5), "55,5 Nm\n0,5 s\n111,0 Nm/s");
    window.SetUnitsIndex(CZelAnalysisValues::Measured);
    // Every redraw is a chart of its own.
    chart = window.ResultChart->chart();
    left = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    EXPECT_EQ(TitleOf(left), "Gemessene Kraft [kg]");
    EXPECT_NEAR(left->max(), 60.0, 1e-9);

    // The ratio page: the two "links" pairs of the first movement, and the pie with each movement once,
    // the related ones side by side.
    EXPECT_EQ(window.ComparisonListView->topLevelItemCount(), 3);
    auto* categories =
        qobject_cast<QBarCategoryAxis*>(window.ComparisonChart->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->categories(),
              QStringList({"Extension links / Flexion links", "Extension links / Extension links",
                           "Flexion links / Extension links"}));
    window.SetComparisonIndex(1);
    EXPECT_TRUE(window.PieSeries->isVisible());
    EXPECT_FALSE(window.ComparisonSeries->isVisible());
    QStringList slices;
    for (QPieSlice* slice : window.PieSeries->slices()) {
        slices << slice->label().section(QLatin1Char('\n'), 1);
    }
    EXPECT_EQ(slices, QStringList({"(18,2 kg)", "(16,4 kg)", "(14,6 kg)"}));
}

// Without a lever arm every value is measured force: no "Tatsächlich" columns, no unit choice; a
// test entered by hand has no curves, so only bars are offered.
// Repeated trials: each movement's "Am besten" row carries the variation of its trials, a scatter
// above 10 % stands out in colour and by its sign; the method is stated on a page of its own, the
// machine without a conversion saying so.
TEST_F(AnalysisWindowTest, TrialVariationAndTheStatedMethod) {
    CZelTest* repeated = AddTest(QStringLiteral("Wiederholt"), 45002.0, 310,
                                 {{0, 50}, {0, 40}, {0, 48}, {1, 30}, {1, 30.5}});
    ASSERT_NE(repeated, nullptr);
    TAnalyzeForm window(nullptr, &mainCtrl, Reloaded(*repeated));
    window.resize(1280, 800);
    window.show();
    const int columns = window.ResultListView->columnCount();
    EXPECT_EQ(window.ResultListView->headerItem()->text(columns - 1), "VK\n[%]");
    ASSERT_EQ(window.ResultListView->topLevelItemCount(), 7);
    QTreeWidgetItem* extension = window.ResultListView->topLevelItem(0);
    QTreeWidgetItem* flexion = window.ResultListView->topLevelItem(1);
    EXPECT_EQ(extension->text(0), "Am besten Extension links");
    // 50, 40, 48: sd 5,29 over the mean 46 = 11,5 %; 30 and 30,5: 1,2 %.
    EXPECT_EQ(extension->text(columns - 1), QString::fromUtf8("11,5 \u26A0"));
    EXPECT_EQ(flexion->text(columns - 1), "1,2");
    EXPECT_NE(extension->foreground(columns - 1).color(), flexion->foreground(columns - 1).color());
    EXPECT_FALSE(extension->toolTip(columns - 1).isEmpty());
    EXPECT_EQ(window.ResultListView->topLevelItem(2)->text(columns - 1), QString());
    // Beside the values, not stretched to the window's far edge.
    EXPECT_GT(window.ResultListView->columnWidth(columns - 1), 0);
    EXPECT_LT(window.ResultListView->columnWidth(columns - 1), window.ResultListView->columnWidth(1) * 2);

    ASSERT_NE(window.MethodLabel, nullptr);
    EXPECT_EQ(window.PageControl->tabText(window.PageControl->count() - 1), "Methode");
    EXPECT_TRUE(window.MethodLabel->text().contains("50-mal pro Sekunde"));
    EXPECT_TRUE(window.MethodLabel->text().contains("Drehmoment"));
    if (const QString shots = qEnvironmentVariable("MYODEX_SHOTS"); !shots.isEmpty()) {
        window.grab().save(shots + QStringLiteral("/analyse-vk.png"));
        window.PageControl->setCurrentIndex(window.PageControl->count() - 1);
        window.grab().save(shots + QStringLiteral("/analyse-methode.png"));
    }

    CZelTest* manual = AddTest(QStringLiteral("Hand"), 45003.0, 0, {{0, 30}});
    ASSERT_NE(manual, nullptr);
    TAnalyzeForm plain(nullptr, &mainCtrl, Reloaded(*manual));
    EXPECT_TRUE(plain.MethodLabel->text().contains("alle Werte sind gemessene Kraft"));
    EXPECT_NE(plain.ResultListView->headerItem()->text(plain.ResultListView->columnCount() - 1), "VK\n[%]");
}

TEST_F(AnalysisWindowTest, WithoutLeverArmOrSamples) {
    CZelTest* manual = AddTest(QStringLiteral("Hand"), 45001.0, 0, {{0, 30}});
    ASSERT_NE(manual, nullptr);
    CAnalysisTest copy = Reloaded(*manual);
    copy.Performances.front().Data.clear();
    TAnalyzeForm window(nullptr, &mainCtrl, copy);
    EXPECT_EQ(window.ResultListView->columnCount(), 8);
    EXPECT_FALSE(window.UnitsRadioGroup->isVisibleTo(&window));
    EXPECT_EQ(window.UnitsIndex(), CZelAnalysisValues::Measured);
    EXPECT_FALSE(window.ShowRadioGroup->isEnabled());
    window.SetShowIndex(1);
    EXPECT_EQ(window.ShowIndex(), 0);
    EXPECT_EQ(RowTexts(window.ResultListView, 0).mid(0, 5),
              QStringList({"Extension links", "30", "-", "-", "-"}));
}

// The window keeps its own copy: reading the database again and deleting the test in the data
// manager (another station's change, the browser's delete) leave it showing and working.
TEST_F(AnalysisWindowTest, SurvivesAReloadAndTheDeletionOfItsTest) {
    QPointer<TAnalyzeForm> window = new TAnalyzeForm(nullptr, &mainCtrl, Reloaded(*stored));
    window->show();
    ASSERT_EQ(manager->LoadMachines(), 1);
    ASSERT_EQ(manager->LoadTests(), 1);
    CZelTest* again = manager->FirstTestOfPerson(anna);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(manager->DeleteTest(*again));
    for (int show : {1, 0, 1}) {
        window->SetShowIndex(show);
        window->SetUnitsIndex(CZelAnalysisValues::ActualForce);
        window->SetComparisonIndex(show);
    }
    EXPECT_EQ(window->Test().Performances.size(), 3u);
    EXPECT_EQ(window->Test().MachineName, "Beinstrecker");
    EXPECT_EQ(RowTexts(window->ResultListView, 0).value(1), "50,0");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Activation lends the print and export hooks to the main window; closing withdraws them, and a
// hook kept by the main window after that does nothing.
TEST_F(AnalysisWindowTest, HooksFollowActivationAndClose) {
    QPointer<TAnalyzeForm> window = new TAnalyzeForm(nullptr, &mainCtrl, Reloaded(*stored));
    window->FormActivate();
    EXPECT_TRUE(mainCtrl.printEnabled);
    EXPECT_TRUE(mainCtrl.exportEnabled);
    EXPECT_EQ(CAnalysisCommandHooks::Owner(), window.data());
    ASSERT_TRUE(mainCtrl.printHandler);
    ASSERT_TRUE(mainCtrl.exportHandler);
    // The export asks for its file first; cancelled here.
    const auto exportHook = mainCtrl.exportHandler;
    exportHook(nullptr);
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].kind, "file");

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_FALSE(mainCtrl.printEnabled);
    EXPECT_FALSE(mainCtrl.exportEnabled);
    EXPECT_FALSE(mainCtrl.printHandler);
    exportHook(nullptr);
    EXPECT_EQ(dialogs.log.size(), 1u);
}

// The window system's activation, not only the handler: whichever of the two windows the user brings
// forward holds the hooks, and once both are closed nothing holds them.
TEST_F(AnalysisWindowTest, TheWindowBroughtForwardHoldsTheHooks) {
    QPointer<TAnalyzeForm> analysis = new TAnalyzeForm(nullptr, &mainCtrl, Reloaded(*stored));
    QPointer<TComparisonForm> comparison =
        new TComparisonForm(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), {Reloaded(*stored)});
    for (QWidget* window : {static_cast<QWidget*>(analysis), static_cast<QWidget*>(comparison),
                            static_cast<QWidget*>(analysis)}) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }, 5000));
        EXPECT_EQ(CAnalysisCommandHooks::Owner(), window);
        EXPECT_TRUE(mainCtrl.printEnabled);
        EXPECT_TRUE(mainCtrl.exportEnabled);
    }
    analysis->close();
    comparison->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(analysis.isNull() && comparison.isNull());
    EXPECT_EQ(CAnalysisCommandHooks::Owner(), nullptr);
    EXPECT_FALSE(mainCtrl.printEnabled);
    EXPECT_FALSE(mainCtrl.exportEnabled);
    EXPECT_FALSE(mainCtrl.printHandler);
}

// The report's chart copies: bars and lines of the results, bars and pie of the ratios; the window
// is left on lines and pie. Without curves there is no line chart.
TEST_F(AnalysisWindowTest, ChartCopiesForTheReport) {
    TAnalyzeForm window(nullptr, &mainCtrl, Reloaded(*stored));
    window.show();
    // The copies take every style; the window keeps the one the user chose.
    window.SetShowIndex(1);
    const QList<QImage> results = window.ResultChartCopies();
    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[0].isNull());
    EXPECT_FALSE(results[1].isNull());
    EXPECT_NE(results[0], results[1]);
    EXPECT_EQ(window.ShowIndex(), 1);
    const QList<QImage> ratios = window.RatioChartCopies();
    ASSERT_EQ(ratios.size(), 2);
    EXPECT_FALSE(ratios[0].isNull());
    EXPECT_FALSE(ratios[1].isNull());
    EXPECT_EQ(window.ComparisonIndex(), 0);

    CAnalysisTest manual = Reloaded(*stored);
    for (CAnalysisPerformance& performance : manual.Performances) {
        performance.Data.clear();
    }
    TAnalyzeForm hand(nullptr, &mainCtrl, manual);
    EXPECT_TRUE(hand.ResultChartCopies().value(1).isNull());

    // The comparison of a test without curves: its rate charts have no point and are left out.
    TComparisonForm comparison(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), {manual});
    comparison.ValueComboBox->setCurrentIndex(2);
    const QList<QImage> charts = comparison.ValueChartCopies();
    ASSERT_EQ(charts.size(), CZelComparison::kValueCount);
    for (int kind = 0; kind < CZelComparison::kValueCount; ++kind) {
        const bool rate = kind >= CZelComparison::Rate30 && kind <= CZelComparison::Rate90;
        EXPECT_EQ(charts[kind].isNull(), rate) << kind;
    }
    EXPECT_EQ(comparison.ValueComboBox->currentIndex(), 2);
}

// The comparison: a test without lever arm has no torque, so its entry has no point; clicking the
// one point selects that point's own row and "analysieren" asks for that test by its ID.
TEST_F(AnalysisWindowTest, ComparisonPointOpensItsOwnTest) {
    CZelTest* early = AddTest(QStringLiteral("Früh"), 44000.0, 0, {{0, 30}});
    ASSERT_NE(early, nullptr);
    const int earlyId = early->GetID();
    const int storedId = stored->GetID();
    std::vector<CAnalysisTest> tests{Reloaded(*stored), Reloaded(*early)};
    TComparisonForm window(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), std::move(tests));
    window.show();
    EXPECT_EQ(window.OriginLabel->text(), "Anna Berger");
    // The early test first; the stored one with its two movements.
    EXPECT_EQ(window.CountLabel->text(), "4");
    EXPECT_EQ(window.MachineComboBox->count(), 2);
    EXPECT_EQ(window.MovementComboBox->count(), 3);
    EXPECT_FALSE(window.AnalyzeLabel->isEnabled());

    window.MovementComboBox->setCurrentIndex(1);  // "Extension links"
    window.MovementComboBoxChange();
    EXPECT_EQ(window.CountLabel->text(), "3");
    window.ValueComboBox->setCurrentIndex(CZelComparison::Torque);
    window.ValueComboBoxChange();
    ASSERT_EQ(window.Points().size(), 2u);
    EXPECT_EQ(window.BestLabel->text(), "55,50");
    EXPECT_EQ(window.WorstLabel->text(), "49,95");
    EXPECT_EQ(window.BestNameLabel->text(), "Anna Berger");

    window.ComparisonChartClickSeries(0);
    EXPECT_EQ(window.SelectedRow(), 1);
    EXPECT_EQ(window.RecruitmentListView->indexOfTopLevelItem(window.RecruitmentListView->currentItem()), 1);
    EXPECT_EQ(window.HighlightedPoint(), 0);
    EXPECT_TRUE(window.AnalyzeLabel->isEnabled());
    window.AnalyzeLabelClick();
    ASSERT_EQ(mainCtrl.analysed.size(), 1u);
    EXPECT_EQ(mainCtrl.analysed[0], std::make_pair(anna->GetID(), storedId));

    // A row chosen in the other table follows into the first one; the unplotted row lights no point.
    window.RecruitmentListView->setCurrentItem(window.RecruitmentListView->topLevelItem(0));
    EXPECT_EQ(window.SelectedRow(), 0);
    EXPECT_EQ(window.HighlightedPoint(), -1);
    window.AnalyzeLabelClick();
    ASSERT_EQ(mainCtrl.analysed.size(), 2u);
    EXPECT_EQ(mainCtrl.analysed[1].second, earlyId);

    // Another movement is a new selection: no row chosen, nothing to analyse.
    window.MovementComboBox->setCurrentIndex(2);  // "Flexion links", only on the stored test
    window.MovementComboBoxChange();
    EXPECT_EQ(window.CountLabel->text(), "1");
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_FALSE(window.AnalyzeLabel->isEnabled());
}

}  // namespace

namespace {

// A filter change refills the tables without a selection: the red point of the row chosen before
// must go with it, or it marks whichever entry now has that row.
TEST_F(AnalysisWindowTest, AFilterChangeClearsTheChosenPoint) {
    ASSERT_NE(AddTest(QStringLiteral("Früh"), 44000.0, 310, {{0, 30}, {1, 35}}), nullptr);
    struct Case {
        const char* filter;
        std::function<void(TComparisonForm&)> change;
    };
    const Case cases[] = {
        {"movement",
         [](TComparisonForm& w) {
             w.MovementComboBox->setCurrentIndex(1);  // "Extension links": row 1 is now another entry
             w.MovementComboBoxChange();
         }},
        {"machine",
         [](TComparisonForm& w) {
             w.MachineComboBox->setCurrentIndex(1);
             w.MachineComboBoxChange();
         }},
    };
    for (const Case& c : cases) {
        std::vector<CAnalysisTest> tests;
        for (CZelTest* test = manager->FirstTestOfPerson(anna); test; test = manager->NextTestOfPerson()) {
            tests.push_back(Reloaded(*test));
        }
        TComparisonForm window(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), std::move(tests));
        window.show();
        ASSERT_EQ(window.CountLabel->text(), "5");
        // Row 1: the early test's flexion, chosen once in the table and once on the chart.
        for (const bool onChart : {false, true}) {
            if (onChart) {
                window.ComparisonChartClickSeries(1);
            } else {
                window.ResultListView->setCurrentItem(window.ResultListView->topLevelItem(1));
            }
            ASSERT_EQ(window.SelectedRow(), 1);
            ASSERT_EQ(window.HighlightedPoint(), 1);
            c.change(window);
            EXPECT_EQ(window.SelectedRow(), -1) << c.filter;
            EXPECT_EQ(window.HighlightedPoint(), -1) << c.filter << " chart " << onChart;
            EXPECT_TRUE(window.PointSeries->pointsConfiguration().isEmpty()) << c.filter;
            EXPECT_FALSE(window.AnalyzeLabel->isEnabled());
            // Back to every entry for the next round.
            window.MachineComboBox->setCurrentIndex(0);
            window.MachineComboBoxChange();
        }
    }
}

}  // namespace

namespace {

// Both sides of two movements, in the order "Extension links", "Extension rechts", "Flexion links",
// "Flexion rechts", each done twice: four bars with "Am besten" in a window too narrow for the whole
// names.
CAnalysisTest BothSides() {
    using AnalysisTestData::Performance;
    using AnalysisTestData::Ramp;
    std::vector<CAnalysisPerformance> performances;
    int movement = 1;
    for (const char* name : {"Extension links", "Extension rechts", "Flexion links", "Flexion rechts"}) {
        for (double result : {40.0 + movement, 42.0 + movement}) {
            performances.push_back(Performance(movement, QString::fromUtf8(name), result, Ramp()));
        }
        ++movement;
    }
    return AnalysisTestData::MakeTest(std::move(performances));
}

// Nine movements of both sides: the names under the bars no longer fit across at the window's
// usual size, so they stand upright, shortened by their other words, each with its side word whole
// and within the 40 % of the chart's height beyond which the chart cuts them.
TEST_F(AnalysisWindowTest, NamesOfManyMovementsStandUprightWithTheirSideWord) {
    using AnalysisTestData::Performance;
    using AnalysisTestData::Ramp;
    const QStringList names = {"Extension links",  "Extension rechts", "Flexion links",
                               "Flexion rechts",   "Abduktion links",  "Abduktion rechts",
                               "Adduktion links",  "Innenrotation rechts", "Außenrotation rechts"};
    std::vector<CAnalysisPerformance> performances;
    int movement = 1;
    for (const QString& name : names) {
        for (double result : {40.0 + movement, 42.0 + movement}) {
            performances.push_back(Performance(movement, name, result, Ramp()));
        }
        ++movement;
    }
    TAnalyzeForm window(nullptr, &mainCtrl, AnalysisTestData::MakeTest(std::move(performances)));
    window.resize(1180, 700);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }, 5000));
    QApplication::processEvents();
    QChart* chart = window.ResultChart->chart();
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->labelsAngle(), -90);
    const QStringList categories = axis->categories();
    ASSERT_EQ(categories.size(), names.size());
    const QFontMetricsF metrics(axis->labelsFont());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = categories[i].mid(categories[i].lastIndexOf(QStringLiteral("<br>")) + 4);
        const QString side = names[i].section(QLatin1Char(' '), -1);
        EXPECT_TRUE(name.endsWith(QLatin1Char(' ') + side)) << name.toStdString();
        EXPECT_FALSE(name.contains(QChar(0x2026))) << name.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(name), 0.4 * chart->size().height()) << name.toStdString();
    }
    // Two names stand across, whole.
    TAnalyzeForm two(nullptr, &mainCtrl, Reloaded(*stored));
    two.resize(1180, 700);
    two.show();
    QApplication::processEvents();
    auto* across = qobject_cast<QBarCategoryAxis*>(two.ResultChart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->labelsAngle(), 0);
    EXPECT_EQ(across->categories(),
              QStringList({QStringLiteral("Extension links"), QStringLiteral("Flexion links")}));
}

// Left and right on one machine: the bars and the lines name the two sides differently where the
// whole names do not fit, and every left colour is darker than every right one (apart also in grey).
TEST_F(AnalysisWindowTest, LeftAndRightAreToldApart) {
    TAnalyzeForm window(nullptr, &mainCtrl, BothSides());
    window.resize(700, 520);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }, 5000));
    QApplication::processEvents();
    QChart* chart = window.ResultChart->chart();
    const qreal share = chart->plotArea().width() / 4;

    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    const QStringList categories = axis->categories();
    ASSERT_EQ(categories.size(), 4);
    const QFontMetricsF metrics(axis->labelsFont());
    QStringList names;
    for (const QString& category : categories) {
        SCOPED_TRACE(category.toStdString());
        // Each line of a label fits under its bar, so the chart has nothing to cut.
        for (const QString& line : category.split(QStringLiteral("<br>"))) {
            EXPECT_LE(metrics.horizontalAdvance(line), share);
        }
        EXPECT_TRUE(category.startsWith(QStringLiteral("Am besten")));
        names << category.section(QStringLiteral("<br>"), -1);
    }
    EXPECT_TRUE(names[0].endsWith(" links") && names[2].endsWith(" links"));
    EXPECT_TRUE(names[1].endsWith(" rechts") && names[3].endsWith(" rechts"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 4);

    auto* bars = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 4);
    const auto lightness = [](const QColor& colour) {
        return CChartPalette::Lightness(colour.rgb() & 0xFFFFFF);
    };
    for (int leftBar : {0, 2}) {
        for (int rightBar : {1, 3}) {
            EXPECT_LT(lightness(bars->barSets()[leftBar]->color()) + 40.0,
                      lightness(bars->barSets()[rightBar]->color()));
        }
    }

    window.SetShowIndex(1);
    QApplication::processEvents();
    chart = window.ResultChart->chart();
    const QList<QLegendMarker*> markers = chart->legend()->markers();
    ASSERT_EQ(markers.size(), 4);
    QStringList legend;
    for (QLegendMarker* marker : markers) {
        legend << marker->label();
        // The legend's own width holds the whole label beside its marker.
        EXPECT_LE(QFontMetricsF(chart->legend()->font()).horizontalAdvance(marker->label()) + 20,
                  chart->legend()->geometry().width())
            << marker->label().toStdString();
    }
    EXPECT_EQ(QSet<QString>(legend.begin(), legend.end()).size(), 4);
    EXPECT_TRUE(legend[0].endsWith(" links"));
    EXPECT_TRUE(legend[1].endsWith(" rechts"));
    auto* extensionLeft = qobject_cast<QLineSeries*>(chart->series().value(0));
    auto* extensionRight = qobject_cast<QLineSeries*>(chart->series().value(1));
    auto* flexionLeft = qobject_cast<QLineSeries*>(chart->series().value(2));
    ASSERT_TRUE(extensionLeft && extensionRight && flexionLeft);
    EXPECT_NE(extensionLeft->pen().color(), extensionRight->pen().color());
    // Two movements of one side: a line pattern of their own.
    EXPECT_NE(extensionLeft->pen().style(), flexionLeft->pen().style());
}

// The windows are normal windows beside the main window: not kept on top, not capped in size, and
// opened below the main window's menu and tool bar instead of over them.
TEST_F(AnalysisWindowTest, WindowsOpenBelowTheMainWindowsBars) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("Datei"));
    main.addToolBar(QStringLiteral("Werkzeuge"))->addAction(QStringLiteral("Export"));
    main.setGeometry(20, 40, 760, 520);
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return main.isVisible(); }, 5000));
    QToolBar* bar = main.findChild<QToolBar*>();
    const int barsBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();

    QPointer<TAnalyzeForm> analysis = new TAnalyzeForm(&main, &mainCtrl, Reloaded(*stored));
    QPointer<TComparisonForm> comparison =
        new TComparisonForm(&main, &mainCtrl, QStringLiteral("Anna Berger"), {Reloaded(*stored)});
    for (QWidget* window : {static_cast<QWidget*>(analysis), static_cast<QWidget*>(comparison)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        EXPECT_GT(window->frameGeometry().top(), barsBottom);
        EXPECT_GE(window->width(), window->minimumWidth());
        window->close();
    }
}

// The rate and level columns say what they hold, in the windows; the exports keep their captions.
TEST_F(AnalysisWindowTest, CaptionsOfTheWindowsAndOfTheExports) {
    TAnalyzeForm analysis(nullptr, &mainCtrl, Reloaded(*stored));
    const QStringList shown = {"Bewegung",
                               "Gemessen [kg]",
                               "Tatsächlich [Nm]",
                               "Tatsächlich [kg]",
                               "Anstieg bis 30 % [kg/s]",
                               "Anstieg bis 60 % [kg/s]",
                               "Anstieg bis 90 % [kg/s]",
                               "30 % Kraft [kg]",
                               "60 % Kraft [kg]",
                               "90 % Kraft [kg]"};
    EXPECT_EQ(HeaderTexts(analysis.ResultListView), shown);
    for (int column = 4; column < 10; ++column) {
        EXPECT_FALSE(analysis.ResultListView->headerItem()->toolTip(column).isEmpty()) << column;
    }
    EXPECT_TRUE(analysis.ResultListView->headerItem()->toolTip(5).contains("60 %"));
    EXPECT_EQ(analysis.findChild<QAbstractButton*>("UnitsRadioGroup1")->text(),
              "Tatsächliches Drehmoment [Nm]");
    // What the analysis export writes.
    const CAnalysisExport::CData data = CAnalysisExport::FromTest(analysis.Test(), true);
    EXPECT_EQ(data.Results.Captions.mid(4), QStringList({"0-30% [kg/s]", "30-60% [kg/s]", "60-90% [kg/s]",
                                                         "0-30% [kg]", "30-60% [kg]", "60-90% [kg]"}));

    TComparisonForm comparison(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), {Reloaded(*stored)});
    EXPECT_EQ(HeaderTexts(comparison.RecruitmentListView).mid(4), shown.mid(4));
    EXPECT_EQ(HeaderTexts(comparison.ResultListView).value(5), "Tatsächliches Drehmoment [Nm]");
    EXPECT_EQ(comparison.ValueComboBox->itemText(CZelComparison::Torque), "Tatsächliches Drehmoment [Nm]");
    EXPECT_EQ(comparison.ValueComboBox->itemText(CZelComparison::Rate60), "Anstieg bis 60 % [kg/s]");
    EXPECT_FALSE(
        comparison.ValueComboBox->itemData(CZelComparison::Level90, Qt::ToolTipRole).toString().isEmpty());
    // What the comparison export writes.
    EXPECT_EQ(comparison.Comparison().ResultsTable(true).Captions.value(5), "Tatsächlicher Drehmoment [Nm]");
    EXPECT_EQ(comparison.Comparison().RecruitmentTable(true).Captions.value(5), "30-60% [kg/s]");
}

// A comparison of more than a thousand entries: every column of both tables is wide enough for its
// widest cell, also when that cell is far down (the row numbers from 1000 on, a long name at the end).
TEST_F(AnalysisWindowTest, ComparisonColumnsFitTheirWidestCellInALongTable) {
    std::vector<CAnalysisTest> tests;
    for (int i = 0; i < 1010; ++i) {
        CAnalysisTest test = AnalysisTestData::MakeTest(
            {AnalysisTestData::Performance(1, QStringLiteral("Extension"), 40 + i % 20)});
        test.ID = i + 1;
        test.Created = 44000.0 + i;
        tests.push_back(test);
    }
    tests.back().FirstName = QStringLiteral("Anna-Katharina Maximiliane");
    TComparisonForm window(nullptr, nullptr, QStringLiteral("Anna Berger"), tests);
    window.show();
    QApplication::processEvents();
    for (QTreeWidget* view : {window.ResultListView, window.RecruitmentListView}) {
        ASSERT_EQ(view->topLevelItemCount(), 1010);
        // The item view leaves this much room beside a cell's text.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int column = 0; column < view->columnCount(); ++column) {
            int widest = 0;
            for (int row = 0; row < view->topLevelItemCount(); ++row) {
                widest = std::max(
                    widest, view->fontMetrics().horizontalAdvance(view->topLevelItem(row)->text(column)));
            }
            EXPECT_GE(view->header()->sectionSize(column), widest + margins)
                << view->objectName().toStdString() << " column " << column;
        }
    }
}

// Axes with round marks from 0 and values written as the tables write them.
TEST_F(AnalysisWindowTest, RoundAxesAndTableNumbersOnTheCharts) {
    TAnalyzeForm analysis(nullptr, &mainCtrl, Reloaded(*stored));
    analysis.SetUnitsIndex(CZelAnalysisValues::ActualForce);
    auto* left = qobject_cast<QValueAxis*>(analysis.ResultChart->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->min(), 0.0);
    // Actual forces 18,25, 14,60 and 16,42: 0 to 20 in steps of 5 (room above the largest for its value).
    EXPECT_NEAR(left->max(), 20.0, 1e-9);
    EXPECT_EQ(left->tickCount(), 5);
    QStringList marks;
    for (QGraphicsItem* item : analysis.ResultChart->chart()->childItems()) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            marks << text->text();
        }
    }
    marks.sort();
    EXPECT_EQ(marks, QStringList({"14,6", "16,42", "18,25"}));

    // The comparison's force axis starts at 0 also when every value lies far above it.
    CZelTest* second = AddTest(QStringLiteral("Später"), 45100.0, 310, {{0, 55}, {1, 62}});
    ASSERT_NE(second, nullptr);
    TComparisonForm comparison(nullptr, &mainCtrl, QStringLiteral("Anna Berger"),
                               {Reloaded(*stored), Reloaded(*second)});
    auto* force = qobject_cast<QValueAxis*>(comparison.ComparisonChart->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->min(), 0.0);
    EXPECT_NEAR(force->max(), 70.0, 1e-9);
}

}  // namespace

namespace {

// Passes every question on to the scripted dialogs and notes for whom each file chooser was asked.
class COwnerRecordingDialogs final : public CaUserDialogs {
public:
    explicit COwnerRecordingDialogs(CaUserDialogs& inner) : m_inner(inner) {}
    void Message(const QString& text) override { m_inner.Message(text); }
    void Error(const QString& text) override { m_inner.Error(text); }
    bool Question(const QString& text, bool defaultYes) override {
        return m_inner.Question(text, defaultYes);
    }
    void ShowMessage(EIcon icon, const QString& text) override { m_inner.ShowMessage(icon, text); }
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return m_inner.GetOpenFileName(caption, folder, filter);
    }
    QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        owners.push_back(CDialogOwner::Window());
        return m_inner.GetSaveFileName(caption, folder, filter);
    }
    QString GetSaveFileNameAndFilter(const QString& caption, const QString& folder, const QString& filter,
                                     int& filterIndex) override {
        owners.push_back(CDialogOwner::Window());
        return m_inner.GetSaveFileNameAndFilter(caption, folder, filter, filterIndex);
    }
    QString GetExistingDirectory(const QString& caption, const QString& folder) override {
        return m_inner.GetExistingDirectory(caption, folder);
    }
    bool EnterPassword(QString& password) override { return m_inner.EnterPassword(password); }
    bool EnterNewPassword(QString& password, QString& repeated) override {
        return m_inner.EnterNewPassword(password, repeated);
    }

    std::vector<QObject*> owners;

private:
    CaUserDialogs& m_inner;
};

// The export runs from the main window's tool button, while the main window is the active one: its
// save dialog still belongs to the analysis or comparison window, so that it opens in front of it.
TEST_F(AnalysisWindowTest, ExportDialogsBelongToTheirWindow) {
    COwnerRecordingDialogs recorder(dialogs);
    SetUserDialogs(&recorder);
    TAnalyzeForm analysis(nullptr, &mainCtrl, Reloaded(*stored));
    analysis.show();
    analysis.FormActivate();
    mainCtrl.exportHandler(nullptr);
    TComparisonForm comparison(nullptr, &mainCtrl, QStringLiteral("Anna Berger"), {Reloaded(*stored)});
    comparison.show();
    comparison.FormActivate();
    mainCtrl.exportHandler(nullptr);
    SetUserDialogs(&dialogs);
    ASSERT_EQ(recorder.owners.size(), 2u);
    EXPECT_EQ(recorder.owners[0], &analysis);
    EXPECT_EQ(recorder.owners[1], &comparison);
    // Once the command is done, nothing is left named.
    EXPECT_EQ(CDialogOwner::Window(), nullptr);
}

}  // namespace
