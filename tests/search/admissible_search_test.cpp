// Searches by Spencer's and the Morgenstern-Price method over slopes where
// some trials' lambda iterations end at pairs that are not admissible (a
// column dividing its normal force by a value at or below zero), and by
// Bishop's and Janbu's methods over slopes where some trials' passes end below
// the largest zero of a column's moment factor or on the size of a negative
// ratio: every trial gives its admissible root or fails, as its surface solved
// alone does, the best surface is one of them, and the search is the same on
// 1, 2, 4 and 8 threads. Bishop's and Janbu's grid searches over random slopes
// also keep every trial that was admissible before to the bit.
#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "analysis/random_slopes.h"
#include "analysis/spencer.h"
#include "analysis/textbook_bishop_janbu.h"
#include "analysis/textbook_spencer.h"
#include "model/project_codes.h"
#include "model/setup_records.h"
#include "parallel_search_support.h"
#include "search/search_setup.h"

namespace vek {
namespace {

using namespace test::parallel;

// The project of `file` set up for its stored grid of centres or automatic
// search, as vek-search sets them up.
std::unique_ptr<State> stored_search(const std::string& file, SearchKind kind, std::int16_t method) {
    auto st = std::make_unique<State>();
    std::ostringstream err;
    EXPECT_TRUE(open_project_for_command(*st, file, method, "test", err)) << err.str();
    EXPECT_TRUE(check_input_for_command(*st, file, "test", err)) << err.str();
    if (kind == SearchKind::Grid) load_grid_search_setup(*st);
    else load_auto_search_setup(*st);
    std::string why;
    EXPECT_TRUE(accept_search_setup(*st, kind, &why)) << why;
    begin_search(*st, kind);
    return st;
}

// The stiff cap over soft soil: two dimensions, a bench.
std::unique_ptr<State> stiff_cap(SearchKind kind, std::int16_t method) {
    return stored_search(std::string(VEK_TEST_DATA) + "/spencer-stiff-cap.VEK", kind, method);
}

// Soft soil under a stiff cap with a bench, a piezometric line and an
// earthquake load: two dimensions, a grid of 9 x 9 centres.
std::unique_ptr<State> soft_under_cap(SearchKind kind, std::int16_t method) {
    return stored_search(std::string(VEK_TEST_DATA) + "/bishop-janbu-search.VEK", kind, method);
}

// Slope 2001 of random_slopes.h (two dimensions: two layers, a water table,
// two loads), whose Morgenstern-Price iteration on its own circle ended at a
// pair four columns could not have; centres over the face.
std::unique_ptr<State> slope_2001(SearchKind kind, std::int16_t method) {
    const test::RandomSlope s = test::random_slope(2001, false);
    auto st = test::make_random_slope(s, method);
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_aspect_ratio = 1;
    if (kind == SearchKind::Grid) {
        auto& r = st->grid_search_record;
        r(kGridTangentElevation) = -6;  // tangent planes from -6, 1.5 apart
        r(kGridTangentSpacing) = 1.5f;
        EXPECT_TRUE(build_grid_search_centres(*st, 36, 30, 50, 18, 8, 5));
    } else {
        auto& r = st->auto_search_record;
        r(kAutoStartY) = 44;
        r(kAutoStartZ) = 24;
        r(kAutoCentreSpacing) = 2;
        r(kAutoTangentElevation) = -6;
        r(kAutoTangentSpacing) = 1.5f;
    }
    begin_search(*st, kind);
    return st;
}

struct Search {
    const char* name;
    std::unique_ptr<State> (*project)(SearchKind, std::int16_t);
    SearchKind kind;
    std::int16_t method;
};

const Search kSearches[] = {
    {"stiff cap, grid, Spencer", stiff_cap, SearchKind::Grid, kAnalysisSpencer},
    {"stiff cap, automatic, Spencer", stiff_cap, SearchKind::Automatic, kAnalysisSpencer},
    {"slope 2001, grid, Morgenstern-Price", slope_2001, SearchKind::Grid, kAnalysisMorgensternPrice},
    {"slope 2001, automatic, Morgenstern-Price", slope_2001, SearchKind::Automatic, kAnalysisMorgensternPrice},
    {"soft soil under a cap, grid, Bishop", soft_under_cap, SearchKind::Grid, kAnalysisBishop},
    {"soft soil under a cap, automatic, Bishop", soft_under_cap, SearchKind::Automatic, kAnalysisBishop},
    {"soft soil under a cap, grid, Janbu", soft_under_cap, SearchKind::Grid, kAnalysisJanbu},
    {"soft soil under a cap, automatic, Janbu", soft_under_cap, SearchKind::Automatic, kAnalysisJanbu},
};

bool simplified(std::int16_t method) { return method == kAnalysisBishop || method == kAnalysisJanbu; }

test::textbook::Method textbook_method(std::int16_t method) {
    return method == kAnalysisJanbu ? test::textbook::Method::Janbu : test::textbook::Method::Bishop;
}

TEST(AdmissibleSearch, EveryTrialIsAnAdmissibleRootOrFailsOnEveryNumberOfThreads) {
    for (const Search& s : kSearches) {
        SCOPED_TRACE(s.name);
        Case c{s.name, s.kind, s.method, -1, false, 0, 0};
        const Outcome one = run_on(s.project(s.kind, s.method), c, 1);
        for (const int threads : {2, 4, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome many = run_on(s.project(s.kind, s.method), c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
        }

        // The search once more, to read its trials.
        auto st = s.project(s.kind, s.method);
        {
            StateTrialEvaluator ev(*st);
            SearchObserver silent;
            SearchEngine engine(*st, ev, silent);
            if (s.kind == SearchKind::Grid) engine.run_grid_search();
            else engine.run_auto_search();
        }
        ASSERT_EQ(first_difference(describe(*st), one.state), "");
        ASSERT_GT(st->search_history_count, 10);
        ASSERT_NE(st->search_best_kept, kFalse);
        float least = 1e30f;
        int solved = 0;
        for (int n = 1; n <= st->search_history_count; ++n) {
            SCOPED_TRACE("trial " + std::to_string(n));
            const auto alone = s.project(s.kind, s.method);
            if (!expect_solved_alone(*st, n, *alone)) continue;
            ++solved;
            if (simplified(s.method)) {
                // As the textbooks solve the columns of the surface.
                const auto m = test::textbook::mass_of(*alone);
                EXPECT_TRUE(test::textbook::admissible(m, textbook_method(s.method), alone->factor_of_safety))
                    << alone->factor_of_safety;
            } else {
                EXPECT_EQ(test::first_column_not_admissible(*alone, alone->factor_of_safety, alone->lambda_coefficient),
                          -1);
                // As the textbooks solve the slices of the surface.
                const auto p = test::textbook::problem_of(*alone);
                EXPECT_TRUE(test::textbook::admissible(p, alone->factor_of_safety, alone->lambda_coefficient));
            }
            least = std::min(least, st->trial_history_fs(n));
        }
        EXPECT_GT(solved, 10);
        EXPECT_EQ(bits(st->best_trial_fs), bits(least));
    }
}

// The best surface of the stiff cap's grid search before its trials were
// kept to admissible pairs: 0.7757322, where four columns divided their normal
// force by a value below zero at lambda 0.5227581. Its admissible root is
// what the textbooks give.
TEST(AdmissibleSearch, TheFormerBestSurfaceOfTheStiffCapGivesItsAdmissibleRoot) {
    auto st = stiff_cap(SearchKind::Grid, kAnalysisSpencer);
    WholeGridTrials ev(*st);
    TrialSolution solution;
    ASSERT_EQ(ev.evaluate(37, 28, 28.9f, solution), TrialStatus::Solved);
    const auto p = test::textbook::problem_of(*st);
    const auto roots = test::textbook::admissible_roots(p);
    ASSERT_TRUE(roots.first_found);
    EXPECT_NEAR(roots.first.fs, 1.431, 0.001);
    EXPECT_NEAR(solution.factor_of_safety, roots.first.fs, 0.005 * roots.first.fs);
    EXPECT_FALSE(test::textbook::admissible(p, 0.7757322, 0.5227581));
}

// ---- Bishop's and Janbu's grid searches over random slopes, against those before ------

// A grid search about the ellipsoid of slope `seed` of random_slopes.h: 9 x 9
// centres in two dimensions, 5 x 5 in three, a tenth of the face's run apart
// along Y and half that along Z, tangent planes from the ellipsoid's lowest
// point, 1 apart.
std::unique_ptr<State> random_slope_grid(int seed, bool three_d, std::int16_t method) {
    const test::RandomSlope s = test::random_slope(static_cast<std::uint64_t>(seed), three_d);
    auto st = test::make_random_slope(s, method);
    st->ellipsoid_centre_x = s.cx;
    st->ellipsoid_aspect_ratio = s.aspect;
    const float sy = (s.crest_y - s.toe_y) / 10.0f, sz = sy / 2.0f;
    const int half = three_d ? 2 : 4;
    auto& r = st->grid_search_record;
    r(kGridTangentElevation) = s.cz - s.radius;
    r(kGridTangentSpacing) = 1.0f;
    EXPECT_TRUE(build_grid_search_centres(*st, s.cy - static_cast<float>(half) * sy,
                                          s.cz + static_cast<float>(half) * sz, s.cy + static_cast<float>(half) * sy,
                                          s.cz - static_cast<float>(half) * sz, static_cast<float>(2 * half + 1),
                                          static_cast<float>(2 * half + 1)));
    begin_search(*st, SearchKind::Grid);
    return st;
}

// A trial of a search: centre Y, Z and radius, and its factor, to the bit.
using TrialKey = std::tuple<std::string, std::string, std::string>;
struct RecordedTrial {
    std::string fs;
    int failed = 0;
    int admissible = -2;  // 1, 0, or -2 for a failed trial
};
struct RecordedSearch {
    int trials = 0;
    std::string digest, best;
    bool all_admissible = true;
    std::map<TrialKey, RecordedTrial> trial;
};

std::map<std::tuple<int, int, int>, RecordedSearch> read_searches() {
    std::map<std::tuple<int, int, int>, RecordedSearch> out;
    std::ifstream in(std::string(VEK_TEST_DATA) + "/simplified_random_slopes.txt");
    std::string text;
    RecordedSearch* last = nullptr;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string kind;
        words >> kind;
        if (kind == "search") {
            int seed = 0, method = 0, all = 0;
            std::string dim;
            RecordedSearch r;
            words >> seed >> dim >> method >> r.trials >> r.digest >> r.best >> all;
            r.all_admissible = all == 1;
            last = &(out[{seed, dim == "3d" ? 3 : 2, method}] = r);
        } else if (kind == "trial" && last != nullptr) {
            std::string y, z, radius;
            RecordedTrial t;
            words >> y >> z >> radius >> t.fs >> t.failed >> t.admissible;
            last->trial[{y, z, radius}] = t;
        }
    }
    return out;
}

// The digest of a search's trials as the record has it.
std::string trials_digest(const State& st) {
    std::uint64_t h = test::digest_bytes(nullptr, 0);
    for (int n = 1; n <= st.search_history_count; ++n) {
        const float v[] = {st.trial_history_y(n), st.trial_history_z(n), st.trial_history_radius(n),
                           st.trial_history_fs(n), st.trial_history_volume(n)};
        h = test::digest_bytes(v, sizeof v, h);
        const int failed = st.trial_history_failed(n);
        h = test::digest_bytes(&failed, sizeof failed, h);
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(AdmissibleSearch, RandomSlopeGridSearchesKeepEveryAdmissibleTrialAndTakeOnlyAdmissibleFactors) {
    const auto record = read_searches();
    ASSERT_EQ(record.size(), 60u);
    int whole = 0, kept = 0, checked = 0, mended = 0, found = 0;
    for (const auto& [key, before] : record) {
        const auto [seed, dims, method] = key;
        SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(dims) + "d method " + std::to_string(method));
        const auto project = [&, seed = seed, dims = dims, method = method] {
            return random_slope_grid(seed, dims == 3, static_cast<std::int16_t>(method));
        };
        auto st = project();
        {
            StateTrialEvaluator ev(*st);
            SearchObserver silent;
            SearchEngine engine(*st, ev, silent);
            engine.run_grid_search();
        }
        if (before.all_admissible) {
            // Every trial was admissible: the search is the same to the bit.
            ++whole;
            EXPECT_EQ(st->search_history_count, before.trials);
            EXPECT_EQ(trials_digest(*st), before.digest);
            EXPECT_EQ(bits(st->best_trial_fs), before.best);
            continue;
        }
        const auto textbook = textbook_method(static_cast<std::int16_t>(method));
        float least = 1e30f;
        for (int n = 1; n <= st->search_history_count; ++n) {
            SCOPED_TRACE("trial " + std::to_string(n));
            if (st->trial_history_failed(n) == 0) least = std::min(least, st->trial_history_fs(n));
            const auto at = before.trial.find(
                {bits(st->trial_history_y(n)), bits(st->trial_history_z(n)), bits(st->trial_history_radius(n))});
            if (at != before.trial.end() && at->second.admissible == 1) {
                ++kept;
                EXPECT_EQ(bits(st->trial_history_fs(n)), at->second.fs);
                continue;
            }
            // Any other trial: its surface alone gives the same, an admissible
            // factor or none.
            ++checked;
            const auto alone = project();
            if (expect_solved_alone(*st, n, *alone)) {
                const auto m = test::textbook::mass_of(*alone);
                EXPECT_TRUE(test::textbook::admissible(m, textbook, alone->factor_of_safety));
            }
        }
        if (st->search_best_kept != kFalse) {
            EXPECT_EQ(bits(st->best_trial_fs), bits(least));
        }
        // Every surface whose factor was not admissible, whether the search
        // meets it again or not, gives the textbook's root, or neither finds one.
        for (const auto& [centre, t] : before.trial) {
            if (t.admissible != 0) continue;
            ++mended;
            const auto alone = project();
            WholeGridTrials ev(*alone);
            TrialSolution solution;
            const auto y = std::stoul(std::get<0>(centre), nullptr, 16),
                       z = std::stoul(std::get<1>(centre), nullptr, 16),
                       r = std::stoul(std::get<2>(centre), nullptr, 16);
            const TrialStatus status = ev.evaluate(std::bit_cast<float>(static_cast<std::uint32_t>(y)),
                                                   std::bit_cast<float>(static_cast<std::uint32_t>(z)),
                                                   std::bit_cast<float>(static_cast<std::uint32_t>(r)), solution);
            const auto m = test::textbook::mass_of(*alone);
            EXPECT_FALSE(test::textbook::admissible(
                m, textbook, std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(t.fs, nullptr, 16)))));
            const auto roots = test::textbook::admissible_roots(m, textbook);
            EXPECT_EQ(status == TrialStatus::Solved, roots.found()) << solution.factor_of_safety;
            if (status == TrialStatus::Solved && roots.found()) {
                EXPECT_NEAR(solution.factor_of_safety, roots.first(), 0.005 * roots.first());
            }
            found += roots.found() ? 1 : 0;
        }
    }
    EXPECT_EQ(whole, 45);
    EXPECT_GT(kept, 2000);
    EXPECT_GT(checked, 100);
    EXPECT_EQ(mended, 150);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, mended);
}

}  // namespace
}  // namespace vek
