#pragma once
// What the parallel search tests share: a recorder of what a search shows, the
// slopes searched, the cases (grid and automatic searches, methods, pauses,
// Exit, a crack, a turned direction), a search of a case on a number of
// threads and the project after it as text with every value to the bit.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "render/force_arrows.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/search_records.h"
#include "search/trial_evaluator.h"

namespace vek::test::parallel {

inline std::string bits(float v) {
    std::ostringstream o;
    o << std::hex << std::bit_cast<std::uint32_t>(v);
    return o.str();
}

template <typename T>
inline std::uint64_t checksum(const T* data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n * sizeof(T); ++k) h = (h ^ p[k]) * 1099511628211ull;
    return h;
}

// What a search shows, written down call by call with every value to the bit;
// a pause is asked for when trial `pause_at` is recorded, and ended with Exit
// when `exit` is set.
struct Recorder final : SearchObserver {
    explicit Recorder(State& st) : st_(st) {}
    State& st_;
    std::vector<std::string> log;
    int pause_at = -1;
    bool exit = false;

    void show_trial_record(float fs, std::int16_t n, float y, float z, float r, float volume, float columns,
                           float messages, float unbalanced, float weight) override {
        log.push_back("record " + std::to_string(n) + " " + bits(fs) + " " + bits(y) + " " + bits(z) + " " + bits(r) +
                      " " + bits(volume) + " " + bits(columns) + " " + bits(messages) + " " + bits(unbalanced) + " " +
                      bits(weight));
        if (n == pause_at) st_.search_pause_requested = kTrue;
    }
    void draw_trial_profile(const State& context) override {
        const int row = st_.current_section < 1 ? 1 : st_.current_section;
        const float* zs = context.surface_elevation.row(context.surface_count, row);
        log.push_back("profile " + std::to_string(checksum(zs + 1, static_cast<std::size_t>(context.grid_cols))) +
                      " fs " + bits(st_.factor_of_safety) + " bands " + band_flags());
    }
    void paint_trial_cell(float y, float z, float w, float h) override {
        log.push_back("cell " + bits(y) + " " + bits(z) + " " + bits(w) + " " + bits(h) + " " + band_flags());
    }
    void draw_safety_factor_legend() override {
        log.push_back("legend " + bits(st_.search_fs_min) + " " + bits(st_.search_fs_max));
    }
    void show_search_end_buttons() override { log.push_back("end buttons"); }
    void wait_at_pause() override {
        log.push_back("pause at " + std::to_string(st_.search_trial_count));
        if (exit) st_.search_pause_requested = kFalse;
    }
    void resume_after_pause() override { log.push_back("resume"); }
    void search_finished(SearchEnd end, int failed) override {
        log.push_back("finished " + std::to_string(static_cast<int>(end)) + " " + std::to_string(failed));
    }

    std::string band_flags() const {
        std::ostringstream o;
        for (const auto f :
             {st_.fs_band_critical, st_.fs_band_negative, st_.fs_band_0_5, st_.fs_band_1_0, st_.fs_band_1_2,
              st_.fs_band_1_4, st_.fs_band_1_8, st_.fs_band_2_3, st_.fs_band_3_0, st_.fs_band_above_3})
            o << (f != 0 ? '1' : '0');
        return o.str();
    }
};

// The ground of the slopes below: toe flat at 20 up to Y = 30, a 1:2 face to
// 40 at Y = 50 that leans a little along X, crest flat to Y = 80.
inline double slope_ground(double x, double y) {
    const double face = y <= 30 ? 20 : (y >= 50 ? 40 : 20 + (y - 30));
    return face + 0.05 * x;
}

// A three-dimensional slope on that ground: a weaker layer below 24 + Y / 10,
// a water table, and a flat toe that gives trials with no driving force.
// (`piezos` water tables, all alike, make more surfaces that change nothing.)
inline std::unique_ptr<State> slope(int rows, int cols, int piezos = 1) {
    test::Grid g;
    g.rows = rows;
    g.cols = cols;
    g.xmin = 0;
    g.xmax = 40;
    g.ymin = 0;
    g.ymax = 80;
    g.layers = 2;
    g.piezos = piezos;
    auto st = test::make_project(g);
    const auto ground = slope_ground;
    test::set_surface(*st, 1, [&](double x, double y) { return std::min(ground(x, y), 24 + y / 10); });
    test::set_surface(*st, 2, ground);
    for (int k = 3; k < 3 + piezos; ++k)
        test::set_surface(*st, k, [&](double x, double y) { return ground(x, y) - 6; });  // water table
    test::set_material(*st, 1, 20, 5, 22);
    test::set_material(*st, 2, 19, 12, 30);
    st->material_pore_pressure(1) = -1;  // below the water table
    st->material_pore_pressure(2) = -1;
    st->surface_type = kSurfaceEllipsoid;
    st->ellipsoid_centre_x = 20;
    st->ellipsoid_aspect_ratio = 0.6f;
    return st;
}

