#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// Every limit of the checks in one place. Shares are of the trial's maximum; times in seconds,
// counted in whole samples (0.2 s = 10 samples). A limit itself is never a fault: a value exactly
// at it raises nothing.
struct CTrialCheckLimits {
    // Vorzeitig begonnen: every sample of the first EarlyWindowSeconds of the recording stands
    // above EarlyShare of the maximum. The person was already pushing when the recording began,
    // so the true peak may lie before it.
    double EarlyWindowSeconds = 0.2;
    double EarlyShare = 0.5;
    // Maximum am Ende: the maximum lies in the last EndWindowSeconds and the curve still rises
    // there: the mean of the last EndRiseSeconds stands more than EndRiseShare above the mean of
    // the first EndRiseSeconds of that window. A plateau whose noise puts the maximum near the
    // end is not a contraction cut off.
    double EndWindowSeconds = 0.3;
    double EndRiseSeconds = 0.1;
    double EndRiseShare = 0.03;
    // Zu kurz gehalten: the unbroken stretch around the maximum that stays at or above
    // HoldShare of it lasts less than MinimumHoldSeconds (each sample counts 20 ms). Not judged
    // when the stretch touches either end of the recording (the hold went on outside it) or the
    // maximum is a spike (around a spike every hold is short).
    double HoldShare = 0.9;
    double MinimumHoldSeconds = 0.5;
    // Ausreißer: the maximum stands more than SpikeExcess above the mean of its SpikeNeighbours
    // neighbours on each side. A contraction rises and falls over tenths of a second; a knock on
    // the lever lasts a sample or two. Not judged for a maximum without its neighbours on both
    // sides (in the first or last samples of the curve).
    int SpikeNeighbours = 2;
    double SpikeExcess = 0.15;
    // Deutlich schwächer: the maximum lies more than WeakerShortfall below the best accepted
    // trial of the same movement in this test.
    double WeakerShortfall = 0.10;
    // Vorspannung: the resting level before the rise stands above RestShare of the maximum, or
    // below RestFloorKg (a lever set against the person, or a unit not tared). The rest is the
    // median of the samples before the first one above RiseShare of the maximum, less
    // RestMarginSeconds just before it, where the rise may already begin; it is not judged when
    // less than MinimumRestSeconds remain (a trial begun early has no rest to judge).
    double RiseShare = 0.5;
    double RestShare = 0.10;
    double RestFloorKg = -2.0;
    double RestMarginSeconds = 0.1;
    double MinimumRestSeconds = 0.1;
};

// What may be wrong with one recorded trial, judged from its curve alone and from the maxima of the
// trials of the same movement already accepted in the same test. The operator sees these flags while
// deciding whether the trial counts; the check itself decides nothing.
//
// A curve is a list of forces in kilograms, one sample per 20 ms (CCurveSampling), up to five
// seconds. Each check that needs a stretch of time longer than the curve leaves the curve unjudged
// rather than guessing: a short curve raises fewer flags, never more.
class CTrialCheck {
public:
    // In the order the flags are listed.
    enum class EFlag {
        EarlyStart,     // "Vorzeitig begonnen"
        PeakAtEnd,      // "Maximum am Ende"
        ShortHold,      // "Zu kurz gehalten"
        Spike,          // "Ausreißer"
        ClearlyWeaker,  // "Deutlich schwächer"
        Pretension,     // "Vorspannung"
    };
    static constexpr std::array<EFlag, 6> kOrder = {EFlag::EarlyStart,    EFlag::PeakAtEnd,
                                                    EFlag::ShortHold,     EFlag::Spike,
                                                    EFlag::ClearlyWeaker, EFlag::Pretension};

    using Limits = CTrialCheckLimits;
    // The limits the program uses.
    static constexpr Limits kLimits{};

    // The flags of one curve in kilograms, in the order of kOrder. acceptedMaxima are the results
    // (kg) of the accepted trials of the same movement in this test; values of zero or below (a
    // skipped trial's mark among them) are passed over. A curve without a positive maximum can raise
    // only "Vorspannung" (its rest is then the whole curve, judged against RestFloorKg alone).
    static QVector<EFlag> Check(const QVector<double>& samples, const QVector<double>& acceptedMaxima = {},
                                const Limits& limits = kLimits);

    // The German text of a flag, as the operator reads it.
    static QString FlagText(EFlag flag);
    // The texts of flags, in the order given.
    static QStringList FlagTexts(const QVector<EFlag>& flags);
};
