#pragma once

#include <cstdint>

// The program's pseudo-random generator: a 32-bit linear congruential
// generator (seed = seed × 134775813 + 1 mod 2^32 at every draw). A stored
// jigsaw seed reproduces its puzzle only with exactly this sequence, so the
// arithmetic below must never change.
class TRandomGenerator {
public:
    explicit TRandomGenerator(std::uint32_t seed = 0) : seed_(seed) {}

    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t seed) { seed_ = seed; }
    // Seeds from the high-resolution clock.
    void randomize();

    // An integer in [0, n): (n × new seed) >> 32. For n <= 0 the generator
    // still advances and the result is 0.
    int below(int n);
    // A real in [0, 1): new seed ÷ 2^32.
    double real();

private:
    std::uint32_t next();

    std::uint32_t seed_;
};

// The one generator every feature draws from; seeded from the clock on first use.
TRandomGenerator& programRandom();
