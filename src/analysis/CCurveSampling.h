#pragma once

// How a force curve is sampled: the unit sends one data line every 20 ms, and a recording lasts
// five seconds, so a stored curve holds up to 250 samples in kilograms. The analysis, the trial
// checks and the text that states the method read these numbers from here.
struct CCurveSampling {
    static constexpr int kSamplesPerSecond = 50;
    static constexpr int kSampleMs = 1000 / kSamplesPerSecond;
    static constexpr double kSampleSeconds = 1.0 / kSamplesPerSecond;
    static constexpr int kRecordingSeconds = 5;
    static constexpr int kRecordingSamples = kSamplesPerSecond * kRecordingSeconds;
};
