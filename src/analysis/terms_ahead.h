#pragma once
// Blocks of a later iteration's terms worked out ahead of the sums that take
// them in order (Bishop's and Janbu's, Spencer's and Morgenstern-Price's):
// threads that help claim blocks through help(); the sums take each block with
// block(k), working it out themselves when nobody has claimed it, and free its
// room with done_with(k). Block k covers the kept columns start[k] to
// start[k + 1] - 1. A solver's blocks derive from this and give
// work_out(k), which writes block k into room(k) with the same operations on
// the same values as the sums alone would: the order of every sum stays.
#include <cstddef>
#include <new>
#include <vector>

#include "analysis/ordered_ahead.h"
#include "analysis/row_help.h"

namespace vek {

template <class Derived, class Block, int kAhead>
class TermBlocksAhead : public RowHelp::Rows {
public:
    TermBlocksAhead(const std::vector<std::size_t>& start, Block* room)
        : start_(start), room_(room), ahead_(0, static_cast<int>(start.size()) - 2) {}

    int help() override {
        int done = 0;
        for (int k = ahead_.claim(); k != Ahead::kNone; k = ahead_.claim()) {
            self().work_out(k);
            ahead_.ready(k);
            ++done;
        }
        return done;
    }
    // The sums: the terms of block k (the blocks in order, each once), then
    // done with it.
    const Block& block(int k) {
        if (ahead_.take_own(k)) self().work_out(k);
        else ahead_.wait_ready_helping(k, [this](int j) { self().work_out(j); });
        return room_[Ahead::slot(k)];
    }
    void done_with(int k) { ahead_.done_with(k); }
    void close() { ahead_.close(); }

protected:
    ~TermBlocksAhead() = default;
    // The first kept column of block k and how many it covers.
    std::size_t first(int k) const { return start_[static_cast<std::size_t>(k)]; }
    std::size_t count(int k) const {
        return start_[static_cast<std::size_t>(k) + 1] - start_[static_cast<std::size_t>(k)];
    }
    Block& room(int k) { return room_[Ahead::slot(k)]; }

private:
    using Ahead = OrderedAhead<kAhead>;
    Derived& self() { return static_cast<Derived&>(*this); }

    const std::vector<std::size_t>& start_;
    Block* room_;
    Ahead ahead_;
};

// Rows of some work done ahead of a walk that takes them in order, each row's
// results left where `work(i)` puts them: threads that help claim rows through
// help(), at most kAhead rows ahead of the walk; the walk takes each row with
// take(i) (true: done by a helper, or by the walk itself while it waited;
// false: nobody had claimed it, and the walk does it its own way) and then
// says it is done with it. `work` is called from several threads at once, on
// different rows.
template <int kAhead, typename Work>
class RowsAhead final : public RowHelp::Rows {
public:
    RowsAhead(int first_row, int last_row, Work work) : work_(work), ahead_(first_row, last_row) {}

    int help() override {
        int done = 0;
        for (int i = ahead_.claim(); i != Ahead::kNone; i = ahead_.claim()) {
            work_(i);
            ahead_.ready(i);
            ++done;
        }
        return done;
    }
    bool take(int i) {
        if (ahead_.take_own(i)) return false;
        ahead_.wait_ready_helping(i, work_);
        return true;
    }
    void done_with(int i) { ahead_.done_with(i); }
    void close() { ahead_.close(); }

private:
    using Ahead = OrderedAhead<kAhead>;
    const Work work_;
    Ahead ahead_;
};

// Lists the blocks of a solution's kept columns (those of rows first_row to
// last_row, a row's kept columns `block_columns` at a time; row_start[i] is
// row i's first kept column) into `start`, ended by `count`, and makes room
// for `ahead` blocks. False when memory runs out: the sums then work the
// blocks out themselves.
template <class Block>
bool list_term_blocks(const std::vector<std::size_t>& row_start, int first_row, int last_row, std::size_t count,
                      std::size_t block_columns, std::size_t ahead, std::vector<std::size_t>& start,
                      std::vector<Block>& room) {
    try {
        if (room.size() < ahead) room.resize(ahead);
        start.clear();
        for (int i = first_row; i <= last_row; ++i) {
            const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
            for (std::size_t first = row_start[static_cast<std::size_t>(i)]; first < end; first += block_columns)
                start.push_back(first);
        }
        start.push_back(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace vek
