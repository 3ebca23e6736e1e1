// The search engine with a fake evaluator: the order of solves and records at
// one centre (probe and descent), the pause gate, the grid and automatic
// drivers, and the end of a search.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/view_codes.h"
#include "search/search_engine.h"
#include "search/search_fakes.h"
#include "search/search_records.h"

namespace vek {
namespace {

using test::FakeEvaluator;
using test::kCheckFails;
using test::kOutOfMemory;
using test::kSolutionFails;
using test::RecordingObserver;

// Factors of safety by radius at the one centre (0, 20): tangent elevation 10,
// spacing 1, so the base radius is 10 and the steps are 11, 9, 12, 8, ...
struct CentreCase {
    const char* name;
    std::map<float, double> fs;  // by radius; radii not listed: 5.0
    std::vector<std::string> log;
    std::int16_t direction;
    bool failed;
    float current_fs;
};

std::vector<std::string> run_centre(const CentreCase& c, float spacing = 1.0f) {
    std::vector<std::string> log;
    auto st = std::make_unique<State>();
    FakeEvaluator ev(log, [&](float, float, float r) {
        const auto it = c.fs.find(r);
        return it == c.fs.end() ? 5.0 : it->second;
    });
    RecordingObserver obs(log, *st);
    SearchEngine engine(*st, ev, obs);
    engine.set_kind(SearchKind::Grid);
    engine.evaluate_search_centre(0, 20, 0, 0, 10, spacing, 1, 1);
    EXPECT_EQ(st->radius_step_direction, c.direction) << c.name;
    EXPECT_EQ(st->trial_failed != 0, c.failed) << c.name;
    EXPECT_FLOAT_EQ(st->current_trial_fs, c.current_fs) << c.name;
    return log;
}

TEST(SearchCentre, OrderOfSolvesAndRecordsInTheProbeAndTheDescent) {
    const std::vector<CentreCase> cases = {
        {"both sides improve, the smaller radius more: descent downward",
         {{10, 1.50}, {11, 1.45}, {9, 1.40}, {8, 1.41}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.45", "solve 0 20 9",
          "record 3 0 20 9 fs 1.4", "solve 0 20 8"},
         -1,
         false,
         1.40f},
        {"only the larger radius improves: descent upward against it",
         {{10, 1.50}, {11, 1.45}, {9, 1.47}, {12, 1.46}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.45", "solve 0 20 9",
          "solve 0 20 12"},
         1,
         false,
         1.45f},
        {"neither side improves: one trial",
         {{10, 1.50}, {11, 1.50}, {9, 1.60}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "solve 0 20 9"},
         0,
         false,
         1.50f},
        {"both sides improve equally: the larger radius wins",
         {{10, 1.50}, {11, 1.40}, {9, 1.40}, {12, 1.45}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.4", "solve 0 20 9",
          "solve 0 20 12"},
         1,
         false,
         1.40f},
        {"a descent improving twice, then not",
         {{10, 1.50}, {11, 1.45}, {9, 1.47}, {12, 1.40}, {13, 1.35}, {14, 1.36}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.45", "solve 0 20 9",
          "solve 0 20 12", "record 3 0 20 12 fs 1.4", "solve 0 20 13", "record 4 0 20 13 fs 1.35", "solve 0 20 14"},
         1,
         false,
         1.35f},
        {"the base surface fails the check: nothing recorded", {{10, kCheckFails}}, {"solve 0 20 10"}, 0, true, 0.0f},
        {"a probe side the check refuses counts as no improvement",
         {{10, 1.50}, {11, kCheckFails}, {9, 1.40}, {8, 1.45}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "solve 0 20 9", "record 2 0 20 9 fs 1.4",
          "solve 0 20 8"},
         -1,
         false,
         1.40f},
        {"a descent step the check refuses ends the descent",
         {{10, 1.50}, {11, 1.45}, {9, 1.60}, {12, kCheckFails}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.45", "solve 0 20 9",
          "solve 0 20 12"},
         1,
         false,
         1.45f},
        // Failed solutions (factor of safety 0) never steer the probe or the descent.
        {"a failed solution on a probe side is no improvement",
         {{10, 1.50}, {11, kSolutionFails}, {9, 1.55}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "solve 0 20 9"},
         0,
         false,
         1.50f},
        {"a failed solution ends the descent unrecorded",
         {{10, 1.50}, {11, 1.45}, {9, 1.60}, {12, kSolutionFails}},
         {"solve 0 20 10", "record 1 0 20 10 fs 1.5", "solve 0 20 11", "record 2 0 20 11 fs 1.45", "solve 0 20 9",
          "solve 0 20 12"},
         1,
         false,
         1.45f},
        {"a failed base solution is recorded, and the centre is passed over",
         {{10, kSolutionFails}, {11, 1.0}},
         {"solve 0 20 10", "record 1 0 20 10 fs 0"},
         0,
         true,
         0.0f},
    };
    for (const CentreCase& c : cases) EXPECT_EQ(run_centre(c), c.log) << c.name;
}

TEST(SearchCentre, SpacingZeroGivesOneTrial) {
    const CentreCase c{
        "spacing 0", {{10, 1.50}, {11, 1.0}, {9, 1.0}}, {"solve 0 20 10", "record 1 0 20 10 fs 1.5"}, 0, false, 1.50f};
    EXPECT_EQ(run_centre(c, 0.0f), c.log);
}

TEST(SearchCentre, CommonPointOnlyForTheRunningSearch) {
    for (const SearchKind kind : {SearchKind::Grid, SearchKind::Automatic}) {
        for (int option = 0; option <= 1; ++option) {
            std::vector<std::string> log;
            auto st = std::make_unique<State>();
            // The option of the running search is set to `option`; the other one is always 1.
            st->grid_search_common_point = static_cast<std::int16_t>(kind == SearchKind::Grid ? option : 1);
            st->auto_search_common_point = static_cast<std::int16_t>(kind == SearchKind::Automatic ? option : 1);
            FakeEvaluator ev(log, [](float, float, float r) { return 3.0 - r / 10.0; });  // larger is better
            RecordingObserver obs(log, *st);
            obs.log_records = false;
            SearchEngine engine(*st, ev, obs);
            engine.set_kind(kind);
            // Centre (3, 24), common point (0, 20): distance 5.
            engine.evaluate_search_centre(3, 24, 0, 20, 10, 1, 1, 1);
            if (option == 1) {
                EXPECT_EQ(log, (std::vector<std::string>{"solve 3 24 5"}));
            } else {
                ASSERT_GE(log.size(), 3u);
                EXPECT_EQ(log[0], "solve 3 24 14");
                EXPECT_EQ(log[1], "solve 3 24 15");
            }
        }
    }
}

// A Pause pressed while the trial of radius `at` is solved.
struct PauseCase {
    const char* name;
    float at;
    bool exit;
    std::vector<std::string> log;
};

TEST(SearchCentre, PauseReachesTheGateBeforeTheNextBaseTrialOrDescentStep) {
    const std::map<float, double> fs = {{10, 1.50}, {11, 1.45}, {9, 1.47}, {12, 1.40}, {13, 1.41}};
    const std::vector<PauseCase> cases = {
        {"pause in the probe: both probe trials finish, the gate comes before the descent",
         11,
         false,
         {"solve 0 20 10", "record 1", "solve 0 20 11", "record 2", "solve 0 20 9", "pause", "resume", "solve 0 20 12",
          "record 3", "solve 0 20 13"}},
        {"pause in the base trial: the gate comes before the first descent step, not between the probe trials",
         10,
         false,
         {"solve 0 20 10", "record 1", "solve 0 20 11", "record 2", "solve 0 20 9", "pause", "resume", "solve 0 20 12",
          "record 3", "solve 0 20 13"}},
        {"exit at the gate before a descent step",
         11,
         true,
         {"solve 0 20 10", "record 1", "solve 0 20 11", "record 2", "solve 0 20 9", "pause"}},
        {"pause in the last descent step: no gate within this centre",
         13,
         false,
         {"solve 0 20 10", "record 1", "solve 0 20 11", "record 2", "solve 0 20 9", "solve 0 20 12", "record 3",
          "solve 0 20 13"}},
    };
    for (const PauseCase& c : cases) {
        std::vector<std::string> log;
        auto st = std::make_unique<State>();
        FakeEvaluator ev(log, [&](float, float, float r) { return fs.count(r) ? fs.at(r) : 5.0; });
        ev.on_solve = [&](float, float, float r) {
            if (r == c.at) st->search_pause_requested = kTrue;
        };
        RecordingObserver obs(log, *st);
        obs.log_records = false;
        obs.on_pause = [&] {
            if (c.exit) st->search_pause_requested = kFalse;
        };
        SearchEngine engine(*st, ev, obs);
        engine.set_kind(SearchKind::Grid);
        engine.evaluate_search_centre(0, 20, 0, 0, 10, 1, 1, 1);
        // The log holds the solves and the gate; the records are counted below.
        std::vector<std::string> expected_solves;
        int expected_records = 0;
        for (const std::string& e : c.log) {
            if (e.rfind("record", 0) == 0) ++expected_records;
            else expected_solves.push_back(e);
        }
        EXPECT_EQ(st->search_trial_count, expected_records) << c.name;
        EXPECT_EQ(log, expected_solves) << c.name;
        if (c.exit) {
            EXPECT_EQ(st->search_stop_requested, kTrue) << c.name;
            EXPECT_EQ(st->trial_failed, kFalse) << c.name;
            EXPECT_FLOAT_EQ(st->current_trial_fs, 1.45f) << c.name;  // the last improving step
            EXPECT_EQ(st->current_trial_number, 2) << c.name;
        } else {
            EXPECT_EQ(st->search_stop_requested, kFalse) << c.name;
            EXPECT_EQ(st->search_trial_count, 3) << c.name;
        }
    }
}

TEST(SearchCentre, APauseNeverWritesTheCurrentTrialRecord) {
    std::vector<std::string> log;
    auto st = std::make_unique<State>();
    // Base 1.5 recorded, probe 11 gives 1.6 (solved, not recorded), probe 9 gives 1.7.
    FakeEvaluator ev(log, [](float, float, float r) { return r == 10 ? 1.5 : (r == 11 ? 1.6 : 1.7); });
    RecordingObserver obs(log, *st);
    SearchEngine engine(*st, ev, obs);
    engine.set_kind(SearchKind::Grid);
    st->search_centre_y(0) = 0;
    st->search_centre_z(0) = 20;
    st->search_centre_y(1) = 5;
    st->search_centre_z(1) = 20;
    st->search_centre_last = 1;
    st->grid_search_record(4) = 10;
    st->grid_search_record(8) = 1;
    ev.on_solve = [&](float y, float, float r) {
        if (y == 0 && r == 9) st->search_pause_requested = kTrue;
    };
    obs.on_pause = [&] {
        EXPECT_FLOAT_EQ(st->current_trial_fs, 1.5f);
        EXPECT_EQ(st->current_trial_number, 1);
    };
    engine.run_grid_search();
    // The result is the same as without the pause.
    EXPECT_FLOAT_EQ(st->best_trial_fs, 1.5f);
    EXPECT_EQ(st->best_trial_number, 1);
    EXPECT_EQ(st->search_trial_count, 2);
}

// --- Grid search ------------------------------------------------------------------

struct GridRun {
    std::unique_ptr<State> st = std::make_unique<State>();
    std::vector<std::string> log;
    std::unique_ptr<FakeEvaluator> ev;
    std::unique_ptr<RecordingObserver> obs;
    std::unique_ptr<SearchEngine> engine;

