#pragma once
// Seeded random slopes for the solvers' tests: a toe flat, a face
// (with a bench or not) and a crest flat along Y, in one row (two dimensions)
// or several, one to three layers, dry, with a pore pressure ratio or with a
// piezometric line, an earthquake load or none, external forces or none, and
// an ellipsoid that reaches deep or stays shallow, leaves through the face or
// beyond the toe. The draws come from a generator of our own, so that a seed
// gives the same slope on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "column_fixture.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "support/project_loads.h"
#include "textbook_spencer.h"

namespace vek::test {

// SplitMix64: the same numbers on every platform and standard library.
class SeededDraws {
public:
    explicit SeededDraws(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value in [a, b), to 4-byte precision.
    float uniform(double a, double b) {
        return static_cast<float>(a + (b - a) * static_cast<double>(next() >> 11) * 0x1.0p-53);
    }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t s_;
};

enum class Water { Dry, PoreRatio, Piezometric };

struct RandomSlope {
    std::uint64_t seed = 0;
    int rows = 1, cols = 81;
    float xmax = 0, ymax = 80;  // the grid spans X 0..xmax and Y 0..ymax
    // The ground along Y: the toe flat at toe_z up to toe_y, the face up to
    // crest_z at crest_y, the crest flat beyond; with a bench, the face is
    // level at bench_z between bench_y0 and bench_y1.
    float toe_y = 20, crest_y = 50, toe_z = 0, crest_z = 15;
    bool bench = false;
    float bench_y0 = 0, bench_y1 = 0, bench_z = 0;
    float cross_slope = 0;  // the ground also rises this much per unit of X
    // Layers from the bottom: layer k below the top layer has its top
    // `depth[k]` below the ground (parallel) or level at `level[k]`, where that
    // lies under the top of the layer above it.
    int layers = 1;
    bool parallel[3] = {true, true, true};
    float depth[3] = {0, 0, 0}, level[3] = {0, 0, 0};
    float gamma[3] = {19, 19, 19}, cohesion[3] = {10, 10, 10}, phi[3] = {25, 25, 25};
    Water water = Water::Dry;
    float ru = 0;
    float piezo_depth_toe = 0, piezo_depth_crest = 0;  // below the ground, at the toe and the crest
    float kh = 0;
    std::vector<Force> forces;
    // The ellipsoid: centre, radius along Y and Z, aspect ratio along X.
    float cx = 0, cy = 0, cz = 0, radius = 0, aspect = 1;

