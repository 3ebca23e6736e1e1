// vek-search on a whole project file: the slope of ACADS problem 1(a) (see
// search_slope_test.cpp) saved with its search set-up, searched from the file.
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/clock.h"
#include "search/search_command.h"
#include "support/command_project.h"
#include "support/test_support.h"

namespace vek {
namespace {

// The lines of a run that do not depend on the time it took or on the
// threads it ran on.
std::vector<std::string> results_without_timings(const test::ToolRun& r) {
    std::vector<std::string> kept;
    for (const auto& line : r.lines)
        if (line.rfind("search_seconds", 0) != 0 && line.rfind("context_seconds", 0) != 0 &&
            line.rfind("trials_per_second", 0) != 0 && line.rfind("solutions_per_second", 0) != 0 &&
            line.rfind("active_columns_per_second", 0) != 0 && line.rfind("threads", 0) != 0)
            kept.push_back(line);
    return kept;
}

struct GridOfCentres {
    float upper_left_y = 22, upper_left_z = 62, lower_right_y = 46, lower_right_z = 46, points_y = 13, points_z = 9;
    float tangent_elevation = 24;
};

// A horizontal wedge plane at `plane_z` when given (surface type 3 stored
// when `composite`).
struct Wedge {
    bool present = false;
    float plane_z = 0;
    bool composite = false;
};

// The ground of the slope at Y.
float acads_ground(float y) { return y <= 30 ? 25.0f : y >= 50 ? 35.0f : 25.0f + (y - 30) / 2; }

// `rows` 2: over two grid rows (X 0 and 1). `grid_name` not empty: the ground
// comes from that grid file, written as ground.grd beside the project.
void write_acads_project(const std::filesystem::path& path, float auto_start_z = 55, GridOfCentres grid = {},
                         int rows = 1, const std::string& grid_name = {}, Wedge wedge = {}) {
    auto st = test::one_soil_project({"ACADS 1(a)", "simple slope", 9.81f, 201, 20, 70, 0.25f, 20, 3, 19.6f},
                                     {{20, 25}, {30, 25}, {50, 35}, {70, 35}});
    if (rows == 2) {
        st->grid_rows = 2;
        st->grid_xmax = 1;
        allocate_grid_arrays(*st);
    }
    if (!grid_name.empty()) {
        st->surface_input_method(1) = kInputGridFile;
        st->surface_grd_file(1) = grid_name;
        std::string grd = "DSAA\n201 2\n20 70\n0 1\n25 35\n";
        for (int i = 1; i <= 2; ++i) {
            for (int j = 0; j <= 200; ++j)
                grd += std::to_string(acads_ground(20.0f + 0.25f * static_cast<float>(j))) + " ";
            grd += "\n\n";
        }
        test::write_file(path.parent_path() / "ground.grd", grd);
    }
    for (int s = 1; s <= 2; ++s) {
        st->section_point_count(s, 2) = 2;
        st->section_point_y(s, 1, 2) = 20;
        st->section_point_z(s, 1, 2) = 20;
        st->section_point_y(s, 2, 2) = 70;
        st->section_point_z(s, 2, 2) = 20;
    }
    st->surface_type = kSurfaceEllipsoid;
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_centre_y = 40;
    st->ellipsoid_centre_z = 55;
    st->ellipsoid_aspect_ratio = 1;
    st->tangent_plane_elevation = grid.tangent_elevation;
    st->grid_search_upper_left_y = grid.upper_left_y;
    st->grid_search_upper_left_z = grid.upper_left_z;
    st->grid_search_lower_right_y = grid.lower_right_y;
    st->grid_search_lower_right_z = grid.lower_right_z;
    st->grid_search_points_y = grid.points_y;
    st->grid_search_points_z = grid.points_z;
    st->grid_search_tangent_spacing = 0.5f;
    st->common_point_y = 30;
    st->common_point_z = 25;
    st->auto_search_start_y = 40;
    st->auto_search_start_z = auto_start_z;
    st->auto_search_centre_spacing = 1;
    st->auto_search_tangent_spacing = 0.5f;
    if (wedge.present) {
        st->plane_count = 1;
        st->plane_x(1) = 0;
        st->plane_y(1) = 40;
        st->plane_z(1) = wedge.plane_z;
        st->plane_dip(1) = 0;
        st->plane_dip_direction(1) = 0;
        st->plane_discontinuity(1) = 0;
        if (wedge.composite) st->surface_type = kSurfaceCompositeEllipsoid;
    }
    ASSERT_TRUE(write_data_file(*st, path).ok());
}

test::ToolRun run(const std::vector<std::string>& args) {
    return test::run_tool(run_search_command, "vek-search", args);
}

TEST(SearchCommand, BothSearchesOfTheStoredSetUp) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file);
    for (const std::string kind : {"--grid", "--auto"}) {
        const test::ToolRun r = run({file.string(), kind});
        SCOPED_TRACE(kind + "\n" + r.out + r.err);
        ASSERT_EQ(r.status, 0);
        for (const char* name : {"best_factor_of_safety", "best_centre_x", "best_centre_y", "best_centre_z",
                                 "best_radius", "best_trial_number", "trial_count", "failed_trial_count", "end_reason",
                                 "search_seconds", "context_seconds", "trials_per_second", "active_columns_per_second"})
            EXPECT_EQ(r.values.count(name), 1u) << name;
        // The making of the contexts is part of the search's time.
        EXPECT_LE(std::stod(r.values.at("context_seconds")), std::stod(r.values.at("search_seconds")));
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

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return lines;
}

// --summary: the summary file of the search that ran, one line a trial. The
// grid of 2 x 1 centres (Y 30 and 34 at Z 50) through the common point (30, 25)
// at the toe gives one trial a centre.
// A project whose ground grid lies beside it, named without a folder, run from
// another folder: the search finds it there; without the file the project is
// an input error and nothing is searched.
TEST(SearchCommand, GroundGridBesideTheProject) {
    test::TempDir project_dir, elsewhere;
    const auto by_sections = project_dir / "sections.VEK";
    write_acads_project(by_sections, 55, {}, 2);
    const test::ToolRun reference = run({by_sections.string(), "--grid", "--threads", "1"});
    ASSERT_EQ(reference.status, 0) << reference.out << reference.err;

    const auto file = project_dir / "ACADS.VEK";
    write_acads_project(file, 55, {}, 2, "ground.grd");
    const test::CurrentFolder cwd(elsewhere.path());
    const test::ToolRun r = run({file.string(), "--grid", "--threads", "1"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The same ground on the same nodes: the search of the ground on the sections.
    for (const char* name : {"best_factor_of_safety", "best_centre_y", "best_centre_z", "best_radius", "trial_count",
                             "failed_trial_count"})
        EXPECT_EQ(r.values.at(name), reference.values.at(name)) << name;

    std::filesystem::remove(project_dir / "ground.grd");
    const test::ToolRun missing = run({file.string(), "--grid", "--threads", "1"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.lines.empty()) << missing.out;
    EXPECT_NE(missing.err.find("Grid file not found.\n\nGround: ground.grd\nIt was looked for at:\n" +
                               (project_dir / "ground.grd").string()),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("vek-search: " + file.string() + ": Ground: the grid file ground.grd could not be read"),
              std::string::npos)
        << missing.err;
}

TEST(SearchCommand, SummaryFileOfTheSearch) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file, 55, GridOfCentres{30, 50, 34, 50, 2, 1});
    const std::string before = short_date_text(SystemClock().today());
    const test::ToolRun r = run({file.string(), "--common-point", "--summary", (dir / "summary.txt").string()});
    const std::string after = short_date_text(SystemClock().today());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(r.values.at("trial_count"), "2");
    const std::vector<std::string> lines = lines_of(test::read_file(dir / "summary.txt"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "GRID SEARCH SUMMARY");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "PROJECT:      ACADS 1(a)");
    EXPECT_EQ(lines[3], "Input By:     test");
    EXPECT_TRUE(lines[4] == "Date:         " + before || lines[4] == "Date:         " + after) << lines[4];
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Surface #, Factor of Safety, Y-coord., Z-coord., Radius, Slide Volume");
    // Each trial's centre and its radius to the common point (30, 25): 25 and
    // sqrt(4^2 + 25^2) = 25.318.
    EXPECT_EQ(lines[7].rfind("Surface  1,", 0), 0u) << lines[7];
    EXPECT_NE(lines[7].find(", 30, 50, 25,"), std::string::npos) << lines[7];
    EXPECT_EQ(lines[8].rfind("Surface  2,", 0), 0u) << lines[8];
    EXPECT_NE(lines[8].find(", 34, 50, 25.32,"), std::string::npos) << lines[8];
    // The best trial's factor of safety, rounded to three decimals.
    const int best = std::stoi(r.values.at("best_trial_number"));
    const double fs = std::stod(r.values.at("best_factor_of_safety"));
    const std::string& line = lines[static_cast<std::size_t>(6 + best)];
    const double written = std::stod(line.substr(line.find(',') + 1));
    EXPECT_NEAR(written, fs, 0.0005 + 1e-6);

    // A summary that cannot be written: reported, status 2.
    const test::ToolRun bad =
        run({file.string(), "--common-point", "--summary", (dir / "missing" / "summary.txt").string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Error # 76 occured: "), std::string::npos) << bad.err;
    EXPECT_EQ(run({file.string(), "--summary"}).status, 2);
}

// --summary onto what is no plain file: a named pipe that a program reads
// takes the summary as a stream and a copy of the null device swallows it;
// both stay what they were, and nothing else is left in the folder.
TEST(SearchCommand, SummaryOntoAPipeOrADeviceIsWrittenAsAStream) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file, 55, GridOfCentres{30, 50, 34, 50, 2, 1});
    const auto pipe = dir / "summary.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const test::ToolRun r = run({file.string(), "--common-point", "--summary", pipe.string()});
    std::string got(4096, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::vector<std::string> lines = lines_of(got);
    ASSERT_EQ(lines.size(), 9u) << got;
    EXPECT_EQ(lines[0], "GRID SEARCH SUMMARY");
    EXPECT_EQ(lines[8].rfind("Surface  2,", 0), 0u) << lines[8];
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    // Where devices may not be made (no privilege), the null device itself,
    // which such a user cannot replace either.
    const bool copied = ::mknod((dir / "null.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::filesystem::path device = copied ? dir / "null.txt" : std::filesystem::path("/dev/null");
    const test::ToolRun d = run({file.string(), "--common-point", "--summary", device.string()});
    EXPECT_EQ(d.status, 0) << d.out << d.err;
    struct stat st {};
    ASSERT_EQ(::lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"ACADS.VEK", "summary.pipe"};
    if (copied) expected.insert(expected.begin() + 1, "null.txt");
    EXPECT_EQ(names, expected);
}

// The stored set-up is taken as the set-up window's Load takes it: a number of
// points of 0 as 5, the lower-right Z raised to the tangent plane. Here 2 x 0
// centres from (30, 50) to (34, 40) with the tangent plane at 47: 2 x 5 centres,
// Z from 50 down to 47 in steps of (47 - 50) / 4 = -0.75, one trial each through
// the common point at the toe.
TEST(SearchCommand, TheStoredSetUpIsLoadedAsTheSetUpWindowLoadsIt) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    GridOfCentres grid{30, 50, 34, 40, 2, 0};
    grid.tangent_elevation = 47;
    write_acads_project(file, 55, grid);
    const test::ToolRun r = run({file.string(), "--common-point", "--summary", (dir / "summary.txt").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.values.at("trial_count"), "10");
    const std::vector<std::string> lines = lines_of(test::read_file(dir / "summary.txt"));
    ASSERT_EQ(lines.size(), 7u + 10u);
    const char* const centres[] = {", 30, 50,",   ", 34, 50,",    ", 30, 49.25,", ", 34, 49.25,", ", 30, 48.5,",
                                   ", 34, 48.5,", ", 30, 47.75,", ", 34, 47.75,", ", 30, 47,",    ", 34, 47,"};
    for (std::size_t n = 0; n < 10; ++n) EXPECT_NE(lines[7 + n].find(centres[n]), std::string::npos) << lines[7 + n];
}

// What failed is counted as the summary lists it: the trials recorded with a
// factor of safety of 0 (a failed solution), never the radius probes and the
// descent steps that were solved and not recorded.
TEST(SearchCommand, TheFailedCountIsOfTheTrialsTheSummaryLists) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file);
    for (const std::string kind : {"--auto", "--grid"}) {
        const auto summary = dir / "summary.txt";
        const test::ToolRun r = run({file.string(), kind, "--method", "spencer", "--summary", summary.string()});
        SCOPED_TRACE(kind + "\n" + r.out + r.err);
        ASSERT_EQ(r.status, 0);
        const std::vector<std::string> lines = lines_of(test::read_file(summary));
        int zero = 0;
        for (std::size_t n = 7; n < lines.size(); ++n) {
            const std::string fs = lines[n].substr(lines[n].find(',') + 2);
            if (fs.rfind("0,", 0) == 0) ++zero;
        }
        EXPECT_EQ(std::to_string(zero), r.values.at("failed_trial_count"));
        const bool said = r.out.find("GAVE NO FACTOR OF SAFETY") != std::string::npos;
        EXPECT_EQ(said, zero > 0);
        // Trials per second counts what trial_count counts; solutions per
        // second what solved_trial_count counts (probes and descent steps too).
        const double trials = std::stod(r.values.at("trial_count"));
        const double solved = std::stod(r.values.at("solved_trial_count"));
        const double tps = std::stod(r.values.at("trials_per_second"));
        const double sps = std::stod(r.values.at("solutions_per_second"));
        EXPECT_GT(solved, trials);
        if (tps > 0) {
            EXPECT_NEAR(sps / tps, solved / trials, 1e-3 * solved / trials);
        }
    }
}

// The search on several threads prints what it prints on one, timings apart.
TEST(SearchCommand, AnyNumberOfThreadsGivesTheSameSearch) {
    test::TempDir dir;
    const auto file = dir / "ACADS.VEK";
    write_acads_project(file);
    const auto results = results_without_timings;
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--grid"},
                                                    {"--auto"},
                                                    {"--grid", "--method", "spencer"},
                                                    {"--auto", "--common-point"}}) {
        std::vector<std::string> args{file.string()};
        args.insert(args.end(), options.begin(), options.end());
        auto one = args, eight = args;
        one.insert(one.end(), {"--threads", "1", "--summary", (dir / "one.txt").string()});
        eight.insert(eight.end(), {"--threads=8", "--summary", (dir / "eight.txt").string()});
        const test::ToolRun a = run(one), b = run(eight);
        SCOPED_TRACE(a.out + b.out + b.err);
        ASSERT_EQ(a.status, 0);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(a.values.at("threads"), "1");
        EXPECT_EQ(b.values.at("threads"), "8");
        EXPECT_EQ(results(a), results(b));
        EXPECT_GT(std::stoi(a.values.at("trial_count")), 10);
        // The summary files are the same byte for byte (the date line apart,
        // should the two runs fall on either side of midnight).
        const std::string sa = test::read_file(dir / "one.txt"), sb = test::read_file(dir / "eight.txt");
        const std::vector<std::string> la = lines_of(sa), lb = lines_of(sb);
        ASSERT_GT(la.size(), 10u);
        if (la.size() > 4 && lb.size() > 4 && la[4] == lb[4]) {
            EXPECT_TRUE(sa == sb);
        } else {
            EXPECT_EQ(la.size(), lb.size());
        }
        for (std::size_t k = 0; k < la.size() && k < lb.size(); ++k) {
            if (k != 4) {
                EXPECT_EQ(la[k], lb[k]) << k;
            }
        }
    }
    // Bad thread counts are refused before anything is read.
    for (const char* bad : {"0", "-1", "257", "two", ""}) {
        const test::ToolRun r = run({file.string(), "--threads", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--threads takes a whole number from 1 to 256"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({file.string(), "--threads"}).status, 2);
}

// The Composite menu's searches: the trials of the ellipsoid with the wedge
// planes. A horizontal plane below every trial's lowest point (the trials
// reach no lower than the 20 of the slope's base) leaves every trial as it
// was: the search is the plain one. One at 26, above the tangent planes the
// trials start from, cuts them: another search, the same on any number of
// threads. Without --surface, or with --surface ellipsoid, the ellipsoid
// alone is searched.
TEST(SearchCommand, CompositeSearchesOfTheStoredWedgePlanes) {
    test::TempDir dir;
    const auto plain_file = dir / "PLAIN.VEK";
    const auto low_file = dir / "LOW.VEK";
    const auto cut_file = dir / "CUT.VEK";
    write_acads_project(plain_file);
    write_acads_project(low_file, 55, {}, 1, {}, Wedge{true, 5, false});
    write_acads_project(cut_file, 55, {}, 1, {}, Wedge{true, 26, true});
    const auto results = results_without_timings;
    for (const std::string kind : {"--grid", "--auto"}) {
        SCOPED_TRACE(kind);
        const test::ToolRun plain = run({plain_file.string(), kind, "--threads", "1"});
        ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
        const test::ToolRun low = run({low_file.string(), kind, "--surface", "ellipsoid-wedge", "--threads", "1"});
        ASSERT_EQ(low.status, 0) << low.out << low.err;
        EXPECT_EQ(results(low), results(plain));
        const test::ToolRun cut1 = run({cut_file.string(), kind, "--surface=ellipsoid-wedge", "--threads", "1"});
        const test::ToolRun cut8 = run({cut_file.string(), kind, "--surface", "ellipsoid-wedge", "--threads", "8"});
        ASSERT_EQ(cut1.status, 0) << cut1.out << cut1.err;
        EXPECT_EQ(results(cut8), results(cut1));
        EXPECT_NE(cut1.values.at("best_factor_of_safety"), plain.values.at("best_factor_of_safety"));
        // The ellipsoid alone by default, and with --surface ellipsoid.
        EXPECT_EQ(results(run({cut_file.string(), kind, "--threads", "1"})), results(plain));
        EXPECT_EQ(results(run({cut_file.string(), kind, "--surface", "ellipsoid", "--threads", "1"})), results(plain));
    }
    const test::ToolRun bad = run({cut_file.string(), "--surface", "wedge"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown surface wedge"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vek
