// The cross-section editor's logic without windows: load and store of a
// section, the per-project menus, the first view, the captions, the drawing,
// the reference profiles, the zoom stack, the change of section and Cancel.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/interpolation.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/recording_canvas.h"
#include "render/axes.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using test::EditorProject;

// Checks the cross-section editor's free functions against a test project (EditorProject, whose
// State is reached with *p) and a RecordedGraphic that keeps menu items, control texts, placements
// and every canvas call. Almost every test sets a few State fields, opens the editor with
// xsedit_form_load and then drives the store, zoom, mouse, table, section-change or cancel entry
// points, checking State and the recording afterwards. The small helpers compare the rectangles
// the zoom stack keeps per level with the scale box the canvas was given. In both, Z grows upward,
// so a box's top is larger than its bottom.
struct Box {
    double left, top, right, bottom;
};

// Reads the four stored edges of one zoom-stack level. In these tests the first view sits at level
// 3, zooming in climbs to 7 and zooming out goes down to 0.
Box level_box(const State& st, int level) {
    return {st.zoom_left(level), st.zoom_top(level), st.zoom_right(level), st.zoom_bottom(level)};
}

// Each edge is compared to within 1e-4. SCOPED_TRACE labels any failure with `what`, so a mismatch
// inside a loop of cases names its case.
void expect_box(const Box& got, const Box& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.left, want.left, 1e-4);
    EXPECT_NEAR(got.top, want.top, 1e-4);
    EXPECT_NEAR(got.right, want.right, 1e-4);
    EXPECT_NEAR(got.bottom, want.bottom, 1e-4);
}

// The canvas keeps an origin and signed extents, so right and bottom are origin plus extent. The
// scale height is negative, so bottom comes out below top, the same layout the zoom stack uses.
Box canvas_box(Canvas& c) {
    return {c.scale_left(), c.scale_top(), c.scale_left() + c.scale_width(), c.scale_top() + c.scale_height()};
}

// ---- load and store ------------------------------------------------------------

TEST(XseditSection, LoadCopiesEveryLineOfTheSectionAndStoreWritesThemBack) {
    EditorProject p;
    State& st = *p;
    // Section 2 is loaded so the checks below can tell its values from the other sections'.
    st.current_section = 2;
    st.line_total = 5;
    xsedit_load_section(st);
    // Each of the five lines of section 2 has three points, the second at Y = 50 and the third at
    // Z = 10k + 2. Matching these shows every line was copied from that section.
    for (int k = 1; k <= 5; ++k) {
        ASSERT_EQ(st.line_point_count(k), 3) << k;
        EXPECT_EQ(st.line_point_y(k, 2), 50.0f);
        EXPECT_EQ(st.line_point_z(k, 3), static_cast<float>(10 * k + 2));
    }

    // Line 2 loses its points, line 4 gets a fourth one.
    st.line_point_count(2) = 0;
    // The count is raised before the fourth point is filled, because the line arrays are indexed
    // by point number up to the count.
    st.line_point_count(4) = 4;
    st.line_point_y(4, 4) = 95;
    st.line_point_z(4, 4) = 7.5f;
    // Set beforehand so the check at the end shows that storing a section turns this menu flag
    // off.
    p.main.solve_menu_enabled = true;
    xsedit_store_section(st);
    EXPECT_EQ(st.section_point_count(2, 2), 0);
    EXPECT_EQ(st.section_point_count(2, 4), 4);
    EXPECT_EQ(st.section_point_y(2, 4, 4), 95.0f);
    EXPECT_EQ(st.section_point_z(2, 4, 4), 7.5f);
    EXPECT_EQ(st.section_point_count(1, 2), 3);  // other sections untouched
    EXPECT_FALSE(p.main.solve_menu_enabled);
}

TEST(XseditSection, WithoutASlidingSurfaceItsLineIsNeitherLoadedNorStored) {
    // false builds the project without a sliding surface, so the editor handles only four lines.
    EditorProject p(false);
    State& st = *p;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    EXPECT_EQ(st.line_total, 4);
    st.line_point_count(5) = 0;  // a slot the editor does not handle
    xsedit_store_section(st);
    // line_total is 4, so the store skips slot 5 and the section keeps its three points there.
    EXPECT_EQ(st.section_point_count(1, 5), 3);
    // No menu item for it either.
    EXPECT_EQ(w.array_captions(xs::kGotoLineArray).size(), 4u);
    EXPECT_EQ(w.array_captions(xs::kCopyLayerArray).size(), 4u);
}

