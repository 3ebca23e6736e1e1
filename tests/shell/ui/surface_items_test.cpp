// The sliding-surface and search set-up items of the main window's menus: what
// each sets in the project and on the search picture before the window it
// opens, as that window finds them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "model/state.h"
#include "model/window_names.h"
#include "render/view_port.h"
#include "shell/ui/vek_amain.h"

namespace vek {
namespace {

// One menu item's expectations: the window its opener must be called with, whether the search
// picture is shown and raised first, and the pending_action, keep_scale, view_code and
// search-picture caption the project holds when that window opens.
struct SetupCase {
    const char* item;
    const char* window;
    bool picture;  // the search picture is shown and raised
    std::int16_t pending_action;
    Flag keep_scale;
    std::int16_t view_code;
    const char* caption;  // of the search picture
};

// What the window sees when it opens.
struct Seen {
    std::string window;
    std::int16_t pending_action = -1;
    Flag keep_scale = 1;
    std::int16_t view_code = -1;
    std::string caption;
    std::vector<std::string> calls;
    float toe_thrust = -1, crack_thrust = -1;
    std::int16_t vertical_skipped = -1, horizontal_skipped = -1;
};

// Parameterised over SetupCase; each instance is named after its item string by the name generator
// passed to INSTANTIATE_TEST_SUITE_P.
class SurfaceSetupItem : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SurfaceSetupItem, SetsTheProjectThenOpensItsWindow) {
    const SetupCase& c = GetParam();
    test::Grid g;
    g.rows = 3;
    g.xmax = 20;
    // The project starts with values that most cases do not expect: keep_scale true, view_code 9,
    // pending_action 99 and caption "BEFORE". Every case must therefore change pending_action and
    // keep_scale, while a case that expects 9 or "BEFORE" shows the item left those alone.
    auto st = test::make_project(g);
    st->title_shown = 1;
    st->external_force_count = 1;
    st->external_force_vertical_skipped(1) = 1;
    st->external_force_horizontal_skipped(1) = 1;
    // The row thrusts and the skipped flags of external force 1 stand in for the forces of a last
    // solution; every case expects all four back at zero.
    st->row_toe_thrust(2) = 40;
    st->row_crack_thrust(2) = 12;
    st->keep_scale = kTrue;
    st->view_code = 9;
    st->pending_action = 99;
    RecordedViews views;
    views.set_window_caption(ViewWindow::PicSer, "BEFORE");
    st->services.views = &views;
    {
        vek_AMain main(*st);
        Seen seen;
        for (const char* w :
             {window_names::kSingleEllipsoid, window_names::kGridSearchSetup, window_names::kAutoSearchSetup,
              window_names::kWedgePlanes, window_names::kGeneralSurface})
            main.set_window_opener(w, [&, w] {
                seen.window = w;
                seen.pending_action = st->pending_action;
                seen.keep_scale = st->keep_scale;
                seen.view_code = st->view_code;
                seen.caption = views.window_caption(ViewWindow::PicSer);
                // A copy of the calls made on the recorded views so far, which holds exactly what
                // happened before the window opened.
                seen.calls = views.calls;
                seen.toe_thrust = st->row_toe_thrust(2);
                seen.crack_thrust = st->row_crack_thrust(2);
                seen.vertical_skipped = st->external_force_vertical_skipped(1);
                seen.horizontal_skipped = st->external_force_horizontal_skipped(1);
            });
        // ASSERT, because if the click is not handled nothing was recorded and every check below
        // would fail for the same reason.
        ASSERT_TRUE(main.click(c.item));
        EXPECT_EQ(seen.window, c.window);
        EXPECT_EQ(seen.pending_action, c.pending_action);
        EXPECT_EQ(seen.keep_scale, c.keep_scale);
        EXPECT_EQ(seen.view_code, c.view_code);
        EXPECT_EQ(seen.caption, c.caption);
        const std::vector<std::string> raised = {"show vek_picser", "front vek_picser"};
        // Items that use the picture must show it and then bring it to the front, in that order;
        // the others must make no view calls at all.
        EXPECT_EQ(seen.calls, c.picture ? raised : std::vector<std::string>{});
        // The forces of the last solution are cleared.
        EXPECT_EQ(seen.toe_thrust, 0.0f);
        EXPECT_EQ(seen.crack_thrust, 0.0f);
        EXPECT_EQ(seen.vertical_skipped, 0);
        EXPECT_EQ(seen.horizontal_skipped, 0);
    }
    st->services = Services{};
}

// Pairs such as Solve_grid_search and Solve_grid_search_comp open the same window and differ here
// only in pending_action and caption. The composite ellipsoid item is the one case that expects
// keep_scale to be true.
INSTANTIATE_TEST_SUITE_P(
    Items, SurfaceSetupItem,
    ::testing::Values(
        SetupCase{"Edit_Sliding_surface_ellipsoid", window_names::kSingleEllipsoid, true, 0, kFalse, 3,
                  "ELLIPSOIDAL SURFACE"},
        SetupCase{"Solve_grid_search", window_names::kGridSearchSetup, true, 0, kFalse, 9, "ELLIPSOIDAL GRID-SEARCH"},
        SetupCase{"Solve_auto_search", window_names::kAutoSearchSetup, true, 0, kFalse, 9, "ELLIPSOIDAL AUTO-SEARCH"},
        SetupCase{"Edit_Sliding_surface_wedge", window_names::kWedgePlanes, false, 0, kFalse, 9, "BEFORE"},
        SetupCase{"Edit_Sliding_surface_general", window_names::kGeneralSurface, false, 7, kFalse, 9, "BEFORE"},
        // The composite surface keeps the scale of the picture.
        SetupCase{"Edit_Sliding_surface_composite", window_names::kSingleEllipsoid, true, 3, kTrue, 9,
                  "COMPOSITE SURFACE"},
        SetupCase{"Solve_grid_search_comp", window_names::kGridSearchSetup, true, 5, kFalse, 9, "BEFORE"},
        SetupCase{"Solve_auto_search_comp", window_names::kAutoSearchSetup, true, 6, kFalse, 9, "BEFORE"},
        SetupCase{"Edit_Sliding_surface_comp_general", window_names::kGeneralSurface, false, 4, kFalse, 9, "BEFORE"}),
    [](const auto& info) { return std::string(info.param.item); });

}  // namespace
}  // namespace vek
