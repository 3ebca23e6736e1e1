// Items worked out ahead of a walk that takes them in order: every item is done
// exactly once, by a helper or by the walk (which does items further on while
// a helper still does the one it waits for), the walk finds each item's whole
// slot as its doer left it, and neither side sleeps for good (a run that
// stalls is reported and ends the test program).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/ordered_ahead.h"

namespace vek {
namespace {

constexpr int kWindow = 32;
// A slot as large as a block of solver terms: the doer's last writes are
// still on their way out of its processor when it says the item is ready.
constexpr std::size_t kSlotValues = 4096;

struct HandOver {
    int walked = 0;        // items the walk took, in order
    int wrong_slots = 0;   // items whose slot did not hold the item whole
    int done_twice = 0;    // items done more than once
    int done_by_walk = 0;  // items the walk did (nobody had taken them)
    int helped = 0;        // items the helpers did
};

// Items 0..last through `helpers` helper threads; the walk closes after
// `close_after` items (or takes them all when it is -1).
HandOver hand_over(int last, int helpers, int close_after) {
    OrderedAhead<kWindow> ahead(0, last);
    std::vector<int> room(static_cast<std::size_t>(kWindow) * kSlotValues, -1);
    std::vector<std::atomic<int>> times(static_cast<std::size_t>(last) + 1);
    const auto work_out = [&](int k) {
        times[static_cast<std::size_t>(k)].fetch_add(1, std::memory_order_relaxed);
        int* slot = &room[OrderedAhead<kWindow>::slot(k) * kSlotValues];
        for (std::size_t q = 0; q < kSlotValues; ++q) slot[q] = k;
    };
    std::atomic<int> helped{0};
    std::vector<std::thread> threads;
    for (int h = 0; h < helpers; ++h)
        threads.emplace_back([&] {
            for (int k = ahead.claim(); k != OrderedAhead<kWindow>::kNone; k = ahead.claim()) {
                work_out(k);
                ahead.ready(k);
                helped.fetch_add(1, std::memory_order_relaxed);
            }
        });
    HandOver run;
    const int end = close_after < 0 ? last : close_after - 1;
    for (int k = 0; k <= end; ++k) {
        if (ahead.take_own(k)) {
            work_out(k);
            ++run.done_by_walk;
        } else {
            // Items further on that nobody has taken are done meanwhile.
            ahead.wait_ready_helping(k, [&](int j) {
                work_out(j);
                ++run.done_by_walk;
            });
        }
        const int* slot = &room[OrderedAhead<kWindow>::slot(k) * kSlotValues];
        for (std::size_t q = 0; q < kSlotValues; ++q)
            if (slot[q] != k) {
                ++run.wrong_slots;
                break;
            }
        ahead.done_with(k);
        ++run.walked;
    }
    ahead.close();
    for (std::thread& t : threads) t.join();
    for (const std::atomic<int>& t : times) run.done_twice += t.load() > 1 ? 1 : 0;
    run.helped = helped.load();
    return run;
}

// The run on a thread of its own: a hand-over that stalls cannot be joined,
// so a stall is reported and the test program ends there.
HandOver hand_over_within_a_minute(int last, int helpers, int close_after) {
    auto run = std::async(std::launch::async, hand_over, last, helpers, close_after);
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "the hand-over stalled: a thread sleeps although what it waits for is there\n");
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return run.get();
}

TEST(OrderedAhead, EveryItemOnceInOrderWithItsWholeSlot) {
    for (const int helpers : {0, 1, 3, 6}) {
        SCOPED_TRACE(helpers);
        const int last = 20000;
        const HandOver run = hand_over_within_a_minute(last, helpers, -1);
        EXPECT_EQ(run.walked, last + 1);
        EXPECT_EQ(run.wrong_slots, 0);
        EXPECT_EQ(run.done_twice, 0);
        EXPECT_EQ(run.done_by_walk + run.helped, last + 1);
        if (helpers == 0) {
            EXPECT_EQ(run.done_by_walk, last + 1);
        }
    }
}

TEST(OrderedAhead, HelpersWaitingForRoomLeaveAtTheClose) {
    // The walk stops a little way in: helpers waiting for a free slot, and
    // helpers that would take more, leave; what they did is done once.
    for (const int close_after : {0, 1, kWindow / 2, 3 * kWindow + 5}) {
        SCOPED_TRACE(close_after);
        const HandOver run = hand_over_within_a_minute(5000, 3, close_after);
        EXPECT_EQ(run.walked, close_after);
        EXPECT_EQ(run.wrong_slots, 0);
        EXPECT_EQ(run.done_twice, 0);
        // Nobody works more than a window beyond what the walk took (and a
        // helper that looked before the close, an item more).
        EXPECT_LE(run.done_by_walk + run.helped, close_after + kWindow + 3);
    }
}

}  // namespace
}  // namespace vek
