#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "analysis/CAnalysisTable.h"
#include "analysis/CAnalysisTest.h"

// How much the trials of one movement in a test scatter: the coefficient of variation of their
// maxima. Maximal contractions of a rested person rarely differ by more than a few percent, so a
// larger scatter says that one of the trials was not maximal or not measured well.
class CTrialVariation {
public:
    // A coefficient of variation above this many percent is marked.
    static constexpr double kMarkAbovePercent = 10.0;
    // The caption of the column, and the sign beside a marked value.
    static QString Caption() { return QStringLiteral("VK [%]"); }
    static QString Mark() { return QStringLiteral("\u26A0"); }

    // The maxima of the movement's trials in the test: every performance with that movement ID and
    // a result above 0 (skipped performances carry -999 and count as no trial).
    static std::vector<double> TrialMaxima(const CAnalysisTest& test, int movementID);
    // The sample standard deviation divided by the mean, in percent; none for fewer than two values
    // or a mean of 0 or less.
    static std::optional<double> CoefficientOfVariation(const std::vector<double>& values);
    static bool Marked(double percent) { return percent > kMarkAbovePercent; }
    // "4,2", or "12,3 ⚠" above the mark.
    static QString Text(double percent);

    // The results table as the window shows it with the column of the coefficients added: on each
    // "Am besten" row of a repeated test the value of its movement, empty where the movement has
    // fewer than two trials. A test without repetitions is returned as it is.
    static CAnalysisTable WithColumn(CAnalysisTable table, const CAnalysisTest& test, const CAnalysisTest& best,
                                     bool repeated);
};
