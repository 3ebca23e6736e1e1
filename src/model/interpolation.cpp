#include "model/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "model/state.h"

namespace vek {

namespace {

// Point storage holds 0..301 points per line.
constexpr int kMaxPointSlot = 301;

int point_count(const State& st, int s, int k) {
    return std::clamp<int>(st.section_point_count(s, k), 0, kMaxPointSlot);
}

// Elevation of a line with n >= 1 points at abscissa y, given the bracketing point
// m (1..n): the partner point is m + 1, or the last point when m is the last.
float line_value(const State& st, int s, int k, int n, int m, float y) {
    const int m2 = std::min(m + 1, n);
    return linear_interpolate(y, st.section_point_y(s, m, k), st.section_point_y(s, m2, k), st.section_point_z(s, m, k),
                              st.section_point_z(s, m2, k));
}

// Walks one line along a row whose node Y values do not decrease: the first point
// with Y > node Y never moves back as node Y grows (whatever the order of the
// points), so a cursor replaces the search from the first point at every node.
class LineCursor {
public:
    LineCursor(const State& st, int s, int k) : st_(st), s_(s), k_(k), n_(point_count(st, s, k)) {}

    // The elevation of the line at y; 0 for a line without points.
    float value_at(float y, bool restart) {
        if (n_ == 0) return 0.0f;
        if (restart) first_greater_ = 1;
        while (first_greater_ <= n_ && !(st_.section_point_y(s_, first_greater_, k_) > y)) ++first_greater_;
        const int m = std::max(first_greater_ - 1, 1);
        return line_value(st_, s_, k_, n_, m, y);
    }

private:
    const State& st_;
    int s_, k_, n_;
    int first_greater_ = 1;
};

// Indices a..b (within first..last) of a monotone array whose values lie in lo..hi,
// both ends included; b < a when none does.
void index_range(const std::vector<float>& v, int first, int last, float lo, float hi, int& a, int& b) {
    a = first;
    b = first - 1;
    if (last < first) return;
    const float* begin = v.data() + first;
    const float* end = v.data() + last + 1;
    const float* lo_it;
    const float* hi_it;
    if (v[static_cast<std::size_t>(last)] >= v[static_cast<std::size_t>(first)]) {
        lo_it = std::lower_bound(begin, end, lo);
        hi_it = std::upper_bound(begin, end, hi);
    } else {
        lo_it = std::lower_bound(begin, end, hi, std::greater<float>());
        hi_it = std::upper_bound(begin, end, lo, std::greater<float>());
    }
    a = first + static_cast<int>(lo_it - begin);
    b = first + static_cast<int>(hi_it - begin) - 1;
}

void interpolate_orthogonal(State& st, int k) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    if (sections < 1) return;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const bool y_rising = st.grid_dy >= 0.0f;
    for (int i = 1; i <= rows; ++i) {
        const float x = grid_node_x(st, i);
        st.node_x = x;
        const int s = std::min(find_section_interval(st), sections);
        const int s2 = std::min(s + 1, sections);
        const float xa = st.section_x(s);
        const float xb = st.section_x(s2);
        LineCursor line_a(st, s, k);
        LineCursor line_b(st, s2, k);
        float* out = st.surface_elevation.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            const float y = grid_node_y(st, j);
            st.node_y = y;
            const bool restart = !y_rising || j == 1;
            const float za = line_a.value_at(y, restart);
            const float zb = line_b.value_at(y, restart);
            out[j] = linear_interpolate(x, xa, xb, za, zb);
        }
    }
}

void interpolate_oblique(State& st, int k) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    if (sections < 2 || rows < 1 || cols < 1) return;
    // Node coordinates once per call, so the rows of a cell and the columns of a
    // row are found by bisection instead of a walk over the whole grid.
    std::vector<float> xs(static_cast<std::size_t>(rows) + 1), ys(static_cast<std::size_t>(cols) + 1);
    for (int i = 1; i <= rows; ++i) xs[static_cast<std::size_t>(i)] = grid_node_x(st, i);
    for (int j = 1; j <= cols; ++j) ys[static_cast<std::size_t>(j)] = grid_node_y(st, j);
    for (int s = 1; s <= sections - 1; ++s) {
        const int n = point_count(st, s, k);
        const int n2 = point_count(st, s + 1, k);
        if (n2 == 0) continue;  // no line on the next section: no cells
        const float xs1 = st.section_x(s);
        const float xs2 = st.section_x(s + 1);
        int row_a, row_b;
        index_range(xs, 1, rows, xs1, xs2, row_a, row_b);
        for (int m = 1; m <= n - 1; ++m) {
            // Point m of section s joins point m of section s+1; a shorter line on
            // s+1 lends its last point.
            const int p1 = std::min(m, n2);
            const int p2 = std::min(m + 1, n2);
            const float y1a = st.section_point_y(s, m, k), z1a = st.section_point_z(s, m, k);
            const float y1b = st.section_point_y(s + 1, p1, k), z1b = st.section_point_z(s + 1, p1, k);
            const float y2a = st.section_point_y(s, m + 1, k), z2a = st.section_point_z(s, m + 1, k);
            const float y2b = st.section_point_y(s + 1, p2, k), z2b = st.section_point_z(s + 1, p2, k);
            for (int i = row_a; i <= row_b; ++i) {
                const float x = xs[static_cast<std::size_t>(i)];
                st.node_x = x;
                const float za = linear_interpolate(x, xs1, xs2, z1a, z1b);
                const float ya = linear_interpolate(x, xs1, xs2, y1a, y1b);
                const float zb = linear_interpolate(x, xs1, xs2, z2a, z2b);
                const float yb = linear_interpolate(x, xs1, xs2, y2a, y2b);
                int col_a, col_b;
                index_range(ys, 1, cols, ya, yb, col_a, col_b);
                float* out = st.surface_elevation.row(k, i);
                for (int j = col_a; j <= col_b; ++j) {
                    const float y = ys[static_cast<std::size_t>(j)];
                    st.node_y = y;
                    out[j] = linear_interpolate(y, ya, yb, za, zb);
                }
            }
        }
    }
}

