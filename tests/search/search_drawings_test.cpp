// What a search paints into the search picture: trial cells and profiles in the
// band colours, the legend, the crosses at the grid centres; and the picture's
// read-outs and click. Values worked out by hand from the band table.
#include <gtest/gtest.h>

#include "model/view_codes.h"
#include "platform/recording_canvas.h"
#include "render/render_test_project.h"
#include "search/bands.h"
#include "search/search_drawings.h"
#include "search/search_picture.h"
#include "search/setup_drawings.h"

namespace vek {
namespace {

// Each test gets a new plan project wired to fake windows, so drawing calls land on a recording
// canvas that can be read back instead of on a screen.
class SearchDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_plan_project(3, 5, 0, 20, 10, 50);
        fake.attach(*st);
        // The legend and cross tests work their expected places out from this scale: a width of
        // 190 and a top of 100.
        canvas()->set_scale(0, 100, 190, -60);  // 1000 x 800 pixels
    }
    // The canvas keeps every record until forget() is called, so each check clears it first and
    // sees only the drawing under test.
    RecordingCanvas* canvas() { return fake.views.recording(ViewWindow::PicSer); }

    std::unique_ptr<State> st;
    test::FakeWindows fake;
};

TEST_F(SearchDrawingTest, TrialCellsInTheirBandColours) {
    struct Case {
        float fs;
        Colour colour;
    };
    // A factor of safety above the top band keeps the top band's colour (3.0 and 3.5 agree), and a
    // negative one still gets a colour of its own rather than no cell.
    const Case cases[] = {
        {0.5f, rgb_colour(255, 0, 0)},      {1.0f, rgb_colour(255, 160, 0)}, {3.0f, rgb_colour(0, 65, 0)},
        {-0.1f, rgb_colour(200, 225, 200)}, {1.2f, rgb_colour(255, 0, 255)}, {1.1f, rgb_colour(255, 60, 255)},
        {0.25f, rgb_colour(158, 0, 0)},     {3.5f, rgb_colour(0, 65, 0)},
    };
    // With exaggeration 2 the cell of width 4 and height 2 at (30, 20) becomes the box 28..32 by
    // 38..42: the centre's Y of 20 is drawn at 40 and the half-height of 1 at 2.
    st->vertical_exaggeration = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        canvas()->forget();
        st->factor_of_safety = c.fs;
        // paint_trial_cell reads the band this call stores in the project, not the factor of
        // safety passed here; NoBandNoCell shows what happens without it.
        find_safety_factor_band(*st, c.fs);
        paint_trial_cell(*st, 30.0f, 20.0f, 4.0f, 2.0f);
        const auto boxes = canvas()->records_of(CanvasOp::Box);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].colour, c.colour);
        EXPECT_EQ(boxes[0].fill_colour, c.colour);
        EXPECT_EQ(boxes[0].fill_style, FillStyle::Solid);
        EXPECT_DOUBLE_EQ(boxes[0].x1, 28.0);
        EXPECT_DOUBLE_EQ(boxes[0].y1, 38.0);
        EXPECT_DOUBLE_EQ(boxes[0].x2, 32.0);
        EXPECT_DOUBLE_EQ(boxes[0].y2, 42.0);
    }
    // the best trial at the end: yellow
    canvas()->forget();
    // The critical flag overrides whatever band was found last, which is how the best trial is
    // repainted at the end of a search.
    st->fs_band_critical = kTrue;
    paint_trial_cell(*st, 30.0f, 20.0f, 4.0f, 2.0f);
    EXPECT_EQ(canvas()->records_of(CanvasOp::Box).at(0).colour, rgb_colour(255, 255, 0));
}

// A fresh project has no band chosen yet, so painting a cell must draw nothing at all.
TEST_F(SearchDrawingTest, NoBandNoCell) {
    canvas()->forget();
    paint_trial_cell(*st, 30.0f, 20.0f, 4.0f, 2.0f);
    EXPECT_TRUE(canvas()->records().empty());
}

TEST_F(SearchDrawingTest, ProfileAlongTheSectionRow) {
    const int k = st->surface_count;
    // Elevations 1..5 along the row's five nodes give four segments: the first starts at X 10,
    // drawn at 1 x 2 = 2, and the last ends at X 50, drawn at 5 x 2 = 10.
    for (int j = 1; j <= 5; ++j) st->surface_elevation(2, j, k) = static_cast<float>(j);
    st->vertical_exaggeration = 2;
    st->search_profile_row = 2;  // the row the search fixed at its start
    st->factor_of_safety = 1.5f;
    find_safety_factor_band(*st, 1.5f);
    canvas()->forget();
    draw_trial_profile(*st);
    const auto lines = canvas()->records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    // blue darkening: 797.5 - 387.5 x 1.5 = 216.25
    for (const auto& l : lines) {
        EXPECT_EQ(l.colour, rgb_colour(0, 0, 216));
        EXPECT_EQ(l.width, 1);
    }
    EXPECT_DOUBLE_EQ(lines[0].x1, 10.0);
    EXPECT_DOUBLE_EQ(lines[0].y1, 2.0);
    EXPECT_DOUBLE_EQ(lines[3].x2, 50.0);
    EXPECT_DOUBLE_EQ(lines[3].y2, 10.0);
    // the best trial: yellow, two pixels wide, and the pen back to one
    st->fs_band_critical = kTrue;
    canvas()->forget();
    draw_trial_profile(*st);
    for (const auto& l : canvas()->records_of(CanvasOp::Line)) {
        EXPECT_EQ(l.colour, rgb_colour(255, 255, 0));
        EXPECT_EQ(l.width, 2);
    }
    // The wider pen must not leak into later drawing, so the width is checked after the call
    // returns.
    EXPECT_EQ(canvas()->draw_width(), 1);
}

