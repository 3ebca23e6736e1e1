// The grid-file format: where a file is looked for, how surfaces are named,
// and the reading of the values alone (the commands that go on to make a
// sliding surface ready have their tests with them).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/grid_file.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "platform/scripted_dialogs.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::GridSpec;
using test::make_project;

const GridSpec kGrid{3, 12, 0, 20, 0, 110};

// ---- where a grid file is looked for --------------------------------------------

// A project folder and another folder that is current: a relative name is
// looked for beside the project first, then in the current folder.
TEST(LocateGridFile, BesideTheProjectFirstThenInTheCurrentFolder) {
    test::TempDir project_dir, current_dir;
    test::write_file(project_dir / "beside.grd", "DSAA");
    test::write_file(project_dir / "both.grd", "DSAA");
    std::filesystem::create_directory(project_dir / "grids");
    test::write_file(project_dir.path() / "grids" / "in.grd", "DSAA");
    test::write_file(current_dir / "here.grd", "DSAA");
    test::write_file(current_dir / "both.grd", "DSAA");
    const test::CurrentFolder cwd(current_dir.path());
    const std::string project = (project_dir / "slope.VEK").string();
    const std::string absolute = (current_dir / "here.grd").string();
    struct Case {
        std::string name, project_file, expected;
    };
    const Case cases[] = {
        {"beside.grd", project, (project_dir / "beside.grd").string()},
        {"grids/in.grd", project, (project_dir.path() / "grids" / "in.grd").string()},
        {"both.grd", project, (project_dir / "both.grd").string()},
        {"here.grd", project, "here.grd"},
        {"absent.grd", project, (project_dir / "absent.grd").string()},
        {absolute, project, absolute},
        {"beside.grd", "", "beside.grd"},
        {"here.grd", "slope.VEK", "here.grd"},  // the project in the current folder
        {"", project, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locate_grid_file(c.name, c.project_file).string(), c.expected) << c.name << " of " << c.project_file;
}

// The names messages give surfaces, with two layers and two piezometric surfaces.
TEST(SurfaceHeading, NamesEverySurface) {
    auto st = make_project(2, 2, kGrid);
    EXPECT_EQ(surface_heading(*st, 1), "Layer 1");
    EXPECT_EQ(surface_heading(*st, 2), "Ground");
    EXPECT_EQ(surface_heading(*st, 3), "Piezometric Surface 1");
    EXPECT_EQ(surface_heading(*st, 4), "Piezometric Surface 2");
    EXPECT_EQ(surface_heading(*st, 5), "Sliding Surface");
}

// The values of the sliding surface's file are read and nothing more: making
// it ready is the commands' work, told by grid_file_surface_read.
TEST(ReadGrdValues, SlidingSurfaceValuesAloneAreRead) {
    test::TempDir dir;
    auto st = make_project(2, 0, GridSpec{3, 3, 0, 20, 0, 20});
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    st->surface_input_method(3) = kInputGridFile;
    st->surface_grd_file(3) = "slide.grd";
    test::write_file(dir / "slide.grd", "DSAA\n3 3\n0 20\n0 20\n1 9\n1 2 3\n\n4 5 6\n\n7 8 9\n\n");
    EXPECT_TRUE(read_grd_values(*st, "slide.grd", 3, (dir / "p.VEK").string()));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->surface_elevation(3, 2, 3), 8.0f);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_EQ(st->sliding_surface_from_grid_file, kFalse);
    EXPECT_TRUE(grid_file_surface_read(*st, 3));
    EXPECT_FALSE(grid_file_surface_read(*st, 1));  // given by cross-sections
    // A read that fails leaves it waiting for nothing.
    dialogs.expect_message("Grid file not found.\n\nSliding Surface: absent.grd\nIt was looked for at:\n" +
                           (dir / "absent.grd").string());
    EXPECT_FALSE(read_grd_values(*st, "absent.grd", 3, (dir / "p.VEK").string()));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(grid_file_surface_read(*st, 3));
}

// A value the reader refuses is named with its line after the surface and the
// file; the surface keeps what it held.
TEST(ReadGrdValues, ABadValueIsNamedWithItsLine) {
    const std::string head = "DSAA\n3 3\n0 20\n0 20\n1 9\n1 2 3\n\n";  // the values start on line 6
    const struct {
        const char* name;
        std::string rest;  // lines 8 on
        std::string said;
    } cases[] = {
        {"a letter for a digit", "4 5O 6\n\n7 8 9\n",
         "Type mismatch: expected a grid value on line 8 of slide.grd, found \"5O\""},
        {"beyond a 4-byte float", "4 5 6\n\n7 1E39 9\n",
         "Overflow: expected a grid value within the 4-byte range on line 10 of slide.grd, found \"1E39\""},
        {"cut short", "4 5", "Input past end of file: expected a grid value on line 8 of slide.grd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto st = make_project(2, 0, GridSpec{3, 3, 0, 20, 0, 20});
        ScriptedDialogs dialogs;
        st->services.dialogs = &dialogs;
        st->surface_input_method(3) = kInputGridFile;
        st->surface_elevation(2, 2, 3) = 42;
        test::write_file(dir / "slide.grd", head + c.rest);
        dialogs.expect(DialogExpectation{.kind = DialogKind::Message,
                                         .text = "Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces' to "
                                                 "correct.\n\nSliding Surface: " +
                                                 (dir / "slide.grd").string() + "\n" + c.said,
                                         .exact = true});
        EXPECT_FALSE(read_grd_values(*st, "slide.grd", 3, (dir / "p.VEK").string()));
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(st->surface_elevation(2, 2, 3), 42.0f);
        EXPECT_FALSE(grid_file_surface_read(*st, 3));
    }
}

}  // namespace
}  // namespace vek
