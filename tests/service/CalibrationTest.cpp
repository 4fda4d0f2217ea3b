// Calibration of the unit's scaling: the arithmetic and every guard before register 120 is written,
// driven against the in-process simulated unit with a clock of the test's own.

#include <gtest/gtest.h>

#include "device/Comrap.h"
#include "device/DeviceTestSupport.h"
#include "service/CCalibrationMeasurement.h"
#include "service/CCalibrationWeight.h"
#include "service/CCalibrator.h"

namespace {

using EResult = CCalibrator::EResult;

// The writes of register 120 the unit received.
QList<QByteArray> ScalingWrites(const CSimulatedUnit& unit) {
    // Keeps only the writes of register 120 and trims their line ending, so they compare with
    // strings like "W120=01541"; other commands sent to the unit are left out.
    QList<QByteArray> writes;
    for (const CSimulatedUnit::Written& w : unit.Writes()) {
        if (w.bytes.startsWith("W120=")) {
            writes.append(w.bytes.trimmed());
        }
    }
    return writes;
}

class CalibrationTest : public SimulatedPortsTest {
protected:
    // Feeds one data line every 20 ms until lastMs (or until the measurement is over), polling as
    // the window's timer does.
    void Measure(CCalibrator& calibrator, CSimulatedUnit& unit, int tenths, qint64 lastMs = 1 << 30) {
        // The measurement starts at time 0 and each step is a 20 ms tick, at most 500 of them;
        // with lastMs at its default every tick gets a line, and with 0 none ever does.
        ASSERT_TRUE(calibrator.StartMeasurement(0));
        for (qint64 t = 0; t < 10000; t += 20) {
            if (t < lastMs) {
                unit.Queue(CUnitProtocol::DataLine(tenths));
            }
            if (calibrator.Poll(t)) {
                return;
            }
        }
        FAIL() << "the measurement never ended";
    }
};

// One attempt: the unit's starting register 120, its steady reading in tenths, the known weight in
// kilograms entered in metric mode, and what Finish must return and send.
struct CalibrationCase {
    const char* name;
    QByteArray scaling;  // register 120 of the unit
    int tenths;          // what the unit reports with the weight hanging
    double knownKg;
    EResult result;
    QByteArray written;  // the one write of register 120, or empty for none
};

// The expected writes are the old scaling times the known weight over the reading, with the
// fraction dropped: 1500 × 15 / 14.2 = 1584.5 gives 01584, and 100 × 15 / 14.6 = 102.7 gives
// 00102. The refusals use the same figures: 15 / 5.0 is a factor of 3, 7 / 14.6 is about 0.48, and
// 80000 × 15 / 10.0 = 120000 needs six digits. A mismatch still writes.
TEST_F(CalibrationTest, WritesOnlyAValidatedScaling) {
    const CalibrationCase cases[] = {
        {"14.6 of 15 kg, within 600 g", "01500", 146, 15.0, EResult::Success, "W120=01541"},
        {"14.2 of 15 kg, measure again", "01500", 142, 15.0, EResult::Mismatch, "W120=01584"},
        {"small scaling is padded", "00100", 146, 15.0, EResult::Success, "W120=00102"},
        {"measured nothing", "01500", 0, 15.0, EResult::TooLight, ""},
        {"measured only 0.5 kg", "01500", 5, 0.5, EResult::TooLight, ""},
        {"register read fails", "15x0", 146, 15.0, EResult::NoUnit, ""},
        {"register reads -999", "-999", 146, 15.0, EResult::NoUnit, ""},
        {"register reads 0", "00000", 146, 15.0, EResult::ValueOutOfRange, ""},
        {"factor 3 refused", "01500", 50, 15.0, EResult::FactorOutOfRange, ""},
        {"factor below 0.5 refused", "01500", 146, 7.0, EResult::FactorOutOfRange, ""},
        {"new value beyond five digits", "80000", 100, 15.0, EResult::ValueOutOfRange, ""},
    };
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = ports.Add("unit");
        unit->SetRegister(120, c.scaling);
        Comrap port("unit", 9600, 8, 0);
        CCalibrator calibrator(port);
        // The result is not checked because some cases give it a register that cannot be read.
        calibrator.ReadScalingAtConnection();
        Measure(calibrator, *unit, c.tenths);
        const CCalibrator::SOutcome outcome = calibrator.Finish({c.knownKg, false, 0});
        EXPECT_EQ(outcome.result, c.result);
        // The measured weight is the reading's tenths × 0.1 in every case, refused or not.
        EXPECT_NEAR(outcome.measuredKg, c.tenths * 0.1, 1e-9);
        if (c.written.isEmpty()) {
            EXPECT_TRUE(ScalingWrites(*unit).isEmpty());
            EXPECT_FALSE(outcome.Written());
        } else {
            EXPECT_EQ(ScalingWrites(*unit), QList<QByteArray>{c.written});
            EXPECT_EQ(unit->Writes().last().bytes.trimmed(), c.written);
        }
        // Removing the port lets the next case add a fresh unit under the same name.
        ports.Remove("unit");
    }
}

