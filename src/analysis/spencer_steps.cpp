// The steps of Spencer's and Morgenstern-Price's iterations that stand apart
// from the column sums: the interslice function written over the grid, the
// secant step of the factor of safety and the secant on lambda.
#include <algorithm>
#include <cmath>

#include "analysis/column_model.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek {

double write_interslice_function(State& st) {
    return write_interslice_function(st, whole_grid(st.grid_rows, st.grid_cols));
}

double write_interslice_function(State& st, const ColumnReach& reach) {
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
    if (std::fabs(static_cast<double>(cur_) - static_cast<double>(lambda)) > 0.002) {
        prev_ = cur_;
        m_prev_ = m_cur_;
        return Next::Trial;
    }
    return Next::Finished;
}

}  // namespace vek
