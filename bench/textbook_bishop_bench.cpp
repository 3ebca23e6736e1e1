// The yardstick of the solver benchmarks: a plain textbook three-dimensional
// Bishop solution of the benchmark sphere in its planar slope (the project of
// sloped_sphere_project: the same grid, layers, water table, materials and
// sphere, so the same active columns), with the arithmetic of the program's
// Bishop iteration and nothing else: no project state, no per-column results,
// no warnings. Three timings:
// - BM_TextbookBishop times the iterations alone, over columns built before the
//   timing (the trigonometry and the layer walk left out).
// - BM_TextbookBishopNodes starts where the program's solution starts (to be set
//   against BM_Bishop): from grids of node values as the sliding surface builder
//   leaves them (ground, layer top, water table and sliding surface elevations
//   and the 4-byte base inclination angles, plain arrays filled before the
//   timing), it times building the columns (layer walk, tan, sin and cos of the
//   stored angles, weights, pore forces, lever arms) and the iterations.
// - BM_TextbookBishopWhole times working out the columns from the sphere itself
//   (atan, sqrt, into a growing vector) and the iterations (to be set against a
//   whole vek-solve run).
#include <algorithm>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Column {
    double w, u, cf, t, sin_ay, cos_ay, cos_delta, area, arm_y, arm_n, arm_s;
};

// The grid's active columns, built as the sphere's surface is: ground 10 + y/2,
// layer 1 top 8 below it, water 3 below it; the sphere of radius 48 about
// (50, 50, 71).
std::vector<Column> build_columns(int rows, int cols) {
    const float dx = rows > 1 ? 100.0f / static_cast<float>(rows - 1) : 1.0f;
    const float dy = 100.0f / static_cast<float>(cols - 1);
    const double xc = rows > 1 ? 50.0 : 0.0, yc = 50.0, zc = 71.0, r = 48.0;
    const double plan = static_cast<double>(dx) * dy, d2r = 3.14 / 180.0;
    const double t1 = std::tan(32 * d2r), t2 = std::tan(28 * d2r);
    std::vector<Column> out;
    for (int i = 1; i <= rows; ++i) {
        const double x = (i - 1) * static_cast<double>(dx);
        for (int j = 1; j <= cols; ++j) {
            const double y = (j - 1) * static_cast<double>(dy);
            const double ground = 10.0 + 0.5 * y, q = r * r - (x - xc) * (x - xc) - (y - yc) * (y - yc);
            if (q <= 0.0) continue;
            const double zs = zc - std::sqrt(q), h = ground - zs;
            if (h < 0.001) continue;
            const double s = std::sqrt(q), tax = (x - xc) / s, tay = (y - yc) / s;
            const double ax = std::atan(tax), ay = std::atan(tay);
            const double sin_ax = std::sin(ax), sin_ay = std::sin(ay), cos_ax = std::cos(ax), cos_ay = std::cos(ay);
            const double cos_delta = 1.0 / std::sqrt(1.0 + tax * tax + tay * tay);
            const double area = plan * std::sqrt(1.0 - sin_ax * sin_ax * sin_ay * sin_ay) / (cos_ax * cos_ay);
            const bool lower = zs < ground - 8.0;
            const double sigma = lower ? 19.0 * 8.0 + 20.0 * (ground - 8.0 - zs) : 19.0 * h;
            const double u = std::fmax(0.0, (ground - 3.0 - zs) * 9.81);
            const double dz = zc - zs, arm_y = y - yc;
            out.push_back({sigma * plan, u * area, (lower ? 15.0 : 8.0) * area, lower ? t1 : t2, sin_ay, cos_ay,
                           cos_delta, area, arm_y, arm_y * cos_ay - dz * sin_ay, arm_y * sin_ay + dz * cos_ay});
        }
    }
    return out;
}

