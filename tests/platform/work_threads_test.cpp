/*
 * The tests expect threads_for_work to grant one thread per 500000 units of work, at least one and
 * at most the number asked. They expect run_side_by_side to call the part function once for each
 * index from 0 to threads - 1, with share_begin giving each index a contiguous, ordered share of
 * the items. An exception thrown by one part should reach the caller only after every other part
 * has finished.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/work_threads.h"

namespace vek {
namespace {

TEST(WorkThreads, OnePerHalfMillionNodeVisitsWithinWhatIsAsked) {
    struct Case {
        int asked;
        double work;
        int threads;
    };
    // Worked rows: 3999999 / 500000 is 7.99, taken down to 7 threads. 51e6 would earn 102 threads,
    // but the ask caps it at 8, 1 or 3. Work under 500000 still gets one thread.
    const Case cases[] = {
        {8, 0, 1},      {8, 499999, 1}, {8, 1000000, 2}, {8, 3999999, 7},  {8, 4000000, 8},
        {8, 51.0e6, 8}, {1, 51.0e6, 1}, {3, 51.0e6, 3},  {256, 1e12, 256}, {0, 100, 1},
    };
    for (const Case& c : cases) {
        Services services;
        services.work_threads = c.asked;
        EXPECT_EQ(threads_for_work(services, c.work), c.threads) << c.asked << " asked, work " << c.work;
    }
    // Nothing asked: the processors, when the work pays for them all.
    const unsigned cores = std::thread::hardware_concurrency();
    // With a default Services the count follows hardware_concurrency, capped at 256, and falls
    // back to 1 when that reports 0.
    EXPECT_EQ(threads_for_work(Services{}, 1e12), cores == 0 ? 1 : static_cast<int>(std::min(cores, 256u)));
}

TEST(WorkThreads, EveryPartRunsOnceAndTheirRunsCoverTheItemsInOrder) {
    for (const int threads : {1, 2, 3, 8}) {
        // The counters are atomic because the parts may run at the same time.
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(threads));
        const std::size_t items = 1001;
        std::vector<int> owner(items, -1);
        run_side_by_side(threads, [&](int t) {
            runs[static_cast<std::size_t>(t)].fetch_add(1);
            // Part t owns the half-open range from its own share_begin to the next part's, so no
            // two parts write the same owner slot.
            for (std::size_t u = share_begin(items, t, threads); u < share_begin(items, t + 1, threads); ++u)
                owner[u] = t;
        });
        for (int t = 0; t < threads; ++t) EXPECT_EQ(runs[static_cast<std::size_t>(t)].load(), 1) << threads;
        // Owners that never decrease, running from 0 to threads - 1, show that the shares are
        // contiguous, in order, and cover all 1001 items.
        for (std::size_t u = 1; u < items; ++u) EXPECT_LE(owner[u - 1], owner[u]) << threads << " at " << u;
        EXPECT_EQ(owner.front(), 0);
        EXPECT_EQ(owner.back(), threads - 1);
    }
}

TEST(WorkThreads, APartThatThrowsIsReportedAfterAllHaveEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(run_side_by_side(4,
                                  [&](int t) {
                                      if (t == 2) throw std::runtime_error("part 2");
                                      ended.fetch_add(1);
                                  }),
                 std::runtime_error);
    // Three parts count up: the part that throws never reaches fetch_add, and the other three
    // still run to their end.
    EXPECT_EQ(ended.load(), 3);
}

}  // namespace
}  // namespace vek
