#pragma once

#include <QVector>

// The weight the unit reports while the calibration weight hangs freely: the first half second
// after Go is discarded (the unit settles and the weight may still swing), then five seconds of
// data lines are collected, and the weight is the mean of the samples of the last two seconds.
// Times are milliseconds of any monotonic clock; the caller stamps each sample as it arrives.
class CCalibrationMeasurement {
public:
    static constexpr qint64 DiscardMs = 500;
    static constexpr qint64 DurationMs = 5000;
    static constexpr qint64 AveragedMs = 2000;

    void Begin(qint64 startMs);
    // A sample that arrived at nowMs; ignored outside the measuring time.
    void Add(qint64 nowMs, double kg);
    bool IsOver(qint64 nowMs) const { return nowMs - m_startMs >= DiscardMs + DurationMs; }
    // 0 to 1 over the whole measurement, lead-in included.
    double Progress(qint64 nowMs) const;

    // Samples taken in the measuring time.
    int Count() const { return int(m_samples.size()); }
    // The newest sample, for the live display; 0 before the first.
    double Latest() const { return m_samples.isEmpty() ? 0.0 : m_samples.last().kg; }
    // Samples taken in the last two seconds, of which Weight is the mean.
    int AveragedCount() const;
    // The mean of the samples of the last two seconds; 0 when there are none.
    double Weight() const;
    // No sample for a second after the lead-in: the unit has gone quiet or away.
    bool IsSilent(qint64 nowMs) const;
    static constexpr qint64 SilenceMs = 1000;

private:
    struct Sample {
        qint64 atMs;
        double kg;
    };
    qint64 AveragedFromMs() const { return m_startMs + DiscardMs + DurationMs - AveragedMs; }

    qint64 m_startMs = 0;
    QVector<Sample> m_samples;
};