// Bishop's iteration from F = 1 to a change of at most 0.002; `iterations`
// counts them.
double solve(const Column* columns, std::size_t count, float* stress, int& iterations) {
    double f = 1.0;
    iterations = 0;
    for (int n = 1; n <= 50; ++n) {
        ++iterations;
        double mr = 0.0, md = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const Column& c = columns[k];
            const double m_alpha = c.cos_delta * (1.0 + (c.sin_ay * c.t / c.cos_delta) / f);
            const double nn = (c.w - c.cf * c.sin_ay / f + c.u * c.sin_ay * c.t / f) / m_alpha;
            stress[k] = static_cast<float>(nn / c.area);
            mr += ((nn - c.u) * c.t + c.cf) * c.arm_s;
            md += c.w * c.arm_y - (nn * c.cos_delta / c.cos_ay) * c.arm_n;
        }
        const double next = static_cast<float>(mr / md);
        const bool done = std::fabs(next - f) <= 0.002;
        f = next;
        if (done) break;
    }
    return f;
}

void BM_TextbookBishop(benchmark::State& state) {
    const auto columns = build_columns(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<float> stress(columns.size());
    double f = 0.0;
    int iterations = 0;
    for (auto _ : state) {
        f = solve(columns.data(), columns.size(), stress.data(), iterations);
        benchmark::DoNotOptimize(f);
    }
    state.counters["active_columns"] = static_cast<double>(columns.size());
    state.counters["factor_of_safety"] = f;
    state.counters["iterations"] = iterations;
    // Time of one iteration per column.
    state.counters["ns_per_column"] =
        benchmark::Counter(static_cast<double>(columns.size()) * iterations * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TextbookBishopWhole(benchmark::State& state) {
    double f = 0.0;
    for (auto _ : state) {
        const auto columns = build_columns(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        std::vector<float> stress(columns.size());
        int iterations = 0;
        f = solve(columns.data(), columns.size(), stress.data(), iterations);
        benchmark::DoNotOptimize(f);
    }
    state.counters["factor_of_safety"] = f;
}

// Node values as the sliding surface builder leaves them: 4-byte elevations of
// the ground (top of layer 2), of the top of layer 1 and of the water table,
// the sphere's elevation where it lies below the ground (the ground elsewhere)
// and its base inclination angles there (0 elsewhere), one value a node, row
// after row.
struct Nodes {
    int rows = 0, cols = 0;
    float dx = 0, dy = 0;
    std::vector<float> top[3];  // top[1]: layer 1, top[2]: the ground
    std::vector<float> water, zs, ax, ay;
};

Nodes fill_nodes(int rows, int cols) {
    Nodes g;
    g.rows = rows;
    g.cols = cols;
    g.dx = rows > 1 ? 100.0f / static_cast<float>(rows - 1) : 1.0f;
    g.dy = 100.0f / static_cast<float>(cols - 1);
    const std::size_t n = static_cast<std::size_t>(rows) * cols;
    for (auto* v : {&g.top[1], &g.top[2], &g.water, &g.zs, &g.ax, &g.ay}) v->assign(n, 0.0f);
    const float xc = rows > 1 ? 50.0f : 0.0f, yc = 50.0f, zc = 71.0f, r = 48.0f;
    for (int i = 1; i <= rows; ++i) {
        const float dxc = xc - static_cast<float>(i - 1) * g.dx;
        const double dx2 = static_cast<double>(dxc) * dxc, r2 = static_cast<double>(r) * r;
        const double r_sec = std::fabs(dxc) < r ? r * std::sqrt(1.0 - dx2 / r2) : 0.0;
        const double q = r_sec > 0.0 ? -static_cast<double>(dxc) / std::sqrt(r2 - dx2) : 0.0;
        for (int j = 1; j <= cols; ++j) {
            const std::size_t k = static_cast<std::size_t>(i - 1) * cols + (j - 1);
            const float y = static_cast<float>(j - 1) * g.dy, ground = 10.0f + 0.5f * y;
            g.top[2][k] = ground;
            g.top[1][k] = ground - 8.0f;
            g.water[k] = ground - 3.0f;
            g.zs[k] = ground;
            const double ddy = static_cast<double>(y - yc);
            if (!(std::fabs(ddy) < r_sec)) continue;
            const float z = static_cast<float>(zc - std::sqrt(r_sec * r_sec - ddy * ddy));
            if (!(z < ground)) continue;
            const double t = ddy / r_sec, iy = std::atan(t / std::sqrt(1.0 - t * t));
            g.zs[k] = z;
            g.ay[k] = static_cast<float>(iy);
            g.ax[k] = rows > 1 ? static_cast<float>(std::atan(q / std::cos(iy))) : 0.0f;
        }
    }
    return g;
}

// The columns of the active nodes (sliding surface at least 0.001 below the
// ground), built from the node values into `out`; returns their count.
std::size_t build_from_nodes(const Nodes& g, Column* out) {
    const float plan = g.dx * g.dy, yc = 50.0f, zc = 71.0f, d2r = 3.14f / 180.0f;
    const double gamma[3] = {0.0, 20.0, 19.0}, cohesion[3] = {0.0, 15.0, 8.0};
    const double tan_phi[3] = {0.0, std::tan(static_cast<double>(d2r * 32.0f)),
                               std::tan(static_cast<double>(d2r * 28.0f))};
    std::size_t count = 0;
    for (int i = 0; i < g.rows; ++i) {
        for (int j = 0; j < g.cols; ++j) {
            const std::size_t n = static_cast<std::size_t>(i) * g.cols + j;
            const float zs = g.zs[n];
            if (std::fabs(zs - g.top[2][n]) < 0.001f) continue;
            const double ax = g.ax[n], ay = g.ay[n];
            const double tax = std::tan(ax), tay = std::tan(ay);
            const double sin_ax = std::sin(ax), cos_ax = std::cos(ax), sin_ay = std::sin(ay), cos_ay = std::cos(ay);
            const double cos_delta = 1.0 / std::sqrt(1.0 + tax * tax + tay * tay);
            const double area = plan * std::sqrt(1.0 - sin_ax * sin_ax * sin_ay * sin_ay) / (cos_ax * cos_ay);
            // Down from the ground to the layer that holds the base.
            double sigma = 0.0;
            int k = 1;
            for (int layer = 2; layer >= 1; --layer) {
                const float top = g.top[layer][n], bottom = layer > 1 ? g.top[layer - 1][n] : -10000.0f;
                if (zs == top || (bottom < zs && zs < top)) {
                    k = layer;
                    break;
                }
                sigma += gamma[layer] * static_cast<double>(top - bottom);
            }
            sigma += gamma[k] * static_cast<double>(g.top[k][n] - zs);
            const double u = std::fmax(0.0, static_cast<double>(g.water[n] - zs) * 9.81);
            const double dz = static_cast<double>(zc) - zs;
            const double arm_y = static_cast<float>(static_cast<float>(j) * g.dy - yc);
            out[count++] = {sigma * plan,
                            u * area,
                            cohesion[k] * area,
                            tan_phi[k],
                            sin_ay,
                            cos_ay,
                            cos_delta,
                            area,
                            arm_y,
                            arm_y * cos_ay - dz * sin_ay,
                            arm_y * sin_ay + dz * cos_ay};
        }
    }
    return count;
}

void BM_TextbookBishopNodes(benchmark::State& state) {
    const Nodes nodes = fill_nodes(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<Column> columns(nodes.zs.size());
    std::vector<float> stress(nodes.zs.size());
    double f = 0.0;
    int iterations = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        count = build_from_nodes(nodes, columns.data());
        f = solve(columns.data(), count, stress.data(), iterations);
        benchmark::DoNotOptimize(f);
    }
    state.counters["active_columns"] = static_cast<double>(count);
    state.counters["factor_of_safety"] = f;
    state.counters["iterations"] = iterations;
}

void grids(benchmark::internal::Benchmark* b) {
    b->Args({100, 100})->Args({300, 300})->Args({1000, 1000})->Args({1, 3000});
    b->Unit(benchmark::kMillisecond);
    // With --benchmark_repetitions, the fastest run too (the least disturbed
    // on a busy machine).
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_TextbookBishop)->Apply(grids);
BENCHMARK(BM_TextbookBishopWhole)->Apply(grids);
BENCHMARK(BM_TextbookBishopNodes)->Apply(grids);

}  // namespace
