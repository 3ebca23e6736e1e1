// The steps of Spencer's and Morgenstern-Price's iterations that stand apart
// from the column sums: the interslice function written over the grid, the
// secant step of the factor of safety, the secant on lambda, and the check and
// search of an admissible pair.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/column_model.h"
#include "analysis/interslice.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek {

double write_interslice_function(State& st) {
    return write_interslice_function(st, whole_grid(st.grid_rows, st.grid_cols));
}

float FaceFunction::at(int j) const {
    if (!half_sine) return 1.0f;
    // The face's distance from the mass's toe-side face over the mass's
    // length, both in columns.
    const double along = static_cast<double>(j - first + 1) / static_cast<double>(last - first + 1);
    return static_cast<float>(std::sin(3.1415 * along));
}

double FaceFunction::largest() const {
    double out = 1.0;
    if (half_sine) {
        out = -1e300;
        for (int j = first - 1; j <= last; ++j) out = std::max(out, static_cast<double>(at(j)));
    }
    return out;
}

double write_interslice_function(State& st, const ColumnReach& reach, FaceFunction* faces) {
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    auto& z = st.surface_elevation;
    if (rows < 1 || cols < 1 || z.empty() || z.rows() != rows || z.cols() != cols || ns < 1 || nl < 1 ||
        z.surfaces() < ns + 1)
        return 0.0;
    const bool half_sine = st.analysis_method == kAnalysisMorgensternPrice;
    const int first_row = std::max(reach.first_row, 1), last_row = std::min(reach.last_row, rows);
    const int first_col = std::max(reach.first_col, 1), last_col = std::min(reach.last_col, cols);

    // The columns that hold sliding mass in some row (ground above the surface).
    int first = 0, last = 0;
    if (half_sine) {
        for (int i = first_row; i <= last_row; ++i) {
            const float* zs = z.row(ns, i);
            const float* zg = z.row(nl, i);
            for (int j = first_col; j <= last_col; ++j) {
                if (zg[j] - zs[j] > 0.0f) {
                    if (first == 0 || j < first) first = j;
                    if (j > last) last = j;
                }
            }
        }
    }
    const float ya = st.grid_ymin + static_cast<float>(first - 1) * st.grid_dy;
    const float yb = st.grid_ymin + static_cast<float>(last - 1) * st.grid_dy;
    const float length = yb - ya;
    // Spencer, and a mass that spans no length (one column, or none), take f = 1.
    const bool sine = half_sine && first > 0 && length != 0.0f;
    if (faces != nullptr) *faces = FaceFunction{sine, first, last};
    // The function depends on the column only.
    const auto value_at = [&](int j) {
        if (!sine) return 1.0f;
        const float y = st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy;
        st.node_y = y - ya;
        return static_cast<float>(std::sin(3.1415 * static_cast<double>(st.node_y) / length));
    };

    // The largest value over every column of the grid (the rows repeat it):
    // without the sine, 1 at every column.
    double largest = 1.0;
    if (sine) {
        largest = -1e300;
        for (int j = 1; j <= cols; ++j) largest = std::max(largest, static_cast<double>(value_at(j)));
    }
    if (first_row > last_row || first_col > last_col) return largest;
    float* const first_f = z.row(ns + 1, first_row);
    for (int j = first_col; j <= last_col; ++j) first_f[j] = value_at(j);
    if (sine) st.node_y = st.grid_ymin + static_cast<float>(cols - 1) * st.grid_dy - ya;  // as at the last node
    for (int i = first_row + 1; i <= last_row; ++i)
        std::copy(first_f + first_col, first_f + last_col + 1, z.row(ns + 1, i) + first_col);
    return largest;
}

float next_factor_of_safety(float f_prev, double r_prev, float f_cur, double r_cur, bool* held) {
    const double cur = f_cur;
    float f = static_cast<float>(cur + r_cur * (cur - static_cast<double>(f_prev)) / (r_prev - r_cur));
    const bool low = f < 0.18f;
    if (low) f = 0.2f;
    if (held != nullptr) *held = low;
    return f;
}

LambdaSecant::Next LambdaSecant::update(int trial, double m, float second, float& lambda) {
    ++updates_;
    if (trial <= 1) {
        prev_ = lambda;
        m_prev_ = m;
        lambda = second;
        return Next::Trial;
    }
    float next;
    if (updates_ > 2 && std::fabs(m) > std::fabs(m_best_)) {
        // Worse than the best of the last two trials: step back from it.
        updates_ = 0;
        next = best_ - 0.05f;
        cur_ = best_;
        m_cur_ = m_best_;
    } else {
        cur_ = lambda;
        m_cur_ = m;
        if (m_prev_ == m_cur_) return Next::Finished;  // the secant has nowhere to go: the trial stands
        const double c = cur_;
        next = static_cast<float>(c + m_cur_ * (c - static_cast<double>(prev_)) / (m_prev_ - m_cur_));
    }
    best_ = prev_;
    m_best_ = m_prev_;
    if (std::fabs(m_prev_) > std::fabs(m_cur_)) {
        best_ = cur_;
        m_best_ = m_cur_;
    }
    if (next == 0.0f) next = 0.01f;
    if (next < 0.0f) next = -next;
    lambda = next;
    if (std::fabs(static_cast<double>(cur_) - static_cast<double>(lambda)) > kIterationTolerance) {
        prev_ = cur_;
        m_prev_ = m_cur_;
        return Next::Trial;
    }
    return Next::Finished;
}

