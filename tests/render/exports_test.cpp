// Exports of section tables and grid files: the exact bytes of a small project's
// files, the choice of the section, the header range, the commands with their
// dialogs, and the grid file read back by the project's own reader and by GDAL.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/grid_file.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "render/exports.h"
#include "render_test_project.h"
#include "shell/grid_file_commands.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// An item written before a comma, padded to the next 14-column print zone.
std::string zone(const std::string& item) { return item + std::string(14 - item.size(), ' '); }

// Every line of the exported files ends in CR LF. When the tests split a file with getline, each
// line keeps a trailing '\r'.
const std::string kEol = "\r\n";

// The small project: 3 rows over X 20..40 (dx 10), 4 columns over Y 5..35 (dy 10),
// two layers, one piezometric surface and the sliding surface (4 surfaces).
// Z(i, j, k) = 100 k + 10 i + j + 0.5, except surface 2, which holds the values
// of kSurface2 (row i, column j).
const float kSurface2[3][4] = {{10, 12.5f, -0.25f, 100}, {0.5f, 7, 8, 9}, {3, 4, 5, 6}};

// Worked value: Z(2, 3, 1) = 100 + 20 + 3 + 0.5 = 123.5. Surfaces, rows and columns are all
// counted from 1.
std::unique_ptr<State> small_project() {
    auto st = test::make_plan_project(3, 4, 20, 40, 5, 35, 2, 1);
    for (int k = 1; k <= st->surface_count; ++k)
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j)
                st->surface_elevation(i, j, k) =
                    k == 2 ? kSurface2[i - 1][j - 1] : static_cast<float>(100 * k + 10 * i + j) + 0.5f;
    return st;
}

// Each test gets a fresh small project wired to scripted dialogs and a recorded pointer, plus a
// temporary folder for the files it writes.
class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = small_project();
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
    }
    // Checked after every test, so a queued dialog that never appeared, or one that appeared
    // unqueued, shows up as a failure here.
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    std::unique_ptr<State> st;
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    test::TempDir dir;
};

// The message is queued before the export because export_surface_grd shows it on the scripted
// dialogs.
TEST_F(ExportsTest, GridFileOfTheSmallProjectByteForByte) {
    const std::string path = (dir / "G2.GRD").string();
    dialogs.expect_message("FILE " + path + " WAS CREATED");
    export_surface_grd(*st, 2, path);

    // Layout: column count before row count, then the Y, X and z ranges, then one text line per
    // row of constant X followed by an empty line. Positive numbers carry a leading blank,
    // negative ones a minus sign, and leading zeros are dropped (.5, -.25).
    const std::string expected = "DSAA" + kEol +                         //
                                 zone(" 4 ") + " 3 " + kEol +            // nY, nX
                                 zone(" 5 ") + " 35 " + kEol +           // Y range
                                 zone(" 20 ") + " 40 " + kEol +          // X range
                                 zone("-.25 ") + " 100 " + kEol +        // z range
                                 " 10  12.5 -.25  100 " + kEol + kEol +  // row X = 20
                                 " .5  7  8  9 " + kEol + kEol +         // row X = 30
                                 " 3  4  5  6 " + kEol + kEol;           // row X = 40
    EXPECT_EQ(test::read_file(path), expected);

    // The message is shown while the busy pointer is up, which goes down at the end.
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::None);
    EXPECT_EQ(dialogs.shown()[0].title, "");
}

// Each line holds the distance along X from grid_xmin (0, 10, 20, not 20, 30, 40) followed by the
// four surfaces at that node. Items are separated by three blanks.
TEST_F(ExportsTest, LateralTableOfTheSmallProjectByteForByte) {
    // Y = 15 is the second column, counted from grid_ymin = 5.
    st->export_section_y = 15;
    const std::string path = (dir / "CX15.DAT").string();
    export_lateral_section_dat(*st, path);
    const std::string b = "   ";
    // Row 2: surface 1 is 100 + 20 + 2 + 0.5 = 122.5, and surface 2 is kSurface2[1][1] = 7.
    const std::string expected = " 0 " + b + " 112.5 " + b + " 12.5 " + b + " 312.5 " + b + " 412.5 " + kEol + " 10 " +
                                 b + " 122.5 " + b + " 7 " + b + " 322.5 " + b + " 422.5 " + kEol + " 20 " + b +
                                 " 132.5 " + b + " 4 " + b + " 332.5 " + b + " 432.5 " + kEol;
    EXPECT_EQ(test::read_file(path), expected);
}