    explicit GridRun(FakeEvaluator::Fs fs, float spacing = 0) {
        ev = std::make_unique<FakeEvaluator>(log, std::move(fs));
        obs = std::make_unique<RecordingObserver>(log, *st);
        engine = std::make_unique<SearchEngine>(*st, *ev, *obs);
        st->grid_search_record(4) = 10;  // tangent plane
        st->grid_search_record(8) = spacing;
    }
};

TEST(GridSearch, LayoutOrder) {
    auto st = std::make_unique<State>();
    ASSERT_TRUE(build_grid_search_centres(*st, 10, 30, 30, 20, 3, 2));
    EXPECT_EQ(st->search_centre_last, 5);
    EXPECT_FLOAT_EQ(st->grid_search_spacing_y, 10);
    EXPECT_FLOAT_EQ(st->grid_search_spacing_z, 10);
    const std::vector<std::pair<float, float>> want = {{10, 30}, {20, 30}, {30, 30}, {10, 20}, {20, 20}, {30, 20}};
    for (int k = 0; k <= 5; ++k) {
        EXPECT_FLOAT_EQ(st->search_centre_y(k), want[static_cast<std::size_t>(k)].first);
        EXPECT_FLOAT_EQ(st->search_centre_z(k), want[static_cast<std::size_t>(k)].second);
    }
    // One point in Y: one column at the upper-left Y.
    ASSERT_TRUE(build_grid_search_centres(*st, 10, 30, 30, 20, 1, 3));
    EXPECT_EQ(st->grid_search_spacing_y, 0.0f);
    EXPECT_EQ(st->search_centre_last, 2);
    for (int k = 0; k <= 2; ++k) EXPECT_FLOAT_EQ(st->search_centre_y(k), 10);
    EXPECT_FLOAT_EQ(st->search_centre_z(2), 20);
}

TEST(GridSearch, PointCountsAreWholeNumbersOfAtLeastOneAndTheLayoutHasALimit) {
    const std::vector<std::pair<float, int>> counts = {{0, 1},    {-3, 1},   {1, 1},   {2.5f, 2},
                                                       {3.5f, 4}, {2.6f, 3}, {NAN, 1}, {7, 7}};
    for (const auto& [given, taken] : counts) EXPECT_EQ(grid_search_point_count(given), taken) << given;

    auto st = std::make_unique<State>();
    ASSERT_TRUE(build_grid_search_centres(*st, 0, 10, 10, 0, 0, 0));  // 0 points: one centre
    EXPECT_EQ(st->search_centre_last, 0);
    EXPECT_FLOAT_EQ(st->search_centre_y(0), 0);
    EXPECT_FLOAT_EQ(st->search_centre_z(0), 10);

    ASSERT_TRUE(build_grid_search_centres(*st, 0, 10, 10, 0, 128, 256));  // exactly 32768
    EXPECT_EQ(st->search_centre_last, 32767);
    std::string why;
    EXPECT_FALSE(build_grid_search_centres(*st, 0, 10, 10, 0, 129, 256, &why));
    EXPECT_EQ(st->search_centre_last, 32767);  // the list stays as it was
    EXPECT_NE(why.find("33024"), std::string::npos);
    EXPECT_NE(why.find("32768"), std::string::npos);
}

TEST(GridSearch, TheFirstGoodCentreReplacesAnEarlierBestAndTiesStayWithTheLowerIndex) {
    // Centres at Y 0..4 (Z 20): Y 0 and 1 fail the check, 2 gives 1.8, 3 gives 1.6, 4 gives 1.6.
    GridRun run([](float y, float, float) {
        if (y < 1.5f) return kCheckFails;
        return y == 2 ? 1.8 : 1.6;
    });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 4, 20, 5, 1));
    st.best_trial_fs = 0.5f;  // from an earlier search
    st.best_trial_number = 9;
    run.engine->run_grid_search();
    EXPECT_FLOAT_EQ(st.best_trial_fs, 1.6f);
    EXPECT_EQ(st.best_trial_pattern_index, 3);
    EXPECT_FLOAT_EQ(st.best_trial_centre_y, 3);
    EXPECT_EQ(st.best_trial_number, 2);
    EXPECT_EQ(st.search_trial_count, 3);
    EXPECT_EQ(st.search_end_reason, SearchEnd::Normal);
    EXPECT_EQ(run.log.back(), "legend");
    const std::vector<std::string> tail(run.log.end() - 6, run.log.end() - 1);
    EXPECT_EQ(tail, (std::vector<std::string>{"yellow cell 3 20", "build 3 20 10", "record 2 3 20 10 fs 1.6",
                                              "critical profile", "end buttons"}));
    EXPECT_EQ(run.log.size() - 1, std::size_t{5 + 3 + 5});
    // After a search the best factor of safety is the history's at the best trial's number.
    EXPECT_FLOAT_EQ(st.trial_history_fs(st.best_trial_number), st.best_trial_fs);
}

