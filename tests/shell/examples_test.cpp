// The example projects of examples/: each is what the program writes for the
// project described in example_projects.h, opens and solves by every method
// without a message, and the two-dimensional one gives the factors of safety
// worked out independently (slope_2d_check.py) and published for its slope.
// The searches of the search example end normally below its stored ellipsoid.
//
// To make the example files again after a deliberate change of what the
// program writes, run this program with VEK_REMAKE_EXAMPLES=1: the first test
// then writes them into examples/ instead of comparing.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "search/search_command.h"
#include "shell/example_projects.h"
#include "support/command_project.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::run_tool;
using test::ToolRun;

const fs::path kExamples = VEK_EXAMPLES;

const std::vector<std::string> kMethods = {"bishop", "janbu", "spencer", "morgenstern-price"};

// The current folder for the length of a scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : kept_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(kept_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path kept_;
};

// vek-solve over an example, in the examples folder (where a grid file named
// without a folder lies).
ToolRun solve(const std::string& file, const std::string& method) {
    std::vector<std::string> args{file, "--method", method};
    if (file == "general-surface.VEK") args.insert(args.end(), {"--surface", "file"});
    CurrentFolder here(kExamples);
    return run_tool(run_solve_command, "vek-solve", args);
}

double value(const ToolRun& r, const std::string& name) {
    const auto it = r.values.find(name);
    if (it == r.values.end()) {
        ADD_FAILURE() << "no " << name << " in\n" << r.out;
        return std::nan("");
    }
    return std::stod(it->second);
}

TEST(ExampleProjects, AreWhatTheProgramWritesForThem) {
    const bool remake = std::getenv("VEK_REMAKE_EXAMPLES") != nullptr;
    test::TempDir dir;
    for (const examples::Example& e : examples::example_projects()) {
        SCOPED_TRACE(e.file);
        auto st = e.make();
        examples::save_example(*st, remake ? kExamples : dir.path(), e.file);
        if (remake) continue;
        for (const std::string& file : e.files) {
            ASSERT_TRUE(fs::exists(kExamples / file)) << file;
            EXPECT_EQ(test::read_file(dir / file), test::read_file(kExamples / file))
                << file << " is not what the program writes for it (see example_projects.h)";
        }
    }
}

// Every example by every method: read, checked and solved without any message
// or warning, to a factor of safety of a stable slope.
TEST(ExampleProjects, OpenAndSolveByEveryMethod) {
    for (const examples::Example& e : examples::example_projects()) {
        for (const std::string& method : kMethods) {
            SCOPED_TRACE(std::string(e.file) + " " + method);
            const ToolRun r = solve(e.file, method);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            const double fs = value(r, "factor_of_safety");
            EXPECT_TRUE(std::isfinite(fs));
            EXPECT_GT(fs, 1.2);
            EXPECT_LT(fs, 2.5);
            EXPECT_EQ(value(r, "solution_message_count"), 0);
            EXPECT_GT(value(r, "slide_volume"), 0);
        }
    }
}

// The two-dimensional slope of Fredlund and Krahn (1977). Bishop's and Janbu's
// simplified factors worked out by slope_2d_check.py on slices centred on the
// same columns (2.07639 and 1.87903, with the program's conversion of degrees);
// the program agrees to 0.01 % and 0.05 %, so 0.1 % and 0.2 % hold them.
// Spencer's and the Morgenstern-Price factors against the published 2.073 and
// 2.076 (the published Bishop factor is 2.080: the circle by 0.5 ft columns
// gives 0.2 % less), within 1 %.
TEST(ExampleProjects, TwoDimensionalSlopeGivesTheWorkedAndPublishedFactors) {
    struct Case {
        const char* method;
        double expected, tolerance;
    };
    const Case cases[] = {
        {"bishop", 2.07639, 0.001 * 2.07639},
        {"janbu", 1.87903, 0.002 * 1.87903},
        {"spencer", 2.073, 0.01 * 2.073},
        {"morgenstern-price", 2.076, 0.01 * 2.076},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const ToolRun r = solve("slope-2d.VEK", c.method);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(value(r, "factor_of_safety"), c.expected, c.tolerance);
    }
}

// Bishop's moment equilibrium and Spencer's full equilibrium agree closely on
// surfaces that are near circles in section: within 1 % on the ellipsoids.
TEST(ExampleProjects, BishopAndSpencerAgreeOnTheEllipsoids) {
    for (const char* file : {"slope-2d.VEK", "slope-3d-layers.VEK", "search-3d.VEK"}) {
        SCOPED_TRACE(file);
        const double bishop = value(solve(file, "bishop"), "factor_of_safety");
        const double spencer = value(solve(file, "spencer"), "factor_of_safety");
        EXPECT_NEAR(spencer, bishop, 0.01 * bishop);
    }
}

// The grid of centres holds the stored ellipsoid's centre with its radius down
// to the tangent plane, and the automatic search starts from it: the best
// surface of either search has a factor of safety no greater than that ellipsoid's.
TEST(ExampleProjects, SearchesEndBelowTheStoredEllipsoid) {
    for (const std::string& method : kMethods) {
        const double single = value(solve("search-3d.VEK", method), "factor_of_safety");
        for (const char* kind : {"--grid", "--auto"}) {
            SCOPED_TRACE(method + " " + kind);
            CurrentFolder here(kExamples);
            const ToolRun r = run_tool(run_search_command, "vek-search",
                                       {"search-3d.VEK", kind, "--method", method, "--threads", "2"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.values.at("end_reason"), "normal");
            const double best = value(r, "best_factor_of_safety");
            EXPECT_GT(best, 1.0);
            EXPECT_LE(best, single);
            EXPECT_GT(value(r, "solved_trial_count"), 9);
        }
    }
}

}  // namespace
}  // namespace vek
