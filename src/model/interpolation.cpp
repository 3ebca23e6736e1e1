#include "model/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/work_threads.h"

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

// What a pass over rows of a surface leaves in node_x and node_y: the last value
// it gave each, and where in the pass's order (0: it gave none). Passes over
// bands of rows of the same surface are put together by that order.
struct NodeTrace {
    std::uint64_t x_at = 0, y_at = 0;
    float x = 0.0f, y = 0.0f;

    void take_later(const NodeTrace& o) {
        if (o.x_at > x_at) {
            x_at = o.x_at;
            x = o.x;
        }
        if (o.y_at > y_at) {
            y_at = o.y_at;
            y = o.y;
        }
    }
    // A row (pass order `at`) gave node_x x_row and, when it has columns
    // 1..cols, node_y the node Y of the last (ys: the node Ys by column).
    void row_gave(std::uint64_t at, float x_row, const std::vector<float>& ys, int cols) {
        x_at = at;
        x = x_row;
        if (cols >= 1) {
            y_at = at;
            y = ys[static_cast<std::size_t>(cols)];
        }
    }
    void leave_in(State& st) const {
        if (x_at != 0) st.node_x = x;
        if (y_at != 0) st.node_y = y;
    }
};

// The rows a pass works: rows first..last of the grid (1-based, both included).
struct RowBand {
    int first = 1, last = 0;
};

// The section at or left of x, as find_section_interval.
int section_interval_at(const State& st, float x) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    for (int s = 1; s <= sections; ++s) {
        if (st.section_x(s) > x) return std::max(s - 1, 1);
    }
    return std::max(sections, 1);
}

// The node coordinates of the grid (grid_node_x, grid_node_y), worked out once per
// call rather than at every node; the oblique interpolation bisects them.
struct NodeCoordinates {
    std::vector<float> xs, ys;  // 1..grid_rows, 1..grid_cols

    explicit NodeCoordinates(const State& st)
        : xs(static_cast<std::size_t>(std::max<int>(st.grid_rows, 0)) + 1),
          ys(static_cast<std::size_t>(std::max<int>(st.grid_cols, 0)) + 1) {
        for (int i = 1; i <= st.grid_rows; ++i) xs[static_cast<std::size_t>(i)] = grid_node_x(st, i);
        for (int j = 1; j <= st.grid_cols; ++j) ys[static_cast<std::size_t>(j)] = grid_node_y(st, j);
    }
};

// Each pass below writes rows band.first..band.last of surface k and nothing
// else of the state, so passes over other bands or other surfaces may run at the
// same time; every node gets the values, in the order, that one pass over all
// rows gives it.

void interpolate_orthogonal(const State& st, SurfaceGrid& z, int k, RowBand band, const NodeCoordinates& nodes,
                            NodeTrace& trace) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    if (sections < 1) return;
    const int cols = st.grid_cols;
    const bool y_rising = st.grid_dy >= 0.0f;
    for (int i = band.first; i <= band.last; ++i) {
        const float x = nodes.xs[static_cast<std::size_t>(i)];
        const int s = std::min(section_interval_at(st, x), sections);
        const int s2 = std::min(s + 1, sections);
        const float xa = st.section_x(s);
        const float xb = st.section_x(s2);
        LineCursor line_a(st, s, k);
        LineCursor line_b(st, s2, k);
        float* out = z.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            const float y = nodes.ys[static_cast<std::size_t>(j)];
            const bool restart = !y_rising || j == 1;
            const float za = line_a.value_at(y, restart);
            const float zb = line_b.value_at(y, restart);
            out[j] = linear_interpolate(x, xa, xb, za, zb);
        }
        trace.row_gave(static_cast<std::uint64_t>(i), x, nodes.ys, cols);
    }
}