TEST(GridSearch, AFailedSolutionIsRecordedButNeverTheBest) {
    // Y 0 gives 0 (not converging): recorded with its number, never the best,
    // and the best is shown although the recorded range would start at 0.
    GridRun run([](float y, float, float) { return y == 0 ? kSolutionFails : (y == 1 ? 2.0 : 1.9); });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 2, 20, 3, 1));
    run.engine->run_grid_search();
    EXPECT_EQ(st.search_trial_count, 3);
    EXPECT_EQ(st.trial_history_failed(1), 1);
    EXPECT_EQ(st.trial_history_failed(2), 0);
    EXPECT_FLOAT_EQ(st.best_trial_fs, 1.9f);
    EXPECT_EQ(st.best_trial_number, 3);
    EXPECT_EQ(st.search_failed_trial_count, 1);
    EXPECT_EQ(run.obs->failed_reported, 1);
    EXPECT_FLOAT_EQ(st.search_fs_min, 1.9f);  // the failed trial is not in the range
    EXPECT_FLOAT_EQ(st.search_fs_max, 2.0f);
    EXPECT_EQ(run.obs->cells, 2 + 1);  // two coloured trials and the yellow best
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "end buttons"), run.log.end());
    EXPECT_NE(search_end_message(SearchEnd::Normal, 1).find("1 TRIAL "), std::string::npos);
}

