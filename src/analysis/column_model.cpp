/*
 * Carries out the per-column steps of the limit-equilibrium column model, which each solver calls
 * in its own order over the grid. make_column_context checks that every per-column and per-row
 * array matches the grid and copies the constants that the other steps read. The once-per-solution
 * steps turn the base slopes and clear loads. Each pass then runs begin_pass,
 * apply_external_forces, the per-column steps (strength, toe water, clearing inactive columns),
 * the row water thrusts and store_pass_totals. Shared state lives in State, whose sliding surface
 * convert_toe_water changes and RaisedNodes::restore puts back.
 */
#include "analysis/column_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "analysis/column_base.h"
#include "analysis/node_layers.h"
#include "analysis/sliding_surface.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// Kept at 3.1415 / 2, the value the header's rotation formula states, so the turned slopes match
// that formula.
constexpr double kQuarterTurn = 3.1415 / 2.0;

// Colour number of a stored colour text (decimal text of red + 256 green +
// 65536 blue); 0 for a text that names no colour.
long colour_number(const std::string& text) {
    // The accepted range 0..16777215 is the largest number the header's colour formula gives, with
    // red, green and blue each 255; anything outside it, or not finite, counts as no colour.
    const double v = lenient_value(text);
    if (!std::isfinite(v) || v < 0.0 || v > 16777215.0) return 0;
    return static_cast<long>(v);
}

// True only for a non-empty grid array of exactly rows x cols, as every per-column array must be
// before a column is computed.
template <typename G>
bool column_grid_fits(const G& g, int rows, int cols) {
    return !g.empty() && g.rows() == rows && g.cols() == cols;
}

}  // namespace

// Resets ctx first, so a false result never leaves values from an earlier context behind.
bool make_column_context(const State& st, ColumnContext& ctx) {
    ctx = ColumnContext{};
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const int nl = st.layer_count;
    const int ns = st.surface_count;
    // The layer limit of 100 matches the 101 material slots (0..100) of piezo_number and
    // unit_weight, and the sliding surface must lie above every layer surface.
    if (rows < 1 || cols < 1 || nl < 1 || nl > 100 || ns <= nl) return false;
    // load_row_surfaces fills z[0..ns], so RowSurfaces must have room beyond ns: ns = 102 passes
    // (103 < 104), while ns = 103 fails.
    if (ns + 1 >= static_cast<int>(RowSurfaces{}.z.size())) return false;
    const auto& z = st.surface_elevation;
    if (z.empty() || z.rows() != rows || z.cols() != cols || z.surfaces() < ns) return false;
    if (!column_grid_fits(st.col_base_inclination_x, rows, cols) ||
        !column_grid_fits(st.col_base_inclination_y, rows, cols) ||
        !column_grid_fits(st.col_base_slope_x, rows, cols) || !column_grid_fits(st.col_base_slope_y, rows, cols) ||
        !column_grid_fits(st.col_discontinuity, rows, cols) || !column_grid_fits(st.col_weight, rows, cols) ||
        !column_grid_fits(st.col_base_area, rows, cols) || !column_grid_fits(st.col_base_dip_cosine, rows, cols) ||
        !column_grid_fits(st.col_base_material, rows, cols) || !column_grid_fits(st.col_pore_pressure, rows, cols) ||
        !column_grid_fits(st.col_cohesion, rows, cols) || !column_grid_fits(st.col_friction_angle, rows, cols) ||
        !column_grid_fits(st.col_normal_stress, rows, cols) || !column_grid_fits(st.col_local_fs, rows, cols) ||
        !column_grid_fits(st.col_moment_arm_y, rows, cols) || !column_grid_fits(st.col_normal_component_x, rows, cols))
        return false;
    // The per-row thrust arrays are indexed 0..rows, so each needs rows + 1 entries.
    const auto need = static_cast<std::size_t>(rows) + 1;
    if (st.row_toe_thrust.size() < need || st.row_toe_thrust_z.size() < need || st.row_toe_thrust_y.size() < need ||
        st.row_crack_thrust.size() < need || st.row_crack_thrust_z.size() < need)
        return false;

    ctx.rows = rows;
    ctx.cols = cols;
    ctx.nl = nl;
    ctx.ns = ns;
    // Counts beyond what the surface and material tables hold name nothing.
    ctx.np = std::clamp<int>(st.piezo_surface_count, 0, ns - nl - 1);
    // Keeps nl + nd within 100, the highest material number.
    ctx.nd = std::clamp<int>(st.discontinuity_count, 0, 100 - nl);
    ctx.xmin = st.grid_xmin;
    ctx.ymin = st.grid_ymin;
    ctx.dx = st.grid_dx;
    ctx.dy = st.grid_dy;
    ctx.plan_area = st.grid_dx * st.grid_dy;
    ctx.yc = st.moment_centre_y;
    ctx.zc = st.moment_centre_z;
    ctx.kh = st.earthquake_acceleration;
    ctx.gamma_w = st.water_unit_weight;
    ctx.deg_to_rad = st.deg_to_rad;
    // piezo_number is written only for a negative pore-pressure entry (or a NaN one, which also
    // fails r >= 0); all other materials keep 0. For example, -2.5 gives 2 and -3.5 gives 4 under
    // rounding half to even.
    for (int m = 0; m < static_cast<int>(ctx.piezo_number.size()); ++m) {
        const float r = st.material_pore_pressure(m);
        if (!(r >= 0.0f)) ctx.piezo_number[static_cast<std::size_t>(m)] = round_half_even(-static_cast<double>(r));
        ctx.unit_weight[static_cast<std::size_t>(m)] = static_cast<double>(st.material_unit_weight(m));
    }
    return true;
}