struct Case {
    const char* name;
    SearchKind kind;
    std::int16_t method;
    int pause_at;  // -1: none
    bool exit;
    std::int16_t crack_mode;
    float rotation;
    // An automatic search's start centre Y and Z, centre spacing, tangent
    // plane and tangent-plane spacing.
    float start[5] = {30, 56, 3, 16, 1.5f};
    bool common_point = false;  // radii through (28, 21) instead
};

struct Outcome {
    std::vector<std::string> log;
    std::vector<std::string> state;
    long long solved = 0;
    double active_columns = 0;
    int passes = 0;               // of an automatic search
    long long guessed_right = 0;  // passes the workers had guessed and evaluated ahead
};

// The project after the search, as text with every value to the bit.
inline std::vector<std::string> describe(const State& st) {
    std::vector<std::string> d;
    const auto add = [&](const std::string& name, const std::string& value) { d.push_back(name + " " + value); };
    add("trials", std::to_string(st.search_trial_count));
    add("failed", std::to_string(st.search_failed_trial_count));
    add("end", std::to_string(static_cast<int>(st.search_end_reason)));
    add("kept", std::to_string(st.search_best_kept));
    add("best", bits(st.best_trial_fs) + " " + std::to_string(st.best_trial_number) + " " +
                    bits(st.best_trial_centre_y) + " " + bits(st.best_trial_centre_z) + " " +
                    bits(st.best_trial_radius) + " " + bits(st.best_trial_volume) + " " +
                    std::to_string(st.best_trial_pattern_index));
    add("current", bits(st.current_trial_fs) + " " + std::to_string(st.current_trial_number));
    add("range", bits(st.search_fs_min) + " " + bits(st.search_fs_max) + " " + std::to_string(st.search_fs_range_set));
    add("steps", std::to_string(st.radius_step_number) + " " + std::to_string(st.radius_step_direction) + " " +
                     std::to_string(st.search_centre_index));
    add("history count", std::to_string(st.search_history_count));
    for (int n = 1; n <= st.search_history_count; ++n)
        add("history " + std::to_string(n), bits(st.trial_history_fs(n)) + " " + bits(st.trial_history_y(n)) + " " +
                                                bits(st.trial_history_z(n)) + " " + bits(st.trial_history_radius(n)) +
                                                " " + bits(st.trial_history_volume(n)) + " " +
                                                std::to_string(st.trial_history_failed(n)));
    add("solution", bits(st.factor_of_safety) + " " + bits(st.slide_volume) + " " + bits(st.slide_weight) + " " +
                        bits(st.active_column_count) + " " + bits(st.moment_centre_y) + " " + bits(st.moment_centre_z) +
                        " " + bits(st.lambda_coefficient) + " " + std::to_string(st.trial_failed) + " " +
                        std::to_string(st.tension_crack_too_deep));
    add("trial", bits(st.trial_centre_y) + " " + bits(st.trial_centre_z) + " " + bits(st.trial_radius));
    add("loads", bits(st.external_force_vertical) + " " + bits(st.external_force_horizontal) + " " +
                     bits(st.toe_water_thrust) + " " + bits(st.crack_water_thrust) + " " + bits(st.largest_force));
    for (int n = 1; n <= st.external_force_count; ++n)
        add("force " + std::to_string(n), std::to_string(st.external_force_vertical_skipped(n)) + " " +
                                              std::to_string(st.external_force_horizontal_skipped(n)));
    for (int m = 1; m <= st.solution_message_count; ++m) add("message", st.solution_messages(m));
    add("surfaces", std::to_string(checksum(st.surface_elevation.surface(0),
                                            st.surface_elevation.surface_stride() *
                                                static_cast<std::size_t>(st.surface_elevation.surfaces() + 1))));
    const auto grid = [&](const char* name, const auto& a) {
        add(name, std::to_string(checksum(a.raw().data(), a.raw().size())));
    };
    grid("col_weight", st.col_weight);
    grid("col_base_area", st.col_base_area);
    grid("col_local_fs", st.col_local_fs);
    grid("col_normal_stress", st.col_normal_stress);
    grid("col_base_inclination_x", st.col_base_inclination_x);
    grid("col_base_inclination_y", st.col_base_inclination_y);
    grid("col_discontinuity", st.col_discontinuity);
    grid("col_pore_pressure", st.col_pore_pressure);
    grid("col_friction_angle", st.col_friction_angle);
    grid("col_base_material", st.col_base_material);
    grid("col_interslice_force", st.col_interslice_force);
    grid("col_internal_strength_ratio", st.col_internal_strength_ratio);
    for (int i = 1; i <= st.grid_rows; ++i)
        add("row " + std::to_string(i), bits(st.row_toe_thrust(i)) + " " + bits(st.row_crack_thrust(i)) + " " +
                                            bits(st.row_crack_thrust_z(i)) + " " + bits(st.row_balance_coefficient(i)));
    return d;
}