// The failed count is of the trials the history records (what the summary
// lists), never of the radius probes and descent steps that were solved and
// not recorded. One centre (Y 0, Z 20), tangent plane 10: the base radius 10,
// probes at 11 and 9, descent steps on from there.
TEST(GridSearch, FailedTrialsAreCountedAsRecorded) {
    struct Case {
        const char* name;
        std::map<float, double> fs;  // by radius; any other radius fails to solve
        int recorded, failed;
    };
    const Case cases[] = {
        // 11 fails, 9 is worse: only the base trial is recorded.
        {"failed probe", {{10.0f, 1.5}, {9.0f, 1.6}}, 1, 0},
        // 11 is better (recorded), 9 fails, the descent's next step (12) fails.
        {"failed probe and descent step", {{10.0f, 1.5}, {11.0f, 1.4}}, 2, 0},
        // The base trial fails: recorded, counted; no probe follows.
        {"failed base trial", {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridRun run(
            [&c](float, float, float r) {
                const auto at = c.fs.find(r);
                return at == c.fs.end() ? kSolutionFails : at->second;
            },
            1);
        State& st = *run.st;
        ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 0, 20, 1, 1));
        run.engine->run_grid_search();
        EXPECT_EQ(st.search_trial_count, c.recorded);
        EXPECT_EQ(st.search_failed_trial_count, c.failed);
        EXPECT_EQ(run.obs->failed_reported, c.failed);
        int flagged = 0;
        for (int n = 1; n <= st.search_trial_count; ++n) flagged += st.trial_history_failed(n);
        EXPECT_EQ(flagged, c.failed);
    }
}

TEST(SearchEndMessage, SaysHowManyRecordedTrialsFailedInAgreeingNumber) {
    EXPECT_EQ(search_end_message(SearchEnd::Normal, 0), "");
    EXPECT_EQ(search_end_message(SearchEnd::Normal, 1),
              "1 TRIAL OF THIS SEARCH GAVE NO FACTOR OF SAFETY (NO ADMISSIBLE SOLUTION, NOT CONVERGING, NO ACTIVE "
              "COLUMNS OR NO DRIVING FORCE) AND WAS NEVER TAKEN AS THE BEST");
    EXPECT_EQ(search_end_message(SearchEnd::Normal, 3),
              "3 TRIALS OF THIS SEARCH GAVE NO FACTOR OF SAFETY (NO ADMISSIBLE SOLUTION, NOT CONVERGING, NO ACTIVE "
              "COLUMNS OR NO DRIVING FORCE) AND WERE NEVER TAKEN AS THE BEST");
}

