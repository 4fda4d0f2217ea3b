// The general data acquisition: a recording of the chosen length on a simulated unit, and a unit
// that goes quiet.

#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "service/CGeneralAcquisition.h"

namespace {

using GeneralAcquisitionTest = SimulatedPortsTest;

TEST_F(GeneralAcquisitionTest, RecordsTheChosenSecondsAndTheirMaximum) {
    auto unit = ports.Add("unit");
    unit->SetStream(DataLines(200, 31) + DataLines(1, 427) + DataLines(400, 52));
    CGeneralAcquisition acquisition;
    int data = 0;
    int finished = 0;
    acquisition.SetOnData([&] { ++data; });
    acquisition.SetOnFinished([&] { ++finished; });
    ASSERT_TRUE(acquisition.Start("unit", 10));
    ASSERT_TRUE(WaitUntil([&] { return finished == 1; }));
    EXPECT_FALSE(acquisition.IsRunning());
    EXPECT_GE(data, 1);
    EXPECT_EQ(acquisition.Samples().size(), 500);
    EXPECT_NEAR(acquisition.Maximum(), 42.7, 1e-9);
    EXPECT_NEAR(acquisition.Current(), 5.2, 1e-9);
    // Stopped at the end.
    EXPECT_EQ(unit->Writes().last().bytes, "Q\r\n");
    // A recording that ended normally is not reported as lost.
    EXPECT_FALSE(acquisition.CheckLost());
}

TEST_F(GeneralAcquisitionTest, AQuietUnitIsLostAfterASecondAndAMissingPortDoesNotStart) {
    auto unit = ports.Add("unit");
    unit->SetStream(DataLines(100, 20));
    qint64 now = 0;
    CGeneralAcquisition acquisition;
    acquisition.SetClock([&] { return now; });
    ASSERT_TRUE(acquisition.Start("unit", 10));
    ASSERT_TRUE(WaitUntil([&] { return acquisition.Samples().size() == 100; }));
    // The clock stays at 0 while all 100 lines arrive, so at 1000 ms the unit still counts as
    // present and only past 1000 ms is it lost.
    now = 1000;
    EXPECT_FALSE(acquisition.CheckLost());
    now = 1001;
    EXPECT_TRUE(acquisition.CheckLost());
    // Reporting the loss stops the recording.
    EXPECT_FALSE(acquisition.IsRunning());
    EXPECT_FALSE(acquisition.CheckLost());  // once

    // No port named "nothing" was added, so Start fails.
    EXPECT_FALSE(acquisition.Start("nothing", 10));
    EXPECT_FALSE(acquisition.IsRunning());
}

TEST(GeneralAcquisitionEndToEnd, TenSecondsOnTheSimulatorAndAPulledUnit) {
    {
        SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--peak", "42.7", "--onset", "2"});
        ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
        CGeneralAcquisition acquisition;
        int finished = 0;
        acquisition.SetOnFinished([&] { ++finished; });
        ASSERT_TRUE(acquisition.Start(simulator.Path(), 10));
        // These run on the real clock against the simulator program, so the waits allow up to 30
        // s.
        ASSERT_TRUE(WaitUntil([&] { return finished == 1; }, 30000));
        EXPECT_EQ(acquisition.Samples().size(), 500);
        EXPECT_NEAR(acquisition.Maximum(), 42.7, 1e-9);
    }
    // Pulled after two seconds: the recording ends as lost instead of waiting for ever.
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--exit-after", "100"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    CGeneralAcquisition acquisition;
    ASSERT_TRUE(acquisition.Start(simulator.Path(), 10));
    // CheckLost is polled on the real clock until the quiet unit counts as lost, which also stops
    // the recording.
    ASSERT_TRUE(WaitUntil([&] { return acquisition.CheckLost(); }, 30000));
    EXPECT_FALSE(acquisition.IsRunning());
    // Fewer than 500 samples: the recording never reached its ten seconds.
    EXPECT_LT(acquisition.Samples().size(), 500);
}

}  // namespace