    double ground(double x, double y) const {
        double z = crest_z;
        if (y <= toe_y) {
            z = toe_z;
        } else if (y < crest_y) {
            if (!bench) {
                z = toe_z + (crest_z - toe_z) * (y - toe_y) / (crest_y - toe_y);
            } else if (y <= bench_y0) {
                z = toe_z + (bench_z - toe_z) * (y - toe_y) / (bench_y0 - toe_y);
            } else if (y <= bench_y1) {
                z = bench_z;
            } else {
                z = bench_z + (crest_z - bench_z) * (y - bench_y1) / (crest_y - bench_y1);
            }
        }
        return z + cross_slope * x;
    }
    // The top of layer k (0 the lowest; that of the top layer is the ground).
    double layer_top(int k, double x, double y) const {
        double z = ground(x, y);
        for (int l = layers - 2; l >= k; --l) z = std::min(z, parallel[l] ? ground(x, y) - depth[l] : double{level[l]});
        return z;
    }
    double piezo(double x, double y) const {
        const double t = std::clamp((y - toe_y) / (crest_y - toe_y), 0.0, 1.0);
        return ground(x, y) - (piezo_depth_toe + (piezo_depth_crest - piezo_depth_toe) * t);
    }
};

// The slope of `seed`; two-dimensional or not as asked.
inline RandomSlope random_slope(std::uint64_t seed, bool three_d) {
    SeededDraws d(seed * 7919 + (three_d ? 1 : 0));
    RandomSlope s;
    s.seed = seed;
    s.rows = three_d ? 9 + 2 * d.pick(4) : 1;
    s.cols = three_d ? 41 + 10 * d.pick(3) : 61 + 20 * d.pick(3);
    s.toe_y = d.uniform(35, 45);
    s.crest_y = s.toe_y + d.uniform(18, 40);
    s.ymax = s.crest_y + 50;
    s.toe_z = d.uniform(-2, 2);
    s.crest_z = s.toe_z + d.uniform(6, 20);
    s.bench = d.pick(3) == 0;
    if (s.bench) {
        const float run = s.crest_y - s.toe_y;
        s.bench_y0 = s.toe_y + run * d.uniform(0.3, 0.5);
        s.bench_y1 = s.bench_y0 + run * d.uniform(0.1, 0.25);
        s.bench_z = s.toe_z + (s.crest_z - s.toe_z) * d.uniform(0.35, 0.65);
    }
    if (three_d) {
        s.xmax = d.uniform(30, 60);
        s.cross_slope = d.pick(2) == 0 ? 0.0f : d.uniform(-0.15, 0.15);
    }
    s.layers = 1 + d.pick(3);
    const float height = s.crest_z - s.toe_z;
    for (int k = 0; k < 3; ++k) {
        s.parallel[k] = d.pick(2) == 0;
        s.depth[k] = d.uniform(0.1, 0.6) * height;
        s.level[k] = s.toe_z + d.uniform(-0.3, 0.7) * height;
        s.gamma[k] = d.uniform(16, 23);
        // Now and then a stiff cap over soft soil, or soil without friction.
        const int kind = d.pick(4);
        s.cohesion[k] = kind == 0 ? d.uniform(20, 60) : d.uniform(0, 25);
        s.phi[k] = kind == 0 ? d.uniform(0, 8) : kind == 1 ? d.uniform(30, 42) : d.uniform(10, 35);
    }
    const int water = d.pick(3);
    s.water = water == 0 ? Water::Dry : water == 1 ? Water::PoreRatio : Water::Piezometric;
    s.ru = d.uniform(0.05, 0.4);
    s.piezo_depth_toe = d.uniform(0.2, 2);
    s.piezo_depth_crest = d.uniform(0.5, 0.8 * height);
    s.kh = d.pick(3) == 0 ? d.uniform(0.05, 0.25) : 0.0f;
    const int forces = d.pick(5) < 3 ? 0 : 1 + d.pick(2);
    for (int k = 0; k < forces; ++k) {
        Force f{};
        f.x = three_d ? d.uniform(0.3, 0.7) * s.xmax : 0.0f;
        f.y = d.uniform(s.toe_y - 5, s.crest_y + 15);
        f.z = static_cast<float>(s.ground(f.x, f.y)) + d.uniform(0, 0.5);
        f.h = d.uniform(-0.05, 0.08) * height * height * 20;
        f.v = d.uniform(-0.05, 0.3) * height * height * 20;
        s.forces.push_back(f);
    }
    // The ellipsoid: its centre over the face or behind the crest, its
    // lowest point shallow under the ground there or deep below the toe.
    s.cx = 0.5f * s.xmax;
    s.cy = d.uniform(s.toe_y, s.crest_y + 0.2 * (s.crest_y - s.toe_y));
    const double under = s.ground(s.cx, s.cy);
    const float bottom = static_cast<float>(under) - d.uniform(0.1 * height + 0.5, 1.3 * height);
    s.cz = std::max(static_cast<float>(under), s.crest_z) + d.uniform(1, 1.2 * height);
    s.radius = s.cz - bottom;
    s.aspect = three_d ? d.uniform(1, 2.5) : 1.0f;
    return s;
}

// The project of slope `s`, solved by `method`, its ellipsoid built, made
// ready and checked as the single-ellipsoid window's Continue and Solve do.
inline std::unique_ptr<State> make_random_slope(const RandomSlope& s, std::int16_t method) {
    Grid g;
    g.rows = s.rows;
    g.cols = s.cols;
    g.xmin = 0;
    g.xmax = s.xmax;
    g.ymin = 0;
    g.ymax = s.ymax;
    g.layers = s.layers;
    g.piezos = s.water == Water::Piezometric ? 1 : 0;
    auto st = make_project(g);
    for (int k = 1; k <= s.layers; ++k) {
        set_surface(*st, k, [&s, k](double x, double y) { return s.layer_top(k - 1, x, y); });
        set_material(*st, k, s.gamma[k - 1], s.cohesion[k - 1], s.phi[k - 1]);
        st->material_pore_pressure(k) = s.water == Water::Dry ? 0.0f : s.water == Water::PoreRatio ? s.ru : -1.0f;
    }
    if (s.water == Water::Piezometric)
        set_surface(*st, s.layers + 1, [&s](double x, double y) { return s.piezo(x, y); });
    st->earthquake_acceleration = s.kh;
    set_external_forces(*st, s.forces);
    st->analysis_method = method;
    st->trial_centre_x = s.cx;
    st->trial_centre_y = s.cy;
    st->trial_centre_z = s.cz;
    st->trial_radius = s.radius;
    st->trial_aspect_ratio = s.aspect;
    build_checked_ellipsoid(*st);
    return st;
}

// FNV-1a over bytes.
inline std::uint64_t digest_bytes(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
    return h;
}

// A solution's results as one line of text, every number to the bit: the
// values `first` and the iteration count `iterations` after them, the values
// `then`, the number of messages and a digest of them, and digests of the
// per-column grids a and b.
template <typename GridA, typename GridB>
inline std::string results_line(const State& st, std::initializer_list<float> first, long iterations,
                                std::initializer_list<float> then, const GridA& a, const GridB& b) {
    std::string line;
    const auto put_float = [&line](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        char text[16];
        std::snprintf(text, sizeof text, " %08x", bits);
        line += text;
    };
    for (const float v : first) put_float(v);
    line += " " + std::to_string(iterations);
    for (const float v : then) put_float(v);
    std::uint64_t messages = digest_bytes(nullptr, 0);
    for (int k = 1; k <= st.solution_message_count; ++k) {
        const std::string& m = st.solution_messages(k);
        messages = digest_bytes(m.data(), m.size() + 1, messages);
    }
    const auto grid_digest = [](const auto& g) { return digest_bytes(g.raw().data(), g.raw().size() * sizeof(float)); };
    char text[80];
    std::snprintf(text, sizeof text, " %d %016llx %016llx %016llx", st.solution_message_count,
                  static_cast<unsigned long long>(messages), static_cast<unsigned long long>(grid_digest(a)),
                  static_cast<unsigned long long>(grid_digest(b)));
    line += text;
    return line;
}

// What a rigorous solution gave: the factor of safety, lambda, the
// iterations, the moments, the indices, the totals, and digests of the
// messages, the normal stresses and the interslice forces.
inline std::string rigorous_results_line(const State& st) {
    return results_line(
        st, {st.factor_of_safety, st.lambda_coefficient}, st.iteration_count,
        {st.moment_of_resisting_forces, st.moment_of_driving_forces, st.thrust_ratio_average, st.thrust_ratio_min,
         st.thrust_ratio_max, st.thrust_acceptable_percent, st.thrust_middle_third_percent, st.thrust_negative_percent,
         st.vertical_strength_exceeded_percent, st.active_column_count, st.slide_volume, st.slide_weight,
         st.negative_normal_force, st.unbalanced_lateral_force},
        st.col_normal_stress, st.col_interslice_force);
}

// What a Bishop or Janbu solution gave: both factors of safety, the
// iterations, the totals and sums, and digests of the messages, the normal
// stresses and the local factors of safety.
inline std::string simplified_results_line(const State& st) {
    return results_line(
        st, {st.factor_of_safety, st.janbu_factor_of_safety}, st.solution_iteration_total,
        {st.active_column_count, st.slide_volume, st.slide_weight, st.negative_normal_force,
         st.unbalanced_lateral_force, st.deepest_section_thrust, st.resisting_moment, st.lateral_balancing},
        st.col_normal_stress, st.col_local_fs);
}

// The results lines of a record file (tests/data), by seed, dimensions (2 or 3)
// and method: the lines that start with `kind` (every line that is not a
// comment when it is empty), each "[kind] seed 2d|3d method solved|refused
// <results line> <last word>".
struct RecordedLine {
    std::string line;
    long last = 0;
};
inline std::map<std::tuple<int, int, int>, RecordedLine> read_results_record(const std::string& file,
                                                                             const std::string& kind = "") {
    std::map<std::tuple<int, int, int>, RecordedLine> out;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        if (!kind.empty() && text.rfind(kind + " ", 0) != 0) continue;
        std::istringstream words(kind.empty() ? text : text.substr(kind.size() + 1));
        int seed = 0, method = 0;
        std::string dim, checked;
        words >> seed >> dim >> method >> checked;
        // The results line runs from after the check to the last word.
        const auto last = text.find_last_of(' ');
        const auto from = text.find(checked) + checked.size();
        out[{seed, dim == "3d" ? 3 : 2, method}] = {text.substr(from, last - from), std::stol(text.substr(last + 1))};
    }
    return out;
}

// The first of the active columns kept by the last rigorous solution of `st`
// whose base normal force divisor is not above zero at (fs, lambda), worked
// out here from the column's forces as the textbooks write it: the column's
// equilibrium along and across its base has the determinant m_alpha + lambda
// f n_alpha, m_alpha = cos d + sin ay tan phi / F and n_alpha = cos d tan ay -
// cos ay tan phi / F (in two dimensions cos a + sin a tan phi / F - lambda f
// (cos a tan phi / F - sin a)), f the interslice function on its head-side
// face. -1 when every column's is above zero (or no solution kept any).
inline long first_column_not_admissible(const State& st, double fs, double lambda) {
    const SolverWorkspace* ws = st.solver_workspace.find();
    if (ws == nullptr) return -1;
    const SpencerColumns& c = ws->spencer_columns;
    const int cols1 = st.grid_cols + 1;
    for (std::size_t k = 0; k < c.count; ++k) {
        const double f = textbook::head_face_function(st, c.index[k] % cols1);
        const double tan_phi = c.tan_phi[k], cos_d = c.cos_delta[k];
        const double m_alpha = cos_d + static_cast<double>(c.sin_ay[k]) * tan_phi / fs;
        const double n_alpha =
            cos_d * static_cast<double>(c.tan_ay[k]) - static_cast<double>(c.cos_ay[k]) * tan_phi / fs;
        if (!(m_alpha + lambda * f * n_alpha > 0.0)) return static_cast<long>(k);
    }
    return -1;
}

}  // namespace vek::test
