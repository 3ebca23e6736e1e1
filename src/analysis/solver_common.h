#pragma once
// What the two limit-equilibrium solvers (Bishop/Janbu, and Spencer/
// Morgenstern-Price) share around their iterations: the services of a solution,
// its start on the solution window, the room for the kept active columns, the
// drawing of a column, the warnings of the column walk, the interim printout
// and the ways a solution ends. The iterations themselves stay with each
// solver.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "analysis/bases_ahead.h"
#include "analysis/column_model.h"
#include "model/arrays.h"

// Attributes of a solver's block of column terms, after gnu::noinline: also
// made for processors with AVX2, chosen at start-up. Not under ThreadSanitizer,
// whose instrumented chooser would run before it starts. VEK_NOINLINE_AVX2_CLONES
// is the whole list, gnu::noinline with them.
#if defined(__SANITIZE_THREAD__)
#define VEK_AVX2_CLONES
#define VEK_NOINLINE_AVX2_CLONES [[gnu::noinline]]
#else
#define VEK_AVX2_CLONES , gnu::target_clones("avx2", "default")
#define VEK_NOINLINE_AVX2_CLONES [[gnu::noinline, gnu::target_clones("avx2", "default")]]
#endif

namespace vek {

struct State;
class SolutionPort;
class DialogService;
class BusyPointer;
class Ticker;
class NodeLayers;

// How a solution ends. Every ending but Normal leaves factor of safety 0.
enum class SolutionEnding {
    Normal,
    NoActiveColumns,
    ZeroResisting,  // the Bishop/Janbu solver only
    ZeroDriving,
    NonFinite,
    NonPositive,  // the factor of safety came out 0 or negative
    OutOfMemory,
    Aborted,
    NotConverging
};

// A sum counts as zero when it is smaller than this share of the sum of its
// terms' sizes: the terms are products of 4-byte values, good to about one part
// in ten million, so such a sum holds nothing but their rounding.
inline constexpr double kRoundingShare = 1e-6;
inline bool zero_up_to_rounding(double sum, double term_sizes) { return std::fabs(sum) <= kRoundingShare * term_sizes; }

// A moment factor m-alpha this small (in size) is reported.
inline bool is_small_m_alpha(double m_alpha) { return std::fabs(m_alpha) < 0.1; }

// How a solution that ran to its end really ends: a factor of safety `result`
// that is not finite or not above 0, or a result of the state (weights,
// volumes, forces and, with `moments`, the moments only the rigorous solver
// writes) that is not finite, is no solution.
SolutionEnding checked_ending(const State& st, float result, bool moments);

// The base inclinations and their slopes a rotated solution turns, kept as
// they were built so that the solution can give them back when it ends.
class TurnedInclinations {
public:
    // Keeps the inclinations and slopes and turns them by theta (radians) at
    // the nodes of `reach`; false when the memory for the copy cannot be had
    // (nothing is turned then).
    bool turn(State& st, float theta, const ColumnReach& reach);
    // Puts the kept inclinations and slopes back, if any, and forgets them.
    void restore(State& st);

private:
    ZeroedBuffer<float> x_, y_, slope_x_, slope_y_;
    bool turned_ = false;
};

// The least room the solvers' column fields are made with: enough to be a
// mapping of its own (see allocate_zeroed), so that growing the room moves its
// pages instead of copying them into new ones the system makes anew. Only the
// pages written cost memory.
inline constexpr std::size_t kLeastRoomBytes = std::size_t{1} << 20;

// Room for values of a plain number type; every value is written before it is
// read. Large room is mapped from the system untouched (and offered huge
// pages as dense, see allocate_zeroed), so a field no iteration uses costs
// nothing. It grows only when asked for more than it holds, and then keeps the
// pages it has (see grow_zeroed): pages the system makes for the first time
// cost far more than the values written to them on some machines, and a search
// whose trials grow would otherwise make its room anew at each step.
template <typename T>
class FieldArray {
public:
    // Room for at least n values; throws std::bad_alloc when it cannot be had.
    void reserve(std::size_t n) {
        // Huge pages only for room asked to be that large: a small field on
        // them would make (and clear) a huge page for a few columns.
        if (n > data_.size()) data_.grow(std::max(n, kLeastRoomBytes / sizeof(T)), n * sizeof(T) >= kLeastRoomBytes);
    }
    // The room for values first..end-1 (within the room) made ready to be
    // written now (see make_pages_ready).
    void make_ready(std::size_t first, std::size_t end) {
        end = std::min(end, data_.size());
        if (first < end) make_pages_ready(data_.data() + first, (end - first) * sizeof(T));
    }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    T& operator[](std::size_t k) { return data_[k]; }
    const T& operator[](std::size_t k) const { return data_[k]; }

private:
    ZeroedBuffer<T> data_;
};

// What an iteration of the Bishop/Janbu solver reads of the active columns,
// field by field, kept from the first iteration of the pass, with two of its
// terms that do not depend on the factor of safety kept as the iteration would
// compute them (W L, and the friction share, which saves a division a column).
// Only a non-linear base changes its strength, and with it its share, between
// iterations.
struct BishopColumns {
    // Room for n columns (no value held is kept, but the pages are); throws
    // std::bad_alloc.
    void reserve(std::size_t n);
    // The room for columns first..end-1 (within the room) made ready to be
    // written, in the fields every solution writes; parts of the room may be
    // made ready side by side.
    void make_ready(std::size_t first, std::size_t end);