// A search that keeps no trial leaves no best trial number behind: the one of
// the search before would mark a row of the new history as the best.
TEST(GridSearch, TheBestOfTheSearchBeforeIsClearedAtTheStart) {
    bool fail = false;
    GridRun run([&fail](float y, float, float) { return fail ? kSolutionFails : 2.0 - y / 10.0; });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 2, 20, 3, 1));
    run.engine->run_grid_search();
    ASSERT_EQ(st.best_trial_number, 3);
    fail = true;
    run.engine->run_grid_search();
    EXPECT_EQ(st.search_end_reason, SearchEnd::NoResult);
    EXPECT_EQ(st.search_history_count, 3);
    EXPECT_EQ(st.search_failed_trial_count, 3);
    EXPECT_EQ(st.best_trial_number, 0);
}

TEST(GridSearch, EveryCentreFailingShowsNoBestButTheLegend) {
    GridRun run([](float, float, float) { return kCheckFails; });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 2, 20, 3, 1));
    st.best_trial_fs = 0.7f;
    run.engine->run_grid_search();
    EXPECT_EQ(st.search_end_reason, SearchEnd::NoResult);
    EXPECT_EQ(st.search_best_kept, kFalse);
    EXPECT_FLOAT_EQ(st.best_trial_fs, 0.7f);
    EXPECT_EQ(run.log.back(), "legend");
    EXPECT_EQ(std::find(run.log.begin(), run.log.end(), "end buttons"), run.log.end());
}

TEST(GridSearch, ExitAtAPauseEndsWithoutBestOrLegend) {
    GridRun run([](float y, float, float) { return 2.0 - y / 10.0; });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 4, 20, 5, 1));
    run.ev->on_solve = [&](float y, float, float) {
        if (y == 1) st.search_pause_requested = kTrue;
    };
    run.obs->on_pause = [&] { st.search_pause_requested = kFalse; };  // Exit
    run.engine->run_grid_search();
    EXPECT_EQ(st.search_end_reason, SearchEnd::Stopped);
    EXPECT_EQ(st.search_stop_requested, kFalse);
    EXPECT_EQ(st.search_trial_count, 2);
    EXPECT_EQ(run.log.back(), "pause");
    EXPECT_EQ(run.obs->ends, (std::vector<SearchEnd>{SearchEnd::Stopped}));
}

TEST(GridSearch, AStalePauseRequestIsClearedAtTheStartAndTheEnd) {
    GridRun run([](float y, float, float) { return 2.0 - y / 10.0; });
    State& st = *run.st;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 20, 2, 20, 3, 1));
    st.search_pause_requested = kTrue;  // left by the search before
    // Pause pressed during the very last trial, after the last pause check.
    run.ev->on_solve = [&](float y, float, float) {
        if (y == 2) st.search_pause_requested = kTrue;
    };
    run.engine->run_grid_search();
    EXPECT_EQ(std::find(run.log.begin(), run.log.end(), "pause"), run.log.end());
    EXPECT_EQ(st.search_pause_requested, kFalse);
    EXPECT_EQ(st.search_end_reason, SearchEnd::Normal);
}

TEST(GridSearch, TheLastTrialNumberEndsTheSearchWithTheBestSoFar) {
    // 128 x 128 centres, each recording its base and its larger probe radius:
    // trial 32767 is the base of centre 16383.
    GridRun run([](float y, float z, float r) { return (r > z - 10.0f ? 2.0 : 2.5) + (y + z) / 1000.0; }, 1.0f);
    State& st = *run.st;
    run.ev->log_solves = false;
    run.obs->log_records = false;
    ASSERT_TRUE(build_grid_search_centres(st, 0, 200, 127, 73, 128, 128));
    run.engine->run_grid_search();
    EXPECT_EQ(st.search_trial_count, kMaxSearchTrials);
    EXPECT_EQ(st.search_history_count, kMaxSearchTrials);
    EXPECT_EQ(st.search_end_reason, SearchEnd::TrialLimit);
    EXPECT_EQ(st.search_best_kept, kTrue);
    // The best is the lowest factor of safety recorded.
    float lowest = 1e9f;
    for (int n = 1; n <= st.search_history_count; ++n) lowest = std::min(lowest, st.trial_history_fs(n));
    EXPECT_FLOAT_EQ(st.best_trial_fs, lowest);
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "end buttons"), run.log.end());
    EXPECT_NE(search_end_message(SearchEnd::TrialLimit, 0).find("32767"), std::string::npos);
    EXPECT_EQ(run.obs->ends, (std::vector<SearchEnd>{SearchEnd::TrialLimit}));
}

// --- Automatic search -----------------------------------------------------------

struct AutoRun {
    std::unique_ptr<State> st = std::make_unique<State>();
    std::vector<std::string> log;
    std::unique_ptr<FakeEvaluator> ev;
    std::unique_ptr<RecordingObserver> obs;
    std::unique_ptr<SearchEngine> engine;

    AutoRun(FakeEvaluator::Fs fs, float start_y, float start_z, float step = 1) {
        ev = std::make_unique<FakeEvaluator>(log, std::move(fs));
        obs = std::make_unique<RecordingObserver>(log, *st);
        engine = std::make_unique<SearchEngine>(*st, *ev, *obs);
        st->auto_search_record(2) = start_y;
        st->auto_search_record(3) = start_z;
        st->auto_search_record(4) = step;
        st->auto_search_record(5) = 0;  // tangent plane
        st->auto_search_record(6) = 0;  // no descent
        ev->log_solves = true;
        obs->log_records = false;
    }
    // The centres solved, as "y z".
    std::vector<std::string> centres() const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.rfind("solve ", 0) == 0) out.push_back(e.substr(6, e.rfind(' ') - 6));
        return out;
    }
};