// Unlike the lateral table, the first item of each line is the true Y coordinate (5, 15, 25, 35),
// not the distance from grid_ymin.
TEST_F(ExportsTest, LongitudinalTableOfTheSmallProjectByteForByte) {
    // X = 30 is the second row, counted from grid_xmin = 20.
    st->export_section_x = 30;
    const std::string path = (dir / "CY30.DAT").string();
    export_longitudinal_section_dat(*st, path);
    const std::string b = "   ";
    const std::string expected = " 5 " + b + " 121.5 " + b + " .5 " + b + " 321.5 " + b + " 421.5 " + kEol + " 15 " +
                                 b + " 122.5 " + b + " 7 " + b + " 322.5 " + b + " 422.5 " + kEol + " 25 " + b +
                                 " 123.5 " + b + " 8 " + b + " 323.5 " + b + " 423.5 " + kEol + " 35 " + b + " 124.5 " +
                                 b + " 9 " + b + " 324.5 " + b + " 424.5 " + kEol;
    EXPECT_EQ(test::read_file(path), expected);
}

// Expected index = round((at - min) / spacing) + 1, held between 1 and the count. For example
// {-10, 5, 5, 0}: 10 / 5 = 2, plus 1 = 3. For {20, 2, 6, 3}: -8.5 is held up to 1.
TEST_F(ExportsTest, SectionIsTheNearestGridLineCountedFromTheGridMinimum) {
    struct Case {
        float min, spacing;
        int count;
        double at;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, 2, 6, 0, 1},    {0, 2, 6, 3, 3},                         // 1.5 rounds to 2
        {0, 2, 6, 5, 3},                                             // 2.5 rounds to 2 (halves to even)
        {0, 2, 6, 7, 5},                                             // 3.5 rounds to 4
        {0, 2, 6, 1000, 6}, {0, 2, 6, -50, 1},                       // held to the grid
        {20, 2, 6, 20, 1},  {20, 2, 6, 23, 3},                       // counted from the minimum
        {20, 2, 6, 3, 1},   {-10, 5, 5, 0, 3},   {0, 1, 1, 123, 1},  // one line only
        {0, 2, 6, 1e30, 6}, {0, 2, 6, -1e30, 1},                     // far beyond the 2-byte range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("min " + std::to_string(c.min) + " at " + std::to_string(c.at));
        State& s = *st;
        s.grid_xmin = c.min;
        s.grid_dx = c.spacing;
        // grid_rows and grid_cols are 2-byte integers, so the count is cast to fit them.
        s.grid_rows = static_cast<std::int16_t>(c.count);
        s.grid_ymin = c.min;
        s.grid_dy = c.spacing;
        s.grid_cols = static_cast<std::int16_t>(c.count);
        // Rows and columns are set up identically, so the row search along X and the column search
        // along Y must both give the same index.
        EXPECT_EQ(section_row_at_x(s, c.at), c.expected);
        EXPECT_EQ(section_column_for_y(s, c.at), c.expected);
    }
}

