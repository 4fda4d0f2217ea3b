/*
 * Drives CCountdown by hand, one Tick at a time, and checks what each tick shows and plays.
 * RunToEnd keeps only the ticks that report something, so a whole countdown reduces to a short
 * list. The tests cover the five-tone schedule, ending early on data, restarting, and the time
 * text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "testrun/CCountdown.h"

namespace {

// What a whole countdown shows and plays, tick by tick (tick numbers from 1).
struct Seen {
    int tick;
    std::optional<int> progress;
    QString time;
    std::optional<CCountdown::Tone> tone;
    bool finished;
};

std::vector<Seen> RunToEnd(CCountdown& countdown) {
    std::vector<Seen> seen;
    // The cap of 200 ticks stops the loop even if the countdown never finishes; normally it ends
    // when IsRunning turns false.
    for (int tick = 1; tick <= 200 && countdown.IsRunning(); ++tick) {
        const CCountdown::Step step = countdown.Tick();
        // Ticks that show, play and finish nothing are left out, so a full run yields exactly five
        // entries.
        if (step.Progress || step.Sound || step.Finished) {
            seen.push_back({tick, step.Progress, step.TimeText, step.Sound, step.Finished});
        }
    }
    return seen;
}

TEST(CountdownTest, FourShortTonesOneSecondApartThenALongOne) {
    CCountdown countdown;
    countdown.Start();
    const std::vector<Seen> seen = RunToEnd(countdown);
    // Every tenth tick gives 1000 less: tick 10 shows 4000 and "00:04" and plays a short tone, and
    // tick 50 shows 0, plays the long tone and finishes.
    const std::vector<Seen> expected = {
        {10, 4000, "00:04", CCountdown::kShortTone, false},
        {20, 3000, "00:03", CCountdown::kShortTone, false},
        {30, 2000, "00:02", CCountdown::kShortTone, false},
        {40, 1000, "00:01", CCountdown::kShortTone, false},
        {50, 0, "00:00", CCountdown::kLongTone, true},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].tick, expected[i].tick);
        EXPECT_EQ(seen[i].progress, expected[i].progress);
        EXPECT_EQ(seen[i].time, expected[i].time);
        EXPECT_EQ(seen[i].tone, expected[i].tone);
        EXPECT_EQ(seen[i].finished, expected[i].finished);
    }
    EXPECT_EQ(CCountdown::kShortTone, (CCountdown::Tone{1000, 100}));
    EXPECT_EQ(CCountdown::kLongTone, (CCountdown::Tone{1000, 500}));
    // Over: a late tick changes nothing, and the next countdown starts from five seconds again.
    EXPECT_FALSE(countdown.Tick().Progress);
    countdown.Start();
    EXPECT_EQ(RunToEnd(countdown).size(), expected.size());
}

TEST(CountdownTest, FirstDataEndTheCountdownAndLateTicksChangeNothing) {
    CCountdown countdown;
    EXPECT_FALSE(countdown.DataArrived());  // data without a countdown: nothing to end
    countdown.Start();
    // 45 ticks stop the countdown before tick 50, where it would finish by itself.
    for (int i = 0; i < 45; ++i) {
        countdown.Tick();
    }
    // Data ends a running countdown and reports true only that first time.
    EXPECT_TRUE(countdown.DataArrived());
    EXPECT_FALSE(countdown.IsRunning());
    EXPECT_FALSE(countdown.DataArrived());  // later data lines do not end it again
    for (int i = 0; i < 20; ++i) {
        const CCountdown::Step step = countdown.Tick();
        EXPECT_FALSE(step.Progress);
        EXPECT_TRUE(step.TimeText.isEmpty());
        EXPECT_FALSE(step.Sound);
        EXPECT_FALSE(step.Finished);
    }
    countdown.Start();
    // Start resets the ticks to kStartTicks even after an early end.
    EXPECT_EQ(countdown.TicksLeft(), CCountdown::kStartTicks);
}

TEST(CountdownTest, FormatSecondsShowsHoursOnlyWhenThereAreAny) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so "01:02:05"; a negative count shows as
    // "00:00".
    const std::pair<int, QString> cases[] = {
        {0, "00:00"},    {5, "00:05"},       {59, "00:59"},      {65, "01:05"},
        {3599, "59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}, {-3, "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(CCountdown::FormatSeconds(seconds), text) << seconds;
    }
}

}  // namespace