TEST(AutoSearch, TheStartCentreAlreadyBest) {
    AutoRun run([](float y, float z, float) { return 1.0 + y * y + z * z; }, 0, 0);
    run.engine->run_auto_search();
    EXPECT_EQ(run.centres(),
              (std::vector<std::string>{"0 0", "-1 1", "-1 0", "-1 -1", "0 -1", "1 -1", "1 0", "1 1", "0 1"}));
    EXPECT_EQ(run.st->search_end_reason, SearchEnd::Normal);
    EXPECT_FLOAT_EQ(run.st->best_trial_fs, 1.0f);
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "yellow cell 0 0"), run.log.end());
}

TEST(AutoSearch, PassesAfterAMove) {
    struct MoveCase {
        const char* name;
        float min_y, min_z;  // where the bowl has its bottom: one step from the start
        std::vector<std::string> second_pass;
    };
    const std::vector<MoveCase> cases = {
        {"through 6 (+s in Y): 5, 6, 7", 1, 0, {"2 -1", "2 0", "2 1"}},
        {"through 1 (-s, +s): 1, 2, 3, 7, 8", -1, 1, {"-2 2", "-2 1", "-2 0", "0 2", "-1 2"}},
    };
    for (const MoveCase& c : cases) {
        AutoRun run([&](float y, float z,
                        float) { return 1.0 + (y - c.min_y) * (y - c.min_y) + (z - c.min_z) * (z - c.min_z); },
                    0, 0);
        run.engine->run_auto_search();
        const std::vector<std::string> all = run.centres();
        ASSERT_EQ(all.size(), 9 + c.second_pass.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(all.begin() + 9, all.end()), c.second_pass) << c.name;
        EXPECT_FLOAT_EQ(run.st->best_trial_centre_y, c.min_y) << c.name;
        EXPECT_FLOAT_EQ(run.st->best_trial_centre_z, c.min_z) << c.name;
        EXPECT_EQ(run.st->search_end_reason, SearchEnd::Normal) << c.name;
    }
}

// The centres of the pass after a move, as an evaluator working ahead is told
// to lay them out: the first pass all nine, a pass entered through an edge three
// and one entered through a corner five, with the radius down to the tangent
// plane or through the common point.
TEST(AutoSearch, TheNextPassAsAnEvaluatorLaysItOut) {
    AutoSearchPasses passes;
    passes.step = 1;
    passes.tangent_elevation = -10;
    passes.tangent_spacing = 0.5f;
    std::vector<ExpectedCentre> out;
    const auto places = [&] {
        std::vector<std::string> p;
        for (const ExpectedCentre& c : out)
            p.push_back(std::to_string(c.position) + ": " + test::num(c.centre_y) + " " + test::num(c.centre_z) +
                        " r " + test::num(c.radius));
        return p;
    };
    passes.centres(0, 0, 0, out);
    EXPECT_EQ(places(),
              (std::vector<std::string>{"0: 0 0 r 10", "1: -1 1 r 11", "2: -1 0 r 10", "3: -1 -1 r 9", "4: 0 -1 r 9",
                                        "5: 1 -1 r 9", "6: 1 0 r 10", "7: 1 1 r 11", "8: 0 1 r 11"}));
    for (const ExpectedCentre& c : out) {
        EXPECT_TRUE(c.descends);
        EXPECT_EQ(c.descent_origin, c.centre_z + 10);
        EXPECT_EQ(c.spacing, 0.5f);
    }
    // Moved to (1, 0) through 6: the ring places 5, 6 and 7 are new.
    passes.centres(1, 0, 6, out);
    EXPECT_EQ(places(), (std::vector<std::string>{"5: 2 -1 r 9", "6: 2 0 r 10", "7: 2 1 r 11"}));
    // Moved to (-1, 1) through 1: 1, 2, 3, 7 and 8.
    passes.centres(-1, 1, 1, out);
    EXPECT_EQ(places(), (std::vector<std::string>{"1: -2 2 r 12", "2: -2 1 r 11", "3: -2 0 r 10", "7: 0 2 r 12",
                                                  "8: -1 2 r 12"}));
    // Through the common point (-1, -4): no descent.
    passes.common_point = true;
    passes.common_point_y = -1;
    passes.common_point_z = -4;
    passes.centres(1, 0, 6, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].radius, std::sqrt(18.0f));
    EXPECT_FLOAT_EQ(out[1].radius, 5.0f);
    EXPECT_FLOAT_EQ(out[2].radius, std::sqrt(34.0f));
    for (const ExpectedCentre& c : out) EXPECT_FALSE(c.descends);
}

