#pragma once

// libzip's opening of an archive, taken over by this test program: its own
// definitions of zip_open_from_source and zip_source_make_command_bitmap
// come before the library's, for the program's calls and for the library's
// calls to itself alike. They do what the library does, until a test asks
// an open to fail or the run's first open to be held.

#include <chrono>

namespace zipopenseam {

// While one lives, every archive fails to open, as when memory runs out.
class TFailingOpens {
public:
    TFailingOpens();
    ~TFailingOpens();
    TFailingOpens(const TFailingOpens&) = delete;
    TFailingOpens& operator=(const TFailingOpens&) = delete;
};

// How long a held open waits for the open of another thread.
constexpr std::chrono::seconds kHoldLimit{5};

// While one lives, the first open of the run is held in the middle of the
// set-up libzip 1.7 does at its first open (after it has kept the first of
// its two values, before the second) until an open on another thread has
// been answered, at most kHoldLimit; an open begun on another thread
// meanwhile goes ahead only once the first is held or done. No open is
// held when the run's first open came before.
class THeldFirstOpen {
public:
    THeldFirstOpen();
    ~THeldFirstOpen();
    THeldFirstOpen(const THeldFirstOpen&) = delete;
    THeldFirstOpen& operator=(const THeldFirstOpen&) = delete;
    // Whether an open was held.
    bool held() const;
};

}  // namespace zipopenseam
