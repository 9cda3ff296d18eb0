#include "io/export_progress.h"

#include <algorithm>
#include <cmath>

TProgressGate::TProgressGate(Show show, Clock clock)
    : FShow(std::move(show)), FClock(std::move(clock)), FStart(FClock()) {}

void TProgressGate::report(double done) {
    const int percent = int(std::floor(std::clamp(done, 0.0, 1.0) * 100.0));
    if (percent == FShown || FClock() - FStart < std::chrono::seconds(1))
        return;
    FShown = percent;
    FShow(percent);
}
