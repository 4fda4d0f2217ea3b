// The checks of one recorded trial, on synthetic curves shaped like real contractions: rest, a smooth
// rise of 0.3 s, a plateau, a relaxation back to rest, sampled 50 times a second for five seconds.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/CCurveSampling.h"
#include "analysis/CTrialCheck.h"

namespace {

using EFlag = CTrialCheck::EFlag;

// One maximal contraction as the unit records it. onsetS may be negative: the person began before
// the recording.
struct Contraction {
    double peakKg = 50;
    double restKg = 0;
    double onsetS = 1.0;
    double riseS = 0.3;
    double plateauS = 1.5;
    double relaxS = 0.8;
    // The unit's noise, drawn the same in every run: up to this many kg either way on every sample.
    double noiseKg = 0;
    int samples = CCurveSampling::kRecordingSamples;
};

QVector<double> Curve(const Contraction& c) {
    QVector<double> curve;
    for (int i = 0; i < c.samples; ++i) {
        const double t = i * CCurveSampling::kSampleSeconds;
        const double plateauStart = c.onsetS + c.riseS;
        const double relaxStart = plateauStart + c.plateauS;
        double kg = c.restKg;
        if (t >= c.onsetS && t < plateauStart) {
            const double x = (t - c.onsetS) / c.riseS;
            kg = c.restKg + (c.peakKg - c.restKg) * x * x * (3 - 2 * x);
        } else if (t >= plateauStart && t < relaxStart) {
            kg = c.peakKg;
        } else if (t >= relaxStart && t < relaxStart + c.relaxS) {
            kg = c.peakKg - (c.peakKg - c.restKg) * (t - relaxStart) / c.relaxS;
        }
        curve << kg + c.noiseKg * std::sin(i * 2.3);
    }
    return curve;
}

// Zeros, a short rise to 44 kg, n samples at 50 kg, the same fall, zeros: exactly n samples at or
// above 90 % of the maximum, and no sample that stands out from its neighbours.
QVector<double> HeldFor(int n) {
    QVector<double> curve(50, 0.0);
    curve << 10 << 20 << 30 << 40 << 44;
    curve << QVector<double>(n, 50.0);
    curve << 44 << 40 << 30 << 20 << 10;
    curve.resize(CCurveSampling::kRecordingSamples, 0.0);
    return curve;
}

QVector<double> WithSample(QVector<double> curve, double seconds, double kg) {
    curve[qsizetype(std::lround(seconds * CCurveSampling::kSamplesPerSecond))] = kg;
    return curve;
}

std::string Names(const QVector<EFlag>& flags) {
    return CTrialCheck::FlagTexts(flags).join(QStringLiteral(", ")).toStdString();
}

TEST(TrialCheckTest, EachFaultOfATrialRaisesItsFlag) {
    struct Case {
        const char* what;
        QVector<double> curve;
        QVector<double> accepted;
        QVector<EFlag> expected;
    };
    const Case cases[] = {
        {"a clean maximal contraction", Curve({}), {}, {}},
        {"a clean one with the unit's noise, 3 % of the peak on the plateau",
         Curve({.noiseKg = 1.5}),
         {48, 51},
         {}},
        {"a clean one as strong as the best before", Curve({}), {50, 47}, {}},
        {"begun half a second before the recording", Curve({.onsetS = -0.5}), {}, {EFlag::EarlyStart}},
        {"pushed at 60 % through the countdown, then the contraction",
         Curve({.restKg = 30}),
         {},
         {EFlag::EarlyStart}},
        {"begun so late that the recording cuts the rise", Curve({.onsetS = 4.8}), {}, {EFlag::PeakAtEnd}},
        {"the rise ends in the last 0.3 s", Curve({.onsetS = 4.55}), {}, {EFlag::PeakAtEnd}},
        {"held 0.2 s", Curve({.plateauS = 0.2}), {}, {EFlag::ShortHold}},
        {"a knock of 60 kg on the plateau", WithSample(Curve({}), 2.0, 60), {}, {EFlag::Spike}},
        {"a knock of 60 kg in the rest before", WithSample(Curve({}), 0.4, 60), {}, {EFlag::Spike}},
        {"50 kg after 56 kg", Curve({}), {56, 40}, {EFlag::ClearlyWeaker}},
        {"resting at 8 kg against a lever set too tight", Curve({.restKg = 8}), {}, {EFlag::Pretension}},
        {"resting at -3 kg on an untared unit", Curve({.restKg = -3}), {}, {EFlag::Pretension}},
        {"begun early and weaker than before: listed in order",
         Curve({.restKg = 30, .onsetS = 2.0}),
         {60},
         {EFlag::EarlyStart, EFlag::ClearlyWeaker}},
        {"a knock on a short plateau, weaker than before and resting high: listed in order",
         WithSample(Curve({.peakKg = 40, .restKg = 6, .plateauS = 0.2}), 1.34, 48),
         {60},
         {EFlag::Spike, EFlag::ClearlyWeaker, EFlag::Pretension}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<EFlag> flags = CTrialCheck::Check(c.curve, c.accepted);
        EXPECT_EQ(flags, c.expected) << Names(flags);
    }
}

// The limits themselves raise nothing; just past them a flag is raised. Each case asks about one flag.
TEST(TrialCheckTest, AValueAtALimitRaisesNothingAndOnePastItDoes) {
    constexpr CTrialCheck::Limits limits = CTrialCheck::kLimits;
    struct Case {
        const char* what;
        QVector<double> curve;
        QVector<double> accepted;
        EFlag flag;
        bool raised;
    };
    const Case cases[] = {
        {"first 0.2 s exactly at half the maximum", Curve({.restKg = 25}), {}, EFlag::EarlyStart, false},
        {"first 0.2 s just above half the maximum", Curve({.restKg = 25.1}), {}, EFlag::EarlyStart, true},
        {"one sample of the first 0.2 s at half the maximum",
         WithSample(Curve({.restKg = 30}), 0.18, 25),
         {},
         EFlag::EarlyStart,
         false},
        {"the contraction begins with the recording", Curve({.onsetS = 0}), {}, EFlag::EarlyStart, false},
        {"a plateau to the end whose highest sample lies in the last 0.3 s",
         WithSample(Curve({.onsetS = 3.0, .plateauS = 3}), 4.9, 50.5),
         {},
         EFlag::PeakAtEnd,
         false},
        {"a maximum in the last 0.3 s, then relaxing",
         Curve({.onsetS = 4.45, .plateauS = 0.1, .relaxS = 0.12}),
         {},
         EFlag::PeakAtEnd,
         false},
        {"held exactly 0.5 s", HeldFor(25), {}, EFlag::ShortHold, false},
        {"held one sample less than 0.5 s", HeldFor(24), {}, EFlag::ShortHold, true},
        {"a hold cut by the end of the recording", Curve({.onsetS = 4.5}), {}, EFlag::ShortHold, false},
        {"a sample exactly 15 % above its neighbours",
         WithSample(Curve({}), 2.0, 57.5),
         {},
         EFlag::Spike,
         false},
        {"a sample just over 15 % above its neighbours",
         WithSample(Curve({}), 2.0, 57.6),
         {},
         EFlag::Spike,
         true},
        {"a maximum in the last two samples is not judged as a spike",
         WithSample(Curve({.plateauS = 3.5}), 4.98, 60),
         {},
         EFlag::Spike,
         false},
        {"exactly 10 % below the best", Curve({.peakKg = 45}), {50, 30}, EFlag::ClearlyWeaker, false},
        {"just over 10 % below the best", Curve({.peakKg = 44.9}), {50, 30}, EFlag::ClearlyWeaker, true},
        {"no accepted trial", Curve({.peakKg = 10}), {}, EFlag::ClearlyWeaker, false},
        {"the accepted list holds only a skipped one's mark",
         Curve({.peakKg = 10}),
         {-999},
         EFlag::ClearlyWeaker,
         false},
        {"resting at exactly 10 % of the maximum", Curve({.restKg = 5}), {}, EFlag::Pretension, false},
        {"resting just above 10 % of the maximum", Curve({.restKg = 5.1}), {}, EFlag::Pretension, true},
        {"resting at exactly -2 kg", Curve({.restKg = -2}), {}, EFlag::Pretension, false},
        {"resting just below -2 kg", Curve({.restKg = -2.1}), {}, EFlag::Pretension, true},
        {"resting high but begun early: no rest to judge",
         Curve({.restKg = 8, .onsetS = -0.5}),
         {},
         EFlag::Pretension,
         false},
        {"the rise 0.14 s after the start leaves too little rest",
         Curve({.restKg = 8, .onsetS = 0}),
         {},
         EFlag::Pretension,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<EFlag> flags = CTrialCheck::Check(c.curve, c.accepted, limits);
        EXPECT_EQ(flags.contains(c.flag), c.raised) << Names(flags);
    }
}

// A curve may be shorter than the five seconds (an older stored test, a shortened recording): what
// it cannot show is not judged, so a short clean curve raises nothing. A curve without a positive
// maximum can only show a rest below the floor. Every case has an accepted trial of 30 kg before it.
TEST(TrialCheckTest, ShortAndFlatCurvesAreJudgedOnlyOnWhatTheyShow) {
    struct Case {
        const char* what;
        QVector<double> curve;
        QVector<EFlag> expected;
    };
    const Case cases[] = {
        {"no samples", {}, {}},
        {"a one-second recording of a clean contraction",
         Curve({.onsetS = 0.1, .plateauS = 0.5, .samples = 50}),
         {}},
        {"eight samples all at the maximum: shorter than every window", QVector<double>(8, 50.0), {}},
        {"a single sample", {50.0}, {}},
        {"a flat zero line", QVector<double>(250, 0.0), {}},
        {"a flat line at -1 kg", QVector<double>(250, -1.0), {}},
        {"a flat line at -3 kg: an untared unit", QVector<double>(250, -3.0), {EFlag::Pretension}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<EFlag> flags = CTrialCheck::Check(c.curve, {30});
        EXPECT_EQ(flags, c.expected) << Names(flags);
    }
}

TEST(TrialCheckTest, FlagsAreListedInAFixedOrderWithTheirTexts) {
    const QVector<EFlag> all(CTrialCheck::kOrder.begin(), CTrialCheck::kOrder.end());
    EXPECT_EQ(CTrialCheck::FlagTexts(all),
              QStringList({"Vorzeitig begonnen", "Maximum am Ende", "Zu kurz gehalten", "Ausreißer",
                           "Deutlich schwächer", "Vorspannung"}));
}

}  // namespace
