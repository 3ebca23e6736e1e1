// Searches with the real builders and solvers on a one-row slope whose critical
// circle is known from the literature: the simple homogeneous slope of the
// ACADS slope-stability survey, problem 1(a) (Giam and Donald, 1989; Donald
// and Giam, 1992): a 2:1 slope 10 high, c' = 3 kPa, phi' = 19.6 degrees,
// unit weight 20 kN/m3, no water. The critical circle has a factor of safety
// of 0.99 by Bishop's simplified method (the referee answer is 1.00 with the
// rigorous methods).
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "search/search_engine.h"
#include "search/search_records.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

constexpr double kPublishedBishop = 0.99;

// Toe flat at 25 for Y <= 30, the 2:1 face up to 35 at Y = 50, crest flat to
// Y = 70; the slide moves toward -Y.
double acads_ground(double, double y) {
    if (y <= 30) return 25;
    if (y >= 50) return 35;
    return 25 + (y - 30) / 2;
}

std::unique_ptr<State> acads_slope(int cols = 501) {
    test::Grid g;
    g.rows = 1;
    g.cols = cols;
    g.ymin = 20;
    g.ymax = 70;
    auto st = test::make_project(g);
    test::set_surface(*st, 1, acads_ground);
    test::set_material(*st, 1, 20, 3, 19.6f);
    st->surface_type = kSurfaceEllipsoid;
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_aspect_ratio = 1;
    return st;
}

// Every recorded trial, with its history entry.
struct Recorder final : SearchObserver {
    std::vector<float> fs;
    void show_trial_record(float f, std::int16_t n, float, float, float, float, float, float, float, float) override {
        if (n > static_cast<std::int16_t>(fs.size())) fs.push_back(f);
    }
};

struct Outcome {
    float fs, y, z, r;
    int trials;
    SearchEnd end;
    std::vector<float> recorded;
    std::string text() const {
        std::ostringstream o;
        o << fs << " " << y << " " << z << " " << r << " " << trials;
        return o.str();
    }
};

Outcome grid_search(std::int16_t method = 1) {
    auto st = acads_slope();
    st->analysis_method = method;
    auto& r = st->grid_search_record;
    r(4) = 24;   // tangent planes from elevation 24
    r(8) = 0.5;  // 0.5 apart
    EXPECT_TRUE(build_grid_search_centres(*st, 22, 62, 46, 46, 13, 9));
    begin_search(*st, SearchKind::Grid);
    Recorder rec;
    StateTrialEvaluator ev(*st);
    SearchEngine engine(*st, ev, rec);
    engine.run_grid_search();
    return {st->best_trial_fs,
            st->best_trial_centre_y,
            st->best_trial_centre_z,
            st->best_trial_radius,
            st->search_trial_count,
            st->search_end_reason,
            rec.fs};
}

Outcome auto_search(std::int16_t method = 1) {
    auto st = acads_slope();
    st->analysis_method = method;
    auto& r = st->auto_search_record;
    r(2) = 40;  // start centre
    r(3) = 55;
    r(4) = 1;   // centre spacing
    r(5) = 24;  // tangent planes
    r(6) = 0.5;
    begin_search(*st, SearchKind::Automatic);
    Recorder rec;
    StateTrialEvaluator ev(*st);
    SearchEngine engine(*st, ev, rec);
    engine.run_auto_search();
    return {st->best_trial_fs,
            st->best_trial_centre_y,
            st->best_trial_centre_z,
            st->best_trial_radius,
            st->search_trial_count,
            st->search_end_reason,
            rec.fs};
}

TEST(SearchOnASlope, BothSearchesReachThePublishedCriticalCircle) {
    for (const Outcome& o : {grid_search(), auto_search()}) {
        SCOPED_TRACE(o.text());
        EXPECT_EQ(o.end, SearchEnd::Normal);
        EXPECT_NEAR(o.fs, kPublishedBishop, 0.01 * kPublishedBishop);
        // The best is never above a successful recorded trial.
        ASSERT_FALSE(o.recorded.empty());
        EXPECT_EQ(o.fs, *std::min_element(o.recorded.begin(), o.recorded.end()));
    }
}

TEST(SearchOnASlope, RunningASearchTwiceGivesTheSameResult) {
    const Outcome a = auto_search(3);
    const Outcome b = auto_search(3);
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(a.recorded, b.recorded);
    EXPECT_NEAR(a.fs, 1.0, 0.02);  // Spencer: the referee answer 1.00
}

TEST(SearchOnASlope, TheBestSurfaceIsOnTheGridAtTheEnd) {
    auto st = acads_slope();
    st->auto_search_record(2) = 40;
    st->auto_search_record(3) = 55;
    st->auto_search_record(4) = 1;
    st->auto_search_record(5) = 24;
    st->auto_search_record(6) = 0.5;
    begin_search(*st, SearchKind::Automatic);
    SearchObserver silent;
    {
        StateTrialEvaluator ev(*st);
        SearchEngine engine(*st, ev, silent);
        engine.run_auto_search();
    }
    // Solving what is on the grid gives the best trial's factor of safety.
    const float best = st->best_trial_fs;
    check_sliding_surface(*st);
    ASSERT_EQ(st->trial_failed, kFalse);
    solve_bishop_janbu(*st);
    EXPECT_EQ(st->factor_of_safety, best);
}

TEST(SearchOnASlope, SilentTrialsIgnoreEscAndShowNoBox) {
    auto st = acads_slope();
    begin_search(*st, SearchKind::Grid);
    RecordedSolution window;
    window.on_yield = [&](int) { st->solution_abort_requested = kTrue; };  // Esc at every yield
    st->services.solution = &window;
    TrialSolution with_esc;
    {
        StateTrialEvaluator ev(*st, std::chrono::milliseconds(0));
        EXPECT_EQ(ev.evaluate(40, 50, 26, with_esc), TrialStatus::Solved);
        // The solver's boxes go nowhere while the evaluator exists.
        EXPECT_NE(st->services.dialogs, nullptr);
        EXPECT_EQ(st->services.dialogs->message(kNotConverging), MessageAnswer::Ok);
    }
    EXPECT_GT(window.yields, 0);
    EXPECT_EQ(st->services.solution, &window);  // given back
    EXPECT_EQ(st->services.dialogs, nullptr);
    st->services.solution = nullptr;
    TrialSolution without;
    StateTrialEvaluator ev(*st);
    ASSERT_EQ(ev.evaluate(40, 50, 26, without), TrialStatus::Solved);
    EXPECT_EQ(with_esc.factor_of_safety, without.factor_of_safety);
}

}  // namespace
}  // namespace vek