TEST_F(SearchDrawingTest, ProfileFromTheTrialsOwnProject) {
    // A search builds its trials in a project of its own: the trace is read there.
    auto context = test::make_plan_project(3, 5, 0, 20, 10, 50);
    for (int j = 1; j <= 5; ++j) context->surface_elevation(3, j, context->surface_count) = 7.0f;
    st->search_profile_row = 3;
    st->factor_of_safety = 2.0f;
    find_safety_factor_band(*st, 2.0f);
    canvas()->forget();
    // The elevations come from the second project while the colour still comes from the band found
    // in st; with no exaggeration set here, the level of 7 is drawn at 7.
    draw_trial_profile(*st, *context);
    const auto lines = canvas()->records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) {
        EXPECT_DOUBLE_EQ(l.y1, 7.0);
        EXPECT_DOUBLE_EQ(l.y2, 7.0);
        EXPECT_EQ(l.colour, rgb_colour(0, 255, 153));  // 1173 - 510 x 2 = 153
    }
}

// Only current_section is checked: row 0 is moved to the first row, while a row past the grid is
// left as it was.
TEST_F(SearchDrawingTest, ProfileRowZeroBecomesRowOne) {
    st->current_section = 0;
    st->factor_of_safety = 1.0f;
    find_safety_factor_band(*st, 1.0f);
    draw_trial_profile(*st);
    EXPECT_EQ(st->current_section, 1);
    // a row beyond the grid draws the last row rather than reading past it
    st->current_section = 9;
    st->search_profile_row = 9;
    draw_trial_profile(*st);
    EXPECT_EQ(st->current_section, 9);
}

struct LegendCase {
    float fs_min, fs_max;
    std::vector<std::string> texts;
};

TEST_F(SearchDrawingTest, LegendEntriesAndPlaces) {
    // The third case has a zero range, so every entry shows the same value; the count of entries
    // follows the range (six for 1.2..2.0, three for 3.5..4.0).
    const LegendCase cases[] = {
        {1.2f, 2.0f, {"1.20", "1.36", "1.52", "1.68", "1.84", "2.00"}},
        {3.5f, 4.0f, {"3.50", "3.75", "4.00"}},
        {0.0f, 0.0f, {"0.00", "0.00", "0.00"}},
    };
    for (const LegendCase& c : cases) {
        SCOPED_TRACE(c.fs_min);
        canvas()->forget();
        st->search_fs_min = c.fs_min;
        st->search_fs_max = c.fs_max;
        draw_safety_factor_legend(*st);
        const auto texts = canvas()->records_of(CanvasOp::Text);
        const auto boxes = canvas()->records_of(CanvasOp::Box);
        // One extra text is the "FS" title above the entries, while there is exactly one square
        // per entry.
        ASSERT_EQ(texts.size(), c.texts.size() + 1);
        ASSERT_EQ(boxes.size(), c.texts.size());
        // W = 190: x0 = 17 x 190 / 18, y0 = 100 - 190 / 20, d = 190 / 38 = 5
        const double x0 = 17.0 * 190.0 / 18.0, y0 = 100.0 - 9.5, d = 5.0;
        EXPECT_EQ(texts[0].text, "FS");
        EXPECT_NEAR(texts[0].x1, x0 - 2.3 * d, 1e-6);
        EXPECT_NEAR(texts[0].y1, y0 - 0.18 * d, 1e-6);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& t = texts[i + 1];
            EXPECT_EQ(t.text, c.texts[i]);
            EXPECT_EQ(t.colour, i == 0 ? rgb_colour(255, 0, 0) : kBlack);
            EXPECT_NEAR(t.x1, x0 - 1.3 * d, 1e-6);
            // Each entry sits one square height d = 5 below the one before, and its text is offset
            // by 0.18 d to line up with its square.
            EXPECT_NEAR(t.y1, y0 - 0.18 * d - static_cast<double>(i) * d, 1e-6);
            EXPECT_NEAR(boxes[i].x1, x0, 1e-6);
            EXPECT_NEAR(boxes[i].y1, y0 - static_cast<double>(i) * d, 1e-6);
            EXPECT_NEAR(boxes[i].x2, x0 + d, 1e-6);
            EXPECT_NEAR(boxes[i].y2, y0 - static_cast<double>(i) * d - d, 1e-6);
        }
        // the first square in the band colour of the minimum
        EXPECT_EQ(boxes[0].fill_colour, safety_factor_colour(c.fs_min));
    }
    // Only the minimum's text is red, and the pen colour has to be back to black once the legend
    // is done.
    EXPECT_EQ(canvas()->fore_colour(), kBlack);
}

