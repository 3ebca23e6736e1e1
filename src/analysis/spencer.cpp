// The work of the Spencer/Morgenstern-Price solution on the kept columns: the
// walk of the grid, the row sums of each iteration, the final iteration's
// forces, faces and moments, and the help of the threads that have nothing
// else to do (spencer_solver.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "analysis/acceptability.h"
#include "analysis/bases_ahead.h"
#include "analysis/column_model.h"
#include "analysis/interslice.h"
#include "analysis/node_layers.h"
#include "analysis/row_help.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "analysis/spencer_solver.h"
#include "analysis/terms_ahead.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek {

namespace spencer_parts {

namespace {

// What one column adds to its row's sums at F and lambda f: W e0 (taken from
// A), (U tan phi - cA) e2 / F (taken from B) and W e1 (added to C), with its
// moment factor.
struct RowTerms {
    double a, b, c;
    double m_alpha;
};
inline RowTerms row_terms(const ColumnTerms& t, const ColumnFactors& e, double fs) {
    return {t.weight * e.e0, (t.pore_force * t.tan_phi - t.cohesion_force) * e.e2 / fs, t.weight * e.e1, e.m_alpha};
}

// What a column's normal force takes beside its faces' forces, kept in the
// block for after the chain (face_forces).
inline void keep_normal_force_parts(TermBlock& b, std::size_t k, const NormalForceParts& p) {
    b.y_load[k] = p.y_load;
    b.y_strength[k] = p.y_strength;
    b.z_load[k] = p.z_load;
    b.z_strength[k] = p.z_strength;
    b.n_alpha[k] = p.n_alpha;
    b.m_alpha_kept[k] = p.m_alpha;
}
inline NormalForceParts kept_normal_force_parts(const TermBlock& b, std::size_t k) {
    return {b.y_load[k], b.y_strength[k], b.z_load[k], b.z_strength[k], b.n_alpha[k], b.m_alpha_kept[k]};
}

// The moments about the axis of the column's base shear, ((N - U) tan phi +
// cA) / F, and of its base normal force N, with their lever arms.
inline double shear_moment_of(const ColumnTerms& t, double normal, double fs, float arm) {
    return ((normal - t.pore_force) * t.tan_phi + t.cohesion_force) / fs * static_cast<double>(arm);
}
inline double normal_moment_of(const ColumnTerms& t, double normal, float arm) {
    return normal * t.cos_delta / t.cos_ay * static_cast<double>(arm);
}

}  // namespace

// Start of a lambda trial: F from 1.0, the index sums, the totals and the loads.
void SpencerSolver::start_trial() {
    indices_.reset();
    AcceptabilityIndices::store_reset_values(st_);
    f_ = first_f_;
    st_.factor_of_safety = f_;
    trial_iterations_ = 0;
    // After the first trial col_weight holds what the first iteration of every
    // trial would write again: the loads are summed, not written.
    const ColumnReach nowhere;
    const ColumnReach* loads_reach = trials_ > 1 ? &nowhere : pass_reach();
    begin_pass(st_, pass_, loads_reach);
    apply_external_forces(st_, ctx_, variant_, pass_, loads_reach, pass_reach());
    applied_horizontal_ = -pass_.external_horizontal;
    final_ = false;
    resisting_ = driving_ = 0.0;
    moment_size_ = 0.0;
    driving_force_ = driving_force_size_ = 0.0;
    st_.moment_of_driving_forces = 0.0f;
    st_.moment_of_resisting_forces = 0.0f;
}

// The first iteration of the solution walks the grid (the rows and columns of
// the reach box): it computes and keeps what does not change from trial to
// trial, clears the inactive columns, turns toe water into row thrusts, draws
// the columns and gives the row warnings. The first iteration of a later trial
// finds all of that kept.
void SpencerSolver::first_iteration() {
    if (trials_ > 1) {
        repeat_first_iteration();
        return;
    }
    forget_piezo_warnings();
    SpencerColumns& columns = *columns_;
    std::vector<std::size_t>& row_start = ws_->row_start;
    columns.count = 0;
    columns.nonlinear_count = 0;
    RowSurfaces rs;
    ColumnBase b;
    // A large reach is offered to the threads that have nothing else to do
    // (not while the solution is shown: it draws as it walks).
    RowHelp* help = shown_ ? nullptr : st_.services.row_help;
    std::optional<BasesAhead> ahead;
    ahead_ = offer_bases_ahead(help, ahead, st_, ctx_, variant_, reach_, ws_->rows_ahead);
    // A row outside the reach holds no column: its sums, thrusts, heights and
    // coefficient are the zeros prepare left (its row sum A is 0, and adding a
    // +0 to the total changes nothing).
    for (int i = first_row(); i <= last_row(); ++i) {
        row_start[static_cast<std::size_t>(i)] = columns.count;
        st_.row_toe_thrust(i) = 0.0f;
        st_.row_toe_thrust_height(i) = 0.0f;
        RowSums row;
        double row_weight = 0.0;
        walk_row(i, rs, b, row, row_weight);
        ws_->row_weight[static_cast<std::size_t>(i)] = row_weight;
        yield_to_events(i);
        close_row(i, row, row_weight, true);
    }
    withdraw_bases_ahead(help, ahead_);
    row_start[static_cast<std::size_t>(last_row()) + 1] = columns.count;
    store_pass_totals(st_, pass_, variant_);
    column_sums_ = pass_;
    first_driving_force_ = driving_force_;
    first_driving_force_size_ = driving_force_size_;
}

inline void SpencerSolver::walk_row(int i, RowSurfaces& rs, ColumnBase& room, RowSums& row, double& row_weight) {
    float* const stress_base = st_.col_normal_stress.raw().data();
    load_row_surfaces(st_, ctx_, i, rs);
    const float* zs_row = rs.z[static_cast<std::size_t>(ctx_.ns)];
    const float* zg_row = rs.z[static_cast<std::size_t>(ctx_.nl)];
    float* f_row = st_.surface_elevation.row(ctx_.ns + 1, i);
    const float x = node_x_of(ctx_, i);
    RowMass mass;
    // The inactive columns met since the last kept one (toe water included),
    // cleared in one go when the whole grid is solved.
    int inactive_from = reach_.first_col;
    const auto clear_inactive = [&](int last) {
        if (!whole_grid_ || last < inactive_from) return;
        clear_inactive_columns(st_, i, inactive_from, last);
        clear_stretch(st_.col_interslice_force.row(i), inactive_from, last);
        clear_stretch(st_.col_internal_strength_ratio.row(i), inactive_from, last);
        clear_stretch(f_row, inactive_from, last);
    };
    const RowBases* ahead = ahead_ != nullptr ? &ahead_->row(i) : nullptr;
    std::size_t next_ahead = 0;
    // The interslice function on the faces; the toe-side face of a column
    // takes the shear the kept column before it passed on (across a gap in
    // the mass too, as the force).
    const float* const faces = faces_differ_ ? ws_->spencer_faces.data() : nullptr;
    bool passed_on = false;
    float f_passed = 0.0f;
    for (int j = reach_.first_col; j <= reach_.last_col; ++j) {
        if (!column_is_active(zs_row[j], zg_row[j])) {
            mass.gap();
            continue;
        }
        active_count_ += 1;
        bool bad_piezo = false;
        const ColumnBase& b = take_column_base(st_, ctx_, variant_, rs, i, j, ahead, next_ahead, room, bad_piezo);
        if (bad_piezo) warn_bad_piezo(b.material);
        add_column_to_pass(pass_, b, ctx_, variant_);

        const int m = b.material;
        if (st_.material_type(m) == kNonLinear) st_.col_normal_stress(i, j) = nonlinear_normal_estimate(b, 1.0);
        const float stress = st_.col_normal_stress(i, j);
        const ColumnStrength strength = column_strength(st_, m, b.cos_delta, stress);
        st_.col_friction_angle(i, j) = strength.phi;
        st_.col_cohesion(i, j) = strength.cohesion;

        if (shown_) draw_column(b, x, st_.col_discontinuity(i, j));
        if (is_toe_water(st_, m, strength)) {
            // Water standing against the slide: a thrust on the row, and the
            // column, now level with the ground, is met again as inactive.
            convert_toe_water(st_, ctx_, b, i, j, m, false, false, ws_->raised);
            st_.row_toe_thrust_height(i) = static_cast<float>(static_cast<double>(b.h) / 3.0);
            mass.gap();
            continue;
        }
        clear_inactive(j - 1);
        inactive_from = j + 1;
        if (mass.enters_again()) warn_discontinuous_mass(i);

        const std::size_t k = columns_->count;
        const float f_right = faces != nullptr ? faces[j] : f_row[j];
        const float f_left = faces == nullptr ? f_row[j] : passed_on ? f_passed : faces[j - 1];
        passed_on = true;
        f_passed = f_right;
        keep(b, lever_arms(ctx_, b), strength, static_cast<std::int32_t>(&st_.col_normal_stress(i, j) - stress_base),
             f_left, f_right, stress);
        const ColumnTerms t = terms_at(*columns_, k);
        st_.col_local_fs(i, j) = spencer_local_factor(t, ctx_.kh);
        row_weight += t.weight;
        const double slope_force = t.weight * t.tan_ay;
        const double quake_force = ctx_.kh * t.weight;
        driving_force_ += slope_force + quake_force;
        driving_force_size_ += std::fabs(slope_force) + std::fabs(quake_force);
        // The moment factor now, for the order of the messages; the column's
        // row terms with the rest of the row.
        const double m_alpha = moment_factor(t, f_);
        if (is_small_m_alpha(m_alpha)) add_m_alpha_message(m_alpha, i, j, m);
    }
    clear_inactive(reach_.last_col);
    if (ahead_ != nullptr) ahead_->done_with(i);
    const std::size_t end = columns_->count;
    for (std::size_t k = ws_->row_start[static_cast<std::size_t>(i)]; k < end; k += kTermBlock)
        add_row_terms(k, std::min(end, k + kTermBlock), row, i, false);
}

// Keeps active column b, of strength `strength`, as the next column of the
// workspace; `stress` is the normal stress its strength was taken at.
inline void SpencerSolver::keep(const ColumnBase& b, const LeverArms& arms, const ColumnStrength& strength,
                                std::int32_t index, float f_left, float f_right, float stress) {
    SpencerColumns& c = *columns_;
    const std::size_t k = c.count++;
    const int m = b.material;
    c.weight[k] = b.weight;
    c.cos_delta[k] = b.cos_delta;
    c.sin_ay[k] = static_cast<float>(b.sin_ay);
    c.cos_ay[k] = static_cast<float>(b.cos_ay);
    c.tan_ay[k] = static_cast<float>(b.tan_ay);
    c.pore_force[k] = static_cast<float>(static_cast<double>(b.pore_pressure) * b.area);
    c.cohesion_force[k] = static_cast<float>(static_cast<double>(strength.cohesion) * b.area);
    c.tan_phi[k] = static_cast<float>(friction_tangent(m, strength.phi));
    c.f_left[k] = f_left;
    c.f_right[k] = f_right;
    c.normal_x[k] = b.normal_x;
    c.arm_n[k] = static_cast<float>(arms.normal);
    c.arm_s[k] = static_cast<float>(arms.shear);
    c.arm_e[k] = static_cast<float>(arms.earthquake);
    c.index[k] = index;
    if (st_.material_type(m) == kNonLinear) {
        c.nonlinear[c.nonlinear_count] = static_cast<std::uint32_t>(k);
        c.stress_estimate[c.nonlinear_count] = stress;
        ++c.nonlinear_count;
    }
}

// The first iteration of a later lambda trial: what the walk would compute
// again is kept (the columns, the row weights, the per-column results, the
// pass sums of the columns and the driving force); a non-linear base starts
// again from its estimate.
void SpencerSolver::repeat_first_iteration() {
    const SpencerColumns& c = *columns_;
    float* const stress = st_.col_normal_stress.raw().data();
    for (std::size_t q = 0; q < c.nonlinear_count; ++q)
        stress[static_cast<std::size_t>(c.index[c.nonlinear[q]])] = c.stress_estimate[q];
    pass_.slide_weight = column_sums_.slide_weight;
    pass_.slide_volume = column_sums_.slide_volume;
    pass_.sliding_surface_area = column_sums_.sliding_surface_area;
    pass_.lateral_positive = column_sums_.lateral_positive;
    pass_.lateral_negative = column_sums_.lateral_negative;
    pass_.zero_lateral_weight = column_sums_.zero_lateral_weight;
    pass_.positive_lateral_weight = column_sums_.positive_lateral_weight;
    driving_force_ = first_driving_force_;
    driving_force_size_ = first_driving_force_size_;
    later_iteration();
    store_pass_totals(st_, pass_, variant_);
}

// Later iterations, the final one included, touch only the kept columns (the
// first iteration of a later trial also adds the rows' water thrusts).
void SpencerSolver::later_iteration() {
    const std::vector<std::size_t>& row_start = ws_->row_start;
    const bool first_of_trial = trial_iterations_ == 1;
    active_count_ = static_cast<double>(columns_->count);
    if (final_ ? final_iteration_helped() : later_iteration_helped()) return;
    for (int i = first_row(); i <= last_row(); ++i) {
        RowSums row;
        const std::size_t first = row_start[static_cast<std::size_t>(i)];
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        if (final_) {
            start_chain(i);
            for (std::size_t k = first; k < end; k += kTermBlock)
                final_columns(k, std::min(end, k + kTermBlock), row, i);
        } else {
            for (std::size_t k = first; k < end; k += kTermBlock)
                add_row_terms(k, std::min(end, k + kTermBlock), row, i);
        }
        yield_to_events(i);
        close_row(i, row, ws_->row_weight[static_cast<std::size_t>(i)], first_of_trial);
    }
}

void SpencerSolver::start_chain(int i) {
    chain_ = Chain{};
    chain_.k = st_.row_balance_coefficient(i);
    chain_.e = -static_cast<double>(st_.row_toe_thrust(i));
    chain_.y = st_.row_toe_thrust_height(i);
    zs_row_ = st_.surface_elevation.row(ctx_.ns, i);
    // The faces' vertical strength reads the layer tops from the node-major
    // copy lent to the solution, where it holds the layers the strengths were
    // taken for (the same values as the surfaces).
    layers_row_ = layers_row_for(i);
    zg_row_ = st_.surface_elevation.row(ctx_.nl, i);
}

const float* SpencerSolver::layers_row_for(int i) const {
    return ctx_.layers != nullptr && ctx_.layers->layer_count() == vertical_.layers ? ctx_.layers->row(st_, i)
                                                                                    : nullptr;
}

double SpencerSolver::face_strength_at(int i, int j, const float* layers_row, int base_layer, float zs,
                                       const FaceStress& stress) const {
    const double dx = ctx_.dx;
    if (layers_row == nullptr) return face_vertical_strength(st_, vertical_, i, j, base_layer, zs, stress, dx);
    const float* tops = layers_row + static_cast<std::size_t>(j) * static_cast<std::size_t>(vertical_.layers);
    return face_vertical_strength(vertical_, tops, base_layer, zs, stress, dx);
}

// What final_sums works out for the faces of row i, from the row's chain of
// forces as start_chain and final_sums run it (on a grid of more than one
// row: no line of thrust).
void SpencerSolver::faces_of_row(int i, double* out, TermBlock* terms) const {
    const std::size_t first = ws_->row_start[static_cast<std::size_t>(i)];
    const std::size_t end = ws_->row_start[static_cast<std::size_t>(i) + 1];
    const SpencerColumns& c = *columns_;
    const int cols1 = ctx_.cols + 1;
    const float* const zs_row = st_.surface_elevation.row(ctx_.ns, i);
    const float* const zg_row = st_.surface_elevation.row(ctx_.nl, i);
    const float* const layers_row = first < end ? layers_row_for(i) : nullptr;
    const float* const pore_pressure = st_.col_pore_pressure.raw().data();
    const float* const base_layer = st_.col_base_material.raw().data();
    const double k_row = st_.row_balance_coefficient(i);
    double e = -static_cast<double>(st_.row_toe_thrust(i));
    TermBlock own;
    for (std::size_t k0 = first; k0 < end; k0 += kTermBlock) {
        const std::size_t n = std::min(end, k0 + kTermBlock) - k0;
        TermBlock& t = terms != nullptr ? *terms++ : own;
        final_terms(k0, n, k_row, e, t);
        for (std::size_t q = 0; q < n; ++q) {
            const std::size_t k = k0 + q;
            e = e + t.delta_e[q];
            const int j = c.index[k] % cols1;
            if (j >= ctx_.cols || zs_row[j + 1] == zg_row[j + 1]) continue;
            const auto at = static_cast<std::size_t>(c.index[k]);
            const float zs = zs_row[j];
            const double h = zg_row[j] - zs;
            const double effective =
                effective_interslice_force(e, pore_pressure[at], ctx_.dx, static_cast<double>(ctx_.gamma_w));
            out[k] = face_strength_at(i, j, layers_row, static_cast<int>(base_layer[at]), zs,
                                      face_stress(effective, h, false, 0.0));
        }
    }
}

bool SpencerSolver::final_iteration_helped() {
    RowHelp* help = shown_ ? nullptr : st_.services.row_help;
    if (help == nullptr || ctx_.rows <= 1 || columns_->count < kColumnsWorthOffering) return false;
    std::vector<double>& room = ws_->spencer_face_strength;
    const std::vector<std::size_t>& row_start = ws_->row_start;
    // A row's block terms, worked out for its faces, are kept for its sums:
    // room for those of kFaceRowsAhead rows, each in the slot of its row.
    std::size_t row_blocks = 1;
    for (int i = first_row(); i <= last_row(); ++i) {
        const std::size_t n = row_start[static_cast<std::size_t>(i) + 1] - row_start[static_cast<std::size_t>(i)];
        row_blocks = std::max(row_blocks, (n + kTermBlock - 1) / kTermBlock);
    }
    std::vector<TermBlock>& terms_room = ws_->spencer_face_terms;
    try {
        if (room.size() < columns_->count) room.resize(columns_->count);
        if (terms_room.size() < row_blocks * kFaceRowsAhead) terms_room.resize(row_blocks * kFaceRowsAhead);
    } catch (const std::bad_alloc&) {
        return false;  // the final iteration works its faces out alone
    }
    using Slots = OrderedAhead<kFaceRowsAhead>;
    const auto row_terms = [&terms_room, row_blocks](int i) { return terms_room.data() + Slots::slot(i) * row_blocks; };
    // The faces of the rows, at most kFaceRowsAhead rows ahead of the sums.
    const auto faces = [this, out = room.data(), &row_terms](int i) { faces_of_row(i, out, row_terms(i)); };
    RowsAhead<kFaceRowsAhead, decltype(faces)> ahead(first_row(), last_row(), faces);
    try {
        help->offer(ahead);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Withdrawn however the sums end: no helper is left in the rows then.
    const WithdrawnAtEnd withdraw{*help, ahead};
    struct ForgetFaces {
        const double*& faces;
        ~ForgetFaces() { faces = nullptr; }
    } forget{faces_ahead_};
    const bool first_of_trial = trial_iterations_ == 1;
    for (int i = first_row(); i <= last_row(); ++i) {
        const bool helped = ahead.take(i);
        faces_ahead_ = helped ? room.data() : nullptr;
        RowSums row;
        const std::size_t first = row_start[static_cast<std::size_t>(i)];
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        start_chain(i);
        // A row a helper did: its block terms are those final_columns would
        // work out (the same operations on the same values, k_row that of
        // start_chain).
        const TermBlock* kept = helped ? row_terms(i) : nullptr;
        for (std::size_t k = first; k < end; k += kTermBlock) {
            const std::size_t to = std::min(end, k + kTermBlock);
            if (kept != nullptr) final_sums(k, to - k, *kept++, row, i);
            else final_columns(k, to, row, i);
        }
        ahead.done_with(i);
        yield_to_events(i);
        close_row(i, row, ws_->row_weight[static_cast<std::size_t>(i)], first_of_trial);
    }
    return true;
}

// The blocks of a later iteration before the final one, their terms worked
// out ahead of the sums by whoever takes them (the sums do a block themselves
// when nobody has taken it yet), each into its slot of the workspace's room. A
// block's terms are those later_iteration works out: the same operations on
// the same values.
class SpencerSolver::TermsAhead final : public TermBlocksAhead<SpencerSolver::TermsAhead, TermBlock, kBlocksAhead> {
public:
    TermsAhead(const SpencerSolver& s, const std::vector<std::size_t>& start, TermBlock* room)
        : TermBlocksAhead(start, room), s_(s) {}

    void work_out(int k) { s_.row_terms_of_block(first(k), count(k), room(k)); }

private:
    const SpencerSolver& s_;
};

bool SpencerSolver::later_iteration_helped() {
    RowHelp* help = shown_ ? nullptr : st_.services.row_help;
    if (help == nullptr || final_ || columns_->count < kColumnsWorthOffering) return false;
    const std::vector<std::size_t>& row_start = ws_->row_start;
    std::vector<std::size_t>& start = ws_->spencer_block_start;
    // The blocks later_iteration takes (a row's kept columns kTermBlock at a
    // time), listed once a solution: the kept columns stay as its first
    // iteration left them.
    if (!blocks_listed_) {
        if (!list_term_blocks(row_start, first_row(), last_row(), columns_->count, kTermBlock,
                              static_cast<std::size_t>(kBlocksAhead), start, ws_->spencer_terms_ahead))
            return false;  // the sums work the blocks out themselves
        blocks_listed_ = true;
    }
    const bool first_of_trial = trial_iterations_ == 1;
    TermsAhead ahead(*this, start, ws_->spencer_terms_ahead.data());
    try {
        help->offer(ahead);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Withdrawn however the sums end: no helper is left in the blocks then.
    const WithdrawnAtEnd withdraw{*help, ahead};
    int k = 0;
    for (int i = first_row(); i <= last_row(); ++i) {
        RowSums row;
        const std::size_t end = row_start[static_cast<std::size_t>(i) + 1];
        for (std::size_t first = row_start[static_cast<std::size_t>(i)]; first < end; first += kTermBlock, ++k) {
            add_row_sums(first, std::min(kTermBlock, end - first), ahead.block(k), row, i, true);
            ahead.done_with(k);
        }
        yield_to_events(i);
        close_row(i, row, ws_->row_weight[static_cast<std::size_t>(i)], first_of_trial);
    }
    return true;
}

// The terms of kept columns first..first + n - 1 at F and lambda into the
// block: what each adds to the row sums, and its moment factor; in the final
// iteration also its change of interslice force, its base normal force and its
// shear and normal moments (with the row's force coefficient k_row). A loop of
// its own, which reads only the fields it needs and which the compiler may run
// several columns at a time: each column's arithmetic is its own, and the
// sums are added up after it, column by column, in their order.
template <bool kFinal, bool kFaces>
void SpencerSolver::block_terms(std::size_t first, std::size_t n, double k_row, TermBlock& out) const {
    const SpencerColumns& c = *columns_;
    const float* __restrict const weight = c.weight.data() + first;
    const float* __restrict const pore_force = c.pore_force.data() + first;
    const float* __restrict const cohesion_force = c.cohesion_force.data() + first;
    const float* __restrict const tan_phi = c.tan_phi.data() + first;
    const float* __restrict const cos_delta = c.cos_delta.data() + first;
    const float* __restrict const sin_ay = c.sin_ay.data() + first;
    const float* __restrict const cos_ay = c.cos_ay.data() + first;
    const float* __restrict const tan_ay = c.tan_ay.data() + first;
    const float* __restrict const f = c.f_right.data() + first;
    const float* __restrict const f_left = c.f_left.data() + first;
    const float* __restrict const arm_s = c.arm_s.data() + first;
    const float* __restrict const arm_n = c.arm_n.data() + first;
    double* __restrict const ta = out.a.data();
    double* __restrict const tb = out.b.data();
    double* __restrict const tc = out.c.data();
    double* __restrict const tm = out.m_alpha.data();
    double* __restrict const tg = out.g.data();
    double* __restrict const tcarry = out.carry.data();
    double* __restrict const tu = out.u.data();
    double* __restrict const tde = out.delta_e.data();
    double* __restrict const tn = out.normal.data();
    double* __restrict const tsm = out.shear_moment.data();
    double* __restrict const tnm = out.normal_moment.data();
    const double lambda = lambda_;
    const double fs = f_;
    const double kh = ctx_.kh;
    // The block's arrays are the solver's own and the fields the workspace's:
    // no store of the loop reaches a value it reads.
#pragma GCC ivdep
    for (std::size_t k = 0; k < n; ++k) {
        ColumnTerms t;
        t.weight = weight[k];
        t.pore_force = pore_force[k];
        t.cohesion_force = cohesion_force[k];
        t.tan_phi = tan_phi[k];
        t.cos_delta = cos_delta[k];
        t.sin_ay = sin_ay[k];
        t.cos_ay = cos_ay[k];
        t.tan_ay = tan_ay[k];
        const double lambda_f = lambda * static_cast<double>(f[k]);
        const ColumnFactors e = column_factors(t, fs, lambda_f, kh);
        const RowTerms r = row_terms(t, e, fs);
        ta[k] = r.a;
        tb[k] = r.b;
        tc[k] = r.c;
        tm[k] = r.m_alpha;
        if (kFaces) {
            const double g = face_shear_share(e, lambda * (static_cast<double>(f[k]) - static_cast<double>(f_left[k])));
            if (kFinal) tg[k] = g;  // for the march of the block's forces
            tcarry[k] = 1.0 + g;
            tu[k] = -(r.a + r.b);
            if (kFinal) {
                // The change of force with no force on the toe-side face (the
                // chain adds g E_L), and what the normal force takes beside
                // the forces on the faces (face_forces).
                tde[k] = interslice_change(t, e, fs, k_row);
                keep_normal_force_parts(out, k, normal_force_parts(t, e, fs, kh, k_row));
            }
        } else if (kFinal) {
            const double delta_e = interslice_change(t, e, fs, k_row);
            const double normal = base_normal_force(t, e, fs, kh, k_row, delta_e, lambda_f * delta_e);
            tde[k] = delta_e;
            tn[k] = normal;
            tsm[k] = shear_moment_of(t, normal, fs, arm_s[k]);
            tnm[k] = normal_moment_of(t, normal, arm_n[k]);
        }
    }
}

void SpencerSolver::row_terms_of_block(std::size_t first, std::size_t n, TermBlock& out) const {
    if (faces_differ_) block_terms<false, true>(first, n, 0.0, out);
    else block_terms<false, false>(first, n, 0.0, out);
}

void SpencerSolver::final_terms(std::size_t first, std::size_t n, double k_row, double e, TermBlock& out) const {
    if (!faces_differ_) {
        block_terms<true, false>(first, n, k_row, out);
        return;
    }
    block_terms<true, true>(first, n, k_row, out);
    // The chain through the block, in the order of the columns: dE = g E_L +
    // its change with no force on the toe-side face.
    for (std::size_t q = 0; q < n; ++q) {
        out.e_left[q] = e;
        const double delta_e = out.g[q] * e + out.delta_e[q];
        out.delta_e[q] = delta_e;
        e = e + delta_e;
    }
    face_forces(first, n, out);
}

// The base normal forces and moments of kept columns first..first + n - 1,
// whose forces on their toe-side faces and changes of force final_terms has
// put in the block, with the shears of their two faces. Several columns at a
// time, as block_terms.
void SpencerSolver::face_forces(std::size_t first, std::size_t n, TermBlock& out) const {
    const SpencerColumns& c = *columns_;
    const double lambda = lambda_;
    const double fs = f_;
    const float* __restrict const f_left = c.f_left.data() + first;
    const float* __restrict const f_right = c.f_right.data() + first;
    const float* __restrict const arm_s = c.arm_s.data() + first;
    const float* __restrict const arm_n = c.arm_n.data() + first;
    const double* __restrict const tel = out.e_left.data();
    const double* __restrict const tde = out.delta_e.data();
    double* __restrict const tn = out.normal.data();
    double* __restrict const tsm = out.shear_moment.data();
    double* __restrict const tnm = out.normal_moment.data();
#pragma GCC ivdep
    for (std::size_t k = 0; k < n; ++k) {
        const ColumnTerms t = terms_at(c, first + k);
        // X_R - X_L = lambda f_R dE + lambda (f_R - f_L) E_L.
        const double lambda_f = lambda * static_cast<double>(f_right[k]);
        const double lambda_df = lambda * (static_cast<double>(f_right[k]) - static_cast<double>(f_left[k]));
        const double shear_change = lambda_f * tde[k] + lambda_df * tel[k];
        const double normal = normal_force_of(kept_normal_force_parts(out, k), tde[k], shear_change);
        tn[k] = normal;
        tsm[k] = shear_moment_of(t, normal, fs, arm_s[k]);
        tnm[k] = normal_moment_of(t, normal, arm_n[k]);
    }
}

// Adds the terms of kept columns first..end - 1 of row i to the row sums, in
// their order.
void SpencerSolver::add_row_terms(std::size_t first, std::size_t end, RowSums& row, int i, bool warn) {
    const std::size_t n = end - first;
    row_terms_of_block(first, n, block_);
    add_row_sums(first, n, block_, row, i, warn);
}

void SpencerSolver::add_row_sums(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i, bool warn) {
    const double* const ta = t.a.data();
    const double* const tb = t.b.data();
    const double* const tc = t.c.data();
    const double* const tm = t.m_alpha.data();
    const std::int32_t* const index = columns_->index.data() + first;
    if (faces_differ_) {
        march_row(first, n, t, row, i, warn);
        return;
    }
    double a = row.a, b = row.b, sum_c = row.c;
    for (std::size_t k = 0; k < n; ++k) {
        if (warn && is_small_m_alpha(tm[k])) warn_m_alpha(tm[k], i, index[k] % (ctx_.cols + 1));
        a -= ta[k];
        b -= tb[k];
        sum_c += tc[k];
    }
    row.a = a;
    row.b = b;
    row.c = sum_c;
}

// The sum A and the chain of the row's columns marched from the toe, in its
// parts P, H and Q (RowSums): each column's step is E_R = c E_L + u - k v with
// c = 1 + g, u = -(W e0 + (U tan phi - cA) e2 / F) and v = W e1 (the block's
// carry, u and c). The steps of
// four columns are put together first (two steps make one: c = c1 c0, u = c1
// u0 + u1, v = c1 v0 + v1), so that the parts wait on one step for four
// columns; the last columns of the block go one by one. Every block of a row
// is the same block in every iteration and on every thread: the same
// operations on the same values.
void SpencerSolver::march_row(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i, bool warn) {
    struct Step {
        double c, u, v;
    };
    const double* const ta = t.a.data();
    const double* const tm = t.m_alpha.data();
    const std::int32_t* const index = columns_->index.data() + first;
    double a = row.a, p = row.p, h = row.h, q = row.q;
    const auto step = [&](std::size_t k) {
        if (warn && is_small_m_alpha(tm[k])) warn_m_alpha(tm[k], i, index[k] % (ctx_.cols + 1));
        a -= ta[k];
        return Step{t.carry[k], t.u[k], t.c[k]};
    };
    const auto then = [](const Step& s0, const Step& s1) {
        return Step{s1.c * s0.c, s1.c * s0.u + s1.u, s1.c * s0.v + s1.v};
    };
    const auto take = [&](const Step& s) {
        p = s.c * p + s.u;
        h = s.c * h;
        q = s.c * q + s.v;
    };
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Step s0 = step(k), s1 = step(k + 1), s2 = step(k + 2), s3 = step(k + 3);
        take(then(then(s0, s1), then(s2, s3)));
    }
    for (; k < n; ++k) take(step(k));
    row.a = a;
    row.p = p;
    row.h = h;
    row.q = q;
}

void SpencerSolver::warn_m_alpha(double m_alpha, int i, int j) {
    add_m_alpha_message(m_alpha, i, j, strength_material_at(i, j));
}

// The strength material of the kept column at node (i, j), from the base layer
// the first iteration wrote.
int SpencerSolver::strength_material_at(int i, int j) const {
    return strength_material(st_, ctx_, static_cast<int>(st_.col_base_material(i, j)), st_.col_discontinuity(i, j));
}

// Kept columns first..end - 1 of row i in the final iteration of a lambda
// trial, in their order: their row terms, forces, faces and moments.
void SpencerSolver::final_columns(std::size_t first, std::size_t end, RowSums& row, int i) {
    const std::size_t n = end - first;
    final_terms(first, n, chain_.k, chain_.e, block_);
    final_sums(first, n, block_, row, i);
}

void SpencerSolver::final_sums(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i) {
    Chain& ch = chain_;
    const SpencerColumns& c = *columns_;
    const double kh = ctx_.kh;
    const double lambda = lambda_;
    const int cols1 = ctx_.cols + 1;
    const float* const pore_pressure = st_.col_pore_pressure.raw().data();
    const float* const base_layer = st_.col_base_material.raw().data();
    for (std::size_t q = 0; q < n; ++q) {
        const std::size_t k = first + q;
        const auto at = static_cast<std::size_t>(c.index[k]);
        const int j = c.index[k] % cols1;
        if (is_small_m_alpha(t.m_alpha[q])) warn_m_alpha(t.m_alpha[q], i, j);
        const double weight = c.weight[k];
        const double lambda_f = lambda * static_cast<double>(c.f_right[k]);

        // Forces of the column.
        const double e_left = ch.e;
        const double e_right = e_left + t.delta_e[q];
        ch.e = e_right;
        const double effective =
            effective_interslice_force(e_right, pore_pressure[at], ctx_.dx, static_cast<double>(ctx_.gamma_w));
        st_.col_interslice_force(i, j) = static_cast<float>(effective);
        const double shear_right = lambda_f * e_right;
        const double normal = t.normal[q];
        if (normal < 0.0) negative_normal_ -= normal;
        lateral_ += normal * static_cast<double>(c.normal_x[k]);
        const float area = base_area_[at];
        st_.col_normal_stress(i, j) = area != 0.0f ? static_cast<float>(normal / area) : 0.0f;

        // The line of thrust stays measured from the current base.
        const float zs = zs_row_[j];
        if (j > 1 && zs_row_[j - 1] < zg_row_[j - 1])
            ch.y = ch.y_right + static_cast<double>(zs_row_[j - 1]) - static_cast<double>(zs);

        // The head-side face, when the next column holds sliding mass.
        double strength_ratio = 0.0;
        if (j < ctx_.cols && zs_row_[j + 1] != zg_row_[j + 1]) {
            const double h = zg_row_[j] - zs;
            const double volume = h * static_cast<double>(ctx_.plan_area);
            bool has_ratio = false;
            double r = 0.0;
            if (ctx_.rows == 1) {
                const double moment =
                    faces_differ_
                        ? thrust_line_moment_of_shears(e_left, ch.y, lambda * static_cast<double>(c.f_left[k]) * e_left,
                                                       shear_right, weight, h, kh, ch.k, ctx_.dy)
                        : thrust_line_moment(e_left, ch.y, e_right, weight, h, kh, ch.k, lambda_f, ctx_.dy);
                if (e_right == 0.0) {
                    ch.y_right = 0.0;
                } else {
                    ch.y_right = moment / e_right;
                    r = ch.y_right / h;
                    has_ratio = true;
                    indices_.add_thrust_ratio(r, volume);
                }
            }
            if (effective < 0.0) indices_.add_negative_thrust(volume);
            const double strength = faces_ahead_ != nullptr
                                        ? faces_ahead_[k]
                                        : face_strength_at(i, j, layers_row_, static_cast<int>(base_layer[at]), zs,
                                                           face_stress(effective, h, has_ratio, r));
            if (shear_right > 0.0) {
                strength_ratio = strength / shear_right;
                if (std::fabs(strength_ratio) < 1.0) indices_.add_strength_shortfall(volume);
            }
        }
        // A column whose face carries no positive shear has no ratio in this solution.
        st_.col_internal_strength_ratio(i, j) = strength_ratio;

        // Moments about the axis of rotation.
        const double shear_moment = t.shear_moment[q];
        const float arm_y = node_y_of(ctx_, j) - ctx_.yc;
        const double weight_moment = -weight * (static_cast<double>(arm_y) + kh * static_cast<double>(c.arm_e[k]));
        const double normal_moment = t.normal_moment[q];
        resisting_ += shear_moment;
        driving_ += weight_moment + normal_moment;
        moment_size_ += std::fabs(shear_moment) + std::fabs(weight_moment) + std::fabs(normal_moment);
    }
    // The row sums, in the order of the columns as in the other iterations
    // (the messages of small moment factors were given above).
    add_row_sums(first, n, t, row, i, false);
}

// End of a row: its force coefficient, its share of the force residual and, in
// the first iteration of a lambda trial, its water thrusts.
void SpencerSolver::close_row(int i, const RowSums& row, double row_weight, bool first_of_trial) {
    total_a_ += row.a;
    if (row.a == 0.0) {
        st_.row_balance_coefficient(i) = 0.0f;
        return;
    }
    const double toe_thrust = st_.row_toe_thrust(i);
    const double k = faces_differ_ ? chain_force_coefficient(row.a, row.p, row.q, row.h, toe_thrust)
                                   : row_force_coefficient(row.a, row.b, row.c, toe_thrust);
    st_.row_balance_coefficient(i) = static_cast<float>(k);
    total_row_force_ += static_cast<double>(st_.row_balance_coefficient(i)) * row_weight;
    if (first_of_trial) add_row_water_thrusts(st_, ctx_, variant_, i, pass_);
}

}  // namespace spencer_parts

}  // namespace vek
