/*
 * Estimates one movement's trial-to-trial noise and judges changes between tests against it.
 * Estimate pools the differences of consecutive trials from every test, takes their standard
 * deviation over sqrt(2) as the typical error and scales it to the smallest real difference;
 * IsReal compares a change with that value, while PercentChange and PercentText give the change in
 * percent.
 */
#include "analysis/CRealChange.h"

#include <cmath>

std::optional<CRealChange::CEstimate> CRealChange::Estimate(
    const std::vector<std::vector<double>>& trialsPerTest) {
    std::vector<double> differences;
    CEstimate estimate;
    for (const std::vector<double>& trials : trialsPerTest) {
        // A single trial gives no difference and does not count towards the tests needed.
        if (trials.size() < 2) {
            continue;
        }
        ++estimate.TestsWithPairs;
        for (std::size_t i = 1; i < trials.size(); ++i) {
            // Only neighbours are paired: trials 40, 42, 41 give +2 and -1.
            differences.push_back(trials[i] - trials[i - 1]);
        }
    }
    // Two tests with a pair each give two differences, enough for a standard deviation.
    if (estimate.TestsWithPairs < kMinimumTestsWithPairs) {
        return std::nullopt;
    }
    estimate.Pairs = int(differences.size());
    double mean = 0.0;
    for (double difference : differences) {
        mean += difference;
    }
    mean /= double(differences.size());
    double squares = 0.0;
    for (double difference : differences) {
        squares += (difference - mean) * (difference - mean);
    }
    // With +2 and -1 the mean is 0.5 and the squares sum to 4.5, so the deviation is about 2.12,
    // the typical error 1.5 and the smallest real difference about 4.16.
    const double deviation = std::sqrt(squares / double(differences.size() - 1));
    estimate.TypicalError = deviation / std::sqrt(2.0);
    estimate.SmallestRealDifference = SmallestRealDifference(estimate.TypicalError);
    return estimate;
}

double CRealChange::SmallestRealDifference(double typicalError) {
    return kZ95 * std::sqrt(2.0) * typicalError;
}

std::optional<double> CRealChange::PercentChange(double first, double value) {
    // The negated test also turns away NaN.
    if (!(first > 0.0)) {
        return std::nullopt;
    }
    return (value - first) / first * 100.0;
}

bool CRealChange::IsReal(double first, double value, double smallestRealDifference) {
    return std::abs(value - first) > smallestRealDifference;
}

QString CRealChange::PercentText(double percent) {
    // Rounding comes before the sign, so -0.4 reads "0 %" and not "−0 %".
    const long whole = std::lround(percent);
    if (whole == 0) {
        return QStringLiteral("0 %");
    }
    return (whole > 0 ? QStringLiteral("+") : QString(QChar(0x2212))) + QString::number(std::labs(whole)) +
           QStringLiteral(" %");
}