TEST(AutoSearch, EndsAtTheBottomOfABowlFromSeveralStarts) {
    for (const auto& [y0, z0] : std::vector<std::pair<float, float>>{{0, 0}, {-7, 3}, {12, -9}, {5, 5}, {-3, -11}}) {
        AutoRun run([](float y, float z, float) { return 1.0 + 0.01 * ((y - 4) * (y - 4) + 2 * (z + 2) * (z + 2)); },
                    y0, z0);
        run.obs->log_records = false;
        run.engine->run_auto_search();
        EXPECT_EQ(run.st->search_end_reason, SearchEnd::Normal);
        EXPECT_FLOAT_EQ(run.st->best_trial_centre_y, 4);
        EXPECT_FLOAT_EQ(run.st->best_trial_centre_z, -2);
        EXPECT_FLOAT_EQ(run.st->best_trial_fs, 1.0f);
        // Never more than 9 centres on the first pass and 5 on every later one.
        EXPECT_LE(run.ev->solves, 9 + 5 * (std::abs(y0 - 4) + std::abs(z0 + 2)));
    }
}

TEST(AutoSearch, AStartCentreThatFailsGivesNoResult) {
    for (const double start : {kCheckFails, kSolutionFails}) {
        AutoRun run([&](float y, float z, float) { return (y == 0 && z == 0) ? start : 1.0; }, 0, 0);
        run.engine->run_auto_search();
        EXPECT_EQ(run.st->search_end_reason, SearchEnd::NoResult);
        EXPECT_EQ(run.centres().size(), 1u);
        EXPECT_EQ(std::find(run.log.begin(), run.log.end(), "legend"), run.log.end());
        EXPECT_EQ(std::find(run.log.begin(), run.log.end(), "end buttons"), run.log.end());
    }
}

TEST(AutoSearch, TheBestOfTheSearchBeforeIsClearedAtTheStart) {
    bool fail = false;
    AutoRun run([&fail](float y, float z, float) { return fail ? kSolutionFails : 1.0 + y * y + z * z; }, 0, 0);
    run.engine->run_auto_search();
    ASSERT_EQ(run.st->search_end_reason, SearchEnd::Normal);
    ASSERT_EQ(run.st->best_trial_number, 1);  // the start centre, the bottom of the bowl
    fail = true;
    run.engine->run_auto_search();
    EXPECT_EQ(run.st->search_end_reason, SearchEnd::NoResult);
    EXPECT_EQ(run.st->search_history_count, 1);
    EXPECT_EQ(run.st->best_trial_number, 0);
}

TEST(AutoSearch, FailedCentresOnTheRingAreIgnored) {
    // Every ring centre with Y > 0 fails; one with a failed solution (0) would
    // otherwise beat every real factor of safety.
    AutoRun run([](float y, float z, float) { return y > 0 ? (z > 0 ? kSolutionFails : kCheckFails) : 1.5 + y * y; }, 0,
                0);
    run.engine->run_auto_search();
    EXPECT_EQ(run.st->search_end_reason, SearchEnd::Normal);
    EXPECT_FLOAT_EQ(run.st->best_trial_fs, 1.5f);
    EXPECT_EQ(run.st->search_failed_trial_count, 1);
}

TEST(SearchRecords, RecordKeepResetAndHistory) {
    auto st = std::make_unique<State>();
    TrialSolution s;
    s.factor_of_safety = 1.25f;
    s.slide_volume = 100;
    s.active_column_count = 50;
    s.solution_message_count = 3;
    s.unbalanced_lateral_force = 4;
    s.slide_weight = 2000;
    st->search_trial_count = 6;
    record_current_trial(*st, s, 10, 20, 15);
    EXPECT_EQ(st->current_trial_number, 6);
    EXPECT_EQ(st->current_trial_message_count, 3.0f);
    keep_best_trial(*st, 4);
    s.factor_of_safety = 1.5f;
    record_current_trial(*st, s, 11, 21, 16);
    EXPECT_FLOAT_EQ(st->best_trial_fs, 1.25f);
    EXPECT_FLOAT_EQ(st->best_trial_centre_y, 10);
    EXPECT_EQ(st->best_trial_pattern_index, 4);

    reset_search_records(*st);
    EXPECT_EQ(st->best_trial_fs, 0.0f);
    EXPECT_EQ(st->current_trial_centre_z, 0.0f);
    EXPECT_EQ(st->search_trial_count, 0);
    EXPECT_EQ(st->radius_step_number, 1);
    EXPECT_FLOAT_EQ(st->best_trial_weight, 2000);
    EXPECT_FLOAT_EQ(st->current_trial_unbalanced_force, 4);
    EXPECT_EQ(st->best_trial_pattern_index, 4);

    for (int n = 1; n <= 25; ++n) append_search_history(*st, 1.0f + n, static_cast<std::int16_t>(n), 0, 0, 0, 0, false);
    for (int n = 1; n <= 10; ++n) append_search_history(*st, 0.5f, static_cast<std::int16_t>(n), 0, 0, 0, 0, false);
    EXPECT_EQ(st->search_history_count, 10);
    EXPECT_FLOAT_EQ(st->trial_history_fs(11), 12.0f);
    EXPECT_FLOAT_EQ(st->trial_history_fs(25), 26.0f);
}