TEST_F(SearchDrawingTest, CrossesAtTheGridCentres) {
    // Centres 5 wide and 4 high over Y 40..90 and Z 22..10: hy = 5, hz = 1.5,
    // both arms 1.5 (the width / 100 = 1.9 cuts neither).
    auto& r = st->grid_search_record;
    r(2) = 40;
    r(3) = 22;
    r(6) = 90;
    r(7) = 10;
    r(9) = 5;
    r(10) = 4;
    st->vertical_exaggeration = 2;
    st->search_centre_last = 1;
    st->search_centre_y(0) = 40;
    st->search_centre_z(0) = 22;
    st->search_centre_y(1) = 52.5f;
    st->search_centre_z(1) = 18;
    canvas()->forget();
    // Two centres (indices 0 and 1) give two arms each, so four lines: the first horizontal arm
    // spans 40 +/- 1.5 at Y and is drawn at Z 22 x 2 = 44.
    mark_grid_search_centres(*st);
    const auto lines = canvas()->records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0].x1, 38.5, 1e-6);
    EXPECT_NEAR(lines[0].x2, 41.5, 1e-6);
    EXPECT_NEAR(lines[0].y1, 44, 1e-6);
    EXPECT_NEAR(lines[1].y1, 45.5, 1e-6);
    EXPECT_NEAR(lines[1].y2, 42.5, 1e-6);
    EXPECT_NEAR(lines[2].x1, 51, 1e-6);
    EXPECT_EQ(lines[0].colour, kBlack);
    // The pointer is shown busy exactly once while the crosses are drawn and is released before
    // the call returns.
    EXPECT_EQ(fake.pointer.busy_calls, 1);
    EXPECT_FALSE(fake.pointer.is_busy());
}

TEST_F(SearchDrawingTest, ZeroCentreCountsBecomeOne) {
    auto& r = st->grid_search_record;
    r(2) = 40;
    r(3) = 22;
    r(6) = 90;
    r(7) = 10;
    r(9) = 0;
    r(10) = 0;
    // Zero counts are raised to one and written back into the grid search record and into its
    // window labels, so what is shown matches what is then used.
    mark_grid_search_centres(*st);
    EXPECT_EQ(r(9), 1.0f);
    EXPECT_EQ(r(10), 1.0f);
    EXPECT_EQ(fake.views.window_texts["vek_gridsearch.Label1(9)"], "1.00");
    EXPECT_EQ(fake.views.window_texts["vek_gridsearch.Label1(10)"], "1.00");
    EXPECT_EQ(fake.views.window_texts["vek_gridsearch.ed"], "1.00");
}

TEST_F(SearchDrawingTest, PointerReadouts) {
    st->vertical_exaggeration = 2;
    st->view_code = kViewEllipsoidSetup;
    search_picture_pointer_moved(*st, 12.30f, 50.0f);
    EXPECT_EQ(fake.views.control_text(ViewWindow::PicSer, "Label3"), " Y =  12.4");
    EXPECT_EQ(fake.views.control_text(ViewWindow::PicSer, "Label4"), " Z =  25.1");
    search_picture_pointer_moved(*st, -0.25f, -3.0f);
    // The readouts are compared as exact strings: the spacing after the equals sign and the
    // dropped leading zero of -.2 are part of what is checked.
    EXPECT_EQ(fake.views.control_text(ViewWindow::PicSer, "Label3"), " Y = -.2");
    EXPECT_EQ(fake.views.control_text(ViewWindow::PicSer, "Label4"), " Z = -1.4");
}

TEST_F(SearchDrawingTest, ClickRaisesTheWindowOfTheView) {
    // Codes 9 and 10 both bring the search information window to the front; each listed code must
    // make exactly one call.
    const std::pair<int, const char*> cases[] = {
        {3, "front vek_ellipsoid"},  {7, "front vek_gridsearch"},  {8, "front vek_autosearch"},
        {9, "front vek_searchinfo"}, {10, "front vek_searchinfo"},
    };
    for (const auto& c : cases) {
        fake.views.calls.clear();
        st->view_code = static_cast<std::int16_t>(c.first);
        search_picture_clicked(*st);
        ASSERT_EQ(fake.views.calls.size(), 1u);
        EXPECT_EQ(fake.views.calls[0], c.second);
    }
    // These codes must raise no window when the picture is clicked.
    for (int code : {0, 1, 4, 5}) {
        fake.views.calls.clear();
        st->view_code = static_cast<std::int16_t>(code);
        search_picture_clicked(*st);
        EXPECT_TRUE(fake.views.calls.empty()) << code;
    }
}

}  // namespace
}  // namespace vek
