// vek-solve on whole project files: the slope of Fredlund and Krahn (1977) saved
// as a project file, solved from the file as the program opens it.
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "slope_fixtures.h"
#include "support/command_project.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::fk_ground;

// One row of 171 columns 1 apart; the ground on two cross-sections; the sliding
// surface's own lines follow the circle of radius 80 about (50, 90), clipped to
// the ground; the single ellipsoid stored is that circle (tangent plane at 10).
void write_fk_project(const std::filesystem::path& path, float ru, float tangent_plane = 10) {
    auto st = test::one_soil_project({"Fredlund and Krahn", "2:1 slope", 62.4f, 171, 0, 170, 1, 120, 600, 20},
                                     {{0, 20}, {30, 20}, {110, 60}, {170, 60}});
    st->material_pore_pressure(1) = ru;
    for (int s = 1; s <= 2; ++s) {
        st->section_point_count(s, 2) = 86;
        for (int m = 1; m <= 86; ++m) {
            const double y = 2.0 * (m - 1), dy = y - 50;
            const double circle = std::fabs(dy) < 80 ? 90 - std::sqrt(6400 - dy * dy) : 1e9;
            st->section_point_y(s, m, 2) = static_cast<float>(y);
            st->section_point_z(s, m, 2) = static_cast<float>(std::min(circle, fk_ground(y)));
        }
    }
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_centre_y = 50;
    st->ellipsoid_centre_z = 90;
    st->tangent_plane_elevation = tangent_plane;
    st->ellipsoid_aspect_ratio = 1;
    st->ellipsoid_radius = 80;
    const FileStatus status = write_data_file(*st, path);
    ASSERT_TRUE(status.ok()) << status.message();
}

using Outcome = test::ToolRun;

Outcome run(const std::vector<std::string>& args) { return test::run_tool(run_solve_command, "vek-solve", args); }

TEST(SolveCommand, StoredEllipsoidOfThePublishedSlope) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.25f);
    for (const std::string method : {"bishop", "janbu"}) {
        const Outcome r = run({path.string(), "--method", method});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 8u + std::stoul(r.values.at("solution_message_count")));
        const char* names[] = {"factor_of_safety",       "lambda_coefficient", "iteration_count",
                               "active_column_count",    "slide_volume",       "slide_weight",
                               "solution_message_count", "solve_seconds"};
        for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(r.lines[k].rfind(names[k], 0), 0u) << r.lines[k];
        const double fs = std::stod(r.values.at("factor_of_safety"));
        if (method == "bishop") {
            EXPECT_NEAR(fs, 1.766, 0.01 * 1.766);  // published, ru = 0.25
        } else {
            EXPECT_LT(fs, 1.766);  // uncorrected Janbu lies below Bishop here
            EXPECT_GT(fs, 1.4);
        }
        // 113 columns of 1 ft between Y 11.27 and 124.16: fewer than 40? no.
        EXPECT_EQ(std::stod(r.values.at("active_column_count")), 113);
        EXPECT_GT(std::stoi(r.values.at("iteration_count")), 1);
    }
}

TEST(SolveCommand, SpencerAndMorgensternPriceOfThePublishedSlope) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.25f);
    const Outcome spencer = run({path.string(), "--method", "spencer"});
    const Outcome half_sine = run({path.string(), "--method=morgenstern-price"});
    for (const Outcome* r : {&spencer, &half_sine}) {
        ASSERT_EQ(r->status, 0) << r->err;
        EXPECT_EQ(std::stod(r->values.at("active_column_count")), 113);
        EXPECT_GT(std::stoi(r->values.at("iteration_count")), 4);  // two lambda trials at least
        EXPECT_GT(std::stod(r->values.at("lambda_coefficient")), 0.0);
    }
    const double fs = std::stod(spencer.values.at("factor_of_safety"));
    EXPECT_NEAR(fs, 1.761, 0.01 * 1.761);  // published, ru = 0.25
    // The half-sine function gives nearly the same factor on this circle.
    EXPECT_NEAR(std::stod(half_sine.values.at("factor_of_safety")), fs, 0.01 * fs);
}

