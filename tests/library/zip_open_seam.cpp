// See zip_open_seam.h. No libzip header here: the library's variadic
// function is defined with the commands as the ints they are passed as.
#include "zip_open_seam.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <mutex>

extern "C" {
struct zip;
struct zip_source;
struct zip_error;
void zip_error_set(zip_error* error, int ze, int se);
}

namespace {

constexpr int kZipErMemory = 14;  // ZIP_ER_MEMORY

struct Seam {
    std::mutex mutex;
    std::condition_variable changed;
    bool failing = false;
    bool holding = false;     // THeldFirstOpen alive
    bool opened = false;      // the run's first open has begun
    bool firstHeld = false;   // ... and was held
    bool firstDone = false;   // ... and was answered
    bool everHeld = false;
    int othersAnswered = 0;   // opens answered other than the first
};

Seam& seam() {
    static Seam s;
    return s;
}

thread_local bool tRunsFirstOpen = false;
thread_local bool tHeldOpen = false;  // the run's first, begun while holding
thread_local int tBitmapsInHeldOpen = 0;

using OpenFunction = zip* (*)(zip_source*, int, zip_error*);

OpenFunction libraryOpen() {
    static const auto open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "zip_open_from_source"));
    return open;
}

}  // namespace

extern "C" std::int64_t zip_source_make_command_bitmap(int command, ...) {
    std::int64_t bitmap = 0;
    va_list commands;
    va_start(commands, command);
    for (; command >= 0; command = va_arg(commands, int))
        bitmap |= std::int64_t(1) << command;
    va_end(commands);
    // The second bitmap of the first open: libzip has kept the first one.
    if (tHeldOpen && ++tBitmapsInHeldOpen == 2) {
        Seam& s = seam();
        std::unique_lock lock(s.mutex);
        s.firstHeld = true;
        s.everHeld = true;
        s.changed.notify_all();
        s.changed.wait_for(lock, zipopenseam::kHoldLimit, [&s] { return s.othersAnswered > 0; });
    }
    return bitmap;
}

extern "C" zip* zip_open_from_source(zip_source* src, int flags, zip_error* error) {
    Seam& s = seam();
    {
        std::unique_lock lock(s.mutex);
        if (s.failing) {
            zip_error_set(error, kZipErMemory, 0);
            return nullptr;
        }
        if (!s.opened) {
            s.opened = true;
            tRunsFirstOpen = true;
            tHeldOpen = s.holding;
        } else if (s.holding) {
            s.changed.wait_for(lock, zipopenseam::kHoldLimit, [&s] { return s.firstHeld || s.firstDone; });
        }
    }
    zip* za = libraryOpen()(src, flags, error);
    std::lock_guard lock(s.mutex);
    if (tRunsFirstOpen) {
        tRunsFirstOpen = false;
        tHeldOpen = false;
        s.firstDone = true;
    } else {
        ++s.othersAnswered;
    }
    s.changed.notify_all();
    return za;
}

namespace zipopenseam {

TFailingOpens::TFailingOpens() {
    std::lock_guard lock(seam().mutex);
    seam().failing = true;
}

TFailingOpens::~TFailingOpens() {
    std::lock_guard lock(seam().mutex);
    seam().failing = false;
}

THeldFirstOpen::THeldFirstOpen() {
    std::lock_guard lock(seam().mutex);
    seam().holding = true;
}

THeldFirstOpen::~THeldFirstOpen() {
    std::lock_guard lock(seam().mutex);
    seam().holding = false;
}

bool THeldFirstOpen::held() const {
    std::lock_guard lock(seam().mutex);
    return seam().everHeld;
}

}  // namespace zipopenseam
