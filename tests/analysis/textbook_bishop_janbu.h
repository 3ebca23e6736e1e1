#pragma once
// Bishop's and Janbu's simplified methods of columns as the textbooks write
// them (Hungr 1987 in three dimensions; Bishop 1955 and Janbu 1954 in two),
// apart from the solver: each column's base normal force from its vertical
// equilibrium, the interslice forces left out; Bishop's factor of safety from
// the moments of every force about the axis of rotation, taken as vectors;
// Janbu's from the forces along the direction of sliding, without a
// correction factor; and the admissible roots of each, where every column's
// base normal force has a divisor above zero.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "column_fixture.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek::test::textbook {

// A column of the sliding mass. Its base is the plane through (y, zs) with the
// slopes tan_ax across X and tan_ay along Y; the mass slides toward -Y.
struct RefColumn {
    int i = 0, j = 0;
    double y = 0, zs = 0, zg = 0;
    double tan_ax = 0, tan_ay = 0;
    double weight = 0, pore_force = 0, cohesion_force = 0, tan_phi = 0;
    // A vertical shear load on the column beside its weight (the lateral
    // balancing's kappa W tan ax), downward.
    double shear_load = 0;
};

struct RefMass {
    std::vector<RefColumn> columns;
    double yc = 0, zc = 0;  // the axis of rotation, parallel to X
    double kh = 0;
    // The horizontal loads (external forces and water thrusts): their force
    // along +Y and their moment about the axis, counter-clockwise seen from +X
    // (from +Y toward +Z).
    double load_force_y = 0;
    double load_moment = 0;
};

enum class Method { Bishop, Janbu };

// The base of a column: its upward unit normal n = (-tan ax, -tan ay, 1) / |.|
// (components along Y and Z; cos d is its Z component), and the direction of
// its shear, the unit vector of the base in the vertical plane along Y,
// pointing up the base toward +Y: s = (cos ay, sin ay).
struct Base {
    double n_y, n_z, s_y, s_z;
};
inline Base base_of(const RefColumn& c) {
    const double length = std::sqrt(1.0 + c.tan_ax * c.tan_ax + c.tan_ay * c.tan_ay);
    const double ay = std::atan(c.tan_ay);
    return {-c.tan_ay / length, 1.0 / length, std::cos(ay), std::sin(ay)};
}

// The divisor of the base normal force at factor of safety fs: the vertical
// equilibrium N n_z + S s_z = W with S = (cA + (N - U) tan phi) / F gives
// N (n_z + s_z tan phi / F) = W - (cA - U tan phi) s_z / F.
inline double divisor(const RefColumn& c, double fs) {
    const Base b = base_of(c);
    return b.n_z + b.s_z * c.tan_phi / fs;
}

inline double normal_force(const RefColumn& c, double fs) {
    const Base b = base_of(c);
    return (c.weight + c.shear_load - (c.cohesion_force - c.pore_force * c.tan_phi) * b.s_z / fs) / divisor(c, fs);
}

// The method's resisting and driving sums at fs, whose ratio is the factor
// the method gives back: Bishop's moment of the full shear strength against
// the moment the other forces drive with; Janbu's force of the full shear
// strength along +Y against the force the others drive along -Y.
struct Sums {
    double resisting = 0, driving = 0;
};
inline Sums sums(const RefMass& m, Method method, double fs) {
    Sums out;
    // Moment about the axis, counter-clockwise, of the force (f_y, f_z) at (y, z).
    const auto moment = [&m](double y, double z, double f_y, double f_z) {
        return (y - m.yc) * f_z - (z - m.zc) * f_y;
    };
    double others = method == Method::Bishop ? m.load_moment : m.load_force_y;
    for (const RefColumn& c : m.columns) {
        const Base b = base_of(c);
        const double n = normal_force(c, fs);
        const double strength = c.cohesion_force + (n - c.pore_force) * c.tan_phi;  // F times the shear
        const double quake = m.kh * c.weight;                                       // toward -Y
        if (method == Method::Bishop) {
            out.resisting += moment(c.y, c.zs, strength * b.s_y, strength * b.s_z);
            others += moment(c.y, c.zs, 0.0, -c.weight - c.shear_load) + moment(c.y, c.zs, n * b.n_y, n * b.n_z) +
                      moment(c.y, (c.zs + c.zg) / 2.0, -quake, 0.0);
        } else {
            out.resisting += strength * b.s_y;
            others += n * b.n_y - quake;
        }
    }
    out.driving = -others;
    return out;
}

inline double ratio(const RefMass& m, Method method, double fs) {
    const Sums s = sums(m, method, fs);
    return s.resisting / s.driving;
}

// The largest factor of safety at which some column's divisor is zero (0 when
// none has one above 0): above it every divisor is above zero.
inline double least_admissible(const RefMass& m) {
    double least = 0;
    for (const RefColumn& c : m.columns) {
        const Base b = base_of(c);
        if (b.s_z * c.tan_phi < 0.0) least = std::max(least, -b.s_z * c.tan_phi / b.n_z);
    }
    return least;
}