TEST_F(ExportsTest, GridHeaderRangeIsThatOfTheValuesWritten) {
    struct Case {
        const char* name;
        std::vector<float> values;  // the 12 nodes, row by row
        std::string range_line;
    };
    // The 12 nodes fill the 3 by 4 grid of the small project.
    auto all = [](float v) { return std::vector<float>(12, v); };
    std::vector<float> high = all(20000);
    high[5] = 20001.5f;
    std::vector<float> low = all(-20000);
    low[0] = -25000;
    std::vector<float> blanks = all(kGrdBlankValue);
    blanks[3] = 7;
    blanks[9] = -2;
    const std::vector<Case> cases = {
        {"wholly above 10000", high, zone(" 20000 ") + " 20001.5 "},
        {"wholly below -10000", low, zone("-25000 ") + "-20000 "},
        {"one value everywhere", all(3), zone(" 3 ") + " 3 "},
        {"blank nodes are left out", blanks, zone("-2 ") + " 7 "},
        {"every node blank", all(kGrdBlankValue), zone(" 1.70141E+38 ") + " 1.70141E+38 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Node n goes to row n / 4 + 1 and column n % 4 + 1. For example, n = 5 lands at row 2,
        // column 2, which is why high[5] sits inside the grid.
        for (int n = 0; n < 12; ++n)
            st->surface_elevation(n / 4 + 1, n % 4 + 1, 3) = c.values[static_cast<std::size_t>(n)];
        const std::string path = (dir / "range.GRD").string();
        // Each export shows its own message, so one is queued on every pass of the loop.
        dialogs.expect_message("WAS CREATED");
        export_surface_grd(*st, 3, path);
        std::istringstream in(test::read_file(path));
        std::string line;
        for (int l = 1; l <= 5; ++l) std::getline(in, line);
        EXPECT_EQ(line, c.range_line + "\r");
        // Every node is written as it stands, blanks included.
        std::getline(in, line);
        EXPECT_EQ(line.find("1.70141E+38") != std::string::npos,
                  c.values[0] == kGrdBlankValue || c.values[3] == kGrdBlankValue);
    }
}

// 50 rows and 50 columns give 5 header lines plus 50 rows, each followed by an empty line: 105
// lines.
TEST_F(ExportsTest, DefaultSizedGridHas105LinesAndReadsBackUnasked) {
    auto big = test::make_plan_project(50, 50, 0, 100, 0, 100);
    big->services.dialogs = &dialogs;
    for (int i = 1; i <= 50; ++i)
        for (int j = 1; j <= 50; ++j)
            big->surface_elevation(i, j, 1) = 50.0f + 0.25f * static_cast<float>(i) - 0.5f * static_cast<float>(j);
    const std::string path = (dir / "G1.GRD").string();
    dialogs.expect_message("FILE " + path + " WAS CREATED");
    export_surface_grd(*big, 1, path);

    const std::string text = test::read_file(path);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 105u);
    EXPECT_EQ(lines[1], zone(" 50 ") + " 50 \r");
    EXPECT_EQ(lines[2], zone(" 0 ") + " 100 \r");  // 49 x (100 / 49) in 4-byte floats is 100
    EXPECT_EQ(lines[3], zone(" 0 ") + " 100 \r");
    // zmin at i = 1, j = 50: 50.25 - 25; zmax at i = 50, j = 1: 62.5 - 0.5.
    EXPECT_EQ(lines[4], zone(" 25.25 ") + " 62 \r");
    // Row r sits at index 5 + 2r and its empty line at 6 + 2r.
    for (std::size_t r = 0; r < 50; ++r) EXPECT_EQ(lines[6 + 2 * r], "\r") << "empty line after row " << r + 1;

    // The project's own grid reader takes the file without a question (same grid).
    auto back = test::make_plan_project(50, 50, 0, 100, 0, 100);
    back->services.dialogs = &dialogs;
    // No dialog is queued for the read, so with the teardown check the reader must take the file
    // as the same grid without asking.
    read_grd_file(*back, path, 1);
    for (int i = 1; i <= 50; ++i)
        for (int j = 1; j <= 50; ++j)
            ASSERT_EQ(back->surface_elevation(i, j, 1), big->surface_elevation(i, j, 1)) << i << "," << j;
}

// Surface 2's file is read into surface 1, which is zeroed first so that a read which stored
// nothing would fail the comparison.
TEST_F(ExportsTest, SmallProjectGridReadsBackThroughTheProjectReader) {
    const std::string path = (dir / "G2.GRD").string();
    dialogs.expect_message("WAS CREATED");
    export_surface_grd(*st, 2, path);
    auto back = small_project();
    back->services.dialogs = &dialogs;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) back->surface_elevation(i, j, 1) = 0;
    read_grd_file(*back, path, 1);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(back->surface_elevation(i, j, 1), kSurface2[i - 1][j - 1]);
}

