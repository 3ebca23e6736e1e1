// vek-search on a whole project file: the slope of ACADS problem 1(a) (see
// search_slope_test.cpp) saved with its search set-up, searched from the file.
#include "search/search_command.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/reset.h"
#include "model/state.h"
#include "support/command_project.h"
#include "support/test_support.h"

namespace vek {
namespace {

void write_acads_project(const std::filesystem::path& path, float auto_start_z = 55) {
    auto st = test::one_soil_project({"ACADS 1(a)", "simple slope", 9.81f, 201, 20, 70, 0.25f, 20, 3, 19.6f},
                                     {{20, 25}, {30, 25}, {50, 35}, {70, 35}});
    for (int s = 1; s <= 2; ++s) {
        st->section_point_count(s, 2) = 2;
        st->section_point_y(s, 1, 2) = 20;
        st->section_point_z(s, 1, 2) = 20;
        st->section_point_y(s, 2, 2) = 70;
        st->section_point_z(s, 2, 2) = 20;
    }
    st->surface_type = 1;
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_centre_y = 40;
    st->ellipsoid_centre_z = 55;
    st->ellipsoid_aspect_ratio = 1;
    st->tangent_plane_elevation = 24;
    st->grid_search_upper_left_y = 22;
    st->grid_search_upper_left_z = 62;
    st->grid_search_lower_right_y = 46;
    st->grid_search_lower_right_z = 46;
    st->grid_search_points_y = 13;
    st->grid_search_points_z = 9;
    st->grid_search_tangent_spacing = 0.5f;
    st->common_point_y = 30;
    st->common_point_z = 25;
    st->auto_search_start_y = 40;
    st->auto_search_start_z = auto_start_z;
    st->auto_search_centre_spacing = 1;
    st->auto_search_tangent_spacing = 0.5f;
    ASSERT_TRUE(write_data_file(*st, path).ok());
}

test::ToolRun run(const std::vector<std::string>& args) { return test::run_tool(run_search_command, "vek-search", args); }

TEST(SearchCommand, BothSearchesOfTheStoredSetUp) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file);
    for (const std::string kind : {"--grid", "--auto"}) {
        const test::ToolRun r = run({file.string(), kind});
        SCOPED_TRACE(kind + "\n" + r.out + r.err);
        ASSERT_EQ(r.status, 0);
        for (const char* name : {"best_factor_of_safety", "best_centre_x", "best_centre_y", "best_centre_z",
                                 "best_radius", "best_trial_number", "trial_count", "failed_trial_count",
                                 "end_reason", "search_seconds", "trials_per_second", "active_columns_per_second"})
            EXPECT_EQ(r.values.count(name), 1u) << name;
        EXPECT_NEAR(std::stod(r.values.at("best_factor_of_safety")), 0.99, 0.0099);
        EXPECT_EQ(r.values.at("end_reason"), "normal");
        EXPECT_EQ(r.values.at("failed_trial_count"), "0");
        EXPECT_GT(std::stoi(r.values.at("trial_count")), 10);
    }
    // With the common point (30, 25): one trial per centre, every circle through the toe.
    const test::ToolRun cp = run({file.string(), "--grid", "--common-point", "--method", "spencer"});
    ASSERT_EQ(cp.status, 0) << cp.out << cp.err;
    EXPECT_EQ(cp.values.at("trial_count"), cp.values.at("solved_trial_count"));
}

TEST(SearchCommand, NoResultExitsOneAndBadInputTwo) {
    test::TempDir dir;
    const auto file = dir / "HIGH.VEK";
    write_acads_project(file, 500);  // the start circle leaves the slope's ends
    const test::ToolRun none = run({file.string(), "--auto"});
    EXPECT_EQ(none.status, 1) << none.out << none.err;
    EXPECT_EQ(none.values.at("end_reason"), "no-result");
    EXPECT_EQ(none.values.at("best_factor_of_safety"), "0");

    EXPECT_EQ(run({}).status, 2);
    const test::ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vek-search FILE"), std::string::npos);
    EXPECT_EQ(run({file.string(), "--method", "fellenius"}).status, 2);
    EXPECT_EQ(run({file.string(), "--sideways"}).status, 2);
    EXPECT_EQ(run({(dir / "missing.VEK").string()}).status, 2);
    test::write_file(dir / "BAD.VEK", "not a project\r\n");
    EXPECT_EQ(run({(dir / "BAD.VEK").string()}).status, 2);
}

// The search on several threads prints what it prints on one, timings apart.
TEST(SearchCommand, AnyNumberOfThreadsGivesTheSameSearch) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file);
    const auto results = [](const test::ToolRun& r) {
        std::vector<std::string> kept;
        for (const auto& line : r.lines)
            if (line.rfind("search_seconds", 0) != 0 && line.rfind("trials_per_second", 0) != 0 &&
                line.rfind("active_columns_per_second", 0) != 0 && line.rfind("threads", 0) != 0)
                kept.push_back(line);
        return kept;
    };
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--grid"}, {"--auto"}, {"--grid", "--method", "spencer"}, {"--auto", "--common-point"}}) {
        std::vector<std::string> args{file.string()};
        args.insert(args.end(), options.begin(), options.end());
        auto one = args, eight = args;
        one.insert(one.end(), {"--threads", "1"});
        eight.push_back("--threads=8");
        const test::ToolRun a = run(one), b = run(eight);
        SCOPED_TRACE(a.out + b.out + b.err);
        ASSERT_EQ(a.status, 0);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(a.values.at("threads"), "1");
        EXPECT_EQ(b.values.at("threads"), "8");
        EXPECT_EQ(results(a), results(b));
        EXPECT_GT(std::stoi(a.values.at("trial_count")), 10);
    }
    // Bad thread counts are refused before anything is read.
    for (const char* bad : {"0", "-1", "257", "two", ""}) {
        const test::ToolRun r = run({file.string(), "--threads", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--threads takes a whole number from 1 to 256"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({file.string(), "--threads"}).status, 2);
}

}  // namespace
}  // namespace vek
