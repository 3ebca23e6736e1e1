// The report on pages: where the page breaks fall (lines counted by hand from the
// rules), what page 1 carries and where, the number forms of the printed version,
// and whole printed documents whose rows all stay on their page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/recording_canvas.h"
#include "shell/report_fixture.h"
#include "shell/report_pages.h"

namespace vek {
namespace {

using test::ReportServices;

constexpr double kPpi = 96.0;
// The recording canvas writes a line of text 1.25 em high: in inches, for a font
// of `points`, 1.25 * points / 72.
double line_in(double points) { return 1.25 * points / 72.0; }

// A printer page of 8.5 by 11 inches and the preview's page of 8.5 by 12 inches.
RecordingCanvas printer_page() { return RecordingCanvas(816, 1056, kPpi, true); }
RecordingCanvas preview_page() { return RecordingCanvas(407, 508, kPpi, false); }

const CanvasRecord* text_record(const std::vector<CanvasRecord>& records, const std::string& text) {
    for (const CanvasRecord& r : records)
        if (r.op == CanvasOp::Text && r.text == text) return &r;
    return nullptr;
}

// The records of each printed page, split at the new pages.
std::vector<std::vector<CanvasRecord>> pages_of(const RecordingCanvas& c) {
    std::vector<std::vector<CanvasRecord>> pages(1);
    for (const CanvasRecord& r : c.records()) {
        if (r.op == CanvasOp::NewPage) pages.emplace_back();
        else pages.back().push_back(r);
    }
    return pages;
}

// ---- page breaks ------------------------------------------------------------------

struct Expected {
    ReportList start;             // the list that opens the page
    std::vector<int> chunk_rows;  // rows of each list drawn on it
};

struct BreakCase {
    const char* name;
    bool shown;
    std::int16_t method;
    bool water;   // toe and crack water thrusts (one line less each)
    int coulomb;  // Coulomb layers
    int forces;   // external forces
    std::int16_t crack;
    std::vector<Expected> pages;
};

class ReportPageBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(ReportPageBreaks, FallWhereTheLinesCountedByHandSay) {
    const BreakCase& c = GetParam();
    auto st = test::listed_project(c.coulomb, c.forces);
    ReportServices s;
    s.attach(*st);
    st->analysis_method = c.method;
    if (c.water) {
        st->toe_water_thrust = 10;
        st->crack_water_thrust = 5;
    }
    st->tension_crack_mode = c.crack;
    record_solved_conditions(*st);
    const ReportPlan plan = plan_report(*st, c.shown);
    ASSERT_EQ(plan.page_count(), static_cast<int>(c.pages.size()));
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(plan.pages[p].report_page_start, c.pages[p].start);
        std::vector<int> rows;
        for (const ReportChunk& k : plan.pages[p].chunks) rows.push_back(k.row_count);
        EXPECT_EQ(rows, c.pages[p].chunk_rows);
        EXPECT_LE(plan.pages[p].report_list_lines, p == 0 ? report_first_page_lines(*st, c.shown) : 35);
    }
}

constexpr ReportList kNone = ReportList::None;
constexpr ReportList kMat = ReportList::Materials;
constexpr ReportList kForce = ReportList::ExternalForces;
constexpr ReportList kCrack = ReportList::TensionCrack;

INSTANTIATE_TEST_SUITE_P(
    Lists, ReportPageBreaks,
    ::testing::Values(
        // With the result block 8 lines are left: 5 rows make 8 lines, 6 make 9.
        BreakCase{"five_rows_stay", true, 1, false, 5, 0, 0, {{kNone, {5}}}},
        BreakCase{"six_rows_move", true, 1, false, 6, 0, 0, {{kNone, {}}, {kMat, {6}}}},
        // The lambda line leaves 7: 4 rows stay, 5 move.
        BreakCase{"lambda_four_stay", true, 3, false, 4, 0, 0, {{kNone, {4}}}},
        BreakCase{"lambda_five_move", true, 4, false, 5, 0, 0, {{kNone, {}}, {kMat, {5}}}},
        // Two water thrusts leave 6: 3 rows stay, 4 move.
        BreakCase{"water_three_stay", true, 2, true, 3, 0, 0, {{kNone, {3}}}},
        BreakCase{"water_four_move", true, 2, true, 4, 0, 0, {{kNone, {}}, {kMat, {4}}}},
        // Without it 19: 10 rows (13 lines) and 3 forces (6 lines) share page 1,
        // the tension crack (4 lines) starts page 2.
        BreakCase{"nineteen_lines_share", false, 1, false, 10, 3, 0, {{kNone, {10, 3}}}},
        BreakCase{"twentieth_line_moves", false, 1, false, 10, 3, 1, {{kNone, {10, 3}}, {kCrack, {0}}}},
        BreakCase{"sixteen_rows_stay", false, 1, false, 16, 0, 0, {{kNone, {16}}}},
        BreakCase{"seventeen_rows_move", false, 1, false, 17, 0, 0, {{kNone, {}}, {kMat, {17}}}},
        // Page 2 counts the list that opens it: 30 rows (33 lines) and 3 forces
        // (6 lines) make 39 > 35, so the forces open page 3.
        BreakCase{"opening_list_counts", false, 1, false, 30, 3, 0, {{kNone, {}}, {kMat, {30}}, {kForce, {3}}}},
        BreakCase{"thirty_five_fill_page_two", false, 1, false, 26, 3, 0, {{kNone, {}}, {kMat, {26, 3}}}},
        // A list longer than a page is continued: 32 rows (35 lines) a page.
        BreakCase{"forty_forces_continue", false, 1, false, 0, 40, 0, {{kNone, {}}, {kForce, {32}}, {kForce, {8}}}},
        BreakCase{"hundred_forces",
                  true,
                  1,
                  false,
                  2,
                  100,
                  2,
                  {{kNone, {2}}, {kForce, {32}}, {kForce, {32}}, {kForce, {32}}, {kForce, {4, 0}}}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// ---- page 1 -----------------------------------------------------------------------------

// The picture's band ends 0.1 inch above the first heading line at 4.9: 4.1
// inches high from 0.7.
TEST(ReportPicture, CentredInItsOwnBandAboveTheHeadingAndNeverWiderThanThePage) {
    const struct {
        int w, h;
        double left, top, width, height;
    } cases[] = {
        // 11760 by 6270 twips: 4.1 x 784/418 = 7.68995 wide, from 4.25 - 3.84498.
        {784, 418, 0.405024, 0.7, 7.689952, 4.1},
        // 4.1 x 1.25 = 5.125 wide, from 4.25 - 2.5625.
        {1000, 800, 1.6875, 0.7, 5.125, 4.1},
        // 4.1 x 5 = 20.5 would be wider than the page: 8.5 wide, 8.5 / 5 high.
        {2000, 400, 0, 0.7, 8.5, 1.7},
        {0, 400, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const PictureBox b = report_picture_box(c.w, c.h);
        EXPECT_NEAR(b.left, c.left, 1e-6);
        EXPECT_NEAR(b.top, c.top, 1e-9);
        EXPECT_NEAR(b.width, c.width, 1e-6);
        EXPECT_NEAR(b.height, c.height, 1e-9);
        EXPECT_LE(b.top + b.height, 4.8 + 1e-9);
    }
}

TEST(ReportFirstPage, PictureHeadingAndResultBlockOnThePrinter) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    s.views.set_picture_size(784, 418);
    s.views.set_window_caption(ViewWindow::Pic3, "SLIDING SURFACE");
    st->report_graphic_window = ViewWindow::Pic3;
    RecordingCanvas page = printer_page();
    st->report_page = 1;
    printrep(*st, page, kReportOnPrinter);
    const std::vector<CanvasRecord> r = pages_of(page)[0];

    const auto images = page.records_of(CanvasOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].x1, 0.405024, 0.011);  // within a pixel
    EXPECT_NEAR(images[0].y1, 0.7, 0.011);
    EXPECT_NEAR(images[0].x2 - images[0].x1, 7.689952, 0.011);
    EXPECT_NEAR(images[0].y2, 4.8, 0.011);  // clear of the heading's first line at 4.9

    const double line = line_in(8);
    const struct {
        const char* text;
        double x, y;  // y in lines of 8 points below 4.9
        bool bold, underline;
    } cases[] = {
        {"PROJECT:", 1.25, 0, true, true},    {"Quarry North Slope", 2.25, 0, true, true},
        {"Input By:", 1.25, 2, false, false}, {"J. Smith", 2.25, 2, false, false},
        {"Date:", 1.25, 3, false, false},     {"3/7/2026", 2.25, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CanvasRecord* t = text_record(r, c.text);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->x1, c.x, 1e-6);
        EXPECT_NEAR(t->y1, 4.9 + c.y * line, 1e-6);
        EXPECT_EQ(t->font.name, "Times New Roman");
        EXPECT_DOUBLE_EQ(t->font.size, 8);
        EXPECT_EQ(t->font.bold, c.bold);
        EXPECT_EQ(t->font.underline, c.underline);
    }

    // The result block: "Sliding Surface:" six lines below the heading top, the
    // two small lines, an empty line, then one value a line at x 2.85.
    const CanvasRecord* head = text_record(r, "Sliding Surface:");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->y1, 4.9 + 6 * line, 1e-6);
    EXPECT_TRUE(head->font.italic);
    const CanvasRecord* kind = text_record(r, "Single ellipsoidal sliding surface");
    ASSERT_NE(kind, nullptr);
    EXPECT_DOUBLE_EQ(kind->font.size, 6);
    const double first_value = 4.9 + 7 * line + 2 * line_in(6) + line;
    const struct {
        const char* label;
        const char* value;
        int line;
    } values[] = {
        {"Factor of Safety:", "1.00", 0},
        {"Coefficient Lambda:", "0.35", 1},
        {"Slide Volume:", "1234.57", 2},
        {"Slide Weight:", "22222.22", 3},
        {"Unbalanced Force:", "-0.0040", 4},
        {"Sliding Surface Area:", "0.99", 5},
        {"No. of Active Columns:", "412", 6},
        {"Rotation angle:", "0.00", 7},
        {"Centre Y:", "50.00", 8},
        {"Centre Z:", "45.50", 9},
        {"     (toe submergence):", "150.26", 12},
        {"Unit Weight of Water:", "9.81 (kN/cu.m)", 14},
        {"Hor. Earthquake Accel.:", "0.15", 15},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.label);
        const CanvasRecord* l = text_record(r, v.label);
        const CanvasRecord* x = text_record(r, v.value);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(x, nullptr);
        EXPECT_NEAR(l->x1, 1.25, 1e-6);
        EXPECT_NEAR(x->x1, 2.85, 1e-6);
        EXPECT_NEAR(l->y1, first_value + v.line * line, 1e-6);
        EXPECT_NEAR(x->y1, l->y1, 1e-9);
        EXPECT_EQ(l->font.bold, v.line == 0);
        EXPECT_EQ(x->font.bold, v.line == 0);
    }
    const CanvasRecord* negative = text_record(r, "Negative normal stresses in 13% of weight");
    ASSERT_NE(negative, nullptr);
    EXPECT_NEAR(negative->y1, first_value + 10 * line, 1e-6);
    ASSERT_NE(text_record(r, "Total water thrust"), nullptr);
    EXPECT_NEAR(text_record(r, "Total water thrust")->y1, first_value + 11 * line, 1e-6);
}

TEST(ReportFirstPage, TableRowsUnroundedWithColourSquaresForMaterialsOnly) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    st->tension_crack_mode = kCrackNone;
    st->external_force_count = 0;
    st->material_unit_weight(1) = 18.5f;
    st->material_cohesion(1) = 0;
    st->material_friction_angle(1) = 33.3333f;
    RecordingCanvas page = printer_page();
    printrep(*st, page, kReportOnPrinter);
    const auto r = page.records();

