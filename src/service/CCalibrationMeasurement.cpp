/*
 * Collects timestamped weight samples from DiscardMs after Begin until DiscardMs + DurationMs, and
 * reports the mean of those from the final AveragedMs. Begin must come first: it sets the start
 * time and empties the samples that Add, Weight and the counts read.
 */
#include "service/CCalibrationMeasurement.h"

#include <algorithm>

void CCalibrationMeasurement::Begin(qint64 startMs) {
    m_startMs = startMs;
    m_samples.clear();
}

void CCalibrationMeasurement::Add(qint64 nowMs, double kg) {
    const qint64 t = nowMs - m_startMs;
    // With the start at 1000, a sample at 1400 (t = 400) or at 6500 (t = 5500) is dropped, and one
    // from 1500 to 6499 is kept.
    if (t < DiscardMs || t >= DiscardMs + DurationMs) {
        return;
    }
    m_samples.append({nowMs, kg});
}

double CCalibrationMeasurement::Progress(qint64 nowMs) const {
    const double p = double(nowMs - m_startMs) / double(DiscardMs + DurationMs);
    return std::clamp(p, 0.0, 1.0);
}

int CCalibrationMeasurement::AveragedCount() const {
    const qint64 from = AveragedFromMs();
    return int(std::count_if(m_samples.begin(), m_samples.end(),
                             [from](const Sample& s) { return s.atMs >= from; }));
}

bool CCalibrationMeasurement::IsSilent(qint64 nowMs) const {
    // Before the first sample, silence is counted from the end of the lead-in, so the lead-in
    // itself is not counted as silence.
    const qint64 last = m_samples.isEmpty() ? m_startMs + DiscardMs : m_samples.last().atMs;
    return nowMs - last > SilenceMs;
}

double CCalibrationMeasurement::Weight() const {
    const qint64 from = AveragedFromMs();
    double sum = 0;
    int n = 0;
    for (const Sample& s : m_samples) {
        if (s.atMs >= from) {
            sum += s.kg;
            ++n;
        }
    }
    return n == 0 ? 0.0 : sum / n;
}
