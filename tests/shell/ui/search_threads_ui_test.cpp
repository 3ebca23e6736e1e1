// The searches of the Solve menu find on four threads what they find on one,
// with an external force and a tension crack typed in their windows: the
// grid and automatic searches of the ellipsoid and of the composite surface,
// a search paused and continued, and a search after the force was moved. Each
// summary is the one vek-search writes on one thread for a copy saved then.
// The trial contexts are checked (they hold only what a trial is given).
// Screenshots (VEK_SCREENSHOT_DIR): vek_search_threads_force_*.
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "analysis/random_slopes.h"
#include "analysis/textbook_bishop_janbu.h"
#include "editors/ui/cell_table.h"
#include "model/project_codes.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "platform/numtext.h"
#include "search/parallel_trials.h"
#include "search/search_command.h"
#include "search/search_summary.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/vek_searchinfo.h"
#include "shell/main_commands.h"
#include "support/results_program_fixture.h"
#include "support/table_input.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

class SearchThreadsUi : public test::ResultsProgramFixture {
protected:
    void SetUp() override {
        test::ResultsProgramFixture::SetUp();
        if (const char* old = std::getenv("VEK_SEARCH_THREADS")) kept_threads_ = old;
        kept_check_ = trial_contexts_checked();
        check_trial_contexts(true);
    }
    void TearDown() override {
        check_trial_contexts(kept_check_);
        if (kept_threads_) setenv("VEK_SEARCH_THREADS", kept_threads_->c_str(), 1);
        else unsetenv("VEK_SEARCH_THREADS");
        test::ResultsProgramFixture::TearDown();
    }