    std::size_t count = 0;
    FieldArray<double> loaded_weight;   // W L
    FieldArray<double> friction_share;  // sin ay tan phi / cos d
    FieldArray<float> cos_delta, sin_ay, cos_ay, normal_x;
    FieldArray<float> pore_force, cohesion_force, tan_phi;  // U, C = c A, t
    FieldArray<float> arm_y, arm_n, arm_s;
    FieldArray<std::uint8_t> flags;
    // The base normal force N of the latest iteration (Janbu's under Janbu's
    // method), as the iteration worked it out: the normal stress N / A goes to
    // col_normal_stress at the end of the pass (A from col_base_area, which the
    // first iteration wrote), and a non-linear base takes its strength from it.
    FieldArray<double> normal_force;
    FieldArray<float> tan_ay;  // Janbu's method only
    // Kept only with an earthquake load (both) and for a non-linear base (W).
    FieldArray<float> weight, arm_e;
    FieldArray<std::int32_t> index;  // (i, j) in the per-column arrays
    FieldArray<std::int16_t> material;
    // The columns with a non-linear base.
    FieldArray<std::uint32_t> nonlinear;
    std::size_t nonlinear_count = 0;
};

// The moment factor m_alpha = cos d (1 + share / F) of a kept Bishop/Janbu
// column at factor of safety fs, as its iterations work it out (share is its
// friction_share); the check of a pass and its messages take the same value.
inline double bishop_moment_factor(double cos_delta, double share, double fs) { return cos_delta * (1.0 + share / fs); }

// The terms of a block of up to kBishopTermBlock kept columns of a Bishop/
// Janbu iteration, as the iteration works them out before adding them up.
inline constexpr std::size_t kBishopTermBlock = 256;
struct BishopTermBlock {
    std::array<double, kBishopTermBlock> m_alpha, normal, lateral, resisting, driving, driving_size;
    std::array<double, kBishopTermBlock> janbu_resisting, janbu_driving, janbu_driving_size;
    std::array<float, kBishopTermBlock> weight, arm_e;  // the first iteration's earthquake values
    bool small_m_alpha = false;                         // some |m_alpha| of the block < 0.1
};

// The terms of a block of up to kSpencerTermBlock kept columns of a Spencer/
// Morgenstern-Price iteration, as the iteration works them out before adding
// them up: what each adds to its row's sums and its moment factor, and in the
// final iteration of a lambda trial its change of interslice force, base normal
// force and shear and normal moments. Where the faces' shears differ
// (Morgenstern-Price) also the share g of the force on its toe-side face that
// its change of interslice force takes, and in the final iteration that force.
inline constexpr std::size_t kSpencerTermBlock = 256;
struct SpencerTermBlock {
    std::array<double, kSpencerTermBlock> a, b, c, m_alpha, g;
    // The step of the row's chain of forces through each column where the
    // faces' shears differ, E_R = carry E_L + u - k c: carry = 1 + g and u =
    // -(a + b).
    std::array<double, kSpencerTermBlock> carry, u;
    std::array<double, kSpencerTermBlock> delta_e, normal, shear_moment, normal_moment, e_left;
    // What the normal force takes beside the forces on the faces
    // (NormalForceParts), where those follow the chain.
    std::array<double, kSpencerTermBlock> y_load, y_strength, z_load, z_strength, n_alpha, m_alpha_kept;
};

// What the first iteration of a Bishop/Janbu pass finds of a kept column in its
// walk of a row and hands to the terms of the column, which follow for a stretch
// of the row at once.
struct BishopPendingColumn {
    float phi = 0, cohesion = 0;  // strength of the base
    double tan_phi = 0;           // tan(phi)
    float weight = 0;             // W
    float arm_e = 0;              // earthquake lever arm
};

// A field of kept columns: a stretch of a block that holds several (see
// SpencerColumns), set by the block's owner.
template <typename T>
class FieldSpan {
public:
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t k) { return data_[k]; }
    const T& operator[](std::size_t k) const { return data_[k]; }
    void set(T* data) { data_ = data; }

private:
    T* data_ = nullptr;
};

