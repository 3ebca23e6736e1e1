/*
 * Works out the bases of a walk's rows ahead of it, in a ring of kRowsAhead slots shared by helper
 * threads and the walk. Helpers claim rows through help(). The walk asks for each row in order
 * with row(), doing it itself when nobody claimed it, and frees the slot with done_with so a later
 * row can use it. offer_bases_ahead builds and offers the object; withdraw_bases_ahead closes and
 * withdraws it.
 */
#include "analysis/bases_ahead.h"

#include <new>

#include "model/state.h"

namespace vek {

BasesAhead::BasesAhead(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, const ColumnReach& reach,
                       std::vector<RowBases>& room)
    : st_(st), ctx_(ctx), v_(v), reach_(reach), room_(room), rows_(reach.first_row, reach.last_row) {
    const auto cols = static_cast<std::size_t>(ctx.cols) + 1;
    // Every slot gets room for cols+1 bases, the most active columns a row can have, so work_out's
    // packed index never runs past the end; a resize may throw std::bad_alloc.
    if (room_.size() < static_cast<std::size_t>(kRowsAhead)) room_.resize(static_cast<std::size_t>(kRowsAhead));
    for (RowBases& r : room_)
        if (r.bases.size() < cols) r.bases.resize(cols);
}

void BasesAhead::work_out(int i, RowBases& r) {
    RowSurfaces rs;
    load_row_surfaces(st_, ctx_, i, rs);
    const float* zs_row = rs.z[static_cast<std::size_t>(ctx_.ns)];
    const float* zg_row = rs.z[static_cast<std::size_t>(ctx_.nl)];
    // Only active columns are stored, packed from 0, so take_column_base matches them by j.
    std::size_t n = 0;
    for (int j = reach_.first_col; j <= reach_.last_col; ++j) {
        if (!column_is_active(zs_row[j], zg_row[j])) continue;
        RowBases::Base& base = r.bases[n++];
        base.j = j;
        base.bad_piezo = false;
        column_base_of(st_, ctx_, v_, rs, i, j, base.b, &base.bad_piezo);
    }
    r.count = n;
}

// Row i is this thread's: its slot is free, as the walk is done with the
// row kRowsAhead before it.
RowBases& BasesAhead::take(int i) {
    RowBases& r = slot(i);
    work_out(i, r);
    rows_.ready(i);
    return r;
}

int BasesAhead::help() {
    int done = 0;
    for (int i = rows_.claim(); i != Ahead::kNone; i = rows_.claim()) {
        take(i);
        ++done;
    }
    return done;
}

const RowBases& BasesAhead::row(int i) {
    if (rows_.take_own(i)) return take(i);  // nobody has taken it: the walk does it itself
    // While a helper still works row i, the walk works out later unclaimed rows itself.
    rows_.wait_ready_helping(i, [this](int j) { work_out(j, slot(j)); });
    return slot(i);
}

void BasesAhead::done_with(int i) { rows_.done_with(i); }

void BasesAhead::close() { rows_.close(); }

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
    // Null when nothing was offered, so a null help is never touched.
    if (offered == nullptr) return;
    offered->close();
    help->withdraw(*offered);
    offered = nullptr;
}

}  // namespace vek
