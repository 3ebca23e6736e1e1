// The cross-section editor's commands without windows: Continue by the chain
// that opened the editor, Help, line navigation, the four copies and Clusters.
#include "xsedit/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/state.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using Points = std::vector<std::pair<float, float>>;

struct CommandFixture : ::testing::Test {
    test::EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    RecordedViews views;
    ScriptedDialogs dialogs;

    void SetUp() override {
        st.services.views = &views;
        st.services.dialogs = &dialogs;
    }
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }
    void load() { xsedit_form_load(st, w); }
    Points line(int k) const {
        Points out;
        for (int i = 1; i <= st.line_point_count(k); ++i) out.emplace_back(st.line_point_y(k, i), st.line_point_z(k, i));
        return out;
    }
    void set_line(int k, const Points& pts) {
        st.line_point_count(k) = static_cast<std::int16_t>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            st.line_point_y(k, static_cast<int>(i + 1)) = pts[i].first;
            st.line_point_z(k, static_cast<int>(i + 1)) = pts[i].second;
        }
        xsedit_table_fill(st);
    }
};

// ---- Continue -------------------------------------------------------------------------

// The project's sections hold line k at Z = 10 k + s on section s (X = 20 (s - 1)),
// at Y = 10, 50, 90; the grid rows lie at X = 0, 10, .., 40 and the columns at
// Y = 0, 10, .., 100. The ground (line 3) of section 1 is raised to 40 at Y = 50
// in the working copy before Continue.
struct ContinueCase {
    const char* name;
    std::int16_t pending;
    bool sliding_only;
    int grid_rows;
    EditorFinish finish;
    std::vector<std::string> views_calls;
    std::int16_t pending_after;
};

class ContinueByChain : public CommandFixture, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueByChain, StoresTheSectionAndFinishesTheChain) {
    const ContinueCase& c = GetParam();
    st.pending_action = c.pending;
    st.edit_sliding_surface_only = c.sliding_only ? kTrue : kFalse;
    if (c.grid_rows == 1) {
        // One grid row at X = 0: section 1 lies on it.
        st.grid_rows = 1;
        st.grid_xmax = 0;
    }
    load();
    ASSERT_EQ(st.current_line, c.sliding_only ? 5 : 1);
    EXPECT_EQ(xsedit_finish_of(st), c.finish);
    // The ground of section 1 peaks at 40; the sliding surface dips to 21.
    st.line_point_z(3, 2) = 40;
    set_line(5, {{0, 31}, {50, 21}, {100, 31}});
    // A value typed into the table and not yet committed: Z of the current
    // line's first point.
    xsedit_table(st).click_cell(2);
    xsedit_table(st).edit_changed(c.sliding_only ? "30.5" : "9.5");
    if (c.finish == EditorFinish::Composite) p.main.missing_windows.clear();

