#pragma once
// Spencer's and the Morgenstern-Price method as the textbooks write them, for a
// row of slices in two dimensions, apart from the solver: the two equations of
// each slice in its base normal force and the interslice force it passes on,
// the chain of slices closed by the factor of safety, the moments about an
// axis, and the admissible roots (Fredlund and Krahn 1977; Spencer 1967).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "column_fixture.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek::test::textbook {

// One slice of unit width across the slope; the base rises toward +Y at the
// angle alpha, and the mass slides toward -Y.
struct RefSlice {
    double y, zs, zg, alpha;
    double weight, area, pore_force, cohesion_force, tan_phi;
    // The interslice function on the slice's toe-side face and on its
    // head-side face: each face between two slices carries one shear, X =
    // lambda f E, f the value at that face.
    double f_left, f_right;
};

struct RefProblem {
    std::vector<RefSlice> slices;  // from the toe (low Y) to the head
    double yc = 0, zc = 0;         // axis of the moment equation
    double kh = 0;
    // The horizontal loads, as the program takes them: every slice carries a
    // force k W along its base, its horizontal part k W toward -Y, with k =
    // -(sum of the loads) / (sum of W) once the chain closes; the moment of
    // the loads about the axis is load_moment (counter-clockwise), and that
    // of the forces along the bases is not taken.
    double k = 0;
    double load_moment = 0;
};

// N and E_R of a slice from its equilibrium along Y and Z, with E_L pushing
// toward +Y on the toe-side face and E_R toward -Y on the head-side face, the
// shear lambda f_left E_L upward on the toe side and lambda f_right E_R
// downward on the head side, the base shear S = (cA + (N - U) tan phi) / F up the base, kh W
// toward -Y and k W along the base, down it. Two linear equations in (N, E_R),
// solved by Cramer's rule; their determinant is slice_divisor.
inline void slice_forces(const RefSlice& s, double e_left, double fs, double lambda, double kh, double& n,
                         double& e_right, double k = 0.0) {
    const double sa = std::sin(s.alpha), ca = std::cos(s.alpha);
    const double s0 = (s.cohesion_force - s.pore_force * s.tan_phi) / fs;  // shear not carried by N
    const double sn = s.tan_phi / fs;                                      // shear per unit N
    const double lf_left = lambda * s.f_left, lf_right = lambda * s.f_right;
    // Y: E_L - E_R - N sa + (s0 + sn N) ca - kh W - k W = 0
    const double a11 = -sa + sn * ca, a12 = -1.0, b1 = -e_left + (kh + k) * s.weight - s0 * ca;
    // Z: N ca + (s0 + sn N) sa - W - k W tan a + lf_left E_L - lf_right E_R = 0
    const double a21 = ca + sn * sa, a22 = -lf_right, b2 = s.weight * (1.0 + k * sa / ca) - lf_left * e_left - s0 * sa;
    const double det = a11 * a22 - a12 * a21;
    n = (b1 * a22 - a12 * b2) / det;
    e_right = (a11 * b2 - a21 * b1) / det;
}

// The force left over at the head of the chain.
inline double end_force(const RefProblem& p, double fs, double lambda) {
    double e = 0, n = 0;
    for (const auto& s : p.slices) slice_forces(s, e, fs, lambda, p.kh, n, e, p.k);
    return e;
}

// Sum of the moments about the axis (counter-clockwise from +Y toward +Z) of
// the forces on every slice and of the loads; the interslice forces cancel
// between slices. With `size`, the sum of the sizes of its terms goes there.
inline double moment_sum(const RefProblem& p, double fs, double lambda, double* size = nullptr) {
    double e = 0, n = 0, m = p.load_moment, sizes = std::fabs(p.load_moment);
    for (const auto& s : p.slices) {
        slice_forces(s, e, fs, lambda, p.kh, n, e, p.k);
        const double sa = std::sin(s.alpha), ca = std::cos(s.alpha);
        const double shear = (s.cohesion_force + (n - s.pore_force) * s.tan_phi) / fs;
        const double ry = s.y - p.yc, rz = s.zs - p.zc;
        const auto moment = [](double r_y, double r_z, double f_y, double f_z) { return r_y * f_z - r_z * f_y; };
        const double terms[] = {
            moment(ry, rz, -n * sa, n * ca),                                     // base normal
            moment(ry, rz, shear * ca, shear * sa),                              // base shear
            moment(ry, rz, 0.0, -s.weight),                                      // weight
            moment(ry, s.zs + (s.zg - s.zs) / 2 - p.zc, -p.kh * s.weight, 0.0),  // earthquake
        };
        for (const double t : terms) {
            m += t;
            sizes += std::fabs(t);
        }
    }
    if (size != nullptr) *size = sizes;
    return m;
}

