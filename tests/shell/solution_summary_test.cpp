// The result summary and the single-column output: every line with its text and
// number pattern for results set by hand, the lines that come and go with the
// method, the loads and the water, the negative-normal share, the one-shot
// rotation angle and the Solve menu, and the column under the pointer (halves to
// the even column, one-row models, clicks outside the grid or the sliding mass).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/recording_canvas.h"
#include "render/view_port.h"
#include "shell/result_windows_port.h"
#include "shell/solution_summary.h"
#include "shell/solution_window.h"

namespace vek {
namespace {

using test::Grid;

// Test harness: it points the state's main window, pointer, views and result-window services at
// recorders held here, so the print functions draw into objects a test can inspect. The state
// keeps these pointers, so the Windows object must outlive every print call made with that state.
struct Windows {
    explicit Windows(State& st) : results(st) {
        st.services.main_window = &main_window;
        st.services.pointer = &pointer;
        st.services.views = &views;
        st.services.results = &results;
        // Solve starts enabled so a test can see print_solution_summary turn it off (rotation
        // angle, submerged toe) or leave it on.
        main_window.solve_menu_enabled = true;
    }
    RecordedMainWindow main_window;
    RecordedPointer pointer;
    RecordedViews views;
    RecordedResultWindows results;
};

// Keeps only the text of each panel line and drops font size and position, so whole summaries
// compare as plain string vectors.
std::vector<std::string> texts(const std::vector<PanelLine>& lines) {
    std::vector<std::string> out;
    for (const PanelLine& l : lines) out.push_back(l.text);
    return out;
}

// A 3 x 4 grid (X 0..20, Y 0..30: dx 10, dy 10) with results set by hand.
std::unique_ptr<State> results_project() {
    Grid g;
    g.rows = 3;
    g.cols = 4;
    g.xmin = 0;
    g.xmax = 20;
    g.ymin = 0;
    g.ymax = 30;
    // Two layers and one discontinuity give the three material names below: 1 and 2 are the
    // layers, 3 (layer count + 1) is the discontinuity.
    g.layers = 2;
    g.discontinuities = 1;
    auto st = test::make_project(g);
    st->material_names(1) = "Clay";
    st->material_names(2) = "Sand";
    st->material_names(3) = "Slickenside";
    st->analysis_method = kAnalysisBishop;
    // Each value carries digits beyond its printed precision, so the expected lines show the
    // rounding: 1.23456 prints as 1.23, 22222.226 as 22222.23, and the unbalanced force -12.34567
    // with four decimals as -12.3457.
    st->factor_of_safety = 1.23456f;
    st->lambda_coefficient = 0.4567f;
    st->slide_volume = 1234.5678f;
    st->slide_weight = 22222.226f;
    st->unbalanced_lateral_force = -12.34567f;
    st->sliding_surface_area = 345.678f;
    st->active_column_count = 120;
    st->rotation_angle = 0;
    st->moment_centre_y = 55.555f;
    st->moment_centre_z = -3.2f;
    st->negative_normal_force = 444.44452f;  // 2 % of the weight
    return st;
}

// ---- the summary, line by line ------------------------------------------------------

TEST(ResultSummary, BishopLineByLine) {
    auto st = results_project();
    // solution_summary_lines prints the stored percentage and does not work it out from the force;
    // print_solution_summary does that. Left at 0, the line reads 0 % weight, as the load cases
    // expect.
    st->negative_normal_percent = 2.0f;
    const std::vector<PanelLine> lines = solution_summary_lines(*st);
    const std::vector<std::string> expected = {
        "  Bishop's Method",
        "  Factor of Safety: 1.23",
        "",
        "  Slide Volume: 1234.57",
        "  Slide Weight: 22222.23",
        "  Unbalanced Force: -12.3457",
        "  Sliding Surface Area: 345.68",
        "  Number of Active Columns:  120 ",
        "  Rotation angle: 0.0",
        "  Centre Y: 55.56  Z: -3.20",
        "  Negative normal stresses, 2 % weight",
    };
    EXPECT_EQ(texts(lines), expected);
    // The method and the factor of safety in 12-point type, the rest in 8-point.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t n = 0; n < lines.size(); ++n) EXPECT_EQ(lines[n].font_size, n < 2 ? 12.0 : 8.0) << n;
}

// A method code, the first line of the summary it should give, and whether a Lambda line is
// expected after the blank line.
struct MethodCase {
    std::int16_t method;
    const char* method_line;
    bool lambda;
};

class SummaryMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(SummaryMethods, MethodLineAndLambdaOnlyForInterslice) {
    const MethodCase& k = GetParam();
    auto st = results_project();
    st->analysis_method = k.method;
    const std::vector<std::string> lines = texts(solution_summary_lines(*st));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], k.method_line);
    EXPECT_EQ(lines[1], "  Factor of Safety: 1.23");
    EXPECT_EQ(lines[2], "");
    // For the interslice methods the Lambda line, 0.4567 shown as 0.46, takes the fourth place and
    // pushes Slide Volume down by one.
    if (k.lambda) {
        EXPECT_EQ(lines[3], "  Coefficient Lambda = 0.46");
        EXPECT_EQ(lines[4], "  Slide Volume: 1234.57");
    } else {
        EXPECT_EQ(lines[3], "  Slide Volume: 1234.57");
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, SummaryMethods,
                         ::testing::Values(MethodCase{1, "  Bishop's Method", false},
                                           MethodCase{2, "  Janbu Method", false},
                                           MethodCase{3, "  Spencer's Method", true},
                                           MethodCase{4, "  Morgenstern-Price Method", true}));

// The water thrusts, earthquake coefficient and external-force totals to set, with the exact lines
// expected after the eleventh, negative-normal line.
struct LoadLinesCase {
    const char* name;
    float toe, crack, kh;
    std::int16_t forces;
    float horizontal, vertical;
    std::vector<std::string> tail;  // the lines after the negative-normal line
};

class SummaryLoads : public ::testing::TestWithParam<LoadLinesCase> {};

TEST_P(SummaryLoads, OptionalLinesFollowTheNegativeNormalLine) {
    const LoadLinesCase& k = GetParam();
    auto st = results_project();
    st->toe_water_thrust = k.toe;
    st->crack_water_thrust = k.crack;
    st->earthquake_acceleration = k.kh;
    st->external_force_count = k.forces;
    st->external_force_horizontal = k.horizontal;
    st->external_force_vertical = k.vertical;
    const std::vector<std::string> lines = texts(solution_summary_lines(*st));
    // Eleven fixed lines for Bishop, indices 0 to 10, then only the optional ones.
    ASSERT_EQ(lines.size(), 11u + k.tail.size());
    EXPECT_EQ(lines[10], "  Negative normal stresses, 0 % weight");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()), k.tail);
}