void interpolate_oblique(const State& st, SurfaceGrid& z, int k, RowBand band, const NodeCoordinates& nodes,
                         NodeTrace& trace) {
    const int sections = std::clamp<int>(st.section_count, 0, 26);
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    if (sections < 2 || rows < 1 || cols < 1) return;
    // The rows of a cell and the columns of a row are found by bisection instead
    // of a walk over the whole grid.
    const std::vector<float>& xs = nodes.xs;
    const std::vector<float>& ys = nodes.ys;
    for (int s = 1; s <= sections - 1; ++s) {
        const int n = point_count(st, s, k);
        const int n2 = point_count(st, s + 1, k);
        if (n2 == 0) continue;  // no line on the next section: no cells
        const float xs1 = st.section_x(s);
        const float xs2 = st.section_x(s + 1);
        int row_a, row_b;
        index_range(xs, 1, rows, xs1, xs2, row_a, row_b);
        row_a = std::max(row_a, band.first);
        row_b = std::min(row_b, band.last);
        for (int m = 1; m <= n - 1; ++m) {
            // Point m of section s joins point m of section s+1; a shorter line on
            // s+1 lends its last point.
            const int p1 = std::min(m, n2);
            const int p2 = std::min(m + 1, n2);
            const float y1a = st.section_point_y(s, m, k), z1a = st.section_point_z(s, m, k);
            const float y1b = st.section_point_y(s + 1, p1, k), z1b = st.section_point_z(s + 1, p1, k);
            const float y2a = st.section_point_y(s, m + 1, k), z2a = st.section_point_z(s, m + 1, k);
            const float y2b = st.section_point_y(s + 1, p2, k), z2b = st.section_point_z(s + 1, p2, k);
            // The place of this cell's rows in the order of the whole pass.
            const std::uint64_t cell_at =
                (static_cast<std::uint64_t>(s) * (kMaxPointSlot + 1) + static_cast<std::uint64_t>(m)) *
                (static_cast<std::uint64_t>(rows) + 1);
            for (int i = row_a; i <= row_b; ++i) {
                const float x = xs[static_cast<std::size_t>(i)];
                const float za = linear_interpolate(x, xs1, xs2, z1a, z1b);
                const float ya = linear_interpolate(x, xs1, xs2, y1a, y1b);
                const float zb = linear_interpolate(x, xs1, xs2, z2a, z2b);
                const float yb = linear_interpolate(x, xs1, xs2, y2a, y2b);
                int col_a, col_b;
                index_range(ys, 1, cols, ya, yb, col_a, col_b);
                float* out = z.row(k, i);
                for (int j = col_a; j <= col_b; ++j) {
                    const float y = ys[static_cast<std::size_t>(j)];
                    out[j] = linear_interpolate(y, ya, yb, za, zb);
                }
                const std::uint64_t at = cell_at + static_cast<std::uint64_t>(i);
                trace.x_at = at;
                trace.x = x;
                if (col_b >= col_a) {
                    trace.y_at = at;
                    trace.y = ys[static_cast<std::size_t>(col_b)];
                }
            }
        }
    }
}

void interpolate_axisymmetric(const State& st, SurfaceGrid& z, int k, RowBand band, const NodeCoordinates& nodes,
                              NodeTrace& trace) {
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
    const int cols = st.grid_cols;
    for (int i = band.first; i <= band.last; ++i) {
        const float x = nodes.xs[static_cast<std::size_t>(i)];
        float* out = z.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            const float y = nodes.ys[static_cast<std::size_t>(j)];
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
        trace.row_gave(static_cast<std::uint64_t>(i), x, nodes.ys, cols);
    }
}

// Rows `band` of surface k by the project's method.
void interpolate_rows(State& st, int k, RowBand band, const NodeCoordinates& nodes, NodeTrace& trace) {
    // Everything but the surface's rows is only read, through the const state
    // (whose accessors mark nothing as written).
    const State& in = st;
    SurfaceGrid& z = st.surface_elevation;
    switch (st.interpolation_method) {
    case 1: interpolate_orthogonal(in, z, k, band, nodes, trace); break;
    case 2: interpolate_oblique(in, z, k, band, nodes, trace); break;
    case 3: interpolate_axisymmetric(in, z, k, band, nodes, trace); break;
    default: break;
    }
}