// What the Spencer/Morgenstern-Price solver keeps of the active columns, field
// by field, from the first iteration of the solution: nothing of it depends on
// lambda or on the factor of safety (a non-linear base takes its tangent at the
// starting estimate in every lambda trial). The fields share one block of
// memory, made without being filled (so that a large one is offered huge pages
// and costs the system few page faults when first written).
struct SpencerColumns {
    // Room for n columns (no value held is kept, but the pages are); throws
    // std::bad_alloc.
    void reserve(std::size_t n);
    // Bytes first..end-1 of the room (its size: room_bytes) made ready to be
    // written; parts of it may be made ready side by side.
    std::size_t room_bytes() const { return room_bytes_; }
    void make_ready(std::size_t first, std::size_t end);

    std::size_t count = 0;
    // Read by every iteration.
    FieldSpan<float> weight;  // W
    FieldSpan<float> cos_delta, sin_ay, cos_ay, tan_ay;
    FieldSpan<float> pore_force, cohesion_force, tan_phi;  // U = u A, C = c A, t
    // The interslice function on the column's toe-side and head-side faces
    // (1 for Spencer): the toe-side face's is that of the face whose shear
    // the column takes, the head-side face of the kept column before it in
    // its row, across a gap in the mass too.
    FieldSpan<float> f_left, f_right;
    // Read by the final iteration of a lambda trial (and by a message). What
    // the first iteration wrote to the per-column arrays (base area, pore
    // pressure, base layer) is read there, and the height, the base elevation
    // and the Y lever arm are worked out again from the grid as the first
    // iteration did.
    FieldSpan<float> normal_x, arm_n, arm_s, arm_e;
    FieldSpan<std::int32_t> index;  // (i, j) in the per-column arrays
    // The columns with a non-linear base, and their starting normal stresses.
    FieldSpan<std::uint32_t> nonlinear;
    FieldSpan<float> stress_estimate;
    std::size_t nonlinear_count = 0;

private:
    ZeroedBuffer<std::uint64_t> block_;  // at least kLeastRoomBytes
    std::size_t capacity_ = 0;
    std::size_t room_bytes_ = 0;  // what the fields of capacity_ columns take
};

