#pragma once

#include <QByteArray>

// A tone as raw sound: signed 16-bit mono samples in the machine's byte order. The first and last
// few milliseconds fade in and out so that the speaker does not click.
class CSineTone {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kAmplitude = 12000;

    // Empty when frequency or duration is not positive.
    static QByteArray Samples(int frequencyHz, int durationMs, int sampleRate = kSampleRate);
};
