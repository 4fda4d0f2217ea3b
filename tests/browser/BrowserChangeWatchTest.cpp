#include <gtest/gtest.h>

#include <QTimer>
#include <optional>

#include "browser/CBrowserChangeWatch.h"

namespace {

// The watch runs only while it is wanted and no pause holds it: an inner pause that ends, or a wish
// made during a pause, must not start it under an outer dialog, and the end of the last pause must
// not start a watch nobody wants.
TEST(BrowserChangeWatchTest, RunsOnlyWhenWantedAndNoPauseHoldsIt) {
    QTimer timer;
    timer.setInterval(5000);
    CBrowserChangeWatch watch(timer);
    std::optional<CBrowserChangeWatch::CPause> outer;
    std::optional<CBrowserChangeWatch::CPause> inner;

    watch.Set(true);
    EXPECT_TRUE(watch.IsRunning());
    outer.emplace(watch);
    inner.emplace(watch);
    EXPECT_FALSE(watch.IsRunning());
    inner.reset();
    EXPECT_FALSE(watch.IsRunning()) << "the outer pause still holds";
    watch.Set(false);
    watch.Set(true);
    EXPECT_FALSE(watch.IsRunning()) << "a wish during a pause waits for its end";
    outer.reset();
    EXPECT_TRUE(watch.IsRunning());

    watch.Set(false);
    outer.emplace(watch);
    outer.reset();
    EXPECT_FALSE(watch.IsRunning()) << "the end of a pause starts no unwanted watch";
}

}  // namespace