// A ground model from a DEM in map coordinates: X 5123400.5..5123440.5 over 41
// rows, Y 345600.25..345660.25 over 61 columns (spacings 1), elevations near
// 1200.5 that need eight or nine digits. Seven digits would write 345600.2 and
// 5123400 (read back as 345600.1875 and 5123400).
std::unique_ptr<State> map_project() {
    auto map = test::make_plan_project(41, 61, 5123400.5f, 5123440.5f, 345600.25f, 345660.25f);
    for (int i = 1; i <= 41; ++i)
        for (int j = 1; j <= 61; ++j)
            map->surface_elevation(i, j, 1) =
                1200.5f + 0.0123456789f * static_cast<float>(i) - 0.00987654321f * static_cast<float>(j * i);
    return map;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The grid file must carry the map coordinates and elevations with enough digits to restore the
// same float values.
TEST_F(ExportsTest, MapCoordinateGridIsReadBackWithoutAQuestionAsTheSameSurface) {
    auto map = map_project();
    map->services.dialogs = &dialogs;
    const std::string path = (dir / "G1.GRD").string();
    dialogs.expect_message("FILE " + path + " WAS CREATED");
    export_surface_grd(*map, 1, path);
    const std::vector<std::string> lines = lines_of(test::read_file(path));
    ASSERT_GE(lines.size(), 5u);
    // The header ranges must keep all nine significant digits: 345600.25 and 5123400.5.
    EXPECT_EQ(lines[2], zone(" 345600.25 ") + " 345660.25 \r");
    EXPECT_EQ(lines[3], zone(" 5123400.5 ") + " 5123440.5 \r");

    // Given back as the grid file of a surface of the same project: no question
    // of a different grid, and every node as it was, bit for bit.
    auto back = map_project();
    back->services.dialogs = &dialogs;
    for (int i = 1; i <= 41; ++i)
        for (int j = 1; j <= 61; ++j) back->surface_elevation(i, j, 2) = 0;
    // Surface 2 of the fresh copy is zeroed first, so every match proves a value that was read in.
    ASSERT_TRUE(read_grd_values(*back, path, 2, ""));
    EXPECT_EQ(back->grid_xmin, 5123400.5f);
    EXPECT_EQ(back->grid_xmax, 5123440.5f);
    EXPECT_EQ(back->grid_ymin, 345600.25f);
    EXPECT_EQ(back->grid_ymax, 345660.25f);
    // Reading must leave the project's extents and spacings exactly as they were.
    EXPECT_EQ(back->grid_dx, 1.0f);
    EXPECT_EQ(back->grid_dy, 1.0f);
    int longer = 0;
    for (int i = 1; i <= 41; ++i)
        for (int j = 1; j <= 61; ++j) {
            const float z = map->surface_elevation(i, j, 1);
            ASSERT_EQ(back->surface_elevation(i, j, 2), z) << i << "," << j;
            // Counts the nodes whose number_text form would not read back as the same float. The
            // writer must therefore be keeping digits that number_text drops.
            if (strict_float(number_text(z)) != z) ++longer;
        }
    EXPECT_GT(longer, 100);  // values seven digits would have moved
}

// The least coordinate plus the spacings, in 4-byte floats, may miss the
// greatest: X 0..0.7 over 10 rows sums to 0.69999993 and Y 0..30 over 20
// columns to 30.000002. The header gives the grid's own extents, which read
// back as the project's: no question.
TEST_F(ExportsTest, HeaderGivesTheGridsOwnExtentsWhereTheSpacingsSumShortOrLong) {
    auto grid = test::make_plan_project(10, 20, 0, 0.7f, 0, 30);
    grid->services.dialogs = &dialogs;
    // Checks the premise: in 4-byte floats, the minimum plus nine and nineteen spacings really
    // miss the maximum.
    ASSERT_NE(0.0f + 9.0f * grid->grid_dx, 0.7f);
    ASSERT_NE(0.0f + 19.0f * grid->grid_dy, 30.0f);
    const std::string path = (dir / "G1.GRD").string();
    dialogs.expect_message("WAS CREATED");
    export_surface_grd(*grid, 1, path);
    const std::vector<std::string> lines = lines_of(test::read_file(path));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], zone(" 0 ") + " 30 \r");
    // The header gives 30 and .7 themselves, not the drifted sums 0.69999993 and 30.000002.
    EXPECT_EQ(lines[3], zone(" 0 ") + " .7 \r");
    auto back = test::make_plan_project(10, 20, 0, 0.7f, 0, 30);
    back->services.dialogs = &dialogs;
    ASSERT_TRUE(read_grd_values(*back, path, 1, ""));
    // The spacings read back match bit for bit, so the reader saw no change of grid.
    EXPECT_EQ(back->grid_dx, grid->grid_dx);
    EXPECT_EQ(back->grid_dy, grid->grid_dy);
}

