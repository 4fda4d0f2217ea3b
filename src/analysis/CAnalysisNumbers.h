#pragma once

#include <QString>

// Number texts of the analysis tables and exports: the locale's decimal separator and never a group
// separator, so that a rate above 1000 reads the same in every column and a spreadsheet takes it as
// one number.
class CAnalysisNumbers {
public:
    // Fixed notation with that many decimals: "55,50".
    static QString Fixed(double value, int decimals);
    // The shortest general notation with up to 15 significant digits: "50", "50,3".
    static QString General(double value);
    // One decimal and a percent sign: "120,5%".
    static QString Percent(double value);
    // A chart mark: at least minDecimals and at most maxDecimals decimals, group separators when
    // asked for ("#,##0.##" is Mark(v, 0, 2, true)).
    static QString Mark(double value, int minDecimals, int maxDecimals, bool groups);
    // A value on a chart as the tables would show it ("###0.0#"): at least one and at most two
    // decimals, no group separator: "229,08", "22,7", "55,0".
    static QString ChartValue(double value);
};