// The room the solvers keep their active columns in, with the row starts and
// the nodes raised by toe water. It lives in the state (solver_workspace) as
// long as the project; it grows only when a surface reaches more active
// columns, or the grid more rows, than any solution before.
class SolverWorkspace {
public:
    BishopColumns bishop_columns;
    SpencerColumns spencer_columns;
    // The first kept column of each row the solution walks, and the end (after
    // its last walked row); the entries of the rows it does not walk are stale.
    std::vector<std::size_t> row_start;
    // The rows outside those walked whose water thrusts a pass adds
    // (list_outside_thrust_rows).
    std::vector<int> outside_thrust_rows;
    std::vector<double> row_weight;                   // weight of the kept columns of each row
    std::vector<BishopPendingColumn> bishop_pending;  // one grid row's worth
    std::vector<RowBases> rows_ahead;                 // the bases of rows worked out ahead (BasesAhead)
    // The blocks of a Bishop/Janbu pass's later iterations (first kept column
    // of each, and the end), and room for the terms of those worked out ahead.
    std::vector<std::size_t> term_block_start;
    std::vector<BishopTermBlock> terms_ahead;
    // The same of a Spencer/Morgenstern-Price solution's later iterations (the
    // kept columns stay as the first iteration left them).
    std::vector<std::size_t> spencer_block_start;
    std::vector<SpencerTermBlock> spencer_terms_ahead;
    // The interslice function on the faces between the columns of a
    // Morgenstern-Price solution (face j between column j and j + 1).
    std::vector<float> spencer_faces;
    // The vertical strengths of the faces of the kept columns worked out ahead
    // of the final iteration's sums (Spencer/Morgenstern-Price).
    std::vector<double> spencer_face_strength;
    // The block terms of the rows whose faces were worked out ahead, kept for
    // the final iteration's sums (a window of rows).
    std::vector<SpencerTermBlock> spencer_face_terms;
    RaisedNodes raised;
    // The layer elevations laid out node by node, lent by the caller of a
    // solution for that solution only (a search's trials: see
    // StateTrialEvaluator); the solution reads them where they serve its state.
    const NodeLayers* node_layers = nullptr;

    // The room of the per-row lists for a grid of rows x cols (and of the
    // faces between a row's columns), made (and written) now rather than by
    // the first solution; throws std::bad_alloc.
    void make_row_room(int rows, int cols);
};

// Milliseconds between two yields to the event loop when the state has a
// ticker (services.ticker); without one a solver yields once per grid row.
inline constexpr long long kYieldIntervalMs = 20;
// With a ticker, the work between two readings of it after the first row of a
// solution: a walked grid row counts one, and each of its columns within the
// solution's reach one more (reading the clock once per row would cost a large
// reach more than its few active columns). A solution yields after its walked
// rows only: the rows outside its reach take no time.
inline constexpr long kYieldWork = 4096;

// The sliding mass met along one grid row, column after column: a column of
// mass that comes after an earlier mass ended makes the row discontinuous.
class RowMass {
public:
    // A column without sliding mass.
    void gap() {
        if (in_mass_) {
            ++ended_;
            in_mass_ = false;
        }
    }
    // A column of sliding mass; true when it starts a mass again after a gap.
    bool enters_again() {
        const bool again = !in_mass_ && ended_ > 0;
        in_mass_ = true;
        return again;
    }

private:
    bool in_mass_ = false;
    int ended_ = 0;
};

// The part of a solver that does not iterate: its services, the solution
// window, the column walk's warnings and the end of the solution.
class SolverBase {
protected:
    explicit SolverBase(State& st);

    // Start of a solution: the busy pointer (unless it shows already), the abort
    // request cleared, whether the solution is shown (show_solution) and, when
    // it is, the solution window cleared and the plan frame drawn (view_code 4).
    void begin_solution();

    // Half the plan size of a drawn column box (in a two-dimensional grid a
    // twentieth of the window's scale height across X) and, when shown, the
    // column colours. Needs the column context.
    void prepare_drawing();

    // Which nodes the solution visits: the whole grid (inactive columns get
    // their per-column results cleared), or the nodes of `reach` (clipped to
    // the grid), where an inactive column keeps whatever it held. Needs the
    // column context.
    void set_reach(const ColumnReach* reach);
    // The reach box for begin_pass and apply_external_forces: none for the
    // whole grid.
    const ColumnReach* pass_reach() const { return whole_grid_ ? nullptr : &reach_; }
    // The grid rows the solution walks, those of its reach (clipped to the
    // grid); none (1 and 0) when the reach holds no row. An iteration visits
    // these rows only: a row outside holds no active column.
    int first_row() const { return first_row_; }
    int last_row() const { return last_row_; }