void ColumnReach::add(const ColumnReach& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    first_row = std::min(first_row, other.first_row);
    last_row = std::max(last_row, other.last_row);
    first_col = std::min(first_col, other.first_col);
    last_col = std::max(last_col, other.last_col);
}

// An invalid grid yields the default empty box.
ColumnReach find_column_reach(const State& st) {
    ColumnReach reach;
    ColumnContext ctx;
    if (!make_column_context(st, ctx)) return reach;
    for (int i = 1; i <= ctx.rows; ++i) {
        const float* zs = st.surface_elevation.row(ctx.ns, i);
        const float* zg = st.surface_elevation.row(ctx.nl, i);
        for (int j = 1; j <= ctx.cols; ++j) {
            // The second test also catches ground above the sliding surface by less than 0.001,
            // which is inactive but still holds sliding mass.
            if (column_is_active(zs[j], zg[j]) || zg[j] - zs[j] > 0.0f) reach.add(ColumnReach{i, i, j, j});
        }
    }
    return reach;
}

// A box lying wholly outside the grid comes back empty (last below first).
ColumnReach clip_reach(const ColumnReach& reach, const ColumnContext& ctx) {
    ColumnReach r = reach;
    r.first_row = std::max(r.first_row, 1);
    r.last_row = std::min(r.last_row, ctx.rows);
    r.first_col = std::max(r.first_col, 1);
    r.last_col = std::min(r.last_col, ctx.cols);
    return r;
}

void load_row_surfaces(const State& st, const ColumnContext& ctx, int i, RowSurfaces& rs) {
    // Pointers to column 0 of row i of surfaces 0..ns; callers index them by column number j.
    for (int k = 0; k <= ctx.ns; ++k) rs.z[static_cast<std::size_t>(k)] = st.surface_elevation.row(k, i);
    rs.layers = ctx.layers != nullptr ? ctx.layers->row(st, i) : nullptr;
}

// ---- Once per solution ---------------------------------------------------------

void rotate_base_inclinations(State& st, float theta) {
    // Uses the state's grid counts directly, without the checks of make_column_context.
    rotate_base_inclinations(st, theta, whole_grid(st.grid_rows, st.grid_cols));
}

void rotate_base_inclinations(State& st, float theta, const ColumnReach& reach) {
    const double t = theta;
    const double s0 = std::sin(t), c0 = std::cos(t);
    const double s1 = std::sin(t + kQuarterTurn), c1 = std::cos(t + kQuarterTurn);
    for (int i = reach.first_row; i <= reach.last_row; ++i) {
        float* ax = st.col_base_inclination_x.row(i);
        float* ay = st.col_base_inclination_y.row(i);
        float* sx = st.col_base_slope_x.row(i);
        float* sy = st.col_base_slope_y.row(i);
        for (int j = reach.first_col; j <= reach.last_col; ++j) {
            // Both slopes are copied before either is written, so turned_x still uses the original
            // ty. With theta = 0, ty' = ty and tx' = tx sin(kQuarterTurn) + ty cos(kQuarterTurn),
            // which is close to tx.
            const double tx = sx[j];
            const double ty = sy[j];
            const double turned_y = tx * s0 + ty * c0;
            const double turned_x = tx * s1 + ty * c1;
            sy[j] = static_cast<float>(turned_y);
            sx[j] = static_cast<float>(turned_x);
            ay[j] = static_cast<float>(std::atan(turned_y));
            ax[j] = static_cast<float>(std::atan(turned_x));
        }
    }
}

