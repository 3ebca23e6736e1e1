// Searches whose trials run on worker threads give exactly what a search on one
// thread gives: the same calls to the windows in the same order with the same
// values (records, profiles drawn, cells, pauses), the same history, best
// trial, counters and band flags, and the same project at the end, with
// failed trials, refused trials, descents, a pause and an Exit at chosen trials.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/row_bands.h"
#include "analysis/row_help.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "render/force_arrows.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/search_records.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

std::string bits(float v) {
    std::ostringstream o;
    o << std::hex << std::bit_cast<std::uint32_t>(v);
    return o.str();
}

template <typename T>
std::uint64_t checksum(const T* data, std::size_t n) {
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
double slope_ground(double x, double y) {
    const double face = y <= 30 ? 20 : (y >= 50 ? 40 : 20 + (y - 30));
    return face + 0.05 * x;
}

// A three-dimensional slope on that ground: a weaker layer below 24 + Y / 10,
// a water table, and a flat toe that gives trials with no driving force.
// (`piezos` water tables, all alike, make more surfaces that change nothing.)
std::unique_ptr<State> slope(int rows, int cols, int piezos = 1) {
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
std::vector<std::string> describe(const State& st) {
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
void set_up_case(State& st, const Case& c);

std::unique_ptr<State> project_for(const Case& c) {
    auto st = slope(11, 41);
    set_up_case(*st, c);
    return st;
}

// The same with `piezos` water tables.
std::unique_ptr<State> slope_for_case(const Case& c, int piezos) {
    auto st = slope(11, 41, piezos);
    set_up_case(*st, c);
    return st;
}

void set_up_case(State& st_ref, const Case& c) {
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

// The case's search of `st` (set up for it) on `threads` threads.
Outcome run_on(std::unique_ptr<State> st, const Case& c, int threads) {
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

Outcome run(const Case& c, int threads) { return run_on(project_for(c), c, threads); }

bool contains(const std::vector<std::string>& log, const std::string& start) {
    for (const auto& line : log)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

const Case kCases[] = {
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

// The evaluator of a search on `threads` threads: the trials in the project
// itself on one, side by side on more.
std::unique_ptr<TrialEvaluator> evaluator_on(State& st, int threads) {
    if (threads == 1) return std::make_unique<StateTrialEvaluator>(st);
    return std::make_unique<ParallelTrialEvaluator>(st, threads);
}

// A grid search over 4 x 3 centres from `setup` (upper left Y and Z, lower
// right Y and Z, tangent plane, its spacing), or, without one, the automatic
// search from (30, 56) with 3 x 16 steps of 1.5.
void run_search_of(State& st, SearchEngine& engine, const float* setup) {
    if (setup != nullptr) {
        st.grid_search_record(4) = setup[4];
        st.grid_search_record(8) = setup[5];
        EXPECT_TRUE(build_grid_search_centres(st, setup[0], setup[1], setup[2], setup[3], 4, 3));
        begin_search(st, SearchKind::Grid);
        engine.run_grid_search();
        return;
    }
    begin_search(st, SearchKind::Automatic);
    st.auto_search_record(2) = 30;
    st.auto_search_record(3) = 56;
    st.auto_search_record(4) = 3;
    st.auto_search_record(5) = 16;
    st.auto_search_record(6) = 1.5f;
    engine.run_auto_search();
}

// The first line where two descriptions differ.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (a[k] != b[k]) return "line " + std::to_string(k) + ": " + a[k] + " | " + b[k];
    if (a.size() != b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "";
}

TEST(ParallelSearch, EveryThreadCountGivesWhatOneThreadGives) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome one = run(c, 1);
        // The case holds what it is meant to: recorded trials, descents (more
        // records than centres), a pause where one was asked for.
        ASSERT_TRUE(contains(one.log, "record 1 "));
        if (c.kind == SearchKind::Automatic && !c.exit) {
            ASSERT_GE(one.passes, 3);
        }
        if (c.pause_at > 0) {
            ASSERT_TRUE(contains(one.log, "pause at "));
            EXPECT_EQ(contains(one.log, "resume"), !c.exit);
        }
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const Outcome many = run(c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
            // Every pass after the first was guessed from the one before and
            // its trials evaluated ahead.
            if (c.kind == SearchKind::Automatic && !c.exit) {
                EXPECT_EQ(many.guessed_right, many.passes - 1);
            }
        }
    }
}

// A search of `kind` over `st` on `threads` threads, run to its end: what it
// recorded and the project as it ends at the largest trial number.
Outcome search_to_the_trial_limit(State& st, SearchKind kind, int threads) {
    begin_search(st, kind);
    Recorder rec(st);
    Outcome out;
    {
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(st, threads);
        SearchEngine engine(st, *ev, rec);
        if (kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
    }
    out.log = std::move(rec.log);
    out.state = describe(st);
    EXPECT_EQ(st.search_end_reason, SearchEnd::TrialLimit);
    EXPECT_EQ(st.search_trial_count, kMaxSearchTrials);
    return out;
}

// `search(threads)` gives on 2 and on 8 threads what it gives on one.
template <class Search>
void expect_the_same_on_more_threads(const Search& search) {
    const Outcome one = search(1);
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        const Outcome many = search(threads);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
    }
}

// A search that reaches the largest trial number ends at the same trial, with
// the same best, on any number of threads; what the workers evaluated beyond it
// is never recorded.
TEST(ParallelSearch, TheTrialLimitFallsOnTheSameTrial) {
    expect_the_same_on_more_threads([](int threads) {
        auto st = slope(1, 31);
        st->ellipsoid_centre_x = 0;
        auto& r = st->grid_search_record;
        r(4) = 16;
        r(8) = 0.25f;
        EXPECT_TRUE(build_grid_search_centres(*st, 20, 70, 44, 46, 120, 90));  // 10,800 centres
        Outcome out = search_to_the_trial_limit(*st, SearchKind::Grid, threads);
        EXPECT_LT(st->search_centre_index, st->search_centre_last);
        return out;
    });
}

// The same for an automatic search that reaches the largest trial number, in
// tiny steps on a one-row grid: the passes evaluated ahead beyond the limit are
// thrown away.
TEST(ParallelSearch, AnAutomaticSearchEndsAtTheTrialLimitAsOnOneThread) {
    expect_the_same_on_more_threads([](int threads) {
        auto st = slope(1, 31);
        st->ellipsoid_centre_x = 0;
        auto& r = st->auto_search_record;
        r(2) = 44;
        r(3) = 52;
        r(4) = 0.004f;
        r(5) = 16;
        r(6) = 0.01f;
        return search_to_the_trial_limit(*st, SearchKind::Automatic, threads);
    });
}

// One evaluator for several searches, as the benchmarks use it: small
// surfaces at the toe, then at the crest, then an automatic search.
TEST(ParallelSearch, SearchesOneAfterAnotherWithOneEvaluator) {
    const auto searches = [](int threads) {
        auto st = project_for(kCases[0]);
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
        Recorder rec(*st);
        SearchEngine engine(*st, *ev, rec);
        std::vector<std::string> all;
        const float setups[2][6] = {{14, 30, 30, 26, 17, 1}, {56, 50, 72, 46, 37, 1}};
        for (int n = 0; n < 3; ++n) {
            run_search_of(*st, engine, n < 2 ? setups[n] : nullptr);
            EXPECT_EQ(st->search_best_kept, kTrue) << n;
            const auto d = describe(*st);
            all.insert(all.end(), d.begin(), d.end());
        }
        all.insert(all.end(), rec.log.begin(), rec.log.end());
        return all;
    };
    EXPECT_EQ(first_difference(searches(4), searches(1)), "");
}

// A project that holds the results of an earlier search (run on one thread,
// over other centres) ends a search on several threads as it ends it on one:
// what the earlier solutions left, within the new trials' reach and outside
// it, is cleared or kept alike.
TEST(ParallelSearch, ResultsLeftByAnEarlierSearchEndAlike) {
    for (const Case& c : {kCases[0], kCases[4], kCases[5]}) {
        SCOPED_TRACE(c.name);
        const auto second_search = [&](int threads) {
            auto st = project_for(c);
            Recorder rec(*st);
            {
                // The earlier search: a grid of centres behind the crest.
                StateTrialEvaluator first(*st);
                SearchEngine engine(*st, first, rec);
                EXPECT_TRUE(build_grid_search_centres(*st, 56, 50, 72, 46, 4, 3));
                st->grid_search_record(4) = 37;
                st->grid_search_record(8) = 1;
                begin_search(*st, SearchKind::Grid);
                engine.run_grid_search();
                EXPECT_EQ(st->search_best_kept, kTrue);
            }
            const auto again = project_for(c);  // the set-up of the case, as it was
            st->grid_search_record = again->grid_search_record;
            EXPECT_TRUE(build_grid_search_centres(*st, 20, 62, 44, 46, 7, 5));
            begin_search(*st, c.kind);
            std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
            SearchEngine engine(*st, *ev, rec);
            if (c.kind == SearchKind::Grid) engine.run_grid_search();
            else engine.run_auto_search();
            ev.reset();
            auto all = describe(*st);
            all.insert(all.end(), rec.log.begin(), rec.log.end());
            return all;
        };
        const auto one = second_search(1);
        for (const int threads : {3, 8}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(first_difference(second_search(threads), one), "");
        }
    }
}

// What the project holds before a search: the solution over the whole grid
// of an ellipsoid wider than any trial of the cases (per-column results, the
// interslice grids of the rigorous methods, messages) and its sliding surface
// with its inclinations, left there as a solution from the Solve menu leaves
// them.
// The search's own set-up (begin_search) is left as it was.
void solve_a_wide_surface(State& st) {
    const float x = st.trial_centre_x, ratio = st.trial_aspect_ratio;
    {
        StateTrialEvaluator wide(st);
        st.trial_centre_x = 20;
        st.trial_aspect_ratio = 2;
        TrialSolution out;
        EXPECT_EQ(wide.evaluate(36, 80, 56, out), TrialStatus::Solved);
        wide.finish_trials();
    }
    st.trial_centre_x = x;
    st.trial_aspect_ratio = ratio;
}

// How many nodes of rows first_row..last_row, columns first_col..last_col hold
// per-column results (a weight or a base material).
long long nodes_with_results(const State& st, int first_row, int last_row, int first_col, int last_col) {
    long long n = 0;
    for (int i = first_row; i <= last_row; ++i)
        for (int j = first_col; j <= last_col; ++j)
            if (st.col_weight(i, j) != 0.0f || st.col_base_material(i, j) != 0.0f) ++n;
    return n;
}

// A search left after its first trials, over a project that holds an
// earlier solution and its sliding surface: the results are cleared where
// its trials were solved and kept beyond them, and the ground is put back
// wherever the trial built last does not reach, as on one thread; with each
// method, the grid and the automatic search, left after one trial and after
// a few, and an automatic search that walks from behind the crest towards
// the toe (its trials reach further and further the other way), left after
// forty trials.
TEST(ParallelSearch, ASearchLeftEarlyOverAnEarlierSolutionEndsAsOnOneThread) {
    const struct {
        int kind;  // in kCases
        int exit_at;
    } searches[] = {{0, 1}, {0, 4}, {5, 1}, {5, 4}, {9, 40}};
    for (const std::int16_t method : {1, 3, 4}) {
        for (const auto& [kind, exit_at] : searches) {
            Case c = kCases[kind];
            c.method = method;
            c.pause_at = exit_at;
            c.exit = true;
            SCOPED_TRACE(std::string(c.name) + " method " + std::to_string(method) + " exit at " +
                         std::to_string(exit_at));
            const auto project = [&] {
                auto st = project_for(c);
                solve_a_wide_surface(*st);
                return st;
            };
            {
                // The earlier results reach from the middle of the face to
                // behind the crest, further than the first trials.
                const auto st = project();
                EXPECT_EQ(nodes_with_results(*st, 1, 11, 1, 16), 0);
                EXPECT_GT(nodes_with_results(*st, 1, 11, 18, 20), 0);
                EXPECT_GT(nodes_with_results(*st, 1, 11, 37, 39), 0);
            }
            const Outcome one = run_on(project(), c, 1);
            ASSERT_TRUE(contains(one.log, "pause at "));
            ASSERT_FALSE(contains(one.log, "resume"));
            for (const int threads : {3, 8}) {
                SCOPED_TRACE(threads);
                const Outcome many = run_on(project(), c, threads);
                EXPECT_EQ(first_difference(many.log, one.log), "");
                EXPECT_EQ(first_difference(many.state, one.state), "");
            }
        }
    }
}

// One evaluator for searches one after another, each left at a pause after
// a few trials or run to its end, with a rigorous method, over a project that
// holds an earlier solution: what each search leaves (the surface built last,
// the results cleared over its trials) is where the next one starts.
TEST(ParallelSearch, SearchesLeftEarlyOneAfterAnotherWithOneEvaluator) {
    const auto searches = [](int threads) {
        Case c = kCases[1];  // grid, Spencer
        auto st = project_for(c);
        solve_a_wide_surface(*st);
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
        Recorder rec(*st);
        rec.exit = true;
        SearchEngine engine(*st, *ev, rec);
        std::vector<std::string> all;
        // Centres at the crest, then at the toe, each left at its second
        // trial; then the case's centres to the end; then the toe again,
        // left at its first trial; then an automatic search left at its third.
        const float setups[4][6] = {
            {56, 50, 72, 46, 37, 1}, {14, 30, 30, 26, 17, 1}, {20, 62, 44, 46, 16, 1.5f}, {14, 30, 30, 26, 17, 1}};
        const int exits[5] = {2, 2, -1, 1, 3};
        for (int n = 0; n < 5; ++n) {
            rec.pause_at = exits[n];
            run_search_of(*st, engine, n < 4 ? setups[n] : nullptr);
            const auto d = describe(*st);
            all.insert(all.end(), d.begin(), d.end());
        }
        all.insert(all.end(), rec.log.begin(), rec.log.end());
        return all;
    };
    const auto one = searches(1);
    EXPECT_TRUE(contains(one, "pause at 1"));
    EXPECT_TRUE(contains(one, "pause at 3"));
    for (const int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(first_difference(searches(threads), one), "");
    }
}

// On a grid of many nodes the end of the search hands its rows to the idle
// workers in bands (what the trials left to clear, the ground and the
// surfaces it builds): a project that holds an earlier solution ends as on
// one thread, after a whole search and after one left at a pause.
TEST(ParallelSearch, AWideGridEndsAsOnOneThread) {
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "to the end");
        Case c = kCases[exit ? 0 : 1];
        c.pause_at = exit ? 3 : -1;
        c.exit = exit;
        const auto project = [&] {
            auto st = slope(31, 801);
            set_up_case(*st, c);
            solve_a_wide_surface(*st);
            EXPECT_TRUE(build_grid_search_centres(*st, 30, 60, 40, 52, 2, 2));
            begin_search(*st, c.kind);
            return st;
        };
        const Outcome one = run_on(project(), c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        EXPECT_EQ(contains(one.log, "pause at "), exit);
        const Outcome many = run_on(project(), c, 4);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
    }
}

// Counts what the trials came to.
struct Counting final : TrialEvaluator {
    explicit Counting(TrialEvaluator& inner) : inner_(inner) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        const TrialStatus s = inner_.evaluate(y, z, r, out);
        ++count[static_cast<int>(s)];
        return s;
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    int count[3] = {0, 0, 0};
};

// The grid searches of the cases meet every kind of trial: refused by the
// check, solved without a usable factor of safety, and descents (more trials
// recorded than centres).
TEST(ParallelSearch, TheGridCasesHaveRefusalsFailuresAndDescents) {
    for (const Case& c : {kCases[1], kCases[4]}) {
        SCOPED_TRACE(c.name);
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        Counting counting(ev);
        SearchObserver silent;
        SearchEngine engine(*st, counting, silent);
        engine.run_grid_search();
        EXPECT_GT(counting.count[static_cast<int>(TrialStatus::CheckFailed)], 0);
        EXPECT_GT(st->search_trial_count, st->search_centre_last + 1);
        // The failed count is of recorded trials, as the history flags them; a
        // failed probe or descent step is never recorded.
        int flagged = 0;
        for (int n = 1; n <= st->search_trial_count; ++n) flagged += st->trial_history_failed(n) != 0 ? 1 : 0;
        EXPECT_EQ(st->search_failed_trial_count, flagged);
        if (c.method == kAnalysisSpencer) {
            EXPECT_GT(counting.count[static_cast<int>(TrialStatus::SolutionFailed)], 0);
        }
    }
}

// Notes, for each centre whose base trial is refused or gives no usable factor
// of safety, how many trials were recorded before it (a centre's first trial
// is its base trial).
struct UnusableBases final : TrialEvaluator {
    UnusableBases(TrialEvaluator& inner, const State& st) : inner_(inner), st_(st) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        const bool base = !any_ || y != y_ || z != z_;
        any_ = true;
        y_ = y;
        z_ = z;
        const TrialStatus s = inner_.evaluate(y, z, r, out);
        if (base && s != TrialStatus::Solved) {
            recorded_before.push_back(st_.search_trial_count);
            ++(s == TrialStatus::CheckFailed ? refused : failed);
        }
        return s;
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    const State& st_;
    bool any_ = false;
    float y_ = 0, z_ = 0;
    std::vector<int> recorded_before;
    int refused = 0, failed = 0;
};

// Case `c` paused at each trial of `pauses`, once with Continue and once with
// Exit: on 3 and 8 threads the same log, project and trials solved as on one,
// whose log holds `paused` (the start of its pause line).
void expect_pauses_alike(Case c, const std::vector<int>& pauses, const std::string& paused) {
    for (const int at : pauses)
        for (const bool exit : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (exit ? " exit" : " continue"));
            c.pause_at = at;
            c.exit = exit;
            const Outcome one = run(c, 1);
            ASSERT_TRUE(contains(one.log, paused));
            for (const int threads : {3, 8}) {
                SCOPED_TRACE(threads);
                const Outcome many = run(c, threads);
                EXPECT_EQ(first_difference(many.log, one.log), "");
                EXPECT_EQ(first_difference(many.state, one.state), "");
                EXPECT_EQ(many.solved, one.solved);
            }
        }
}

// The probes of a centre are evaluated ahead beside its base trial, and thrown
// away as soon as the base trial turns out refused or failed (the search never
// asks for them then). A pause, with Continue or Exit, just before such a
// centre and just after it falls on the same trial, with the same outcome, on
// any number of threads.
TEST(ParallelSearch, PausesAroundCentresWithoutAUsableBaseTrial) {
    Case c = kCases[1];  // centres whose highest circles leave the grid
    std::vector<int> pauses;
    {
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        UnusableBases watch(ev, *st);
        SearchObserver silent;
        SearchEngine engine(*st, watch, silent);
        engine.run_grid_search();
        ASSERT_GT(watch.refused, 0);
        for (const int n : watch.recorded_before)
            for (const int at : {n, n + 1})
                if (at >= 1 && at < st->search_trial_count &&
                    std::find(pauses.begin(), pauses.end(), at) == pauses.end() && pauses.size() < 6)
                    pauses.push_back(at);
    }
    ASSERT_GE(pauses.size(), 4u);
    expect_pauses_alike(c, pauses, "pause at ");
}

// Notes the descent steps of a search (the trials at a centre after its base
// trial and both probes): which way each descent goes and how many trials
// were recorded when each step was asked for.
struct DescentSteps final : TrialEvaluator {
    DescentSteps(TrialEvaluator& inner, const State& st) : inner_(inner), st_(st) {}
    struct Step {
        int way;       // +1 larger radii, -1 smaller
        int number;    // the step (2, 3, ...) of its descent
        int recorded;  // trials recorded when it was asked for
    };
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        if (asked_ == 0 || y != y_ || z != z_) {
            y_ = y;
            z_ = z;
            base_ = r;
            asked_ = 0;
        }
        ++asked_;
        if (asked_ >= 4) steps.push_back(Step{r > base_ ? 1 : -1, asked_ - 2, st_.search_trial_count});
        return inner_.evaluate(y, z, r, out);
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    const State& st_;
    float y_ = 0, z_ = 0, base_ = 0;
    int asked_ = 0;
    std::vector<Step> steps;
};

// Descent steps are evaluated ahead before the probes tell which way the
// descent goes (the way the nearest descent went), and deeper than the next
// step as far as the descents that ended nearby reach; those laid out the
// wrong way or beyond the end are thrown away. Descents of an automatic
// search that go either way, and a pause with Continue or Exit inside each
// (before its third step or later), give on several threads what they give on
// one.
TEST(ParallelSearch, PausesInsideDescentsThatGoEitherWay) {
    Case c = kCases[9];  // the long walk
    std::vector<int> pauses;
    {
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        DescentSteps watch(ev, *st);
        SearchObserver silent;
        SearchEngine engine(*st, watch, silent);
        engine.run_auto_search();
        int up = -1, down = -1, ups = 0, downs = 0;
        for (const auto& s : watch.steps) {
            if (s.number != 2) continue;
            ++(s.way > 0 ? ups : downs);
        }
        for (const auto& s : watch.steps)
            if (s.number >= 3) {
                if (s.way > 0 && up < 0) up = s.recorded;
                if (s.way < 0 && down < 0) down = s.recorded;
            }
        // Descents both ways, and both deep enough to pause inside.
        ASSERT_GE(ups, 3);
        ASSERT_GE(downs, 3);
        ASSERT_GT(up, 0);
        ASSERT_GT(down, 0);
        pauses = {up, down};
    }
    for (const int at : pauses) expect_pauses_alike(c, {at}, "pause at " + std::to_string(at));
}

// A trial asked for outside what was announced is evaluated there and then,
// with the result and context of a trial evaluated in the project itself.
TEST(ParallelSearch, UnannouncedTrialsMatchTrialsInTheProject) {
    auto a = slope(11, 41);
    auto b = slope(11, 41);
    for (State* st : {a.get(), b.get()}) {
        st->trial_centre_x = 20;
        st->trial_aspect_ratio = 0.6f;
        st->current_section = 6;
    }
    StateTrialEvaluator serial(*a);
    ParallelTrialEvaluator parallel(*b, 4);
    const float trials[][3] = {{40, 60, 40}, {40, 60, 38.5f}, {8, 70, 2}, {52, 50, 31}, {40, 60, 40}};
    for (const auto& t : trials) {
        SCOPED_TRACE(t[2]);
        TrialSolution sa, sb;
        EXPECT_EQ(serial.evaluate(t[0], t[1], t[2], sa), parallel.evaluate(t[0], t[1], t[2], sb));
        EXPECT_EQ(bits(sa.factor_of_safety), bits(sb.factor_of_safety));
        EXPECT_EQ(bits(sa.slide_volume), bits(sb.slide_volume));
        EXPECT_EQ(sa.solution_message_count, sb.solution_message_count);
        // The section row of the context holds the trial's surface.
        const float* za = a->surface_elevation.row(a->surface_count, 6);
        const float* zb = b->surface_elevation.row(b->surface_count, 6);
        EXPECT_EQ(0, std::memcmp(za + 1, zb + 1, sizeof(float) * 41));
    }
    serial.finish_trials();
    parallel.finish_trials();
    EXPECT_EQ(describe(*a), describe(*b));
    serial.build(40, 60, 39);
    parallel.build(40, 60, 39);
    EXPECT_EQ(describe(*a), describe(*b));
}

TEST(ParallelSearch, ThreadCountsFromText) {
    const struct {
        const char* text;
        int threads;
    } cases[] = {{"1", 1}, {"8", 8}, {"256", 256}, {"0", 0}, {"257", 0}, {"-2", 0}, {"4x", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(parse_search_threads(c.text), c.threads) << (c.text ? c.text : "null");
}

TEST(ParallelSearch, TheEnvironmentSetsTheDefaultThreadCount) {
    const char* old = std::getenv("VEK_SEARCH_THREADS");
    const std::string kept = old != nullptr ? old : "";
    const auto plan = slope(5, 9);
    const auto section = slope(1, 9);  // a one-row grid
    setenv("VEK_SEARCH_THREADS", "3", 1);
    EXPECT_EQ(default_search_threads(*plan), 3);
    EXPECT_EQ(default_search_threads(*section), 3);  // asked for: taken as it is
    setenv("VEK_SEARCH_THREADS", "many", 1);         // not a number: the machine's
    const int machine = default_search_threads(*plan);
    EXPECT_EQ(default_search_threads(*section), 1);
    unsetenv("VEK_SEARCH_THREADS");
    EXPECT_EQ(default_search_threads(*plan), machine);
    EXPECT_EQ(default_search_threads(*section), 1);
    EXPECT_EQ(machine, std::max(1, static_cast<int>(std::min(std::thread::hardware_concurrency(), 256u))));
    if (old != nullptr) setenv("VEK_SEARCH_THREADS", kept.c_str(), 1);
}

// A crack placed by its depth carries its place from one trial to the next:
// its trials run one by one in the project. Composite surfaces and hard layers
// run side by side (see CompositeAndHardLayerSearchesGiveWhatTheWholeGridGives).
TEST(ParallelSearch, TrialsThatDependOnTheWholeGridRunInTheProject) {
    auto st = slope(11, 41);
    EXPECT_TRUE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<ParallelTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*st, 1).get()), nullptr);
    st->tension_crack_mode = kCrackByDepth;
    EXPECT_FALSE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    st->tension_crack_mode = kCrackAtY;
    st->surface_type = kSurfaceCompositeEllipsoid;
    EXPECT_TRUE(trials_run_side_by_side(*st));
    st->surface_type = kSurfaceEllipsoid;
    st->material_friction_angle(1) = 85;  // a hard layer
    EXPECT_TRUE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<ParallelTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    for (const std::int16_t other : {2, 4}) {  // a wedge alone, a general surface
        st->surface_type = other;
        EXPECT_FALSE(trials_run_side_by_side(*st));
    }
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

// A slope of three layers on the ground of `slope`: a strong layer below
// 14 + Y / 8 that comes up to the ground along the toe's edge (Y 0..4) and
// behind the crest at X 36 and beyond (Y 70 and beyond), a hard layer when
// `hard`; a weak layer below 24 + Y / 10; a water table 6 below the ground. A
// composite surface has a wedge plane at 21 rising 2 degrees toward +Y, above
// the ground of the toe and cutting the slope under the face, along a
// discontinuity.
std::unique_ptr<State> layered_slope(std::int16_t type, bool hard, int rows = 11, int cols = 41) {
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

// The case's search of `st` with the reference above.
Outcome run_whole_grid(std::unique_ptr<State> st, const Case& c) {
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

// Searches of a composite surface and of a hard layer give on one thread and
// on eight (their trials built over their boxes) what building, preparing
// and solving every trial over the whole grid gives: every trial's record to
// the bit, what was drawn, and the project at the end.
TEST(ParallelSearch, CompositeAndHardLayerSearchesGiveWhatTheWholeGridGives) {
    struct Kind {
        const char* name;
        std::int16_t type;
        bool hard;
    };
    const Kind kinds[] = {{"hard layer", 1, true}, {"composite", 3, false}, {"composite, hard layer", 3, true}};
    const Case cases[] = {kCases[0], kCases[1], kCases[3], kCases[4], kCases[5], kCases[6], kCases[9]};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto project = [&] {
                auto st = layered_slope(k.type, k.hard);
                set_up_case(*st, c);
                return st;
            };
            EXPECT_TRUE(trials_run_side_by_side(*project()) || c.crack_mode == kCrackByDepth);
            const Outcome whole = run_whole_grid(project(), c);
            ASSERT_TRUE(contains(whole.log, "record 1 "));
            for (const int threads : {1, 8}) {
                SCOPED_TRACE(threads);
                const Outcome box = run_on(project(), c, threads);
                EXPECT_EQ(first_difference(box.log, whole.log), "");
                EXPECT_EQ(first_difference(box.state, whole.state), "");
            }
        }
    }
}

// Projects whose data differ in what the trials read (layers, materials of
// every strength model, water, a crack) and in what they never
// read (the cross-section points the surfaces came from, an earlier search's
// centres and history, which the workers' contexts leave out) give on several
// threads what they give on one. (A hard layer runs its trials in the project:
// see TrialsThatDependOnTheWholeGridRunInTheProject.)
TEST(ParallelSearch, ProjectsOfEveryKindGiveWhatOneThreadGives) {
    struct Variant {
        const char* name;
        void (*change)(State&);
    };
    const Variant variants[] = {
        {"three layers", [](State&) {}},
        {"cross-section points and an earlier search's records",
         [](State& st) {
             for (int s = 1; s <= 3; ++s)
                 for (int m = 1; m <= 4; ++m)
                     for (int k = 1; k <= 4; ++k) {
                         st.section_point_y(s, m, k) = 20.0f * static_cast<float>(m);
                         st.section_point_z(s, m, k) = 10.0f + static_cast<float>(k + s);
                     }
             for (int n = 1; n <= 40; ++n) {
                 st.trial_history_fs(n) = 1.0f + static_cast<float>(n) / 64.0f;
                 st.trial_history_y(n) = 30.0f + static_cast<float>(n);
                 st.trial_history_z(n) = 50.0f;
                 st.trial_history_radius(n) = 20.0f;
                 st.trial_history_volume(n) = 100.0f;
             }
             st.search_centre_y(90000) = 1.0f;
             st.search_centre_z(90000) = 2.0f;
         }},
        {"anisotropic and non-linear strengths",
         [](State& st) {
             st.material_type(2) = kAnisotropic;  // anisotropic
             st.material_cohesion_vertical(2) = 6;
             st.material_friction_angle_vertical(2) = 26;
             st.material_type(3) = kNonLinear;  // non-linear
             st.material_coefficient_a(3) = 0.6f;
             st.material_coefficient_b(3) = 0.7f;
             st.material_uniaxial_strength(3) = 900;
         }},
        {"dry, with a water-filled crack at its place",
         [](State& st) {
             for (int m = 1; m <= 3; ++m) st.material_pore_pressure(m) = 0;
             st.tension_crack_mode = kCrackAtY;
             st.tension_crack_y = 58;
             st.tension_crack_water_percent = 100;
         }},
    };
    const Case cases[] = {kCases[0], kCases[1], kCases[5]};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto project = [&] {
                test::Grid g;
                g.rows = 11;
                g.cols = 41;
                g.xmax = 40;
                g.ymax = 80;
                g.layers = 3;
                g.piezos = 1;
                auto st = test::make_project(g);
                const auto ground = slope_ground;
                test::set_surface(*st, 1, [&](double x, double y) { return std::min(ground(x, y), 15 + y / 8); });
                test::set_surface(*st, 2, [&](double x, double y) { return std::min(ground(x, y), 24 + y / 10); });
                test::set_surface(*st, 3, ground);
                test::set_surface(*st, 4, [&](double x, double y) { return ground(x, y) - 5 - x / 20; });
                test::set_material(*st, 1, 21, 30, 34);
                test::set_material(*st, 2, 20, 5, 22);
                test::set_material(*st, 3, 19, 12, 30);
                for (int m = 1; m <= 3; ++m) st->material_pore_pressure(m) = -1;
                st->surface_type = kSurfaceEllipsoid;
                st->ellipsoid_centre_x = 20;
                st->ellipsoid_aspect_ratio = 0.6f;
                v.change(*st);
                set_up_case(*st, c);
                return st;
            };
            const Outcome one = run_on(project(), c, 1);
            ASSERT_TRUE(contains(one.log, "record 1 "));
            const Outcome many = run_on(project(), c, 3);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
        }
    }
}

// The case's search of `st` (set up for it) with the evaluator
// make_search_evaluator chooses for `threads` threads within `room`; the
// threads it runs on in `threads_used`.
Outcome run_chosen(std::unique_ptr<State> st, const Case& c, int threads, const MemoryRoom& room, int& threads_used) {
    Recorder rec(*st);
    Outcome out;
    {
        const std::unique_ptr<TrialEvaluator> ev = make_search_evaluator(*st, threads, &room);
        const auto* parallel = dynamic_cast<const ParallelTrialEvaluator*>(ev.get());
        const auto* serial = dynamic_cast<const StateTrialEvaluator*>(ev.get());
        threads_used = parallel != nullptr ? parallel->threads() : 1;
        PassCounter counter(*ev);
        SearchEngine engine(*st, counter, rec);
        if (c.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
        out.solved = parallel != nullptr ? parallel->trials_solved() : serial->trials_solved();
        out.active_columns = parallel != nullptr ? parallel->active_columns_solved() : serial->active_columns_solved();
        out.passes = counter.passes_made;
    }
    out.log = std::move(rec.log);
    out.state = describe(*st);
    return out;
}

// Room for `contexts` contexts of `each` bytes in three quarters of it, and
// not for one more.
std::size_t room_for(std::size_t contexts, std::size_t each) { return (contexts * each + each / 2) / 3 * 4; }

// A search whose contexts would not all fit in the memory there is runs on as
// many threads as fit (the trials in the project when one does), whether
// written memory or address space runs short, with the results of one thread.
TEST(ParallelSearch, ContextsThatWouldNotFitRunOnFewerThreadsAlike) {
    constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    for (const Case& c : {kCases[0], kCases[9]}) {
        SCOPED_TRACE(c.name);
        const Outcome one = run(c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        const SearchContextCost cost = search_context_cost(*project_for(c));
        ASSERT_GT(cost.written, 0u);
        ASSERT_GT(cost.mapped, cost.written);
        struct Room {
            MemoryRoom room;
            int threads;
        };
        const Room rooms[] = {
            {{kAll, kAll}, 8},
            {{room_for(3, cost.written), kAll}, 3},
            {{room_for(1, cost.written), kAll}, 1},
            {{kAll, room_for(2, cost.mapped)}, 2},
            {{room_for(5, cost.written), room_for(4, cost.mapped)}, 4},
            {{0, 0}, 1},
        };
        for (const Room& r : rooms) {
            SCOPED_TRACE(r.threads);
            auto st = project_for(c);
            EXPECT_EQ(search_threads_that_fit(*st, 8, r.room), r.threads);
            int used = 0;
            const Outcome many = run_chosen(std::move(st), c, 8, r.room, used);
            EXPECT_EQ(used, r.threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
        }
    }
}

// A context reads the project's layers and piezometric surfaces where they
// are: the memory the contexts take, counted as made, and the memory they are
// expected to take are the same with 3 surfaces below the sliding surface as
// with 43, and the searches give what they give on one thread.
TEST(ParallelSearch, AContextDoesNotGrowWithTheSurfaces) {
    const Case& c = kCases[0];
    std::uint64_t made[2] = {0, 0};
    SearchContextCost costs[2];
    int k = 0;
    for (const int piezos : {1, 41}) {
        SCOPED_TRACE(piezos);
        auto st = slope(11, 41, piezos);
        set_up_case(*st, c);
        ASSERT_EQ(st->surface_count, 3 + piezos);
        costs[k] = search_context_cost(*st);
        const Outcome one = run_on(slope_for_case(c, piezos), c, 1);
        {
            // A worker makes its context when it takes its first trial: one
            // trial asked for makes one context.
            const std::uint64_t before = zeroed_bytes_in_use();
            ParallelTrialEvaluator ev(*st, 3);
            const ExpectedCentre centre = grid_search_centre(*st, 0);
            TrialSolution out{};
            ev.evaluate(centre.centre_y, centre.centre_z, centre.radius, out);
            made[k] = zeroed_bytes_in_use() - before;
            ev.finish_trials();
        }
        const Outcome many = run_on(slope_for_case(c, piezos), c, 3);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
        ++k;
    }
    EXPECT_GT(made[0], 0u);
    EXPECT_EQ(made[1], made[0]);
    EXPECT_EQ(costs[1].written, costs[0].written);
    EXPECT_EQ(costs[1].mapped, costs[0].mapped);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A search runs on as many threads as its work pays for (one per 250,000
// active columns expected), unless a number is asked for: a small search on
// one thread, in the project; the same slope on a grid 200 times as dense
// (the same trials, about 200 times the columns) on every thread asked for.
TEST(ParallelSearch, TheThreadsFollowTheWork) {
    const char* old = std::getenv("VEK_SEARCH_THREADS");
    const std::string kept = old != nullptr ? old : "";
    unsetenv("VEK_SEARCH_THREADS");
    auto small = project_for(kCases[0]);  // 11 x 41 nodes, 4 x 2 apart
    auto dense = slope(201, 401);         // 0.2 x 0.2 apart
    set_up_case(*dense, kCases[0]);
    const double small_columns = expected_search_columns(*small);
    const double dense_columns = expected_search_columns(*dense);
    EXPECT_GT(small_columns, 0.0);
    EXPECT_LT(small_columns, 250000.0);
    EXPECT_GT(dense_columns / small_columns, 150.0);
    EXPECT_LT(dense_columns / small_columns, 250.0);
    const struct {
        State* st;
        int asked, threads;
    } cases[] = {
        {small.get(), 8, 1}, {small.get(), 1, 1}, {dense.get(), 8, 8}, {dense.get(), 3, 3}, {dense.get(), 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(search_threads_for_work(*c.st, c.asked), c.threads) << c.asked;
    // By default: the small search in the project; asked for, on the threads asked.
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*small).get()), nullptr);
    const std::unique_ptr<TrialEvaluator> asked = make_search_evaluator(*small, 3);
    ASSERT_NE(dynamic_cast<ParallelTrialEvaluator*>(asked.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ParallelTrialEvaluator*>(asked.get())->threads(), 3);
    setenv("VEK_SEARCH_THREADS", "3", 1);
    const std::unique_ptr<TrialEvaluator> from_environment = make_search_evaluator(*small);
    ASSERT_NE(dynamic_cast<ParallelTrialEvaluator*>(from_environment.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ParallelTrialEvaluator*>(from_environment.get())->threads(), 3);
    if (old != nullptr) setenv("VEK_SEARCH_THREADS", kept.c_str(), 1);
    else unsetenv("VEK_SEARCH_THREADS");
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A helper thread that does the rows a solution offers as soon as they are
// offered, as an idle worker would.
struct ThreadHelp final : RowHelp {
    std::vector<std::thread> helpers;
    std::vector<RowHelp::Rows*> offered;
    std::atomic<long long> rows_done{0};
    long long offers = 0;
    // The offer returns once its helper runs, so that the helper is at the
    // first rows as the solution goes on to them (and takes some of them
    // however loaded the machine is).
    void offer(RowHelp::Rows& rows) override {
        offered.push_back(&rows);
        ++offers;
        std::atomic<bool> running{false};
        helpers.emplace_back([this, &rows, &running] {
            running.store(true);
            running.notify_one();
            rows_done += rows.help();
        });
        running.wait(false);
    }
    void withdraw(RowHelp::Rows& rows) override {
        ASSERT_FALSE(offered.empty());
        ASSERT_EQ(offered.back(), &rows);
        offered.pop_back();
        helpers.back().join();
        helpers.pop_back();
    }
};

// The rows of a trial's solution done ahead by another thread give the trial
// exactly as the solution alone gives it: the same solution to the bit and
// the same project, by every method, with an earthquake load, toe water (a
// weak layer of no strength) and a turned direction of sliding.
TEST(ParallelSearch, RowsDoneAheadByAnotherThreadGiveTheSameTrial) {
    struct Variant {
        const char* name;
        std::int16_t method;
        float quake, rotation;
        bool toe_water;
    };
    const Variant variants[] = {
        {"bishop", 1, 0, 0, false},
        {"janbu with an earthquake", 2, 0.1f, 0, false},
        {"bishop with toe water", 1, 0, 0, true},
        {"janbu turned", 2, 0, 15, false},
        {"spencer", 3, 0, 0, false},
        {"morgenstern-price with toe water and an earthquake", 4, 0.1f, 0, true},
    };
    const float trials[][3] = {{40, 60, 40}, {40, 60, 38.5f}, {52, 50, 31}, {30, 56, 36}, {40, 60, 45}};
    long long helped = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        std::unique_ptr<State> st[2] = {slope(61, 161), slope(61, 161)};
        ThreadHelp help;
        for (auto& s : st) {
            s->analysis_method = v.method;
            s->earthquake_acceleration = v.quake;
            s->rotation_angle = v.rotation;
            if (v.toe_water) test::set_material(*s, 1, 20, 0, 0);
            s->trial_centre_x = 20;
            s->trial_aspect_ratio = 0.6f;
            s->current_section = 30;
        }
        st[1]->services.row_help = &help;
        StateTrialEvaluator alone(*st[0]);
        StateTrialEvaluator helped_ev(*st[1]);
        for (const auto& t : trials) {
            SCOPED_TRACE(t[2]);
            TrialSolution a, b;
            EXPECT_EQ(alone.evaluate(t[0], t[1], t[2], a), helped_ev.evaluate(t[0], t[1], t[2], b));
            EXPECT_EQ(bits(a.factor_of_safety), bits(b.factor_of_safety));
            EXPECT_EQ(bits(a.slide_volume), bits(b.slide_volume));
            EXPECT_EQ(bits(a.slide_weight), bits(b.slide_weight));
            EXPECT_EQ(bits(a.active_column_count), bits(b.active_column_count));
            EXPECT_EQ(bits(a.unbalanced_lateral_force), bits(b.unbalanced_lateral_force));
            EXPECT_EQ(a.solution_message_count, b.solution_message_count);
        }
        EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
        alone.finish_trials();
        helped_ev.finish_trials();
        EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
        EXPECT_TRUE(help.offered.empty());
        helped += help.rows_done;
    }
    // The helper did rows (it starts on them as they are offered).
    EXPECT_GT(helped, 0);
}

// A helper thread that does every row offered before the offer returns, so
// that the caller finds none left to do itself.
struct FirstThreadHelp final : RowHelp {
    long long offers = 0, rows_done = 0;
    void offer(RowHelp::Rows& rows) override {
        ++offers;
        std::thread([&] { rows_done += rows.help(); }).join();
    }
    void withdraw(RowHelp::Rows&) override {}
};

// The terms of the later iterations of a large solution by every method
// worked out ahead by another thread (the sums take them in the order of the
// columns; Spencer's and Morgenstern-Price's before the final iteration of
// each lambda trial, and in the final iteration the vertical strengths of the
// rows' faces) give the trial exactly as the solution alone gives it.
TEST(ParallelSearch, TermsWorkedOutAheadGiveTheSameTrial) {
    struct Variant {
        const char* name;
        std::int16_t method;
        float quake;
    };
    const Variant variants[] = {{"bishop", 1, 0},
                                {"janbu with an earthquake", 2, 0.1f},
                                {"bishop with an earthquake", 1, 0.1f},
                                {"spencer", 3, 0},
                                {"spencer with an earthquake", 3, 0.1f},
                                {"morgenstern-price", 4, 0},
                                {"morgenstern-price with an earthquake", 4, 0.1f}};
    long long helped = 0;
    for (const Variant& v : variants) {
        {
            SCOPED_TRACE(v.name);
            std::unique_ptr<State> st[2] = {slope(161, 321), slope(161, 321)};
            for (auto& s : st) {
                s->analysis_method = v.method;
                s->earthquake_acceleration = v.quake;
                s->trial_centre_x = 20;
                s->trial_aspect_ratio = 0.6f;
                s->current_section = 80;
                // Strengths on vertical faces, which the final iteration of
                // Spencer's and Morgenstern-Price's solutions works out face
                // by face from each row's chain of forces.
                s->material_cohesion_vertical(1) = 4;
                s->material_friction_angle_vertical(1) = 20;
                s->material_cohesion_vertical(2) = 9;
                s->material_friction_angle_vertical(2) = 26;
            }
            ThreadHelp beside;
            st[1]->services.row_help = &beside;
            StateTrialEvaluator alone(*st[0]);
            StateTrialEvaluator with_help(*st[1]);
            TrialSolution a, b;
            EXPECT_EQ(alone.evaluate(40, 60, 40, a), with_help.evaluate(40, 60, 40, b));
            // Enough kept columns for the solution to offer its iterations' blocks.
            EXPECT_GT(a.active_column_count, 16384.0f);
            EXPECT_EQ(bits(a.factor_of_safety), bits(b.factor_of_safety));
            EXPECT_EQ(bits(a.slide_volume), bits(b.slide_volume));
            EXPECT_EQ(bits(a.slide_weight), bits(b.slide_weight));
            EXPECT_EQ(bits(a.unbalanced_lateral_force), bits(b.unbalanced_lateral_force));
            EXPECT_EQ(a.solution_message_count, b.solution_message_count);
            EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
            // Offered: the rows of the first iteration, then the blocks of
            // each later iteration (two at least: a factor of safety converges
            // over two iterations, and a lambda trial ends with its final one).
            EXPECT_GE(beside.offers, 3);
            helped += beside.rows_done;
        }
    }
    EXPECT_GT(helped, 0);
}

// Where two states' sliding surfaces differ: the grid and node of the first
// byte that differs in the surface, its discontinuity codes, angles and
// slopes, or the value of the state that differs; "" when none does.
std::string surface_difference(const State& a, const State& b) {
    const auto grid = [](const char* name, const auto& x, const auto& y) -> std::string {
        if (x.raw().size() != y.raw().size()) return std::string(name) + " size";
        const std::size_t bytes = x.raw().size() * sizeof(x.raw()[0]);
        if (std::memcmp(x.raw().data(), y.raw().data(), bytes) == 0) return "";
        for (std::size_t k = 0; k < x.raw().size(); ++k)
            if (std::memcmp(&x.raw()[k], &y.raw()[k], sizeof(x.raw()[k])) != 0)
                return std::string(name) + " at " + std::to_string(k);
        return std::string(name);
    };
    const int ns = a.surface_count;
    const std::size_t nodes = a.surface_elevation.surface_stride();
    if (std::memcmp(a.surface_elevation.surface(ns), b.surface_elevation.surface(ns), nodes * sizeof(float)) != 0)
        return "sliding surface";
    for (const std::string& d : {grid("col_discontinuity", a.col_discontinuity, b.col_discontinuity),
                                 grid("col_base_inclination_x", a.col_base_inclination_x, b.col_base_inclination_x),
                                 grid("col_base_inclination_y", a.col_base_inclination_y, b.col_base_inclination_y),
                                 grid("col_base_slope_x", a.col_base_slope_x, b.col_base_slope_x),
                                 grid("col_base_slope_y", a.col_base_slope_y, b.col_base_slope_y)})
        if (!d.empty()) return d;
    if (bits(a.moment_centre_y) != bits(b.moment_centre_y) || bits(a.moment_centre_z) != bits(b.moment_centre_z))
        return "axis of rotation";
    if (bits(a.node_x) != bits(b.node_x) || bits(a.node_y) != bits(b.node_y)) return "last node";
    if (a.tension_crack_too_deep != b.tension_crack_too_deep ||
        a.sliding_surface_from_grid_file != b.sliding_surface_from_grid_file)
        return "flags";
    for (int i = 1; i <= a.grid_rows; ++i)
        if (bits(a.row_crack_thrust(i)) != bits(b.row_crack_thrust(i)) ||
            bits(a.row_crack_thrust_z(i)) != bits(b.row_crack_thrust_z(i)))
            return "crack thrust of row " + std::to_string(i);
    return "";
}

// A slope of 61 x 161 nodes set up for trials (centre X 20, aspect ratio
// 0.6): of a single layer (type 0) or the layers of layered_slope (with a hard
// layer when `hard`), and a tension crack of `crack_mode` at Y 58, half full.
std::unique_ptr<State> trial_slope(std::int16_t type, bool hard, std::int16_t crack_mode) {
    auto st = type == 0 ? slope(61, 161) : layered_slope(type, hard, 61, 161);
    st->trial_centre_x = 20;
    st->trial_aspect_ratio = 0.6f;
    st->tension_crack_mode = crack_mode;
    st->tension_crack_y = 58;
    st->tension_crack_water_percent = 50;
    return st;
}

// A search's trials built with their rows shared with another thread leave
// every byte of the sliding surface, its discontinuity codes, angles and
// slopes (and the axis and the crack thrusts) that putting the ground back
// over the trial before and building the trial one routine after another
// leave: over trials whose boxes move about the grid (large ones, whose rows
// are shared, and small ones, done at once), for a single ellipsoid (with a
// tension crack too), a hard layer, a composite surface and both; the helper
// racing the builder for the rows, or doing all of them first.
TEST(ParallelSearch, TrialSurfacesBuiltSideBySideAreThoseBuiltAlone) {
    struct Kind {
        const char* name;
        std::int16_t type;  // 0: the slope of a single layer
        bool hard;
        std::int16_t crack_mode;
    };
    const Kind kinds[] = {{"ellipsoid", 0, false, 0},
                          {"ellipsoid with a crack", 0, false, 1},
                          {"hard layer", 1, true, 0},
                          {"composite", 3, false, 0},
                          {"composite, hard layer", 3, true, 0}};
    // Y, Z, radius: boxes over most of the grid, a small one, one that leaves
    // the grid, and back.
    const float trials[][3] = {{38, 58, 38}, {40, 60, 40}, {36, 62, 42}, {52, 50, 31}, {34, 34, 14},
                               {30, 56, 36}, {70, 48, 45}, {40, 60, 45}, {44, 30, 12}, {40, 60, 40}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (const bool first : {false, true}) {
            SCOPED_TRACE(first ? "the helper first" : "the helper racing");
            auto shared = trial_slope(k.type, k.hard, k.crack_mode);
            auto alone = trial_slope(k.type, k.hard, k.crack_mode);
            ThreadHelp racing;
            FirstThreadHelp first_help;
            RowHelp* help = first ? static_cast<RowHelp*>(&first_help) : &racing;
            GroundLift lift_shared, lift_alone;
            find_ground_lift(*shared, lift_shared);
            find_ground_lift(*alone, lift_alone);
            ASSERT_EQ(trial_reach_applies(*alone), k.type == 0);
            ColumnReach ground;
            bool ground_angles = true;
            long long large = 0;
            int n = 0;
            for (const auto& t : trials) {
                SCOPED_TRACE(t[2]);
                for (State* st : {shared.get(), alone.get()}) {
                    st->trial_centre_y = t[0];
                    st->trial_centre_z = t[1];
                    st->trial_radius = t[2];
                }
                // Before the first trial and half way, a surface built with its
                // angles over the whole grid (as for the search's drawing): the
                // next trial puts the ground back everywhere, angles too.
                if (n++ % 4 == 0) {
                    for (State* st : {shared.get(), alone.get()}) {
                        clear_sliding_surface(*st);
                        build_ellipsoid_surface(*st);
                        if (st->surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(*st);
                        prepare_sliding_surface(*st);
                    }
                    ground = whole_grid(alone->grid_rows, alone->grid_cols);
                    ground_angles = true;
                    continue;
                }
                const ColumnReach box = ellipsoid_reach(*alone);
                ASSERT_FALSE(box.empty());
                if ((box.last_row - box.first_row + 1) * (box.last_col - box.first_col + 1) >= 4096) ++large;
                build_trial_surface(*shared, ground, ground_angles, box, false, lift_shared, help);
                restore_ground_surface(*alone, ground, ground_angles);
                build_ellipsoid_surface(*alone, box, false);
                if (trial_reach_applies(*alone)) {
                    prepare_sliding_surface(*alone, box);
                } else {
                    if (alone->surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(*alone, box, false);
                    prepare_sliding_surface(*alone, box, lift_alone, false);
                }
                EXPECT_EQ(surface_difference(*shared, *alone), "");
                ground = box;
                ground_angles = false;
            }
            EXPECT_GE(large, 6);
            EXPECT_TRUE(racing.offered.empty());
            // Every large trial was offered; the helper that comes first did rows.
            if (first) {
                EXPECT_GE(first_help.offers, large);
                EXPECT_GT(first_help.rows_done, 0);
            }
        }
    }
}

// The surface a search builds in the project, in bands of rows handed out in
// any order, leaves every byte that putting the ground back over the box built
// before (angles too) and building the ellipsoid over the new box leave: over
// boxes that overlap the one before, hold it, lie within it, lie apart from it
// or leave the grid, after trials built without their angles as well.
TEST(ParallelSearch, ProjectSurfacesBuiltInBandsAreThoseBuiltAlone) {
    // Bands of three rows, the last band first.
    struct BackwardBands final : RowBands {
        void share(int first_row, int last_row, Work& work) override {
            for (int end = last_row; end >= first_row; end -= 3) work.rows(std::max(first_row, end - 2), end);
        }
    } bands;
    // Y, Z, radius, and whether the surface is a trial's (without angles).
    struct Step {
        float y, z, r;
        bool trial;
    };
    const Step steps[] = {{40, 60, 40, false}, {42, 58, 38, false}, {40, 60, 45, false}, {44, 30, 12, false},
                          {70, 48, 45, false}, {38, 58, 38, true},  {36, 62, 42, true},  {40, 60, 40, false},
                          {34, 34, 14, true},  {52, 50, 31, false}, {52, 50, 31, false}};
    auto shared = slope(61, 161);
    auto alone = slope(61, 161);
    for (State* st : {shared.get(), alone.get()}) {
        st->trial_centre_x = 20;
        st->trial_aspect_ratio = 0.6f;
    }
    const GroundLift none;
    ColumnReach ground = whole_grid(alone->grid_rows, alone->grid_cols);
    bool ground_angles = true;
    int n = 0;
    for (const Step& t : steps) {
        SCOPED_TRACE(n++);
        for (State* st : {shared.get(), alone.get()}) {
            st->trial_centre_y = t.y;
            st->trial_centre_z = t.z;
            st->trial_radius = t.r;
        }
        const ColumnReach box = ellipsoid_reach(*alone);
        ASSERT_FALSE(box.empty());
        if (t.trial) {
            for (State* st : {shared.get(), alone.get()})
                build_trial_surface(*st, ground, ground_angles, box, false, none, nullptr);
        } else {
            build_ellipsoid_surface_in_bands(*shared, ground, box, bands);
            restore_ground_surface(*alone, ground);
            build_ellipsoid_surface(*alone, box);
        }
        EXPECT_EQ(surface_difference(*shared, *alone), "");
        ground = box;
        ground_angles = !t.trial;
    }
}

// A trial of a single ellipsoid gives back the box of the nodes it lowered,
// which a solution takes as its reach and the next trial as the ground to put
// back: every node outside it holds the ground, with zero slopes and no
// discontinuity, and without a tension crack it is the smallest box that holds
// every node active or holding sliding mass (find_column_reach); a composite
// surface gives its whole box, clipped to the grid.
TEST(ParallelSearch, ATrialGivesTheBoxOfTheNodesItLowered) {
    struct Kind {
        const char* name;
        std::int16_t type;  // 0: the slope of a single layer
        std::int16_t crack_mode;
    };
    const float trials[][3] = {{38, 58, 38}, {40, 60, 40}, {36, 62, 42}, {52, 50, 31}, {34, 34, 14},
                               {30, 56, 36}, {70, 48, 45}, {40, 60, 45}, {44, 30, 12}, {40, 80, 1}};
    for (const Kind& k : {Kind{"ellipsoid", 0, 0}, Kind{"ellipsoid with a crack", 0, 1}, Kind{"composite", 3, 0}}) {
        SCOPED_TRACE(k.name);
        auto st = trial_slope(k.type, false, k.crack_mode);
        GroundLift lift;
        find_ground_lift(*st, lift);
        ColumnReach ground = whole_grid(st->grid_rows, st->grid_cols);
        bool ground_angles = true;
        int outside = 0;
        for (const auto& t : trials) {
            SCOPED_TRACE(t[2]);
            st->trial_centre_y = t[0];
            st->trial_centre_z = t[1];
            st->trial_radius = t[2];
            const ColumnReach box = ellipsoid_reach(*st);
            const ColumnReach built = build_trial_surface(*st, ground, ground_angles, box, false, lift, nullptr);
            const ColumnReach mass = find_column_reach(*st);
            if (k.type != 0) {
                EXPECT_TRUE(built.first_row == box.first_row && built.last_row == box.last_row &&
                            built.first_col == box.first_col && built.last_col == box.last_col);
            } else if (k.crack_mode == 0) {
                EXPECT_EQ(built.empty(), mass.empty());
                if (!mass.empty()) {
                    EXPECT_TRUE(built.first_row == mass.first_row && built.last_row == mass.last_row &&
                                built.first_col == mass.first_col && built.last_col == mass.last_col);
                }
            } else if (!mass.empty()) {
                EXPECT_TRUE(built.holds(mass.first_row, mass.first_col) && built.holds(mass.last_row, mass.last_col));
            }
            const int ns = st->surface_count, nl = st->layer_count;
            for (int i = 1; i <= st->grid_rows; ++i)
                for (int j = 1; j <= st->grid_cols; ++j) {
                    if (built.holds(i, j)) continue;
                    ++outside;
                    ASSERT_EQ(bits(st->surface_elevation(i, j, ns)), bits(st->surface_elevation(i, j, nl)))
                        << i << " " << j;
                    ASSERT_EQ(bits(st->col_base_slope_x(i, j)), "0") << i << " " << j;
                    ASSERT_EQ(bits(st->col_base_slope_y(i, j)), "0") << i << " " << j;
                    ASSERT_EQ(st->col_discontinuity(i, j), 0) << i << " " << j;
                }
            ground = built;
            ground_angles = false;
        }
        EXPECT_GT(outside, 0);
    }
}

// Searches whose trials are large enough to be shared: the idle workers do
// rows of the trials the others evaluate, and every thread count gives what
// one thread gives.
TEST(ParallelSearch, SearchesWithSharedTrialsGiveWhatOneThreadGives) {
    for (const Case& c : {kCases[0], kCases[1], kCases[4], kCases[5], kCases[10]}) {
        SCOPED_TRACE(c.name);
        const auto project = [&] {
            auto st = slope(61, 161);
            set_up_case(*st, c);
            return st;
        };
        const Outcome one = run_on(project(), c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const Outcome many = run_on(project(), c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
        }
    }
}

}  // namespace
}  // namespace vek