std::size_t first_inadmissible_column(const SpencerColumns& c, double fs, float lambda_a, float lambda_b) {
    const double la = lambda_a, lb = lambda_b, inverse = 1.0 / fs;
    // Whether m_alpha + lambda f n_alpha of column k is above zero at both
    // lambdas (the column step's n_alpha (lambda f + m_alpha / n_alpha), up to
    // rounding).
    const auto divisors_above_zero = [&](std::size_t k) {
        const double tan_phi = static_cast<double>(c.tan_phi[k]) * inverse, cos_delta = c.cos_delta[k];
        const double m_alpha = cos_delta + static_cast<double>(c.sin_ay[k]) * tan_phi;
        const double n_alpha =
            cos_delta * static_cast<double>(c.tan_ay[k]) - static_cast<double>(c.cos_ay[k]) * tan_phi;
        const double f = c.f_right[k];
        return (m_alpha + la * f * n_alpha > 0.0) & (m_alpha + lb * f * n_alpha > 0.0);
    };
    // Every column at once first (the loop may run several at a time), then
    // the first that is not, only where there is one.
    bool every = true;
    for (std::size_t k = 0; k < c.count; ++k) every &= divisors_above_zero(k);
    if (every) return c.count;
    for (std::size_t k = 0; k < c.count; ++k)
        if (!divisors_above_zero(k)) return k;
    return c.count;
}

bool admissible_factor_range(const SpencerColumns& c, float lambda, double& lower, double& upper) {
    lower = 0.0;
    upper = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < c.count; ++k) {
        const double lambda_f = static_cast<double>(lambda) * static_cast<double>(c.f_right[k]);
        const double cos_d = c.cos_delta[k];
        const double a = cos_d + lambda_f * cos_d * static_cast<double>(c.tan_ay[k]);
        const double b = static_cast<double>(c.tan_phi[k]) *
                         (static_cast<double>(c.sin_ay[k]) - lambda_f * static_cast<double>(c.cos_ay[k]));
        if (a > 0.0) {
            if (b < 0.0) lower = std::max(lower, -b / a);
        } else if (b > 0.0) {
            upper = std::min(upper, b / -a);
        } else {
            return false;  // not above zero at any F
        }
    }
    return lower < upper;
}

namespace {

bool signs_differ(double a, double b) { return (a < 0.0) != (b < 0.0); }

// Regula falsi in its Illinois form between lambdas lo and hi, whose moment
// residuals m_lo and m_hi differ in sign and whose pairs are admissible; `last`
// is the lambda of the last trial run. True when the last trial run is the
// root (see find_admissible_lambda).
bool close_in(float lo, double m_lo, float hi, double m_hi, float last,
              const std::function<LambdaTrialResult(float)>& trial, int& trials_left) {
    int kept_side = 0;  // -1: lo was kept by the last step, +1: hi was
    while (trials_left-- > 0) {
        const double a = lo, b = hi;
        double x = b - m_hi * (b - a) / (m_hi - m_lo);
        if (!(x >= a && x <= b)) x = (a + b) / 2.0;
        const auto lambda = static_cast<float>(x);
        const LambdaTrialResult r = trial(lambda);
        if (!r.solved || !r.admissible) return false;
        if (r.m == 0.0) return r.balanced;
        const bool moved_little =
            std::fabs(static_cast<double>(lambda) - static_cast<double>(last)) <= kIterationTolerance;
        if (signs_differ(r.m, m_lo)) {
            hi = lambda;
            m_hi = r.m;
            if (kept_side == -1) m_lo /= 2.0;  // lo kept twice: its residual halved
            kept_side = -1;
        } else {
            lo = lambda;
            m_lo = r.m;
            if (kept_side == 1) m_hi /= 2.0;
            kept_side = 1;
        }
        const bool narrow = static_cast<double>(hi) - static_cast<double>(lo) <= kIterationTolerance;
        if (moved_little || narrow) {
            if (r.balanced) return true;
            // The same lambda again, its moments still large: a pole between
            // the two, no root.
            if (lambda == last) return false;
        }
        last = lambda;
    }
    return false;
}

}  // namespace

bool find_admissible_lambda(double fmax, const std::function<LambdaTrialResult(float)>& trial) {
    if (!(fmax > 0.0) || !std::isfinite(fmax)) fmax = 1.0;
    const double top = 3.0 / fmax;
    int trials_left = kMaxRootTrials - 1;
    float lo = 0.0f;
    LambdaTrialResult at_lo = trial(lo);
    if (!at_lo.solved || !at_lo.admissible) return false;
    if (at_lo.m == 0.0) return at_lo.balanced;
    // The least lambda met whose pair is not admissible, and the step that
    // closing in on it has left.
    float past = std::numeric_limits<float>::infinity();
    double halved = std::numeric_limits<double>::infinity();
    while (trials_left-- > 0) {
        // Steps of 0.05 up to 0.5, then of 0.1 up to 1 and of 0.25 beyond
        // (times 1 / fmax).
        const double scaled = static_cast<double>(lo) * fmax;
        double width = std::min((scaled < 0.5 ? 0.05 : scaled < 1.0 ? 0.1 : 0.25) / fmax, halved);
        auto hi = static_cast<float>(static_cast<double>(lo) + width);
        while (!(hi < past)) {
            // Closer to lo, short of the pairs that are not admissible.
            width /= 2.0;
            halved = width;
            if (width <= kIterationTolerance) return false;
            hi = static_cast<float>(static_cast<double>(lo) + width);
        }
        if (!(hi > lo) || static_cast<double>(hi) > top) return false;
        const LambdaTrialResult at_hi = trial(hi);
        if (!at_hi.solved) return false;
        if (!at_hi.admissible) {
            past = hi;
            continue;
        }
        if (at_hi.m == 0.0) return at_hi.balanced;
        if (signs_differ(at_lo.m, at_hi.m)) return close_in(lo, at_lo.m, hi, at_hi.m, hi, trial, trials_left);
        lo = hi;
        at_lo = at_hi;
    }
    return false;
}

}  // namespace vek