void clear_solution_loads(State& st) {
    st.row_toe_thrust.fill(0.0f);
    // Force numbers run 1..count, with count held to 0..100.
    const int count = std::clamp<int>(st.external_force_count, 0, 100);
    for (int n = 1; n <= count; ++n) {
        st.external_force_vertical_skipped(n) = 0;
        st.external_force_horizontal_skipped(n) = 0;
    }
}

// ---- Once per pass -------------------------------------------------------------

void begin_pass(State& st, PassSums& sums, const ColumnReach* reach) {
    sums = PassSums{};
    if (reach == nullptr) {
        // Only where a column may hold a weight: the rest is zero already.
        for (int i = 0; i <= st.col_weight.rows(); ++i) {
            int first = 0;
            int last = st.col_weight.cols();
            st.col_result_spans.clip(i, first, last);
            float* w = st.col_weight.row(i);
            for (int j = first; j <= last; ++j) clear_float(w[j]);
        }
    } else {
        for (int i = reach->first_row; i <= reach->last_row; ++i) {
            float* w = st.col_weight.row(i);
            // Within a reach the stretch is written with zeros unconditionally.
            std::fill(w + reach->first_col, w + reach->last_col + 1, 0.0f);
        }
    }
    st.slide_weight = 0;
    st.slide_volume = 0;
    st.sliding_surface_area = 0;
    st.external_force_vertical = 0;
    st.external_force_horizontal = 0;
    st.toe_water_thrust = 0;
    st.crack_water_thrust = 0;
}

void apply_external_forces(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, PassSums& sums,
                           const ColumnReach* reach, const ColumnReach* within) {
    const int count = std::clamp<int>(st.external_force_count, 0, 100);
    if (count == 0) return;
    for (int n = 1; n <= count; ++n) {
        const float xn = st.external_force_point_x(n);
        const float yn = st.external_force_point_y(n);
        const float zn = st.external_force_point_z(n);
        const float hn = st.external_force_horizontal_component(n);
        const float vn = st.external_force_vertical_component(n);
        // The nearest node, halves to the even one.
        const double ri = 1.0 + round_half_even(static_cast<double>((xn - ctx.xmin) / ctx.dx));
        const double rj = 1.0 + round_half_even(static_cast<double>((yn - ctx.ymin) / ctx.dy));
        // Written as a negated test so that a NaN coordinate also lands here and both components
        // are flagged as skipped.
        if (!(ri >= 1.0 && rj >= 1.0 && ri <= ctx.rows && rj <= ctx.cols)) {
            st.external_force_vertical_skipped(n) = 1;
            st.external_force_horizontal_skipped(n) = 1;
            continue;
        }
        const int i = static_cast<int>(ri);
        const int j = static_cast<int>(rj);
        const float* zs = st.surface_elevation.row(ctx.ns, i);
        const float* zg = st.surface_elevation.row(ctx.nl, i);
        // Outside `within` the sliding surface is the ground, and is not read
        // there: a force there acts on no sliding mass.
        const bool row_within = within == nullptr || within->holds_row(i);
        // The vertical part is skipped when the node has no sliding mass (ground not above the
        // sliding surface) or when the point lies below the sliding surface.
        if ((within != nullptr && !within->holds(i, j)) || zg[j] <= zs[j] || zn < zs[j]) {
            st.external_force_vertical_skipped(n) = 1;
        } else {
            // With a reach box, a force outside it still counts in external_vertical but is not
            // written to col_weight.
            if (reach == nullptr || reach->holds(i, j)) {
                st.col_weight(i, j) += vn;
                st.col_result_spans.mark(i, j);
            }
            sums.external_vertical += vn;
        }
        // The horizontal part acts where the point lies within the sliding
        // mass of its row.
        bool held = false;
        if (row_within) {
            const int first_col = within == nullptr ? 1 : std::max(within->first_col, 1);
            const int last_col = within == nullptr ? ctx.cols : std::min(within->last_col, ctx.cols);
            // The search runs along row i over all columns, not only column j, so a point above a
            // column with no mass may still act horizontally if another column of its row encloses
            // zn.
            for (int jj = first_col; jj <= last_col; ++jj) {
                if (zs[jj] < zn && zn <= zg[jj]) {
                    held = true;
                    break;
                }
            }
        }
        if (held) {
            const double h = static_cast<double>(hn) * v.cos_theta;
            // The force is subtracted and its moment added with the arm (zn - zc), which equals
            // the force's negative times (zc - zn), the same form add_row_water_thrusts uses.
            sums.horizontal_force -= h;
            sums.horizontal_moment += h * (static_cast<double>(zn) - ctx.zc);
        } else {
            st.external_force_horizontal_skipped(n) = 1;
        }
    }
    // external_horizontal takes the whole horizontal_force sum, so the call must come after
    // begin_pass and before any row thrusts are added, or those thrusts would be counted as
    // external.
    sums.external_horizontal = sums.horizontal_force;
    st.external_force_vertical = static_cast<float>(sums.external_vertical);
    st.external_force_horizontal = static_cast<float>(sums.external_horizontal);
}