    // Room for every active column of the built surface in the workspace, for
    // the row starts and for the nodes raised by toe water, so that no
    // iteration allocates; false when the memory cannot be had.
    template <typename Columns>
    bool reserve_columns(Columns SolverWorkspace::*columns) {
        try {
            ws_ = &workspace();
            (ws_->*columns).reserve(count_active_columns());
            // Only the walked rows' starts are read, each written first.
            const auto row_room = static_cast<std::size_t>(ctx_.rows) + 2;
            if (ws_->row_start.size() < row_room) ws_->row_start.assign(row_room, 0);
            ws_->outside_thrust_rows.reserve(row_room);
            ws_->raised.forget();
            ws_->raised.reserve(static_cast<std::size_t>(ctx_.rows));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Lets the window system run after grid row `row` was walked: once per
    // call without a ticker, otherwise when kYieldIntervalMs have passed since
    // the start of the solution or the last yield, the ticker read once per
    // kYieldWork of work (see there). Nothing of the solution depends on it.
    void yield_to_events(int row);

    // Draws the box of active column b at grid X x, in the colour of its base
    // layer or of its discontinuity.
    void draw_column(const ColumnBase& b, float x, int discontinuity);

    // tan(phi) of a base of material m whose friction angle is phi: for a
    // material whose angle is its own entered value (neither anisotropic nor
    // non-linear, so the same at every base) computed once per solution.
    double friction_tangent(int m, float phi) {
        const std::int16_t type = material_type_of(m);
        if (type == kNonLinear || type == kAnisotropic) return std::tan(static_cast<double>(phi));
        const auto k = static_cast<std::size_t>(m);
        if (!material_tan_known_[k]) {
            material_tan_[k] = std::tan(static_cast<double>(phi));
            material_tan_known_[k] = true;
        }
        return material_tan_[k];
    }

    // Forgets which materials were warned of (see warn_bad_piezo).
    void forget_piezo_warnings() { piezo_warned_.fill(false); }
    // A pore pressure of material m that names no piezometric surface, warned of
    // once per material until the warnings are forgotten.
    void warn_bad_piezo(int m);
    // "LESS THAN n ACTIVE COLUMNS ..." when the first iteration met fewer than
    // 400 active columns (40 in a two-dimensional grid).
    void warn_few_active_columns(double active_count);
    void warn_discontinuous_mass(int row);
    // A small moment factor m_alpha at column j of row i, material m (nothing is
    // built when the message list is full).
    void add_m_alpha_message(double m_alpha, int i, int j, int m);
    // The normal-force divisor, not above zero, of column j of row i,
    // material m, that leaves a rigorous solution without an admissible pair.
    void add_divisor_message(double divisor, int i, int j, int m);
    // The moment factor m_alpha, not above zero, of column j of row i,
    // material m, that leaves a Bishop or Janbu solution without an admissible
    // factor of safety.
    void add_inadmissible_m_alpha_message(double m_alpha, int i, int j, int m);

    // The interim factor of safety f of iteration n, on the solution window.
    void print_iteration(int n, float f);

    // First steps of every ending: the built surface is given back (the toe
    // water is found again by the next solution of the same surface, and a
    // rotation is undone), a failure
    // goes to the solution message list, one that does not converge is shown in
    // a message box, and an abort request is cleared.
    void end_solution(SolutionEnding ending);

    State& st_;
    SolutionPort& port_;
    DialogService& dialogs_;
    BusyPointer& pointer_;

    bool shown_ = false;
    ColumnContext ctx_;
    ColumnModelVariant variant_;
    ColumnColours colours_;
    double half_x_ = 0, half_y_ = 0;

    ColumnReach reach_;
    int first_row_ = 1, last_row_ = 0;
    bool whole_grid_ = true;
    SolverWorkspace* ws_ = nullptr;  // set by reserve_columns
    TurnedInclinations turned_;

private:
    std::size_t count_active_columns() const;
    SolverWorkspace& workspace();

    std::int16_t material_type_of(int m) const;

    std::array<bool, 101> piezo_warned_{};
    std::array<double, 101> material_tan_{};
    std::array<bool, 101> material_tan_known_{};
    const Ticker* ticker_ = nullptr;
    long long last_yield_ = 0;
    long work_since_reading_ = 0;
};

}  // namespace vek