TEST(SolveCommand, SlidingSurfaceDefinedByTheFile) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.0f);
    const Outcome ellipsoid = run({path.string()});
    const Outcome file = run({path.string(), "--surface=file"});
    ASSERT_EQ(ellipsoid.status, 0) << ellipsoid.err;
    ASSERT_EQ(file.status, 0) << file.err;
    // The same circle, from its own lines with finite-difference inclinations and
    // the axis through three of its points: close to the ellipsoid's result.
    const double a = std::stod(ellipsoid.values.at("factor_of_safety"));
    const double b = std::stod(file.values.at("factor_of_safety"));
    EXPECT_NEAR(a, 2.080, 0.01 * 2.080);
    EXPECT_NEAR(b, a, 0.03 * a);
}

TEST(SolveCommand, FailedSurfaceExitsOne) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.0f, 95);  // tangent plane above the centre: no ellipsoid
    const Outcome r = run({path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.values.at("factor_of_safety"), "0");
    EXPECT_EQ(r.lines.at(8), "  SURFACE DOES NOT INTERSECT GEOMETRY");
}

// An ellipsoid of aspect ratio 0 has no length along X: refused, naming the
// ratio, as vek-search and the single-ellipsoid window refuse it.
TEST(SolveCommand, EllipsoidOfAspectRatioZeroIsRefusedNamingIt) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    {
        auto st = test::one_soil_project({"Fredlund and Krahn", "2:1 slope", 62.4f, 171, 0, 170, 1, 120, 600, 20},
                                         {{0, 20}, {30, 20}, {110, 60}, {170, 60}});
        st->ellipsoid_centre_y = 50;
        st->ellipsoid_centre_z = 90;
        st->tangent_plane_elevation = 10;
        st->ellipsoid_aspect_ratio = 0;
        ASSERT_TRUE(write_data_file(*st, path).ok());
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{path.string()}, std::vector<std::string>{path.string(), "--method", "spencer"},
          std::vector<std::string>{path.string(), "--surface=ellipsoid-wedge"}}) {
        SCOPED_TRACE(args.back());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find("vek-solve: " + path.string() +
                             ": Ellipsoid Aspect Ratio: the aspect ratio must be greater than 0 (it is 0). The "
                             "ellipsoid is not built."),
                  std::string::npos)
            << r.err;
    }
}

TEST(SolveCommand, BadFileOrArgumentExitsTwo) {
    test::TempDir dir;
    const auto good = dir / "fk.VEK";
    write_fk_project(good, 0.0f);
    const std::string text = test::read_file(good);
    test::write_file(dir / "cut.VEK", text.substr(0, text.size() / 3));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {(dir / "missing.VEK").string()},
        {(dir / "cut.VEK").string()},
        {good.string(), "--method", "newton"},
        {good.string(), "--method"},
        {good.string(), "--surface", "planes"},
        {good.string(), "--fast"},
        {good.string(), good.string()},
    };
    for (const auto& args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]) << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_TRUE(r.lines.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(SolveCommand, HelpPrintsTheUsage) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run({flag});
        EXPECT_EQ(r.status, 0) << flag;
        ASSERT_FALSE(r.lines.empty()) << flag;
        EXPECT_EQ(r.lines[0].rfind("usage: vek-solve FILE", 0), 0u) << r.lines[0];
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

TEST(SolveCommand, MethodNamesInAnyCase) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.0f);
    const Outcome lower = run({path.string(), "--method", "janbu"});
    ASSERT_EQ(lower.status, 0) << lower.err;
    for (const char* name : {"Janbu", "JANBU", "jAnBu"}) {
        const Outcome r = run({path.string(), std::string("--method=") + name});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.values.count("factor_of_safety") ? r.values.at("factor_of_safety") : "",
                  lower.values.at("factor_of_safety"))
            << name;
    }
}