// Bisection on a bracket found by scanning; a change of sign across a pole
// (where some slice's equations become singular) is passed over.
inline double root_of(const std::function<double(double)>& g, double lo, double hi, double step) {
    double a = lo, ga = g(a);
    for (double b = lo + step; b <= hi + 1e-12; b += step) {
        const double gb = g(b);
        if ((ga <= 0) != (gb <= 0)) {
            const double size = std::fabs(ga) + std::fabs(gb);
            double x = a, gx = ga, y = b;
            for (int it = 0; it < 200; ++it) {
                const double mid = (x + y) / 2, gm = g(mid);
                if ((gx <= 0) == (gm <= 0)) {
                    x = mid;
                    gx = gm;
                } else {
                    y = mid;
                }
            }
            const double root = (x + y) / 2;
            if (std::fabs(g(root)) < 1e-6 * size) return root;
        }
        a = b;
        ga = gb;
    }
    return std::nan("");
}

struct RefSolution {
    double fs, lambda;
};

// F at which the chain closes for a lambda, then the lambda at which the moments
// balance too.
inline RefSolution solve_reference(const RefProblem& p) {
    const auto fs_of = [&p](double lambda) {
        return root_of([&](double fs) { return end_force(p, fs, lambda); }, 0.5, 6.0, 0.01);
    };
    const double lambda = root_of([&](double l) { return moment_sum(p, fs_of(l), l); }, 0.0, 3.0, 0.02);
    return {fs_of(lambda), lambda};
}

// ---- Admissible roots ---------------------------------------------------------

// The determinant of the slice's two equations, m_alpha + lambda f n_alpha
// with f that of its head-side face: cos a + sin a tan phi / F - lambda f (cos
// a tan phi / F - sin a). A slice
// whose determinant is not above zero presses its base onto the ground only
// under a negative normal force: no slope stands at such a pair (F, lambda).
inline double slice_divisor(const RefSlice& s, double fs, double lambda) {
    const double sa = std::sin(s.alpha), ca = std::cos(s.alpha), sn = s.tan_phi / fs;
    return ca + sa * sn + lambda * s.f_right * (sa - ca * sn);
}

inline bool admissible(const RefProblem& p, double fs, double lambda) {
    for (const auto& s : p.slices)
        if (!(slice_divisor(s, fs, lambda) > 0.0)) return false;
    return true;
}

// Bisection of g over [a, b], whose ends differ in sign, down to a width of
// `width`.
inline double bisect(const std::function<double(double)>& g, double a, double b, double width) {
    double ga = g(a);
    while (b - a > width) {
        const double mid = (a + b) / 2, gm = g(mid);
        if ((gm < 0) == (ga < 0)) {
            a = mid;
            ga = gm;
        } else {
            b = mid;
        }
    }
    return (a + b) / 2;
}

// The factors of safety at which every slice's determinant is above zero with
// `lambda`: it is A + B / F with A = cos a + lambda f sin a and B = tan phi (sin
// a - lambda f cos a), so those above `lower` and below `upper`. False when
// there are none.
inline bool admissible_factors(const RefProblem& p, double lambda, double& lower, double& upper) {
    lower = 0;
    upper = INFINITY;
    for (const auto& s : p.slices) {
        const double sa = std::sin(s.alpha), ca = std::cos(s.alpha), lf = lambda * s.f_right;
        const double a = ca + lf * sa, b = s.tan_phi * (sa - lf * ca);
        if (a > 0) {
            if (b < 0) lower = std::max(lower, -b / a);
        } else if (b > 0) {
            upper = std::min(upper, b / -a);
        } else {
            return false;
        }
    }
    return lower < upper;
}

// The largest admissible factor of safety below 1000 at which the chain
// closes for `lambda`, or NaN: F steps down by 3 % from there to just above
// the least admissible F (no pole lies among admissible F, every determinant
// being above zero there). As F falls from where the bases carry almost no
// shear, the force left at the head falls through 0 there.
inline double admissible_force(const RefProblem& p, double lambda) {
    double lower = 0, upper = 0;
    if (!admissible_factors(p, lambda, lower, upper)) return std::nan("");
    const double least = std::max(lower * (1 + 1e-9), 0.05);
    const auto g = [&](double fs) { return end_force(p, fs, lambda); };
    double hi = std::min(1000.0, upper * (1 - 1e-9)), g_hi = g(hi);
    while (hi > least) {
        const double lo = std::max(hi / 1.03, least), g_lo = g(lo);
        if ((g_lo < 0) != (g_hi < 0)) return bisect(g, lo, hi, 1e-12 * hi);
        hi = lo;
        g_hi = g_lo;
    }
    return std::nan("");
}

