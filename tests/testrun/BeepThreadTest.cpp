#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "testrun/ui/BeepThread.h"

namespace {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

// Whether or not the machine running the tests has a sound output: playing never holds up the
// caller, and ending the player never waits for a tone.
TEST(BeepThreadTest, PlayReturnsAtOnceAndEndingCutsTheToneOff) {
    for (int delayMs : {0, 2000}) {
        SCOPED_TRACE(delayMs);
        auto beep = std::make_unique<BeepThread>();
        QElapsedTimer timer;
        timer.start();
        beep->Play(1000, 3000, delayMs);
        EXPECT_LT(timer.elapsed(), 200);
        QThread::msleep(50);
        timer.restart();
        beep.reset();
        EXPECT_LT(timer.elapsed(), 1500);
    }
}

TEST(BeepThreadTest, ACountdownPlaysEveryToneAndANewerToneReplacesAWaitingOne) {
    BeepThread beep;
    // A tone still waiting for its delay is replaced by the next one.
    beep.Play(1000, 100, 5000);
    beep.Play(1000, 100, 0);
    ASSERT_TRUE(WaitFor([&] { return beep.TonesPlayed() == 1; }, 3000));
    // The countdown's tones, one second apart in the window, each handed over when it comes.
    for (int i = 0; i < 4; ++i) {
        beep.Play(1000, 100);
        ASSERT_TRUE(WaitFor([&] { return beep.TonesPlayed() == 2 + i; }, 3000)) << i;
    }
    beep.Play(1000, 500);
    ASSERT_TRUE(WaitFor([&] { return beep.TonesPlayed() == 6; }, 3000));
    beep.Stop();
    EXPECT_FALSE(beep.isRunning());
    // Stopped, it starts again with the next tone.
    beep.Play(1000, 100);
    EXPECT_TRUE(WaitFor([&] { return beep.TonesPlayed() == 7; }, 3000));
}

}  // namespace