    const CanvasRecord* name = text_record(r, "Sandstone");
    ASSERT_NE(name, nullptr);
    const double row_y = name->y1;
    const struct {
        const char* text;
        double x;
    } fields[] = {{" 18.5", 3.0}, {" 0", 3.875}, {" 33.3333", 4.5625}, {"0", 5.375}, {"0", 5.9375}, {" 0", 6.65}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.text);
        bool found = false;
        for (const CanvasRecord& t : r)
            if (t.op == CanvasOp::Text && t.text == f.text && std::abs(t.y1 - row_y) < 1e-9 &&
                std::abs(t.x1 - f.x) < 1e-6)
                found = true;
        EXPECT_TRUE(found);
    }
    // Headings: two lines of 6 points from 0.0125 below the upper rule; the row
    // 0.0625 below the rule under them.
    const CanvasRecord* unit = text_record(r, "Unit");
    const CanvasRecord* weight = text_record(r, "Weight");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(weight, nullptr);
    EXPECT_NEAR(unit->x1, 3.0, 1e-6);
    EXPECT_NEAR(weight->y1 - unit->y1, line_in(6), 1e-6);
    EXPECT_TRUE(unit->font.italic);
    EXPECT_NEAR(row_y, unit->y1 + 2 * line_in(6) + 0.0625, 1e-6);

    // Squares: one per material row, none for the discontinuity. Sandstone red,
    // clay green, weathered rock blue, in their list order.
    std::vector<CanvasRecord> squares;
    for (const CanvasRecord& b : page.records_of(CanvasOp::Box))
        if (b.fill_style == FillStyle::Solid) squares.push_back(b);
    ASSERT_EQ(squares.size(), 3u);
    EXPECT_EQ(squares[0].fill_colour, 0x0000FFu);
    EXPECT_EQ(squares[1].fill_colour, 0x00FF00u);
    EXPECT_EQ(squares[2].fill_colour, 0xFF0000u);
    EXPECT_NEAR(squares[0].x1, 1.1, 0.011);
    EXPECT_NEAR(squares[0].x2 - squares[0].x1, 0.0625, 0.011);
    EXPECT_NEAR(squares[0].y1, row_y + 0.125 / 3.5, 0.011);
    // The discontinuity's row, with Piezo # the number text of the surface.
    const CanvasRecord* joint = text_record(r, "Joint set");
    ASSERT_NE(joint, nullptr);
    EXPECT_NE(text_record(r, " 1"), nullptr);
}