// The cases show the rules: force totals print only when the force count is nonzero ("none" has
// totals but count 0), the horizontal total is printed with its sign flipped (-50 gives 50.00,
// 75.5 gives -75.50) while the vertical keeps its sign, each water line needs a nonzero thrust,
// the earthquake line needs a nonzero coefficient, and the order is toe, crack, forces,
// earthquake.
INSTANTIATE_TEST_SUITE_P(Loads, SummaryLoads,
                         ::testing::Values(LoadLinesCase{"none", 0, 0, 0, 0, -50, 10, {}},
                                           LoadLinesCase{"one_force_stored_negative",
                                                         0,
                                                         0,
                                                         0,
                                                         1,
                                                         -50,
                                                         120.125f,
                                                         {"  Total external forces:", "       horizontal: 50.00",
                                                          "       vertical:   120.13"}},
                                           LoadLinesCase{"toe_and_crack",
                                                         4.905f,
                                                         1226.25f,
                                                         0,
                                                         0,
                                                         0,
                                                         0,
                                                         {"  Total water thrust", "       (toe submergence): 4.91",
                                                          "  Total water thrust", "       (tension crack): 1226.25"}},
                                           LoadLinesCase{
                                               "everything",
                                               12,
                                               34,
                                               0.15f,
                                               2,
                                               75.5f,
                                               -20,
                                               {"  Total water thrust", "       (toe submergence): 12.00",
                                                "  Total water thrust", "       (tension crack): 34.00",
                                                "  Total external forces:", "       horizontal: -75.50",
                                                "       vertical:   -20.00", "  Hor. Earthquake Accel.: 0.15"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- printing and what the summary changes ----------------------------------------

TEST(ResultSummary, PrintedIntoThePanelWithReadoutsShown) {
    auto st = results_project();
    Windows w(*st);
    // Both readouts are hidden first, so the checks below prove that printing shows them again.
    w.views.set_control_visible(ViewWindow::PicSol, kReadoutX, false);
    w.views.set_control_visible(ViewWindow::PicSol, kReadoutY, false);
    print_solution_summary(*st);

    EXPECT_TRUE(w.views.control_visible(ViewWindow::PicSol, kReadoutX));
    EXPECT_TRUE(w.views.control_visible(ViewWindow::PicSol, kReadoutY));
    // The summary canvas must begin with a Clear, so text from an earlier solution is wiped before
    // the new lines are drawn.
    RecordingCanvas& panel = w.results.summary();
    ASSERT_FALSE(panel.records().empty());
    EXPECT_EQ(panel.records().front().op, CanvasOp::Clear);
    // The non-empty lines in order, each below the one before; the empty third
    // line is a step of one 8-point line.
    const std::vector<CanvasRecord> t = panel.records_of(CanvasOp::Text);
    const std::vector<std::string> lines = texts(solution_summary_lines(*st));
    std::vector<std::string> printed;
    for (const CanvasRecord& r : t) printed.push_back(r.text);
    std::vector<std::string> non_empty;
    for (const std::string& l : lines)
        if (!l.empty()) non_empty.push_back(l);
    // Empty lines are not drawn as text; they only move the next line down.
    EXPECT_EQ(printed, non_empty);
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0].px1, 0);
    EXPECT_EQ(t[0].py1, 0);
    EXPECT_EQ(t[0].font.size, 12);
    EXPECT_EQ(t[1].font.size, 12);
    EXPECT_EQ(t[2].font.size, 8);
    EXPECT_DOUBLE_EQ(t[1].py1, 20);  // one 12-point line: 1.25 x 16 pixels
    // The second 12-point line, then the empty 8-point one (1.25 x 8 x 96 / 72 pixels).
    EXPECT_NEAR(t[2].py1, 20 + 20 + 1.25 * 8 * 96 / 72, 1e-9);
    // 2 % of the weight, from the solution's negative normal force.
    EXPECT_NEAR(st->negative_normal_percent, 2.0f, 1e-5f);
    // With no rotation angle and no toe water, printing leaves Solve enabled.
    EXPECT_TRUE(w.main_window.solve_menu_enabled);
}

// With zero slide weight the share is not recomputed, so the earlier 37.4 stays and is printed as
// a whole number, 37.
TEST(ResultSummary, WeightlessSolutionKeepsTheEarlierNegativeShare) {
    auto st = results_project();
    Windows w(*st);
    st->negative_normal_percent = 37.4f;
    st->slide_weight = 0;
    print_solution_summary(*st);
    EXPECT_EQ(st->negative_normal_percent, 37.4f);
    const std::vector<std::string> lines = texts(solution_summary_lines(*st));
    EXPECT_EQ(lines[10], "  Negative normal stresses, 37 % weight");
}

TEST(ResultSummary, RotationAngleAppliesOnceAndDisablesSolve) {
    auto st = results_project();
    Windows w(*st);
    st->rotation_angle = 10;
    // The angle 10 must reach the panel as "10.0" before print_solution_summary resets it to 0,
    // and a nonzero angle also disables Solve.
    print_solution_summary(*st);
    // Printed before it is set back.
    bool printed = false;
    for (const CanvasRecord& r : w.results.summary().records_of(CanvasOp::Text))
        printed = printed || r.text == "  Rotation angle: 10.0";
    EXPECT_TRUE(printed);
    EXPECT_EQ(st->rotation_angle, 0.0f);
    EXPECT_FALSE(w.main_window.solve_menu_enabled);
}

TEST(ResultSummary, SubmergedToeDisablesSolve) {
    auto st = results_project();
    Windows w(*st);
    // Any nonzero toe water thrust disables Solve after printing.
    st->toe_water_thrust = 4.9f;
    print_solution_summary(*st);
    EXPECT_FALSE(w.main_window.solve_menu_enabled);
}

// ---- the column under the pointer -----------------------------------------------

struct PointerCase {
    float p, q;  // model Y, model X
    bool inside;
    int row, col;
};

class ColumnAt : public ::testing::TestWithParam<PointerCase> {};

// The node index is (coordinate - minimum) / spacing, rounded to nearest with halves going to
// even, plus one. Y 102.5 gives 2.5, which rounds to 2, so column 3; X 15 gives 1.5, which rounds
// to 2, so row 3. An index of 0 or past the count means outside.
TEST_P(ColumnAt, NearestNodeHalvesToEven) {
    const PointerCase& k = GetParam();
    Grid g;  // 3 rows X 0..20 (dx 10), 8 columns Y 100..107 (dy 1)
    g.rows = 3;
    g.cols = 8;
    g.xmin = 0;
    g.xmax = 20;
    g.ymin = 100;
    g.ymax = 107;
    auto st = test::make_project(g);
    // Zeroed first, though the row and column are only checked when the point is inside.
    int i = 0, j = 0;
    EXPECT_EQ(column_at(*st, k.p, k.q, i, j), k.inside);
    if (k.inside) {
        EXPECT_EQ(i, k.row);
        EXPECT_EQ(j, k.col);
    }
}

// 107.49 gives 7.49, node 7, column 8 (the last); 107.6 gives node 8, column 9, which is outside;
// X 25.1 gives 2.51, node 3, row 4, outside; -5.1 gives -0.51, node -1, row 0. The case at 1e9
// must come back outside and not give a wrapped index.
INSTANTIATE_TEST_SUITE_P(Pointer, ColumnAt,
                         ::testing::Values(PointerCase{102.5f, 0, true, 1, 3},  // 2.5 -> 2, column 3
                                           PointerCase{103.5f, 0, true, 1, 5},  // 3.5 -> 4, column 5
                                           PointerCase{102.6f, 14.9f, true, 2, 4},
                                           PointerCase{100, 15, true, 3, 1},    // 1.5 -> 2, row 3
                                           PointerCase{99.4f, 0, false, 0, 0},  // column 0
                                           PointerCase{107.49f, 20, true, 3, 8},
                                           PointerCase{107.6f, 20, false, 0, 0},  // column 9
                                           PointerCase{103, 25.1f, false, 0, 0},  // row 4
                                           PointerCase{103, -5.1f, false, 0, 0},  // row 0
                                           PointerCase{1e9f, 0, false, 0, 0}));   // beyond any grid index

// In a one-row model any X, however far off, maps to row 1. Y 4.2 rounds to node 4, so column 5.
TEST(ColumnAt, OneRowModelTakesRowOneWhateverTheHeight) {
    Grid g;  // one row, Y 0..9
    auto st = test::make_project(g);
    for (float q : {-500.0f, 0.0f, 3.7f, 1e6f}) {
        int i = 0, j = 0;
        ASSERT_TRUE(column_at(*st, 4.2f, q, i, j)) << q;
        EXPECT_EQ(i, 1);
        EXPECT_EQ(j, 5);
    }
}

// ---- single-column output ----------------------------------------------------

// Column (2, 3) of the results project: X = 10, Y = 20.
void set_column(State& st) {
    st.col_base_inclination_y(2, 3) = 0.7854f;  // 45.02 degrees with 3.14 for pi
    st.col_base_inclination_x(2, 3) = -0.1f;    // -5.732...
    // The printed Total Vertical Stress is weight over base area: 1800 / 141.4 = 12.73, shown as
    // 12.7.
    st.col_weight(2, 3) = 1800;
    st.col_base_area(2, 3) = 141.4f;  // 12.729... kN/sq.m
    st.col_normal_stress(2, 3) = 9.96f;
    st.col_pore_pressure(2, 3) = 2.25f;
    // Material 2 is "Sand" in the project's name table.
    st.col_base_material(2, 3) = 2;
    st.col_friction_angle(2, 3) = 0.5236f;  // 30.01...
    st.col_cohesion(2, 3) = 5;
    st.col_local_fs(2, 3) = 1.0049f;
}

TEST(SingleColumnOutput, ColumnOfTheSlidingMass) {
    auto st = results_project();
    set_column(*st);
    const std::vector<std::string> expected = {
        "",
        "   SINGLE COLUMN OUTPUT",
        "   AT X = 11.2  Y = 19.6",
        "",
        "   Angle of Sliding Surface (degrees):",
        "      Longitudinal:  45.02",
        "      Transverse:    -5.73",
        "",
        "   Total Vertical Stress:  12.7",
        "   Normal Stress:           10.0",
        "   Pore Pressure:           2.3",
        "",
        "   Material:         Sand",
        "   Friction Angle:  30.0",
        "   Cohesion:        5.0",
        "",
        "   Local F. of S.:   1.00",
    };
    // Arguments are Y then X. Y 19.6 / 10 rounds to node 2, column 3; X 11.2 / 10 rounds to node
    // 1, row 2; that is the column set above. The heading prints the clicked position, not the
    // node's.
    EXPECT_EQ(single_column_lines(*st, 19.6f, 11.2f), expected);
}

TEST(SingleColumnOutput, DiscontinuityAndInterslice) {
    auto st = results_project();
    set_column(*st);
    // A nonzero discontinuity puts a Discontinuity line with the discontinuity's name where the
    // Material line would be.
    st->col_discontinuity(2, 3) = 1;  // material layer_count + 1
    st->analysis_method = kAnalysisSpencer;
    // For an interslice method an f function line is appended, read from the column's surface
    // elevation at index surface_count + 1: 0.755 is shown as 0.76. That makes 18 lines in place
    // of 17.
    st->surface_elevation(2, 3, st->surface_count + 1) = 0.755f;
    const std::vector<std::string> lines = single_column_lines(*st, 20, 10);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[2], "   AT X = 10.0  Y = 20.0");
    EXPECT_EQ(lines[12], "   Discontinuity: Slickenside");
    EXPECT_EQ(lines[16], "   Local F. of S.:   1.00");
    EXPECT_EQ(lines[17], "   f function:   0.76");
}

TEST(SingleColumnOutput, InactiveColumnStopsBeforeTheMaterial) {
    // With zero values the Total Vertical Stress line is left out, and the output ends after Pore
    // Pressure and a blank line, with no material or factor of safety.
    auto st = results_project();  // column (1, 1) holds zeros
    const std::vector<std::string> expected = {
        "",
        "   SINGLE COLUMN OUTPUT",
        "   AT X = 0.0  Y = 0.0",
        "",
        "   Angle of Sliding Surface (degrees):",
        "      Longitudinal:  0.00",
        "      Transverse:    0.00",
        "",
        "   Normal Stress:           0.0",
        "   Pore Pressure:           0.0",
        "",
    };
    EXPECT_EQ(single_column_lines(*st, 0, 0), expected);
}

TEST(SingleColumnOutput, OutsideTheGridOnlyHeadingAndPosition) {
    auto st = results_project();
    // X -6 gives -0.6, node -1, row 0, so only the heading, the position and a blank line remain.
    // Y 1e5 lies far past the last column and gives the same four lines.
    const std::vector<std::string> expected = {"", "   SINGLE COLUMN OUTPUT", "   AT X = -6.0  Y = 12.0", ""};
    EXPECT_EQ(single_column_lines(*st, 12, -6), expected);
    const std::vector<std::string> far = {"", "   SINGLE COLUMN OUTPUT", "   AT X = 10.0  Y = 100000.0", ""};
    EXPECT_EQ(single_column_lines(*st, 1e5f, 10), far);
}

TEST(SingleColumnOutput, MaterialNumberBeyondTheTableGivesNoName) {
    auto st = results_project();
    set_column(*st);
    // Only three names exist, so number 250 leaves the text after the Material label empty.
    st->col_base_material(2, 3) = 250;
    const std::vector<std::string> lines = single_column_lines(*st, 20, 10);
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[12], "   Material:         ");
}

