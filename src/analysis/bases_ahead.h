#pragma once
// The bases of a solution's columns worked out ahead of its walk over the
// rows: the walk offers the rows of its reach to the threads that have
// nothing else to do (RowHelp); whoever takes a row works out the base of
// every active column of it (column_base_of, which writes only that
// row's nodes), and the walk, row after row in order, takes the row's bases
// as they are (doing a row itself when nobody has taken it yet, and rows
// further on that nobody has taken while a helper still does the row it is
// at). A row is
// worked out as the walk would work it out at that moment: the walk changes
// nothing of a row before it comes to it. At most kRowsAhead rows are ahead
// of the walk, in room kept by the workspace (see OrderedAhead).
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/column_base.h"
#include "analysis/column_model.h"
#include "analysis/ordered_ahead.h"
#include "analysis/row_help.h"

namespace vek {

struct State;

// The active columns of one row, their bases as column_base_of gives them.
struct RowBases {
    struct Base {
        int j = 0;
        bool bad_piezo = false;
        ColumnBase b;
    };
    std::vector<Base> bases;  // room for every column of the grid
    std::size_t count = 0;
};

class BasesAhead final : public RowHelp::Rows {
public:
    static constexpr int kRowsAhead = 16;
    // Whether the rows of `reach` are worth offering: fewer nodes are done
    // before a helper would wake.
    static bool worth_offering(const ColumnReach& reach) {
        return !reach.empty() && reach.last_row > reach.first_row &&
               static_cast<long>(reach.last_row - reach.first_row + 1) * (reach.last_col - reach.first_col + 1) >= 4096;
    }

    // The rows of `reach` of the surface built in `st`; `room` is the
    // workspace's (made big enough here: allocates when the grid is wider
    // than ever before). Throws std::bad_alloc when it cannot be had.
    BasesAhead(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, const ColumnReach& reach,
               std::vector<RowBases>& room);

    int help() override;

    // The walk: the bases of row i (the rows of the reach in order, each once),
    // then done with it.
    const RowBases& row(int i);
    void done_with(int i);
    // No more rows are handed out.
    void close();

private:
    RowBases& slot(int i) { return room_[Ahead::slot(i)]; }
    // Works out row i into its slot and marks the slot as holding it.
    RowBases& take(int i);
    void work_out(int i, RowBases& r);
    using Ahead = OrderedAhead<kRowsAhead>;

    State& st_;
    const ColumnContext& ctx_;
    const ColumnModelVariant& v_;
    ColumnReach reach_;
    std::vector<RowBases>& room_;
    Ahead rows_;
};

// The base of active column j of row i: the one worked out ahead when `ahead`
// (the row's bases, or null) holds it next (`next` then moves on), read where
// it lies, else worked out now into `room`. (Read in place: a copy of the base
// written by another thread, then read field by field, cost the walk more than
// the fields themselves.)
inline const ColumnBase& take_column_base(State& st, const ColumnContext& ctx, const ColumnModelVariant& v,
                                          const RowSurfaces& rs, int i, int j, const RowBases* ahead, std::size_t& next,
                                          ColumnBase& room, bool& bad_piezo) {
    if (ahead != nullptr && next < ahead->count && ahead->bases[next].j == j) {
        const RowBases::Base& done = ahead->bases[next++];
        bad_piezo = done.bad_piezo;
        return done.b;
    }
    column_base_of(st, ctx, v, rs, i, j, room, &bad_piezo);
    return room;
}

// A walk's rows offered to `help`, when there is a helper and the reach is worth
// it: made in `ahead`, which the walk keeps until it withdraws them. Returns
// the rows offered, or null when the walk works the rows out itself (also when
// the room for them cannot be had).
BasesAhead* offer_bases_ahead(RowHelp* help, std::optional<BasesAhead>& ahead, State& st, const ColumnContext& ctx,
                              const ColumnModelVariant& v, const ColumnReach& reach, std::vector<RowBases>& room);
// The walk is done with the rows it offered (if any): no more are handed out,
// and it returns when no helper works at them; `offered` becomes null.
void withdraw_bases_ahead(RowHelp* help, BasesAhead*& offered);

}  // namespace vek