    xsedit_continue(st, w);

    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.edit_sliding_surface_only, kFalse);
    EXPECT_EQ(st.pending_action, c.pending_after);
    EXPECT_EQ(views.calls, c.views_calls);
    // Written back, the typed value with it, nothing appended.
    EXPECT_EQ(st.section_point_z(1, 2, 3), 40.0f);
    EXPECT_EQ(st.section_point_count(1, 5), 3);
    EXPECT_EQ(st.section_point_z(1, 2, 5), 21.0f);
    if (c.sliding_only) EXPECT_EQ(st.section_point_z(1, 1, 5), 30.5f);
    else EXPECT_EQ(st.section_point_z(1, 1, 1), 9.5f);
    EXPECT_EQ(st.section_point_count(1, c.sliding_only ? 5 : 1), 3);

    switch (c.finish) {
    case EditorFinish::Layers:
        // The ground rebuilt from its lines: at X = 0 it rises from 31 (Y = 10)
        // to 40 (Y = 50): 31 + 9 x 20 / 40 = 35.5 at Y = 30; at X = 10, half
        // way to section 2 (32 all along): (40 + 32) / 2 = 36 at Y = 50.
        EXPECT_FLOAT_EQ(st.surface_elevation(1, 4, 3), 35.5f);
        if (c.grid_rows > 1) {
            EXPECT_FLOAT_EQ(st.surface_elevation(2, 6, 3), 36.0f);
        }
        EXPECT_EQ(st.view_code, 5);
        EXPECT_FALSE(p.main.solve_menu_enabled);
        EXPECT_TRUE(p.main.opened_windows.empty());
        break;
    case EditorFinish::General:
    case EditorFinish::Composite:
        // The sliding surface from its lines at X = 0: 30.5 at Y = 0, 21 at
        // Y = 50, so 30.5 - 9.5 x 20 / 50 = 26.7 at Y = 20; on the ground (30
        // on the grid) where its line lies above it.
        EXPECT_NEAR(st.surface_elevation(1, 3, 5), 26.7f, 1e-5);
        EXPECT_FLOAT_EQ(st.surface_elevation(1, 6, 5), 21.0f);
        EXPECT_FLOAT_EQ(st.surface_elevation(1, 1, 5), 30.0f);
        EXPECT_EQ(st.surface_type, 4);
        EXPECT_EQ(st.sliding_surface_defined, kTrue);
        if (c.finish == EditorFinish::General) {
            EXPECT_TRUE(p.main.solve_menu_enabled);
            EXPECT_TRUE(p.main.solve_single_trial_enabled);
            EXPECT_TRUE(p.main.opened_windows.empty());
        } else {
            EXPECT_FALSE(p.main.solve_menu_enabled);
            EXPECT_EQ(p.main.opened_windows, std::vector<std::string>{"vek_wedg"});
        }
        break;
    }
    if (c.grid_rows == 1 && !c.views_calls.empty()) {
        EXPECT_EQ(views.window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ContinueByChain,
    ::testing::Values(
        ContinueCase{"NewProject", 2, false, 5, EditorFinish::Layers, {"draw_isometry 3"}, 0},
        ContinueCase{"FromTheEditMenu", 0, false, 5, EditorFinish::Layers, {"draw_isometry 3"}, 0},
        ContinueCase{"OneRow", 0, false, 1, EditorFinish::Layers, {"draw_longitudinal_section"}, 0},
        // A code another chain left while the editor was open: the edited lines
        // still reach the surfaces.
        ContinueCase{"StaleCodeInLayerMode", 3, false, 5, EditorFinish::Layers, {"draw_isometry 3"}, 0},
        ContinueCase{"General", 7, true, 5, EditorFinish::General, {"draw_isometry 5"}, 0},
        ContinueCase{"GeneralOneRow", 7, true, 1, EditorFinish::General, {"draw_longitudinal_section"}, 0},
        ContinueCase{"Composite", 4, true, 5, EditorFinish::Composite, {}, 4},
        // Surface-only mode with a code another window left meanwhile: the
        // general surface is built all the same.
        ContinueCase{"SurfaceOnlyWithStaleCode", 1, true, 5, EditorFinish::General, {"draw_isometry 5"}, 0},
        ContinueCase{"SurfaceOnlyWithNoCode", 0, true, 5, EditorFinish::General, {"draw_isometry 5"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandFixture, CompositeWithoutTheWedgeWindowBuildsTheGeneralSurfaceAndSaysSo) {
    st.pending_action = 4;
    st.edit_sliding_surface_only = kTrue;
    p.main.missing_windows.insert("vek_wedg");
    load();
    dialogs.expect_message("The Wedge Planes window is not part of this version");
    xsedit_continue(st, w);
    EXPECT_EQ(st.pending_action, 0);
    EXPECT_TRUE(p.main.solve_menu_enabled);
    EXPECT_EQ(views.calls, std::vector<std::string>{"draw_isometry 5"});
}

TEST_F(CommandFixture, HelpTopicFollowsTheChain) {
    struct Case {
        std::int16_t pending;
        bool sliding_only;
        int context;
    };
    for (const Case& c : {Case{4, true, 50}, Case{7, true, 48}, Case{0, false, 34}, Case{2, false, 34},
                          Case{7, false, 48}, Case{4, false, 50}, Case{1, true, 48}}) {
        st.pending_action = c.pending;
        st.edit_sliding_surface_only = c.sliding_only ? kTrue : kFalse;
        dialogs.expect_help(c.context);
        xsedit_help(st);
    }
}

}  // namespace
}  // namespace vek
