#include "analysis/bishop_janbu.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/lateral_balancing.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"

namespace vek {

IterationOutcome iteration_outcome(int iteration, float previous, float current) {
    if (iteration > kMaxPassIterations) return IterationOutcome::NotConverging;
    const double change = std::fabs(static_cast<double>(previous) - static_cast<double>(current));
    return change > 0.002 ? IterationOutcome::Continue : IterationOutcome::Converged;
}

namespace {

using ActiveColumn = BishopColumn;

enum : std::uint8_t {
    kPositiveLateral = 1,  // tan(ax) > 0
    kNonLinearBase = 2,    // strength follows the normal stress
    kCoulombBase = 4,      // small moment factors are reported
};

struct IterationSums {
    double resisting = 0;          // MR
    double driving = 0;            // MD
    double driving_size = 0;       // sum of the sizes of MD's terms
    double janbu_resisting = 0;    // RJ
    double janbu_driving = 0;      // DJ
    double janbu_driving_size = 0;  // sum of the sizes of DJ's terms
    double lateral = 0;            // ULF
    double deepest_thrust = 0;     // T+
    double weighted_positive = 0;  // WL+
    double negative_normal = 0;    // NN
};

// A moment factor of exactly 0 would divide by zero; keep its sign and a tiny size.
inline double guarded(double m_alpha) {
    constexpr double kSmallest = 1e-9;
    if (std::fabs(m_alpha) >= kSmallest) return m_alpha;
    return m_alpha < 0.0 ? -kSmallest : kSmallest;
}

using Ending = SolutionEnding;

class BishopJanbuSolver : private SolverBase {
public:
    explicit BishopJanbuSolver(State& st) : SolverBase(st) {}

    void run(const ColumnReach* reach);

private:
    void start();
    void start_pass();
    void first_iteration();
    void walk_row(int i, RowSurfaces& rs, ColumnBase& b);
    void later_iteration();
    void strength_of(ActiveColumn& c, const ColumnStrength& s, int i, int j);
    double tan_of(int m, float phi, bool nonlinear);
    void column_terms(const ActiveColumn& c, IterationSums& sums);
    [[gnu::noinline, gnu::cold]] void warn_m_alpha(const ActiveColumn& c, double m_alpha);
    void finish(Ending ending);

    bool janbu_ = false;

    LateralBalancing balancing_;
    PassSums pass_;
    IterationSums sums_;
    float f_ = 1.0f, fj_ = 1.0f;
    int n_ = 0, n_total_ = 0;
    int start_messages_ = 0;
    double active_count_ = 0;

    std::vector<ActiveColumn>* columns_ = nullptr;  // in the workspace
    // tan of the friction angle of each material whose angle is its own entered
    // value (not anisotropic, not non-linear), once per solution.
    std::array<double, 101> material_tan_{};
    std::array<bool, 101> material_tan_known_{};
    float* normal_stress_ = nullptr;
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
    normal_stress_ = st_.col_normal_stress.raw().data();

