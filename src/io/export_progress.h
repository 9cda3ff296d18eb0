#pragma once

#include <chrono>
#include <functional>

// Passes a long file operation's progress on to the window: nothing while
// the operation is younger than a second, so quick ones show no flicker,
// then each time the whole percentage changes.
class TProgressGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Show = std::function<void(int percent)>;

    explicit TProgressGate(Show show, Clock clock = [] { return std::chrono::steady_clock::now(); });

    // done: the part of the work done, 0 to 1.
    void report(double done);
    bool hasShown() const { return FShown >= 0; }

private:
    Show FShow;
    Clock FClock;
    std::chrono::steady_clock::time_point FStart;
    int FShown = -1;
};
