#pragma once

#include <chrono>

// Hears how much of a long file operation is done: 0 to 1.
class TProgressReport {
public:
    virtual void report(double done) = 0;

protected:
    ~TProgressReport() = default;
};

// Passes a long file operation's progress on to the window: nothing while
// the operation is younger than the delay (a second), so quick ones show no
// flicker, then each time the whole percentage changes.
class TProgressGate final : public TProgressReport {
public:
    // Where the percentage goes.
    class Display {
    public:
        virtual void showProgress(int percent) = 0;

    protected:
        ~Display() = default;
    };
    // The time the gate reads.
    class Clock {
    public:
        virtual std::chrono::steady_clock::time_point now() const = 0;

    protected:
        ~Clock() = default;
    };
    static const Clock& steadyClock();
    static constexpr std::chrono::milliseconds kDelay{1000};

    explicit TProgressGate(Display& display, std::chrono::milliseconds delay = kDelay,
                           const Clock& clock = steadyClock());
    TProgressGate(const TProgressGate&) = delete;
    TProgressGate& operator=(const TProgressGate&) = delete;

    void report(double done) override;
    bool hasShown() const { return FShown >= 0; }

private:
    Display& FDisplay;
    const Clock& FClock;
    std::chrono::milliseconds FDelay;
    std::chrono::steady_clock::time_point FStart;
    int FShown = -1;
};
