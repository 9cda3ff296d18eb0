// Pieces of a file made on several threads and handed on in order: the
// makers never run more than `ahead` pieces past a slow consumer, and a
// maker's error reaches the caller in place of its piece.
#include "io/project_file_pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(PiecesInOrder, SlowConsumerHoldsTheMakersBack) {
    struct Case {
        int count, threads, ahead;
    };
    for (const Case& c : {Case{200, 4, 8}, Case{50, 3, 1}, Case{7, 8, 2}}) {
        SCOPED_TRACE(testing::Message() << c.count << " pieces, " << c.threads << " threads, " << c.ahead << " ahead");
        std::atomic<int> started{0};
        std::vector<int> order;
        int mostAhead = 0;
        makePiecesInOrder<int>(
            c.count, c.threads, c.ahead,
            [&](int p) {
                ++started;
                return p;
            },
            [&](int piece) {
                // A slow disk: the makers have every chance to run ahead.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                mostAhead = std::max(mostAhead, started.load() - piece);
                order.push_back(piece);
            });
        ASSERT_EQ(int(order.size()), c.count);
        for (int p = 0; p < c.count; ++p)
            EXPECT_EQ(order[std::size_t(p)], p);
        EXPECT_LE(mostAhead, c.ahead);
    }
}

TEST(PiecesInOrder, MakersErrorComesInPlaceOfItsPiece) {
    std::vector<int> handed;
    EXPECT_THROW(makePiecesInOrder<int>(
                     100, 4, 4,
                     [](int p) {
                         if (p == 30)
                             throw std::runtime_error("no JSON form");
                         return p;
                     },
                     [&](int piece) { handed.push_back(piece); }),
                 std::runtime_error);
    ASSERT_EQ(handed.size(), 30u);
    EXPECT_EQ(handed.back(), 29);
}