TEST(SingleColumnOutput, PrintedIntoThePanelWhichIsShownAgain) {
    auto st = results_project();
    set_column(*st);
    Windows w(*st);
    // The panel is hidden and the hint shown first, and the pointer is set busy. Printing must
    // show the panel, hide the hint and clear the busy pointer.
    w.views.set_control_visible(ViewWindow::PicSol, kColumnPanel, false);  // hidden by a right click
    w.views.set_control_visible(ViewWindow::PicSol, kColumnHint, true);
    w.pointer.show_busy();
    print_single_column_output(*st, 20, 10);
    EXPECT_TRUE(w.views.control_visible(ViewWindow::PicSol, kColumnPanel));
    EXPECT_FALSE(w.views.control_visible(ViewWindow::PicSol, kColumnHint));
    EXPECT_FALSE(w.pointer.is_busy());
    const std::vector<CanvasRecord> t = w.results.column().records_of(CanvasOp::Text);
    // Empty lines are not drawn, so the 17 lines of this column give 12 text records.
    ASSERT_EQ(t.size(), 12u);  // 17 lines, 5 of them empty
    EXPECT_EQ(t[0].text, "   SINGLE COLUMN OUTPUT");
    EXPECT_EQ(t.back().text, "   Local F. of S.:   1.00");
    EXPECT_EQ(w.results.column().records().front().op, CanvasOp::Clear);
}

}  // namespace
}  // namespace vek
