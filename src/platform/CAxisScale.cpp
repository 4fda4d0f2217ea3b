#include "platform/CAxisScale.h"

#include <algorithm>
#include <cmath>

double CAxisScale::NiceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        // A little slack, so that 0.3 / 0.1 counting as 2.9999... does not jump to the next step.
        if (factor * power >= raw * (1.0 - 1e-9)) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

CAxisScale CAxisScale::Nice(double low, double high, bool fromZero, int maxIntervals) {
    if (low > high) {
        std::swap(low, high);
    }
    if (fromZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high - low <= 0.0) {
        // One value alone (only without fromZero, or 0 itself): show it with room on both sides.
        const double magnitude = std::abs(high);
        if (magnitude == 0.0) {
            high = 1.0;
        } else {
            low -= magnitude * 0.5;
            high += magnitude * 0.5;
        }
    }
    maxIntervals = std::max(1, maxIntervals);
    CAxisScale scale;
    scale.Step = NiceStep((high - low) / maxIntervals);
    // Snapped to the step's grid; the slack keeps 60 from becoming 60.000000001 and one step more.
    scale.Min = std::floor(low / scale.Step + 1e-9) * scale.Step;
    scale.Max = std::ceil(high / scale.Step - 1e-9) * scale.Step;
    // Rounding both ends outwards may cost one interval too many; the next step then fits.
    while ((scale.Max - scale.Min) / scale.Step > maxIntervals + 1e-9) {
        scale.Step = NiceStep(scale.Step * 1.0001);
        scale.Min = std::floor(low / scale.Step + 1e-9) * scale.Step;
        scale.Max = std::ceil(high / scale.Step - 1e-9) * scale.Step;
    }
    // -0 reads as "-0" on an axis.
    scale.Min = scale.Min == 0.0 ? 0.0 : scale.Min;
    scale.Max = scale.Max == 0.0 ? 0.0 : scale.Max;
    return scale;
}

CAxisScale CAxisScale::ForValues(const std::vector<double>& values, bool fromZero, int maxIntervals) {
    if (values.empty()) {
        return Nice(0.0, 1.0, fromZero, maxIntervals);
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return Nice(*low, *high, fromZero, maxIntervals);
}

int CAxisScale::TickCount() const {
    return int(std::lround((Max - Min) / Step)) + 1;
}

int CAxisScale::Decimals() const {
    return std::max(0, int(-std::floor(std::log10(Step) + 1e-9)));
}