// The section tables of the map project carry its coordinates and elevations
// whole: each item reads back as the value it stands for.
TEST_F(ExportsTest, MapCoordinateSectionTablesCarryTheValuesWhole) {
    auto map = map_project();
    // Row 21 is 20 spacings of 1 past 5123400.5, and column 31 is 30 past 345600.25.
    map->export_section_x = 5123420.5f;  // row 21
    map->export_section_y = 345630.25f;  // column 31
    const std::string along_y = (dir / "CY.DAT").string();
    const std::string along_x = (dir / "CX.DAT").string();
    export_longitudinal_section_dat(*map, along_y);
    export_lateral_section_dat(*map, along_x);
    // Every line must parse into surface_count + 1 floats. The test compares the first item with
    // the expected abscissa and the second with surface 1 at that node, then checks the line
    // count.
    const auto check = [&](const std::string& path, int count, auto abscissa, auto node) {
        std::istringstream in(test::read_file(path));
        int n = 0;
        for (std::string line; std::getline(in, line); ++n) {
            std::istringstream items(line);
            std::vector<float> v;
            for (std::string item; items >> item;) v.push_back(*strict_float(item));
            ASSERT_EQ(v.size(), 1u + static_cast<std::size_t>(map->surface_count)) << line;
            EXPECT_EQ(v[0], abscissa(n + 1)) << line;
            EXPECT_EQ(v[1], node(n + 1)) << line;
        }
        EXPECT_EQ(n, count);
    };
    // Along Y the table has one line per column (61), and its abscissa is the true Y coordinate.
    check(
        along_y, 61, [&](int j) { return 345600.25f + static_cast<float>(j - 1); },
        [&](int j) { return map->surface_elevation(21, j, 1); });
    // Along X the table has one line per row (41), and its abscissa is the distance from
    // grid_xmin: 0, 1, 2 and so on.
    check(
        along_x, 41, [&](int i) { return static_cast<float>(i - 1); },
        [&](int i) { return map->surface_elevation(i, 31, 1); });
    // The first item, blank, 345600.25, blank, takes 11 characters, so the coordinate is written
    // whole and not rounded to seven digits.
    EXPECT_EQ(test::read_file(along_y).substr(0, 11), " 345600.25 ");
}

TEST_F(ExportsTest, OneRowGridWritesOneRowWhichTheReaderRefuses) {
    auto flat = test::make_plan_project(1, 4, 0, 0, 0, 30);
    flat->services.dialogs = &dialogs;
    const std::string path = (dir / "flat.GRD").string();
    dialogs.expect_message("WAS CREATED");
    export_surface_grd(*flat, 1, path);
    const std::string text = test::read_file(path);
    // 6 characters for DSAA and CR LF, then 14 for the zoned column count and 5 for " 1 " with CR
    // LF: 25 in all.
    EXPECT_EQ(text.substr(0, 6 + 19), "DSAA" + kEol + zone(" 4 ") + " 1 " + kEol);
    // The reader shows this message for the one-row file instead of taking it.
    dialogs.expect_message("Incorrect .GRD file");
    read_grd_file(*flat, path, 1);
}

