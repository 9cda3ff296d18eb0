/*
 * Feeds timed sequences of key firings to TActionDebounce and checks which are ignored as repeats.
 * Times are passed in, so no test waits on a clock.
 */
#include "mainwindow/action_debounce.h"

#include <gtest/gtest.h>

#include <vector>

struct Firing {
    const char* key;
    std::int64_t atMs;
    bool ignored;
};

struct DebounceCase {
    const char* name;
    std::vector<Firing> firings;
};

void PrintTo(const DebounceCase& c, std::ostream* os) { *os << c.name; }

class FunctionKeyDebounce : public ::testing::TestWithParam<DebounceCase> {};

TEST_P(FunctionKeyDebounce, IgnoresRepeatsWithin400Ms) {
    // One object serves the whole sequence, since each answer depends on the firings before it.
    TActionDebounce debounce;
    for (const Firing& f : GetParam().firings)
        EXPECT_EQ(debounce.isRepeatedWithin(QString::fromLatin1(f.key), kFunctionKeyDebounceMs, f.atMs), f.ignored)
            << f.key << " at " << f.atMs;
}

// The limit is exclusive: 399 ms after the last firing is ignored, 400 is not. In heldKey ignored
// firings also restart the wait, so 600 is ignored although 600 ms after the first, and 1300
// passes, 400 after 900.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FunctionKeyDebounce,
    ::testing::Values(
        DebounceCase{"twiceWithin400", {{"F9", 1000, false}, {"F9", 1399, true}}},
        DebounceCase{"twiceAfter400", {{"F9", 1000, false}, {"F9", 1400, false}}},
        // F10 fires under F9's name, so F9 then F10 runs only the first.
        DebounceCase{"f9ThenF10", {{"F9", 1000, false}, {"F9", 1100, true}}},
        DebounceCase{"keysAreSeparate", {{"F5", 1000, false}, {"F7", 1010, false}, {"F5", 1020, true}}},
        // A held key repeating every 300 ms toggles once until released for 400 ms.
        DebounceCase{"heldKey",
                     {{"F5", 0, false}, {"F5", 300, true}, {"F5", 600, true}, {"F5", 900, true},
                      {"F5", 1300, false}}}),
    [](const auto& info) { return std::string(info.param.name); });