void store_pass_totals(State& st, const PassSums& sums, const ColumnModelVariant& v) {
    st.slide_weight = static_cast<float>(sums.slide_weight);
    st.slide_volume = static_cast<float>(sums.slide_volume);
    st.sliding_surface_area = static_cast<float>(sums.sliding_surface_area);
    st.external_force_vertical = static_cast<float>(sums.external_vertical);
    st.external_force_horizontal = static_cast<float>(sums.external_horizontal);
    st.toe_water_thrust = static_cast<float>(sums.toe_water);
    st.crack_water_thrust = static_cast<float>(sums.crack_water);
    // Without lateral quantities the state's lateral-slope weights keep whatever values they held
    // before.
    if (v.lateral_quantities) {
        st.zero_lateral_slope_weight = static_cast<float>(sums.zero_lateral_weight);
        st.positive_lateral_slope_weight = static_cast<float>(sums.positive_lateral_weight);
    }
}

// ---- One active column -----------------------------------------------------------

int strength_material(const State& st, const ColumnContext& ctx, int base_layer, int discontinuity) {
    return column_base_steps::strength_material_of(st, ctx, base_layer, discontinuity);
}

ColumnStrength column_strength(const State& st, int m, float cos_delta, float sigma) {
    ColumnStrength s;
    switch (st.material_type(m)) {
    case kAnisotropic: {
        // phi = pv / sqrt(1 - c^2 (1 - q^2)) with q = pv / ph. On a flat base (c = 1) the root is
        // q, so phi is ph; on a vertical base (c = 0) it is pv. The same blending applies to
        // cohesion.
        const double c2 = static_cast<double>(cos_delta) * cos_delta;
        const double ph = st.material_friction_angle(m), pv = st.material_friction_angle_vertical(m);
        const double ch = st.material_cohesion(m), cv = st.material_cohesion_vertical(m);
        // When either angle of the pair is 0, phi stays 0, the guarded case that is_toe_water
        // treats as a base without strength rather than as water.
        if (ph != 0.0 && pv != 0.0) {
            const double q = pv / ph;
            s.phi = static_cast<float>(static_cast<double>(st.deg_to_rad) * pv / std::sqrt(1.0 - c2 * (1.0 - q * q)));
        }
        if (ch != 0.0 && cv != 0.0) {
            const double q = cv / ch;
            s.cohesion = static_cast<float>(cv / std::sqrt(1.0 - c2 * (1.0 - q * q)));
        }
        break;
    }
    case kNonLinear: {
        const double sc = st.material_uniaxial_strength(m);
        const double a = st.material_coefficient_a(m), bexp = st.material_coefficient_b(m);
        const double d = st.material_coefficient_d(m);
        if (sc == 0.0) break;  // no strength curve without a uniaxial strength
        // Negative normal stress is treated as 0 on the curve.
        double sv = static_cast<double>(sigma) / sc;
        if (sv < 0.0) sv = 0.0;
        const double base = sv + d;
        double tau = 0.0, slope = 0.0;
        if (base > 0.0) {
            // tau = a sc (s + D)^b, and slope is its derivative with respect to sigma. Example: a
            // = 1, b = 0.5, D = 0, sc = 100, sigma = 25 gives s = 0.25, tau = 50 and slope = 1.
            tau = a * sc * std::pow(base, bexp);
            slope = bexp * a * std::pow(base, bexp - 1.0);
        } else if (base == 0.0 && bexp >= 0.0) {
            tau = a * sc * std::pow(base, bexp);
        }
        // Below the curve's start (s + D < 0) the base has no strength.
        if (!std::isfinite(tau) || !std::isfinite(slope)) tau = slope = 0.0;
        // The tangent to the curve at sigma gives phi = atan(slope) and cohesion = its intercept;
        // in the example above, phi = 45 degrees and cohesion = 50 - 25 x 1 = 25.
        s.phi = static_cast<float>(std::atan(slope));
        s.cohesion = static_cast<float>(tau - static_cast<double>(sigma) * slope);
        break;
    }
    default:
        // Coulomb and Water; a Hard Layer base (reached only where the
        // surface could not be lifted above it) takes the same rule with its
        // own values.
        s.phi = st.deg_to_rad * st.material_friction_angle(m);
        s.cohesion = st.material_cohesion(m);
        break;
    }
    return s;
}

