/*
 * Holds the parts of the two limit-equilibrium solvers that do not iterate: the room for their
 * kept columns, the workspace kept in the state, the checks of a finished result, the turning and
 * giving back of base inclinations, and SolverBase's start, reach, yielding, drawing, warnings and
 * endings. BishopColumns keeps each field in a FieldArray of its own, while SpencerColumns lays
 * all its fields out in one block, each on its own cache line. end_solution undoes what
 * reserve_columns and TurnedInclinations::turn left in the state: it gives back the nodes raised
 * through ws_ and then the turned inclinations.
 */
#include "analysis/solver_common.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "analysis/bishop_janbu.h"
#include "analysis/node_layers.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "model/arrays.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"

namespace vek {

void BishopColumns::reserve(std::size_t n) {
    // The fields every solution writes first, then those only some write, so
    // that the room of the first lies together (on huge pages, where the
    // system offers them) and the room left unused lies apart, untouched
    // (and is not made ready, see make_ready).
    loaded_weight.reserve(n);
    friction_share.reserve(n);
    normal_force.reserve(n);
    cos_delta.reserve(n);
    sin_ay.reserve(n);
    cos_ay.reserve(n);
    normal_x.reserve(n);
    pore_force.reserve(n);
    cohesion_force.reserve(n);
    tan_phi.reserve(n);
    arm_y.reserve(n);
    arm_n.reserve(n);
    arm_s.reserve(n);
    flags.reserve(n);
    index.reserve(n);
    material.reserve(n);
    // From here on come the fields make_ready leaves alone: tan_ay, weight, arm_e and nonlinear.
    tan_ay.reserve(n);
    weight.reserve(n);
    arm_e.reserve(n);
    nonlinear.reserve(n);
}

// Every listed field is readied over the same column range, and each FieldArray clips end to its
// own room, so a range past a field's size readies only what that field holds.
void BishopColumns::make_ready(std::size_t first, std::size_t end) {
    for (auto* a : {&loaded_weight, &friction_share, &normal_force}) a->make_ready(first, end);
    for (auto* a :
         {&cos_delta, &sin_ay, &cos_ay, &normal_x, &pore_force, &cohesion_force, &tan_phi, &arm_y, &arm_n, &arm_s})
        a->make_ready(first, end);
    flags.make_ready(first, end);
    index.make_ready(first, end);
    material.make_ready(first, end);
}

// Negative rows or cols count as 0. For example, rows 10 and cols 30 give 12 zeroed row starts, 11
// row weights, and at least 31 pending columns and faces.
void SolverWorkspace::make_row_room(int rows, int cols) {
    const auto r = static_cast<std::size_t>(std::max(rows, 0));
    const auto row_room = static_cast<std::size_t>(std::max(cols, 0)) + 1;
    row_start.assign(r + 2, 0);
    outside_thrust_rows.reserve(r + 2);
    row_weight.assign(r + 1, 0.0);
    // These two lists only grow, so a smaller grid later keeps the larger room.
    if (bishop_pending.size() < row_room) bishop_pending.resize(row_room);
    if (spencer_faces.size() < row_room) spencer_faces.resize(row_room);
    raised.reserve(r);
}

// The workspace is made on the first call, and the same one is returned after that;
// reserve_columns calls this inside its try, so a failed new there ends as false.
SolverWorkspace& SolverWorkspaceSlot::get() {
    if (!workspace_)
        workspace_ = std::unique_ptr<SolverWorkspace, void (*)(SolverWorkspace*)>(new SolverWorkspace(),
                                                                                  [](SolverWorkspace* w) { delete w; });
    return *workspace_;
}

// The factor is checked before the state's results. For example, 0 gives NonPositive, a NaN gives
// NonFinite, and 1.3 with an infinite slide_weight also gives NonFinite.
SolutionEnding checked_ending(const State& st, float result, bool moments) {
    if (!std::isfinite(result)) return SolutionEnding::NonFinite;
    if (!(result > 0.0f)) return SolutionEnding::NonPositive;
    const float results[] = {st.slide_weight,
                             st.slide_volume,
                             st.sliding_surface_area,
                             st.resisting_moment,
                             st.active_column_count,
                             st.unbalanced_lateral_force,
                             st.negative_normal_force,
                             st.toe_water_thrust,
                             st.crack_water_thrust,
                             st.external_force_vertical,
                             st.external_force_horizontal};
    for (const float r : results)
        if (!std::isfinite(r)) return SolutionEnding::NonFinite;
    // With moments only the two moment sums are checked, and without them only
    // deepest_section_thrust.
    if (moments && (!std::isfinite(st.moment_of_resisting_forces) || !std::isfinite(st.moment_of_driving_forces)))
        return SolutionEnding::NonFinite;
    if (!moments && !std::isfinite(st.deepest_section_thrust)) return SolutionEnding::NonFinite;
    return SolutionEnding::Normal;
}

// The copies are taken before anything turns, so a failed copy leaves the grids as they were and
// the buffers empty. turned_ is set only after the copies succeed, so restore then does nothing.
bool TurnedInclinations::turn(State& st, float theta, const ColumnReach& reach) {
    try {
        x_ = st.col_base_inclination_x.raw();
        y_ = st.col_base_inclination_y.raw();
        slope_x_ = st.col_base_slope_x.raw();
        slope_y_ = st.col_base_slope_y.raw();
    } catch (const std::bad_alloc&) {
        x_ = ZeroedBuffer<float>{};
        y_ = ZeroedBuffer<float>{};
        slope_x_ = ZeroedBuffer<float>{};
        slope_y_ = ZeroedBuffer<float>{};
        return false;
    }
    turned_ = true;
    rotate_base_inclinations(st, theta, reach);
    return true;
}

// turned_ is cleared first, so a second call does nothing. A grid whose size no longer matches its
// copy keeps its present values, and the copy is dropped.
void TurnedInclinations::restore(State& st) {
    if (!turned_) return;
    turned_ = false;
    const auto give_back = [](ColumnGrid<float>& grid, ZeroedBuffer<float>& kept) {
        if (grid.raw().size() == kept.size()) grid.raw().swap(kept);
        kept = ZeroedBuffer<float>{};
    };
    give_back(st.col_base_inclination_x, x_);
    give_back(st.col_base_inclination_y, y_);
    give_back(st.col_base_slope_x, slope_x_);
    give_back(st.col_base_slope_y, slope_y_);
}

// The ticker may stay null, and yield_to_events then processes events on every call.
SolverBase::SolverBase(State& st)
    : st_(st),
      port_(solution_or_silent(st.services.solution)),
      dialogs_(dialogs_or_silent(st.services.dialogs)),
      pointer_(pointer_or_silent(st.services.pointer)),
      ticker_(st.services.ticker) {}

std::int16_t SolverBase::material_type_of(int m) const { return st_.material_type(m); }

// Clearing the known tangents makes friction_tangent compute each material's tangent again in
// every solution.
void SolverBase::begin_solution() {
    material_tan_known_.fill(false);
    if (!pointer_.is_busy()) pointer_.show_busy();
    st_.solution_abort_requested = kFalse;
    shown_ = st_.show_solution != kFalse;
    if (ticker_ != nullptr) last_yield_ = ticker_->milliseconds();
    // The first row of a solution reads the ticker, however short the
    // solution: a search's many short trials still yield as time passes.
    work_since_reading_ = kYieldWork;
    if (shown_) {
        port_.clear_solution_window();
        st_.view_code = kViewSolutionPlot;
        port_.draw_active_columns_frame();
    }
}

void SolverBase::prepare_drawing() {
    half_y_ = static_cast<double>(ctx_.dy) / 2.0;
    // In a one-row grid the X half-size comes from the window scale: a scale height of -200 gives
    // 10.
    half_x_ = ctx_.rows == 1 ? std::fabs(port_.scale_height()) / 20.0 : static_cast<double>(ctx_.dx) / 2.0;
    if (shown_) load_column_colours(st_, colours_);
}

void SolverBase::set_reach(const ColumnReach* reach) {
    whole_grid_ = reach == nullptr;
    reach_ = whole_grid_ ? whole_grid(ctx_.rows, ctx_.cols) : clip_reach(*reach, ctx_);
    first_row_ = reach_.first_row;
    last_row_ = reach_.last_row;
    // A reach without rows becomes 1 and 0, so every row loop over first_row..last_row runs no
    // time.
    if (last_row_ < first_row_) {
        first_row_ = 1;
        last_row_ = 0;
    }
    // The node-major layer elevations lent to this solution, where they are
    // a copy of this state's layers as they are now.
    const SolverWorkspace* ws = st_.solver_workspace.find();
    ctx_.layers =
        ws != nullptr && ws->node_layers != nullptr && ws->node_layers->serves(st_) ? ws->node_layers : nullptr;
}

// Counts the active columns of reach_ from the ns and nl elevation rows. reserve_columns sizes the
// kept-column room by this count.
std::size_t SolverBase::count_active_columns() const {
    std::size_t active = 0;
    for (int i = reach_.first_row; i <= reach_.last_row; ++i) {
        const float* zs = st_.surface_elevation.row(ctx_.ns, i);
        const float* zg = st_.surface_elevation.row(ctx_.nl, i);
        for (int j = reach_.first_col; j <= reach_.last_col; ++j) active += column_is_active(zs[j], zg[j]) ? 1 : 0;
    }
    return active;
}

SolverWorkspace& SolverBase::workspace() { return st_.solver_workspace.get(); }

// Take a reach 100 columns wide: each walked row adds 101. The counter starts at kYieldWork, so
// the first row reads the ticker, and after that every 41st row does (41 × 101 = 4141 ≥ 4096).
// Events run only when 20 ms have passed since the last yield.
void SolverBase::yield_to_events(int row) {
    if (ticker_ != nullptr) {
        work_since_reading_ +=
            1L + (reach_.holds_row(row) ? static_cast<long>(reach_.last_col - reach_.first_col + 1) : 0L);
        if (work_since_reading_ < kYieldWork) return;
        work_since_reading_ = 0;
        const long long now = ticker_->milliseconds();
        if (now - last_yield_ < kYieldIntervalMs) return;
        last_yield_ = now;
    }
    port_.process_events();
}

void SolverBase::draw_column(const ColumnBase& b, float x, int discontinuity) {
    const double y = b.y;
    port_.draw_column(y - half_y_, x - half_x_, y + half_y_, x + half_x_,
                      column_colour(st_, ctx_, colours_, b.base_layer, discontinuity));
}

// Each material is warned of once until forget_piezo_warnings clears the flags.
void SolverBase::warn_bad_piezo(int m) {
    bool& warned = piezo_warned_[static_cast<std::size_t>(m)];
    if (warned) return;
    warned = true;
    add_solution_message(st_,
                         "PORE PRESSURE OF MATERIAL" + number_text(m) + " NAMES NO PIEZOMETRIC SURFACE: TAKEN AS 0");
}

void SolverBase::warn_few_active_columns(double active_count) {
    // A one-row grid needs 40 active columns before it stops warning, and any other grid needs
    // 400.
    const int least = st_.grid_rows == 1 ? 40 : 400;
    if (active_count < least)
        add_solution_message(st_, "LESS THAN " + number_text(least) + " ACTIVE COLUMNS FOR THIS SURFACE");
}

void SolverBase::warn_discontinuous_mass(int row) {
    add_solution_message(st_, "SLIDING MASS IS DISCONTINUOUS IN ROW " + number_text(row));
}

void SolverBase::add_m_alpha_message(double m_alpha, int i, int j, int m) {
    if (st_.solution_message_count >= kMaxSolutionMessages) return;  // the list is full: no text to build
    add_solution_message(st_, "M ALPHA = " + pattern_text(static_cast<float>(m_alpha), "#0.0000") + " IN COLUMN " +
                                  number_text(j) + " ROW " + number_text(i) + " MAT'L " + number_text(m));
}

void SolverBase::add_divisor_message(double divisor, int i, int j, int m) {
    add_solution_message(
        st_, "NO ADMISSIBLE SOLUTION: NORMAL FORCE DIVISOR = " + pattern_text(static_cast<float>(divisor), "#0.0000") +
                 " IN COLUMN " + number_text(j) + " ROW " + number_text(i) + " MAT'L " + number_text(m));
}

void SolverBase::add_inadmissible_m_alpha_message(double m_alpha, int i, int j, int m) {
    add_solution_message(st_,
                         "NO ADMISSIBLE SOLUTION: M ALPHA = " + pattern_text(static_cast<float>(m_alpha), "#0.0000") +
                             " IN COLUMN " + number_text(j) + " ROW " + number_text(i) + " MAT'L " + number_text(m));
}

void SolverBase::print_iteration(int n, float f) {
    port_.print_iteration(
        {"", "    Iteration " + number_text(n), "    Interim F. of S. = " + pattern_text(f, "####0.00")});
}

// The raised nodes and the turned inclinations are given back for every ending, Normal included,
// before the ending's message is recorded.
void SolverBase::end_solution(SolutionEnding ending) {
    if (ws_ != nullptr) ws_->raised.restore(st_);
    turned_.restore(st_);
    st_.solution_out_of_memory = ending == SolutionEnding::OutOfMemory ? kTrue : kFalse;
    switch (ending) {
    case SolutionEnding::Normal: break;
    case SolutionEnding::NoActiveColumns: add_solution_message(st_, kNoActiveColumns); break;
    case SolutionEnding::ZeroResisting: add_solution_message(st_, kZeroResistingForce); break;
    case SolutionEnding::ZeroDriving: add_solution_message(st_, kZeroDrivingForce); break;
    case SolutionEnding::NonFinite: add_solution_message(st_, kNoFiniteFactor); break;
    case SolutionEnding::NonPositive: add_solution_message(st_, kNoPositiveFactor); break;
    case SolutionEnding::OutOfMemory: add_solution_message(st_, kNotEnoughMemory); break;
    // An abort adds no message; it only clears the request, so the next solution starts unaborted.
    case SolutionEnding::Aborted: st_.solution_abort_requested = kFalse; break;
    // Not converging goes to a message box rather than to the solution message list.
    case SolutionEnding::NotConverging:
        dialogs_.message(kNotConverging, MessageButtons::Ok, MessageIcon::None, "");
        break;
    }
}

// ---- The kept columns of Spencer's and Morgenstern-Price's solutions ----------

namespace {

// Sets every field to its stretch of `block`, n values each, each stretch on
// a cache line of its own; returns the bytes they take (block null: only
// counts them).
template <typename... T>
std::size_t lay_out_fields(unsigned char* block, std::size_t n, FieldSpan<T>&... fields) {
    // Take n = 1000 floats for the first field: it fills bytes 0..3999, and the next field starts
    // at 4032, rounded up to a 64-byte line.
    constexpr std::size_t kLine = 64;
    std::size_t at = 0;
    const auto place = [&](auto& field) {
        using Value = std::remove_reference_t<decltype(field[0])>;
        at = (at + kLine - 1) / kLine * kLine;
        // With a null block the lambda only advances at, which lets the same layout both count the
        // bytes and place the fields.
        if (block != nullptr) field.set(reinterpret_cast<Value*>(block + at));
        at += n * sizeof(Value);
    };
    (place(fields), ...);
    return at;
}

}  // namespace

void SpencerColumns::reserve(std::size_t n) {
    // The room is not laid out again while it holds n columns; the data check covers a block never
    // made.
    if (n <= capacity_ && block_.data() != nullptr) return;
    // The non-linear list last: a solution without one never touches it.
    const auto lay_out = [&](unsigned char* block) {
        return lay_out_fields(block, n, weight, cos_delta, sin_ay, cos_ay, tan_ay, pore_force, cohesion_force, tan_phi,
                              f_left, f_right, normal_x, arm_n, arm_s, arm_e, index, nonlinear, stress_estimate);
    };
    // A first pass with a null block counts the bytes, and a second pass places the fields.
    const std::size_t bytes = lay_out(nullptr);
    // Bytes are rounded up to whole words with one word more. For example, 4100 bytes give 513 + 1
    // = 514 words.
    const std::size_t words = (bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t) + 1;
    // A larger block keeps the pages of the smaller (see grow_zeroed); what
    // they hold is of no use, every field being written before it is read.
    if (words > block_.size()) block_.grow(std::max(words, kLeastRoomBytes / sizeof(std::uint64_t)));
    // The spans are set again after any growth, because growing may move the block.
    lay_out(reinterpret_cast<unsigned char*>(block_.data()));
    capacity_ = n;
    room_bytes_ = bytes;
}

// Here first and end are byte offsets into the block, clipped to room_bytes, unlike FieldArray's
// column indices.
void SpencerColumns::make_ready(std::size_t first, std::size_t end) {
    end = std::min(end, room_bytes());
    if (first < end) make_pages_ready(reinterpret_cast<unsigned char*>(block_.data()) + first, end - first);
}

}  // namespace vek
