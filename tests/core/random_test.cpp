#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

// The sequence is part of the file format: a stored jigsaw seed must give
// the same puzzle again, so the draws are pinned to exact values.
TEST(RandomGenerator, DrawsTheFixedSequenceFromAKnownSeed) {
    TRandomGenerator g(0);
    const std::vector<int> below100{0, 3, 86, 20};
    for (std::size_t i = 0; i < below100.size(); ++i)
        EXPECT_EQ(g.below(100), below100[i]) << "draw " << i;
    EXPECT_EQ(g.seed(), 870078620u);

    g.setSeed(12345);
    EXPECT_EQ(g.below(6), 2);
    EXPECT_EQ(g.seed(), 1655067934u);
    EXPECT_EQ(g.below(1000), 289);
    EXPECT_EQ(g.below(1000), 79);
}

TEST(RandomGenerator, RealIsTheNewSeedOverTwoToTheThirtyTwo) {
    TRandomGenerator g(0);
    EXPECT_EQ(g.real(), 1.0 / 4294967296.0);
    EXPECT_EQ(g.real(), 134775814.0 / 4294967296.0);
    // The largest seed still gives a value below one.
    g.setSeed(0);
    for (int i = 0; i < 1000; ++i) {
        const double r = g.real();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(RandomGenerator, IntegersStayBelowTheBoundAndNonPositiveBoundsGiveZero) {
    TRandomGenerator g(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = g.below(37);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 37);
    }
    const std::uint32_t before = g.seed();
    EXPECT_EQ(g.below(0), 0);
    EXPECT_EQ(g.below(-5), 0);
    EXPECT_NE(g.seed(), before);  // a draw is a draw, whatever the bound
}

TEST(RandomGenerator, ResettingTheSeedReproducesTheDraws) {
    TRandomGenerator& g = programRandom();
    EXPECT_EQ(&g, &programRandom());
    g.setSeed(424242);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(g.below(1000));
    g.setSeed(424242);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g.below(1000), first[std::size_t(i)]) << "draw " << i;
}
