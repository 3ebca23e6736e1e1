#include "analysis/bishop_janbu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "analysis/admissible_factor.h"
#include "analysis/bases_ahead.h"
#include "analysis/column_model.h"
#include "analysis/lateral_balancing.h"
#include "analysis/ordered_ahead.h"
#include "analysis/row_help.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "analysis/terms_ahead.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"

namespace vek {

IterationOutcome iteration_outcome(int iteration, float previous, float current) {
    if (iteration > kMaxPassIterations) return IterationOutcome::NotConverging;
    const double change = std::fabs(static_cast<double>(previous) - static_cast<double>(current));
    return change > 0.002 ? IterationOutcome::Continue : IterationOutcome::Converged;
}

namespace {

enum : std::uint8_t {
    kPositiveLateral = 1,  // tan(ax) > 0
    kNonLinearBase = 2,    // strength follows the normal stress
    kWatchMAlpha = 4,      // a Coulomb base with friction: small moment factors are reported
};

struct IterationSums {
    double resisting = 0;           // MR
    double driving = 0;             // MD
    double driving_size = 0;        // sum of the sizes of MD's terms
    double janbu_resisting = 0;     // RJ
    double janbu_driving = 0;       // DJ
    double janbu_driving_size = 0;  // sum of the sizes of DJ's terms
    double lateral = 0;             // ULF
    double deepest_thrust = 0;      // T+
    double weighted_positive = 0;   // WL+
    double negative_normal = 0;     // NN
};

// A moment factor of exactly 0 would divide by zero; keep its sign and a tiny size.
inline double guarded(double m_alpha) {
    constexpr double kSmallest = 1e-9;
    if (std::fabs(m_alpha) >= kSmallest) return m_alpha;
    return m_alpha < 0.0 ? -kSmallest : kSmallest;
}

// The base normal force N of a column at factor of safety f, from its kept
// terms and its moment factor m_alpha at f.
inline double base_normal_force(double wl, double cf, double sin_ay, double u, double t, double f, double m_alpha) {
    return (wl - cf * sin_ay / f + u * sin_ay * t / f) / guarded(m_alpha);
}

using Ending = SolutionEnding;

// Columns whose terms are worked out together (block_terms).
constexpr std::size_t kTermBlock = kBishopTermBlock;
// A later iteration of at least this many kept columns offers its blocks'
// terms to the threads that have nothing else to do (RowHelp), at most
// kBlocksAhead blocks ahead of the sums.
constexpr std::size_t kColumnsWorthOffering = 16384;
constexpr int kBlocksAhead = 32;

using TermBlock = BishopTermBlock;

class BishopJanbuSolver : private SolverBase {
public:
    explicit BishopJanbuSolver(State& st) : SolverBase(st) {}

    void run(const ColumnReach* reach);

private:
    void start();
    void start_pass();
    // One more iteration of the pass at the factors of safety f_ and fj_:
    // its sums, and the results the state shows as it goes.
    void next_iteration();
    // How a pass that converged (Normal) or did not (NotConverging) ends: as
    // it is when its factor is admissible, else at the admissible root.
    Ending admissible_end(Ending ended);
    // One iteration of the search for the admissible root, at the factor of
    // safety fs (Bishop's F, or Janbu's Fj): Normal, or how the solution ends.
    Ending factor_trial(float fs, FactorTrialResult& r);
    // Kept column k, whose moment factor (Janbu's under Janbu's method) is not
    // above zero at fs, named as the reason why there is no admissible factor.
    void warn_not_admissible(std::size_t k, double fs);
    void first_iteration();
    void walk_row(int i, RowSurfaces& rs, ColumnBase& room);
    void settle_columns();
    template <bool kJanbu, bool kUnitFactors>
    void first_terms(std::size_t from, std::size_t end, IterationSums& sums);
    void later_iteration();
    // The sums of a later iteration: its blocks' terms worked out ahead by
    // helpers where there are some and the columns are many, else here.
    template <bool kJanbu, bool kQuake>
    void later_sums(IterationSums& sums) {
        if (!later_columns_helped<kJanbu, kQuake>(sums)) later_columns<kJanbu, kQuake>(sums);
    }
    template <bool kJanbu, bool kQuake>
    void later_columns(IterationSums& sums);
    // The later iteration's blocks, their terms worked out by helpers ahead of
    // the sums (added in the order of the columns, as later_columns does).
    template <bool kJanbu, bool kQuake>
    bool later_columns_helped(IterationSums& sums);
    template <bool kJanbu, bool kQuake>
    class TermsAhead;
    void keep(const ColumnBase& b, const LeverArms& arms, std::int32_t index, double lateral_factor,
              std::uint8_t flags);
    // t is tan(phi) of the base, as friction_tangent gives it.
    [[gnu::always_inline]] void strength_of(std::size_t k, const ColumnStrength& s, double t, float weight);
    // The strength of a base of material m, tan(phi) (as friction_tangent gives
    // it), and whether the base is toe water.
    struct BaseStrength {
        ColumnStrength strength;
        double tan_phi = 0;
        bool toe_water = false;
        // Its small moment factors are reported: a Coulomb base whose kept
        // tan(phi) (strength_of) is above 0.
        bool watch_m_alpha = false;
    };
    BaseStrength base_strength(int m, std::int16_t type, float cos_delta, float sigma);
    void update_nonlinear_strengths();
    // The terms of columns first..first+n-1 (n at most kTermBlock) at the
    // factors of safety f (Bishop's) and fj (Janbu's; both 1 with
    // kUnitFactors), each column's in a loop of its own, into block_; with
    // kQuake the earthquake terms from the weights and earthquake lever arms
    // handed over (one a column of the block). Also made for processors with
    // AVX2, which run four columns at a time (the same operations on the same
    // values: the same results). The lateral terms (and Bishop's normal
    // forces) only with kLateral: Bishop's later iterations add up neither
    // (see store_normal_stresses_and_lateral_sums).
    template <bool kJanbu, bool kQuake, bool kUnitFactors, bool kLateral>
    [[gnu::noinline VEK_AVX2_CLONES]] void block_terms(std::size_t first, std::size_t n, double f, double fj,
                                                       const float* weight, const float* arm_e, TermBlock& b) const;
    // Adds the block's terms to the sums column by column, in the order of the
    // columns, after the small-moment-factor warnings; WL+ only with kFirst
    // (the first iteration of a pass: later ones keep its sum), and the
    // lateral sums (ULF, T+ and NN) only with kFirst or kJanbu (see
    // add_lateral_sums).
    template <bool kJanbu, bool kQuake, bool kFirst>
    void add_block_sums(std::size_t first, std::size_t n, const TermBlock& b, IterationSums& sums);
    // Bishop's later iterations leave the lateral sums out: only those of the
    // pass's last iteration are read, after the pass. They are added here, in
    // the order of the columns, from the base normal forces that iteration
    // left (the same values its terms had), as the normal stresses are stored
    // (store_normal_stresses).
    void store_normal_stresses_and_lateral_sums();
    void store_normal_stresses();
    [[gnu::noinline, gnu::cold]] void warn_m_alpha(std::size_t k, double m_alpha);
    void finish(Ending ending);