// A surface index of 0 or of surface_count + 1, or a State with no grid, is refused by throwing
// RunTimeError.
TEST_F(ExportsTest, BadSurfaceOrNoGridIsRefusedWithoutAFile) {
    const std::string path = (dir / "none.GRD").string();
    EXPECT_THROW(export_surface_grd(*st, 0, path), RunTimeError);
    EXPECT_THROW(export_surface_grd(*st, st->surface_count + 1, path), RunTimeError);
    auto empty = std::make_unique<State>();
    EXPECT_THROW(export_surface_grd(*empty, 1, path), RunTimeError);
    EXPECT_THROW(export_lateral_section_dat(*empty, path), RunTimeError);
    // None of the refusals may leave a file behind or the pointer busy.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(pointer.is_busy());
}

// ---- the commands ------------------------------------------------------------------

TEST_F(ExportsTest, LateralCommandLeavesTheMomentAxisAlone) {
    // The moment centre gets a distinct value so the test can show that only export_section_y
    // takes the answer.
    st->moment_centre_y = 42;
    const std::string path = (dir / "CX7.DAT").string();
    dialogs.expect_input("ENTER Y COORDINATE", "7").expect_save_file(path, "Export");
    export_lateral_section_command(*st);
    EXPECT_EQ(st->moment_centre_y, 42.0f);
    EXPECT_EQ(st->export_section_y, 7.0f);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // The input box offers 0 as its default answer.
    EXPECT_EQ(dialogs.shown()[0].default_text, "0");
    EXPECT_EQ(dialogs.shown()[0].title, "");
    const FileDialogRequest& r = dialogs.shown()[1].request;
    EXPECT_EQ(r.initial_name, "CX7.DAT");
    EXPECT_EQ(r.filter, "Grid Files (*.DAT)|*.DAT");
    // The save dialog proposes the name built from the answer, the .DAT filter, and a prompt
    // before overwriting.
    EXPECT_TRUE(r.ask_before_overwrite);
    // Y = 7 is nearest to the first column (5), so the first line holds column 1.
    const std::string text = test::read_file(path);
    const std::string b = "   ";
    // (7 - 5) / 10 = 0.2 rounds to 0, so column 1. Its nodes are 111.5, kSurface2[0][0] = 10,
    // 311.5 and 411.5.
    EXPECT_EQ(text.substr(0, text.find('\r')), " 0 " + b + " 111.5 " + b + " 10 " + b + " 311.5 " + b + " 411.5 ");
}

