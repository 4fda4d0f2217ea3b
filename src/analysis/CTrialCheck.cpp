#include "analysis/CTrialCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/CCurveSampling.h"

namespace {

// Forces come in tenths of a kilogram, and a share of them is rarely exact in binary: a value at a
// limit must not fall on either side of it by rounding.
constexpr double kTolerance = 1e-9;

int Samples(double seconds) {
    return int(std::lround(seconds * CCurveSampling::kSamplesPerSecond));
}

double Mean(const QVector<double>& samples, qsizetype from, qsizetype count) {
    double sum = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        sum += samples[i];
    }
    return sum / double(count);
}

// The median of the first count samples (count >= 1).
double Median(const QVector<double>& samples, qsizetype count) {
    std::vector<double> values;
    values.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        values.push_back(samples[i]);
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool EarlyStart(const QVector<double>& samples, double maximum, const CTrialCheck::Limits& limits) {
    const int window = Samples(limits.EarlyWindowSeconds);
    if (window < 1 || samples.size() < window) {
        return false;
    }
    const double level = limits.EarlyShare * maximum + kTolerance;
    return std::all_of(samples.begin(), samples.begin() + window, [&](double kg) { return kg > level; });
}

bool PeakAtEnd(const QVector<double>& samples, qsizetype peak, double maximum,
               const CTrialCheck::Limits& limits) {
    const qsizetype n = samples.size();
    const int window = Samples(limits.EndWindowSeconds);
    const int rise = std::max(1, Samples(limits.EndRiseSeconds));
    // In a curve no longer than the window every maximum would lie "at the end".
    if (window < rise || n <= window || peak < n - window) {
        return false;
    }
    const double climb = Mean(samples, n - rise, rise) - Mean(samples, n - window, rise);
    return climb > limits.EndRiseShare * maximum + kTolerance;
}

bool ShortHold(const QVector<double>& samples, qsizetype peak, double maximum,
               const CTrialCheck::Limits& limits) {
    const int minimum = Samples(limits.MinimumHoldSeconds);
    // A curve shorter than the hold asked for cannot show it, whatever the person did.
    if (samples.size() < minimum) {
        return false;
    }
    const double level = limits.HoldShare * maximum - kTolerance;
    qsizetype first = peak;
    while (first > 0 && samples[first - 1] >= level) {
        --first;
    }
    qsizetype last = peak;
    while (last + 1 < samples.size() && samples[last + 1] >= level) {
        ++last;
    }
    // A stretch cut by either end of the recording says nothing of how long the person held: the
    // hold began before it or went on after it ("Vorzeitig begonnen", "Maximum am Ende" tell why).
    if (first == 0 || last == samples.size() - 1) {
        return false;
    }
    return last - first + 1 < minimum;
}

bool Spike(const QVector<double>& samples, qsizetype peak, double maximum,
           const CTrialCheck::Limits& limits) {
    // A maximum at either end of the curve has only the rise or only the fall beside it, and a steep
    // rise cut off by the recording would pass for a spike.
    const qsizetype from = peak - limits.SpikeNeighbours;
    const qsizetype to = peak + limits.SpikeNeighbours;
    if (limits.SpikeNeighbours < 1 || from < 0 || to >= samples.size()) {
        return false;
    }
    const double neighbours =
        (Mean(samples, from, to - from + 1) * double(to - from + 1) - maximum) / double(to - from);
    return maximum > (1 + limits.SpikeExcess) * neighbours + kTolerance;
}

bool ClearlyWeaker(double maximum, const QVector<double>& acceptedMaxima, const CTrialCheck::Limits& limits) {
    double best = 0;
    for (double accepted : acceptedMaxima) {
        best = std::max(best, accepted);
    }
    return best > 0 && maximum < (1 - limits.WeakerShortfall) * best - kTolerance;
}

bool Pretension(const QVector<double>& samples, double maximum, const CTrialCheck::Limits& limits) {
    qsizetype restEnd = samples.size();
    if (maximum > 0) {
        const double level = limits.RiseShare * maximum;
        const auto rise = std::find_if(samples.begin(), samples.end(), [&](double kg) { return kg > level; });
        restEnd = (rise - samples.begin()) - Samples(limits.RestMarginSeconds);
    }
    if (restEnd < std::max(1, Samples(limits.MinimumRestSeconds))) {
        return false;
    }
    const double rest = Median(samples, restEnd);
    const bool tooHigh = maximum > 0 && rest > limits.RestShare * maximum + kTolerance;
    return tooHigh || rest < limits.RestFloorKg - kTolerance;
}

}  // namespace

QVector<CTrialCheck::EFlag> CTrialCheck::Check(const QVector<double>& samples,
                                               const QVector<double>& acceptedMaxima, const Limits& limits) {
    QVector<EFlag> flags;
    if (samples.isEmpty()) {
        return flags;
    }
    // The first sample of the maximum: on a flat top the rise ends there.
    const auto top = std::max_element(samples.begin(), samples.end());
    const qsizetype peak = top - samples.begin();
    const double maximum = *top;
    if (maximum > 0) {
        if (EarlyStart(samples, maximum, limits)) {
            flags << EFlag::EarlyStart;
        }
        if (PeakAtEnd(samples, peak, maximum, limits)) {
            flags << EFlag::PeakAtEnd;
        }
        // Around a spike every hold is short: the spike is the fault, not the hold.
        const bool spike = Spike(samples, peak, maximum, limits);
        if (!spike && ShortHold(samples, peak, maximum, limits)) {
            flags << EFlag::ShortHold;
        }
        if (spike) {
            flags << EFlag::Spike;
        }
        if (ClearlyWeaker(maximum, acceptedMaxima, limits)) {
            flags << EFlag::ClearlyWeaker;
        }
    }
    if (Pretension(samples, maximum, limits)) {
        flags << EFlag::Pretension;
    }
    return flags;
}

QString CTrialCheck::FlagText(EFlag flag) {
    switch (flag) {
        case EFlag::EarlyStart:
            return QStringLiteral("Vorzeitig begonnen");
        case EFlag::PeakAtEnd:
            return QStringLiteral("Maximum am Ende");
        case EFlag::ShortHold:
            return QStringLiteral("Zu kurz gehalten");
        case EFlag::Spike:
            return QStringLiteral("Ausreißer");
        case EFlag::ClearlyWeaker:
            return QStringLiteral("Deutlich schwächer");
        case EFlag::Pretension:
            return QStringLiteral("Vorspannung");
    }
    return QString();
}

QStringList CTrialCheck::FlagTexts(const QVector<EFlag>& flags) {
    QStringList texts;
    for (EFlag flag : flags) {
        texts << FlagText(flag);
    }
    return texts;
}