// fs is an admissible result of the method: every column's divisor is above
// zero there, the method's ratio is above zero, and it gives fs back within
// `tolerance` (a share of fs; the solvers stop when an iteration moves F by
// 0.002 or less), or, where the ratio changes fast with F, a root of R - F D
// lies within that share of fs, above the largest zero of a divisor.
inline bool admissible(const RefMass& m, Method method, double fs, double tolerance = 0.005) {
    if (!(fs > 0.0)) return false;
    for (const RefColumn& c : m.columns)
        if (!(divisor(c, fs) > 0.0)) return false;
    const double r = ratio(m, method, fs);
    if (!(r > 0.0)) return false;
    if (std::fabs(r - fs) <= tolerance * fs + 0.002) return true;
    const double below = std::max(fs * (1.0 - tolerance), least_admissible(m) * (1.0 + 1e-9));
    const double above = fs * (1.0 + tolerance);
    const Sums a = sums(m, method, below), b = sums(m, method, above);
    return (a.resisting - below * a.driving < 0.0) != (b.resisting - above * b.driving < 0.0);
}

// The roots of R(F) - F D(F) above the largest zero of a divisor, up to
// `largest`: a fine scan, each change of sign closed in on by bisection.
// There the ratio R / D is F.
struct Roots {
    std::vector<double> all;
    bool found() const { return !all.empty(); }
    double first() const { return all.front(); }
};
inline Roots admissible_roots(const RefMass& m, Method method, double largest = 1e4) {
    Roots out;
    const auto h = [&](double fs) {
        const Sums s = sums(m, method, fs);
        return s.resisting - fs * s.driving;
    };
    double a = std::max(least_admissible(m) * (1.0 + 1e-9), 1e-3);
    double ha = h(a);
    while (a < largest) {
        const double b = a * 1.01;
        const double hb = h(b);
        if ((ha < 0.0) != (hb < 0.0)) {
            double lo = a, hi = b, h_lo = ha;
            for (int k = 0; k < 200 && hi - lo > 1e-12 * hi; ++k) {
                const double mid = (lo + hi) / 2.0, hm = h(mid);
                if ((hm < 0.0) == (h_lo < 0.0)) {
                    lo = mid;
                    h_lo = hm;
                } else {
                    hi = mid;
                }
            }
            // A root, not a pole of R - F D (none lies above the divisors'
            // zeros, but a jump between two scanned values would show here).
            const double at = (lo + hi) / 2.0;
            if (std::fabs(ratio(m, method, at) - at) <= 1e-6 * at) out.all.push_back(at);
        }
        a = b;
        ha = hb;
    }
    return out;
}

// ---- Lateral equilibrium -------------------------------------------------------------

// The sum of the base normal forces' components across X at fs: zero when the
// mass is in lateral equilibrium.
inline double lateral_force(const RefMass& m, double fs) {
    double sum = 0;
    for (const RefColumn& c : m.columns) {
        const double length = std::sqrt(1.0 + c.tan_ax * c.tan_ax + c.tan_ay * c.tan_ay);
        sum += normal_force(c, fs) * (-c.tan_ax / length);
    }
    return sum;
}

// The mass with the vertical shear loads kappa W tan ax on its columns, kappa
// = kappa_plus where tan ax > 0 and kappa_minus where it is below zero, tied so
// that the loads add up to zero.
inline RefMass with_shear_loads(const RefMass& m, double kappa_plus) {
    double plus = 0, minus = 0;
    for (const RefColumn& c : m.columns) {
        if (c.tan_ax > 0) plus += c.weight * c.tan_ax;
        if (c.tan_ax < 0) minus += c.weight * c.tan_ax;
    }
    const double kappa_minus = minus != 0 ? -kappa_plus * plus / minus : 0.0;
    RefMass out = m;
    for (RefColumn& c : out.columns) c.shear_load = (c.tan_ax > 0 ? kappa_plus : kappa_minus) * c.weight * c.tan_ax;
    return out;
}

// The factor of safety of the mass balanced across X by the program's rule:
// kappa is where the lateral components of Bishop's normal forces, at
// Bishop's admissible root, add up to zero (bisection between `low` and
// `high`, which must bracket it), and the factor is the method's admissible
// root with those loads. 0 when a kappa of the bracket has no Bishop root, or
// the method has none at the end.
inline double balanced_root(const RefMass& m, Method method, double low = -2.0, double high = 2.0) {
    const auto lateral_at = [&](double kappa, bool& found) {
        const RefMass loaded = with_shear_loads(m, kappa);
        const Roots roots = admissible_roots(loaded, Method::Bishop);
        found = roots.found();
        return found ? lateral_force(loaded, roots.first()) : 0.0;
    };
    bool found_low = false, found_high = false;
    double u_low = lateral_at(low, found_low);
    const double u_high = lateral_at(high, found_high);
    if (!found_low || !found_high || (u_low < 0) == (u_high < 0)) return 0.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = (low + high) / 2;
        bool found = false;
        const double u = lateral_at(mid, found);
        if (!found) return 0.0;
        if ((u < 0) == (u_low < 0)) {
            low = mid;
            u_low = u;
        } else {
            high = mid;
        }
    }
    const Roots roots = admissible_roots(with_shear_loads(m, (low + high) / 2), method);
    return roots.found() ? roots.first() : 0.0;
}