// An option's value, joined by '=' or as the next argument, for every option
// of both commands.
TEST(CommandOptions, ValueJoinedOrSeparate) {
    struct Case {
        std::vector<const char*> args;     // argv[1..]
        std::optional<std::string> value;  // nullopt: not the option
        std::string why;
        int next;  // k after the call
    };
    const std::vector<Case> cases = {
        {{"--threads=8"}, "8", "", 1},
        {{"--threads", "8", "x"}, "8", "", 2},
        {{"--threads="}, "", "", 1},
        {{"--threads", "--grid"}, "--grid", "", 2},  // the next argument whatever it is
        {{"--threads"}, std::nullopt, "--threads needs a value", 1},
        {{"--threadsafe"}, std::nullopt, "unknown option --threadsafe", 1},
        {{"--thread", "8"}, std::nullopt, "", 1},
        {{"file.VEK"}, std::nullopt, "", 1},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vek-tool"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        int k = 1;
        const std::optional<OptionValue> o = option_value(static_cast<int>(argv.size()), argv.data(), k, "--threads");
        EXPECT_EQ(k, c.next);
        const bool is_option = c.value.has_value() || !c.why.empty();
        ASSERT_EQ(o.has_value(), is_option);
        if (!o) continue;
        EXPECT_EQ(o->why, c.why);
        if (c.value) {
            EXPECT_EQ(o->value, *c.value);
        }
    }
}

