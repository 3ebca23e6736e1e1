// The iterations of the Spencer/Morgenstern-Price solution (spencer_solver.h):
// the lambda trials, each a secant on F closed by a final iteration that gives
// the moments, the secant on lambda, the search for the admissible root when
// the iteration ends elsewhere, and the ways a solution ends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "analysis/acceptability.h"
#include "analysis/column_model.h"
#include "analysis/interslice.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "analysis/spencer_solver.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"

namespace vek {

namespace spencer_parts {

void SpencerSolver::run(const ColumnReach* reach) {
    start();
    const Ending ready = prepare(reach);
    if (ready != Ending::Normal) {
        finish(ready);
        return;
    }
    FaceFunction faces;
    fmax_ = write_interslice_function(st_, reach_, &faces);
    if (!(fmax_ > 0.0) || !std::isfinite(fmax_)) fmax_ = 1.0;
    if (!lay_out_faces(faces)) {
        finish(Ending::OutOfMemory);
        return;
    }
    f_ = 1.0f;
    st_.factor_of_safety = f_;
    iterations_ = 0;
    st_.iteration_count = 0;
    lambda_ = static_cast<float>(0.6 / fmax_);
    st_.lambda_coefficient = lambda_;

    Ending ending = Ending::Normal;
    float trial_lambda = lambda_;
    for (;;) {
        trial_lambda = lambda_;
        ending = lambda_trial();
        if (ending != Ending::Normal) break;
        const double m = moment_residual();
        if (!update_lambda(m, ending)) {
            // A trial ends the secant only with its moments balanced too: a
            // residual that is still large is no solution, however lambda
            // stopped moving.
            if (ending == Ending::Normal && !moment_balanced(m)) ending = Ending::NotConverging;
            break;
        }
    }
    if (ending == Ending::Normal) ending = admissible_ending(trial_lambda);
    // An iteration that found no pair at all may have gone where no pair is
    // admissible: the admissible root is looked for as well.
    else if (ending == Ending::NotConverging)
        ending = admissible_root(columns_->count, f_, std::numeric_limits<float>::infinity());
    if (ending == Ending::Normal) ending = checked_ending(st_, f_, true);
    finish(ending);
}

// One lambda trial at lambda_: F by the secant on the force residual from
// first_f_ and second_f_ (1.0 and 1.5 in the lambda iteration), then one more
// iteration at that F, which gives the moments. Normal when the trial ran to
// its end.
Ending SpencerSolver::lambda_trial() {
    ++trials_;
    start_trial();
    Ending ending = Ending::Normal;
    float f_prev = f_;
    double r_prev = 0.0;
    for (;;) {
        ++trial_iterations_;
        ++iterations_;
        st_.iteration_count = static_cast<std::int16_t>(std::min(iterations_, 32767));
        active_count_ = 0;
        total_a_ = 0;
        total_row_force_ = 0;
        lateral_ = 0;
        negative_normal_ = 0;
        if (trial_iterations_ == 1) first_iteration();
        else later_iteration();

        st_.active_column_count = static_cast<float>(active_count_);
        st_.unbalanced_lateral_force = static_cast<float>(lateral_);
        st_.negative_normal_force = static_cast<float>(negative_normal_);
        st_.resisting_moment = static_cast<float>(total_a_);
        if (final_) {
            st_.moment_of_resisting_forces = static_cast<float>(resisting_);
            st_.moment_of_driving_forces = static_cast<float>(driving_);
            break;
        }
        if (trial_iterations_ == 1) {
            // The force that drives the mass along the direction of sliding
            // (the weights on their bases' slope, the earthquake load and the
            // horizontal loads), 0 up to the rounding of its terms: nothing
            // to balance, whatever the row sums came to.
            const double driving = driving_force_ + pass_.horizontal_force;
            const double size = driving_force_size_ + std::fabs(pass_.horizontal_force);
            if (total_a_ == 0.0 || zero_up_to_rounding(driving, size)) {
                ending = active_count_ == 0 ? Ending::NoActiveColumns : Ending::ZeroDriving;
                break;
            }
            if (iterations_ == 1) warn_few_active_columns(active_count_);
        }

        const double r = total_row_force_ + applied_horizontal_;
        if (!std::isfinite(r)) {
            ending = Ending::NonFinite;
            break;
        }
        if (st_.solution_abort_requested != kFalse) {
            ending = Ending::Aborted;
            break;
        }
        if (shown_) print_iteration(iterations_, f_);

        if (trial_iterations_ == 1) {
            r_prev = r;
            f_prev = f_;
            f_ = second_f_;
            st_.factor_of_safety = f_;
            continue;
        }
        const double r_cur = r;
        const float f_cur = f_;
        if (trial_iterations_ > kMaxTrialIterations || trials_ > trial_limit_ || r_prev == r_cur) {
            ending = Ending::NotConverging;
            break;
        }
        bool held = false;
        float f = next_factor_of_safety(f_prev, r_prev, f_cur, r_cur, &held);
        if (!std::isfinite(f)) {
            ending = Ending::NonFinite;
            break;
        }
        if (held && f == f_cur) {
            // Held at the floor twice: the next iteration would meet the
            // same residual, which is far from 0. Not a solution.
            ending = Ending::NotConverging;
            break;
        }
        // A confined step that would leave the factors of safety at which the
        // pair can be admissible goes halfway to their end instead.
        bool guarded = false;
        if (confined_ && !(static_cast<double>(f) > f_floor_)) {
            f = static_cast<float>((static_cast<double>(f_cur) + f_floor_) / 2.0);
            guarded = true;
        } else if (confined_ && !(static_cast<double>(f) < f_ceiling_)) {
            f = static_cast<float>((static_cast<double>(f_cur) + f_ceiling_) / 2.0);
            guarded = true;
        }
        f_ = f;
        st_.factor_of_safety = f_;
        // A confined trial closes its rows more finely: the search compares
        // the signs of the moments of trials a step of lambda apart, and at a
        // small F the moments of rows closed at an F 0.002 away can be off by
        // more than the change a step of lambda makes.
        const double tolerance = confined_ ? kConfinedTolerance * static_cast<double>(f_cur) : kIterationTolerance;
        if (std::fabs(static_cast<double>(f_) - static_cast<double>(f_cur)) > tolerance) {
            f_prev = f_cur;
            r_prev = r_cur;
        } else if (guarded) {
            // Held at the end of those factors: no admissible F closes the rows.
            ending = Ending::NotConverging;
            break;
        } else {
            final_ = true;  // one more iteration at this F gives the moments
        }
    }
    return ending;
}

Ending SpencerSolver::admissible_ending(float trial_lambda) {
    const std::size_t blocking = first_inadmissible_column(*columns_, f_, trial_lambda, lambda_);
    if (blocking == columns_->count) return Ending::Normal;
    return admissible_root(blocking, f_, trial_lambda);
}

Ending SpencerSolver::admissible_root(std::size_t blocking, float blocking_f, float blocking_lambda) {
    trial_limit_ = trials_ + kMaxRootTrials;
    Ending failed = Ending::Normal;
    // The column that ends the admissible pairs going up from 0.
    const auto note_blocking = [&](std::size_t k, float fs) {
        if (!(lambda_ < blocking_lambda)) return;
        blocking = k;
        blocking_f = fs;
        blocking_lambda = lambda_;
    };
    confined_ = true;
    const auto trial = [&](float lambda) {
        LambdaTrialResult r;
        lambda_ = lambda;
        st_.lambda_coefficient = lambda_;
        if (!admissible_factor_range(*columns_, lambda_, f_floor_, f_ceiling_)) {
            // No F is admissible with this lambda.
            r.solved = true;
            note_blocking(first_inadmissible_column(*columns_, first_f_, lambda_, lambda_), first_f_);
            return r;
        }
        confine_start();
        failed = lambda_trial();
        if (failed == Ending::NotConverging) {
            // No F within the admissible ones closes the rows: as past them.
            failed = Ending::Normal;
            r.solved = true;
            return r;
        }
        if (failed != Ending::Normal) return r;
        r.m = moment_residual();
        if (!std::isfinite(r.m)) {
            failed = Ending::NonFinite;
            return r;
        }
        r.solved = true;
        first_f_ = f_;  // the next trial, at a lambda near this one, starts from it
        const std::size_t k = first_inadmissible_column(*columns_, f_, lambda_, lambda_);
        r.admissible = k == columns_->count;
        if (!r.admissible) note_blocking(k, f_);
        r.balanced = moment_balanced(r.m);
        return r;
    };
    const bool found = find_admissible_lambda(face_fmax_, trial);
    confined_ = false;
    if (found) return Ending::Normal;
    if (failed != Ending::Normal) return failed;
    if (blocking < columns_->count) warn_inadmissible(blocking, blocking_f, blocking_lambda);
    return Ending::NotConverging;
}

void SpencerSolver::confine_start() {
    // Well inside the admissible factors, near the last F found.
    double first = first_f_;
    if (!(first > f_floor_ * 1.02)) first = f_floor_ * 1.2;
    if (!(first < f_ceiling_ * 0.98)) first = (f_floor_ + f_ceiling_) / 2.0;
    double second = first * 1.1;
    if (!(second < f_ceiling_)) second = (first + f_ceiling_) / 2.0;
    first_f_ = static_cast<float>(first);
    second_f_ = static_cast<float>(second);
}

// The moment residual of the trial's final iteration from the sums as they
// were added up (the two results are their 4-byte roundings).
double SpencerSolver::moment_residual() const { return resisting_ + driving_ - pass_.horizontal_moment; }

void SpencerSolver::start() {
    st_.rotation_angle = 0.0f;  // this solver never turns the direction of sliding
    st_.lateral_balancing = 0.0f;
    begin_solution();
    AcceptabilityIndices::store_reset_values(st_);
}

// The context of the column model, every array this solver writes beyond it,
// and room for the active columns; Normal when the solution can go on.
Ending SpencerSolver::prepare(const ColumnReach* reach) {
    if (!make_column_context(st_, ctx_)) return Ending::NoActiveColumns;
    set_reach(reach);
    const int rows = ctx_.rows, cols = ctx_.cols;
    const auto fits = [rows, cols](const auto& g) { return !g.empty() && g.rows() == rows && g.cols() == cols; };
    const auto need = static_cast<std::size_t>(rows) + 1;
    if (st_.surface_elevation.surfaces() < ctx_.ns + 1 || !fits(st_.col_interslice_force) ||
        !fits(st_.col_internal_strength_ratio) || st_.row_toe_thrust_height.size() < need ||
        st_.row_balance_coefficient.size() < need)
        return Ending::NoActiveColumns;

    variant_.cos_theta = 1.0;
    variant_.lateral_quantities = false;
    clear_solution_loads(st_);
    st_.row_toe_thrust_height.fill(0.0f);
    st_.row_balance_coefficient.fill(0.0f);

    prepare_drawing();
    load_vertical_strengths(st_, vertical_);

    // Room for every active column, so that no iteration allocates per column.
    if (!reserve_columns(&SolverWorkspace::spencer_columns)) return Ending::OutOfMemory;
    columns_ = &ws_->spencer_columns;
    base_area_ = st_.col_base_area.raw().data();
    try {
        // Only the walked rows' weights are read, each written first.
        if (ws_->row_weight.size() < need) ws_->row_weight.assign(need, 0.0);
    } catch (const std::bad_alloc&) {
        return Ending::OutOfMemory;
    }
    return Ending::Normal;
}

bool SpencerSolver::lay_out_faces(const FaceFunction& faces) {
    faces_differ_ = faces.half_sine;
    face_fmax_ = faces_differ_ ? faces.largest() : fmax_;
    if (!faces_differ_) return true;
    std::vector<float>& values = ws_->spencer_faces;
    try {
        if (values.size() < static_cast<std::size_t>(ctx_.cols) + 1)
            values.resize(static_cast<std::size_t>(ctx_.cols) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The faces of the reach's columns, the toe-side face of its first too.
    for (int j = reach_.first_col - 1; j <= reach_.last_col; ++j) values[static_cast<std::size_t>(j)] = faces.at(j);
    return true;
}

void SpencerSolver::warn_inadmissible(std::size_t k, float fs, float lambda) {
    const SpencerColumns& c = *columns_;
    const double lambda_f = static_cast<double>(lambda) * static_cast<double>(c.f_right[k]);
    const double divisor = normal_force_divisor(column_factors(terms_at(c, k), fs, lambda_f, ctx_.kh), lambda_f);
    const int i = c.index[k] / (ctx_.cols + 1), j = c.index[k] % (ctx_.cols + 1);
    add_divisor_message(divisor, i, j, strength_material_at(i, j));
}

// The secant on the moment residual; false when the solution ends (`ending`
// says how).
bool SpencerSolver::update_lambda(double m, Ending& ending) {
    if (!std::isfinite(m)) {
        ending = Ending::NonFinite;
        return false;
    }
    const LambdaSecant::Next next = secant_.update(trials_, m, static_cast<float>(0.3 / fmax_), lambda_);
    st_.lambda_coefficient = lambda_;
    if (!std::isfinite(lambda_)) {
        ending = Ending::NonFinite;
        return false;
    }
    return next == LambdaSecant::Next::Trial;
}

// The moment residual m of a finished trial is small against the moments it
// balances.
bool SpencerSolver::moment_balanced(double m) const {
    return std::fabs(m) <= kMomentTolerance * (moment_size_ + std::fabs(pass_.horizontal_moment));
}

void SpencerSolver::finish(Ending ending) {
    end_solution(ending);
    if (ending == Ending::Normal) {
        st_.resisting_moment = static_cast<float>(total_a_);
        indices_.store(st_, st_.slide_volume, ctx_.rows == 1);
        st_.moment_of_driving_forces =
            static_cast<float>(static_cast<double>(st_.moment_of_driving_forces) - pass_.horizontal_moment);
        if (shown_) port_.show_solution_printout();
    } else if (ending == Ending::Aborted) {
        pointer_.restore();
        dialogs_.message(kSolutionAborted, MessageButtons::Ok, MessageIcon::Exclamation, "VEK");
    } else if (ending == Ending::NotConverging) {
        pointer_.restore();
    }
    if (ending != Ending::Normal) {
        st_.factor_of_safety = 0.0f;
        // Sums of an unfinished iteration are no indices.
        AcceptabilityIndices::store_reset_values(st_);
    }
    st_.show_solution = kFalse;
    const bool restored = ending == Ending::Aborted || ending == Ending::NotConverging;
    if (!restored && (ending != Ending::Normal || st_.view_code != kViewNone)) pointer_.restore();
}

}  // namespace spencer_parts

void solve_spencer_morgenstern_price(State& st) {
    spencer_parts::SpencerSolver solver(st);
    solver.run(nullptr);
}

void solve_spencer_morgenstern_price(State& st, const ColumnReach& reach) {
    spencer_parts::SpencerSolver solver(st);
    solver.run(&reach);
}

}  // namespace vek