    bool janbu_ = false;
    // Of a material whose strength is its own entered values (neither
    // anisotropic nor non-linear, so the same at every base): its base
    // strength, found once per solution.
    std::array<BaseStrength, 101> material_strength_{};
    std::array<bool, 101> material_strength_known_{};

    LateralBalancing balancing_;
    // The terms of a block of columns (block_terms).
    TermBlock block_;
    // The workspace's term_block_start lists this pass's blocks.
    bool term_blocks_listed_ = false;
    PassSums pass_;
    IterationSums sums_;
    float f_ = 1.0f, fj_ = 1.0f;
    // The factor of safety the latest iteration worked with (Janbu's under
    // Janbu's method), and the ratio of the method it gave, with its sign.
    double used_f_ = 1.0, last_ratio_ = 0.0;
    // The search for the admissible root met a ratio above zero.
    bool positive_ratio_ = false;
    // The factors of safety the latest later iteration worked with.
    double iteration_f_ = 1.0, iteration_fj_ = 1.0;
    int n_ = 0, n_total_ = 0;
    int start_messages_ = 0;
    double active_count_ = 0;

    BishopColumns* columns_ = nullptr;  // in the workspace
    // In the first iteration: the first kept column of the row being walked,
    // and the first whose strength and terms are still to come (they wait in
    // the workspace's pending columns, at their place in the row).
    std::size_t row_first_ = 0, pending_from_ = 0;
    BishopPendingColumn* pending_ = nullptr;
    // The bases of the rows worked out ahead by threads with nothing else to
    // do, while the first iteration walks (none: the walk works them out).
    BasesAhead* ahead_ = nullptr;
    // The solution has an earthquake load. Without one, the earthquake terms
    // kh W aE and kh W of a column are +0 or -0, or NaN when W or aE is not
    // finite; a NaN ends the pass in its first iteration (its driving sum is
    // NaN), so a later iteration meets only zeros, and leaves them out: adding
    // a zero to a sum that starts at +0 leaves the sum as it is.
    bool quake_ = false;
    float* normal_stress_ = nullptr;
    // The base areas of the columns, as the first iteration of the pass wrote
    // them; a kept column finds its own at its index.
    const float* base_area_ = nullptr;
    // The strength results of the columns, written at their index.
    float* friction_angle_ = nullptr;
    float* cohesion_ = nullptr;
    float* local_fs_ = nullptr;
};

void BishopJanbuSolver::run(const ColumnReach* reach) {
    start();
    if (!make_column_context(st_, ctx_)) {
        finish(Ending::NoActiveColumns);
        return;
    }
    set_reach(reach);
    variant_.cos_theta = std::cos(static_cast<double>(st_.deg_to_rad * st_.rotation_angle));
    variant_.lateral_quantities = true;
    // The turn lasts for this solution only: the built surface gets its own
    // inclinations back when the solution ends.
    if (st_.rotation_angle != 0.0f && !turned_.turn(st_, st_.deg_to_rad * st_.rotation_angle, reach_)) {
        finish(Ending::OutOfMemory);
        return;
    }
    clear_solution_loads(st_);
    prepare_drawing();

    // Room for every active column, so that no pass allocates per column.
    if (!reserve_columns(&SolverWorkspace::bishop_columns)) {
        finish(Ending::OutOfMemory);
        return;
    }
    columns_ = &ws_->bishop_columns;
    try {
        const auto row_room = static_cast<std::size_t>(ctx_.cols) + 1;
        if (ws_->bishop_pending.size() < row_room) ws_->bishop_pending.resize(row_room);
    } catch (const std::bad_alloc&) {
        finish(Ending::OutOfMemory);
        return;
    }
    pending_ = ws_->bishop_pending.data();
    // No pass changes the thrusts of the rows outside the reach (their room is
    // reserved: the list does not throw).
    list_outside_thrust_rows(st_, ctx_, first_row(), last_row(), ws_->outside_thrust_rows);
    normal_stress_ = st_.col_normal_stress.raw().data();
    base_area_ = st_.col_base_area.raw().data();
    friction_angle_ = st_.col_friction_angle.raw().data();
    cohesion_ = st_.col_cohesion.raw().data();
    local_fs_ = st_.col_local_fs.raw().data();

    for (;;) {
        start_pass();
        Ending ending = Ending::Normal;
        bool converged = false;
        while (!converged) {
            next_iteration();
            if (sums_.resisting == 0.0) {
                ending = active_count_ == 0 ? Ending::NoActiveColumns : Ending::ZeroResisting;
                break;
            }
            if (n_ == 1) warn_few_active_columns(active_count_);
            const float f_old = f_;
            const float fj_old = fj_;
            const double driving = sums_.driving + pass_.horizontal_moment;
            const double janbu_driving = sums_.janbu_driving + pass_.horizontal_force;
            // A driving sum that is 0 up to the rounding of its terms is no
            // driving force either (it would give a factor of any size or sign).
            const bool no_driving =
                zero_up_to_rounding(driving, sums_.driving_size + std::fabs(pass_.horizontal_moment));
            const bool no_janbu_driving =
                janbu_ &&
                zero_up_to_rounding(janbu_driving, sums_.janbu_driving_size + std::fabs(pass_.horizontal_force));
            if (no_driving || no_janbu_driving) {
                ending = Ending::ZeroDriving;
                break;
            }
            const double ratio = sums_.resisting / driving;
            f_ = static_cast<float>(ratio);
            if (janbu_) {
                // The size of the ratio leads the iteration on; its sign is judged at the end.
                const double janbu_ratio = sums_.janbu_resisting / janbu_driving;
                fj_ = static_cast<float>((static_cast<double>(fj_) + std::fabs(janbu_ratio)) / 2.0);
                last_ratio_ = janbu_ratio;
                used_f_ = fj_old;
            } else {
                last_ratio_ = ratio;
                used_f_ = f_old;
            }
            st_.factor_of_safety = f_;
            st_.janbu_factor_of_safety = fj_;
            if (!std::isfinite(f_) || !std::isfinite(fj_)) {
                ending = Ending::NonFinite;
                break;
            }
            if (st_.solution_abort_requested != kFalse) {
                ending = Ending::Aborted;
                break;
            }
            if (shown_) print_iteration(n_total_, janbu_ ? fj_ : f_);
            const IterationOutcome outcome =
                janbu_ ? iteration_outcome(n_, fj_old, fj_) : iteration_outcome(n_, f_old, f_);
            if (outcome == IterationOutcome::NotConverging) {
                ending = Ending::NotConverging;
                break;
            }
            converged = outcome == IterationOutcome::Converged;
        }
        if (ending == Ending::Normal || ending == Ending::NotConverging) ending = admissible_end(ending);
        if (n_ > 1 && !janbu_) {
            store_normal_stresses_and_lateral_sums();
            st_.unbalanced_lateral_force = static_cast<float>(sums_.lateral);
            st_.deepest_section_thrust = static_cast<float>(sums_.deepest_thrust);
            st_.negative_normal_force = static_cast<float>(sums_.negative_normal);
        } else {
            store_normal_stresses();
        }
        if (ending != Ending::Normal) {
            finish(ending);
            return;
        }
        ConvergedPass pass;
        pass.lateral_positive = pass_.lateral_positive;
        pass.lateral_negative = pass_.lateral_negative;
        pass.weighted_positive = sums_.weighted_positive;
        if (balance_lateral_forces(st_, balancing_, pass) == BalancingStep::EndSolution) break;
    }
    finish(checked_ending(st_, janbu_ ? fj_ : f_, false));
}

void BishopJanbuSolver::start() {
    begin_solution();
    janbu_ = st_.analysis_method == kAnalysisJanbu;
    st_.lateral_balancing = 0.0f;
    balancing_ = LateralBalancing{};
    n_total_ = 0;
    material_strength_known_.fill(false);
    start_messages_ = st_.solution_message_count;
    if (!shown_) st_.rotation_angle = 0.0f;  // a search never turns the direction of sliding
}

void BishopJanbuSolver::start_pass() {
    f_ = fj_ = 1.0f;
    st_.factor_of_safety = f_;
    st_.janbu_factor_of_safety = fj_;
    truncate_solution_messages(st_, start_messages_);
    n_ = 0;
    term_blocks_listed_ = false;
    begin_pass(st_, pass_, pass_reach());
    apply_external_forces(st_, ctx_, variant_, pass_, pass_reach(), pass_reach());
    forget_piezo_warnings();
}

void BishopJanbuSolver::next_iteration() {
    ++n_;
    ++n_total_;
    // WL+ does not depend on the factors of safety: a later iteration keeps
    // the first iteration's, which it would add up again the same.
    const double weighted_positive = sums_.weighted_positive;
    sums_ = IterationSums{};
    if (n_ > 1) sums_.weighted_positive = weighted_positive;
    if (n_ == 1) first_iteration();
    else later_iteration();
    st_.active_column_count = static_cast<float>(active_count_);
    st_.unbalanced_lateral_force = static_cast<float>(sums_.lateral);
    st_.deepest_section_thrust = static_cast<float>(sums_.deepest_thrust);
    st_.negative_normal_force = static_cast<float>(sums_.negative_normal);
    st_.resisting_moment = static_cast<float>(sums_.resisting);
}

Ending BishopJanbuSolver::admissible_end(Ending ended) {
    const BishopColumns& c = *columns_;
    const float reported = janbu_ ? fj_ : f_;
    if (ended == Ending::Normal && last_ratio_ > 0.0 && reported > 0.0f &&
        first_m_alpha_not_above_zero(c, used_f_, reported) == c.count)
        return Ending::Normal;
    // The column whose moment factor was not above zero where the pass ended,
    // at a factor above zero: the reason, if no root is found.
    const double blocking_f = used_f_;
    const std::size_t blocking = blocking_f > 0.0 ? first_m_alpha_not_above_zero(c, blocking_f, blocking_f) : c.count;
    positive_ratio_ = last_ratio_ > 0.0;
    Ending failed = Ending::Normal;
    const auto trial = [this, &failed](float fs) {
        FactorTrialResult r;
        failed = factor_trial(fs, r);
        r.solved = failed == Ending::Normal;
        return r;
    };
    if (find_admissible_factor(largest_zero_of_m_alpha(c), trial)) return Ending::Normal;
    if (failed != Ending::Normal) return failed;
    if (blocking < c.count) warn_not_admissible(blocking, blocking_f);
    // A ratio that stayed below zero: the loads drive the mass the other way.
    return positive_ratio_ ? Ending::NotConverging : Ending::NonPositive;
}

Ending BishopJanbuSolver::factor_trial(float fs, FactorTrialResult& r) {
    (janbu_ ? fj_ : f_) = fs;
    next_iteration();  // a later iteration: the pass has had its first
    if (sums_.resisting == 0.0) return Ending::ZeroResisting;
    const double driving = sums_.driving + pass_.horizontal_moment;
    if (janbu_) {
        // Bishop's factor goes along as in the pass's iterations (the small
        // moment factors are reported at it).
        const double bishop = sums_.resisting / driving;
        if (std::isfinite(bishop)) f_ = static_cast<float>(bishop);
        r.resisting = sums_.janbu_resisting;
        r.driving = sums_.janbu_driving + pass_.horizontal_force;
    } else {
        r.resisting = sums_.resisting;
        r.driving = driving;
    }
    if (!std::isfinite(r.resisting) || !std::isfinite(r.driving)) return Ending::NonFinite;
    const double ratio = r.resisting / r.driving;
    if (std::isfinite(ratio)) {
        positive_ratio_ = positive_ratio_ || ratio > 0.0;
        // The factor the iteration gives back: Janbu's averaged, as in the pass.
        const auto next = static_cast<float>(janbu_ ? (static_cast<double>(fs) + ratio) / 2.0 : ratio);
        r.accepted = ratio > 0.0 && next > 0.0f && iteration_outcome(1, fs, next) == IterationOutcome::Converged &&
                     first_m_alpha_not_above_zero(*columns_, fs, next) == columns_->count;
        (janbu_ ? fj_ : f_) = next;
    }
    st_.factor_of_safety = f_;
    st_.janbu_factor_of_safety = fj_;
    if (st_.solution_abort_requested != kFalse) return Ending::Aborted;
    if (shown_) print_iteration(n_total_, janbu_ ? fj_ : f_);
    return Ending::Normal;
}

void BishopJanbuSolver::warn_not_admissible(std::size_t k, double fs) {
    const BishopColumns& c = *columns_;
    const double m_alpha = bishop_moment_factor(c.cos_delta[k], c.friction_share[k], fs);
    const int cols1 = ctx_.cols + 1;
    add_inadmissible_m_alpha_message(m_alpha, c.index[k] / cols1, c.index[k] % cols1, c.material[k]);
}

// The first iteration of a pass walks the rows of the reach: it computes and
// keeps everything of the active columns that does not depend on the factor
// of safety, turns toe water into row thrusts, and collects the pass totals
// and the row warnings, in the order the columns are met. The water thrusts of
// the rows outside the reach are added in their place, from the rows listed
// (a row outside that adds only a zero a row before it added needs no visit).
void BishopJanbuSolver::first_iteration() {
    BishopColumns& columns = *columns_;
    std::vector<std::size_t>& row_start = ws_->row_start;
    columns.count = 0;
    columns.nonlinear_count = 0;
    quake_ = ctx_.kh != 0.0;
    active_count_ = 0;
    RowSurfaces rs;
    ColumnBase b;
    // A large reach is offered to the threads that have nothing else to do
    // (not while the solution is shown: it draws as it walks).
    RowHelp* help = shown_ ? nullptr : st_.services.row_help;
    std::optional<BasesAhead> ahead;
    ahead_ = offer_bases_ahead(help, ahead, st_, ctx_, variant_, reach_, ws_->rows_ahead);
    const std::vector<int>& outside = ws_->outside_thrust_rows;
    auto next_outside = outside.begin();
    for (; next_outside != outside.end() && *next_outside < first_row(); ++next_outside)
        add_row_water_thrusts(st_, ctx_, variant_, *next_outside, pass_);
    for (int i = first_row(); i <= last_row(); ++i) {
        row_start[static_cast<std::size_t>(i)] = columns.count;
        walk_row(i, rs, b);
        yield_to_events(i);
        add_row_water_thrusts(st_, ctx_, variant_, i, pass_);
    }
    for (; next_outside != outside.end(); ++next_outside)
        add_row_water_thrusts(st_, ctx_, variant_, *next_outside, pass_);
    withdraw_bases_ahead(help, ahead_);
    row_start[static_cast<std::size_t>(last_row()) + 1] = columns.count;
    store_pass_totals(st_, pass_, variant_);
}

// The columns of row i within the reach box, in the first iteration.
void BishopJanbuSolver::walk_row(int i, RowSurfaces& rs, ColumnBase& room) {
    BishopColumns& columns = *columns_;
    load_row_surfaces(st_, ctx_, i, rs);
    const float* zs_row = rs.z[static_cast<std::size_t>(ctx_.ns)];
    const float* zg_row = rs.z[static_cast<std::size_t>(ctx_.nl)];
    const float x = node_x_of(ctx_, i);
    RowMass mass;
    bool soil_before = false;
    // The inactive columns met since the last kept one (cleared in one go when
    // the whole grid is solved).
    int inactive_from = reach_.first_col;
    row_first_ = pending_from_ = columns.count;
    const RowBases* ahead = ahead_ != nullptr ? &ahead_->row(i) : nullptr;
    std::size_t next_ahead = 0;
    for (int j = reach_.first_col; j <= reach_.last_col; ++j) {
        if (!column_is_active(zs_row[j], zg_row[j])) {
            mass.gap();
            continue;
        }
        active_count_ += 1;
        const std::size_t at = node_index(ctx_, i, j);
        bool bad_piezo = false;
        const ColumnBase& b = take_column_base(st_, ctx_, variant_, rs, i, j, ahead, next_ahead, room, bad_piezo);
        if (bad_piezo) {
            settle_columns();  // the terms of the columns before come first
            warn_bad_piezo(b.material);
        }
        add_column_to_pass(pass_, b, ctx_, variant_);

        const double lateral_factor = balancing_.load_factor(b.tan_ax);
        const int m = b.material;
        const std::int16_t type = st_.material_type(m);
        if (type == kNonLinear) normal_stress_[at] = nonlinear_normal_estimate(b, lateral_factor);
        // Only a non-linear base reads the normal stress.
        const BaseStrength base = base_strength(m, type, b.cos_delta, type == kNonLinear ? normal_stress_[at] : 0.0f);
        const ColumnStrength& strength = base.strength;
        const LeverArms arms = lever_arms(ctx_, b);

        if (shown_ && n_total_ == 1) draw_column(b, x, st_.col_discontinuity(i, j));

        if (base.toe_water) {
            // Water standing against the slide: a thrust on the row, and the
            // column, now level with the ground, is met again as inactive.
            settle_columns();
            convert_toe_water(st_, ctx_, b, i, j, m, soil_before, true, ws_->raised);
            mass.gap();
            continue;
        }
        if (whole_grid_ && inactive_from < j) clear_inactive_columns(st_, i, inactive_from, j - 1);
        inactive_from = j + 1;
        soil_before = true;
        if (mass.enters_again()) {
            settle_columns();
            warn_discontinuous_mass(i);
        }

        std::uint8_t flags = 0;
        if (b.tan_ax > 0.0) flags |= kPositiveLateral;
        if (type == kNonLinear) flags |= kNonLinearBase;
        if (base.watch_m_alpha) flags |= kWatchMAlpha;
        const std::size_t k = columns.count;
        keep(b, arms, static_cast<std::int32_t>(at), lateral_factor, flags);
        BishopPendingColumn& p = pending_[k - row_first_];
        p.phi = strength.phi;
        p.cohesion = strength.cohesion;
        p.tan_phi = base.tan_phi;
        p.weight = b.weight;
        p.arm_e = static_cast<float>(arms.earthquake);
        if (type == kNonLinear) columns.nonlinear[columns.nonlinear_count++] = static_cast<std::uint32_t>(k);
        // A shown solution draws each column after the terms of the one before.
        if (shown_) settle_columns();
    }
    settle_columns();
    if (whole_grid_) clear_inactive_columns(st_, i, inactive_from, reach_.last_col);
    if (ahead_ != nullptr) ahead_->done_with(i);
}

// The strength and the terms of the kept columns of the row that are still to
// come, column by column, in the order of the walk. Nothing in them depends on
// what the walk does after it kept the column, so they may wait; a message of
// the walk waits until they are done (their messages come first).
void BishopJanbuSolver::settle_columns() {
    const std::size_t end = columns_->count;
    if (pending_from_ == end) return;
    // The sums stay local to the loop (nothing the loop calls can reach them).
    IterationSums sums = sums_;
    // A pass starts from factors of safety of 1, which the terms then divide by
    // as written (x / 1 is x, to the last bit).
    const bool unit = f_ == 1.0f && fj_ == 1.0f;
    if (janbu_)
        unit ? first_terms<true, true>(pending_from_, end, sums) : first_terms<true, false>(pending_from_, end, sums);
    else
        unit ? first_terms<false, true>(pending_from_, end, sums) : first_terms<false, false>(pending_from_, end, sums);
    sums_ = sums;
    pending_from_ = end;
}

template <bool kJanbu, bool kUnitFactors>
void BishopJanbuSolver::first_terms(std::size_t from, std::size_t end, IterationSums& sums) {
    const double f = kUnitFactors ? 1.0 : static_cast<double>(f_);
    const double fj = kUnitFactors ? 1.0 : static_cast<double>(fj_);
    for (std::size_t first = from; first < end; first += kTermBlock) {
        const std::size_t n = std::min(kTermBlock, end - first);
        for (std::size_t q = 0; q < n; ++q) {
            const std::size_t k = first + q;
            const BishopPendingColumn& p = pending_[k - row_first_];
            strength_of(k, ColumnStrength{p.phi, p.cohesion}, p.tan_phi, p.weight);
            block_.weight[q] = p.weight;
            block_.arm_e[q] = p.arm_e;
        }
        // The first iteration has its earthquake terms whatever they are.
        block_terms<kJanbu, true, kUnitFactors, true>(first, n, f, fj, block_.weight.data(), block_.arm_e.data(),
                                                      block_);
        add_block_sums<kJanbu, true, true>(first, n, block_, sums);
    }
}

// Keeps active column b as the next column of the workspace (its strength
// follows with strength_of).
void BishopJanbuSolver::keep(const ColumnBase& b, const LeverArms& arms, std::int32_t index, double lateral_factor,
                             std::uint8_t flags) {
    BishopColumns& c = *columns_;
    const std::size_t k = c.count++;
    // The weight and the earthquake lever arm are read again only with an
    // earthquake load, and the weight by a non-linear base.
    if (quake_ || (flags & kNonLinearBase)) c.weight[k] = b.weight;
    if (quake_) c.arm_e[k] = static_cast<float>(arms.earthquake);
    c.pore_force[k] = static_cast<float>(static_cast<double>(b.pore_pressure) * b.area);
    c.cos_delta[k] = b.cos_delta;
    c.sin_ay[k] = static_cast<float>(b.sin_ay);
    c.cos_ay[k] = static_cast<float>(b.cos_ay);
    if (janbu_) c.tan_ay[k] = static_cast<float>(b.tan_ay);
    c.normal_x[k] = b.normal_x;
    c.arm_y[k] = b.arm_y;
    c.arm_n[k] = static_cast<float>(arms.normal);
    c.arm_s[k] = static_cast<float>(arms.shear);
    c.index[k] = index;
    c.material[k] = static_cast<std::int16_t>(b.material);
    c.flags[k] = flags;
    c.loaded_weight[k] = static_cast<double>(b.weight) * static_cast<double>(static_cast<float>(lateral_factor));
}

// Later iterations touch only the kept active columns.
void BishopJanbuSolver::later_iteration() {
    active_count_ = static_cast<double>(columns_->count);
    // A non-linear base takes its strength from the normal stress of the
    // iteration before; no other column reads it.
    update_nonlinear_strengths();
    iteration_f_ = f_;
    iteration_fj_ = fj_;
    // The sums stay local to the loop (nothing the loop calls can reach them).
    IterationSums sums = sums_;
    if (janbu_) quake_ ? later_sums<true, true>(sums) : later_sums<true, false>(sums);
    else quake_ ? later_sums<false, true>(sums) : later_sums<false, false>(sums);
    sums_ = sums;
}

template <bool kJanbu, bool kQuake>
void BishopJanbuSolver::later_columns(IterationSums& sums) {
    const std::vector<std::size_t>& row_start = ws_->row_start;
    const BishopColumns& c = *columns_;
    const double f = f_;
    const double fj = fj_;
    for (int i = first_row(); i <= last_row(); ++i) {
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        for (std::size_t first = row_start[static_cast<std::size_t>(i)]; first < end; first += kTermBlock) {
            const std::size_t n = std::min(kTermBlock, end - first);
            block_terms<kJanbu, kQuake, false, kJanbu>(first, n, f, fj, c.weight.data() + first, c.arm_e.data() + first,
                                                       block_);
            add_block_sums<kJanbu, kQuake, false>(first, n, block_, sums);
        }
        yield_to_events(i);
    }
}

// The blocks of a later iteration, their terms worked out ahead of the sums
// by whoever takes them (the sums do a block themselves when nobody has taken
// it yet), each into its slot of the workspace's room. A block's terms are
// those later_columns works out: the same operations on the same values.
template <bool kJanbu, bool kQuake>
class BishopJanbuSolver::TermsAhead final
    : public TermBlocksAhead<BishopJanbuSolver::TermsAhead<kJanbu, kQuake>, TermBlock, kBlocksAhead> {
public:
    TermsAhead(const BishopJanbuSolver& s, const std::vector<std::size_t>& start, TermBlock* room, double f, double fj)
        : TermBlocksAhead<TermsAhead, TermBlock, kBlocksAhead>(start, room), s_(s), f_(f), fj_(fj) {}

    void work_out(int k) {
        const BishopColumns& c = *s_.columns_;
        const std::size_t first = this->first(k);
        s_.block_terms<kJanbu, kQuake, false, kJanbu>(first, this->count(k), f_, fj_, c.weight.data() + first,
                                                      c.arm_e.data() + first, this->room(k));
    }

private:
    const BishopJanbuSolver& s_;
    const double f_, fj_;
};

template <bool kJanbu, bool kQuake>
bool BishopJanbuSolver::later_columns_helped(IterationSums& sums) {
    RowHelp* help = shown_ ? nullptr : st_.services.row_help;
    if (help == nullptr || columns_->count < kColumnsWorthOffering) return false;
    const std::vector<std::size_t>& row_start = ws_->row_start;
    std::vector<std::size_t>& start = ws_->term_block_start;
    // The blocks later_columns takes (a row's kept columns kTermBlock at a
    // time), listed once a pass: the kept columns stay as its first
    // iteration left them.
    if (!term_blocks_listed_) {
        if (!list_term_blocks(row_start, first_row(), last_row(), columns_->count, kTermBlock,
                              static_cast<std::size_t>(kBlocksAhead), start, ws_->terms_ahead))
            return false;  // the sums work the blocks out themselves
        term_blocks_listed_ = true;
    }
    TermsAhead<kJanbu, kQuake> ahead(*this, start, ws_->terms_ahead.data(), f_, fj_);
    try {
        help->offer(ahead);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Withdrawn however the sums end: no helper is left in the blocks then.
    const WithdrawnAtEnd withdraw{*help, ahead};
    int k = 0;
    for (int i = first_row(); i <= last_row(); ++i) {
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        for (std::size_t first = row_start[static_cast<std::size_t>(i)]; first < end; first += kTermBlock, ++k) {
            add_block_sums<kJanbu, kQuake, false>(first, std::min(kTermBlock, end - first), ahead.block(k), sums);
            ahead.done_with(k);
        }
        yield_to_events(i);
    }
    return true;
}

void BishopJanbuSolver::store_normal_stresses_and_lateral_sums() {
    const BishopColumns& c = *columns_;
    // Bishop's base normal force of each column, and the lateral term its
    // block worked out: nn times the normal's X component.
    double lateral = 0, deepest_thrust = 0, negative_normal = 0;
    for (std::size_t k = 0; k < c.count; ++k) {
        const double nn = c.normal_force[k];
        const auto at = static_cast<std::size_t>(c.index[k]);
        const float area = base_area_[at];
        normal_stress_[at] = area != 0.0f ? static_cast<float>(nn / area) : 0.0f;
        const double term = nn * static_cast<double>(c.normal_x[k]);
        if (c.flags[k] & kPositiveLateral) deepest_thrust += term;
        lateral += term;
        if (nn < 0.0) negative_normal -= nn;
    }
    sums_.lateral = lateral;
    sums_.deepest_thrust = deepest_thrust;
    sums_.negative_normal = negative_normal;
    // A normal force that is not a number (the sum of the terms is then not
    // one either) leaves which NaN a term holds to the order the compiled
    // terms took their operands in: then the terms are worked out again as the
    // iteration did, block by block.
    if (!std::isnan(lateral)) return;
    bool not_a_number = false;
    for (std::size_t k = 0; k < c.count && !not_a_number; ++k) not_a_number = std::isnan(c.normal_force[k]);
    if (!not_a_number) return;
    IterationSums& sums = sums_;
    sums.deepest_thrust = sums.lateral = sums.negative_normal = 0.0;
    const std::vector<std::size_t>& row_start = ws_->row_start;
    for (int i = first_row(); i <= last_row(); ++i) {
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        for (std::size_t first = row_start[static_cast<std::size_t>(i)]; first < end; first += kTermBlock) {
            const std::size_t n = std::min(kTermBlock, end - first);
            const float* weight = c.weight.data() + first;
            const float* arm_e = c.arm_e.data() + first;
            if (quake_)
                block_terms<false, true, false, true>(first, n, iteration_f_, iteration_fj_, weight, arm_e, block_);
            else block_terms<false, false, false, true>(first, n, iteration_f_, iteration_fj_, weight, arm_e, block_);
            for (std::size_t q = 0; q < n; ++q) {
                if (c.flags[first + q] & kPositiveLateral) sums.deepest_thrust += block_.lateral[q];
                sums.lateral += block_.lateral[q];
                if (block_.normal[q] < 0.0) sums.negative_normal -= block_.normal[q];
            }
        }
    }
}

void BishopJanbuSolver::update_nonlinear_strengths() {
    BishopColumns& c = *columns_;
    for (std::size_t q = 0; q < c.nonlinear_count; ++q) {
        const std::size_t k = c.nonlinear[q];
        const float area = base_area_[static_cast<std::size_t>(c.index[k])];
        const float stress = area != 0.0f ? static_cast<float>(c.normal_force[k] / area) : 0.0f;
        const ColumnStrength s = column_strength(st_, c.material[k], c.cos_delta[k], stress);
        strength_of(k, s, friction_tangent(c.material[k], s.phi), c.weight[k]);
    }
}

// The normal stress of the last iteration at every kept column.
void BishopJanbuSolver::store_normal_stresses() {
    const BishopColumns& c = *columns_;
    for (std::size_t k = 0; k < c.count; ++k) {
        const auto at = static_cast<std::size_t>(c.index[k]);
        const float area = base_area_[at];
        normal_stress_[at] = area != 0.0f ? static_cast<float>(c.normal_force[k] / area) : 0.0f;
    }
}

inline BishopJanbuSolver::BaseStrength BishopJanbuSolver::base_strength(int m, std::int16_t type, float cos_delta,
                                                                        float sigma) {
    if (type == kNonLinear || type == kAnisotropic) {
        BaseStrength s;
        s.strength = column_strength(st_, m, cos_delta, sigma);
        s.tan_phi = friction_tangent(m, s.strength.phi);
        s.toe_water = is_toe_water(st_, m, s.strength);
        return s;  // not Coulomb: watch_m_alpha false
    }
    const auto k = static_cast<std::size_t>(m);
    if (!material_strength_known_[k]) {
        BaseStrength& s = material_strength_[k];
        s.strength = column_strength(st_, m, cos_delta, sigma);
        s.tan_phi = friction_tangent(m, s.strength.phi);
        s.toe_water = is_toe_water(st_, m, s.strength);
        s.watch_m_alpha = type == kCoulomb && static_cast<float>(s.tan_phi) > 0.0f;
        material_strength_known_[k] = true;
    }
    return material_strength_[k];
}

// Keeps the strength of a column: the arrays, the iteration values and the
// column's local factor of safety (which does not depend on F).
inline void BishopJanbuSolver::strength_of(std::size_t k, const ColumnStrength& s, double t, float weight) {
    BishopColumns& c = *columns_;
    const auto at = static_cast<std::size_t>(c.index[k]);
    friction_angle_[at] = s.phi;
    cohesion_[at] = s.cohesion;
    const double cf = static_cast<double>(s.cohesion) * base_area_[at];
    c.tan_phi[k] = static_cast<float>(t);
    c.cohesion_force[k] = static_cast<float>(cf);
    const double w = weight;
    // Without an earthquake load kh / cos ay is a zero (or a NaN where sin ay is
    // one too), which adds nothing that can be seen: the divisor is then 0 or
    // W sin ay.
    const double lateral = quake_ ? ctx_.kh / c.cos_ay[k] : 0.0;
    const double divisor = w * (static_cast<double>(c.sin_ay[k]) + lateral);
    local_fs_[at] = divisor == 0.0 ? 100.0f : static_cast<float>((w * c.cos_ay[k] * t + cf) / divisor);
    // The iteration's share of the friction, from the kept (4-byte) values.
    c.friction_share[k] =
        static_cast<double>(c.sin_ay[k]) * static_cast<double>(c.tan_phi[k]) / static_cast<double>(c.cos_delta[k]);
}

template <bool kJanbu, bool kQuake, bool kUnitFactors, bool kLateral>
void BishopJanbuSolver::block_terms(std::size_t first, std::size_t n, double f, double fj,
                                    const float* __restrict weight, const float* __restrict arm_e, TermBlock& b) const {
    BishopColumns& c = *columns_;
    const double* __restrict const loaded_weight = c.loaded_weight.data() + first;
    const double* __restrict const friction_share = c.friction_share.data() + first;
    const float* __restrict const pore_force = c.pore_force.data() + first;
    const float* __restrict const cohesion_force = c.cohesion_force.data() + first;
    const float* __restrict const tan_phi = c.tan_phi.data() + first;
    const float* __restrict const cos_delta_k = c.cos_delta.data() + first;
    const float* __restrict const sin_ay_k = c.sin_ay.data() + first;
    const float* __restrict const cos_ay = c.cos_ay.data() + first;
    const float* __restrict const tan_ay = c.tan_ay.data() + first;
    const float* __restrict const normal_x = c.normal_x.data() + first;
    const float* __restrict const arm_y = c.arm_y.data() + first;
    const float* __restrict const arm_n = c.arm_n.data() + first;
    const float* __restrict const arm_s = c.arm_s.data() + first;
    double* __restrict const normal_force = c.normal_force.data() + first;
    // x / 1 is x to the last bit: with unit factors the divisions by them go.
    const double fs = kUnitFactors ? 1.0 : f;
    const double fjs = kUnitFactors ? 1.0 : fj;
    const double kh = ctx_.kh;
    int small_m_alpha = 0;
    // The block's arrays are the solver's own and the fields the workspace's:
    // no store of the loop reaches a value it reads.
#pragma GCC ivdep
    for (std::size_t q = 0; q < n; ++q) {
        const double wl = loaded_weight[q];
        const double u = pore_force[q];
        const double cf = cohesion_force[q];
        const double t = tan_phi[q];
        const double cos_delta = cos_delta_k[q];
        const double sin_ay = sin_ay_k[q];
        const double share = friction_share[q];
        double quake_force = 0, quake_moment = 0;
        if (kQuake) {
            quake_force = kh * static_cast<double>(weight[q]);
            quake_moment = quake_force * static_cast<double>(arm_e[q]);
        }
        const double m_alpha = bishop_moment_factor(cos_delta, share, fs);
        const double nn = base_normal_force(wl, cf, sin_ay, u, t, fs, m_alpha);
        small_m_alpha |= is_small_m_alpha(m_alpha) ? 1 : 0;
        b.m_alpha[q] = m_alpha;
        if (kLateral) {
            b.normal[q] = nn;
            b.lateral[q] = nn * static_cast<double>(normal_x[q]);
        }
        b.resisting[q] = ((nn - u) * t + cf) * static_cast<double>(arm_s[q]);
        const double weight_moment = wl * static_cast<double>(arm_y[q]);
        const double normal_moment = (nn * cos_delta / static_cast<double>(cos_ay[q])) * static_cast<double>(arm_n[q]);
        if (kQuake) {
            b.driving[q] = weight_moment - normal_moment + quake_moment;
            b.driving_size[q] = std::fabs(weight_moment) + std::fabs(normal_moment) + std::fabs(quake_moment);
        } else {
            b.driving[q] = weight_moment - normal_moment;
            b.driving_size[q] = std::fabs(weight_moment) + std::fabs(normal_moment);
        }
        if (kJanbu) {
            const double m_alpha_j = bishop_moment_factor(cos_delta, share, fjs);
            const double nj = base_normal_force(wl, cf, sin_ay, u, t, fjs, m_alpha_j);
            normal_force[q] = nj;
            b.janbu_resisting[q] = ((nj - u) * t + cf) * static_cast<double>(cos_ay[q]);
            const double slope_force = nj * cos_delta * static_cast<double>(tan_ay[q]);
            if (kQuake) {
                b.janbu_driving[q] = slope_force + quake_force;
                b.janbu_driving_size[q] = std::fabs(slope_force) + std::fabs(quake_force);
            } else {
                b.janbu_driving[q] = slope_force;
                b.janbu_driving_size[q] = std::fabs(slope_force);
            }
        } else {
            normal_force[q] = nn;
        }
    }
    b.small_m_alpha = small_m_alpha != 0;
}

template <bool kJanbu, bool kQuake, bool kFirst>
void BishopJanbuSolver::add_block_sums(std::size_t first, std::size_t n, const TermBlock& b,
                                       IterationSums& block_sums) {
    const BishopColumns& c = *columns_;
    const std::uint8_t* const flags = c.flags.data() + first;
    // The warnings first, in the order of the columns: nothing else here
    // reports, and they read no sum. Only a block with a small moment factor
    // is looked at column by column.
    if (b.small_m_alpha) {
        for (std::size_t q = 0; q < n; ++q)
            if ((flags[q] & kWatchMAlpha) && is_small_m_alpha(b.m_alpha[q])) warn_m_alpha(first + q, b.m_alpha[q]);
    }
    const double* const loaded_weight = c.loaded_weight.data() + first;
    // The sums stay local to the loop (nothing the loop calls can reach them).
    IterationSums sums = block_sums;
    for (std::size_t q = 0; q < n; ++q) {
        if (kFirst || kJanbu) {
            if (flags[q] & kPositiveLateral) {
                if (kFirst) sums.weighted_positive += loaded_weight[q];
                sums.deepest_thrust += b.lateral[q];
            }
            sums.lateral += b.lateral[q];
            if (b.normal[q] < 0.0) sums.negative_normal -= b.normal[q];
        }
        sums.resisting += b.resisting[q];
        sums.driving += b.driving[q];
        sums.driving_size += b.driving_size[q];
        if (kJanbu) {
            sums.janbu_resisting += b.janbu_resisting[q];
            sums.janbu_driving += b.janbu_driving[q];
            sums.janbu_driving_size += b.janbu_driving_size[q];
        }
    }
    block_sums = sums;
}

void BishopJanbuSolver::warn_m_alpha(std::size_t k, double m_alpha) {
    const BishopColumns& c = *columns_;
    const int cols1 = ctx_.cols + 1;
    dialogs_.beep();
    add_m_alpha_message(m_alpha, c.index[k] / cols1, c.index[k] % cols1, c.material[k]);
}

void BishopJanbuSolver::finish(Ending ending) {
    end_solution(ending);
    st_.solution_iteration_total = n_total_;
    if (ending == Ending::Normal && janbu_) st_.factor_of_safety = st_.janbu_factor_of_safety;
    if (ending != Ending::Normal) {
        st_.factor_of_safety = 0.0f;
        st_.janbu_factor_of_safety = 0.0f;
        st_.lateral_balancing = 0.0f;  // nothing was balanced
    }
    st_.show_solution = kFalse;
    if (ending == Ending::Aborted || ending == Ending::NotConverging || st_.view_code != kViewNone) pointer_.restore();
}

}  // namespace

void solve_bishop_janbu(State& st) {
    BishopJanbuSolver solver(st);
    solver.run(nullptr);
}

void solve_bishop_janbu(State& st, const ColumnReach& reach) {
    BishopJanbuSolver solver(st);
    solver.run(&reach);
}

}  // namespace vek