TEST(XseditSection, StoredLinesAreWhatTheSurfaceIsInterpolatedFrom) {
    // Section 1 (X = 0) and 3 (X = 40) of the ground are edited; section 2 is
    // taken away (two sections), and the ground is interpolated at the nodes.
    EditorProject p;
    State& st = *p;
    // With only two sections, the second is moved to X = 40. The editor's sections then sit on
    // grid rows 1 and 5 of the 0..40 grid.
    st.section_count = 2;
    st.section_x(2) = 40;
    RecordedGraphic w;
    st.current_section = 1;
    xsedit_form_load(st, w);
    st.line_point_count(3) = 2;
    st.line_point_y(3, 1) = 0;
    st.line_point_z(3, 1) = 20;
    st.line_point_y(3, 2) = 100;
    st.line_point_z(3, 2) = 40;
    xsedit_store_section(st);
    // Section 2 must be loaded before it is edited, or the store would write the old section's
    // lines into it.
    st.current_section = 2;
    xsedit_load_section(st);
    st.line_point_count(3) = 3;
    st.line_point_y(3, 1) = 0;
    st.line_point_z(3, 1) = 30;
    st.line_point_y(3, 2) = 50;
    st.line_point_z(3, 2) = 50;
    st.line_point_y(3, 3) = 100;
    st.line_point_z(3, 3) = 30;
    xsedit_store_section(st);
    // Only surface 3 is interpolated; its values between the two edited rows come from the stored
    // sections alone.
    interpolate_surface_from_sections(st, 3);
    // Row 1 (X = 0): 20 + 0.2 Y. Row 5 (X = 40): 30 + 0.4 Y up to Y = 50, then
    // down to 30 at Y = 100. Row 3 (X = 20): the mean of the two.
    EXPECT_FLOAT_EQ(st.surface_elevation(1, 1, 3), 20.0f);
    EXPECT_FLOAT_EQ(st.surface_elevation(1, 4, 3), 26.0f);   // Y = 30
    EXPECT_FLOAT_EQ(st.surface_elevation(5, 4, 3), 42.0f);   // Y = 30
    EXPECT_FLOAT_EQ(st.surface_elevation(5, 9, 3), 38.0f);   // Y = 80: 50 - 0.4 x 30
    EXPECT_FLOAT_EQ(st.surface_elevation(3, 6, 3), 40.0f);   // Y = 50: (30 + 50) / 2
    EXPECT_FLOAT_EQ(st.surface_elevation(4, 11, 3), 32.5f);  // X = 30, Y = 100: 40 x 0.25 + 30 x 0.75
}

// ---- menus ---------------------------------------------------------------------

