/*
 * Builds a sine tone as signed 16-bit samples, with a linear fade at both ends.
 */
#include "testrun/CSineTone.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>

QByteArray CSineTone::Samples(int frequencyHz, int durationMs, int sampleRate) {
    if (frequencyHz <= 0 || durationMs <= 0 || sampleRate <= 0) {
        return {};
    }
    // 44100 Hz for 100 ms gives 4410 samples, that is 8820 bytes.
    const qint64 count = qint64(sampleRate) * durationMs / 1000;
    // At 44100 Hz the fade is 220 samples. The cap at half the tone keeps fade-in and fade-out
    // from overlapping.
    const qint64 fade = std::min<qint64>(sampleRate / 200, count / 2);  // 5 ms
    QByteArray bytes(count * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(bytes.data());
    const double step = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    for (qint64 i = 0; i < count; ++i) {
        double gain = 1.0;
        if (fade > 0) {
            // The gain rises from 0 to 1 over the first fade samples and falls back to 0 over the
            // last.
            gain = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        }
        samples[i] = qint16(std::lround(kAmplitude * gain * std::sin(step * double(i))));
    }
    return bytes;
}