// Whether surface k can be interpolated in the grid arrays; makes the sliding
// surface one from the sections when it is that one.
bool begin_surface(State& st, int k) {
    if (k < 1 || k > 51 || k > st.surface_elevation.surfaces()) return false;
    if (st.grid_rows > st.surface_elevation.rows() || st.grid_cols > st.surface_elevation.cols()) return false;
    if (k == st.surface_count) st.sliding_surface_from_grid_file = kFalse;
    return true;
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

int find_section_interval(const State& st) { return section_interval_at(st, st.node_x); }

int find_point_interval(const State& st, int s, int k) {
    const int n = point_count(st, s, k);
    for (int m = 1; m <= n; ++m) {
        if (st.section_point_y(s, m, k) > st.node_y) return std::max(m - 1, 1);
    }
    return std::max(n, 1);
}

void interpolate_surface_from_sections(State& st, int k) {
    if (!begin_surface(st, k)) return;
    const int method = st.interpolation_method;
    if (method < 1 || method > 3) return;
    const NodeCoordinates nodes(st);
    NodeTrace trace;
    interpolate_rows(st, k, RowBand{1, st.grid_rows}, nodes, trace);
    trace.leave_in(st);
}

void interpolate_surfaces_from_sections(State& st, int last) {
    // The surfaces to interpolate, in order (at most 51).
    std::array<int, 52> list{};
    int count = 0;
    for (int k = 1; k <= last && k <= 51; ++k) {
        if (st.surface_input_method(k) == kInputCrossSections && begin_surface(st, k))
            list[static_cast<std::size_t>(count++)] = k;
    }
    const int method = st.interpolation_method;
    if (count == 0 || method < 1 || method > 3) return;
    const int rows = std::max<int>(st.grid_rows, 0);
    const NodeCoordinates coordinates(st);

    const double work = static_cast<double>(count) * rows * std::max<int>(st.grid_cols, 0);
    const int threads = threads_for_work(st.services, work);
    if (threads <= 1) {
        for (int c = 0; c < count; ++c) {
            NodeTrace trace;
            interpolate_rows(st, list[static_cast<std::size_t>(c)], RowBand{1, rows}, coordinates, trace);
            trace.leave_in(st);
        }
        return;
    }
    // The rows of all the surfaces, surface after surface, in as many runs as
    // there are threads: each thread writes (and so first touches) its own run.
    // Each keeps what it leaves in node_x / node_y for each surface apart, and the
    // traces are put together afterwards in the order of one thread.
    const std::size_t units = static_cast<std::size_t>(count) * static_cast<std::size_t>(rows);
    std::vector<NodeTrace> traces(static_cast<std::size_t>(count) * static_cast<std::size_t>(threads));
    run_side_by_side(threads, [&](int t) {
        const std::size_t begin = share_begin(units, t, threads);
        const std::size_t end = share_begin(units, t + 1, threads);
        for (std::size_t u = begin; u < end;) {
            const std::size_t c = u / static_cast<std::size_t>(rows);
            const int first = static_cast<int>(u % static_cast<std::size_t>(rows)) + 1;
            const int band_last =
                static_cast<int>(std::min<std::size_t>(end - c * static_cast<std::size_t>(rows), rows));
            interpolate_rows(st, list[c], RowBand{first, band_last}, coordinates,
                             traces[c * static_cast<std::size_t>(threads) + static_cast<std::size_t>(t)]);
            u = c * static_cast<std::size_t>(rows) + static_cast<std::size_t>(band_last);
        }
    });
    for (int c = 0; c < count; ++c) {
        NodeTrace trace;
        for (int t = 0; t < threads; ++t)
            trace.take_later(
                traces[static_cast<std::size_t>(c) * static_cast<std::size_t>(threads) + static_cast<std::size_t>(t)]);
        trace.leave_in(st);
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