TEST(XseditMenus, ItemArraysFollowTheProjectAndItsInputMethods) {
    // Each case gives the layer and piezometric counts, whether there is a sliding surface, and
    // the surfaces taken out of the section input. It also gives the expected captions of both
    // line menus and, per line, whether its Go To item is enabled.
    struct Case {
        const char* what;
        int layers, piezos;
        bool sliding;
        std::vector<int> not_by_sections;
        std::vector<std::string> goto_line, copy_layer;
        std::vector<bool> enabled;  // per line
    };
    // The expected captions keep the editor's exact spacing. The first item of each array differs
    // from the rest (capital "To", the & mnemonic), so they must match character for character.
    const std::vector<Case> cases = {
        {"three layers, one piezometric surface, a sliding surface",
         3,
         1,
         true,
         {},
         {"Go To Layer 1", "Go to Layer  2", "Go to Ground", "Go to Piezo  1", "Go to Sl. Surface "},
         {"Layer &1", "Layer  2", "Ground", "Piezo  1", "Sl. Surface "},
         {true, true, true, true, true}},
        {"layer 2 from a grid file, no sliding surface",
         3,
         1,
         false,
         {2},
         {"Go To Layer 1", "Go to Layer  2", "Go to Ground", "Go to Piezo  1"},
         {"Layer &1", "Layer  2", "Ground", "Piezo  1"},
         {true, false, true, true}},
        {"layer 1 at a constant depth",
         3,
         1,
         true,
         {1},
         {"Go To Layer 1", "Go to Layer  2", "Go to Ground", "Go to Piezo  1", "Go to Sl. Surface "},
         {"Layer &1", "Layer  2", "Ground", "Piezo  1", "Sl. Surface "},
         {false, true, true, true, true}},
        {"one layer, two piezometric surfaces",
         1,
         2,
         true,
         {3},
         {"Go to Ground", "Go to Piezo  1", "Go to Piezo  2", "Go to Sl. Surface "},
         {"Ground", "Piezo  1", "Piezo  2", "Sl. Surface "},
         {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorProject p(c.sliding);
        State& st = *p;
        st.layer_count = static_cast<std::int16_t>(c.layers);
        st.piezo_surface_count = static_cast<std::int16_t>(c.piezos);
        // One slot beyond the layers and piezometric surfaces; it is listed as the sliding surface
        // only when the project has one.
        st.surface_count = static_cast<std::int16_t>(c.layers + c.piezos + 1);
        // Surface 1 gets method 2 and any other surface method 1. Either way, its line is shown
        // but disabled, as the enabled column expects.
        for (int k : c.not_by_sections) st.surface_input_method(k) = k == 1 ? 2 : 1;
        RecordedGraphic w;
        xsedit_form_load(st, w);
        EXPECT_EQ(w.array_captions(xs::kGotoLineArray), c.goto_line);
        EXPECT_EQ(w.array_captions(xs::kCopyLayerArray), c.copy_layer);
        // Menu elements are numbered from 1, so the loop runs 1..size and indexes the expected
        // flags with k - 1.
        for (std::size_t k = 1; k <= c.enabled.size(); ++k) {
            const int line = static_cast<int>(k);
            EXPECT_EQ(w.item(xs::element(xs::kGotoLineArray, line)).enabled, c.enabled[k - 1]) << line;
            // The current line's Copy Layer item is disabled too.
            if (line != st.current_line) {
                EXPECT_EQ(w.item(xs::element(xs::kCopyLayerArray, line)).enabled, c.enabled[k - 1]) << line;
            }
        }
        // The section menus depend only on the three sections, not on the lines, so every case
        // expects the same captions.
        EXPECT_EQ(w.array_captions(xs::kGotoSectionArray),
                  (std::vector<std::string>{"Go To Section 1", "Go To Section  2", "Go To Section  3"}));
        EXPECT_EQ(w.array_captions(xs::kCopySectionArray),
                  (std::vector<std::string>{"Section &1", "Section  2", "Section  3"}));
    }
}

TEST(XseditMenus, MenuStatesAtLoad) {
    EditorProject p;
    State& st = *p;
    st.current_section = 2;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // The current section cannot be copied onto itself, so its Copy Section item is disabled while
    // the others stay enabled.
    EXPECT_FALSE(w.item(xs::element(xs::kCopySectionArray, 2)).enabled);
    EXPECT_TRUE(w.item(xs::element(xs::kCopySectionArray, 3)).enabled);
    EXPECT_FALSE(w.item(xs::element(xs::kCopyLayerArray, 1)).enabled);  // the current line
    EXPECT_FALSE(w.item(xs::kCopyBelow).enabled);
    EXPECT_TRUE(w.item(xs::kCopyAbove).enabled);
    EXPECT_EQ(w.item(xs::kSnap).caption, "S&napping On");
    EXPECT_EQ(w.item(xs::kClusters).caption, "Cl&usters On");
    EXPECT_TRUE(st.clusters_on);
    // Load leaves the recorded pointer at 2; unload puts it back to 0, as the caption test checks.
    EXPECT_EQ(w.pointer, 2);

    // Snapping turned off stays off over the next load.
    st.snapping_off = true;
    // A fresh recording ensures the caption checked comes from the second load alone.
    RecordedGraphic w2;
    xsedit_form_load(st, w2);
    EXPECT_EQ(w2.item(xs::kSnap).caption, "S&napping Off");
}

TEST(XseditMenus, SlidingSurfaceOnlyMode) {
    EditorProject p;
    State& st = *p;
    st.edit_sliding_surface_only = kTrue;
    // Set on beforehand so the check shows that this mode forces clusters off; an ordinary load
    // leaves them on.
    st.clusters_on = true;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    EXPECT_EQ(st.current_line, 5);
    EXPECT_FALSE(st.clusters_on);
    EXPECT_EQ(w.item(xs::kClusters).caption, "Cl&usters Off");
    EXPECT_FALSE(w.control_visible(xs::kLineButton));
    EXPECT_FALSE(w.item(xs::kLayer).visible);
    EXPECT_FALSE(w.item(xs::kSep3).visible);
    // With only the sliding surface editable, the copy-from-another-line items are hidden or
    // disabled.
    EXPECT_FALSE(w.item(xs::kCopyAbove).enabled);
    EXPECT_EQ(w.text(xs::kLineLabel), "  Sliding Surface");
}

// ---- current line and captions ------------------------------------------------

TEST(XseditLoad, CurrentLineIsTheFirstLineGivenBySections) {
    // grid_lines lists the lines switched to grid-file input. current is the expected first line
    // still given by sections (0 for none); button and label are the expected texts.
    struct Case {
        std::vector<int> grid_lines;  // input method 1
        bool sliding;
        int current;
        const char* button;
        const char* label;
    };
    const std::vector<Case> cases = {
        {{}, true, 1, "  Layer  1", " Bedrock"},
        {{1}, true, 2, "  Layer  2", " Clay"},
        {{1, 2}, true, 3, "Ground", " Fill"},
        {{1, 2, 3}, true, 4, "  Piezo  1", "  Piezometric Surface  1"},
        {{1, 2, 3, 4}, true, 5, "S.Surf.", "  Sliding Surface"},
        // No line of the section is given by sections: none is current (the
        // search stops at the lines the editor handles).
        {{1, 2, 3, 4}, false, 0, "", ""},
        {{1, 2, 3, 4, 5}, true, 0, "", ""},
    };
    for (const Case& c : cases) {
        // A new project per case keeps input methods from carrying over between cases.
        EditorProject p(c.sliding);
        State& st = *p;
        for (int k : c.grid_lines) st.surface_input_method(k) = kInputGridFile;
        RecordedGraphic w;
        xsedit_form_load(st, w);
        EXPECT_EQ(st.current_line, c.current);
        EXPECT_EQ(w.text(xs::kLineButton), c.button);
        EXPECT_EQ(w.text(xs::kLineLabel), c.label);
    }
}

TEST(XseditLoad, WithoutAnEditableLineTheTableShowsNothingAndDoesNothing) {
    EditorProject p(false);
    State& st = *p;
    // All four lines take grid-file input and there is no sliding surface, so load finds no
    // current line.
    for (int k = 1; k <= 4; ++k) st.surface_input_method(k) = kInputGridFile;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    ASSERT_EQ(st.current_line, 0);
    CellTableEditor& t = xsedit_table(st);
    // The ten visible cells stay empty when there is no current line.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(t.cell_text(n), "") << n;
    // Whole-array copies, compared through .v below, show that nothing anywhere changed.
    const auto before = st.section_point_count;
    const auto line5 = st.line_point_count;
    // Every table and editing entry point is driven in turn: insert and delete mode clicks, edit
    // click, typed text, Down and Tab keys, insert row and delete point. None of them may touch
    // the line or section arrays.
    st.insert_mode = 1;
    t.click_cell(3);
    st.delete_mode = 1;
    t.click_cell(1);
    xsedit_table_edit_click(st, w);
    t.edit_changed("5");
    // key_down still reports these keys as handled even though nothing is edited.
    EXPECT_TRUE(t.key_down(TableKey::Down));
    EXPECT_TRUE(t.key_down(TableKey::Tab));
    xsedit_insert_row(st, w);
    st.current_point = 1;
    xsedit_delete_point(st, w);
    EXPECT_EQ(st.line_point_count.v, line5.v);
    xsedit_store_section(st);
    EXPECT_EQ(st.section_point_count.v, before.v);
}

TEST(XseditLoad, SectionButtonAndMainCaptionAndTheCaptionPutBack) {
    EditorProject p;
    State& st = *p;
    st.current_section = 2;
    RecordedGraphic w;
    // Captured before load, so the unload check can show the main caption is restored exactly.
    const std::string before = p.main.caption();
    xsedit_form_load(st, w);
    // The button shows the section number and its X with two decimals.
    EXPECT_EQ(w.text(xs::kSectionButton), "Section  2 at X = 20.00");
    EXPECT_EQ(p.main.caption(), "BREVA_W          File C:\\DAM.VEK         EDITING CROSS-SECTION 2");
    // shows counts how often the editor window was shown; one load shows it once.
    EXPECT_EQ(w.shows, 1);
    xsedit_form_unload(st, w);
    EXPECT_EQ(p.main.caption(), before);
    EXPECT_EQ(w.pointer, 0);
}

TEST(XseditLoad, SectionRowRoundsHalvesToEvenAndStaysOnTheGrid) {
    struct Case {
        float x;
        int row;
    };
    // grid_xmin 0, grid_dx 10, 5 rows. 4.9: the distance rounds to 5 first, and 1.5 to 2.
    const std::vector<Case> cases = {
        {0, 1},   {20, 3},  {40, 5}, {15, 2}, {25, 4},   {14.5f, 2}, {15.5f, 3},
        {-15, 1}, {-30, 1}, {70, 5}, {44, 5}, {4.9f, 2}, {4.4f, 1},  {5.5f, 2},
    };
    // One project is reused and only section 1's X changes between cases.
    EditorProject p;
    for (const Case& c : cases) {
        p->section_x(1) = c.x;
        // For example, 15 gives 1.5 + 1 = 2.5, which rounds to even 2, while 25 gives 3.5, which
        // rounds to 4. Results below 1 or above 5 are held at the first or last row (-15 gives 1,
        // 70 gives 5).
        EXPECT_EQ(xsedit_section_row(*p, 1), c.row) << c.x;
    }
}

// ---- first view ------------------------------------------------------------------

TEST(XseditFirstView, FittedToTheGridAndTheElevations) {
    // Data: Y 0..100, Z 10..30; window 1000 x 700; margin 0.1. The width is
    // fitted: 0.125 units a window unit, a view 125 x 87.5 from Y = -12.5 and
    // from Z = 10 - 12.5 (the margin below is a tenth of the view's width).
    EditorProject p;
    State& st = *p;
    RecordedGraphic w(1000, 700);
    xsedit_form_load(st, w);
    // The top edge is the bottom plus the view height: -2.5 + 87.5 = 85.
    expect_box(level_box(st, 3), {-12.5, 85, 112.5, -2.5}, "level 3");
    expect_box(canvas_box(*w.canvas()), {-12.5, 85, 112.5, -2.5}, "scale box");
    EXPECT_EQ(st.zoom_level, 3);
    // Here both equal a hundredth of the 125-unit view width. The zoom tests show zooming in
    // halves the marker but leaves the snap tolerance at the first view's.
    EXPECT_NEAR(st.snap_tolerance, 1.25, 1e-6);
    EXPECT_NEAR(st.marker_size, 1.25, 1e-6);
    EXPECT_NEAR(st.half_marker_size, 0.625, 1e-6);
    EXPECT_NEAR(st.view_width, 125, 1e-4);
    EXPECT_NEAR(st.view_height, 87.5, 1e-4);
}

TEST(XseditFirstView, HeightFittedVerticalExaggerationAndDegenerateWidths) {
    // vex is the vertical exaggeration, ymax the grid's Y extent, and flat zeroes every elevation;
    // want is the expected first-view box.
    struct Case {
        const char* what;
        int window_w, window_h;
        float vex;
        float ymax;
        bool flat;
        Box want;
    };
    const std::vector<Case> cases = {
        // Data ratio 0.2 above the window's 0.1: 0.25 units a window unit, the
        // free width left of the data, the margin above and below a tenth of the height.
        {"height fitted", 1000, 100, 1, 100, false, {-125, 32.5, 125, 7.5}},
        // Exaggeration 2: data 20..60, twice as high.
        {"exaggeration 2", 1000, 700, 2, 100, false, {-12.5, 95, 112.5, 7.5}},
        // No width in Y: the width is taken as the data height (20); ratio 1 is
        // above 0.7, so the height is fitted: 1/35 unit a window unit.
        {"no width", 1000, 700, 1, 0, false, {-12.142857, 32.5, 23.571429, 7.5}},
        // Neither width nor height: one unit wide.
        {"no width, no height", 1000, 700, 1, 0, true, {-0.125, 0.75, 1.125, -0.125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorProject p;
        State& st = *p;
        st.vertical_exaggeration = c.vex;
        st.grid_ymax = c.ymax;
        // Every node of all five surfaces on the 5 x 11 grid is zeroed, so the data has no height
        // at all.
        if (c.flat)
            for (int k = 1; k <= 5; ++k)
                for (int i = 1; i <= 5; ++i)
                    for (int j = 1; j <= 11; ++j) st.surface_elevation(i, j, k) = 0;
        RecordedGraphic w(c.window_w, c.window_h);
        xsedit_form_load(st, w);
        expect_box(level_box(st, 3), c.want, "level 3");
        // Whatever the degenerate case, the canvas scale keeps a positive width and a negative
        // height, and the marker keeps a size.
        EXPECT_GT(w.canvas()->scale_width(), 0);
        EXPECT_LT(w.canvas()->scale_height(), 0);
        EXPECT_GT(st.marker_size, 0);
    }
}

// ---- drawing ---------------------------------------------------------------------

TEST(XseditDrawing, LinesColoursWidthsAndMarkers) {
    EditorProject p;
    State& st = *p;
    // A water layer is drawn in the water colour rather than its usual layer colour.
    st.material_type(2) = kWater;                 // a water layer: piezometric colour 13
    st.surface_input_method(4) = kInputGridFile;  // the piezometric surface from a grid file: not drawn
    RecordedGraphic w;
    xsedit_form_load(st, w);
    std::vector<CanvasRecord> lines, circles;
    // Axis, grid and reference strokes are filtered out, so only the editable lines' segments
    // remain.
    for (const CanvasRecord& r : w.recording().records()) {
        if (r.op == CanvasOp::Line && r.colour != xs::kReferenceColour && r.colour != kAxisGrey &&
            r.colour != kAxisMagenta)
            lines.push_back(r);
        if (r.op == CanvasOp::Ellipse) circles.push_back(r);
    }
    // Lines 1, 2, 3 and 5: three markers and two segments each.
    ASSERT_EQ(circles.size(), 12u);
    ASSERT_EQ(lines.size(), 8u);
    struct Want {
        Colour colour;
        int width;
        double radius;
        double z;
    };
    const Want want[] = {{test::kSelectedColour, 2, 1.25, 11},
                         {test::kWaterColour, 1, 0.625, 21},
                         {test::kGroundColour, 1, 0.625, 31},
                         {test::kSlidingColour, 1, 0.625, 51}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // Each drawn line records three markers and two segments in order, so indices 3n and 2n
        // pick each line's first ones.
        const CanvasRecord& c = circles[static_cast<std::size_t>(3 * n)];
        EXPECT_EQ(c.colour, want[n].colour);
        EXPECT_NEAR(c.x2 - c.x1, want[n].radius, 1e-6);
        EXPECT_NEAR(c.y1, want[n].z, 1e-6);
        EXPECT_EQ(c.width, want[n].width);
        const CanvasRecord& l = lines[static_cast<std::size_t>(2 * n)];
        EXPECT_EQ(l.colour, want[n].colour);
        EXPECT_EQ(l.width, want[n].width);
        // Every drawn line's first segment runs from Y = 10 to Y = 50.
        EXPECT_NEAR(l.x1, 10, 1e-6);
        EXPECT_NEAR(l.x2, 50, 1e-6);
    }
    // The first point of each line carries a dot in the foreground colour.
    EXPECT_EQ(w.recording().count(CanvasOp::Point), 4u);
    // The circle control stays hidden after load.
    EXPECT_FALSE(w.control_visible(xs::kCircle));
}

// The axes and the grid lie under every line: each grey or magenta stroke comes
// before the first stroke of a layer line or a reference profile.
TEST(XseditDrawing, GridAndAxesAreDrawnBeforeTheLines) {
    EditorProject p;
    State& st = *p;
    st.surface_input_method(2) = kInputGridFile;  // a reference profile as well
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // n counts records from 1, so 0 in either index means none was seen. last_axis ends at the
    // final grey or magenta stroke, and first_line is the first other line.
    std::size_t last_axis = 0, first_line = 0, n = 0;
    bool any_axis = false, any_line = false, any_reference = false;
    for (const CanvasRecord& r : w.recording().records()) {
        ++n;
        if (r.op != CanvasOp::Line) continue;
        if (r.colour == kAxisGrey || r.colour == kAxisMagenta) {
            last_axis = n;
            any_axis = true;
        } else if (!any_line) {
            first_line = n;
            any_line = true;
        }
        if (r.colour == xs::kReferenceColour) any_reference = true;
    }
    // Guards the order check below, so it cannot pass when one kind of stroke is missing.
    ASSERT_TRUE(any_axis && any_line && any_reference);
    EXPECT_LT(last_axis, first_line);
}

TEST(XseditDrawing, ReferenceProfilesAlongTheSectionRowFollowTheView) {
    EditorProject p;
    State& st = *p;
    st.surface_input_method(2) = kInputGridFile;
    // Exaggeration 2 doubles every drawn Z, the profiles' included.
    st.vertical_exaggeration = 2;
    st.current_section = 2;  // X = 20: grid row 3
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // The records are filtered anew on each call because the recording changes after the zoom.
    auto orange = [&] {
        std::vector<CanvasRecord> out;
        for (const CanvasRecord& r : w.recording().records())
            if (r.op == CanvasOp::Line && r.colour == xs::kReferenceColour) out.push_back(r);
        return out;
    };
    std::vector<CanvasRecord> seg = orange();
    // Eleven grid columns along Y give ten segments between neighbouring nodes.
    ASSERT_EQ(seg.size(), 10u);
    // Segment j - 2 joins columns j - 1 and j, spaced 10 apart in Y. For example, j = 2 runs from
    // (0, 32) to (10, 34).
    for (int j = 2; j <= 11; ++j) {
        const CanvasRecord& r = seg[static_cast<std::size_t>(j - 2)];
        // Row 3: 15 + (j - 1) + 1, twice as high.
        EXPECT_NEAR(r.x1, 10.0 * (j - 2), 1e-4);
        EXPECT_NEAR(r.y1, 2 * (16.0 + (j - 2)), 1e-4);
        EXPECT_NEAR(r.x2, 10.0 * (j - 1), 1e-4);
        EXPECT_NEAR(r.y2, 2 * (16.0 + (j - 1)), 1e-4);
    }
    // Line 2 itself is not drawn: no marker at its points (Z 22 x 2).
    for (const CanvasRecord& r : w.recording().records_of(CanvasOp::Ellipse)) EXPECT_NE(r.y1, 44.0);
    // Zoomed in, the profiles are drawn again in the new view: the same world
    // points at other pixels.
    const double px_before = seg[2].px1;
    // The records are cleared so the next filter sees only what the zoom redraws.
    w.recording().forget();
    xsedit_zoom_in(st, w);
    // Centres a half-width view on (50, 50): 62.5 wide, so its left edge is 50 - 31.25 = 18.75.
    xsedit_zoom_click(st, w, 50, 50);
    seg = orange();
    ASSERT_EQ(seg.size(), 10u);
    EXPECT_NEAR(seg[2].x1, 20, 1e-4);
    EXPECT_NEAR(px_before, 260, 1e-6);  // (20 + 12.5) x 1000 / 125
    EXPECT_NEAR(seg[2].px1, 20, 1e-6);  // (20 - 18.75) x 1000 / 62.5
}

// A device that counts the polylines it is handed and their points.
class PolylineCounter final : public CanvasBackend {
public:
    // A fixed 1000 x 700 device, so the editor's view fitting has a real window size.
    int pixel_width() const override { return 1000; }
    int pixel_height() const override { return 700; }
    double pixels_per_inch() const override { return 96; }
    void clear(Colour) override {}
    void point(double, double, Colour, int) override {}
    void line(double, double, double, double, Colour, int) override {}
    // Only reference-colour polylines are counted, one entry per call holding its point count.
    void polyline(const double*, const double*, int count, Colour colour, int) override {
        if (colour == xs::kReferenceColour) counts.push_back(count);
    }
    void box(double, double, double, double, Colour, int, Colour, FillStyle) override {}
    void ellipse(double, double, double, double, Colour, int, Colour, FillStyle) override {}
    void polygon(const PixelPoint*, int, Colour, int, Colour, FillStyle) override {}
    void text(double, double, const std::string&, const FontSpec&, Colour) override {}
    // Six pixels per character and fifteen high, so any text layout gets nonzero sizes.
    TextExtent text_extent(const std::string& t, const FontSpec&) const override {
        return {6.0 * static_cast<double>(t.size()), 15.0};
    }
    void image(const RasterImage&, double, double, double, double) override {}
    std::vector<int> counts;
};

class CountingGraphic final : public RecordedGraphic {
public:
    // Drawing goes to the counting device instead of the recording.
    Canvas* canvas() override { return &canvas_; }
    PolylineCounter device;

private:
    // Members are built in declaration order, so device exists before canvas_ takes its address.
    Canvas canvas_{&device};
};

TEST(XseditDrawing, ReferenceProfilesOfALargeGridAreOnePolylineEach) {
    // 12 surfaces from grid files on 3000 columns: 35,988 segments, more than a
    // 2-byte count holds; each profile goes to the device as one polyline.
    EditorProject p;
    State& st = *p;
    // Eleven layers plus one piezometric surface plus one more slot make 13 surfaces.
    st.layer_count = 11;
    st.piezo_surface_count = 1;
    st.surface_count = 13;
    // Three rows at X 0, 20 and 40, and 3000 columns at Y 0..2999, so each profile along a row has
    // 3000 points and 2999 segments.
    st.grid_rows = 3;
    st.grid_cols = 3000;
    st.grid_xmin = 0;
    st.grid_xmax = 40;
    st.grid_dx = 20;
    st.grid_ymin = 0;
    st.grid_ymax = 2999;
    st.grid_dy = 1;
    // The grid arrays are sized after the dimensions are set, because they are allocated from
    // them.
    allocate_grid_arrays(st);
    for (int k = 1; k <= 12; ++k) st.surface_input_method(k) = kInputGridFile;
    CountingGraphic w;
    xsedit_form_load(st, w);
    EXPECT_EQ(st.current_line, 13);
    EXPECT_EQ(w.device.counts, std::vector<int>(12, 3000));
    w.device.counts.clear();
    // A zoom out redraws the view, and each profile again arrives as a single polyline.
    xsedit_zoom_out(st, w);
    EXPECT_EQ(w.device.counts, std::vector<int>(12, 3000));
}

// ---- zoom ------------------------------------------------------------------------

struct ZoomFixture : ::testing::Test {
    // Each test loads the default project into a 1000 x 700 window; first is the level-3 view that
    // load produces.
    EditorProject p;
    State& st = *p;
    RecordedGraphic w{1000, 700};
    Box first{-12.5, 85, 112.5, -2.5};
    void SetUp() override { xsedit_form_load(st, w); }
    // Arms Zoom In, then presses and releases at (x, y) in section units. The asserts show the
    // pending flag is set by arming and cleared by the release.
    void click(double x, double y) {
        xsedit_zoom_in(st, w);
        ASSERT_EQ(st.zoom_pending, 1);
        xsedit_mouse_press(st, w, kLeftButton, 0, x, y);
        xsedit_mouse_release(st, w, kLeftButton, 0, x, y);
        EXPECT_EQ(st.zoom_pending, 0);
    }
    Box shown() { return canvas_box(*w.canvas()); }
};

TEST_F(ZoomFixture, ClickCentresAHalfViewAndZoomOutReturns) {
    // Level 4 is half the first view, centred on the click: 50 ± 31.25 in Y and 40 ± 21.875 in Z.
    click(50, 40);
    EXPECT_EQ(st.zoom_level, 4);
    expect_box(shown(), {18.75, 61.875, 81.25, 18.125}, "level 4");
    EXPECT_NEAR(st.marker_size, 0.625, 1e-6);
    EXPECT_NEAR(st.snap_tolerance, 1.25, 1e-6);  // snapping keeps the first view's
    EXPECT_NEAR(st.view_width, 62.5, 1e-9);
    xsedit_zoom_out(st, w);
    EXPECT_EQ(st.zoom_level, 3);
    expect_box(shown(), first, "back");
    EXPECT_NEAR(st.marker_size, 1.25, 1e-6);
}

// Three clicks climb from level 3 to level 6.
TEST_F(ZoomFixture, FourClicksReachTheTopLevelAndZoomInIsDisabled) {
    click(50, 40);
    click(50, 40);
    click(50, 40);
    EXPECT_EQ(st.zoom_level, 6);
    EXPECT_TRUE(w.item(xs::kZoomIn).enabled);
    xsedit_zoom_in(st, w);
    // Arming at level 6 disables the item, because the click it waits for reaches level 7, the
    // top.
    EXPECT_FALSE(w.item(xs::kZoomIn).enabled);  // chosen at level 6
    xsedit_mouse_press(st, w, kLeftButton, 0, 50, 40);
    xsedit_mouse_release(st, w, kLeftButton, 0, 50, 40);
    EXPECT_EQ(st.zoom_level, 7);
    // Four halvings of the first view: 125 / 16 = 7.8125.
    EXPECT_NEAR(shown().right - shown().left, 125.0 / 16, 1e-9);
    // Another click at level 7 changes nothing.
    const Box top = shown();
    // Armed by hand, since the menu item is disabled, to show that a press at level 7 changes
    // nothing.
    st.zoom_pending = 1;
    xsedit_mouse_press(st, w, kLeftButton, 0, 0, 0);
    expect_box(shown(), top, "still level 7");
    xsedit_zoom_out(st, w);
    EXPECT_TRUE(w.item(xs::kZoomIn).enabled);
    EXPECT_EQ(st.zoom_level, 6);
}

TEST_F(ZoomFixture, ThreeZoomOutsWidenAboutTheCentreThenFitReturns) {
    // Each zoom out widens the view 1.5 times: 125, 187.5, 281.25, 421.875 and 87.5, 131.25,
    // 196.875, 295.3125.
    const double widths[] = {187.5, 281.25, 421.875};
    const double heights[] = {131.25, 196.875, 295.3125};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        xsedit_zoom_out(st, w);
        EXPECT_EQ(st.zoom_level, 2 - n);
        const Box b = shown();
        EXPECT_NEAR(b.right - b.left, widths[n], 1e-6);
        EXPECT_NEAR(b.top - b.bottom, heights[n], 1e-6);
        // The centre stays at the first view's: (-12.5 + 112.5) / 2 = 50 and (85 - 2.5) / 2 =
        // 41.25.
        EXPECT_NEAR((b.right + b.left) / 2, 50, 1e-6);
        EXPECT_NEAR((b.top + b.bottom) / 2, 41.25, 1e-6);
    }
    EXPECT_FALSE(w.item(xs::kZoomOut).enabled);
    // At level 0 the item is already disabled; calling it anyway leaves the level at 0.
    xsedit_zoom_out(st, w);
    EXPECT_EQ(st.zoom_level, 0);
    // Fit to screen goes straight back to level 3 and enables both zoom items again.
    xsedit_fit_to_screen(st, w);
    EXPECT_EQ(st.zoom_level, 3);
    EXPECT_TRUE(w.item(xs::kZoomOut).enabled);
    EXPECT_TRUE(w.item(xs::kZoomIn).enabled);
    expect_box(shown(), first, "fitted");
}

TEST_F(ZoomFixture, ClicksBelowTheFirstViewRetraceTheStack) {
    xsedit_zoom_out(st, w);
    xsedit_zoom_out(st, w);
    ASSERT_EQ(st.zoom_level, 1);
    // Below the first view, a click restores the next stored level, so where it falls does not
    // matter.
    click(-500, 900);  // wherever it falls
    EXPECT_EQ(st.zoom_level, 2);
    EXPECT_TRUE(w.item(xs::kZoomOut).enabled);
    click(0, 0);
    EXPECT_EQ(st.zoom_level, 3);
    expect_box(shown(), first, "first view again");
    // The view size kept from the second zoom-out is level 2's: the next click
    // makes a view 0.75 times the first.
    click(50, 40);
    const Box b = shown();
    // The next click halves the kept level-2 width: 187.5 / 2 = 93.75, that is 0.75 x 125.
    EXPECT_NEAR(b.right - b.left, 0.75 * 125, 1e-6);
    EXPECT_NEAR(b.top - b.bottom, 0.75 * 87.5, 1e-6);
}

TEST_F(ZoomFixture, ZoomInArmedSurvivesUntilTheReleaseOrThePromptCancel) {
    xsedit_zoom_in(st, w);
    // The prompt's Cancel disarms the pending zoom, so the following press leaves the level at 3.
    xsedit_prompt_cancel(st, w);
    EXPECT_EQ(st.zoom_pending, 0);
    xsedit_mouse_press(st, w, kLeftButton, 0, 50, 40);
    EXPECT_EQ(st.zoom_level, 3);
}

TEST_F(ZoomFixture, TheBackgroundImageKeepsItsPlaceInTheSection) {
    w.image_is_loaded = true;
    // The rectangle is in section units: left 0, top 60, width 100, height 50.
    w.image = DrawingRect{0, 60, 100, 50};
    click(50, 40);
    EXPECT_TRUE(w.image_visible);
    // After zooming, the image keeps its section coordinates and stays visible.
    EXPECT_EQ(w.image.left, 0);
    EXPECT_EQ(w.image.top, 60);
    EXPECT_EQ(w.image.width, 100);
    xsedit_zoom_out(st, w);
    xsedit_fit_to_screen(st, w);
    EXPECT_EQ(w.image.height, 50);
    EXPECT_TRUE(w.image_visible);
}

// ---- panel ---------------------------------------------------------------------

TEST(XseditPanel, RightButtonTogglesThePanelAndItCanBeDragged) {
    EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // A right press on the panel itself hides it.
    xsedit_frame_press(st, w, kRightButton, 1, 1);
    EXPECT_FALSE(w.control_visible(xs::kFrame));
    // On the drawing, the right button toggles the panel: shown, hidden, then shown again before
    // the drag.
    xsedit_mouse_press(st, w, kRightButton, 0, 50, 50);
    EXPECT_TRUE(w.control_visible(xs::kFrame));
    xsedit_mouse_press(st, w, kRightButton, 0, 50, 50);
    EXPECT_FALSE(w.control_visible(xs::kFrame));
    xsedit_mouse_press(st, w, kRightButton, 0, 50, 50);

    // A left press on the panel at (2, 3) starts a drag and disables the panel until the release.
    xsedit_frame_press(st, w, kLeftButton, 2, 3);
    EXPECT_EQ(st.frame_dragging, 1.0f);
    EXPECT_FALSE(w.control_enabled(xs::kFrame));
    xsedit_mouse_move(st, w, kLeftButton, 0, 40, 60);
    // In these numbers, left follows the pointer's x minus the grab's 2 and top follows its y plus
    // the grab's 3: 40 - 2 = 38, 60 + 3 = 63.
    EXPECT_EQ(w.places[xs::kFrame].left, 38);
    EXPECT_EQ(w.places[xs::kFrame].top, 63);
    // The release places the panel one last time (42 - 2, 62 + 3), then ends the drag and enables
    // the panel again.
    xsedit_mouse_release(st, w, kLeftButton, 0, 42, 62);
    EXPECT_EQ(w.places[xs::kFrame].left, 40);
    EXPECT_EQ(w.places[xs::kFrame].top, 65);
    EXPECT_EQ(st.frame_dragging, 0.0f);
    EXPECT_TRUE(w.control_enabled(xs::kFrame));
    EXPECT_TRUE(w.control_visible(xs::kFrame));
}

// ---- change of section and Cancel -------------------------------------------------

TEST(XseditSectionChange, StoresTheSectionWithTheValueBeingTypedAndLoadsTheNext) {
    EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // Set on so the check shows a section change stores, and so turns this flag off.
    p.main.solve_menu_enabled = true;
    // Z of point 1 of line 1 typed, not yet committed.
    xsedit_table(st).click_cell(2);
    // The text is only typed into the cell's editor; the change of section has to commit it.
    xsedit_table(st).edit_changed("7.25");
    xsedit_next_section(st, w);
    EXPECT_EQ(st.section_point_z(1, 1, 1), 7.25f);
    EXPECT_EQ(st.section_point_count(1, 1), 3);  // nothing appended
    EXPECT_EQ(st.current_section, 2);
    // reloads counts the editor reopening on another section.
    EXPECT_EQ(w.reloads, 1);
    EXPECT_FALSE(p.main.solve_menu_enabled);
    // From the last section the button goes to the first.
    st.current_section = 3;
    xsedit_next_section(st, w);
    EXPECT_EQ(st.current_section, 1);
    // A section that does not exist is not gone to.
    xsedit_goto_section(st, w, 4);
    EXPECT_EQ(st.current_section, 1);
    // The wrap reloaded once more, while the request for section 4 did not.
    EXPECT_EQ(w.reloads, 2);
}

TEST(XseditSectionChange, AReloadResetsClustersAndTheViewButKeepsTheStack) {
    EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    // Turned off so the reload can be seen to turn clusters back on.
    st.clusters_on = false;
    xsedit_zoom_in(st, w);
    xsedit_mouse_press(st, w, kLeftButton, 0, 50, 40);
    const Box level4 = level_box(st, 4);
    // Armed but never clicked: the pending flag survives the reload.
    xsedit_zoom_in(st, w);  // armed, not used
    xsedit_goto_section(st, w, 3);
    RecordedGraphic again;
    // The reload into a new recording stands in for the window reopening on section 3.
    xsedit_form_load(st, again);
    EXPECT_TRUE(st.clusters_on);
    // The view returns to the first level while the deeper level-4 box stays stored.
    EXPECT_EQ(st.zoom_level, 3);
    EXPECT_EQ(st.zoom_pending, 1);
    expect_box(level_box(st, 4), level4, "level 4 kept");
    EXPECT_EQ(st.line_point_z(1, 1), 13.0f);
}

TEST(XseditCancel, EndsTheChainWithoutStoring) {
    EditorProject p;
    State& st = *p;
    // A pending action and sliding-only mode are set, to show Cancel clears both.
    st.pending_action = kPendingNewDataSet;
    st.edit_sliding_surface_only = kTrue;
    RecordedGraphic w;
    xsedit_form_load(st, w);
    st.line_point_count(5) = 0;
    xsedit_cancel(st, w);
    EXPECT_EQ(st.pending_action, kPendingNone);
    EXPECT_EQ(st.edit_sliding_surface_only, kFalse);
    // Cancel unloads the editor exactly once.
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.section_point_count(1, 5), 3);
}

}  // namespace
}  // namespace vek