TEST_F(CalibrationTest, TheMeanOfTheLastTwoSecondsCountsNotTheLeadInOrASingleLine) {
    auto unit = ports.Add("unit");
    Comrap port("unit", 9600, 8, 0);
    CCalibrator calibrator(port);
    ASSERT_TRUE(calibrator.StartMeasurement(0));
    // The weight swings at first (discarded half second: 40 kg), settles, and one line at the very
    // end is a spike: the mean of the last two seconds stays near 14.6 kg.
    for (qint64 t = 0;; t += 20) {
        int tenths = t < 500 ? 400 : (t < 3500 ? 130 : 146);
        if (t == 5480) {
            tenths = 900;
        }
        unit->Queue(CUnitProtocol::DataLine(tenths));
        if (calibrator.Poll(t)) {
            break;
        }
    }
    const CCalibrationMeasurement& m = calibrator.Measurement();
    // The lead-in lines up to 480 ms are not counted. The 250 counted lines run from 500 ms to
    // 5480 ms, where Poll ends the measurement, and only the last 100, from 3500 ms on, are
    // averaged: 99 at 14.6 kg plus the 90 kg spike, which gives 15.354 kg.
    EXPECT_EQ(m.Count(), 250);
    EXPECT_EQ(m.AveragedCount(), 100);
    EXPECT_NEAR(m.Weight(), (99 * 14.6 + 90.0) / 100, 1e-9);
}

TEST_F(CalibrationTest, AUnitThatFallsSilentOrVanishesWritesNothing) {
    for (const bool vanish : {false, true}) {
        SCOPED_TRACE(vanish ? "vanishes at 3 s" : "silent from the start");
        auto unit = ports.Add("unit");
        Comrap port("unit", 9600, 8, 0);
        CCalibrator calibrator(port);
        ASSERT_TRUE(calibrator.ReadScalingAtConnection());
        // Without a vanish no line is ever queued; with one, lines stop after 3000 ms, so by 4500
        // ms the unit has been quiet for 1.5 s.
        Measure(calibrator, *unit, 146, vanish ? 3000 : 0);
        EXPECT_TRUE(calibrator.Measurement().IsSilent(4500));
        if (vanish) {
            // The unit is taken away only after measuring; Finish still refuses with TooFewLines
            // and sends nothing.
            unit->SetPresent(false);
        }
        const CCalibrator::SOutcome outcome = calibrator.Finish({15.0, false, 0});
        EXPECT_EQ(outcome.result, EResult::TooFewLines);
        EXPECT_TRUE(ScalingWrites(*unit).isEmpty());
        EXPECT_FALSE(calibrator.Changed());
        ports.Remove("unit");
    }
}

TEST_F(CalibrationTest, AWriteWithoutItsEchoIsAFailure) {
    auto unit = ports.Add("unit");
    // Every write of the register is answered with 01500, so the echo of the new value does not
    // match: the result is WriteFailed, yet Changed reports true.
    unit->SetWriteEcho("01500");  // the unit kept its old value
    Comrap port("unit", 9600, 8, 0);
    CCalibrator calibrator(port);
    Measure(calibrator, *unit, 146);
    EXPECT_EQ(calibrator.Finish({15.0, false, 0}).result, EResult::WriteFailed);
    EXPECT_TRUE(calibrator.Changed());
}

