// The yardstick of the solver benchmarks: a plain textbook three-dimensional
// Bishop solution of the benchmark sphere in its planar slope (the project of
// sloped_sphere_project: the same grid, layers, water table, materials and
// sphere, so the same active columns), with the arithmetic of the program's
// Bishop iteration and nothing else: no project state, no per-column results,
// no warnings. BM_TextbookBishop times the solution of the built columns (to be
// set against BM_Bishop); BM_TextbookBishopWhole also builds the grid and the
// columns (to be set against a whole vek-solve run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
double solve(const std::vector<Column>& columns, std::vector<float>& stress, int& iterations) {
    double f = 1.0;
    iterations = 0;
    for (int n = 1; n <= 50; ++n) {
        ++iterations;
        double mr = 0.0, md = 0.0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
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
        f = solve(columns, stress, iterations);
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
        f = solve(columns, stress, iterations);
        benchmark::DoNotOptimize(f);
    }
    state.counters["factor_of_safety"] = f;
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

}  // namespace