void interpolate_axisymmetric(State& st, int k) {
    if (st.section_count < 1) return;
    const int n = point_count(st, 1, k);
    if (n == 0) return;
    // The profile of section 1, copied once (no allocation).
    std::array<float, kMaxPointSlot + 1> py{}, pz{};
    bool sorted = true;
    for (int m = 1; m <= n; ++m) {
        py[static_cast<std::size_t>(m)] = st.section_point_y(1, m, k);
        pz[static_cast<std::size_t>(m)] = st.section_point_z(1, m, k);
        if (m > 1 && py[static_cast<std::size_t>(m)] < py[static_cast<std::size_t>(m - 1)]) sorted = false;
    }
    const double axis_x = st.axisymmetric_axis_x;
    const double axis_y = st.axisymmetric_axis_y;
    const double first_y = py[1];
    const double last_y = py[static_cast<std::size_t>(n)];
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    for (int i = 1; i <= rows; ++i) {
        const float x = grid_node_x(st, i);
        st.node_x = x;
        float* out = st.surface_elevation.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            const float y = grid_node_y(st, j);
            st.node_y = y;
            const double dy = static_cast<double>(y) - axis_y;
            const double dx = static_cast<double>(x) - axis_x;
            const double r = std::sqrt(dy * dy + dx * dx);
            const double p = static_cast<double>(y) > axis_y ? axis_y + r : axis_y - r;
            if (j > 1 && p > last_y) {
                out[j] = out[j - 1];
                continue;
            }
            if (p < first_y) {
                out[j] = pz[1];
                continue;
            }
            // First point with Y > p.
            int m;
            if (sorted) {
                m = static_cast<int>(
                    std::upper_bound(py.begin() + 1, py.begin() + n + 1, p, [](double a, float b) { return a < b; }) -
                    py.begin());
            } else {
                m = 1;
                while (m <= n && !(py[static_cast<std::size_t>(m)] > p)) ++m;
            }
            if (m > n) {
                // At or beyond the last point: the last point's elevation.
                out[j] = pz[static_cast<std::size_t>(n)];
                continue;
            }
            const double y0 = py[static_cast<std::size_t>(m - 1)], y1 = py[static_cast<std::size_t>(m)];
            const double z0 = pz[static_cast<std::size_t>(m - 1)], z1 = pz[static_cast<std::size_t>(m)];
            out[j] = static_cast<float>(z0 + (p - y0) * (z1 - z0) / (y1 - y0));
        }
    }
}

}  // namespace

float grid_node_x(const State& st, int i) {
    return static_cast<float>(static_cast<double>(st.grid_xmin) +
                              static_cast<double>(i - 1) * static_cast<double>(st.grid_dx));
}

float grid_node_y(const State& st, int j) {
    return static_cast<float>(static_cast<double>(st.grid_ymin) +
                              static_cast<double>(j - 1) * static_cast<double>(st.grid_dy));
}

float linear_interpolate(float x, float x1, float x2, float y1, float y2) {
    if (x2 == x1) return y1;
    const float rise = (x - x1) * (y2 - y1);
    const float step = rise / (x2 - x1);
    return y1 + step;
}

int find_section_interval(const State& st) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    for (int s = 1; s <= sections; ++s) {
        if (st.section_x(s) > st.node_x) return std::max(s - 1, 1);
    }
    return std::max(sections, 1);
}

int find_point_interval(const State& st, int s, int k) {
    const int n = point_count(st, s, k);
    for (int m = 1; m <= n; ++m) {
        if (st.section_point_y(s, m, k) > st.node_y) return std::max(m - 1, 1);
    }
    return std::max(n, 1);
}

void interpolate_surface_from_sections(State& st, int k) {
    if (k < 1 || k > 51 || k > st.surface_elevation.surfaces()) return;
    if (st.grid_rows > st.surface_elevation.rows() || st.grid_cols > st.surface_elevation.cols()) return;
    if (k == st.surface_count) st.sliding_surface_from_grid_file = kFalse;
    switch (st.interpolation_method) {
    case 1: interpolate_orthogonal(st, k); break;
    case 2: interpolate_oblique(st, k); break;
    case 3: interpolate_axisymmetric(st, k); break;
    default: break;
    }
}

int section_without_sliding_line(const State& st) {
    const int ns = st.surface_count;
    const int last = st.interpolation_method == 3 ? 1 : st.section_count;
    if (last < 1 || ns < 1) return 1;
    for (int s = 1; s <= last; ++s)
        if (st.section_point_count(s, ns) < 2) return s;
    return 0;
}

}  // namespace vek
