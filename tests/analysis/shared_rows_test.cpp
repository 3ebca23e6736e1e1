// Rows shared with helping threads: every row is done exactly once, by the
// caller or by a helper, and the caller returns only when all are done; work
// too small to be worth it is done at once by the caller, offered to nobody.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/shared_rows.h"

namespace vek {
namespace {

// Counts how many times each row is done, and by how many calls.
struct CountedRows final : RowBands::Work {
    explicit CountedRows(int rows) : done(static_cast<std::size_t>(rows) + 2) {}
    std::vector<std::atomic<int>> done;
    std::atomic<int> calls{0};
    void rows(int first_row, int last_row) override {
        ++calls;
        for (int i = first_row; i <= last_row; ++i) ++done[static_cast<std::size_t>(i)];
    }
};

// Helpers of three kinds: none comes; `threads` threads race the caller for
// the rows as soon as they are offered; one thread does every row before the
// offer returns (the caller finds none left).
struct Helpers final : RowHelp {
    enum class Kind { None, Racing, First } kind;
    int threads = 3;
    int offers = 0, withdrawn = 0;
    std::atomic<int> rows_helped{0};
    std::vector<std::thread> running;
    explicit Helpers(Kind k) : kind(k) {}
    void offer(RowHelp::Rows& rows) override {
        ++offers;
        if (kind == Kind::First) {
            std::thread([&] { rows_helped += rows.help(); }).join();
        } else if (kind == Kind::Racing) {
            for (int k = 0; k < threads; ++k) running.emplace_back([&] { rows_helped += rows.help(); });
        }
    }
    void withdraw(RowHelp::Rows&) override {
        ++withdrawn;
        for (auto& t : running) t.join();
        running.clear();
    }
};

TEST(SharedRows, EveryRowOnceAndOfferedOnlyWhenWorthIt) {
    const struct {
        const char* name;
        int first, last;
        long long nodes;
        bool offered;
    } cases[] = {
        {"small: at once", 3, 40, 4095, false},
        {"one row, however wide", 7, 7, 100000, false},
        {"no rows", 9, 8, 100000, false},
        {"just worth it", 1, 2, 4096, true},
        {"a large box", 12, 611, 600LL * 600, true},
        {"narrow rows, a band of many", 1, 1000, 8000, true},
    };
    for (const auto& c : cases) {
        for (const auto kind : {Helpers::Kind::None, Helpers::Kind::Racing, Helpers::Kind::First}) {
            SCOPED_TRACE(std::string(c.name) + " helpers " + std::to_string(static_cast<int>(kind)));
            CountedRows work(c.last + 1);
            Helpers help(kind);
            share_rows(&help, c.first, c.last, c.nodes, work);
            for (int i = 0; i <= c.last + 1; ++i) {
                const bool in = i >= c.first && i <= c.last;
                EXPECT_EQ(work.done[static_cast<std::size_t>(i)].load(), in ? 1 : 0) << "row " << i;
            }
            EXPECT_EQ(help.offers, c.offered ? 1 : 0);
            EXPECT_EQ(help.withdrawn, help.offers);
            if (!c.offered) {
                EXPECT_EQ(work.calls.load(), c.first <= c.last ? 1 : 0);
            }
            // A helper that comes first does every row; none is left to the caller.
            if (c.offered && kind == Helpers::Kind::First) {
                EXPECT_EQ(help.rows_helped.load(), c.last - c.first + 1);
            }
            if (kind == Helpers::Kind::None) {
                EXPECT_EQ(help.rows_helped.load(), 0);
            }
        }
    }
    // Without anyone to help, the rows are done at once.
    CountedRows work(50);
    share_rows(nullptr, 1, 50, 1000000, work);
    EXPECT_EQ(work.calls.load(), 1);
}

// The bands hold about 2,048 nodes each: a 600 x 600 box in bands of 4 rows
// (150 of them), rows of 8 nodes in bands of 256 rows.
TEST(SharedRows, BandsOfAboutTwoThousandNodes) {
    const struct {
        int rows;
        long long nodes;
        int calls;
    } cases[] = {{600, 600LL * 600, 150}, {1000, 8000, 4}, {3, 3LL * 5000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CountedRows work(c.rows);
        Helpers help(Helpers::Kind::First);
        share_rows(&help, 1, c.rows, c.nodes, work);
        EXPECT_EQ(work.calls.load(), c.calls);
    }
}

// The same through RowBands, for rows of a given width: a 600-node wide box
// is offered from 7 rows on (4,200 nodes), not at 6 (3,600).
TEST(SharedRows, RowBandsOfAGivenWidth) {
    const struct {
        int rows;
        bool offered;
    } cases[] = {{6, false}, {7, true}, {600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CountedRows work(c.rows + 10);
        Helpers help(Helpers::Kind::Racing);
        SharedRowBands bands(&help, 600);
        bands.share(10, 9 + c.rows, work);
        for (int i = 0; i <= c.rows + 11; ++i)
            EXPECT_EQ(work.done[static_cast<std::size_t>(i)].load(), i >= 10 && i <= 9 + c.rows ? 1 : 0) << i;
        EXPECT_EQ(help.offers, c.offered ? 1 : 0);
    }
}

}  // namespace
}  // namespace vek