// The case's method, crack, rotation and search set-up on `st`.
inline void set_up_case(State& st, const Case& c);

inline std::unique_ptr<State> project_for(const Case& c) {
    auto st = slope(11, 41);
    set_up_case(*st, c);
    return st;
}

inline void set_up_case(State& st_ref, const Case& c) {
    State* st = &st_ref;
    st->analysis_method = c.method;
    st->tension_crack_mode = c.crack_mode;
    st->tension_crack_y = 58;
    st->tension_crack_water_percent = 50;
    st->rotation_angle = c.rotation;
    if (c.kind == SearchKind::Grid) {
        auto& r = st->grid_search_record;
        r(4) = 16;  // tangent planes from 16, 1.5 apart
        r(8) = 1.5f;
        // Centres from over the toe to behind the crest; the highest circles
        // leave the grid.
        EXPECT_TRUE(build_grid_search_centres(*st, 20, 62, 44, 46, 7, 5));
    } else {
        auto& r = st->auto_search_record;
        for (int k = 0; k < 5; ++k) r(k + 2) = c.start[k];
        r(8) = 28;
        r(9) = 21;
        st->auto_search_common_point = c.common_point ? 1 : 0;
    }
    begin_search(*st, c.kind);
}

// Counts the passes of an automatic search.
struct PassCounter final : TrialEvaluator {
    explicit PassCounter(TrialEvaluator& inner) : inner_(inner) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        return inner_.evaluate(y, z, r, out);
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    void expect_centres(const ExpectedCentre* centres, int count) override { inner_.expect_centres(centres, count); }
    void forget_expected() override { inner_.forget_expected(); }
    void expect_auto_pass(const ExpectedCentre* centres, int count, const AutoSearchPasses& passes) override {
        ++passes_made;
        inner_.expect_auto_pass(centres, count, passes);
    }
    TrialEvaluator& inner_;
    int passes_made = 0;
};

// The trial contexts of the evaluators made while it lives hold only what
// each trial is given (check_trial_contexts): a trial that read past it
// would give what one thread does not.
class CheckedContexts {
public:
    CheckedContexts() : kept_(trial_contexts_checked()) { check_trial_contexts(true); }
    ~CheckedContexts() { check_trial_contexts(kept_); }
    CheckedContexts(const CheckedContexts&) = delete;
    CheckedContexts& operator=(const CheckedContexts&) = delete;

private:
    bool kept_;
};

