// The general data acquisition window against a simulated unit.

#include <gtest/gtest.h>

#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>

#include "device/DeviceTestSupport.h"
#include "service/CGeneralAcquisition.h"
#include "service/ui/FGDAForm.h"
#include "support/CScriptedUserDialogs.h"

namespace {

class GDAFormTest : public SimulatedPortsTest {
protected:
    // The chart's first series cast to a line series; the cast gives null if that series is of
    // another type.
    QLineSeries* Series(TGDAForm& form) {
        return qobject_cast<QLineSeries*>(
            form.findChild<QChartView*>("TestChart")->chart()->series().first());
    }
    CScriptedUserDialogs dialogs;
};

TEST_F(GDAFormTest, TenSecondsShowFiveHundredPointsAndThePeak) {
    auto unit = ports.Add("unit");
    unit->SetStream(DataLines(250, 0) + DataLines(1, 427) + DataLines(300, 10));
    TGDAForm form(nullptr, dialogs);
    auto* start = form.findChild<QPushButton*>("StartButton");
    // Start stays disabled until the window's search has found the unit.
    EXPECT_FALSE(start->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return start->isEnabled(); }));
    EXPECT_EQ(form.findChild<QLabel*>("ConnectionLabel")->text(), "Gerät gefunden unter unit");
    form.findChild<QSpinBox*>("TimeUpDown")->setValue(10);
    form.StartButtonClick();
    ASSERT_TRUE(WaitUntil([&] { return !form.IsRecording() && start->isEnabled(); }));
    QLineSeries* series = Series(form);
    // Ten seconds give 500 points, the last at x = 10.0 s, so one point per 20 ms; the 42.7 peak
    // shows as 42 and the last kept line's 1.0 as 1.
    EXPECT_EQ(series->count(), 500);
    EXPECT_DOUBLE_EQ(series->at(499).x(), 10.0);
    EXPECT_EQ(form.findChild<QLabel*>("MaxLabel")->text(), "42");
    EXPECT_EQ(form.findChild<QLabel*>("CurrentLabel")->text(), "1");
    auto* timeAxis = qobject_cast<QValueAxis*>(series->attachedAxes().first());
    EXPECT_DOUBLE_EQ(timeAxis->max(), 10);
    EXPECT_EQ(timeAxis->titleText(), "Zeit [s]");
    // A normal run shows no message at all.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(GDAFormTest, AUnitThatGoesQuietEndsTheRecordingWithAMessage) {
    auto unit = ports.Add("unit");
    unit->SetStream(DataLines(60, 10));
    TGDAForm form(nullptr, dialogs);
    qint64 now = 0;
    // The acquisition's clock is replaced so the quiet time can be set directly instead of waited
    // for.
    form.Acquisition().SetClock([&] { return now; });
    auto* start = form.findChild<QPushButton*>("StartButton");
    ASSERT_TRUE(WaitUntil([&] { return start->isEnabled(); }));
    form.StartButtonClick();
    ASSERT_TRUE(WaitUntil([&] { return Series(form)->count() == 60; }));
    // With no new lines, the clock moves to 1500 ms and the watch timer is fired by hand, so the
    // window notices the loss.
    now = 1500;
    form.WatchTimerTimer();
    EXPECT_FALSE(form.IsRecording());
    EXPECT_TRUE(dialogs.Saw("message", "keine Messwerte mehr"));
    // The search runs again and finds the unit.
    ASSERT_TRUE(WaitUntil([&] { return start->isEnabled(); }));
}

}  // namespace