bool is_toe_water(const State& st, int m, const ColumnStrength& s) {
    // A base with any strength is soil, not water, whatever its type.
    if (s.phi != 0.0f || s.cohesion != 0.0f) return false;
    switch (st.material_type(m)) {
    case kNonLinear: return false;
    case kAnisotropic:
        // An anisotropic material is water only when all four entered values are 0; if only some
        // are, the zero strength comes from the pair guard.
        return st.material_friction_angle(m) == 0.0f && st.material_friction_angle_vertical(m) == 0.0f &&
               st.material_cohesion(m) == 0.0f && st.material_cohesion_vertical(m) == 0.0f;
    default: return true;
    }
}

float nonlinear_normal_estimate(const ColumnBase& b, double lateral_factor) {
    // A column with no base area gives 0 rather than dividing by zero.
    if (b.area == 0.0f) return 0.0f;
    // cos ax is derived from tan ax as 1 / sqrt(1 + tan^2).
    const double cos_ax = 1.0 / std::sqrt(1.0 + b.tan_ax * b.tan_ax);
    return static_cast<float>(static_cast<double>(b.weight) * lateral_factor * cos_ax * b.cos_ay /
                              static_cast<double>(b.area));
}

void RaisedNodes::restore(State& st) {
    const int ns = st.surface_count;
    // Restored newest first, so a node recorded twice ends with its earliest elevation.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) st.surface_elevation(it->i, it->j, ns) = it->elevation;
    nodes_.clear();
}

void convert_toe_water(State& st, const ColumnContext& ctx, const ColumnBase& b, int i, int j, int m, bool soil_before,
                       bool warn_head_submerged, RaisedNodes& raised) {
    if (soil_before && warn_head_submerged)
        add_solution_message(st, "HEAD OF SLIDE SUBMERGED.  USE SUBMERGED WEIGHTS.");
    // The old elevation is recorded before it is overwritten, so restore can put it back.
    raised.record(i, j, b.zs);
    st.surface_elevation(i, j, ctx.ns) = b.zg;
    const double h = b.h;
    // The row's thrust is assigned, not added, and is negative. For example, h = 2, unit weight 10
    // and dx = 1 give -20, acting at zs + 2/3.
    st.row_toe_thrust(i) = static_cast<float>(-h * h * static_cast<double>(st.material_unit_weight(m)) * ctx.dx / 2.0);
    st.row_toe_thrust_z(i) = static_cast<float>(static_cast<double>(b.zs) + h / 3.0);
    st.row_toe_thrust_y(i) = b.y;
}

void clear_inactive_column(State& st, int i, int j) {
    // A column outside the marked result spans is left untouched.
    if (!st.col_result_spans.holds(i, j)) return;
    clear_float(st.col_weight(i, j));
    clear_float(st.col_cohesion(i, j));
    clear_float(st.col_base_area(i, j));
    clear_float(st.col_pore_pressure(i, j));
    clear_float(st.col_friction_angle(i, j));
    clear_float(st.col_base_dip_cosine(i, j));
    clear_float(st.col_normal_stress(i, j));
    clear_float(st.col_moment_arm_y(i, j));
    clear_float(st.col_normal_component_x(i, j));
    clear_float(st.col_local_fs(i, j));
}