TEST_F(CalibrationTest, RestoresOnlyAValidlyReadScaling) {
    auto unit = ports.Add("unit");
    unit->SetRegister(120, "01480");
    {
        Comrap port("unit", 9600, 8, 0);
        CCalibrator calibrator(port);
        ASSERT_TRUE(calibrator.ReadScalingAtConnection());
        // RestoreDefaults writes 01500 whatever was read; restoring afterwards sends back the
        // 01480 read at connection.
        EXPECT_TRUE(calibrator.RestoreDefaults());
        EXPECT_EQ(unit->Writes().last().bytes, "W120=01500\r\n");
        EXPECT_TRUE(calibrator.RestoreScalingAtConnection());
        EXPECT_EQ(unit->Writes().last().bytes, "W120=01480\r\n");
    }
    unit->SetRegister(120, "garbled");
    Comrap port("unit", 9600, 8, 0);
    CCalibrator calibrator(port);
    EXPECT_FALSE(calibrator.ReadScalingAtConnection());
    // A failed read leaves nothing to restore, so no third write of register 120 is sent.
    EXPECT_FALSE(calibrator.RestoreScalingAtConnection());
    EXPECT_TRUE(ScalingWrites(*unit).size() == 2);
}

// The metric cases show a 600 g limit that holds both below and above the known weight. The
// divisor in the imperial cases is 1 / 0.454, so they measure 33.9 lb and 34.1 lb against the
// entered 33 lb: 0.9 lb off passes, 1.1 lb fails.
TEST(CalibrationArithmetic, ToleranceIsJudgedInTheEnteredUnit) {
    struct Case {
        CCalibrator::SKnownWeight known;
        double measuredKg;
        bool within;
    } cases[] = {
        {{15.0, false, 0}, 14.4, true},    // 600 g off
        {{15.0, false, 0}, 14.39, false},  // 610 g off
        {{15.5, false, 0}, 16.1, true},    // 600 g over
        {{33 * 0.454, true, 33}, 33.9 / 2.2026431718061673297, true},
        {{33 * 0.454, true, 33}, 34.1 / 2.2026431718061673297, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCalibrator::WithinTolerance(c.known, c.measuredKg), c.within) << c.measuredKg;
    }
}

TEST(CalibrationWeight, GramsStepCarriesIntoKilograms) {
    struct Case {
        int kilos, grams, wantKilos, wantGrams;
    } cases[] = {
        {15, -100, 14, 900},   {15, 1000, 16, 0}, {15, 500, 15, 500}, {0, -100, 0, 0},  // never below nothing
        {300, 1000, 300, 900},
    };
    // Negative grams borrow a kilogram and 1000 g carry into one; at 0 kg a step down stays at 0
    // g, and at 300 kg a step up stops at 900 g.
    for (const Case& c : cases) {
        int kilos = c.kilos;
        int grams = c.grams;
        CCalibrationWeight::NormaliseGrams(kilos, grams);
        EXPECT_EQ(kilos, c.wantKilos) << c.kilos << " kg " << c.grams << " g";
        EXPECT_EQ(grams, c.wantGrams) << c.kilos << " kg " << c.grams << " g";
    }
}

TEST(CalibrationWeight, ImperialWeightIsARealNumberAndTheSettingKeepsItsMeaning) {
    // 33 lb are 14.982 kg, not 14.
    EXPECT_NEAR(CCalibrationWeight::KnownKilogramsImperial(33), 14.982, 1e-9);
    EXPECT_NEAR(CCalibrationWeight::KnownKilogramsMetric(14, 900), 14.9, 1e-9);
    // The setting: tenths of a kilogram in imperial mode, grams in metric mode.
    EXPECT_EQ(CCalibrationWeight::FromSettingImperial(150), 33);
    EXPECT_EQ(CCalibrationWeight::ToSettingImperial(33), 150);
    int kilos = 0;
    int grams = 0;
    CCalibrationWeight::FromSettingMetric(15300, kilos, grams);
    EXPECT_EQ(kilos, 15);
    EXPECT_EQ(grams, 300);
    EXPECT_EQ(CCalibrationWeight::ToSettingMetric(kilos, grams), 15300);
    // Opening and closing the window in imperial mode leaves the weight as it was.
    for (int pounds : {1, 33, 100, 299, 300}) {
        EXPECT_EQ(CCalibrationWeight::FromSettingImperial(CCalibrationWeight::ToSettingImperial(pounds)),
                  pounds);
    }
}

}  // namespace