struct TextbookRoot {
    double fs, lambda;
};

struct TextbookRoots {
    // Every admissible root with lambda in [from, top].
    std::vector<TextbookRoot> all;
    // The first root of the admissible pairs that reach up from lambda = 0
    // (none when the moments change sign nowhere there).
    bool first_found = false;
    TextbookRoot first{};
};

// The admissible roots of the slices: for each lambda, the admissible F that
// closes the chain (force equilibrium), and the lambdas at which the moments
// balance at that F, scanned from `from` to `top` in steps of `step` and
// closed in on by bisection. (A root a little below 0 is one that a solver
// taking lambda >= 0 meets as a small positive lambda whose moments balance
// within its tolerance.)
inline TextbookRoots admissible_roots(const RefProblem& p, double from = -0.05, double top = 3.0, double step = 0.01) {
    TextbookRoots out;
    const auto moment_of = [&](double lambda) {
        const double fs = admissible_force(p, lambda);
        return std::isnan(fs) ? fs : moment_sum(p, fs, lambda);
    };
    double a = from, m_a = moment_of(a);
    bool from_zero = true;  // every lambda from 0 so far had an admissible F
    for (int k = 1; a < top; ++k) {
        const double b = from + k * step, m_b = moment_of(b);
        if (b >= 0.0 && std::isnan(m_b)) from_zero = false;
        if (!std::isnan(m_a) && !std::isnan(m_b) && (m_a < 0) != (m_b < 0)) {
            const double lambda = bisect(moment_of, a, b, 1e-9);
            const double fs = admissible_force(p, lambda);
            // A change of sign across a jump of F (two branches) is no root.
            if (!std::isnan(fs) && std::fabs(moment_sum(p, fs, lambda)) <= 1e-6 * (std::fabs(m_a) + std::fabs(m_b))) {
                out.all.push_back({fs, lambda});
                if (lambda >= 0.0 && from_zero && !out.first_found) {
                    out.first_found = true;
                    out.first = {fs, lambda};
                }
            }
        }
        a = b;
        m_a = m_b;
    }
    return out;
}

// How a pair (fs, lambda) that a solver reported stands against the slices'
// equations: whether every slice's determinant is above zero there, the
// admissible F that closes the chain at that lambda, and the moment left
// over there as a share of the sizes of the moments' terms.
struct PairAgainstTextbook {
    bool admissible = false;
    double chain_fs = 0;
    double moment_share = 0;
};

inline PairAgainstTextbook check_pair(const RefProblem& p, double fs, double lambda) {
    PairAgainstTextbook out;
    out.admissible = admissible(p, fs, lambda);
    out.chain_fs = admissible_force(p, lambda);
    double size = 0;
    const double m = std::isnan(out.chain_fs) ? out.chain_fs : moment_sum(p, out.chain_fs, lambda, &size);
    out.moment_share = std::fabs(m) / size;
    return out;
}

// ---- The slices of a project ----------------------------------------------------

// The interslice function on the faces of the slices, from the toe: 1 on
// every face (Spencer), or the half sine of the Morgenstern-Price method over
// the extent of the sliding mass along Y, from the toe-side face of its first
// column (node y_first) to the head-side face of its last (node y_last), zero
// at both (with 3.1415 for pi, as the program takes it). A face between two
// slices is at the middle between their nodes. The toe-side face of a slice
// that follows a gap in the mass carries the shear the slice before the gap
// passed on (the interslice force crosses the gap as it is).
inline double half_sine_on_face(double y, double y_first, double y_last, double dy) {
    const double from = y_first - dy / 2, length = y_last - y_first + dy;
    return std::sin(3.1415 * (y - from) / length);
}

inline void set_face_functions(std::vector<RefSlice>& slices, bool half_sine, double y_first, double y_last,
                               double dy) {
    const auto at = [&](double y) { return half_sine ? half_sine_on_face(y, y_first, y_last, dy) : 1.0; };
    for (std::size_t k = 0; k < slices.size(); ++k) {
        RefSlice& s = slices[k];
        s.f_right = at(s.y + dy / 2);
        s.f_left = k > 0 ? slices[k - 1].f_right : at(s.y - dy / 2);
    }
}

// The interslice function on the head-side face of the columns at node j of
// project `st` (any row: it depends on Y only), as set_face_functions takes
// it, over the columns that hold sliding mass in some row now.
inline double head_face_function(const State& st, int j) {
    const int nl = st.layer_count, ns = st.surface_count;
    int first = 0, last = 0;
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int jj = 1; jj <= st.grid_cols; ++jj)
            if (st.surface_elevation(i, jj, nl) - st.surface_elevation(i, jj, ns) > 0) {
                first = first == 0 ? jj : std::min(first, jj);
                last = std::max(last, jj);
            }
    if (st.analysis_method != kAnalysisMorgensternPrice || !(last > first)) return 1.0;
    const double dy = st.grid_dy;
    return half_sine_on_face(node_y(st, j) + dy / 2, node_y(st, first), node_y(st, last), dy);
}

