#pragma once

#include <QByteArray>
#include <QString>

#include "service/CCalibrationMeasurement.h"

class Comrap;

// The calibration of the unit's scaling (register 120) with a known weight, without a window: the
// measurement on the stream, the new scaling from the ratio of known to measured weight, and the
// write. The unit multiplies its raw reading by this register, so a value from a failed read, a
// garbled line or a division by nearly nothing would make every later test wrong: nothing is
// written unless every check below has passed.
//
// The caller owns the port and the clock: it calls Poll from a timer with the time of its
// monotonic clock, so that no call waits longer than a register transaction.
class CCalibrator {
public:
    static constexpr int ScalingRegister = 120;
    static constexpr int DefaultScaling = 1500;
    static constexpr int MinLines = 100;
    static constexpr int MinAveragedLines = 50;
    static constexpr double MinWeightKg = 0.5;
    static constexpr double MinFactor = 0.5;
    static constexpr double MaxFactor = 2.0;
    static constexpr int MaxScaling = 99999;
    // How close the measured weight must come to the known one to count as calibrated.
    static constexpr double ToleranceGrams = 600;
    static constexpr double TolerancePounds = 1;

    enum class EResult {
        Success,           // written, and the measured weight agrees with the known one
        Mismatch,          // written, but the weights differ: the technician measures again
        NoUnit,            // no port, or register 120 did not read as a number
        StillStreaming,    // the unit did not stop sending
        TooFewLines,       // fewer than MinLines data lines in the measurement
        TooLight,          // the measured weight is not above MinWeightKg
        FactorOutOfRange,  // known / measured is not between MinFactor and MaxFactor
        ValueOutOfRange,   // the new scaling is not between 1 and MaxScaling
        WriteFailed,       // the unit did not echo the written value
    };
    struct SOutcome {
        EResult result = EResult::NoUnit;
        int newValue = 0;
        double measuredKg = 0;
        bool Written() const { return result == EResult::Success || result == EResult::Mismatch; }
    };
    // The known weight with what the technician typed: in imperial mode the comparison is made in
    // whole pounds as entered.
    struct SKnownWeight {
        double kg = 0;
        bool imperial = false;
        int pounds = 0;
    };

    // The port is not owned and must outlive its use here.
    explicit CCalibrator(Comrap& port) : m_port(&port) {}
    // The unit was found again, possibly on another port: what was read and written stays known.
    void SetPort(Comrap& port) { m_port = &port; }

    // Reads register 120 as the value to restore when the technician rejects the calibration.
    // False when it did not read as a number (then nothing is ever restored).
    bool ReadScalingAtConnection();
    int ScalingAtConnection() const { return m_scalingAtConnection; }
    bool ScalingAtConnectionValid() const;

    // Sends Go and starts the measuring time at nowMs. False when the write failed.
    bool StartMeasurement(qint64 nowMs);
    // Takes the data lines that have arrived, stamped with nowMs. True once the measuring time is
    // over (then Finish).
    bool Poll(qint64 nowMs);
    const CCalibrationMeasurement& Measurement() const { return m_measurement; }

    // Stops the stream, checks, computes and writes the new scaling.
    SOutcome Finish(const SKnownWeight& known);

    // Writes the factory scaling "01500". True on the unit's echo.
    bool RestoreDefaults();
    // Writes back the scaling read at connection; false (nothing written) when that read failed.
    bool RestoreScalingAtConnection();
    // Register 120 was written (or a write was sent) in this session.
    bool Changed() const { return m_changed; }

    // The checks and the arithmetic of Finish on given values: Success when the new value may be
    // written (newValue set), else the reason it must not.
    static EResult Compute(double knownKg, int lines, double measuredKg, int scaling, int& newValue);
    // Whether the measured weight agrees with the known one, in the unit the technician entered.
    static bool WithinTolerance(const SKnownWeight& known, double measuredKg);
    // The register text of a scaling: at least five digits ("01541").
    static QByteArray ScalingText(int value);
    // The message of an outcome.
    static QString Text(EResult result, int lines = 0);

private:
    // Stop, then make sure no more data lines come.
    bool StopStream();

    Comrap* m_port;
    CCalibrationMeasurement m_measurement;
    QByteArray m_buffer;
    int m_scalingAtConnection = -999;
    bool m_changed = false;
};
