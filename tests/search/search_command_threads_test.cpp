// vek-search's number of threads holds from start to exit: the surfaces rebuilt
// as a large project is read take no more threads than the search may.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/work_threads.h"
#include "search/search_command.h"
#include "support/command_project.h"
#include "support/test_support.h"

namespace vek {
namespace {

// One soil over 3,000 rows of 401 columns (X 0..100, Y 20..70), the ground and
// the sliding surface's lines on both sections: two surfaces from the sections,
// 2.4 million node visits, which pay for four threads. Its ellipsoid has no
// aspect ratio, so vek-search refuses its search once the project is read.
void write_large_project(const std::filesystem::path& path) {
    auto st = test::one_soil_project({"Large", "many rows", 9.81f, 401, 20, 70, 0.125f, 20, 3, 19.6f},
                                     {{20, 25}, {30, 25}, {50, 35}, {70, 35}});
    st->grid_rows = 3000;
    st->grid_xmax = 100;
    st->grid_dx = 100.0f / 2999.0f;
    st->section_x(2) = 100;
    allocate_grid_arrays(*st);
    for (int s = 1; s <= 2; ++s) test::set_line(*st, s, 2, {{20, 20}, {70, 20}});
    st->surface_type = kSurfaceEllipsoid;
    st->ellipsoid_centre_y = 40;
    st->ellipsoid_centre_z = 55;
    st->ellipsoid_aspect_ratio = 0;
    st->tangent_plane_elevation = 24;
    st->grid_search_upper_left_y = 22;
    st->grid_search_upper_left_z = 62;
    st->grid_search_lower_right_y = 46;
    st->grid_search_lower_right_z = 46;
    st->grid_search_points_y = 3;
    st->grid_search_points_z = 3;
    st->grid_search_tangent_spacing = 0.5f;
    const FileStatus written = write_data_file(*st, path);
    ASSERT_TRUE(written.ok()) << written.message();
}

// VEK_SEARCH_THREADS set (or unset) for the length of a scope.
class SearchThreadsVariable {
public:
    explicit SearchThreadsVariable(const char* value) {
        if (const char* old = std::getenv("VEK_SEARCH_THREADS")) kept_ = old;
        if (value != nullptr) setenv("VEK_SEARCH_THREADS", value, 1);
        else unsetenv("VEK_SEARCH_THREADS");
    }
    ~SearchThreadsVariable() {
        if (kept_) setenv("VEK_SEARCH_THREADS", kept_->c_str(), 1);
        else unsetenv("VEK_SEARCH_THREADS");
    }
    SearchThreadsVariable(const SearchThreadsVariable&) = delete;
    SearchThreadsVariable& operator=(const SearchThreadsVariable&) = delete;

private:
    std::optional<std::string> kept_;
};

TEST(SearchCommandThreads, OneThreadAskedForIsOneThreadFromStartToExit) {
    test::TempDir dir;
    const auto file = dir / "LARGE.VEK";
    write_large_project(file);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* variable;
        bool threads_started;
    };
    const Case cases[] = {
        {"--threads 1", {file.string(), "--threads", "1"}, nullptr, false},
        {"VEK_SEARCH_THREADS=1", {file.string()}, "1", false},
        {"--threads 1 over VEK_SEARCH_THREADS=3", {file.string(), "--threads=1"}, "3", false},
        {"--threads 3", {file.string(), "--threads", "3"}, nullptr, true},
        {"VEK_SEARCH_THREADS=3", {file.string()}, "3", true},
    };
    for (const Case& c : cases) {
        const SearchThreadsVariable variable(c.variable);
        const std::uint64_t before = side_by_side_threads_started();
        const test::ToolRun r = test::run_tool(run_search_command, "vek-search", c.args);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("LARGE.VEK"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(side_by_side_threads_started() > before, c.threads_started) << c.name;
    }
}

}  // namespace
}  // namespace vek