TEST(ReportFirstPage, PreviewScalesTheFontsAndTheSecondPageHasOnlyLists) {
    auto st = test::listed_project(6, 0);
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    st->report_page = 1;
    RecordingCanvas one = preview_page();
    EXPECT_EQ(printrep(*st, one, kReportOnPreview), 2);
    const CanvasRecord* project = text_record(one.records(), "PROJECT:");
    ASSERT_NE(project, nullptr);
    EXPECT_NEAR(project->font.size, 8 * 6.8 / 11, 1e-9);
    EXPECT_NEAR(project->y1, 4.9, 1e-6);
    // The picture box of the preview is 8.5 by 12 inches.
    EXPECT_NEAR(one.scale_height(), 12, 1e-12);
    EXPECT_EQ(text_record(one.records(), "List of Materials:"), nullptr);
    EXPECT_EQ(one.count(CanvasOp::NewPage), 0u);

    st->report_page = 2;
    RecordingCanvas two = preview_page();
    printrep(*st, two, kReportOnPreview);
    EXPECT_EQ(text_record(two.records(), "PROJECT:"), nullptr);
    const CanvasRecord* title = text_record(two.records(), "List of Materials:");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x1, 1.25, 1e-6);
    EXPECT_NEAR(title->y1, 0.7, 1e-6);
    EXPECT_TRUE(title->font.italic);
    EXPECT_NEAR(title->font.size, 8 * 6.8 / 11, 1e-9);
}

