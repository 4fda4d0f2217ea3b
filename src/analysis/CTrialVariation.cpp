/*
 * Measures how much a movement's trials scatter in a repeated test and adds the result as one more
 * column to the results table. WithColumn walks the table's leading rows, takes the movement ID of
 * the best-results performance at the same index, collects that movement's positive results with
 * TrialMaxima, turns them into a coefficient of variation and formats it with Text. It relies on
 * ResultsTable putting the "Am besten" rows first, in best-results order.
 */
#include "analysis/CTrialVariation.h"

#include <cmath>
#include <numeric>

#include "analysis/CAnalysisNumbers.h"

std::vector<double> CTrialVariation::TrialMaxima(const CAnalysisTest& test, int movementID) {
    std::vector<double> maxima;
    for (const CAnalysisPerformance& performance : test.Performances) {
        if (performance.MovementID == movementID && performance.Result > 0.0) {
            maxima.push_back(performance.Result);
        }
    }
    return maxima;
}

// Example: trials of 20 and 22 give a mean of 21, squares of 1 + 1 = 2, a sample variance of 2 / 1
// = 2 and a deviation of about 1.414, so about 6.7 percent, which is not marked.
std::optional<double> CTrialVariation::CoefficientOfVariation(const std::vector<double>& values) {
    if (values.size() < 2) {
        return std::nullopt;
    }
    const double n = double(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    // Written as a negated comparison so that a NaN mean is also turned away.
    if (!(mean > 0.0)) {
        return std::nullopt;
    }
    double squares = 0.0;
    for (double value : values) {
        squares += (value - mean) * (value - mean);
    }
    return std::sqrt(squares / (n - 1.0)) / mean * 100.0;
}

QString CTrialVariation::Text(double percent) {
    const QString number = CAnalysisNumbers::Fixed(percent, 1);
    return Marked(percent) ? number + QLatin1Char(' ') + Mark() : number;
}

CAnalysisTable CTrialVariation::WithColumn(CAnalysisTable table, const CAnalysisTest& test,
                                           const CAnalysisTest& best, bool repeated) {
    if (!repeated) {
        return table;
    }
    table.Captions << Caption();
    // The "Am besten" rows come first, one per performance of the best-results test.
    for (qsizetype row = 0; row < table.Rows.size(); ++row) {
        QString cell;
        // Rows past the best-results count are the single repetitions and get an empty cell, so
        // every row gains exactly one cell to match the new caption.
        if (std::size_t(row) < best.Performances.size()) {
            const std::optional<double> cv =
                CoefficientOfVariation(TrialMaxima(test, best.Performances[std::size_t(row)].MovementID));
            cell = cv ? Text(*cv) : QString();
        }
        table.Rows[row].Cells << cell;
    }
    return table;
}
