#pragma once

#include <QString>
#include <optional>
#include <vector>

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

    // What the trials of one movement say about its noise.
    struct CEstimate {
        // Tests that had at least two trials, and the pairs of consecutive trials they gave.
        int TestsWithPairs = 0;
        int Pairs = 0;
        // In the unit of the trials' values.
        double TypicalError = 0.0;
        double SmallestRealDifference = 0.0;
        // Repeated trials that all differ by the same amount (typed-in results often do) show no
        // noise at all; every change would then count as real, so such an estimate marks nothing.
        bool Usable() const { return SmallestRealDifference > 0.0; }
    };

    // trialsPerTest holds, for each test, the values of its accepted trials of one movement in the
    // order they were done. Each consecutive pair within a test gives one difference; the standard
    // deviation of all differences (n - 1) over sqrt(2) is the typical error. None when fewer than
    // kMinimumTestsWithPairs tests have two trials.
    static std::optional<CEstimate> Estimate(const std::vector<std::vector<double>>& trialsPerTest);
    // kZ95 x sqrt(2) x the typical error.
    static double SmallestRealDifference(double typicalError);

    // (value - first) / first in percent; none when the first is not above 0, where a share of it
    // says nothing.
    static std::optional<double> PercentChange(double first, double value);
    // True when value differs from first by more than the smallest real difference.
    static bool IsReal(double first, double value, double smallestRealDifference);
    // "+12 %", "\u22128 %" (a true minus sign), "0 %": whole percent, rounded.
    static QString PercentText(double percent);
};
