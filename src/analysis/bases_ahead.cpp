#include "analysis/bases_ahead.h"

#include <new>

#include "model/state.h"

namespace vek {

BasesAhead::BasesAhead(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, const ColumnReach& reach,
                       std::vector<RowBases>& room)
    : st_(st), ctx_(ctx), v_(v), reach_(reach), room_(room) {
    const auto cols = static_cast<std::size_t>(ctx.cols) + 1;
    if (room_.size() < static_cast<std::size_t>(kRowsAhead)) room_.resize(static_cast<std::size_t>(kRowsAhead));
    for (RowBases& r : room_) {
        if (r.bases.size() < cols) r.bases.resize(cols);
        r.done = false;
        r.row = 0;
    }
    next_ = reach_.first_row;
    consumed_ = reach_.first_row;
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

RowBases& BasesAhead::take(int i, std::unique_lock<std::mutex>& lock) {
    RowBases& r = slot(i);
    r.row = i;
    r.done = false;
    lock.unlock();
    work_out(i, r);
    lock.lock();
    r.done = true;
    return r;
}

int BasesAhead::help() {
    int done = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        news_.wait(lock, [&] { return closed_ || next_ > reach_.last_row || next_ < consumed_ + kRowsAhead; });
        if (closed_ || next_ > reach_.last_row) return done;
        take(next_++, lock);
        ++done;
        news_.notify_all();
    }
}

const RowBases& BasesAhead::row(int i) {
    std::unique_lock lock(mutex_);
    if (next_ == i) {
        // Nobody has taken it: the walk does it itself.
        ++next_;
        return take(i, lock);
    }
    RowBases& r = slot(i);
    news_.wait(lock, [&] { return r.row == i && r.done; });
    return r;
}

void BasesAhead::done_with(int i) {
    std::lock_guard lock(mutex_);
    consumed_ = i + 1;
    news_.notify_all();
}

void BasesAhead::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    news_.notify_all();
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
