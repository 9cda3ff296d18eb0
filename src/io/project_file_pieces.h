#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Makes count pieces with make(index) on `threads` threads and hands them to
// hand(piece) in index order on the calling thread, so a file is written in
// order while the pieces after the one being written are made. A maker
// starts piece p only while p < (pieces handed) + ahead: however slow hand
// is (a slow disk), no more than `ahead` pieces are made or held beyond the
// ones handed. An exception of make is thrown here, in place of the piece,
// before hand sees it; one of hand is passed on. The makers are joined
// however it ends.
template <typename Piece, typename Make, typename Hand>
void makePiecesInOrder(int count, int threads, int ahead, const Make& make, const Hand& hand) {
    ahead = std::max(ahead, 1);
    struct Slot {
        std::optional<Piece> piece;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> slots(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;     // the next piece a maker takes
    int handed = 0;   // pieces handed so far
    bool stop = false;
    auto work = [&] {
        for (;;) {
            int p = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < handed + ahead; });
                if (stop || next >= count)
                    return;
                p = next++;
            }
            Slot made;
            try {
                made.piece.emplace(make(p));
            } catch (...) {
                made.error = std::current_exception();
            }
            made.done = true;
            {
                std::lock_guard lock(mutex);
                slots[std::size_t(p)] = std::move(made);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> makers;
    struct Joiner {
        std::vector<std::thread>& makers;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Joiner() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& t : makers)
                if (t.joinable())
                    t.join();
        }
    } joiner{makers, mutex, changed, stop};
    for (int t = 0; t < std::max(threads, 1); ++t)
        makers.emplace_back(work);
    for (int p = 0; p < count; ++p) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[std::size_t(p)].done; });
            slot = std::move(slots[std::size_t(p)]);
        }
        if (slot.error)
            std::rethrow_exception(slot.error);
        hand(*slot.piece);
        slot.piece.reset();
        {
            std::lock_guard lock(mutex);
            handed = p + 1;
        }
        changed.notify_all();
    }
}
