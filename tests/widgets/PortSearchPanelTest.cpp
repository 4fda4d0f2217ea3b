// The port search the service windows share, against simulated units: what the automatic search does
// with a port where the unit does not answer, with no unit at all, and for a window that only wants
// to know where the unit is.

#include <gtest/gtest.h>

#include <QWidget>

#include "device/DeviceTestSupport.h"
#include "widgets/CPortSearchPanel.h"

namespace {

class PortSearchPanelTest : public SimulatedPortsTest {
protected:
    // The search thread must be gone before the simulated ports are.
    void TearDown() override {
        panel.Stop();
        SimulatedPortsTest::TearDown();
    }

    QWidget window;
    CPortSearchPanel panel{&window, false, QStringLiteral("StatePanel"), QStringLiteral("Suchen...")};
    int started = 0;
    int notFound = 0;
    QStringList attempts;
};

TEST_F(PortSearchPanelTest, AUnitThatDoesNotAnswerOnItsPortIsLookedForAgain) {
    ports.Add("unit");
    panel.OnStarted([&] { ++started; });
    // The first attempt fails as if the unit had been pulled in between.
    panel.TakeFirstPort(
        [&](const QString& port) {
            attempts << port;
            return attempts.size() > 1;
        },
        [&] { ++notFound; });
    panel.Start();
    ASSERT_TRUE(WaitUntil([&] { return attempts.size() == 2; }));
    EXPECT_EQ(attempts, QStringList({"unit", "unit"}));
    EXPECT_EQ(started, 2);
    // Connected: the search has let go of the ports and stays ended.
    EXPECT_FALSE(panel.IsSearching());
    panel.Poll();
    EXPECT_EQ(attempts.size(), 2);
    EXPECT_EQ(notFound, 0);
}

TEST_F(PortSearchPanelTest, WithoutAUnitTheWindowHearsSoOnceAScanIsComplete) {
    ports.Add("mute")->SetSilent(true);
    panel.TakeFirstPort(
        [&](const QString& port) {
            attempts << port;
            return true;
        },
        [&] { ++notFound; });
    panel.Start();
    ASSERT_TRUE(WaitUntil([&] { return notFound > 0; }));
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_TRUE(panel.IsSearching());
}

TEST_F(PortSearchPanelTest, AReportedPortIsFollowedUntilTheUnitIsGone) {
    auto unit = ports.Add("unit");
    QString reported = QStringLiteral("none yet");
    panel.ReportFirstPort([&](const QString& port) { reported = port; });
    panel.Start();
    ASSERT_TRUE(WaitUntil([&] { return reported == "unit"; }));
    EXPECT_TRUE(panel.IsSearching());
    unit->SetPresent(false);
    ASSERT_TRUE(WaitUntil([&] { return reported.isEmpty(); }));
}

}  // namespace