// The slices of the one-row project `st` (its sliding surface built and made
// ready, not yet solved), worked out here from what the user entered: the
// ground and layer surfaces, the materials, the pore pressure ratio or the
// piezometric line, the earthquake load and the external forces, with the base
// inclination of each node as the builder left it. A node is a slice of width
// dy (one unit across X) where the surface lies 0.001 or more below the
// ground. Forces follow the program's reading of them: a vertical one adds to
// the weight of the slice at its nearest node when its point is not below the
// surface there; a horizontal one acts where its point lies within the mass
// at some node, as a body force k W spread over the slices, with its moment
// taken at its point.
inline RefProblem problem_of(const State& st) {
    RefProblem p;
    p.yc = st.moment_centre_y;
    p.zc = st.moment_centre_z;
    p.kh = st.earthquake_acceleration;
    const int nl = st.layer_count, ns = st.surface_count, cols = st.grid_cols;
    const double dy = st.grid_dy, dx = st.grid_dx;
    const auto zs_at = [&](int j) { return static_cast<double>(st.surface_elevation(1, j, ns)); };
    const auto zg_at = [&](int j) { return static_cast<double>(st.surface_elevation(1, j, nl)); };
    const bool half_sine = st.analysis_method == kAnalysisMorgensternPrice;
    int first = 0, last = 0;
    for (int j = 1; j <= cols; ++j)
        if (zg_at(j) - zs_at(j) > 0) {
            if (first == 0) first = j;
            last = j;
        }
    // Vertical loads by node.
    std::vector<double> load(static_cast<std::size_t>(cols) + 1, 0.0);
    double horizontal = 0;
    for (int n = 1; n <= st.external_force_count; ++n) {
        const double yn = st.external_force_point_y(n), zn = st.external_force_point_z(n);
        const long j = std::lround((yn - st.grid_ymin) / dy) + 1;
        if (j >= 1 && j <= cols && zg_at(static_cast<int>(j)) > zs_at(static_cast<int>(j)) &&
            zn >= zs_at(static_cast<int>(j)))
            load[static_cast<std::size_t>(j)] += st.external_force_vertical_component(n);
        bool held = false;
        for (int jj = 1; jj <= cols; ++jj) held = held || (zs_at(jj) < zn && zn <= zg_at(jj));
        if (held) {
            const double h = st.external_force_horizontal_component(n);
            horizontal += h;
            p.load_moment -= h * (zn - p.zc);
        }
    }
    double total_weight = 0;
    for (int j = 1; j <= cols; ++j) {
        const double zs = zs_at(j), zg = zg_at(j);
        if (!(std::fabs(zg - zs) >= 0.001)) continue;
        // The layer of the base, and the vertical stress above it.
        int base = 1;
        for (int k = nl; k >= 1; --k) {
            const double bottom = k > 1 ? st.surface_elevation(1, j, k - 1) : -1e30;
            if (zs > bottom) {
                base = k;
                break;
            }
        }
        double sigma = st.material_unit_weight(base) * (st.surface_elevation(1, j, base) - zs);
        for (int k = base + 1; k <= nl; ++k)
            sigma += st.material_unit_weight(k) * (st.surface_elevation(1, j, k) - st.surface_elevation(1, j, k - 1));
        RefSlice s;
        s.y = node_y(st, j);
        s.zs = zs;
        s.zg = zg;
        s.alpha = std::atan(static_cast<double>(st.col_base_slope_y(1, j)));
        s.weight = sigma * dx * dy + load[static_cast<std::size_t>(j)];
        s.area = dx * dy / std::cos(s.alpha);
        const double r = st.material_pore_pressure(base);
        double u = r >= 0 ? r * sigma : 0.0;
        if (r < 0) u = std::max(0.0, st.water_unit_weight * (st.surface_elevation(1, j, nl + 1) - zs));
        s.pore_force = u * s.area;
        s.cohesion_force = st.material_cohesion(base) * s.area;
        s.tan_phi = std::tan(3.14 / 180.0 * st.material_friction_angle(base));
        total_weight += s.weight;
        p.slices.push_back(s);
    }
    // A mass that spans one column takes 1 on every face.
    set_face_functions(p.slices, half_sine && last > first, node_y(st, first), node_y(st, last), dy);
    if (total_weight != 0) p.k = -horizontal / total_weight;
    return p;
}

}  // namespace vek::test::textbook