TEST_F(ExportsTest, CommandsProposeNamesFromTheCoordinate) {
    struct Case {
        const char* answer;
        const char* name;
    };
    // The proposed name is CX followed by the answer's number text and .DAT. The leading zero is
    // dropped (.5), and a text that is not a number counts as 0. Leading blanks and exponents are
    // read, so "  8e1" gives 80.
    for (const Case& c : std::vector<Case>{{"12.5", "CX12.5.DAT"},
                                           {"-3", "CX-3.DAT"},
                                           {"0.5", "CX.5.DAT"},
                                           {"abc", "CX0.DAT"},
                                           {"  8e1", "CX80.DAT"}}) {
        SCOPED_TRACE(c.answer);
        // Cancelling the save dialog ends each command with no file written, which the test
        // confirms with the empty folder at the end.
        dialogs.expect_input("ENTER Y COORDINATE", c.answer).expect_save_file(std::nullopt);
        export_lateral_section_command(*st);
        EXPECT_EQ(dialogs.shown().back().request.initial_name, c.name);
        // Checked on every pass, so each answer's dialogs are used up before the next pass queues
        // more.
        ASSERT_EQ(dialogs.verify(), "");
    }
    dialogs.expect_input("ENTER X COORDINATE", "30").expect_save_file(std::nullopt);
    export_longitudinal_section_command(*st);
    EXPECT_EQ(dialogs.shown().back().request.initial_name, "CY30.DAT");
    EXPECT_EQ(st->export_section_x, 30.0f);
    dialogs.expect_save_file(std::nullopt);
    export_surface_grd_command(*st, 2);
    // The grid command's argument is one less than the surface it exports: 2 selects surface 3 and
    // proposes G3.GRD.
    EXPECT_EQ(dialogs.shown().back().request.initial_name, "G3.GRD");
    EXPECT_EQ(st->surface_index, 3);
    EXPECT_EQ(dialogs.shown().back().request.filter, "Grid Files (*.GRD)|*.GRD");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An empty answer and a cancelled input box (nullopt) both end the command before any file dialog
// appears.
TEST_F(ExportsTest, EmptyOrCancelledAnswerEndsTheCommandUnwritten) {
    st->export_section_y = 11;
    dialogs.expect_input("ENTER Y COORDINATE", "");
    export_lateral_section_command(*st);
    dialogs.expect_input("ENTER Y COORDINATE", std::nullopt);
    export_lateral_section_command(*st);
    // Neither ending may store the answer: export_section_y keeps its earlier 11.
    EXPECT_EQ(st->export_section_y, 11.0f);
    dialogs.expect_input("ENTER X COORDINATE", std::nullopt);
    export_longitudinal_section_command(*st);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ExportsTest, CoordinateBeyondTheFloatRangeIsRefusedWithAMessage) {
    // 1e300 cannot be held in a 4-byte float, so the command reports it and writes nothing.
    dialogs.expect_input("ENTER X COORDINATE", "1e300").expect_message("out of range");
    export_longitudinal_section_command(*st);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// With a single row there is only one section along X, so no coordinate is asked. grid_xmin (12.5)
// is stored and used to name the file.
TEST_F(ExportsTest, OneRowLongitudinalCommandAsksNothingAndUsesTheGridMinimum) {
    auto flat = test::make_plan_project(1, 4, 12.5f, 12.5f, 5, 35, 2, 1);
    flat->services.dialogs = &dialogs;
    const std::string path = (dir / "CY12.5.DAT").string();
    dialogs.expect_save_file(path, "Export");
    export_longitudinal_section_command(*flat);
    EXPECT_EQ(dialogs.shown().back().request.initial_name, "CY12.5.DAT");
    EXPECT_EQ(flat->export_section_x, 12.5f);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ExportsTest, AFileThatCannotBeWrittenIsReported) {
    const std::string path = (dir / "missing folder" / "G1.GRD").string();
    // The save dialog returns a path inside a folder that does not exist. The write failure is
    // shown as this message rather than thrown.
    dialogs.expect_save_file(path).expect_message("Error # 76 occured: Path not found");
    export_surface_grd_command(*st, 0);
    // The busy pointer must be taken down on the failure path as well.
    EXPECT_FALSE(pointer.is_busy());

    const std::string table = (dir / "missing folder" / "CY.DAT").string();
    // The section command reports the same failure once the coordinate and the path are given.
    dialogs.expect_input("ENTER X COORDINATE", "20").expect_save_file(table).expect_message("Error # 76 occured");
    export_longitudinal_section_command(*st);
}

TEST_F(ExportsTest, AnExportOverAnExistingFileReplacesIt) {
    const std::string path = (dir / "CY.DAT").string();
    // The old content is five lines longer than the table that replaces it.
    test::write_file(path, "an older and much longer file than the table that replaces it\r\n\r\n\r\n\r\n\r\n");
    st->export_section_x = 40;
    export_longitudinal_section_dat(*st, path);
    const std::string text = test::read_file(path);
    const std::string b = "   ";
    // Only the first line is compared: X = 40 is row 3, with Y 5, 131.5, kSurface2[2][0] = 3,
    // 331.5 and 431.5.
    EXPECT_EQ(text.substr(0, text.find('\r')), " 5 " + b + " 131.5 " + b + " 3 " + b + " 331.5 " + b + " 431.5 ");
}

// ---- GDAL reads the grid file --------------------------------------------------------

std::optional<std::string> run(const std::string& command) {
    // Runs the command through the shell and collects everything it prints. A failed start or a
    // nonzero exit status gives nullopt.
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (::pclose(p) != 0) return std::nullopt;
    return out;
}

bool have_gdal() {
    // Both gdalinfo and gdal_translate must be found on the shell's PATH, or the GDAL tests are
    // skipped.
    return std::system("command -v gdalinfo >/dev/null 2>&1 && command -v gdal_translate >/dev/null 2>&1") == 0;
}

// The number after `key` in GDAL's JSON output.
double json_number_after(const std::string& json, const std::string& key, int skip = 0) {
    // A missing key records a test failure and returns 0, so the caller's comparison fails as
    // well.
    std::size_t at = json.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return 0;
    at += key.size();
    for (int s = 0;; ++s) {
        // Steps to the start of the next numeric token and takes it whole, sign and exponent
        // included. skip counts the tokens passed over, so 1 gives the second number after the
        // key.
        at = json.find_first_of("-0123456789", at);
        std::size_t end = json.find_first_not_of("-+.0123456789eE", at);
        if (s == skip) return std::stod(json.substr(at, end - at));
        at = end;
    }
}

// GDAL must recognise the file as a Golden Software ASCII grid with the right size, placement and
// values.
TEST_F(ExportsTest, GdalReadsTheGridWithItsSizeExtentsAndValues) {
    if (!have_gdal()) GTEST_SKIP() << "gdalinfo is not installed";
    const std::string path = (dir / "G2.GRD").string();
    dialogs.expect_message("WAS CREATED");
    export_surface_grd(*st, 2, path);

    const std::optional<std::string> info = run("gdalinfo -json -mm '" + path + "' 2>/dev/null");
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("\"GSAG\""), std::string::npos) << *info;  // Golden Software ASCII Grid
    EXPECT_EQ(json_number_after(*info, "\"size\""), 4);             // columns: along Y
    EXPECT_EQ(json_number_after(*info, "\"size\"", 1), 3);          // rows: along X
    // Cell centres at Y 5..35 and X 20..40, spacing 10: the outer edges lie half a
    // cell beyond, and the image's top row is the highest X.
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\""), 0.0);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 1), 10.0);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 3), 45.0);
    // The cell height is negative because the image's first row is the greatest X.
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 5), -10.0);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"computedMin\""), -0.25);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"computedMax\""), 100.0);

    const std::string xyz = (dir / "g2.xyz").string();
    // The XYZ output lists one line per cell: its centre's x and y, then its value.
    ASSERT_TRUE(run("gdal_translate -q -of XYZ '" + path + "' '" + xyz + "' 2>/dev/null"));
    std::map<std::pair<double, double>, double> cells;
    std::istringstream in(test::read_file(xyz));
    for (double x, y, z; in >> x >> y >> z;) cells[{x, y}] = z;
    ASSERT_EQ(cells.size(), 12u);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) {
            const double y = 5 + 10 * (j - 1);   // the project's Y: the file's x
            const double x = 20 + 10 * (i - 1);  // the project's X: the file's y
            // Each of the 12 cells must sit at its node, keyed as (project Y, project X), and hold
            // its kSurface2 value.
            ASSERT_EQ(cells.count(std::make_pair(y, x)), 1u) << i << "," << j;
            EXPECT_DOUBLE_EQ(cells[std::make_pair(y, x)], kSurface2[i - 1][j - 1]) << i << "," << j;
        }
}

