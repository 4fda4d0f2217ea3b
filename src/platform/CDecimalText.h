#pragma once

#include <QString>

// A number in the locale's notation with between minDecimals and maxDecimals decimals: trailing
// zeros go down to minDecimals ("###0.0#" is Text(v, 1, 2, false): 20,45 / 42,5 / 42,0). The
// analysis, the reports and the test's own list write their values with it, so a typed result reads
// the same everywhere.
class CDecimalText {
public:
    static QString Text(double value, int minDecimals, int maxDecimals, bool groups);
};