// The case's search of `st` (set up for it) on `threads` threads, their
// contexts checked.
inline Outcome run_on(std::unique_ptr<State> st, const Case& c, int threads) {
    const CheckedContexts checked;
    Recorder rec(*st);
    rec.pause_at = c.pause_at;
    rec.exit = c.exit;
    Outcome out;
    {
        std::unique_ptr<StateTrialEvaluator> serial;
        std::unique_ptr<ParallelTrialEvaluator> parallel;
        TrialEvaluator* ev;
        if (threads == 1) {
            serial = std::make_unique<StateTrialEvaluator>(*st);
            ev = serial.get();
        } else {
            parallel = std::make_unique<ParallelTrialEvaluator>(*st, threads);
            ev = parallel.get();
        }
        PassCounter counter(*ev);
        SearchEngine engine(*st, counter, rec);
        if (c.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
        out.solved = serial ? serial->trials_solved() : parallel->trials_solved();
        out.active_columns = serial ? serial->active_columns_solved() : parallel->active_columns_solved();
        out.passes = counter.passes_made;
        if (parallel) out.guessed_right = parallel->passes_guessed_right();
    }
    out.log = std::move(rec.log);
    out.state = describe(*st);
    return out;
}

inline Outcome run(const Case& c, int threads) { return run_on(project_for(c), c, threads); }

inline bool contains(const std::vector<std::string>& log, const std::string& start) {
    for (const auto& line : log)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

inline const Case kCases[] = {
    {"grid bishop", SearchKind::Grid, 1, -1, false, 0, 0},
    {"grid spencer", SearchKind::Grid, 3, -1, false, 0, 0},
    {"grid pause continue", SearchKind::Grid, 1, 17, false, 0, 0},
    {"grid pause exit", SearchKind::Grid, 1, 23, true, 0, 0},
    {"grid crack and turned", SearchKind::Grid, 2, -1, false, 1, 15},
    {"auto bishop", SearchKind::Automatic, 1, -1, false, 0, 0},
    {"auto morgenstern-price", SearchKind::Automatic, 4, -1, false, 0, 0},
    {"auto pause continue", SearchKind::Automatic, 1, 9, false, 0, 0},
    {"auto pause exit", SearchKind::Automatic, 1, 6, true, 1, 0},
    // From below and in front of the critical centre: eleven passes, in which
    // the best centre moves on from one centre to the next as the pass goes
    // (1, 2, then 3) and, in one, is found only at the pass's last centre, so
    // that what the workers guess early in a pass is often not where it goes.
    {"auto long walk", SearchKind::Automatic, 1, -1, false, 0, 0, {44, 52, 1.5f, 16, 1.0f}},
    {"auto long walk janbu", SearchKind::Automatic, 2, -1, false, 1, 10, {44, 52, 1.5f, 16, 1.0f}},
    {"auto through a common point", SearchKind::Automatic, 1, -1, false, 0, 0, {44, 52, 1.5f, 16, 1.0f}, true},
    // Paused in passes whose centres the workers evaluated ahead.
    {"auto pause continue in a guessed pass", SearchKind::Automatic, 1, 97, false, 0, 0, {44, 52, 1.5f, 16, 1.0f}},
    {"auto pause exit in a guessed pass", SearchKind::Automatic, 1, 140, true, 0, 0, {44, 52, 1.5f, 16, 1.0f}},
};

// The first line where two descriptions differ.
inline std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (a[k] != b[k]) return "line " + std::to_string(k) + ": " + a[k] + " | " + b[k];
    if (a.size() != b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "";
}

// A slope of three layers on the ground of `slope`: a strong layer below
// 14 + Y / 8 that comes up to the ground along the toe's edge (Y 0..4) and
// behind the crest at X 36 and beyond (Y 70 and beyond), a hard layer when
// `hard`; a weak layer below 24 + Y / 10; a water table 6 below the ground. A
// composite surface has a wedge plane at 21 rising 2 degrees toward +Y, above
// the ground of the toe and cutting the slope under the face, along a
// discontinuity.
inline std::unique_ptr<State> layered_slope(std::int16_t type, bool hard, int rows = 11, int cols = 41) {
    test::Grid g;
    g.rows = rows;
    g.cols = cols;
    g.xmax = 40;
    g.ymax = 80;
    g.layers = 3;
    g.piezos = 1;
    g.discontinuities = 1;
    auto st = test::make_project(g);
    const auto ground = slope_ground;
    test::set_surface(*st, 1, [&](double x, double y) {
        if (y <= 4 || (x >= 36 && y >= 70)) return ground(x, y);
        return std::min(ground(x, y), 14 + y / 8);
    });
    test::set_surface(*st, 2, [&](double x, double y) { return std::min(ground(x, y), 24 + y / 10); });
    test::set_surface(*st, 3, ground);
    test::set_surface(*st, 4, [&](double x, double y) { return ground(x, y) - 6; });
    test::set_material(*st, 1, 22, 40, hard ? 85.0f : 40.0f);
    test::set_material(*st, 2, 20, 5, 22);
    test::set_material(*st, 3, 19, 12, 30);
    test::set_material(*st, 4, 0, 3, 18);
    for (int m = 1; m <= 3; ++m) st->material_pore_pressure(m) = -1;
    st->surface_type = type;
    st->plane_count = 1;
    st->plane_x(1) = 20;
    st->plane_y(1) = 30;
    st->plane_z(1) = 21;
    st->plane_dip(1) = 2;
    st->plane_dip_direction(1) = 0;
    st->plane_discontinuity(1) = 1;
    st->ellipsoid_centre_x = 20;
    st->ellipsoid_aspect_ratio = 0.6f;
    return st;
}

// The trials of a composite surface or a hard layer as the search evaluated
// them before their box versions, kept as the reference: every trial cleared,
// built, prepared, checked and solved over the whole grid, in the project;
// the end of the search clears the per-column results and solves the last
// trial solved again, then builds the last trial built.
class WholeGridTrials final : public TrialEvaluator {
public:
    explicit WholeGridTrials(State& st) : st_(st), silent_(st) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        unsettled_ = true;
        build_whole(y, z, r);
        check_sliding_surface(st_);
        if (st_.trial_failed) return TrialStatus::CheckFailed;
        solve_whole();
        solved_ = {y, z, r};
        any_solved_ = true;
        out = trial_solution_of(st_);
        if (st_.solution_out_of_memory != kFalse) return TrialStatus::OutOfMemory;
        return usable_factor_of_safety(out.factor_of_safety) ? TrialStatus::Solved : TrialStatus::SolutionFailed;
    }
    void build(float y, float z, float r) override {
        build_whole(y, z, r);
        compute_max_force(st_);
    }
    const State& context() const override { return st_; }
    void finish_trials() override {
        if (!unsettled_) return;
        unsettled_ = false;
        const Point built = built_;
        if (any_solved_) {
            any_solved_ = false;
            clear_column_results(st_, whole_grid(st_.grid_rows, st_.grid_cols));
            build_whole(solved_.y, solved_.z, solved_.r);
            check_sliding_surface(st_);
            solve_whole();
            if (solved_.y == built.y && solved_.z == built.z && solved_.r == built.r) return;
        }
        build_whole(built.y, built.z, built.r);
        check_sliding_surface(st_);
    }

private:
    struct Point {
        float y = 0, z = 0, r = 0;
    };
    void build_whole(float y, float z, float r) {
        st_.trial_centre_y = y;
        st_.trial_centre_z = z;
        st_.trial_radius = r;
        built_ = {y, z, r};
        clear_sliding_surface(st_);
        build_ellipsoid_surface(st_);
        if (st_.surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(st_);
        prepare_sliding_surface(st_);
    }
    void solve_whole() {
        st_.show_solution = kFalse;
        if (uses_interslice_forces(st_.analysis_method)) solve_spencer_morgenstern_price(st_);
        else solve_bishop_janbu(st_);
    }
    State& st_;
    StateTrialEvaluator silent_;  // only for its silent solution window and dialogs
    bool unsettled_ = false, any_solved_ = false;
    Point solved_, built_;
};

// Trial n of the search `searched` holds, built and solved alone over the
// whole grid in `alone` (a project as the search's was before it): it fails
// where the search's trial failed, and otherwise gives the same factor of
// safety and volume to the bit. True when it was solved.
inline bool expect_solved_alone(const State& searched, int n, State& alone) {
    WholeGridTrials ev(alone);
    TrialSolution solution;
    const TrialStatus status = ev.evaluate(searched.trial_history_y(n), searched.trial_history_z(n),
                                           searched.trial_history_radius(n), solution);
    if (searched.trial_history_failed(n) != 0) {
        EXPECT_NE(status, TrialStatus::Solved);
        return false;
    }
    EXPECT_EQ(status, TrialStatus::Solved);
    EXPECT_EQ(bits(solution.factor_of_safety), bits(searched.trial_history_fs(n)));
    EXPECT_EQ(bits(solution.slide_volume), bits(searched.trial_history_volume(n)));
    return status == TrialStatus::Solved;
}

// The case's search of `st` with the reference above.
inline Outcome run_whole_grid(std::unique_ptr<State> st, const Case& c) {
    Recorder rec(*st);
    rec.pause_at = c.pause_at;
    rec.exit = c.exit;
    Outcome out;
    {
        WholeGridTrials ev(*st);
        SearchEngine engine(*st, ev, rec);
        if (c.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
    }
    out.log = std::move(rec.log);
    out.state = describe(*st);
    return out;
}

}  // namespace vek::test::parallel