// GDAL places the map project's grid where it lies: the outer edges half a
// cell beyond the first and last nodes, Y 345599.75 to 345660.75, X 5123400 to
// 5123441.
TEST_F(ExportsTest, GdalPlacesTheMapCoordinateGridWhereItLies) {
    if (!have_gdal()) GTEST_SKIP() << "gdalinfo is not installed";
    auto map = map_project();
    map->services.dialogs = &dialogs;
    const std::string path = (dir / "G1.GRD").string();
    dialogs.expect_message("WAS CREATED");
    export_surface_grd(*map, 1, path);
    const std::optional<std::string> info = run("gdalinfo -json '" + path + "' 2>/dev/null");
    ASSERT_TRUE(info);
    EXPECT_EQ(json_number_after(*info, "\"size\""), 61);
    EXPECT_EQ(json_number_after(*info, "\"size\"", 1), 41);
    // The left edge is 345600.25 - 0.5 = 345599.75. The top edge is 5123440.5 + 0.5 = 5123441,
    // with cells 1 wide and -1 high.
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\""), 345599.75);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 1), 1.0);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 3), 5123441.0);
    EXPECT_DOUBLE_EQ(json_number_after(*info, "\"geoTransform\"", 5), -1.0);
}

}  // namespace
}  // namespace vek
