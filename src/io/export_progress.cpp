/*
 * Turns fractions of work done into whole percentages for a display, held back until the delay has
 * passed.
 */
#include "io/export_progress.h"

#include <algorithm>
#include <cmath>

namespace {

class SteadyClock final : public TProgressGate::Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

const TProgressGate::Clock& TProgressGate::steadyClock() {
    static const SteadyClock clock;
    return clock;
}

TProgressGate::TProgressGate(Display& display, std::chrono::milliseconds delay, const Clock& clock)
    : FDisplay(display), FClock(clock), FDelay(delay), FStart(clock.now()) {}

void TProgressGate::report(double done) {
    // Clamped, then rounded down: 0.999 gives 99.
    const int percent = int(std::floor(std::clamp(done, 0.0, 1.0) * 100.0));
    // FShown is left alone while the delay holds, so a percentage held back can still be shown
    // later.
    if (percent == FShown || FClock.now() - FStart < FDelay)
        return;
    FShown = percent;
    FDisplay.showProgress(percent);
}
