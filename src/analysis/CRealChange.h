#pragma once

// Which change between a person's tests is larger than the person's own trial-to-trial noise.
// The typical error comes from the repeated trials within each test: the standard deviation of the
// differences between pairs of trials, divided by the square root of 2. A change is real when it
// exceeds the smallest real difference, 1.96 x sqrt(2) x the typical error (95 % of the changes
// that noise alone makes stay below it).
struct CRealChange {
    // The two-sided 95 % point of the normal distribution.
    static constexpr double kZ95 = 1.96;
    // Tests with at least two trials of the movement needed before anything is marked.
    static constexpr int kMinimumTestsWithPairs = 2;
};