// ---- The columns of a project -----------------------------------------------------

// The columns of the project `st` (its sliding surface built and made ready),
// worked out here from what the user entered: the ground and layer surfaces,
// Coulomb materials, the pore pressure ratio or the piezometric surface 1,
// the earthquake load, the external forces, and the slopes of the bases as
// the builder left them. A node is a column of plan dx by dy where the
// surface lies 0.001 or more below the ground. A vertical force adds to the
// weight of the column at its nearest node when its point is not below the
// surface there; a horizontal one acts at its point when that lies within the
// mass at some node of its row. The water thrust of a tension crack acts on
// each row as the surface's preparation worked it out; no water stands at the
// toe (the tests' slopes have none).
inline RefMass mass_of(const State& st) {
    RefMass m;
    m.yc = st.moment_centre_y;
    m.zc = st.moment_centre_z;
    m.kh = st.earthquake_acceleration;
    const int rows = st.grid_rows, cols = st.grid_cols, nl = st.layer_count, ns = st.surface_count;
    const double dx = st.grid_dx, dy = st.grid_dy;
    const auto zs_at = [&](int i, int j) { return static_cast<double>(st.surface_elevation(i, j, ns)); };
    const auto zg_at = [&](int i, int j) { return static_cast<double>(st.surface_elevation(i, j, nl)); };
    std::vector<double> load(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0.0);
    for (int n = 1; n <= st.external_force_count; ++n) {
        const double xn = st.external_force_point_x(n), yn = st.external_force_point_y(n);
        const double zn = st.external_force_point_z(n);
        const long i = rows > 1 ? std::lround((xn - st.grid_xmin) / dx) + 1 : 1;
        const long j = std::lround((yn - st.grid_ymin) / dy) + 1;
        if (i < 1 || i > rows || j < 1 || j > cols) continue;
        const int ii = static_cast<int>(i), jj = static_cast<int>(j);
        if (zg_at(ii, jj) > zs_at(ii, jj) && zn >= zs_at(ii, jj))
            load[static_cast<std::size_t>(ii * (cols + 1) + jj)] += st.external_force_vertical_component(n);
        bool held = false;
        for (int k = 1; k <= cols; ++k) held = held || (zs_at(ii, k) < zn && zn <= zg_at(ii, k));
        if (held) {
            const double h = st.external_force_horizontal_component(n);  // along +Y
            m.load_force_y += h;
            m.load_moment -= (zn - m.zc) * h;
        }
    }
    // The water in a tension crack pushes each row toward -Y at its height.
    for (int i = 1; i <= rows; ++i) {
        const double thrust = st.row_crack_thrust(i);
        m.load_force_y -= thrust;
        m.load_moment += (st.row_crack_thrust_z(i) - m.zc) * thrust;
    }
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const double zs = zs_at(i, j), zg = zg_at(i, j);
            if (!(std::fabs(zg - zs) >= 0.001)) continue;
            int base = 1;
            for (int k = nl; k >= 1; --k) {
                const double bottom = k > 1 ? st.surface_elevation(i, j, k - 1) : -1e30;
                if (zs > bottom) {
                    base = k;
                    break;
                }
            }
            double sigma = st.material_unit_weight(base) * (st.surface_elevation(i, j, base) - zs);
            for (int k = base + 1; k <= nl; ++k)
                sigma +=
                    st.material_unit_weight(k) * (st.surface_elevation(i, j, k) - st.surface_elevation(i, j, k - 1));
            RefColumn c;
            c.i = i;
            c.j = j;
            c.y = node_y(st, j);
            c.zs = zs;
            c.zg = zg;
            c.tan_ax = rows > 1 ? static_cast<double>(st.col_base_slope_x(i, j)) : 0.0;
            c.tan_ay = st.col_base_slope_y(i, j);
            const double area = dx * dy * std::sqrt(1.0 + c.tan_ax * c.tan_ax + c.tan_ay * c.tan_ay);
            c.weight = sigma * dx * dy + load[static_cast<std::size_t>(i * (cols + 1) + j)];
            const double r = st.material_pore_pressure(base);
            double u = r >= 0 ? r * sigma : 0.0;
            if (r < 0) u = std::max(0.0, st.water_unit_weight * (st.surface_elevation(i, j, nl + 1) - zs));
            c.pore_force = u * area;
            c.cohesion_force = st.material_cohesion(base) * area;
            c.tan_phi = std::tan(3.14 / 180.0 * st.material_friction_angle(base));
            m.columns.push_back(c);
        }
    return m;
}

}  // namespace vek::test::textbook
