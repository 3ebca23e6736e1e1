/*
 * Tests the two-dimensional section export. section_row_for_x picks the grid row nearest an X
 * coordinate, and write_section_file writes that row of every surface as a one-row project file
 * named after X. write_two_dimensional_file is the command that asks for X through the dialog
 * service, writes the file beside the project and reports the result. The file tests compare the
 * written text with lines built by zone_line, then read it back with read_data_file into a cleared
 * project and rebuild its surfaces. A ScriptedDialogs and a RecordedPointer set on st->services
 * script the answers and record the messages and the busy pointer.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/project_file_fixtures.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/section_row.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::default_project;
using test::zone_line;
namespace fs = std::filesystem;

TEST(SectionRow, NearestRowFromTheGridStart) {
    struct Case {
        double x;
        float xmin, dx;
        int rows;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 10, 5, 1},                                                 // on the first row
        {25, 0, 10, 5, 3},                                                // 2.5 rounds to the even 2
        {35, 0, 10, 5, 5},                                                // 3.5 rounds to the even 4
        {14.9, 0, 10, 5, 2},                                              // nearest
        {15.1, 0, 10, 5, 3},  {1000, 0, 10, 5, 5},                        // beyond the last row
        {-5, 0, 10, 5, 1},                                                // before the first
        {120, 100, 10, 5, 3},                                             // counted from X min: 20 / 10 + 1
        {100, 100, 10, 5, 1}, {140, 100, 10, 5, 5}, {50, 100, 10, 5, 1},  // before a grid that starts at 100
        {7, 0, 10, 1, 1},                                                 // one row
        {1e300, 0, 10, 5, 5},                                             // far beyond
        {5, 0, 0, 5, 5},                                                  // no spacing: everything beyond
        {-5, 0, 0, 5, 1},     {0, 0, 0, 5, 1},
    };
    // The cases fit the row (X - X min) / dx rounded to nearest, ties to even, plus one, held
    // within 1..rows; 14.9 gives 1.49, which rounds to 1, so row 2. With zero spacing, X above X
    // min takes the last row and X at or below it the first.
    for (const auto& c : cases)
        EXPECT_EQ(section_row_for_x(c.x, c.xmin, c.dx, c.rows), c.expected)
            << "x " << c.x << " xmin " << c.xmin << " dx " << c.dx;
}

// One layer, one piezometric surface (so three surfaces with the sliding one) on
// a grid of 3 rows over X 0..20 and 4 columns over Y 5..12.5.
std::unique_ptr<State> small_project() {
    auto st = default_project();
    st->layer_count = 1;
    st->piezo_surface_count = 1;
    st->layer_piezo_count = 2;
    st->surface_count = 3;
    st->grid_rows = 3;
    st->grid_cols = 4;
    st->grid_xmin = 0;
    st->grid_xmax = 20;
    st->grid_ymin = 5;
    st->grid_ymax = 12.5f;
    st->grid_dx = 10;
    st->grid_dy = 2.5f;
    allocate_grid_arrays(*st);
    // Each elevation encodes its row, surface and column as 100 * i + 10 * k + j, so row 2,
    // surface 3, column 4 holds 234.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j)
            for (int k = 1; k <= 3; ++k) st->surface_elevation(i, j, k) = static_cast<float>(100 * i + 10 * k + j);
    // Material 1 is left unnamed, and surface 2 gets a constant depth of 1.5, so the tests can see
    // how the writer handles both.
    st->material_names(1) = "";
    st->surface_input_method(2) = kInputConstantDepth;
    st->surface_depth(2) = 1.5f;
    // This folder does not exist, so the command tests that keep this path write into the current
    // folder.
    st->data_file_path = "/projects/small.VEK";
    return st;
}

TEST(SectionFile, RowOfTheProjectAsATwoDimensionalProject) {
    auto st = small_project();
    test::TempDir dir;
    std::string name;
    // X = 10 picks row 2, since (10 - 0) / 10 + 1 = 2; the file is named after X, and the name
    // comes back through the last argument.
    const FileStatus r = write_section_file(*st, 10, dir.path(), &name);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(name, "Section 10.vek");

    // The title gains " SECTION " and X with a sign slot, a space here and "-" for a negative X,
    // which gives the two spaces before 10.
    std::string expected = "Project Title\r\nData Set Title SECTION  10\r\nName\r\n";
    expected += zone_line({" 9.81 ", " 1 ", " 1 ", " 0 "});
    expected += zone_line({" 5 ", " 12.5 ", " 1 ", " 1 "});
    expected += zone_line({" 4 ", " 1 ", " 1 "});
    // Orthogonal; the axis X moved with the row: 0 - 10 + 1.
    expected += zone_line({" 1 ", "-9 ", " 0 "});
    expected += "Material\r\n";
    expected += zone_line({" 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "});
    // All three surfaces carry "*.GRD" as their grid file, and the constant-depth surface 2
    // carries only its depth of 1.5.
    expected += zone_line({" 0 ", " 0 ", "*.GRD"});
    expected += zone_line({" 0 ", " 1.5 ", "*.GRD"});  // written cross-section based
    expected += zone_line({" 0 ", " 0 ", "*.GRD"});
    expected += zone_line({" 1 "});  // the one section, at X = 1
    // X = 10 is row 2: elevations 100 * 2 + 10 * k + j along Y = 5, 7.5, 10, 12.5.
    const char* ys[] = {" 5 ", " 7.5 ", " 10 ", " 12.5 "};
    for (int k = 1; k <= 3; ++k) {
        expected += zone_line({" 4 "});
        for (int j = 1; j <= 4; ++j) expected += zone_line({ys[j - 1], " " + std::to_string(200 + 10 * k + j) + " "});
    }
    expected += zone_line({" 0 "});
    expected += zone_line({"-9 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "});  // the ellipsoid centre moved too
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 "}) + zone_line({" 0 "});
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 "});
    EXPECT_EQ(test::read_file(dir / name), expected);

    // The project keeps its grid, its methods and its file; the blank names are
    // named as by the data-file writer.
    EXPECT_EQ(st->grid_rows, 3);
    // The project's own section_count stays at the default 2, though the file holds a single
    // section.
    EXPECT_EQ(st->section_count, 2);
    EXPECT_EQ(st->surface_input_method(2), kInputConstantDepth);
    EXPECT_EQ(st->data_file_path, "/projects/small.VEK");
    EXPECT_EQ(st->material_names(1), "Material");
    EXPECT_EQ(st->surface_grd_file(1), "*.GRD");
}

TEST(SectionFile, OpensAsAOneRowProject) {
    auto st = small_project();
    test::TempDir dir;
    std::string name;
    ASSERT_TRUE(write_section_file(*st, 21.5, dir.path(), &name).ok());
    // 21.5 appears without trailing zeros in both the name and the title.
    EXPECT_EQ(name, "Section 21.5.vek");
    auto back = default_project();
    // The file is read into a cleared default project, the start every read-back test here uses.
    clear_data_set(*back);
    const FileStatus r = read_data_file(*back, dir / name);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(back->data_set_title, "Data Set Title SECTION  21.5");
    // The row becomes a one-row grid at X = 1: X min and X max are both 1 and dx is 1, while the
    // columns keep the Y spacing of 2.5.
    EXPECT_EQ(back->grid_rows, 1);
    EXPECT_EQ(back->grid_cols, 4);
    EXPECT_EQ(back->grid_xmin, 1.0f);
    EXPECT_EQ(back->grid_xmax, 1.0f);
    EXPECT_EQ(back->grid_dx, 1.0f);
    EXPECT_EQ(back->grid_dy, 2.5f);
    EXPECT_EQ(back->section_count, 1);
    EXPECT_EQ(back->section_x(1), 1.0f);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(back->surface_input_method(k), kInputCrossSections);
        ASSERT_EQ(back->section_point_count(1, k), 4);
        // 21.5 / 10 = 2.15: row 3.
        EXPECT_EQ(back->section_point_z(1, 4, k), static_cast<float>(300 + 10 * k + 4));
        EXPECT_EQ(back->section_point_y(1, 4, k), 12.5f);
    }
}

// A project interpolated obliquely between its sections, with an ellipsoid, a
// wedge plane, an axis and forces along X: its section reopens as the same
// model, on X = 1.
TEST(SectionFile, ReopensAsTheSameModel) {
    auto st = small_project();
    // The oblique method 2 comes back from the file as 1.
    st->interpolation_method = 2;
    st->ellipsoid_centre_x = 12;
    st->axisymmetric_axis_x = 7;
    st->plane_count = 1;
    st->plane_x(1) = 15;
    st->external_force_count = 3;
    const float force_x[] = {10.4f, 20, 5.5f};  // rows 2, 3 and 2 (0.55 rounds up)
    for (int f = 1; f <= 3; ++f) {
        st->external_force_point_x(f) = force_x[f - 1];
        st->external_force_point_y(f) = static_cast<float>(f);
        st->external_force_vertical_component(f) = static_cast<float>(100 * f);
    }
    test::TempDir dir;
    std::string name;
    ASSERT_TRUE(write_section_file(*st, 10, dir.path(), &name).ok());  // row 2, X = 10
    auto back = default_project();
    clear_data_set(*back);
    const FileStatus r = read_data_file(*back, dir / name);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(back->interpolation_method, 1);
    // Rebuilding the surfaces from the single section must give row 2 of the original, node for
    // node.
    rebuild_all_surfaces(*back);
    for (int k = 1; k <= 3; ++k)
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(back->surface_elevation(1, j, k), st->surface_elevation(2, j, k)) << k << " " << j;
    // X values move by 1 - 10: the ellipsoid's 12 becomes 3, the axis's 7 becomes -2 and the
    // plane's 15 becomes 6.
    EXPECT_EQ(back->ellipsoid_centre_x, 3.0f);
    EXPECT_EQ(back->axisymmetric_axis_x, -2.0f);
    EXPECT_EQ(back->plane_x(1), 6.0f);
    // Only forces 1 and 3, which lie on row 2, are kept and renumbered 1 and 2, so the second
    // carries force 3's vertical 300.
    ASSERT_EQ(back->external_force_count, 2);
    EXPECT_EQ(back->external_force_point_x(1), 1.0f);
    EXPECT_EQ(back->external_force_point_y(1), 1.0f);
    EXPECT_EQ(back->external_force_point_x(2), 1.0f);
    EXPECT_EQ(back->external_force_vertical_component(2), 300.0f);
}

// The slope of three layers at map coordinates (X 5123400.5..5123460.5 in 61
// rows, Y 345600.25..345680.25 in 81 columns, elevations near 1200.5): its
// section at X 5123430.5 reopens with the grid's Y, the ellipsoid's Y and Z and
// every elevation along the row as they were, to the bit.
TEST(SectionFile, MapCoordinateSectionReopensWhole) {
    auto st = default_project();
    clear_data_set(*st);
    ASSERT_TRUE(read_data_file(*st, fs::path(VEK_TEST_DATA) / "map-coordinates-layers.VEK").ok());
    rebuild_all_surfaces(*st);
    // With dx 1, (5123430.5 - 5123400.5) / 1 + 1 = 31.
    ASSERT_EQ(section_row_for_x(5123430.5, st->grid_xmin, st->grid_dx, st->grid_rows), 31);
    test::TempDir dir;
    std::string name;
    ASSERT_TRUE(write_section_file(*st, 5123430.5, dir.path(), &name).ok());
    auto back = default_project();
    clear_data_set(*back);
    const FileStatus r = read_data_file(*back, dir / name);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(back->grid_ymin, 345600.25f);
    EXPECT_EQ(back->grid_ymax, 345680.25f);
    EXPECT_EQ(back->ellipsoid_centre_y, 345622.25f);
    EXPECT_EQ(back->ellipsoid_centre_z, 1224.5f);
    EXPECT_EQ(back->base_z, 1200.5f);
    rebuild_all_surfaces(*back);
    for (int k = 1; k <= st->surface_count; ++k)
        for (int j = 1; j <= st->grid_cols; ++j) {
            // Here dy is 1, so a running sum of the spacing and ymin + (j - 1) * dy give the same
            // floats.
            ASSERT_EQ(back->section_point_y(1, j, k), st->grid_ymin + static_cast<float>(j - 1) * st->grid_dy) << j;
            ASSERT_EQ(back->surface_elevation(1, j, k), st->surface_elevation(31, j, k)) << k << " " << j;
        }
}

TEST(SectionFile, NegativeXKeepsItsSignInTheNameAndTakesRowOne) {
    auto st = small_project();
    test::TempDir dir;
    std::string name;
    // X -5 lies before the grid, so row 1 is written, and the sign takes the slot that a positive
    // X leaves blank in the name and the title.
    ASSERT_TRUE(write_section_file(*st, -5, dir.path(), &name).ok());
    EXPECT_EQ(name, "Section-5.vek");
    const std::string text = test::read_file(dir / name);
    EXPECT_NE(text.find("Data Set Title SECTION -5\r\n"), std::string::npos);
    // Row 1, surface 1, column 1 holds 100 + 10 + 1 = 111 at Y 5.
    EXPECT_NE(text.find(zone_line({" 5 ", " 111 "})), std::string::npos);  // row 1, surface 1, column 1
}

// The Y of the points is a running sum of the spacing in 4-byte floats: adding
// 0.1f eight times gives 0.800000072 (written .8000001), where 8 * 0.1f would give
// 0.800000012 (written .8). Each is written with the digits it needs to read
// back: seven times 0.1f gives 0.700000048, written .70000005 (seven digits,
// .7, would read back as 0.699999988), and ten times 1.00000012, written
// 1.0000001.
TEST(SectionFile, PointYIsARunningSum) {
    auto st = default_project();
    st->grid_rows = 1;
    st->grid_cols = 11;
    st->grid_ymin = 0;
    st->grid_ymax = 1;
    st->grid_dy = 0.1f;
    // Eleven columns start at Y 0 with dy 0.1f, on row 1 since X = 0.
    allocate_grid_arrays(*st);
    test::TempDir dir;
    std::string name;
    ASSERT_TRUE(write_section_file(*st, 0, dir.path(), &name).ok());
    const std::string text = test::read_file(dir / name);
    // These are the last four of the 11 points: Y after seven, eight, nine and ten additions of
    // 0.1f.
    EXPECT_NE(text.find(zone_line({" .70000005 ", " 0 "}) + zone_line({" .8000001 ", " 0 "}) +
                        zone_line({" .9000001 ", " 0 "}) + zone_line({" 1.0000001 ", " 0 "})),
              std::string::npos);
}

TEST(SectionFile, MoreColumnsThanALineHoldsIsRefused) {
    auto st = default_project();
    st->grid_cols = 302;
    allocate_grid_arrays(*st);
    test::TempDir dir;
    std::string name;
    const FileStatus r = write_section_file(*st, 0, dir.path(), &name);
    // 302 columns are refused with error number 9, a description that names the limit of 301, and
    // no file.
    EXPECT_EQ(r.error_number, 9);
    EXPECT_NE(r.description.find("301"), std::string::npos) << r.description;
    EXPECT_FALSE(fs::exists(dir / name));

    // 301 columns is the widest grid accepted.
    st->grid_cols = 301;
    allocate_grid_arrays(*st);
    EXPECT_TRUE(write_section_file(*st, 0, dir.path(), &name).ok());
}

// The command works in the current folder.
class CurrentFolder {
public:
    // Changes the process-wide current folder for the life of the object and restores it on
    // destruction. A failed assertion that leaves the scope early therefore still puts the folder
    // back.
    explicit CurrentFolder(const fs::path& p) : old_(fs::current_path()) { fs::current_path(p); }
    ~CurrentFolder() { fs::current_path(old_); }

private:
    // Set in the initializer list, before the constructor body switches folders.
    fs::path old_;
};

TEST(TwoDimensionalFileCommand, AsksForXWritesAndReports) {
    auto st = small_project();
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    st->services.dialogs = &dialogs;
    st->services.pointer = &pointer;
    // The script expects one prompt, answered 25, and one message ending in " WAS CREATED";
    // verify() returns an empty string when the script was met.
    dialogs.expect_input("ENTER X COORDINATE", std::string("25")).expect_message(" WAS CREATED");
    test::TempDir dir;
    {
        // The block restores the old folder before the checks below run.
        CurrentFolder here(dir.path());
        write_two_dimensional_file(*st);
    }
    EXPECT_EQ(dialogs.verify(), "");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // The prompt has no title and offers 0 as its default.
    EXPECT_EQ(dialogs.shown()[0].title, "");
    EXPECT_EQ(dialogs.shown()[0].default_text, "0");
    EXPECT_EQ(dialogs.shown()[1].icon, MessageIcon::None);
    EXPECT_EQ(dialogs.shown()[1].buttons, MessageButtons::Ok);
    // The project's folder does not exist: the current folder, named whole.
    EXPECT_EQ(dialogs.shown()[1].text,
              "FILE " + (fs::canonical(dir.path()) / "Section 25.vek").string() + " WAS CREATED");
    EXPECT_TRUE(fs::exists(dir / "Section 25.vek"));
    // The pointer was made busy once and is no longer busy afterwards.
    EXPECT_FALSE(pointer.is_busy());
    EXPECT_EQ(pointer.busy_calls, 1);
}

// The file goes beside the project last opened or saved, wherever the program
// was started.
TEST(TwoDimensionalFileCommand, WritesIntoTheProjectsFolder) {
    auto st = small_project();
    test::TempDir project_dir, start_dir;
    st->data_file_path = (project_dir / "small.VEK").string();
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    const std::string whole = (project_dir / "Section 25.vek").string();
    dialogs.expect_input("ENTER X COORDINATE", std::string("25")).expect_message("FILE " + whole + " WAS CREATED");
    {
        CurrentFolder here(start_dir.path());
        write_two_dimensional_file(*st);
    }
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(fs::exists(whole));
    // Nothing is written into the folder the command runs in.
    EXPECT_TRUE(fs::is_empty(start_dir.path()));
}

TEST(TwoDimensionalFileCommand, CancelOrEmptyAnswerWritesNothing) {
    // A cancelled prompt (no value) and an empty answer both end the command after the prompt,
    // with no file and no further message.
    for (const std::optional<std::string>& answer : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        auto st = small_project();
        ScriptedDialogs dialogs;
        st->services.dialogs = &dialogs;
        dialogs.expect_input("ENTER X COORDINATE", answer);
        test::TempDir dir;
        {
            CurrentFolder here(dir.path());
            write_two_dimensional_file(*st);
        }
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(TwoDimensionalFileCommand, TextWithoutANumberIsZero) {
    auto st = small_project();
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    // Text without a number is taken as X = 0, which gives "Section 0.vek".
    dialogs.expect_input("ENTER X COORDINATE", std::string("abc")).expect_message("Section 0.vek WAS CREATED");
    test::TempDir dir;
    {
        CurrentFolder here(dir.path());
        write_two_dimensional_file(*st);
    }
    EXPECT_EQ(dialogs.verify(), "");
}

TEST(TwoDimensionalFileCommand, FailedWriteIsReportedAsAnError) {
    auto st = small_project();
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    st->services.dialogs = &dialogs;
    st->services.pointer = &pointer;
    dialogs.expect_input("ENTER X COORDINATE", std::string("7")).expect_message("Error #");
    test::TempDir dir;
    fs::create_directory(dir / "Section 7.vek");  // a folder where the file should go
    {
        CurrentFolder here(dir.path());
        write_two_dimensional_file(*st);
    }
    EXPECT_EQ(dialogs.verify(), "");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // The report starts with "Error # ", names the error after the number and uses the critical
    // icon; the folder in the way is left as it was, and the pointer is released.
    EXPECT_EQ(dialogs.shown()[1].text.rfind("Error # ", 0), 0u) << dialogs.shown()[1].text;
    EXPECT_NE(dialogs.shown()[1].text.find(" occured: "), std::string::npos);
    EXPECT_EQ(dialogs.shown()[1].icon, MessageIcon::Critical);
    EXPECT_TRUE(fs::is_directory(dir / "Section 7.vek"));
    EXPECT_FALSE(pointer.is_busy());
}

TEST(TwoDimensionalFileCommand, RefusedGridIsReported) {
    auto st = default_project();
    // 400 columns exceed the 301 a line holds, so the command reports error 9 and writes nothing.
    st->grid_cols = 400;
    allocate_grid_arrays(*st);
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    dialogs.expect_input("ENTER X COORDINATE", std::string("0")).expect_message("Error # 9 occured: ");
    test::TempDir dir;
    {
        CurrentFolder here(dir.path());
        write_two_dimensional_file(*st);
    }
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace vek
