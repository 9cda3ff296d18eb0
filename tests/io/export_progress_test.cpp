// Invariants under test: a long file operation shows nothing during its
// first second, then each whole percentage once, never past 100.
#include "io/export_progress.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ProgressGate, SilentForASecondThenEachWholePercentOnce) {
    using namespace std::chrono_literals;
    // One object plays both the display and the clock, so the test sets the time by hand and needs
    // no waiting.
    struct Recorded : TProgressGate::Display, TProgressGate::Clock {
        std::chrono::steady_clock::time_point time{};
        std::vector<int> shown;
        void showProgress(int percent) override { shown.push_back(percent); }
        std::chrono::steady_clock::time_point now() const override { return time; }
    } seen;
    auto& now = seen.time;
    const std::vector<int>& shown = seen.shown;
    TProgressGate gate(seen, TProgressGate::kDelay, seen);
    // At 0 and 999 ms nothing is shown; at exactly 1000 ms 0.5 appears as 50. 0.504 is still 50
    // and isn't repeated, 0.51 gives 51, and 2.0 is held at 100.
    const struct {
        std::chrono::milliseconds at;
        double done;
    } steps[] = {{0ms, 0.1}, {999ms, 0.5}, {1000ms, 0.5}, {1100ms, 0.504}, {1200ms, 0.51}, {1300ms, 2.0}};
    for (const auto& s : steps) {
        now = std::chrono::steady_clock::time_point(s.at);
        gate.report(s.done);
    }
    EXPECT_EQ(shown, (std::vector<int>{50, 51, 100}));
    EXPECT_TRUE(gate.hasShown());
}