// As Solve: the input data check runs first; a fatal finding is printed and
// nothing is solved.
TEST(SolveCommand, FatalInputDataErrorSolvesNothing) {
    test::TempDir dir;
    const auto path = dir / "fk.VEK";
    write_fk_project(path, 0.0f);
    std::string text = test::read_file(path);
    // The material's unit weight, 120, becomes 0: impossible properties.
    const auto at = text.find("Soil\r\n");
    ASSERT_NE(at, std::string::npos);
    const auto weight = text.find("120", at);
    ASSERT_NE(weight, std::string::npos);
    text.replace(weight, 3, "  0");
    test::write_file(dir / "bad.VEK", text);
    const Outcome r = run({(dir / "bad.VEK").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("Material # 1: properties incorrect!"), std::string::npos) << r.err;
}

// Values no slope can have stop the command at the input data check with
// their message, exit status 2 and nothing solved; the same project with the
// value meant solves.
TEST(SolveCommand, ValuesNoSlopeCanHaveSolveNothing) {
    const struct {
        const char* name;
        void (*set)(State&);
        const char* said;  // nullptr: solved
    } cases[] = {
        {"friction angle 22.5",
         [](State& st) { st.material_friction_angle(1) = st.material_friction_angle_vertical(1) = 22.5f; }, nullptr},
        {"friction angle 225, a slip for 22.5",
         [](State& st) { st.material_friction_angle(1) = st.material_friction_angle_vertical(1) = 225; },
         "Material # 1: the friction angle 225 is out of range (0 to 90 degrees)!"},
        {"friction angle 91",
         [](State& st) { st.material_friction_angle(1) = st.material_friction_angle_vertical(1) = 91; },
         "Material # 1: the friction angle 91 is out of range (0 to 90 degrees)!"},
        {"earthquake acceleration 3.4E+38", [](State& st) { st.earthquake_acceleration = 3.4e38f; },
         "The earthquake acceleration 3.4E+38 is out of range (0 to 5)!"},
        {"pore pressure ratio 1.5", [](State& st) { st.material_pore_pressure(1) = 1.5f; },
         "Material # 1: the pore pressure ratio 1.5 is out of range (0 to 1)!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto path = dir / "fk.VEK";
        write_fk_project(path, 0.0f);
        auto st = std::make_unique<State>();
        set_default_data(*st);
        ASSERT_TRUE(read_data_file(*st, path).ok());
        c.set(*st);
        ASSERT_TRUE(write_data_file(*st, path).ok());
        const Outcome r = run({path.string()});
        if (c.said == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_GT(std::stod(r.values.at("factor_of_safety")), 1.0);
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.lines.empty()) << r.out;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
    }
}

// ---- grid files beside the project ----------------------------------------------

// The published slope over two grid rows (X 0 and 1), its ground given by the
// cross-sections or, with `grid_name`, by that grid file (written beside the
// project as ground.grd, one value per column, the ground at every node). The
// stored ellipsoid is the sphere of radius 80 about (0, 50, 90).
std::filesystem::path write_fk_rows(const std::filesystem::path& folder, const std::string& grid_name = {}) {
    auto st = test::one_soil_project({"Fredlund and Krahn", "two rows", 62.4f, 171, 0, 170, 1, 120, 600, 20},
                                     {{0, 20}, {30, 20}, {110, 60}, {170, 60}});
    st->grid_rows = 2;
    st->grid_xmax = 1;
    allocate_grid_arrays(*st);
    st->ellipsoid_centre_y = 50;
    st->ellipsoid_centre_z = 90;
    st->tangent_plane_elevation = 10;
    st->ellipsoid_aspect_ratio = 1;
    st->ellipsoid_radius = 80;
    if (!grid_name.empty()) {
        st->surface_input_method(1) = kInputGridFile;
        st->surface_grd_file(1) = grid_name;
        std::string grd = "DSAA\n171 2\n0 170\n0 1\n20 60\n";
        for (int i = 1; i <= 2; ++i) {
            for (int j = 0; j <= 170; ++j) grd += number_text(static_cast<float>(fk_ground(j))) + " ";
            grd += "\n\n";
        }
        test::write_file(folder / "ground.grd", grd);
    }
    const auto path = folder / (grid_name.empty() ? "sections.VEK" : "grid.VEK");
    const FileStatus status = write_data_file(*st, path);
    EXPECT_TRUE(status.ok()) << status.message();
    return path;
}

// Run from another folder, a project whose ground grid is named without a
// folder solves as the same project with its ground on the cross-sections.
TEST(SolveCommand, GridFileNamedWithoutAFolderIsFoundBesideTheProject) {
    test::TempDir project_dir, elsewhere;
    const auto by_sections = write_fk_rows(project_dir.path());
    const Outcome reference = run({by_sections.string()});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const double fs = std::stod(reference.values.at("factor_of_safety"));
    EXPECT_GT(fs, 1.5);

    const auto by_grid = write_fk_rows(project_dir.path(), "ground.grd");
    const test::CurrentFolder cwd(elsewhere.path());
    const Outcome r = run({by_grid.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(std::stod(r.values.at("factor_of_safety")), fs, 1e-4 * fs);
    EXPECT_EQ(r.values.at("active_column_count"), reference.values.at("active_column_count"));
}

// A grid file that cannot be read makes the project an input error: its
// message names the surface and the file, exit status 2 and nothing solved.
TEST(SolveCommand, GridFileThatCannotBeReadIsAnInputError) {
    struct Case {
        const char* name;
        std::string grid;     // what ground.grd holds; "" = no file
        const char* message;  // what the grid-file reader said
    };
    const Case cases[] = {
        {"missing", "", "Grid file not found.\n\nGround: ground.grd\nIt was looked for at:\n"},
        {"truncated", "DSAA\n171 2\n0 170\n0 1\n20 60\n20 20 20\n",
         "Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces' to correct.\n\nGround: "},
        {"a letter in a value", "DSAA\n171 2\n0 170\n0 1\n20 60\n20 2O 20\n",
         "Type mismatch: expected a grid value on line 6 of ground.grd, found \"2O\""},
        {"another grid (a command answers No)", "DSAA\n3 2\n0 170\n0 1\n20 60\n20 40 60\n\n20 40 60\n",
         "Grid file uses different grid parameters in the Y (longitudinal) direction."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir project_dir, elsewhere;
        const auto path = write_fk_rows(project_dir.path(), "ground.grd");
        std::filesystem::remove(project_dir / "ground.grd");
        if (!c.grid.empty()) test::write_file(project_dir / "ground.grd", c.grid);
        const test::CurrentFolder cwd(elsewhere.path());
        for (const std::string surface : {"ellipsoid", "file"}) {
            const Outcome r = run({path.string(), "--surface", surface});
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.lines.empty()) << r.out;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_NE(
                r.err.find("vek-solve: " + path.string() + ": Ground: the grid file ground.grd could not be read"),
                std::string::npos)
                << r.err;
        }
    }
}

// An older project file is read and converted as File > Open .BRV does.
TEST(SolveCommand, OlderProjectFileIsReadAsOne) {
    const auto path = std::filesystem::path(VEK_TEST_DATA) / "old_dam.BRV";
    const Outcome r = run({path.string(), "--surface", "file"});
    // Read whole (no read error); the converted project then meets the data
    // check, which finds the fixture's second material impossible.
    EXPECT_EQ(r.err.find("Error #"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Material # 2: properties incorrect!"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 2);
}

// The slopes of the examples moved to map coordinates (X from 5123400.5, Y
// from 345600.25, Z from 1200.5), opened and saved as File > Open and File >
// Save do: the saved project solves as the one opened, by every method, and
// the one whose sliding surface comes from its grid file still reads it (its
// grid is the file's, to the bit: no question of a different grid).
TEST(SolveCommand, MapCoordinateProjectsSolveAsTheyDidAfterASave) {
    const std::filesystem::path data = VEK_TEST_DATA;
    struct Case {
        const char* file;
        const char* surface;
    };
    for (const Case c :
         {Case{"map-coordinates-layers.VEK", "ellipsoid"}, Case{"map-coordinates-general.VEK", "file"}}) {
        SCOPED_TRACE(c.file);
        test::TempDir dir;
        std::filesystem::copy_file(data / c.file, dir / "opened.VEK");
        std::filesystem::copy_file(data / "map-coordinates-surface.GRD", dir / "map-coordinates-surface.GRD");
        auto st = std::make_unique<State>();
        set_default_data(*st);
        clear_data_set(*st);
        ASSERT_TRUE(read_data_file(*st, dir / "opened.VEK").ok());
        ASSERT_TRUE(write_data_file(*st, dir / "saved.VEK").ok());
        for (const std::string method : {"bishop", "janbu", "spencer", "morgenstern-price"}) {
            SCOPED_TRACE(method);
            const Outcome opened = run({(dir / "opened.VEK").string(), "--method", method, "--surface", c.surface});
            const Outcome saved = run({(dir / "saved.VEK").string(), "--method", method, "--surface", c.surface});
            ASSERT_EQ(opened.status, 0) << opened.err;
            EXPECT_EQ(saved.status, 0) << saved.err;
            for (const char* value : {"factor_of_safety", "active_column_count", "slide_volume", "slide_weight"})
                EXPECT_EQ(saved.values.count(value) ? saved.values.at(value) : "", opened.values.at(value)) << value;
        }
    }
}

// An older file whose grid spacing along X (or Y) is not above 0 is refused as
// a file (exit 2, the spacing named), not solved to a negative volume or
// ended as a failed solution; with the spacing 1 the same slope solves.
TEST(SolveCommand, OlderFileWithASpacingNotAboveZeroIsRefused) {
    const std::string fixture = test::read_file(std::filesystem::path(VEK_TEST_DATA) / "older_negative_spacing.BRV");
    const std::string spacings = " 0  0  1  0  -1";  // first Y, -, along Y, -, along X
    ASSERT_NE(fixture.find(spacings), std::string::npos);
    struct Case {
        const char* name;
        const char* spacings;
        const char* message;  // "" for a file that solves
    };
    const Case cases[] = {
        {"-1 along X", " 0  0  1  0  -1", "the grid spacing along X on line 7 of old.BRV is -1"},
        {"0 along X", " 0  0  1  0  0", "the grid spacing along X on line 7 of old.BRV is 0"},
        {"-1 along Y", " 0  0  -1  0  1", "the grid spacing along Y on line 7 of old.BRV is -1"},
        {"0 along Y", " 0  0  0  0  1", "the grid spacing along Y on line 7 of old.BRV is 0"},
        {"1 along both", " 0  0  1  0  1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string text = fixture;
        text.replace(text.find(spacings), spacings.size(), c.spacings);
        test::write_file(dir / "old.BRV", text);
        const Outcome r = run({(dir / "old.BRV").string()});
        if (*c.message == '\0') {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_GT(std::stod(r.values.at("slide_volume")), 0.0);
            EXPECT_GT(std::stod(r.values.at("slide_weight")), 0.0);
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(r.lines.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vek