TEST(SearchRecords, BeginSearchAndTheRowOfTheSection) {
    auto st = std::make_unique<State>();
    st->grid_rows = 5;
    st->grid_xmin = 0;
    st->grid_dx = 2;
    struct RowCase {
        float x;
        std::int16_t row;
    };
    for (const RowCase& c : std::vector<RowCase>{{3, 3}, {0, 1}, {5, 3}, {1, 1}, {-4, 1}, {100, 5}})
        EXPECT_EQ(search_section_row(*st, c.x), c.row) << c.x;
    st->ellipsoid_centre_x = 3;
    st->ellipsoid_aspect_ratio = 2;
    st->search_fs_min = 1;
    st->search_fs_range_set = kTrue;
    st->best_trial_fs = 3;
    begin_search(*st, SearchKind::Automatic);
    EXPECT_EQ(st->view_code, kViewAutoSearch);
    EXPECT_EQ(st->current_section, 3);
    EXPECT_EQ(st->trial_aspect_ratio, 2.0f);
    EXPECT_EQ(st->search_fs_min, 0.0f);
    EXPECT_EQ(st->search_fs_range_set, kFalse);
    EXPECT_EQ(st->best_trial_fs, 0.0f);
    EXPECT_FLOAT_EQ(st->search_info_left_ratio, 0.75f);
    // The kind and the row are kept with the search: a view shown since changes
    // view_code and current_section, not them.
    EXPECT_EQ(st->search_kind_code, 10);
    EXPECT_EQ(st->search_profile_row, 3);
    st->ellipsoid_centre_x = 7;  // (7 - 0) / 2 = 3.5 rounds to 4 (even), plus 1: row 5
    begin_search(*st, SearchKind::Grid);
    EXPECT_EQ(st->search_kind_code, 9);
    EXPECT_EQ(st->search_profile_row, 5);
}

// A trial whose solution runs out of memory ends the search there, whichever
// trial it is (a base trial, a probe, a descent step; of a grid or an automatic
// search): with an end reason of its own, no best surface claimed although
// better trials were kept before it, no further trial, not counted as a failed
// trial, and an end message that says why.
TEST(SearchEnd, ATrialOutOfMemoryEndsTheSearchWithoutAResult) {
    struct Case {
        const char* name;
        SearchKind kind;
        float spacing;  // of the tangent planes: 0 no descent
        long oom_at;    // the solve that runs out of memory (1 the first)
        long solves;    // solves made in all
        int recorded;   // trials recorded before it
    };
    // The grid: centres at Y 0..4, Z 20, tangent plane 10; the factor of safety
    // falls with Y and, with a spacing of 1, with the radius down to 8 (the
    // descent from 10 probes 11 and 9, then steps to 8 and 7).
    const std::vector<Case> cases = {
        {"grid, third base trial", SearchKind::Grid, 0, 3, 3, 2},
        {"grid, first base trial", SearchKind::Grid, 0, 1, 1, 0},
        {"grid, the first centre's larger probe", SearchKind::Grid, 1, 2, 2, 1},
        {"grid, the first centre's descent step to radius 7", SearchKind::Grid, 1, 5, 5, 3},
        {"automatic, the fourth centre of the first pass", SearchKind::Automatic, 0, 4, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = std::make_unique<State>();
        std::vector<std::string> log;
        long n = 0;
        FakeEvaluator ev(log, [&](float y, float z, float r) {
            if (++n == c.oom_at) return kOutOfMemory;
            if (c.kind == SearchKind::Automatic) return 1.0 + (y - 3) * (y - 3) + z * z;  // moves toward Y 3
            return 2.0 - y / 10.0 + std::abs(r - 8.0f) / 100.0;
        });
        RecordingObserver obs(log, *st);
        SearchEngine engine(*st, ev, obs);
        st->best_trial_fs = 0.5f;  // from an earlier search
        if (c.kind == SearchKind::Grid) {
            st->grid_search_record(4) = 10;
            st->grid_search_record(8) = c.spacing;
            ASSERT_TRUE(build_grid_search_centres(*st, 0, 20, 4, 20, 5, 1));
            engine.run_grid_search();
        } else {
            st->auto_search_record(2) = 0;
            st->auto_search_record(3) = 0;
            st->auto_search_record(4) = 1;
            engine.run_auto_search();
        }
        EXPECT_EQ(ev.solves, c.solves);
        EXPECT_EQ(st->search_trial_count, c.recorded);
        EXPECT_EQ(st->search_end_reason, SearchEnd::OutOfMemory);
        EXPECT_EQ(st->search_best_kept, kFalse);
        EXPECT_EQ(st->search_failed_trial_count, 0);
        EXPECT_EQ(obs.ends, (std::vector<SearchEnd>{SearchEnd::OutOfMemory}));
        EXPECT_EQ(std::find(log.begin(), log.end(), "end buttons"), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "legend"), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "critical profile"), log.end());
        EXPECT_EQ(st->search_pause_requested, kFalse);
    }
    const std::string said = search_end_message(SearchEnd::OutOfMemory, 0);
    EXPECT_NE(said.find("NOT ENOUGH MEMORY"), std::string::npos);
    EXPECT_NE(said.find("NO CRITICAL SURFACE"), std::string::npos);
    EXPECT_EQ(said.find("NOT CONVERGING"), std::string::npos);
}

}  // namespace
}  // namespace vek