    // Edit > External Forces: the first force's cells typed (Tab after each),
    // Continue.
    void first_force(std::initializer_list<const char*> values) {
        ASSERT_TRUE(main->click("extforces"));
        settle();
        auto* w = registry.find<vek_ext>();
        ASSERT_TRUE(w);
        int k = 1;
        for (const char* v : values) test::fill_cell(w->table(), k++, v);
        w->item(vek_ext::kContinue)->trigger();
        settle();
        ASSERT_FALSE(registry.find<vek_ext>());
    }
    // Edit > Tension Crack by its Y, `water` per cent full, Continue.
    void crack_at(const char* y, const char* water) {
        ASSERT_TRUE(main->click("tension_crack"));
        settle();
        auto* w = registry.find<vek_tencrack>();
        ASSERT_TRUE(w);
        test::mouse_click(w->option(2), QPoint(5, 5));
        settle();
        test::fill_cell(w->table(), 1, y);
        test::fill_cell(w->table(), 2, water);
        w->item(vek_tencrack::kContinueItem)->trigger();
        settle();
        ASSERT_FALSE(registry.find<vek_tencrack>());
    }
    // The set-up item `item` continued as it opens (and, for a composite
    // search, the wedge planes window after it with one plane typed).
    void set_up(const char* item) {
        ASSERT_TRUE(main->click(item));
        settle();
        SearchSetupWindow* w = registry.find<vek_gridsearch>();
        if (w == nullptr) w = registry.find<vek_autosearch>();
        ASSERT_TRUE(w) << item;
        w->action(SearchSetupWindow::kContinue)->trigger();
        settle();
        if (auto* planes = registry.find<vek_wedg>()) {
            // Through the toe, dipping 4 degrees into the slope.
            int k = 1;
            for (const char* v : {"30", "20", "1", "4", "0"}) test::fill_cell(planes->table(), k++, v);
            planes->item(vek_wedg::kContinue)->trigger();
            settle();
            ASSERT_FALSE(registry.find<vek_wedg>());
        }
    }
    // Solve > Grid Search or Auto Search (`run`) on `threads` threads; with
    // `pause`, paused after its first trial and continued. The summary file
    // it writes, but its date line.
    std::string search(const char* run, const char* threads, bool pause = false) {
        setenv("VEK_SEARCH_THREADS", threads, 1);
        bool paused = false;
        if (pause) {
            when([this] { return st->search_running != kFalse && st->search_history_count >= 1; },
                 [this, &paused] {
                     press(vek_searchinfo::kCommand1);
                     when([this] { return info() && info()->modal() && info()->isVisible(); },
                          [this, &paused] {
                              paused = true;
                              press(vek_searchinfo::kContinue);
                          });
                 });
        }
        EXPECT_TRUE(main->item(run)->isEnabled()) << run;
        EXPECT_TRUE(main->click(run));
        settle();
        EXPECT_EQ(st->search_end_reason, SearchEnd::Normal);
        EXPECT_EQ(paused, pause);
        EXPECT_GT(st->search_history_count, 3);
        const fs::path file = dir / ("program" + std::to_string(++summaries_) + ".txt");
        write_search_summary(*st, file);
        return test::summary_without_date(test::read_file(file));
    }
    // vek-search on one thread for a copy of the project saved now.
    std::string vek_search_on_a_copy(std::vector<std::string> args) {
        const fs::path copy = dir / ("searched" + std::to_string(++summaries_) + ".VEK");
        user.save_path = copy.string();
        EXPECT_TRUE(main->click("File_save_as"));
        settle();
        user.save_path.reset();
        const fs::path summary = dir / ("tool" + std::to_string(summaries_) + ".txt");
        args.insert(args.begin(), copy.string());
        args.insert(args.end(), {"--threads", "1", "--summary", summary.string()});
        const test::ToolRun r = test::run_tool(run_search_command, "vek-search", args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return test::summary_without_date(test::read_file(summary));
    }
    // File > Open of `file`.
    void open_file(const std::string& file) {
        user.open_path = file;
        ASSERT_TRUE(main->click("File_open"));
        settle();
        ASSERT_EQ(st->data_set_loaded, kTrue);
    }
    // The factor of safety vek-solve prints for `file` by `method`.
    static std::string vek_solve_factor(const std::string& file, const char* method) {
        return test::run_tool(run_solve_command, "vek-solve", {file, "--method", method}).values["factor_of_safety"];
    }
    vek_searchinfo* info() { return registry.find<vek_searchinfo>(); }
    // Tentative Critical Surface after a search: the best trial solved
    // again, as shown.
    void tentative_critical_surface() {
        const float best = st->best_trial_fs;
        ASSERT_TRUE(info());
        press(vek_searchinfo::kCommand1);
        settle();
        EXPECT_EQ(st->solved_surface_origin, 2);
        EXPECT_EQ(st->factor_of_safety, best);
    }
    void press(const char* name) {
        vek_searchinfo* w = info();
        QPushButton* b = w ? w->button(name) : nullptr;
        ASSERT_TRUE(b && b->isVisible()) << name;
        test::mouse_click(b, b->rect().center());
    }
    // Runs `act` at the first turn of the event loop at which `ready` holds.
    void when(std::function<bool()> ready, std::function<void()> act) { test::when(main.get(), ready, act); }

    std::optional<std::string> kept_threads_;
    bool kept_check_ = false;
    int summaries_ = 0;
};

// examples/search-3d.VEK with a horizontal force of 500 at the toe (X 30,
// Y 10, Z 7), which lies outside most trials' boxes, and a dry tension crack
// at Y 23.
TEST_F(SearchThreadsUi, ASearchWithAForceAndACrackFindsOnFourThreadsWhatItFindsOnOne) {
    open_project("search-3d.VEK");
    first_force({"500", "0", "30", "10", "7"});
    crack_at("23", "0");
    ASSERT_EQ(st->external_force_count, 1);
    ASSERT_EQ(st->tension_crack_mode, kCrackAtY);
    struct Run {
        const char* name;
        const char* set_up;
        const char* run;
        std::vector<std::string> tool;
        bool pause;
    };
    const Run runs[] = {
        {"grid search", "Solve_grid_search", "gridsearchsolv", {"--grid"}, false},
        {"grid search paused", "Solve_grid_search", "gridsearchsolv", {"--grid"}, true},
        {"automatic search", "Solve_auto_search", "autosearchsolv", {"--auto"}, false},
        {"composite grid search",
         "Solve_grid_search_comp",
         "gridsearchsolv",
         {"--grid", "--surface", "ellipsoid-wedge"},
         false},
        {"composite automatic search",
         "Solve_auto_search_comp",
         "autosearchsolv",
         {"--auto", "--surface", "ellipsoid-wedge"},
         false},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        set_up(r.set_up);
        const std::string one = search(r.run, "1");
        set_up(r.set_up);
        const std::string four = search(r.run, "4", r.pause);
        EXPECT_EQ(four, one);
        test::keep_screenshot(main->grab(), QString("vek_search_threads_force_%1").arg(&r - runs));
        EXPECT_EQ(vek_search_on_a_copy(r.tool), one);
    }

    // The force moved to X 20 in its window: the next search on four threads
    // is the project's as it is now.
    first_force({"500", "0", "20", "10", "7"});
    set_up("Solve_grid_search");
    const std::string moved = search("gridsearchsolv", "4");
    EXPECT_EQ(vek_search_on_a_copy({"--grid"}), moved);
}

// The stiff cap over soft soil, whose lambda iterations by Spencer's method
// ended at pairs where columns divided their normal force by a value below
// zero: solved from the menus by Spencer's and the Morgenstern-Price method,
// and searched by Spencer's on one thread and on four, each solution and the
// tentative critical surface at an admissible pair, each as vek-search and
// vek-solve give it for the file.
TEST_F(SearchThreadsUi, TheStiffCapSolvesAndSearchesAtAdmissiblePairs) {
    const std::string file = std::string(VEK_TEST_DATA) + "/spencer-stiff-cap.VEK";
    open_file(file);
    continue_single_ellipsoid();
    const auto vek_solve = [&](const char* method) { return vek_solve_factor(file, method); };
    const auto admissible_now = [this] {
        return test::first_column_not_admissible(*st, st->factor_of_safety, st->lambda_coefficient) == -1;
    };

    choose_method(kMethodSpencer);
    const float spencer = solve_from_menu();
    EXPECT_EQ(plain_text(spencer), vek_solve("spencer"));
    EXPECT_NEAR(spencer, 1.9915, 0.005 * 1.9915);  // the textbook's admissible root
    EXPECT_TRUE(admissible_now());
    test::keep_screenshot(main->grab(), "vek_stiff_cap_spencer");
    choose_method(kMethodMorgensternPrice);
    EXPECT_EQ(plain_text(solve_from_menu()), vek_solve("morgenstern-price"));
    EXPECT_TRUE(admissible_now());

    choose_method(kMethodSpencer);
    set_up("Solve_grid_search");
    const std::string one = search("gridsearchsolv", "1");
    set_up("Solve_grid_search");
    const std::string four = search("gridsearchsolv", "4");
    EXPECT_EQ(four, one);
    EXPECT_EQ(vek_search_on_a_copy({"--grid", "--method", "spencer"}), one);
    test::keep_screenshot(main->grab(), "vek_stiff_cap_grid_search");
    tentative_critical_surface();
    EXPECT_TRUE(admissible_now());
    test::keep_screenshot(main->grab(), "vek_stiff_cap_tentative");
}

// Soft soil under a stiff cap, whose searches by Bishop's and Janbu's methods
// took surfaces whose factors were not admissible as their best: solved from
// the menus by both methods, and searched by each on one thread and on four,
// each solution and the tentative critical surface at an admissible factor by
// the textbook equations, each as vek-search and vek-solve give it for the file.
TEST_F(SearchThreadsUi, SoftSoilUnderACapSolvesAndSearchesAtAdmissibleFactors) {
    const std::string file = std::string(VEK_TEST_DATA) + "/bishop-janbu-search.VEK";
    open_file(file);
    continue_single_ellipsoid();
    const auto vek_solve = [&](const char* method) { return vek_solve_factor(file, method); };
    // The factor of safety the state holds, by the columns of the surface now
    // built, as the textbooks solve them.
    const auto admissible_now = [this](test::textbook::Method method) {
        return test::textbook::admissible(test::textbook::mass_of(*st), method, st->factor_of_safety);
    };
    using test::textbook::Method;
    struct Run {
        const char* caption;
        const char* name;
        Method method;
    };
    for (const Run& r : {Run{kMethodJanbu, "janbu", Method::Janbu}, Run{kMethodBishop, "bishop", Method::Bishop}}) {
        SCOPED_TRACE(r.name);
        choose_method(r.caption);
        continue_single_ellipsoid();
        EXPECT_EQ(plain_text(solve_from_menu()), vek_solve(r.name));
        EXPECT_TRUE(admissible_now(r.method));

        set_up("Solve_grid_search");
        const std::string one = search("gridsearchsolv", "1");
        set_up("Solve_grid_search");
        const std::string four = search("gridsearchsolv", "4");
        EXPECT_EQ(four, one);
        EXPECT_EQ(vek_search_on_a_copy({"--grid", "--method", r.name}), one);
        test::keep_screenshot(main->grab(), QString("vek_soft_under_cap_grid_search_") + r.name);
        tentative_critical_surface();
        EXPECT_TRUE(admissible_now(r.method));
        test::keep_screenshot(main->grab(), QString("vek_soft_under_cap_tentative_") + r.name);
    }
}

}  // namespace
}  // namespace vek
