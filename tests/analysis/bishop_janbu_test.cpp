// Bishop's and Janbu's simplified methods against factors of safety worked out
// independently: by hand, by the textbook slice equations over thin slices, by
// quadrature, and against the published two-dimensional example of Fredlund and
// Krahn (1977).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "column_fixture.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "slope_fixtures.h"
#include "support/message_recorder.h"

namespace vek {
namespace {

using test::count_of;
using test::fk_ground;
using test::fredlund_krahn_project;
using test::Grid;
using test::make_project;
using test::messages_of;
using test::set_material;

constexpr double kPi = 3.14159265358979323846;
constexpr float kDegToRad = 3.14f / 180.0f;

// The services a shown solution uses, recorded.
struct Recorded {
    RecordedSolution window;
    test::MessageRecorder dialogs;  // messages and beeps
    RecordedPointer pointer;
    void attach(State& st) {
        st.services.solution = &window;
        st.services.dialogs = &dialogs;
        st.services.pointer = &pointer;
    }
};

// ---- Independent two-dimensional references ------------------------------------

// A circular slip in a two-dimensional slope that slides toward -Y.
struct CircleProblem {
    std::function<double(double)> ground;
    double yc, zc, r;
    double c, phi;  // radians
    double gamma, ru;
};

// The textbook slice equations over n thin slices across the circle:
// Bishop F = sum [c b + (W - u b) tan phi] / m_alpha / sum W sin alpha;
// Janbu (uncorrected) F = sum [c b + (W - u b) tan phi] / (cos alpha m_alpha) / sum W tan alpha;
// m_alpha = cos alpha + sin alpha tan phi / F; alpha > 0 where the base rises toward +Y.
double slice_factor(const CircleProblem& p, bool janbu, int n = 200000) {
    const double b = 2.0 * p.r / n;
    const double t = std::tan(p.phi);
    double f = 1.0;
    for (int it = 0; it < 200; ++it) {
        double num = 0, den = 0;
        for (int s = 0; s < n; ++s) {
            const double y = p.yc - p.r + (s + 0.5) * b;
            const double dy = y - p.yc;
            const double h = std::sqrt(p.r * p.r - dy * dy);
            const double base = p.zc - h;
            const double height = p.ground(y) - base;
            if (height <= 0) continue;
            const double a = std::atan(dy / h);
            const double w = p.gamma * height * b;
            const double u = p.ru * p.gamma * height;
            const double m_alpha = std::cos(a) + std::sin(a) * t / f;
            const double s_num = (p.c * b + (w - u * b) * t) / m_alpha;
            num += janbu ? s_num / std::cos(a) : s_num;
            den += janbu ? w * std::tan(a) : w * std::sin(a);
        }
        const double next = num / den;
        if (std::fabs(next - f) < 1e-10) return next;
        f = next;
    }
    return f;
}

// The slope of Fredlund and Krahn (1977) (slope_fixtures.h), on columns 0.1
// apart, with the circle of radius 80 centred at Y = 50, Z = 90.

struct FkCase {
    const char* name;
    float ru;
    std::int16_t method;
    double published;  // 0: none to compare with
};

class BishopFredlundKrahn : public ::testing::TestWithParam<FkCase> {};

TEST_P(BishopFredlundKrahn, MatchesSlicesAndPublishedValue) {
    const FkCase& k = GetParam();
    auto st = fredlund_krahn_project(k.ru, k.method);
    solve_bishop_janbu(*st);

    CircleProblem p{fk_ground, 50, 90, 80, 600, 20 * kPi / 180, 120, k.ru};
    const double reference = slice_factor(p, k.method == kAnalysisJanbu);
    EXPECT_NEAR(st->factor_of_safety, reference, 0.005 * reference) << "slices " << reference;
    if (k.published > 0) {
        EXPECT_NEAR(st->factor_of_safety, k.published, 0.01 * k.published);
    }
    if (k.method == kAnalysisJanbu) {
        EXPECT_EQ(st->factor_of_safety, st->janbu_factor_of_safety);
    } else {
        EXPECT_EQ(st->janbu_factor_of_safety, 1.0f);
    }
    // 2-D: no lateral forces, and no warning for this many columns.
    EXPECT_EQ(st->unbalanced_lateral_force, 0.0f);
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_EQ(st->show_solution, kFalse);
}

INSTANTIATE_TEST_SUITE_P(Published, BishopFredlundKrahn,
                         ::testing::Values(FkCase{"bishop_dry", 0.0f, 1, 2.080},
                                           FkCase{"bishop_ru_025", 0.25f, 1, 1.766}, FkCase{"janbu_dry", 0.0f, 2, 0},
                                           FkCase{"janbu_ru_025", 0.25f, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same columns as the solver, computed here from the circle and the ground
// with Bishop's equation: agreement to well within the 0.5 % of the slices.
TEST(BishopFredlundKrahnColumns, BishopOnTheSameColumns) {
    auto st = fredlund_krahn_project(0.25f, 1);
    solve_bishop_janbu(*st);
    const double t = std::tan(static_cast<double>(kDegToRad * 20.0f));
    double f = 1.0;
    for (int it = 0; it < 100; ++it) {
        double num = 0, den = 0;
        for (int j = 1; j <= st->grid_cols; ++j) {
            const double y = test::node_y(*st, j), dy = y - 50;
            if (std::fabs(dy) >= 80) continue;
            const double h = std::sqrt(80 * 80 - dy * dy), zs = 90 - h, zg = fk_ground(y);
            if (zg - zs < 0.001) continue;
            const double a = std::atan(dy / h), b = 0.1;
            const double w = 120 * (zg - zs) * b, u = 0.25 * 120 * (zg - zs);
            num += (600 * b + (w - u * b) * t) / (std::cos(a) + std::sin(a) * t / f);
            den += w * std::sin(a);
        }
        f = num / den;
    }
    EXPECT_NEAR(st->factor_of_safety, f, 0.0025 * f);
}

// ---- phi = 0: F = sum c A R / sum W arm, exact after one iteration ---------------

// A 1:2 ground (Z = Y / 2) in one row of 201 columns 0.5 apart, one material of
// 18 per unit volume with c 20 and phi 0, and the circle of radius 30 centred
// at Y = 50, Z = 45 built as the sliding surface.
using test::half_slope_ground;

std::unique_ptr<State> phi_zero_circle() { return test::half_slope_circle(); }

TEST(BishopPhiZero, CircleIsResistingOverDrivingMoment) {
    auto st = phi_zero_circle();
    const auto ground = half_slope_ground;
    Recorded rec;
    rec.attach(*st);
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);

    double resisting = 0, driving = 0;
    for (int j = 1; j <= st->grid_cols; ++j) {
        const double y = test::node_y(*st, j), dy = y - 50;
        if (std::fabs(dy) >= 30) continue;
        const double h = std::sqrt(30 * 30 - dy * dy), zs = 45 - h, zg = ground(0, y);
        if (zg - zs < 0.001) continue;
        const double area = 0.5 / std::cos(std::atan(dy / h));
        resisting += 20 * area * 30;
        driving += 18 * (zg - zs) * 0.5 * dy;
    }
    EXPECT_NEAR(st->factor_of_safety, resisting / driving, 1e-4 * resisting / driving);
    // The first iteration already gives F; the second confirms it.
    EXPECT_EQ(st->solution_iteration_total, 2);
    ASSERT_EQ(rec.window.printed.size(), 2u);
    EXPECT_EQ(rec.window.printed[0][0], "");
    EXPECT_EQ(rec.window.printed[0][1], "    Iteration  1");
    EXPECT_EQ(rec.window.printed[1][1], "    Iteration  2");
    char text[64];
    std::snprintf(text, sizeof text, "    Interim F. of S. = %.2f", resisting / driving);
    EXPECT_EQ(rec.window.printed[0][2], text);
    EXPECT_EQ(rec.window.calls.front(), "clear_solution_window");
    EXPECT_EQ(st->view_code, kViewSolutionPlot);
    EXPECT_EQ(st->show_solution, kFalse);
}

// The same circle under earthquake and with water in a tension crack. With
// phi = 0, by hand: Bishop F = sum c A R / (sum W ay + kh sum W aE + T (Zc - zT)),
// aE = Zc - zs - h/2; Janbu F = sum c b / (sum (W - c b tan a / F) tan a + kh sum W + T),
// b the column width.
struct LoadCase {
    const char* name;
    std::int16_t method;
    float kh, crack, crack_z;
};

class BishopPhiZeroLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BishopPhiZeroLoads, MatchHandFormula) {
    const LoadCase& k = GetParam();
    auto st = phi_zero_circle();
    const auto ground = half_slope_ground;
    st->earthquake_acceleration = k.kh;
    st->row_crack_thrust(1) = k.crack;
    st->row_crack_thrust_z(1) = k.crack_z;
    st->analysis_method = k.method;
    solve_bishop_janbu(*st);

    const double kh = k.kh, b = 0.5;
    double resisting = 0, driving = k.crack * (45.0 - k.crack_z), weight = 0;
    std::vector<double> cb, w, ta;
    int middle = 0;
    for (int j = 1; j <= st->grid_cols; ++j) {
        const double y = test::node_y(*st, j), dy = y - 50;
        if (std::fabs(dy) >= 30) continue;
        const double h = std::sqrt(30 * 30 - dy * dy), zs = 45 - h, zg = ground(0, y);
        if (zg - zs < 0.001) continue;
        const double a = std::atan(dy / h), height = zg - zs, wj = 18 * height * b;
        resisting += 20 * (b / std::cos(a)) * 30;
        driving += wj * dy + kh * wj * ((45 - zs) - height / 2);
        weight += wj;
        cb.push_back(20 * b);
        w.push_back(wj);
        ta.push_back(std::tan(a));
        if (j == 121) middle = static_cast<int>(w.size()) - 1;  // y = 60
    }
    double expected = resisting / driving;
    if (k.method == kAnalysisJanbu) {
        // F (D0 - K / F) = N: F = (N + K) / D0, N = sum c b, K = sum c b tan^2 a,
        // D0 = sum W tan a + kh sum W + T.
        double num = 0, tan2 = 0, den = kh * weight + k.crack;
        for (std::size_t s = 0; s < w.size(); ++s) {
            num += cb[s];
            tan2 += cb[s] * ta[s] * ta[s];
            den += w[s] * ta[s];
        }
        expected = (num + tan2) / den;
        EXPECT_NEAR(st->factor_of_safety, expected, 0.003);
    } else {
        EXPECT_NEAR(st->factor_of_safety, expected, 1e-4 * expected);
    }
    EXPECT_NEAR(st->crack_water_thrust, k.crack, 1e-3);
    // The local factor of safety: C / (W (sin a + kh / cos a)) without friction.
    const double a = std::atan(ta[static_cast<std::size_t>(middle)]);
    const double local =
        20 * b / std::cos(a) / (w[static_cast<std::size_t>(middle)] * (std::sin(a) + kh / std::cos(a)));
    EXPECT_NEAR(st->col_local_fs(1, 121), local, 1e-4 * local);
}

INSTANTIATE_TEST_SUITE_P(Circle, BishopPhiZeroLoads,
                         ::testing::Values(LoadCase{"bishop_earthquake", 1, 0.15f, 0, 0},
                                           LoadCase{"bishop_crack", 1, 0, 500, 30},
                                           LoadCase{"janbu_static", 2, 0, 0, 0},
                                           LoadCase{"janbu_earthquake_crack", 2, 0.1f, 500, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A non-linear envelope tau = a sc (sigma/sc + D)^b on the circle of Fredlund and
// Krahn, dry: at convergence every base carries tau(N / A), N from vertical
// equilibrium, so by thin slices F = sum tau l / sum W sin a with, slice by slice,
// sigma = (W - tau l sin a / F) / (l cos a), l = b / cos a.
TEST(BishopNonLinear, StrengthTakenAtTheBaseNormalStress) {
    auto st = fredlund_krahn_project(0.0f, 1);
    st->material_type(1) = kNonLinear;
    st->material_coefficient_a(1) = 0.6f;
    st->material_coefficient_b(1) = 0.7f;
    st->material_uniaxial_strength(1) = 5000;
    st->material_coefficient_d(1) = 0.05f;
    solve_bishop_janbu(*st);
    auto tau = [](double sigma) { return 0.6 * 5000 * std::pow(std::max(sigma / 5000, 0.0) + 0.05, 0.7); };

    const int n = 5000;
    const double width = 160.0 / n;
    double f = 1.5;
    std::vector<double> sigma(n, 1000.0);
    for (int it = 0; it < 60; ++it) {
        double num = 0, den = 0;
        for (int s = 0; s < n; ++s) {
            const double y = -30 + (s + 0.5) * width, dy = y - 50;
            const double h = std::sqrt(6400 - dy * dy), height = fk_ground(y) - (90 - h);
            if (height <= 0) continue;
            const double a = std::atan(dy / h), l = width / std::cos(a), wt = 120 * height * width;
            double& sg = sigma[static_cast<std::size_t>(s)];
            for (int inner = 0; inner < 3; ++inner) sg = (wt - tau(sg) * l * std::sin(a) / f) / (l * std::cos(a));
            num += tau(sg) * l;
            den += wt * std::sin(a);
        }
        f = num / den;
    }
    EXPECT_NEAR(st->factor_of_safety, f, 0.005 * f) << "slices " << f;
    // Each base's strength is the tangent to the envelope at its normal stress.
    for (int j = 300; j <= 1200; j += 100) {
        const double sg = st->col_normal_stress(1, j);
        const double strength =
            st->col_cohesion(1, j) + sg * std::tan(static_cast<double>(st->col_friction_angle(1, j)));
        EXPECT_NEAR(strength, tau(sg), 0.01 * tau(sg)) << "column " << j;
    }
}

// A sphere in a planar slope, phi = 0: the normal forces pass through the axis,
// the shear acts at the radius r' = sqrt(R^2 - x^2) of the section through the
// axis's normal plane, and the base area is the plan area x R / h, so
// F = c R integral(r'/h) / (gamma integral (zg - zs) y), evaluated by quadrature.
TEST(BishopPhiZero, SphereInPlanarSlopeMatchesQuadrature) {
    const double zc = 30, radius = 30, slope = 0.4, offset = 10, c = 50, gamma = 20;
    Grid g;
    g.rows = 321;
    g.cols = 321;
    g.xmin = -40;
    g.xmax = 40;
    g.ymin = -40;
    g.ymax = 40;  // 0.25 apart
    auto st = make_project(g);
    test::set_surface(*st, 1, [&](double, double y) { return slope * y + offset; });
    set_material(*st, 1, static_cast<float>(gamma), static_cast<float>(c), 0);
    st->trial_centre_x = 0;
    st->trial_centre_y = 0;
    st->trial_centre_z = static_cast<float>(zc);
    st->trial_radius = static_cast<float>(radius);
    st->trial_aspect_ratio = 1;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    Recorded rec;
    rec.attach(*st);
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);

    // For each x the mass spans the y where zc - sqrt(rho^2 - y^2) < slope y + offset:
    // (1 + slope^2) y^2 - 2 slope (zc - offset) y + (zc - offset)^2 - rho^2 < 0.
    static const double gx[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                                 0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
    static const double gw[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                 0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double qa = 1 + slope * slope, qb = -2 * slope * (zc - offset);
    double num = 0, den = 0;
    const int nx = 20000;
    for (int s = 0; s < nx; ++s) {
        const double x = -radius + (s + 0.5) * (2 * radius / nx);
        const double rho2 = radius * radius - x * x;
        const double disc = qb * qb - 4 * qa * ((zc - offset) * (zc - offset) - rho2);
        if (disc <= 0) continue;
        const double y1 = (-qb - std::sqrt(disc)) / (2 * qa), y2 = (-qb + std::sqrt(disc)) / (2 * qa);
        double n_row = 0, d_row = 0;
        const int pieces = 16;
        for (int q = 0; q < pieces; ++q) {
            const double a = y1 + (y2 - y1) * q / pieces, b = y1 + (y2 - y1) * (q + 1) / pieces;
            for (int k = 0; k < 8; ++k) {
                const double y = 0.5 * (a + b) + 0.5 * (b - a) * gx[k];
                const double h = std::sqrt(rho2 - y * y);
                const double w8 = 0.5 * (b - a) * gw[k];
                n_row += w8 * c * radius * std::sqrt(rho2) / h;
                d_row += w8 * gamma * (slope * y + offset - (zc - h)) * y;
            }
        }
        num += n_row * (2 * radius / nx);
        den += d_row * (2 * radius / nx);
    }
    const double reference = num / den;
    EXPECT_NEAR(st->factor_of_safety, reference, 0.005 * reference) << "quadrature " << reference;
    // Symmetric about X = 0: nothing to balance, no question.
    EXPECT_LT(std::fabs(st->unbalanced_lateral_force / st->slide_weight), 1e-4);
    EXPECT_TRUE(rec.window.questions.empty());
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    EXPECT_EQ(count_of(messages_of(*st), "LESS THAN  400 ACTIVE COLUMNS FOR THIS SURFACE"), 0);
}

// ---- The iteration limit, on an infinite slope ----------------------------------

// One row of 60 columns 1 apart on a plane rising at alpha toward +Y, 5 deep, no
// cohesion: every column alike, so with W, ay and dz = Zc - zs summed over the
// columns Bishop's iteration is F' = t S1 F / (a F + b), S1 = sum(ay sin + dz cos),
// a = sin alpha sum dz, b = t sin alpha sum ay, converging on tan phi / tan alpha.
struct PlanarSlope {
    float alpha = 0.35f;
    float phi_deg = 30;
    float cohesion = 0;
    float yc = -50, zc = 30;
    int cols = 60;
};

std::unique_ptr<State> planar_project(const PlanarSlope& p, std::int16_t method = 1) {
    Grid g;
    g.rows = 1;
    g.cols = p.cols;
    g.ymin = 0;
    g.ymax = static_cast<float>(p.cols - 1);
    auto st = make_project(g);
    const double ta = std::tan(static_cast<double>(p.alpha));
    test::set_surface(*st, 1, [&](double, double y) { return y * ta + 5; });
    test::set_surface(*st, 2, [&](double, double y) { return y * ta; });
    for (int j = 1; j <= p.cols; ++j) test::set_inclination_y(*st, 1, j, p.alpha);
    set_material(*st, 1, 20, p.cohesion, p.phi_deg);
    st->moment_centre_y = p.yc;
    st->moment_centre_z = p.zc;
    st->analysis_method = method;
    return st;
}

struct Recurrence {
    int converged_at = 0;         // first n with |F_n - F_n-1| <= 0.002
    std::vector<double> changes;  // |F_n - F_n-1|, n = 1..
    double last = 0;
    double fixed_point = 0;  // (t S1 - b) / a, where F' = F
};

Recurrence bishop_recurrence(const PlanarSlope& p) {
    const double t = std::tan(static_cast<double>(kDegToRad * p.phi_deg));
    const double sa = std::sin(static_cast<double>(p.alpha)), ca = std::cos(static_cast<double>(p.alpha));
    double say = 0, sdz = 0;
    for (int j = 1; j <= p.cols; ++j) {
        const double y = j - 1;
        say += y - p.yc;
        sdz += p.zc - y * std::tan(static_cast<double>(p.alpha));
    }
    const double s1 = say * sa + sdz * ca, a = sa * sdz, b = t * sa * say;
    Recurrence r;
    r.fixed_point = (t * s1 - b) / a;
    float f = 1.0f;
    for (int n = 1; n <= 200; ++n) {
        const float next = static_cast<float>(t * s1 * f / (a * f + b));
        r.changes.push_back(std::fabs(static_cast<double>(next) - f));
        f = next;
        if (r.changes.back() <= 0.002) {
            r.converged_at = n;
            break;
        }
    }
    r.last = f;
    return r;
}

// Finds the axis elevation at which the independent recurrence converges at
// exactly `n` iterations, with a clear margin on both neighbouring changes.
bool find_axis_for(int n, PlanarSlope& p) {
    for (float zc = 10.9f; zc < 40.0f; zc += 0.002f) {
        p.zc = zc;
        const Recurrence r = bishop_recurrence(p);
        if (r.converged_at != n) continue;
        if (r.changes[static_cast<std::size_t>(n) - 1] < 0.002 - 2e-5 &&
            r.changes[static_cast<std::size_t>(n) - 2] > 0.002 + 2e-5)
            return true;
    }
    return false;
}

TEST(BishopIterationLimit, OutcomeTable) {
    struct Row {
        int n;
        float before, after;
        IterationOutcome expected;
    };
    const Row rows[] = {
        {1, 1.0f, 1.5f, IterationOutcome::Continue},       {2, 1.5f, 1.501f, IterationOutcome::Converged},
        {50, 1.2f, 1.2019f, IterationOutcome::Converged},  {50, 1.2f, 1.2030f, IterationOutcome::Continue},
        {51, 1.2f, 1.2f, IterationOutcome::NotConverging}, {51, 1.2f, 1.3f, IterationOutcome::NotConverging},
    };
    for (const Row& r : rows) EXPECT_EQ(iteration_outcome(r.n, r.before, r.after), r.expected) << r.n;
}

// A pass still changing by more than 0.002 at its 51st iteration ends there,
// and the admissible root is looked for instead: on this slope (every moment
// factor above zero at any F) it is the recurrence's fixed point.
TEST(BishopIterationLimit, FiftyIterationsConvergeFiftyOneGoOnToTheAdmissibleRoot) {
    PlanarSlope p;
    p.phi_deg = 29.2f;  // F near 1.6
    ASSERT_TRUE(find_axis_for(50, p));
    {
        auto st = planar_project(p);
        Recorded rec;
        rec.attach(*st);
        solve_bishop_janbu(*st);
        EXPECT_EQ(st->solution_iteration_total, 50);
        EXPECT_NEAR(st->factor_of_safety, bishop_recurrence(p).last, 1e-4);
        EXPECT_TRUE(rec.dialogs.texts.empty());
    }
    ASSERT_TRUE(find_axis_for(51, p));
    {
        auto st = planar_project(p);
        Recorded rec;
        rec.attach(*st);
        st->show_solution = kTrue;
        solve_bishop_janbu(*st);
        EXPECT_GT(st->solution_iteration_total, 51);
        EXPECT_NEAR(st->factor_of_safety, bishop_recurrence(p).fixed_point, 0.002);
        EXPECT_TRUE(rec.dialogs.texts.empty());
        EXPECT_EQ(st->show_solution, kFalse);
        EXPECT_FALSE(rec.pointer.is_busy());
    }
}

// Janbu on a planar slope without cohesion: RJ / DJ = tan phi / tan alpha = h
// whatever the normal forces, so Fj_n = h - (h - 1) / 2^n, converging when the
// change (h - 1) / 2^n is at most 0.002: for h = 2 at n = 9.
TEST(BishopJanbu, ConvergesOnItsOwnAveragedValue) {
    PlanarSlope p;
    p.alpha = 0.3f;
    const double ta = std::tan(static_cast<double>(p.alpha));
    p.phi_deg = static_cast<float>(std::atan(2 * ta) / kDegToRad);
    const double h = std::tan(static_cast<double>(kDegToRad * p.phi_deg)) / ta;
    ASSERT_NEAR(h, 2.0, 1e-5);
    auto st = planar_project(p, 2);
    solve_bishop_janbu(*st);
    EXPECT_EQ(st->solution_iteration_total, 9);
    EXPECT_NEAR(st->janbu_factor_of_safety, h - (h - 1) / 512, 2e-6);
    EXPECT_EQ(st->factor_of_safety, st->janbu_factor_of_safety);
}

// ---- Every way out -----------------------------------------------------------------

struct WayOut {
    const char* name;
    std::function<void(State&, Recorded&)> setup;
    bool fails;
    const char* message;  // expected among the solution messages ("" none)
};

class BishopWaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(BishopWaysOut, ClearShowSolutionAndLeaveZeroOnFailure) {
    const WayOut& w = GetParam();
    PlanarSlope p;
    p.cohesion = 5;
    auto st = planar_project(p);
    Recorded rec;
    rec.attach(*st);
    rec.pointer.show_busy();
    st->view_code = kViewSolutionPlot;
    st->show_solution = kTrue;
    w.setup(*st, rec);
    solve_bishop_janbu(*st);

    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_FALSE(rec.pointer.is_busy());
    if (w.fails) {
        EXPECT_EQ(st->factor_of_safety, 0.0f);
        EXPECT_EQ(st->janbu_factor_of_safety, 0.0f);
    } else {
        EXPECT_GT(st->factor_of_safety, 0.5f);
    }
    if (std::string(w.message).empty()) {
        EXPECT_EQ(st->solution_message_count, 0);
    } else {
        EXPECT_EQ(count_of(messages_of(*st), w.message), 1) << st->solution_messages(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solver, BishopWaysOut,
    ::testing::Values(WayOut{"normal", [](State&, Recorded&) {}, false, ""},
                      WayOut{"aborted",
                             [](State& st, Recorded& rec) {
                                 rec.window.on_yield = [&st](int) { st.solution_abort_requested = kTrue; };
                             },
                             true, ""},
                      WayOut{"no_active_column",
                             [](State& st, Recorded&) {
                                 for (int j = 1; j <= st.grid_cols; ++j)
                                     st.surface_elevation(1, j, 2) = st.surface_elevation(1, j, 1);
                             },
                             true, kNoActiveColumns},
                      WayOut{"no_project_arrays", [](State& st, Recorded&) { st.surface_elevation.recreate(0, 0, 0); },
                             true, kNoActiveColumns},
                      // Every base is water: the columns turn into toe thrust and nothing resists.
                      WayOut{"no_resisting_moment", [](State& st, Recorded&) { set_material(st, 1, 9.81f, 0, 0, 5); },
                             true, kZeroResistingForce},
                      // A flat base centred on the axis: the weights balance about it.
                      WayOut{"no_driving_moment",
                             [](State& st, Recorded&) {
                                 for (int j = 1; j <= st.grid_cols; ++j) {
                                     st.surface_elevation(1, j, 2) = 0;
                                     st.surface_elevation(1, j, 1) = 5;
                                     test::set_inclination_y(st, 1, j, 0);
                                 }
                                 st.moment_centre_y = 29.5f;
                             },
                             true, kZeroDrivingForce}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BishopAbort, TestedOncePerIterationAfterTheRowsYield) {
    PlanarSlope p;
    p.cohesion = 5;
    auto st = planar_project(p);
    Recorded rec;
    rec.attach(*st);
    // Esc during the second iteration (the grid has one row: one yield per iteration).
    rec.window.on_yield = [&](int yields) {
        if (yields == 2) st->solution_abort_requested = kTrue;
    };
    solve_bishop_janbu(*st);
    EXPECT_EQ(st->solution_iteration_total, 2);
    EXPECT_EQ(rec.window.yields, 2);
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_TRUE(rec.dialogs.texts.empty());
}

TEST(BishopEventLoop, OneYieldPerRowPerIterationShownOrNot) {
    Grid g;
    g.rows = 3;
    g.cols = 60;
    g.xmin = 0;
    g.xmax = 2;
    g.ymin = 0;
    g.ymax = 59;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double y) { return 0.35 * y + 5; });
    test::set_surface(*st, 2, [](double, double y) { return 0.35 * y; });
    test::fill_inclination_y(*st, std::atan(0.35f));
    set_material(*st, 1, 20, 5, 30);
    st->moment_centre_y = -50;
    st->moment_centre_z = 30;
    Recorded rec;
    rec.attach(*st);
    solve_bishop_janbu(*st);
    const float silent_fs = st->factor_of_safety;
    EXPECT_EQ(rec.window.yields, 3 * st->solution_iteration_total);
    EXPECT_TRUE(rec.window.boxes.empty());

    st->show_solution = kTrue;
    rec.window.yields = 0;
    solve_bishop_janbu(*st);
    EXPECT_EQ(rec.window.yields, 3 * st->solution_iteration_total);
    EXPECT_EQ(st->factor_of_safety, silent_fs);  // results never depend on being shown
    EXPECT_EQ(rec.window.boxes.size(), 180u);    // every active column, once
}

// The plan of active columns: one box per active column, in the first iteration
// only, centred on its node; the colour of its base layer, of its discontinuity,
// or of water.
TEST(BishopDrawing, ActiveColumnsInTheirColours) {
    Grid g;
    g.rows = 2;
    g.cols = 4;
    g.xmin = 0;
    g.xmax = 4;  // dx 4
    g.ymin = 0;
    g.ymax = 6;  // dy 2
    g.layers = 2;
    g.discontinuities = 1;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 5.0; });
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    test::set_surface(*st, 3, [](double, double) { return 10.0; });
    st->surface_elevation(1, 2, 3) = 3;  // base in layer 1
    st->surface_elevation(1, 3, 3) = 7;  // base in layer 2, discontinuity 1
    st->col_discontinuity(1, 3) = 1;
    st->surface_elevation(2, 2, 3) = 3;  // base in layer 1 of water
    test::fill_inclination_y(*st, 0.2f);
    set_material(*st, 1, 20, 10, 30);
    set_material(*st, 2, 18, 5, 25);
    set_material(*st, 3, 0, 2, 15);
    st->layer_colours(1) = "255";
    st->layer_colours(2) = "65280";
    st->layer_colours(3) = "16711680";
    st->piezo_colours(13) = "12345";
    st->moment_centre_y = -10;
    st->moment_centre_z = 20;
    Recorded rec;
    rec.attach(*st);
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    ASSERT_EQ(rec.window.boxes.size(), 3u);
    struct Box {
        double y, x;
        long colour;
    };
    const Box expected[] = {{2, 0, 255}, {4, 0, 16711680}, {2, 4, 255}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& b = rec.window.boxes[k];
        EXPECT_DOUBLE_EQ(b.y1, expected[k].y - 1);
        EXPECT_DOUBLE_EQ(b.y2, expected[k].y + 1);
        EXPECT_DOUBLE_EQ(b.x1, expected[k].x - 2);
        EXPECT_DOUBLE_EQ(b.x2, expected[k].x + 2);
        EXPECT_EQ(b.colour, expected[k].colour) << k;
    }

    // A water base layer takes the water colour; one row draws boxes a
    // twentieth of the window's scale height wide across X.
    rec.window.boxes.clear();
    st->material_type(1) = kWater;
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    ASSERT_EQ(rec.window.boxes.size(), 3u);
    EXPECT_EQ(rec.window.boxes[0].colour, 12345);
}

TEST(BishopDrawing, OneRowBoxesFromTheScaleHeight) {
    PlanarSlope p;
    p.cohesion = 5;
    auto st = planar_project(p);
    Recorded rec;
    rec.attach(*st);
    rec.window.height = -80;  // a scale box whose top lies above its bottom
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    ASSERT_EQ(rec.window.boxes.size(), 60u);
    EXPECT_DOUBLE_EQ(rec.window.boxes[0].x1, -4.0);
    EXPECT_DOUBLE_EQ(rec.window.boxes[0].x2, 4.0);
    EXPECT_DOUBLE_EQ(rec.window.boxes[59].y1, 58.5);
}

// ---- The built surface and the toe water --------------------------------------------

// Layer 1 soil under layer 2 water (2 deep); bases in the water are toe water.
std::unique_ptr<State> submerged_project(const std::vector<float>& sliding) {
    Grid g;
    g.rows = 1;
    g.cols = static_cast<int>(sliding.size());
    g.ymin = 0;
    g.ymax = static_cast<float>(sliding.size() - 1);
    g.layers = 2;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 10.0; });
    test::set_surface(*st, 2, [](double, double) { return 12.0; });
    for (int j = 1; j <= g.cols; ++j) {
        st->surface_elevation(1, j, 3) = sliding[static_cast<std::size_t>(j) - 1];
        test::set_inclination_y(*st, 1, j, 0.2f);
    }
    set_material(*st, 1, 20, 10, 30);
    set_material(*st, 2, 9.81f, 0, 0, 5);
    st->moment_centre_y = -20;
    st->moment_centre_z = 30;
    return st;
}

TEST(BishopToeWater, WaterAtTheToeEndGivesOneThrustFromTheLastWaterColumn) {
    auto st = submerged_project({11.5f, 11.2f, 11, 5, 5, 5, 5, 5, 12});
    solve_bishop_janbu(*st);
    // Third water column: h = 12 - 11 = 1, thrust -1 x 9.81 x 1 / 2 at 11 + 1/3.
    EXPECT_NEAR(st->row_toe_thrust(1), -4.905, 1e-5);
    EXPECT_NEAR(st->row_toe_thrust_z(1), 11 + 1.0 / 3, 1e-5);
    EXPECT_EQ(st->row_toe_thrust_y(1), 2.0f);
    EXPECT_NEAR(st->toe_water_thrust, 4.905, 1e-5);
    EXPECT_EQ(st->solution_message_count, 1);  // "LESS THAN  40 ...", no submerged head
    EXPECT_EQ(st->solution_messages(1), "LESS THAN  40 ACTIVE COLUMNS FOR THIS SURFACE");
    EXPECT_EQ(st->col_weight(1, 2), 0.0f);  // the water columns leave the mass
    EXPECT_EQ(st->active_column_count, 5.0f);
}

TEST(BishopToeWater, WaterBehindSoilWarnsOfASubmergedHead) {
    auto st = submerged_project({5, 5, 5, 11, 12});
    solve_bishop_janbu(*st);
    const auto msgs = messages_of(*st);
    EXPECT_EQ(count_of(msgs, "HEAD OF SLIDE SUBMERGED.  USE SUBMERGED WEIGHTS."), 1);
    EXPECT_EQ(count_of(msgs, "SLIDING MASS IS DISCONTINUOUS IN ROW  1"), 0);
    EXPECT_NEAR(st->row_toe_thrust(1), -4.905, 1e-5);
    EXPECT_EQ(st->row_toe_thrust_y(1), 3.0f);
}

// The second solution of the same built surface finds the same toe water, and
// the surface is given back as it was built.
TEST(BishopToeWater, SolvingTwiceGivesTheSameResult) {
    const std::vector<float> sliding{11.5f, 11.2f, 11, 5, 5, 5, 5, 5, 12};
    auto st = submerged_project(sliding);
    solve_bishop_janbu(*st);
    const float fs = st->factor_of_safety, thrust = st->toe_water_thrust;
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(st->surface_elevation(1, j, 3), sliding[static_cast<std::size_t>(j) - 1]);
    solve_bishop_janbu(*st);
    EXPECT_EQ(st->factor_of_safety, fs);
    EXPECT_EQ(st->toe_water_thrust, thrust);
    EXPECT_NEAR(st->row_toe_thrust(1), -4.905, 1e-5);
}

// ---- Warnings --------------------------------------------------------------------

TEST(BishopWarnings, DiscontinuousMassOncePerFurtherPiece) {
    std::vector<float> sliding(15, 12.0f);
    for (int j : {2, 3, 6, 7, 10, 11}) sliding[static_cast<std::size_t>(j) - 1] = 5;
    auto st = submerged_project(sliding);
    solve_bishop_janbu(*st);
    EXPECT_EQ(count_of(messages_of(*st), "SLIDING MASS IS DISCONTINUOUS IN ROW  1"), 2);
}

// The messages of one row come in the order of its columns: the small moment
// factor of column 3 before the discontinuity met at column 5, and that before
// the small moment factor of column 6. Columns 3 and 6 dip against the sliding
// (ay = -1): with phi = 30 degrees and F = 1, m_alpha = cos 1 - sin 1 tan 30 =
// 0.055.
TEST(BishopWarnings, MessagesOfARowInTheOrderOfItsColumns) {
    auto st = submerged_project({12, 5, 5, 12, 5, 5, 12});
    test::set_inclination_y(*st, 1, 3, -1.0f);
    test::set_inclination_y(*st, 1, 6, -1.0f);
    solve_bishop_janbu(*st);
    ASSERT_GE(st->solution_message_count, 3);
    const double m_alpha = std::cos(1.0) - std::sin(1.0) * std::tan(static_cast<double>(kDegToRad * 30.0f));
    char column3[96], column6[96];
    std::snprintf(column3, sizeof column3, "M ALPHA = %.4f IN COLUMN  3 ROW  1 MAT'L  1", m_alpha);
    std::snprintf(column6, sizeof column6, "M ALPHA = %.4f IN COLUMN  6 ROW  1 MAT'L  1", m_alpha);
    EXPECT_EQ(st->solution_messages(1), column3);
    EXPECT_EQ(st->solution_messages(2), "SLIDING MASS IS DISCONTINUOUS IN ROW  1");
    EXPECT_EQ(st->solution_messages(3), column6);
}

TEST(BishopWarnings, LessThanFourHundredColumnsInThreeDimensions) {
    Grid g;
    g.rows = 2;
    g.cols = 10;
    g.xmin = 0;
    g.xmax = 1;
    g.ymax = 9;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 10.0; });
    test::set_surface(*st, 2, [](double, double y) { return 0.5 * y; });
    test::fill_inclination_y(*st, std::atan(0.5f));
    set_material(*st, 1, 20, 10, 30);
    st->moment_centre_y = -20;
    st->moment_centre_z = 20;
    solve_bishop_janbu(*st);
    EXPECT_EQ(count_of(messages_of(*st), "LESS THAN  400 ACTIVE COLUMNS FOR THIS SURFACE"), 1);
}

struct MAlphaCase {
    const char* name;
    std::int16_t type;
    float friction;
    bool warns;
};

class BishopMAlpha : public ::testing::TestWithParam<MAlphaCase> {};

// Column 5 has a base dipping steeply against the sliding (ay = -1): with
// t = tan 31 degrees and F = 1, m_alpha = cos(-1) + sin(-1) t = 0.035.
TEST_P(BishopMAlpha, WarnsForCoulombBasesWithFriction) {
    const MAlphaCase& k = GetParam();
    PlanarSlope p;
    p.cohesion = 20;
    p.phi_deg = 31;
    auto st = planar_project(p);
    test::set_inclination_y(*st, 1, 5, -1.0f);
    st->material_type(1) = k.type;
    st->material_friction_angle(1) = k.friction;
    st->material_cohesion_vertical(1) = 20;
    st->material_friction_angle_vertical(1) = k.friction;
    Recorded rec;
    rec.attach(*st);
    solve_bishop_janbu(*st);
    int warnings = 0;
    for (const auto& m : messages_of(*st)) warnings += m.rfind("M ALPHA = ", 0) == 0 ? 1 : 0;
    if (!k.warns) {
        EXPECT_EQ(warnings, 0);
        EXPECT_EQ(rec.dialogs.beeps, 0);
        return;
    }
    // One warning (and one beep) per iteration while |m_alpha| < 0.1.
    EXPECT_GE(warnings, 1);
    EXPECT_LE(warnings, st->solution_iteration_total);
    EXPECT_EQ(rec.dialogs.beeps, warnings);
    const double t = std::tan(static_cast<double>(kDegToRad * 31.0f));
    char expected[96];
    std::snprintf(expected, sizeof expected, "M ALPHA = %.4f IN COLUMN  5 ROW  1 MAT'L  1",
                  std::cos(-1.0) + std::sin(-1.0) * t);
    EXPECT_EQ(st->solution_messages(1), expected);  // the first, from the first iteration
}

INSTANTIATE_TEST_SUITE_P(Materials, BishopMAlpha,
                         ::testing::Values(MAlphaCase{"coulomb", 1, 31, true},
                                           MAlphaCase{"coulomb_no_friction", 1, 0, false},
                                           MAlphaCase{"anisotropic", 2, 31, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A base at phi - 90 degrees has m_alpha = cos a + sin a tan phi = 0 at F = 1:
// the solution goes on with finite values only, for both methods.
TEST(BishopMAlphaZero, NoNonFiniteValueReachesAResult) {
    for (const std::int16_t method : {1, 2}) {
        PlanarSlope p;
        p.cohesion = 20;
        p.phi_deg = 31;
        auto st = planar_project(p, method);
        const double phi = static_cast<double>(kDegToRad * 31.0f);
        test::set_inclination_y(*st, 1, 5, static_cast<float>(phi - kPi / 2));
        solve_bishop_janbu(*st);
        EXPECT_TRUE(std::isfinite(st->factor_of_safety));
        EXPECT_TRUE(std::isfinite(st->janbu_factor_of_safety));
        EXPECT_TRUE(std::isfinite(st->unbalanced_lateral_force));
        EXPECT_TRUE(std::isfinite(st->negative_normal_force));
        EXPECT_TRUE(std::isfinite(st->resisting_moment));
        for (int j = 1; j <= st->grid_cols; ++j) {
            EXPECT_TRUE(std::isfinite(st->col_normal_stress(1, j))) << j;
            EXPECT_TRUE(std::isfinite(st->col_local_fs(1, j))) << j;
        }
    }
}

// The lateral results are those of the last iteration's base normal forces N
// (normal stress times base area, as the columns keep them): the unbalanced
// lateral force is the sum of N nx over the columns, T+ that over the columns
// whose base rises across X, and NN the sum of the negative N (none here),
// for a solution of several iterations and with its lateral forces balanced.
TEST(BishopLateralSums, AreThoseOfTheLastIteration) {
    for (const bool steep : {false, true}) {
        SCOPED_TRACE(steep);
        auto st = test::asymmetric_sphere();
        if (steep) test::set_material(*st, 1, 20, 2, 40);
        solve_bishop_janbu(*st);
        ASSERT_GT(st->factor_of_safety, 0.0f);
        ASSERT_GE(st->solution_iteration_total, 4);
        ASSERT_GT(std::fabs(st->factor_of_safety - 1.0f), 0.1f);  // the first iteration's forces differ
        double lateral = 0, size = 0, positive = 0, negative = 0;
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j) {
                const double n = static_cast<double>(st->col_normal_stress(i, j)) * st->col_base_area(i, j);
                const double term = n * st->col_normal_component_x(i, j);
                lateral += term;
                size += std::fabs(term);
                if (st->col_base_slope_x(i, j) > 0.0f) positive += term;
                if (n < 0.0) negative -= n;
            }
        ASSERT_GT(size, 1000.0);
        EXPECT_NEAR(st->unbalanced_lateral_force, lateral, 1e-5 * size);
        EXPECT_NEAR(st->deepest_section_thrust, positive, 1e-5 * size);
        EXPECT_GT(std::fabs(st->deepest_section_thrust), 0.01 * size);
        EXPECT_EQ(st->negative_normal_force, static_cast<float>(negative));
    }
}

// ---- Rotation of the direction of sliding --------------------------------------------

TEST(BishopRotation, OnlyAShownSolutionTurnsTheInclinations) {
    // The reference: the inclinations turned by hand, solved without rotation.
    PlanarSlope p;
    p.cohesion = 5;
    const double theta = static_cast<double>(kDegToRad * 10.0f);
    // The slope the solution turns is the one built: tan alpha as a 4-byte float.
    const double ty = static_cast<float>(std::tan(static_cast<double>(p.alpha)));
    auto turned = planar_project(p);
    for (int j = 1; j <= turned->grid_cols; ++j) {
        const double turned_y = ty * std::cos(theta);
        const double turned_x = ty * std::cos(theta + 3.1415 / 2);
        turned->col_base_inclination_y(1, j) = static_cast<float>(std::atan(turned_y));
        turned->col_base_inclination_x(1, j) = static_cast<float>(std::atan(turned_x));
        turned->col_base_slope_y(1, j) = static_cast<float>(turned_y);
        turned->col_base_slope_x(1, j) = static_cast<float>(turned_x);
    }
    solve_bishop_janbu(*turned);
    auto unturned = planar_project(p);
    solve_bishop_janbu(*unturned);
    ASSERT_NE(turned->factor_of_safety, unturned->factor_of_safety);

    for (const bool shown : {false, true}) {
        auto st = planar_project(p);
        st->rotation_angle = 10;
        st->show_solution = shown ? kTrue : kFalse;
        solve_bishop_janbu(*st);
        if (shown) {
            EXPECT_EQ(st->rotation_angle, 10.0f);
            EXPECT_EQ(st->factor_of_safety, turned->factor_of_safety);
        } else {
            EXPECT_EQ(st->rotation_angle, 0.0f);
            EXPECT_EQ(st->factor_of_safety, unturned->factor_of_safety);
        }
        // Either way the built surface keeps its own inclinations.
        EXPECT_EQ(st->col_base_inclination_y(1, 3), p.alpha);
        EXPECT_EQ(st->col_base_inclination_x(1, 3), 0.0f);
        EXPECT_EQ(st->col_base_slope_y(1, 3), static_cast<float>(ty));
        EXPECT_EQ(st->col_base_slope_x(1, 3), 0.0f);
    }
}

}  // namespace
}  // namespace vek
