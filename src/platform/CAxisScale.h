#pragma once

#include <vector>

// A value axis with round marks: from Min to Max in steps of Step, every step 1, 2 or 5 times a
// power of ten, so that the marks read 0, 20, 40 ... and never 61,5 or 36,7. The windows, the live
// chart of a recording and the reports draw their value axes with it.
struct CAxisScale {
    double Min = 0.0;
    double Max = 1.0;
    double Step = 0.2;

    // The number of marks from Min to Max, both ends included.
    int TickCount() const;
    // The decimals a mark needs to show its step: 0 for 20, 1 for 0,5, 2 for 0,02.
    int Decimals() const;

    // The round scale around low..high with at most maxIntervals steps. fromZero takes 0 into the
    // range (force and torque are measured from nothing, so a bar of 62 against one of 55 is not
    // drawn as if it were twice as high); a range below 0 is kept. An empty range (all values alike)
    // is widened to show its value: 0..1 for 0, else from 0 or around the value.
    static CAxisScale Nice(double low, double high, bool fromZero, int maxIntervals = 8);
    // The same over a list of values; 0..1 without values.
    static CAxisScale ForValues(const std::vector<double>& values, bool fromZero, int maxIntervals = 8);
    // The smallest step of 1, 2 or 5 times a power of ten that is not below raw (raw > 0).
    static double NiceStep(double raw);
};