    for (;;) {
        start_pass();
        Ending ending = Ending::Normal;
        bool converged = false;
        while (!converged) {
            ++n_;
            ++n_total_;
            sums_ = IterationSums{};
            if (n_ == 1)
                first_iteration();
            else
                later_iteration();

            st_.active_column_count = static_cast<float>(active_count_);
            st_.unbalanced_lateral_force = static_cast<float>(sums_.lateral);
            st_.deepest_section_thrust = static_cast<float>(sums_.deepest_thrust);
            st_.negative_normal_force = static_cast<float>(sums_.negative_normal);
            st_.resisting_moment = static_cast<float>(sums_.resisting);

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
            f_ = static_cast<float>(sums_.resisting / driving);
            if (janbu_)
                fj_ = static_cast<float>((static_cast<double>(fj_) + std::fabs(sums_.janbu_resisting / janbu_driving)) /
                                         2.0);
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
    janbu_ = st_.analysis_method == 2;
    st_.lateral_balancing = 0.0f;
    balancing_ = LateralBalancing{};
    n_total_ = 0;
    material_tan_known_.fill(false);
    start_messages_ = st_.solution_message_count;
    if (!shown_) st_.rotation_angle = 0.0f;  // a search never turns the direction of sliding
}

void BishopJanbuSolver::start_pass() {
    f_ = fj_ = 1.0f;
    st_.factor_of_safety = f_;
    st_.janbu_factor_of_safety = fj_;
    truncate_solution_messages(st_, start_messages_);
    n_ = 0;
    begin_pass(st_, pass_, pass_reach());
    apply_external_forces(st_, ctx_, variant_, pass_, pass_reach());
    forget_piezo_warnings();
}

// The first iteration of a pass walks the whole grid: it computes and keeps
// everything of the active columns that does not depend on the factor of
// safety, turns toe water into row thrusts, and collects the pass totals and the
// row warnings, in the order the columns are met.
void BishopJanbuSolver::first_iteration() {
    std::vector<ActiveColumn>& columns = *columns_;
    std::vector<std::size_t>& row_start = ws_->row_start;
    columns.clear();
    active_count_ = 0;
    RowSurfaces rs;
    ColumnBase b;
    for (int i = 1; i <= ctx_.rows; ++i) {
        row_start[static_cast<std::size_t>(i)] = columns.size();
        if (reach_.holds_row(i)) walk_row(i, rs, b);
        yield_to_events();
        add_row_water_thrusts(st_, ctx_, variant_, i, pass_);
    }
    row_start[static_cast<std::size_t>(ctx_.rows) + 1] = columns.size();
    store_pass_totals(st_, pass_, variant_);
}

// The columns of row i within the reach box, in the first iteration.
void BishopJanbuSolver::walk_row(int i, RowSurfaces& rs, ColumnBase& b) {
    std::vector<ActiveColumn>& columns = *columns_;
    load_row_surfaces(st_, ctx_, i, rs);
    const float* zs_row = rs.z[static_cast<std::size_t>(ctx_.ns)];
    const float* zg_row = rs.z[static_cast<std::size_t>(ctx_.nl)];
    const float x = node_x_of(ctx_, i);
    RowMass mass;
    bool soil_before = false;
    for (int j = reach_.first_col; j <= reach_.last_col; ++j) {
        if (!column_is_active(zs_row[j], zg_row[j])) {
            if (whole_grid_) clear_inactive_column(st_, i, j);
            mass.gap();
            continue;
        }
        active_count_ += 1;
        bool bad_piezo = false;
        compute_column_base(st_, ctx_, variant_, rs, i, j, b, &bad_piezo);
        if (bad_piezo) warn_bad_piezo(b.material);
        add_column_to_pass(pass_, b, ctx_, variant_);

        const double lateral_factor = balancing_.load_factor(b.tan_ax);
        const int m = b.material;
        const std::int16_t type = st_.material_type(m);
        if (type == kNonLinear) st_.col_normal_stress(i, j) = nonlinear_normal_estimate(b, lateral_factor);
        const ColumnStrength strength = column_strength(st_, m, b.cos_delta, st_.col_normal_stress(i, j));
        const LeverArms arms = lever_arms(ctx_, b);

        if (shown_ && n_total_ == 1) draw_column(b, x, st_.col_discontinuity(i, j));

        if (is_toe_water(st_, m, strength)) {
            // Water standing against the slide: a thrust on the row, and the
            // column, now level with the ground, is met again as inactive.
            convert_toe_water(st_, ctx_, b, i, j, m, soil_before, true, ws_->raised);
            if (whole_grid_) clear_inactive_column(st_, i, j);
            mass.gap();
            continue;
        }
        soil_before = true;
        if (mass.enters_again()) warn_discontinuous_mass(i);

        ActiveColumn c;
        keep_column(c, b, arms, static_cast<std::int32_t>(&st_.col_normal_stress(i, j) - normal_stress_), m);
        c.lateral_factor = static_cast<float>(lateral_factor);
        c.flags = 0;
        if (b.tan_ax > 0.0) c.flags |= kPositiveLateral;
        if (type == kNonLinear) c.flags |= kNonLinearBase;
        if (type == kCoulomb) c.flags |= kCoulombBase;
        strength_of(c, strength, i, j);
        columns.push_back(c);
        column_terms(columns.back(), sums_);
    }
}

// Later iterations touch only the kept active columns.
void BishopJanbuSolver::later_iteration() {
    std::vector<ActiveColumn>& columns = *columns_;
    const std::vector<std::size_t>& row_start = ws_->row_start;
    const int cols1 = ctx_.cols + 1;
    active_count_ = static_cast<double>(columns.size());
    // The sums stay local to the loop (nothing the loop calls can reach them).
    IterationSums sums = sums_;
    for (int i = 1; i <= ctx_.rows; ++i) {
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        for (std::size_t k = row_start[static_cast<std::size_t>(i)]; k < end; ++k) {
            ActiveColumn& c = columns[k];
            if (c.flags & kNonLinearBase) {
                const ColumnStrength s =
                    column_strength(st_, c.material, c.cos_delta, normal_stress_[static_cast<std::size_t>(c.index)]);
                strength_of(c, s, c.index / cols1, c.index % cols1);
            }
            column_terms(c, sums);
        }
        yield_to_events();
    }
    sums_ = sums;
}

// tan(phi) of a column of material m: for a material whose angle depends on
// nothing but the material, computed once per solution.
inline double BishopJanbuSolver::tan_of(int m, float phi, bool nonlinear) {
    if (nonlinear || st_.material_type(m) == kAnisotropic) return std::tan(static_cast<double>(phi));
    const auto k = static_cast<std::size_t>(m);
    if (!material_tan_known_[k]) {
        material_tan_[k] = std::tan(static_cast<double>(phi));
        material_tan_known_[k] = true;
    }
    return material_tan_[k];
}

// Keeps the strength of a column: the arrays, the iteration values and the
// column's local factor of safety (which does not depend on F).
void BishopJanbuSolver::strength_of(ActiveColumn& c, const ColumnStrength& s, int i, int j) {
    st_.col_friction_angle(i, j) = s.phi;
    st_.col_cohesion(i, j) = s.cohesion;
    const double t = tan_of(c.material, s.phi, (c.flags & kNonLinearBase) != 0);
    const double cf = static_cast<double>(s.cohesion) * c.area;
    c.tan_phi = static_cast<float>(t);
    c.cohesion_force = static_cast<float>(cf);
    const double w = c.weight;
    const double divisor = w * (static_cast<double>(c.sin_ay) + ctx_.kh / c.cos_ay);
    st_.col_local_fs(i, j) = divisor == 0.0 ? 100.0f : static_cast<float>((w * c.cos_ay * t + cf) / divisor);
}

inline void BishopJanbuSolver::column_terms(const ActiveColumn& c, IterationSums& sums) {
    const double f = f_;
    const double w = c.weight;
    const double wl = w * static_cast<double>(c.lateral_factor);
    const double u = c.pore_force;
    const double cf = c.cohesion_force;
    const double t = c.tan_phi;
    const double sin_ay = c.sin_ay;
    const double cos_delta = c.cos_delta;

    const double m_alpha = cos_delta * (1.0 + (sin_ay * t / cos_delta) / f);
    if ((c.flags & kCoulombBase) && t > 0.0 && std::fabs(m_alpha) < 0.1) warn_m_alpha(c, m_alpha);
    const double n = (wl - cf * sin_ay / f + u * sin_ay * t / f) / guarded(m_alpha);
    const double p = n * static_cast<double>(c.normal_x);
    if (c.flags & kPositiveLateral) {
        sums.weighted_positive += wl;
        sums.deepest_thrust += p;
    }
    sums.lateral += p;
    if (n < 0.0) sums.negative_normal -= n;
    float& normal_stress = normal_stress_[static_cast<std::size_t>(c.index)];
    normal_stress = c.area != 0.0f ? static_cast<float>(n / c.area) : 0.0f;
    sums.resisting += ((n - u) * t + cf) * static_cast<double>(c.arm_s);
    const double weight_moment = wl * static_cast<double>(c.arm_y);
    const double normal_moment = (n * cos_delta / static_cast<double>(c.cos_ay)) * static_cast<double>(c.arm_n);
    const double quake_moment = ctx_.kh * w * static_cast<double>(c.arm_e);
    sums.driving += weight_moment - normal_moment + quake_moment;
    sums.driving_size += std::fabs(weight_moment) + std::fabs(normal_moment) + std::fabs(quake_moment);
    if (janbu_) {
        const double fj = fj_;
        const double m_alpha_j = cos_delta * (1.0 + (sin_ay * t / cos_delta) / fj);
        const double nj = (wl - cf * sin_ay / fj + u * sin_ay * t / fj) / guarded(m_alpha_j);
        normal_stress = c.area != 0.0f ? static_cast<float>(nj / c.area) : 0.0f;
        sums.janbu_resisting += ((nj - u) * t + cf) * static_cast<double>(c.cos_ay);
        const double slope_force = nj * cos_delta * static_cast<double>(c.tan_ay);
        const double quake_force = ctx_.kh * w;
        sums.janbu_driving += slope_force + quake_force;
        sums.janbu_driving_size += std::fabs(slope_force) + std::fabs(quake_force);
    }
}

void BishopJanbuSolver::warn_m_alpha(const ActiveColumn& c, double m_alpha) {
    const int cols1 = ctx_.cols + 1;
    dialogs_.beep();
    add_m_alpha_message(m_alpha, c.index / cols1, c.index % cols1, c.material);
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
    if (ending == Ending::Aborted || ending == Ending::NotConverging || st_.view_code != 0) pointer_.restore();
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
