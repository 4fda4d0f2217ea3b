// Calibration against the simulator program on a pseudo-terminal, in real time: the written scaling
// changes what the unit reports, rejecting it restores the old one, and a silent unit gets nothing.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "device/Comrap.h"
#include "device/DeviceTestSupport.h"
#include "service/CCalibrator.h"

namespace {

// Polls as the window's timer does; stops early once the unit has gone quiet, as the window does.
void RunMeasurement(CCalibrator& calibrator) {
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(calibrator.StartMeasurement(clock.elapsed()));
    while (!calibrator.Poll(clock.elapsed()) && !calibrator.Measurement().IsSilent(clock.elapsed())) {
        QThread::msleep(10);
    }
}

TEST(CalibrationEndToEnd, TheWrittenScalingMakesTheUnitReportTheKnownWeight) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--register", "120=1500", "--peak", "14.6", "--noise", "0",
                                                 "--onset", "0", "--plateau", "1000", "--verbose"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/")) << simulator.Path().toStdString();
    Comrap port(simulator.Path(), 9600, 8, 0);
    ASSERT_TRUE(port.Wake());
    CCalibrator calibrator(port);
    ASSERT_TRUE(calibrator.ReadScalingAtConnection());
    EXPECT_EQ(calibrator.ScalingAtConnection(), 1500);

    RunMeasurement(calibrator);
    EXPECT_NEAR(calibrator.Measurement().Weight(), 14.6, 1e-9);
    const CCalibrator::SOutcome outcome = calibrator.Finish({15.0, false, 0});
    EXPECT_EQ(outcome.result, CCalibrator::EResult::Success);
    EXPECT_EQ(outcome.newValue, 1541);
    EXPECT_TRUE(WaitUntil([&] { return simulator.Log().contains("W120=01541 -> M120=01541"); }, 5000));

    // Measuring again, the unit now reports the known weight.
    RunMeasurement(calibrator);
    EXPECT_NEAR(calibrator.Measurement().Weight(), 15.0, 1e-9);
    calibrator.Finish({15.0, false, 0});

    // "Nein" on closing: the scaling read at connection goes back.
    EXPECT_TRUE(calibrator.RestoreScalingAtConnection());
    EXPECT_EQ(port.ReadRegister(120), 1500);
}

TEST(CalibrationEndToEnd, ASilentUnitGetsNothingWritten) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--silent", "--verbose"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    Comrap port(simulator.Path(), 9600, 8, 0);
    EXPECT_FALSE(port.Wake());
    CCalibrator calibrator(port);
    EXPECT_FALSE(calibrator.ReadScalingAtConnection());
    RunMeasurement(calibrator);
    const CCalibrator::SOutcome outcome = calibrator.Finish({15.0, false, 0});
    EXPECT_FALSE(outcome.Written());
    EXPECT_FALSE(calibrator.RestoreScalingAtConnection());
    EXPECT_FALSE(simulator.Log().contains("W120")) << simulator.Log().constData();
    EXPECT_FALSE(calibrator.Changed());
}

}  // namespace