// ---- whole documents -----------------------------------------------------------------

TEST(ReportDocument, EveryPagePrintedAndEveryRowOnItsPage) {
    const struct {
        const char* name;
        int coulomb, forces;
        std::int16_t crack;
        bool shown;
        int pages;
    } cases[] = {
        {"one page", 3, 2, 1, false, 1},
        {"fifty materials and a hundred forces", 50, 100, 2, true, 7},
        {"long lists without the result", 40, 60, 1, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = test::listed_project(c.coulomb, c.forces);
        ReportServices s;
        s.attach(*st);
        st->tension_crack_mode = c.crack;
        if (c.shown) s.show_solution();
        RecordingCanvas printer = printer_page();
        st->report_page = 1;
        EXPECT_EQ(printrep(*st, printer, kReportOnPrinter), c.pages);
        EXPECT_TRUE(printer.end_document());
        EXPECT_EQ(printer.page(), c.pages);
        const auto pages = pages_of(printer);
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
        int rows = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            double lowest = 0;
            for (const CanvasRecord& t : pages[p]) {
                if (t.op != CanvasOp::Text) continue;
                lowest = std::max(lowest, t.y2);
                if (t.text.rfind("Layer", 0) == 0 || t.text.rfind("Force ", 0) == 0) ++rows;
            }
            // Below the last row there is an inch of paper at least.
            EXPECT_LT(lowest, 10.0);
            if (p > 0) {
                EXPECT_EQ(text_record(pages[p], "PROJECT:"), nullptr);
            }
        }
        EXPECT_EQ(rows, c.coulomb + c.forces);
    }
}