void clear_inactive_columns(State& st, int i, int first, int last) {
    // first and last are narrowed to the marked span and may cross, which leaves nothing to clear.
    st.col_result_spans.clip(i, first, last);
    if (last < first) return;
    clear_stretch(st.col_weight.row(i), first, last);
    clear_stretch(st.col_cohesion.row(i), first, last);
    clear_stretch(st.col_base_area.row(i), first, last);
    clear_stretch(st.col_pore_pressure.row(i), first, last);
    clear_stretch(st.col_friction_angle.row(i), first, last);
    clear_stretch(st.col_base_dip_cosine.row(i), first, last);
    clear_stretch(st.col_normal_stress.row(i), first, last);
    clear_stretch(st.col_moment_arm_y.row(i), first, last);
    clear_stretch(st.col_normal_component_x.row(i), first, last);
    clear_stretch(st.col_local_fs.row(i), first, last);
}

void add_row_water_thrusts(const State& st, const ColumnContext& ctx, const ColumnModelVariant& v, int i,
                           PassSums& sums) {
    const double t = st.row_toe_thrust(i);
    const double tc = st.row_crack_thrust(i);
    sums.horizontal_force += t * v.cos_theta + tc * v.cos_theta;
    // The elevation of a thrust means something only where the thrust is not 0.
    if (t != 0.0) sums.horizontal_moment += t * v.cos_theta * (static_cast<double>(ctx.zc) - st.row_toe_thrust_z(i));
    if (tc != 0.0) sums.horizontal_moment += tc * (static_cast<double>(ctx.zc) - st.row_crack_thrust_z(i));
    // Because convert_toe_water stores the toe thrust as a negative value, toe_water builds up a
    // positive total.
    sums.toe_water -= t * v.cos_theta;
    sums.crack_water += tc * v.cos_theta;
}

void list_outside_thrust_rows(const State& st, const ColumnContext& ctx, int first_row, int last_row,
                              std::vector<int>& rows) {
    rows.clear();
    const float* const toe = &st.row_toe_thrust(0);
    const float* const crack = &st.row_crack_thrust(0);
    const auto list = [&](int from, int to) {
        if (to < from) return;
        // Mostly every thrust of the stretch is +0: its first row stands for all.
        std::uint32_t bits = 0;
        // A -0 sets the sign bit, so a stretch holding one does not take the shortcut.
        for (int i = from; i <= to; ++i)
            bits |= std::bit_cast<std::uint32_t>(toe[i]) | std::bit_cast<std::uint32_t>(crack[i]);
        if (bits == 0) {
            rows.push_back(from);
            return;
        }
        // The bits of the zeros of the row listed last in this stretch (none yet).
        bool zeros_listed = false;
        std::uint32_t toe_bits = 0, crack_bits = 0;
        for (int i = from; i <= to; ++i) {
            const float t = toe[i];
            const float tc = crack[i];
            // Zeros are compared by their bits, because adding -0 rather than +0 can change a
            // sum's sign bit. For example, toe thrusts 0, 0, -5, 0, 0 over rows 3..7 list rows 3,
            // 5 and 6.
            if (t == 0.0f && tc == 0.0f) {
                const std::uint32_t tb = std::bit_cast<std::uint32_t>(t);
                const std::uint32_t cb = std::bit_cast<std::uint32_t>(tc);
                if (zeros_listed && tb == toe_bits && cb == crack_bits) continue;
                zeros_listed = true;
                toe_bits = tb;
                crack_bits = cb;
            } else {
                // A nonzero row ends the run of zeros, so the zero row after it is listed again.
                zeros_listed = false;
            }
            rows.push_back(i);
        }
    };
    // With no rows walked, every row of the grid counts as outside.
    if (last_row < first_row) {
        list(1, ctx.rows);
        return;
    }
    list(1, first_row - 1);
    list(last_row + 1, ctx.rows);
}

void load_column_colours(const State& st, ColumnColours& colours) {
    // Fills layer colour slots 0..51, one for each entry of ColumnColours::layer.
    for (int k = 0; k <= 51; ++k) colours.layer[static_cast<std::size_t>(k)] = colour_number(st.layer_colours(k));
    colours.water = colour_number(st.piezo_colours(13));
}

long column_colour(const State& st, const ColumnContext& ctx, const ColumnColours& colours, int base_layer,
                   int discontinuity) {
    if (st.material_type(base_layer) == kWater) return colours.water;
    int slot = base_layer;
    // The discontinuity's colour is used only when its slot nl + d fits in the 52 entries;
    // otherwise the base layer's colour is used.
    if (discontinuity > 0 && ctx.nl + discontinuity <= 51) slot = ctx.nl + discontinuity;
    return colours.layer[static_cast<std::size_t>(slot)];
}

}  // namespace vek
