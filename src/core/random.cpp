/*
 * Steps a 32-bit seed by one multiply-and-add per draw and scales the new seed to the range asked
 * for.
 */
#include "core/random.h"

#include <chrono>

std::uint32_t TRandomGenerator::next() {
    seed_ = seed_ * 134775813u + 1u;  // wraps modulo 2^32
    return seed_;
}

void TRandomGenerator::randomize() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
}

int TRandomGenerator::below(int n) {
    const std::uint64_t s = next();
    if (n <= 0)
        return 0;
    // The 64-bit product keeps its high half: n = 6 with a draw of 2^31 gives 3.
    return static_cast<int>((static_cast<std::uint64_t>(n) * s) >> 32);
}

double TRandomGenerator::real() {
    return static_cast<double>(next()) / 4294967296.0;
}

TRandomGenerator& programRandom() {
    static TRandomGenerator generator = [] {
        TRandomGenerator g;
        g.randomize();
        return g;
    }();
    return generator;
}
