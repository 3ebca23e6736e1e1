/*
 * Tests the rebuild of the project's surfaces on a 2 x 3 grid: lines of the cross-sections
 * interpolated over the grid, surfaces given at a constant depth, surfaces read from grid files,
 * and layers that cross being lowered, with the messages this raises. Each test builds a project
 * with make_project, attaches the fixture's scripted dialogs, recorded main window and recorded
 * pointer, and queues each expected message before the rebuild. It ends by checking that
 * dialogs.verify() reports nothing. The numbering of the surfaces follows make_project: layers
 * from the bottom up with the ground last, then the piezometric surfaces, then the sliding
 * surface.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "model/grid_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "surface_test_project.h"

namespace vek {
namespace {

using test::GridSpec;
using test::make_project;

// Grid of 2 rows (X 0 and 10) and 3 columns (Y 0, 5, 10).
const GridSpec kGrid{2, 3, 0, 10, 0, 10};

// A level line of elevation z on both sections.
void level(State& st, int k, float z) {
    // Points are (Y, Z) pairs: section 1 lies on the grid row at X = 0 and section 2 on the row at
    // X = 10, so both rows get the same flat line.
    test::set_line(st, 1, k, {{0, z}, {10, z}});
    test::set_line(st, 2, k, {{0, z}, {10, z}});
}

// Row i of z is the grid row at X = 0 or X = 10, and column j is the node at Y = 0, 5 or 10,
// matching surface_elevation(i, j, k).
void expect_surface(const State& st, int k, const float (&z)[2][3], const char* what) {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_FLOAT_EQ(st.surface_elevation(i, j, k), z[i - 1][j - 1]) << what << " at (" << i << ", " << j << ")";
}

// Marks the text as exact, with an Ok button and an empty title, so a message that differs even in
// spacing does not match.
void expect_exact_message(ScriptedDialogs& d, const std::string& text) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.exact = true;
    e.buttons = MessageButtons::Ok;
    e.title = "";
    d.expect(e);
}

// The fakes live in the fixture and are destroyed after each test body, so they outlast the State
// that points at them through attach.
struct RebuildTest : ::testing::Test {
    ScriptedDialogs dialogs;
    RecordedMainWindow main_window;
    RecordedPointer pointer;
    void attach(State& st) {
        st.services.dialogs = &dialogs;
        st.services.main_window = &main_window;
        st.services.pointer = &pointer;
    }
};

TEST_F(RebuildTest, LayerTopsAtConstantDepthHangFromTheFirstSurfaceGivenOtherwise) {
    auto st = make_project(3, 0, kGrid);
    attach(*st);
    // Ground from sections: 20 at X = 0, 30 at X = 10.
    test::set_line(*st, 1, 3, {{0, 20}, {10, 20}});
    test::set_line(*st, 2, 3, {{0, 30}, {10, 30}});
    st->surface_input_method(2) = kInputConstantDepth;
    st->surface_depth(2) = 5;
    st->surface_input_method(1) = kInputConstantDepth;
    st->surface_depth(1) = 2;
    // The surfaces are worked out from the top down: layer 2 is 20 - 5 = 15 and 30 - 5 = 25, and
    // layer 1 then takes its depth from that result, giving 13 and 23.
    rebuild_all_surfaces(*st);
    expect_surface(*st, 3, {{20, 20, 20}, {30, 30, 30}}, "ground");
    expect_surface(*st, 2, {{15, 15, 15}, {25, 25, 25}}, "layer 2, 5 below the ground");
    expect_surface(*st, 1, {{13, 13, 13}, {23, 23, 23}}, "layer 1, 2 below layer 2");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, PiezometricSurfacesAtConstantDepth) {
    auto st = make_project(1, 2, kGrid);
    attach(*st);
    level(*st, 1, 10);
    st->surface_input_method(2) = kInputConstantDepth;
    st->surface_depth(2) = 3;
    st->surface_input_method(3) = kInputConstantDepth;
    st->surface_depth(3) = 2;
    rebuild_all_surfaces(*st);
    // The ground is 10, so the first surface is 10 - 3 = 7, and the second is 7 - 2 = 5 because it
    // hangs from the first, not from the ground.
    expect_surface(*st, 2, {{7, 7, 7}, {7, 7, 7}}, "first piezometric surface, 3 below the ground");
    expect_surface(*st, 3, {{5, 5, 5}, {5, 5, 5}}, "second, 2 below the first");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, CrossingLayerIsLoweredAndReportedAtEveryRebuild) {
    auto st = make_project(2, 0, kGrid);
    attach(*st);
    level(*st, 2, 11);
    // Layer 1 rises from 10 to 12 along Y: above layer 2 beyond Y = 5.
    test::set_line(*st, 1, 1, {{0, 10}, {10, 12}});
    test::set_line(*st, 2, 1, {{0, 10}, {10, 12}});
    // The section lines still rise above layer 2, so the conflict is found again and reported on
    // each rebuild. Layer 1 at Y = 0, 5, 10 is 10, 11, 12, clipped to 11 wherever it passes layer
    // 2.
    for (int pass = 0; pass < 2; ++pass) {
        expect_exact_message(dialogs, "Line crossing conflict has been corrected by adjusting surface  1");
        rebuild_all_surfaces(*st);
        expect_surface(*st, 1, {{10, 11, 11}, {10, 11, 11}}, "layer 1");
        expect_surface(*st, 2, {{11, 11, 11}, {11, 11, 11}}, "layer 2");
        EXPECT_EQ(dialogs.verify(), "") << "pass " << pass;
    }
}

TEST_F(RebuildTest, CorrectionsRunFromTheTopDownOneMessagePerLayer) {
    auto st = make_project(3, 0, kGrid);
    attach(*st);
    level(*st, 3, 10);
    level(*st, 2, 12);
    level(*st, 1, 11);
    // Layer 2 at 12 is above the ground at 10 and goes down to 10; layer 1 at 11 is then above the
    // lowered layer 2 and goes down to 10 as well.
    expect_exact_message(dialogs, "Line crossing conflict has been corrected by adjusting surface  2");
    expect_exact_message(dialogs, "Line crossing conflict has been corrected by adjusting surface  1");
    rebuild_all_surfaces(*st);
    expect_surface(*st, 2, {{10, 10, 10}, {10, 10, 10}}, "layer 2");
    expect_surface(*st, 1, {{10, 10, 10}, {10, 10, 10}}, "layer 1");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, LayerGoesToTheLowestOfAllHigherTops) {
    auto st = make_project(3, 0, kGrid);
    attach(*st);
    level(*st, 3, 20);
    level(*st, 2, 10);
    level(*st, 1, 15);  // under the ground, above layer 2
    expect_exact_message(dialogs, "Line crossing conflict has been corrected by adjusting surface  1");
    rebuild_all_surfaces(*st);
    expect_surface(*st, 2, {{10, 10, 10}, {10, 10, 10}}, "layer 2");
    expect_surface(*st, 1, {{10, 10, 10}, {10, 10, 10}}, "layer 1");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, GridFileLayerIsNeverLoweredButALowerLayerGoesToTheLowestTopAbove) {
    auto st = make_project(3, 0, kGrid);
    attach(*st);
    level(*st, 3, 20);
    st->surface_input_method(2) = kInputGridFile;
    test::fill_surface(*st, 2, 15);
    // Layer 2 comes from a grid file and keeps its 25 above the ground, and no message is queued
    // for it. Layer 1 at 22 takes the lowest top above it: min(20, 25) = 20 at node (1, 1) and 15
    // at every other node.
    st->surface_elevation(1, 1, 2) = 25;  // above the ground
    level(*st, 1, 22);
    expect_exact_message(dialogs, "Line crossing conflict has been corrected by adjusting surface  1");
    rebuild_all_surfaces(*st);
    expect_surface(*st, 2, {{25, 15, 15}, {15, 15, 15}}, "grid-file layer 2");
    expect_surface(*st, 1, {{20, 15, 15}, {15, 15, 15}}, "layer 1");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, LayerWithoutPointsOnSectionOneIsCorrectedSilently) {
    auto st = make_project(2, 0, kGrid);
    attach(*st);
    level(*st, 2, 10);
    st->surface_input_method(1) = kInputConstantDepth;
    // At -2, layer 1 would lie at 12, above the ground at 10. It is lowered to 10, and since this
    // test queues no message, the correction must raise no dialog.
    st->surface_depth(1) = -2;  // 2 above the ground
    rebuild_all_surfaces(*st);
    expect_surface(*st, 1, {{10, 10, 10}, {10, 10, 10}}, "layer 1");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, BlankNodesOfGridFileSurfacesTakeTheBaseElevation) {
    auto st = make_project(1, 1, kGrid);
    attach(*st);
    st->base_z = -7.5f;
    st->surface_input_method(1) = kInputGridFile;
    test::fill_surface(*st, 1, 4);
    // After the rebuild these blank nodes hold base_z, -7.5. The piezometric surface is 4 - 3 = 1
    // at the other nodes and -7.5 - 3 = -10.5 at the blank ones.
    st->surface_elevation(1, 2, 1) = kGrdBlankValue;
    st->surface_elevation(2, 3, 1) = kGrdBlankValue;
    // A piezometric surface 3 below the ground hangs from the base elevation at
    // the blank nodes, not from the blank value.
    st->surface_input_method(2) = kInputConstantDepth;
    st->surface_depth(2) = 3;
    rebuild_all_surfaces(*st);
    expect_surface(*st, 1, {{4, -7.5f, 4}, {4, 4, -7.5f}}, "ground from its grid file");
    expect_surface(*st, 2, {{1, -10.5f, 1}, {1, 1, -10.5f}}, "piezometric surface");
    std::uint32_t bits;
    // The blank value is compared bit for bit, copying the float's storage with memcpy rather than
    // comparing floats.
    std::memcpy(&bits, &st->grd_blank_value, sizeof bits);
    EXPECT_EQ(bits, 0x7EFFFFEEu);
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, SolveMenuDisabledOnlyWithoutASlidingSurface) {
    for (Flag defined : {kFalse, kTrue}) {
        auto st = make_project(1, 0, kGrid);
        attach(*st);
        st->sliding_surface_defined = defined;
        // The menu is set to enabled before each rebuild, so the result shows whether the rebuild
        // turned it off.
        main_window.solve_menu_enabled = true;
        rebuild_all_surfaces(*st);
        EXPECT_EQ(main_window.solve_menu_enabled, defined == kTrue);
    }
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, BusyPointerWhileItRuns) {
    auto st = make_project(1, 0, kGrid);
    attach(*st);
    rebuild_all_surfaces(*st);
    // A single busy call matched by a single restore leaves the pointer as it was before the
    // rebuild.
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_EQ(pointer.restore_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
}

TEST_F(RebuildTest, CrossSectionBasedSlidingSurfaceIsInterpolated) {
    auto st = make_project(1, 0, kGrid);
    attach(*st);
    level(*st, 1, 10);
    test::set_line(*st, 1, 2, {{0, 2}, {10, 4}});
    test::set_line(*st, 2, 2, {{0, 2}, {10, 4}});
    // The -1 fill shows any node the interpolation misses. The line from 2 at Y = 0 to 4 at Y = 10
    // gives 3 at Y = 5.
    test::fill_surface(*st, 2, -1);
    rebuild_all_surfaces(*st);
    expect_surface(*st, 2, {{2, 3, 4}, {2, 3, 4}}, "sliding surface");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(RebuildTest, SurfacesBelowTheSlidingSurfaceQuietly) {
    auto st = make_project(2, 0, kGrid);
    attach(*st);
    level(*st, 2, 11);
    level(*st, 1, 12);               // crosses layer 2: lowered, but no message here
    level(*st, 3, 5);                // the sliding surface's own lines
    test::fill_surface(*st, 3, -1);  // ... are not interpolated
    main_window.solve_menu_enabled = true;
    // Unlike rebuild_all_surfaces, this lowers crossing layers without a message. It leaves the
    // sliding surface's -1 values as they were, does not change the solve menu and never sets the
    // busy pointer.
    rebuild_surfaces_below_sliding_surface(*st);
    expect_surface(*st, 2, {{11, 11, 11}, {11, 11, 11}}, "ground");
    expect_surface(*st, 1, {{11, 11, 11}, {11, 11, 11}}, "layer 1");
    expect_surface(*st, 3, {{-1, -1, -1}, {-1, -1, -1}}, "sliding surface");
    EXPECT_TRUE(main_window.solve_menu_enabled);
    EXPECT_EQ(pointer.busy_calls, 0);
    EXPECT_EQ(dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