TEST(ReportDocument, PrintingStartsAtThePageAskedAndStopsWhenThePrinterFails) {
    auto st = test::listed_project(0, 100);
    ReportServices s;
    s.attach(*st);
    // A printer that refuses new pages (a device without pages) stops after page 1.
    RecordingCanvas no_pages(816, 1056, kPpi, false);
    st->report_page = 1;
    EXPECT_EQ(printrep(*st, no_pages, kReportOnPrinter), 5);
    EXPECT_EQ(text_record(no_pages.records(), "List of External Forces:"), nullptr);
    EXPECT_NE(text_record(no_pages.records(), "PROJECT:"), nullptr);

    RecordingCanvas from_three = printer_page();
    st->report_page = 3;
    printrep(*st, from_three, kReportOnPrinter);
    EXPECT_EQ(from_three.page(), 3);  // pages 3, 4 and 5
    EXPECT_EQ(text_record(from_three.records(), "PROJECT:"), nullptr);
    EXPECT_NE(text_record(from_three.records(), "Force  33"), nullptr);
    EXPECT_EQ(text_record(from_three.records(), "Force  32"), nullptr);
}

TEST(ReportDocument, PictureOfAClosedWindowIsLeftOut) {
    auto st = test::listed_project(1, 0);
    ReportServices s;
    s.attach(*st);
    s.views.set_window_caption(ViewWindow::PicXray, "X-RAY");
    st->report_graphic_window = ViewWindow::PicXray;
    EXPECT_FALSE(report_picture(*st).empty());
    s.views.unload_window(window_names::kXray);
    EXPECT_TRUE(report_picture(*st).empty());
    EXPECT_FALSE(s.views.window_loaded(ViewWindow::PicXray));  // not made again by asking
    RecordingCanvas page = printer_page();
    printrep(*st, page, kReportOnPrinter);
    EXPECT_EQ(page.count(CanvasOp::Image), 0u);
    EXPECT_NE(text_record(page.records(), "PROJECT:"), nullptr);
}

}  // namespace
}  // namespace vek
