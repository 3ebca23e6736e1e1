/*
 * Tests read_grd_file, which reads a DSAA grid text file into one surface of a project State and
 * may replace the project grid on the way. Each test builds a file whose node (i, j) holds 100 i +
 * j, writes it to a temporary folder and reads it into a layer. It then checks the surface values,
 * the grid parameters, the dialogs shown, the busy pointer, the view calls and the main window
 * menus. Dialog expectations must be queued on the scripted dialogs before the read; verify()
 * returns an empty string when every queued dialog was shown as expected. Table-driven tests call
 * SetUp again for each case, which gives them a fresh project.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/grid_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/grid_file_commands.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::GridSpec;
using test::make_project;

// Exact text of the question asked when the file's row count or X range differs from the
// project's; DSAA rows run along X.
const std::string kXQuestion =
    "Grid file uses different grid parameters in the X (transverse) direction.  "
    "Do you want to continue reading this file?";
// Asked when the column count or Y range differs; when both directions differ, the X question
// comes first.
const std::string kYQuestion =
    "Grid file uses different grid parameters in the Y (longitudinal) direction.  "
    "Do you want to continue reading this file?";
// Shown when the header parses but describes a grid the project cannot take; the layer and path
// follow it.
const std::string kIncorrect = "Incorrect .GRD file";
// Shown when the file cannot be parsed; the layer, the path and the reader's own detail follow it.
const std::string kWrong = "Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces' to correct.";

// The project grid of most tests: 3 rows over X 0..20, 12 columns over Y 0..110.
const GridSpec kGrid{3, 12, 0, 20, 0, 110};

// Value of node (i, j) in the test files: 100 i + j.
float node_value(int i, int j) { return static_cast<float>(100 * i + j); }

// How dsaa lays out the values. The defaults put one row on one line, followed by an empty line,
// with LF line ends.
struct Layout {
    int per_line = 0;        // values per line; 0 = a whole row on one line
    bool empty_line = true;  // the empty line after every row
    const char* eol = "\n";
    bool one_line = false;  // every value of the file on a single line
};

// A DSAA file: nx columns along Y over xlo..xhi, ny rows along X over ylo..yhi.
std::string dsaa(int nx, int ny, const std::string& xlo, const std::string& xhi, const std::string& ylo,
                 const std::string& yhi, const Layout& l = {}) {
    // Header, one item per line: signature, column and row counts, X range (columns), Y range
    // (rows), then value range.
    std::string s = "DSAA" + std::string(l.eol);
    s += std::to_string(nx) + " " + std::to_string(ny) + l.eol;
    s += xlo + " " + xhi + l.eol;
    s += ylo + " " + yhi + l.eol;
    // The value range is the smallest and largest node value. For 12 columns and 3 rows it is "101
    // 312".
    s += "101 " + std::to_string(100 * ny + nx) + l.eol;
    // Rows 1..ny and columns 1..nx, so file row i lands on project row i and every node matches
    // node_value.
    for (int i = 1; i <= ny; ++i) {
        for (int j = 1; j <= nx; ++j) {
            s += std::to_string(100 * i + j);
            const bool row_end = j == nx;
            // With per_line 10 and 12 columns, a row breaks after values 10 and 12, so each row
            // takes two lines. With one_line, every value is followed by a space and the file has
            // no line end at all.
            const bool line_end = !l.one_line && (row_end || (l.per_line > 0 && j % l.per_line == 0));
            s += line_end ? l.eol : " ";
        }
        if (l.empty_line && !l.one_line) s += l.eol;
    }
    return s;
}

// Matches kGrid exactly: 12 columns over 0..110 give dy 10, and 3 rows over 0..20 give dx 10.
std::string standard_file(const Layout& l = {}) { return dsaa(12, 3, "0", "110", "0", "20", l); }

// Queues a message dialog that must match the text exactly and have no title; answer is what the
// scripted dialog returns.
void expect_exact(ScriptedDialogs& d, const std::string& text, MessageButtons buttons,
                  MessageAnswer answer = MessageAnswer::Ok) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.exact = true;
    e.buttons = buttons;
    e.title = "";
    e.answer = answer;
    d.expect(e);
}

// The recorders live in the fixture and SetUp does not re-create them. Only st is replaced, so a
// repeated SetUp starts from a fresh project while keeping the same dialog script.
struct GridFileTest : ::testing::Test {
    test::TempDir dir;
    ScriptedDialogs dialogs;
    RecordedMainWindow main_window;
    RecordedViews views;
    RecordedPointer pointer;
    // Points into the recorders below through st->services, so it must not outlive the fixture.
    std::unique_ptr<State> st;

    // Two layers and the sliding surface; layer 2 (the ground) and the sliding
    // surface hold 7 and -1 so that a change to them shows.
    void SetUp() override {
        // Surface 1 is filled with -1 and surface 2 with 7, so values read into layer 1 and any
        // change to layer 2 both show.
        st = make_project(2, 0, kGrid);
        st->services.dialogs = &dialogs;
        st->services.main_window = &main_window;
        st->services.views = &views;
        st->services.pointer = &pointer;
        test::fill_surface(*st, 1, -1);
        test::fill_surface(*st, 2, 7);
    }

    // Returns the full path, which is also what the error messages quote after "Layer 1: ".
    std::string write(const std::string& name, const std::string& content) {
        const auto p = dir / name;
        test::write_file(p, content);
        return p.string();
    }

    // ASSERT stops at the first wrong node; the indices are 1-based, as in the surface arrays.
    void expect_values_read(int k) {
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j)
                ASSERT_EQ(st->surface_elevation(i, j, k), node_value(i, j)) << "node (" << i << ", " << j << ")";
    }

    // The project grid and surface 1 as SetUp left them.
    void expect_project_unchanged() {
        EXPECT_EQ(st->grid_rows, 3);
        EXPECT_EQ(st->grid_cols, 12);
        EXPECT_EQ(st->surface_elevation.rows(), 3);
        EXPECT_EQ(st->surface_elevation.cols(), 12);
        EXPECT_EQ(st->grid_xmin, 0.0f);
        EXPECT_EQ(st->grid_xmax, 20.0f);
        EXPECT_EQ(st->grid_ymin, 0.0f);
        EXPECT_EQ(st->grid_ymax, 110.0f);
        // dx = (20 - 0) / (3 - 1) = 10 and dy = (110 - 0) / (12 - 1) = 10: the spacing is the
        // range over the count of gaps.
        EXPECT_EQ(st->grid_dx, 10.0f);
        EXPECT_EQ(st->grid_dy, 10.0f);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 12; ++j) {
                ASSERT_EQ(st->surface_elevation(i, j, 1), -1.0f);
                ASSERT_EQ(st->surface_elevation(i, j, 2), 7.0f);
            }
    }
};

// The reader must take the values as a stream, whatever the line breaks, empty lines or CR LF
// ends.
TEST_F(GridFileTest, LayoutsOfOtherProgramsReadTheSameValues) {
    struct Case {
        const char* name;
        Layout layout;
    };
    const Case cases[] = {
        {"one line per row, empty line after each row", {0, true, "\n", false}},
        {"wrapped at ten values per line, empty line after each row", {10, true, "\n", false}},
        {"one line per row, no empty lines", {0, false, "\n", false}},
        {"wrapped at ten values per line, no empty lines", {10, false, "\n", false}},
        {"wrapped at five, CR LF line ends", {5, true, "\r\n", false}},
        {"every value on one line", {0, false, "\n", true}},
    };
    for (const Case& c : cases) {
        SetUp();
        read_grd_file(*st, write("layout.grd", standard_file(c.layout)), 1);
        SCOPED_TRACE(c.name);
        expect_values_read(1);
        EXPECT_EQ(dialogs.verify(), "");
    }
}

TEST_F(GridFileTest, SameGridAsksNothingAndKeepsTheGrid) {
    read_grd_file(*st, write("same.grd", standard_file()), 1);
    expect_values_read(1);
    EXPECT_EQ(st->grid_xmax, 20.0f);
    EXPECT_EQ(st->grid_ymax, 110.0f);
    EXPECT_EQ(st->grid_dx, 10.0f);
    EXPECT_EQ(st->grid_dy, 10.0f);
    EXPECT_EQ(st->surface_elevation(2, 2, 2), 7.0f);  // the ground untouched
    EXPECT_TRUE(views.calls.empty());                 // a layer draws nothing
    EXPECT_FALSE(main_window.solve_menu_enabled);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    // The pointer was made busy once for the read and released afterwards.
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
    EXPECT_EQ(dialogs.verify(), "");
}

// Only the X range differs, so the arrays keep their size: dx becomes (45 - 5) / 2 = 20 and layer
// 2 keeps its 7s.
TEST_F(GridFileTest, OtherExtentsSameCountsTakeTheFileGridAndKeepOtherSurfaces) {
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("x.grd", dsaa(12, 3, "0", "110", "5", "45")), 1);
    EXPECT_EQ(dialogs.verify(), "");
    expect_values_read(1);
    EXPECT_EQ(st->grid_xmin, 5.0f);
    EXPECT_EQ(st->grid_xmax, 45.0f);
    EXPECT_EQ(st->grid_dx, 20.0f);
    EXPECT_EQ(st->grid_dy, 10.0f);
    EXPECT_EQ(st->surface_elevation(3, 12, 2), 7.0f);  // not re-created
}

// A fourth row forces new arrays, including col_local_fs. Surface 2 comes back as zeros, and dx
// stays 30 / 3 = 10.
TEST_F(GridFileTest, OtherRowCountReCreatesTheArraysAndClearsEverySurface) {
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("rows.grd", dsaa(12, 4, "0", "110", "0", "30")), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->grid_rows, 4);
    EXPECT_EQ(st->grid_cols, 12);
    EXPECT_EQ(st->surface_elevation.rows(), 4);
    EXPECT_EQ(st->col_local_fs.rows(), 4);
    EXPECT_EQ(st->grid_dx, 10.0f);
    expect_values_read(1);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 12; ++j) ASSERT_EQ(st->surface_elevation(i, j, 2), 0.0f);
}

// 12 columns over -10..100 still give dy 10; the moved range alone is enough for the Y question.
TEST_F(GridFileTest, OtherColumnGridAsksTheYQuestion) {
    expect_exact(dialogs, kYQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("y.grd", dsaa(12, 3, "-10", "100", "0", "20")), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->grid_ymin, -10.0f);
    EXPECT_EQ(st->grid_ymax, 100.0f);
    expect_values_read(1);
}

// An answer of No leaves the grid, both surfaces and the pointer as they were. In the third case
// the Yes to X is not acted on once Y is refused.
TEST_F(GridFileTest, AnyAnswerButYesLeavesTheProjectAsItWas) {
    struct Case {
        const char* name;
        std::string file;
        // Ok means the question must not be asked; the script queues nothing for it.
        MessageAnswer x_answer;  // Ok = question not expected
        MessageAnswer y_answer;
    };
    const Case cases[] = {
        {"no to the X question", dsaa(12, 4, "0", "110", "0", "30"), MessageAnswer::No, MessageAnswer::Ok},
        {"no to the Y question", dsaa(13, 3, "0", "120", "0", "20"), MessageAnswer::Ok, MessageAnswer::No},
        {"yes to X, no to Y", dsaa(13, 4, "0", "120", "0", "30"), MessageAnswer::Yes, MessageAnswer::No},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        if (c.x_answer != MessageAnswer::Ok) expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, c.x_answer);
        if (c.y_answer != MessageAnswer::Ok) expect_exact(dialogs, kYQuestion, MessageButtons::YesNo, c.y_answer);
        read_grd_file(*st, write("refused.grd", c.file), 1);
        EXPECT_EQ(dialogs.verify(), "");
        expect_project_unchanged();
        EXPECT_FALSE(pointer.is_busy());
    }
}

// Yes replaces the project's grid (and may clear every surface), so Enter must
// not give it: each question about another grid has No as its default button,
// and the default answer keeps the project as it was.
TEST_F(GridFileTest, TheQuestionsAboutAnotherGridHaveNoAsTheirDefault) {
    struct Case {
        const char* name;
        std::string file;
        bool x_question;  // else the Y question
    };
    const Case cases[] = {
        {"other rows", dsaa(12, 4, "0", "110", "0", "30"), true},
        {"other X extent", dsaa(12, 3, "0", "110", "5", "45"), true},
        {"other columns", dsaa(13, 3, "0", "120", "0", "20"), false},
        {"other Y extent", dsaa(12, 3, "-10", "100", "0", "20"), false},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        // The scripted answer is No. The default button the code offered is checked below through
        // the last shown dialog.
        dialogs.expect_question(c.x_question ? kXQuestion : kYQuestion, MessageButtons::YesNo, MessageAnswer::No,
                                MessageAnswer::No);
        read_grd_file(*st, write("other.grd", c.file), 1);
        EXPECT_EQ(dialogs.verify(), "");
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().default_button, MessageAnswer::No);
        expect_project_unchanged();
    }
}

// The question for the direction that differs is answered Yes, and the grid is still refused
// afterwards with no change to the project.
TEST_F(GridFileTest, GridsAProjectCannotHaveAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string file;
        bool x_question, y_question;
    };
    // One column needs the Y question and one row the X question, since each differs from the
    // project in that direction. In the 3001-column case, 30000 / 3000 keeps dy at 10, so only the
    // count is at fault.
    const Case cases[] = {
        {"one column", dsaa(1, 3, "0", "0", "0", "20"), false, true},
        {"one row", dsaa(12, 1, "0", "110", "0", "0"), true, false},
        {"no rows", dsaa(12, 0, "0", "110", "0", "20"), true, false},
        {"more columns than a grid has", dsaa(3001, 3, "0", "30000", "0", "20"), false, true},
        {"no extent across X", dsaa(12, 3, "0", "110", "0", "0"), true, false},
        {"Y range reversed", dsaa(12, 3, "110", "0", "0", "20"), false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        if (c.x_question) expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
        if (c.y_question) expect_exact(dialogs, kYQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
        const std::string file = write("small.grd", c.file);
        expect_exact(dialogs, kIncorrect + "\n\nLayer 1: " + file, MessageButtons::Ok);
        read_grd_file(*st, file, 1);
        EXPECT_EQ(dialogs.verify(), "");
        expect_project_unchanged();
    }
}

TEST_F(GridFileTest, BrokenFilesAreReportedAndChangeNothing) {
    std::string truncated = standard_file({10, true, "\n", false});
    truncated.resize(truncated.rfind("310"));  // ends inside the last row
    std::string no_empty_truncated = standard_file({0, false, "\n", false});
    no_empty_truncated.resize(no_empty_truncated.rfind("312"));  // one value short
    std::string bad_value = standard_file();
    bad_value.replace(bad_value.find("205"), 3, "2x5");
    // `said`: the item the reader refused and the line it stood on. The five
    // header lines come first; a row takes one line (ten values a line in the
    // first case), then its empty line.
    struct Case {
        const char* name;
        std::string file;
        std::string said;
    };
    const Case cases[] = {
        {"truncated inside the values", truncated,
         "Input past end of file: expected a grid value on line 12 of broken.grd"},
        {"one value short, no empty lines", no_empty_truncated,
         "Input past end of file: expected a grid value on line 8 of broken.grd"},
        {"truncated inside the header", "DSAA\n12 3\n0 110\n",
         "Input past end of file: expected the lowest y on line 4 of broken.grd"},
        {"empty file", "", "Input past end of file: expected the signature on line 1 of broken.grd"},
        {"a value that is no number", bad_value,
         "Type mismatch: expected a grid value on line 8 of broken.grd, found \"2x5\""},
        {"a count too large for a 2-byte integer", "DSAA\n40000 3\n0 110\n0 20\n101 312\n101 102\n",
         "Overflow: expected the number of grid columns from -32768 to 32767 on line 2 of broken.grd, found "
         "\"40000\""},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const std::string file = write("broken.grd", c.file);
        expect_exact(dialogs, kWrong + "\n\nLayer 1: " + file + "\n" + c.said, MessageButtons::Ok);
        read_grd_file(*st, file, 1);
        EXPECT_EQ(dialogs.verify(), "");
        expect_project_unchanged();
        // A failed read must also release the busy pointer.
        EXPECT_FALSE(pointer.is_busy());
    }
}

TEST_F(GridFileTest, TruncatedFileWithOtherCountsKeepsTheGridAndSurfaces) {
    std::string file = dsaa(12, 4, "0", "110", "0", "30");
    file.resize(file.rfind("401"));
    const std::string name = write("short.grd", file);
    // The X question is answered Yes, yet the failed read afterwards must leave the old grid and
    // surfaces in place, so the grid may only change once every value has been read.
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    // Rows 1 to 3 and their empty lines end on line 11: row 4 is missing.
    expect_exact(
        dialogs,
        kWrong + "\n\nLayer 1: " + name + "\nInput past end of file: expected a grid value on line 12 of short.grd",
        MessageButtons::Ok);
    read_grd_file(*st, name, 1);
    EXPECT_EQ(dialogs.verify(), "");
    expect_project_unchanged();
}

// A file that is not there is reported as not found, with where it was looked
// for (here without a project file: the current folder).
TEST_F(GridFileTest, MissingFilesAreReportedAsNotFound) {
    struct Case {
        std::string name;
        std::string named;  // as the message names the file
    };
    // An empty name is reported as "no file named" with no place searched. The other names are
    // followed by their absolute path.
    const Case cases[] = {
        {"", "no file named"},
        {"*.GRD", "*.GRD"},
        {(dir / "absent.grd").string(), (dir / "absent.grd").string()},
    };
    // SetUp is not repeated here; the unchanged project is checked once after all three reports.
    for (const Case& c : cases) {
        const std::string looked =
            c.name.empty() ? "" : "\nIt was looked for at:\n" + std::filesystem::absolute(c.name).string();
        expect_exact(dialogs, "Grid file not found.\n\nLayer 1: " + c.named + looked, MessageButtons::Ok);
        read_grd_file(*st, c.name, 1);
        EXPECT_EQ(dialogs.verify(), "") << c.name;
    }
    expect_project_unchanged();
}

// Both spellings must give the same 32-bit pattern. Copying the bits with memcpy compares them
// exactly, which float equality would not.
TEST_F(GridFileTest, BlankValueIsKeptBitForBit) {
    std::string file = standard_file();
    file.replace(file.find("105"), 3, "1.70141E+38");
    file.replace(file.find("207"), 3, "1.70141e+038");  // as Surfer writes it
    read_grd_file(*st, write("blank.grd", file), 1);
    EXPECT_EQ(dialogs.verify(), "");
    for (const auto& [i, j] : {std::pair{1, 5}, std::pair{2, 7}}) {
        std::uint32_t bits;
        const float v = st->surface_elevation(i, j, 1);
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(bits, 0x7EFFFFEEu) << i << ", " << j;
    }
    // The neighbouring node is read as an ordinary value.
    EXPECT_EQ(st->surface_elevation(1, 4, 1), 104.0f);
}

// Sliding surface tests: the ground (layer 2) is given by sections at 250, layer 1
// is a hard layer whose top lies at 150; neither has been built on the grid yet,
// as when a project is being opened.
struct SlidingSurfaceFromGridFile : GridFileTest {
    void SetUp() override {
        GridFileTest::SetUp();
        // Surfaces 1 to 3 start at zero, so only the sections below can supply the ground and the
        // hard layer's top.
        test::fill_surface(*st, 1, 0);
        test::fill_surface(*st, 2, 0);
        test::fill_surface(*st, 3, 0);
        // The section lines run over Y 0..110, the full column range, at heights 250 and 150.
        test::set_line(*st, 1, 2, {{0, 250}, {110, 250}});
        test::set_line(*st, 2, 2, {{0, 250}, {110, 250}});
        test::set_line(*st, 1, 1, {{0, 150}, {110, 150}});
        test::set_line(*st, 2, 1, {{0, 150}, {110, 150}});
        st->material_type(1) = kHardLayer;
        st->material_friction_angle(1) = 90;
        // Marks surface 3 as the one read from a grid file, with a general-surface read pending,
        // as while a project is opening.
        st->surface_input_method(3) = kInputGridFile;
        st->pending_action = kPendingGeneralSurface;
    }
    // Sliding surface file values: node_value (101..312) lies partly below the hard
    // layer's top (150), partly between it and the ground, partly above the ground.
    void expect_prepared() {
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j) {
                const float v = node_value(i, j);
                // Values at or below 150 are raised to 150.01, values above 250 are lowered to
                // 250, and those in between are kept.
                const float expected = v <= 150 ? 150.01f : (v > 250 ? 250.0f : v);
                ASSERT_NEAR(st->surface_elevation(i, j, 3), expected, 1e-4) << "node (" << i << ", " << j << ")";
            }
    }
};

TEST_F(SlidingSurfaceFromGridFile, IsPreparedAgainstTheCurrentGroundAndShown) {
    st->surface_type = kSurfaceEllipsoid;  // an ellipsoid was built before
    read_grd_file(*st, write("slide.grd", standard_file()), 3);
    // Reading a grid file into the sliding surface switches the surface type to general, whatever
    // was built before.
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);  // reported as a general sliding surface
    EXPECT_EQ(dialogs.verify(), "");
    expect_prepared();
    EXPECT_EQ(st->surface_elevation(2, 2, 2), 250.0f);  // the ground was brought up to date
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_TRUE(main_window.solve_menu_enabled);
    EXPECT_TRUE(main_window.solve_single_trial_enabled);
    EXPECT_EQ(st->pending_action, kPendingNone);
    // The general-surface view is unloaded before the isometry of surface 3 is drawn.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"unload vek_general", "draw_isometry 3"}));
    EXPECT_FALSE(pointer.is_busy());
}

// With 4 rows the ground is cleared to zero by the new arrays. It must be rebuilt from its
// sections before surface 3 is clipped, or row 4's values 401..412 would not end at 250.
TEST_F(SlidingSurfaceFromGridFile, WithAGridOfOtherCountsTheClearedGroundIsRebuiltFirst) {
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("slide4.grd", dsaa(12, 4, "0", "110", "0", "30")), 3);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->grid_rows, 4);
    expect_prepared();
    EXPECT_EQ(views.calls, (std::vector<std::string>{"unload vek_general", "draw_isometry 3"}));
}

// ---- surfaces that do not hold their grid file ------------------------------------

TEST_F(GridFileTest, EveryReadThatEndsWithoutTheValuesMarksTheSurfaceUnread) {
    struct Case {
        const char* name;
        std::string file;        // "" = no file written
        MessageAnswer x_answer;  // Ok = no question
        const char* message;     // "" = none
        bool read;
    };
    const Case cases[] = {
        {"read", standard_file(), MessageAnswer::Ok, "", true},
        {"missing", "", MessageAnswer::Ok, "Grid file not found.", false},
        {"truncated", "DSAA\n12 3\n0 110\n", MessageAnswer::Ok, "Wrong .GRD file", false},
        {"one row", dsaa(12, 1, "0", "110", "0", "0"), MessageAnswer::Yes, "Incorrect .GRD file", false},
        {"other grid declined", dsaa(12, 4, "0", "110", "0", "30"), MessageAnswer::No, "", false},
    };
    for (const Case& c : cases) {
        // Each outcome is run from both starting flags, so the result must come from the read
        // alone, not from the previous value.
        for (const Flag before : {kFalse, kTrue}) {
            SetUp();
            SCOPED_TRACE(c.name);
            st->surface_grd_unread(1) = before;
            if (c.x_answer != MessageAnswer::Ok) expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, c.x_answer);
            // Unlike expect_exact, this names only the expected message; the cases give just its
            // opening words.
            if (*c.message) dialogs.expect_message(c.message);
            // The missing case points at a file that is never written.
            const std::string path = c.file.empty() ? (dir / "absent.grd").string() : write("mark.grd", c.file);
            read_grd_file(*st, path, 1);
            EXPECT_EQ(dialogs.verify(), "");
            EXPECT_EQ(st->surface_grd_unread(1), c.read ? kFalse : kTrue);
            // Layer 2 is not the layer being read, and by sections, so its flag stays clear in
            // every case.
            EXPECT_EQ(st->surface_grd_unread(2), kFalse);
        }
    }
}

// A file of other counts re-creates the arrays: a surface read from another
// grid file before is cleared, and so marked unread; one given by sections is
// rebuilt from them and is not.
TEST_F(GridFileTest, OtherCountsMarkTheOtherGridFileSurfacesUnread) {
    // Makes layer 2 a surface read from another grid file, which the new arrays below will clear.
    st->surface_input_method(2) = kInputGridFile;
    st->surface_grd_file(2) = "ground.grd";
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("rows.grd", dsaa(12, 4, "0", "110", "0", "30")), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->surface_grd_unread(1), kFalse);
    // Layer 2's values were lost with the old arrays, so it now counts as unread. Layer 1 has just
    // been read.
    EXPECT_EQ(st->surface_grd_unread(2), kTrue);
    EXPECT_EQ(st->surface_grd_unread(3), kFalse);  // the sliding surface, by sections

    // Layer 2 is now given by sections, so the next re-creation rebuilds it from them instead.
    st->surface_input_method(2) = kInputCrossSections;
    expect_exact(dialogs, kXQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    read_grd_file(*st, write("rows5.grd", dsaa(12, 5, "0", "110", "0", "40")), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->grid_rows, 5);
    EXPECT_EQ(st->surface_grd_unread(1), kFalse);
}

}  // namespace
}  // namespace vek
