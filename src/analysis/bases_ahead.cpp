#include "analysis/bases_ahead.h"

#include <new>

#include "model/state.h"

namespace vek {

BasesAhead::BasesAhead(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, const ColumnReach& reach,
                       std::vector<RowBases>& room)
    : st_(st), ctx_(ctx), v_(v), reach_(reach), room_(room) {
    const auto cols = static_cast<std::size_t>(ctx.cols) + 1;
    if (room_.size() < static_cast<std::size_t>(kRowsAhead)) room_.resize(static_cast<std::size_t>(kRowsAhead));
    for (RowBases& r : room_)
        if (r.bases.size() < cols) r.bases.resize(cols);
    next_.store(reach_.first_row, std::memory_order_relaxed);
    consumed_.store(reach_.first_row, std::memory_order_relaxed);
}

void BasesAhead::work_out(int i, RowBases& r) {
    RowSurfaces rs;
    load_row_surfaces(st_, ctx_, i, rs);
    const float* zs_row = rs.z[static_cast<std::size_t>(ctx_.ns)];
    const float* zg_row = rs.z[static_cast<std::size_t>(ctx_.nl)];
    std::size_t n = 0;
    for (int j = reach_.first_col; j <= reach_.last_col; ++j) {
        if (!column_is_active(zs_row[j], zg_row[j])) continue;
        RowBases::Base& base = r.bases[n++];
        base.j = j;
        base.bad_piezo = false;
        compute_column_base(st_, ctx_, v_, rs, i, j, base.b, &base.bad_piezo);
    }
    r.count = n;
}

// Row i is this thread's (taken from next_): its slot is free, as the walk
// is done with the row kRowsAhead before it.
RowBases& BasesAhead::take(int i) {
    RowBases& r = slot(i);
    work_out(i, r);
    std::atomic<int>& flag = ready(i);
    flag.store(i, std::memory_order_release);
    flag.notify_all();  // a system call only when the walk waits for it
    return r;
}

int BasesAhead::help() {
    int done = 0;
    for (;;) {
        if (closed_.load(std::memory_order_acquire)) return done;
        int i = next_.load(std::memory_order_relaxed);
        if (i > reach_.last_row) return done;
        const int consumed = consumed_.load(std::memory_order_acquire);
        if (i >= consumed + kRowsAhead) {
            // The room ahead is full: wait for the walk to be done with a row
            // (or for the rows to close).
            consumed_.wait(consumed, std::memory_order_acquire);
            continue;
        }
        // consumed_ only grows: row i still fits once it is this thread's.
        if (!next_.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) continue;
        take(i);
        ++done;
    }
}

const RowBases& BasesAhead::row(int i) {
    // Every row before i is taken, so next_ is i (nobody has taken row i:
    // the walk does it itself) or beyond.
    int expected = i;
    if (next_.load(std::memory_order_relaxed) == i &&
        next_.compare_exchange_strong(expected, i + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        return take(i);
    std::atomic<int>& flag = ready(i);
    for (int held = flag.load(std::memory_order_acquire); held != i; held = flag.load(std::memory_order_acquire))
        flag.wait(held, std::memory_order_acquire);
    return slot(i);
}

void BasesAhead::done_with(int i) {
    consumed_.store(i + 1, std::memory_order_release);
    consumed_.notify_all();  // a system call only when a helper waits for room
}

void BasesAhead::close() {
    closed_.store(true, std::memory_order_release);
    // A helper waiting for room sees consumed_ change and then the close.
    consumed_.store(reach_.last_row + 1, std::memory_order_release);
    consumed_.notify_all();
}

BasesAhead* offer_bases_ahead(RowHelp* help, std::optional<BasesAhead>& ahead, State& st, const ColumnContext& ctx,
                              const ColumnModelVariant& v, const ColumnReach& reach, std::vector<RowBases>& room) {
    if (help == nullptr || !BasesAhead::worth_offering(reach)) return nullptr;
    try {
        ahead.emplace(st, ctx, v, reach, room);
        help->offer(*ahead);
        return &*ahead;
    } catch (const std::bad_alloc&) {
        ahead.reset();  // the walk works the rows out itself
        return nullptr;
    }
}

void withdraw_bases_ahead(RowHelp* help, BasesAhead*& offered) {
    if (offered == nullptr) return;
    offered->close();
    help->withdraw(*offered);
    offered = nullptr;
}

}  // namespace vek
