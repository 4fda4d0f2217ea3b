/*
 * Checks that CSineTone::Samples returns 16-bit samples of the asked length, pitch and loudness,
 * faded in and out, and nothing for a zero or negative frequency or duration.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "testrun/CSineTone.h"

namespace {

TEST(SineToneTest, SamplesHaveTheLengthPitchAndLoudnessAsked) {
    struct Case {
        int frequency;
        int durationMs;
        int rate;
    };
    const Case cases[] = {{1000, 100, 44100}, {1000, 500, 44100}, {440, 250, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency * 10000 + c.durationMs);
        const QByteArray bytes = CSineTone::Samples(c.frequency, c.durationMs, c.rate);
        // For 44100 samples per second and 100 ms: 4410 samples, 8820 bytes.
        const qsizetype count = qsizetype(c.rate) * c.durationMs / 1000;
        ASSERT_EQ(bytes.size(), count * 2);
        // The bytes are read as two-byte signed samples.
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
        int rising = 0;
        int peak = 0;
        for (qsizetype i = 1; i < count; ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                ++rising;
            }
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        // One upward zero crossing per period.
        const int periods = c.frequency * c.durationMs / 1000;
        EXPECT_NEAR(rising, periods, 1);
        EXPECT_GT(peak, CSineTone::kAmplitude * 9 / 10);
        EXPECT_LE(peak, CSineTone::kAmplitude);
        // Faded at both ends: no click.
        EXPECT_LT(std::abs(int(samples[0])), 100);
        // The last sample may lie further from zero than the first.
        EXPECT_LT(std::abs(int(samples[count - 1])), 1000);
    }
}

TEST(SineToneTest, NothingForAToneWithoutPitchOrLength) {
    EXPECT_TRUE(CSineTone::Samples(0, 100).isEmpty());
    EXPECT_TRUE(CSineTone::Samples(1000, 0).isEmpty());
    EXPECT_TRUE(CSineTone::Samples(-1000, 100).isEmpty());
    EXPECT_TRUE(CSineTone::Samples(1000, -5).isEmpty());
}

}  // namespace
