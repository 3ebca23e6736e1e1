// The cross-section editor's commands without windows: Continue by the chain
// that opened the editor, Help, line navigation, the four copies and Clusters.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editors/section_editor_port.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/main_commands.h"
#include "xsedit/commands.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using Points = test::LinePoints;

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
    Points line(int k) const { return test::line_points(st, k); }
    void set_line(int k, const Points& pts) {
        test::set_line_points(st, k, pts);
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
        EXPECT_EQ(st.view_code, kViewIsometry);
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
        EXPECT_EQ(st.surface_type, kSurfaceGeneral);
        EXPECT_EQ(st.sliding_surface_defined, kTrue);
        if (c.finish == EditorFinish::General) {
            EXPECT_TRUE(p.main.solve_menu_enabled);
            EXPECT_TRUE(p.main.solve_single_trial_enabled);
            EXPECT_TRUE(p.main.opened_windows.empty());
        } else {
            EXPECT_FALSE(p.main.solve_menu_enabled);
            EXPECT_EQ(p.main.opened_windows, std::vector<std::string>{window_names::kWedgePlanes});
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
    st.pending_action = kPendingCompositeGeneral;
    st.edit_sliding_surface_only = kTrue;
    p.main.missing_windows.insert(window_names::kWedgePlanes);
    load();
    dialogs.expect_message("The Wedge Planes window is not part of this version");
    xsedit_continue(st, w);
    EXPECT_EQ(st.pending_action, kPendingNone);
    EXPECT_TRUE(p.main.solve_menu_enabled);
    EXPECT_EQ(views.calls, std::vector<std::string>{"draw_isometry 5"});
}

// ---- a general surface without a line on every section -------------------------------

// The message of Continue for a sliding surface lacking its line on section s.
DialogExpectation missing_line_message(const char* section) {
    return DialogExpectation{.text = std::string("The sliding surface needs a line of two or more points on every "
                                                 "cross-section. Cross-section ") +
                                     section + " has fewer.",
                             .exact = true,
                             .buttons = MessageButtons::Ok,
                             .icon = MessageIcon::Exclamation};
}

struct MissingLineCase {
    const char* name;
    std::int16_t pending;
    int section;        // the section whose sliding-surface line is cut short
    int points_left;    // 0 or 1 points kept on it
    const char* named;  // the section the message names
};

class ContinueWithoutEveryLine : public CommandFixture, public ::testing::WithParamInterface<MissingLineCase> {};

// Nothing is built, Solve stays disabled and the editor stays open in its chain;
// once the line is there, Continue builds the surface.
TEST_P(ContinueWithoutEveryLine, BuildsNothingAndKeepsTheEditorOpen) {
    const MissingLineCase& c = GetParam();
    st.pending_action = c.pending;
    st.edit_sliding_surface_only = kTrue;
    p.main.missing_windows.clear();
    p.main.solve_menu_enabled = true;
    p.main.solve_single_trial_enabled = true;
    if (c.section != 1) st.section_point_count(c.section, 5) = static_cast<std::int16_t>(c.points_left);
    load();
    ASSERT_EQ(st.current_line, 5);
    // On the section on show the line is cut short in the editor.
    if (c.section == 1) set_line(5, c.points_left == 0 ? Points{} : Points{{50, 21}});

    dialogs.expect(missing_line_message(c.named));
    xsedit_continue(st, w);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(w.unloads, 0);
    EXPECT_EQ(st.pending_action, c.pending);
    EXPECT_EQ(st.edit_sliding_surface_only, kTrue);
    EXPECT_FALSE(p.main.solve_menu_enabled);
    EXPECT_FALSE(p.main.solve_single_trial_enabled);
    EXPECT_TRUE(p.main.opened_windows.empty());
    EXPECT_TRUE(views.calls.empty());
    // The sliding surface keeps what it held (28 everywhere): not interpolated.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 11; ++j) ASSERT_EQ(st.surface_elevation(i, j, 5), 28.0f) << i << "," << j;
    // The section on show is written back as edited.
    EXPECT_EQ(st.section_point_count(1, 5), c.section == 1 ? c.points_left : 3);

    // The line completed (on section 1 in the editor, elsewhere as a change of
    // section would have written it), Continue goes on with the chain.
    if (c.section == 1) set_line(5, {{10, 21}, {90, 21}});
    else st.section_point_count(c.section, 5) = 3;
    xsedit_continue(st, w);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.edit_sliding_surface_only, kFalse);
    if (c.pending == 4) {
        EXPECT_EQ(st.pending_action, kPendingCompositeGeneral);
        EXPECT_EQ(p.main.opened_windows, std::vector<std::string>{window_names::kWedgePlanes});
    } else {
        EXPECT_EQ(st.pending_action, kPendingNone);
        EXPECT_TRUE(p.main.solve_menu_enabled);
        EXPECT_TRUE(p.main.solve_single_trial_enabled);
        EXPECT_EQ(views.calls, std::vector<std::string>{"draw_isometry 5"});
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, ContinueWithoutEveryLine,
                         ::testing::Values(MissingLineCase{"GeneralNoLineOnSection2", 7, 2, 0, " 2"},
                                           MissingLineCase{"GeneralOnePointOnSection3", 7, 3, 1, " 3"},
                                           MissingLineCase{"GeneralNoLineOnTheSectionShown", 7, 1, 0, " 1"},
                                           MissingLineCase{"GeneralOnePointOnTheSectionShown", 7, 1, 1, " 1"},
                                           MissingLineCase{"CompositeNoLineOnSection2", 4, 2, 0, " 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandFixture, AxisymmetricSurfacesNeedTheLineOfTheFirstSectionAlone) {
    st.interpolation_method = 3;
    st.pending_action = kPendingGeneralSurface;
    st.edit_sliding_surface_only = kTrue;
    st.section_point_count(2, 5) = 0;
    st.section_point_count(3, 5) = 1;
    load();
    xsedit_continue(st, w);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.pending_action, kPendingNone);
    EXPECT_TRUE(p.main.solve_menu_enabled);
}

TEST_F(CommandFixture, TheLayersEditorUnderAStaleGeneralCodeStoresTheLayersAndBuildsNoSurface) {
    st.pending_action = kPendingGeneralSurface;
    st.section_point_count(2, 5) = 0;
    load();
    ASSERT_EQ(xsedit_finish_of(st), EditorFinish::General);
    st.line_point_z(3, 2) = 40;
    dialogs.expect(missing_line_message(" 2"));
    xsedit_continue(st, w);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.pending_action, kPendingNone);
    EXPECT_EQ(st.view_code, kViewIsometry);
    EXPECT_EQ(views.calls, std::vector<std::string>{"draw_isometry 3"});
    EXPECT_FALSE(p.main.solve_menu_enabled);
    // The ground rebuilt from its lines (31 at Y = 10 up to 40 at Y = 50 on
    // section 1): 35.5 at Y = 30.
    EXPECT_FLOAT_EQ(st.surface_elevation(1, 4, 3), 35.5f);
}

// Cancel from the sliding surface alone: without a line on every section the
// surface is left undefined (nothing on the grid, Solve disabled); with them it
// stays as the general surface window built it.
TEST_F(CommandFixture, CancelLeavesASurfaceWithoutItsLinesUndefined) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "every line" : "section 2 without a line");
        test::EditorProject q;
        State& s = *q;
        RecordedGraphic g;
        s.services.views = &views;
        s.services.dialogs = &dialogs;
        s.pending_action = kPendingGeneralSurface;
        s.edit_sliding_surface_only = kTrue;
        if (!complete) s.section_point_count(2, 5) = 0;
        q.main.solve_menu_enabled = complete;
        q.main.solve_single_trial_enabled = complete;
        xsedit_form_load(s, g);
        xsedit_cancel(s, g);
        EXPECT_EQ(g.unloads, 1);
        EXPECT_EQ(s.pending_action, kPendingNone);
        EXPECT_EQ(s.edit_sliding_surface_only, kFalse);
        EXPECT_EQ(s.sliding_surface_defined, complete ? kTrue : kFalse);
        EXPECT_EQ(q.main.solve_menu_enabled, complete);
        EXPECT_EQ(q.main.solve_single_trial_enabled, complete);
        EXPECT_EQ(s.surface_elevation(3, 6, 5), complete ? 28.0f : 0.0f);
        EXPECT_EQ(s.surface_elevation(3, 6, 3), 30.0f);  // the ground stays
    }
}

TEST_F(CommandFixture, ContinueAndAChangeOfSectionWaitWhileASolutionRuns) {
    st.pending_action = kPendingNewDataSet;
    load();
    st.line_point_count(1) = 1;
    st.solution_running = kTrue;
    dialogs.expect_message(kRefusedWhileRunning).expect_message(kRefusedWhileRunning);
    xsedit_continue(st, w);
    xsedit_next_section(st, w);
    EXPECT_EQ(w.unloads, 0);
    EXPECT_EQ(w.reloads, 0);
    EXPECT_EQ(st.pending_action, kPendingNewDataSet);
    EXPECT_EQ(st.section_point_count(1, 1), 3);
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(CommandFixture, HelpTopicFollowsTheChain) {
    struct Case {
        std::int16_t pending;
        bool sliding_only;
        int context;
    };
    for (const Case& c :
         {Case{kPendingCompositeGeneral, true, kTopicCompositeGeneralWedge},
          Case{kPendingGeneralSurface, true, kTopicGeneralSurface}, Case{kPendingNone, false, kTopicCrossSectionEditor},
          Case{kPendingNewDataSet, false, kTopicCrossSectionEditor},
          Case{kPendingGeneralSurface, false, kTopicGeneralSurface},
          Case{kPendingCompositeGeneral, false, kTopicCompositeGeneralWedge},
          Case{kPendingControlParameters, true, kTopicGeneralSurface}}) {
        st.pending_action = c.pending;
        st.edit_sliding_surface_only = c.sliding_only ? kTrue : kFalse;
        dialogs.expect_help(c.context);
        xsedit_help(st);
    }
}

// ---- lines -------------------------------------------------------------------------------

TEST_F(CommandFixture, NextLineVisitsOnlyCrossSectionLinesAndWrapsAround) {
    st.surface_input_method(2) = kInputGridFile;  // layer 2 from a grid file
    load();
    ASSERT_EQ(st.current_line, 1);
    struct Step {
        int line;
        const char* button;
        const char* label;
        bool copy_above;
    };
    const Step steps[] = {{3, "Ground", " Fill", true},
                          {4, "  Piezo  1", "  Piezometric Surface  1", true},
                          {5, "S.Surf.", "  Sliding Surface", false},
                          {1, "  Layer  1", " Bedrock", true},
                          {3, "Ground", " Fill", true}};
    int before = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        xsedit_next_line(st, w);
        EXPECT_EQ(st.current_line, step.line);
        EXPECT_EQ(w.text(xs::kLineButton), step.button);
        EXPECT_EQ(w.text(xs::kLineLabel), step.label);
        EXPECT_EQ(st.current_point, 1);
        EXPECT_EQ(xsedit_table(st).current_item(), 1);
        EXPECT_FALSE(w.item(xs::element(xs::kCopyLayerArray, step.line)).enabled);
        EXPECT_TRUE(w.item(xs::element(xs::kCopyLayerArray, before)).enabled);
        EXPECT_TRUE(w.item(xs::kCopyBelow).enabled);
        EXPECT_EQ(w.item(xs::kCopyAbove).enabled, step.copy_above);
        before = step.line;
    }
}

TEST_F(CommandFixture, NextLineWithoutACrossSectionLineStopsAfterOneRound) {
    for (int k = 1; k <= 5; ++k) st.surface_input_method(k) = kInputGridFile;
    load();
    ASSERT_EQ(st.current_line, 0);
    xsedit_next_line(st, w);  // returns
    EXPECT_EQ(st.current_line, 0);
    // One line left: the button stays on it.
    st.surface_input_method(4) = kInputCrossSections;
    load();
    ASSERT_EQ(st.current_line, 4);
    xsedit_next_line(st, w);
    EXPECT_EQ(st.current_line, 4);
}

TEST_F(CommandFixture, GoToLineSetsCaptionsAndCopyItems) {
    load();
    xsedit_goto_line(st, w, 5);
    EXPECT_EQ(st.current_line, 5);
    EXPECT_EQ(w.text(xs::kLineButton), "S.Surf");  // no full stop from the menu
    EXPECT_FALSE(w.item(xs::kCopyAbove).enabled);
    EXPECT_TRUE(w.item(xs::kCopyBelow).enabled);
    EXPECT_FALSE(w.item(xs::element(xs::kCopyLayerArray, 5)).enabled);
    xsedit_goto_line(st, w, 1);
    EXPECT_TRUE(w.item(xs::kCopyAbove).enabled);
    EXPECT_TRUE(w.item(xs::kCopyBelow).enabled);  // kept from before on line 1
    EXPECT_TRUE(w.item(xs::element(xs::kCopyLayerArray, 5)).enabled);
    // A line from a grid file, or none at all, is not gone to.
    st.surface_input_method(3) = kInputGridFile;
    xsedit_goto_line(st, w, 3);
    xsedit_goto_line(st, w, 9);
    EXPECT_EQ(st.current_line, 1);
}

TEST_F(CommandFixture, AValueBeingTypedIsKeptWhenTheLineChanges) {
    load();
    // Z of line 1's first point typed, not yet stored; then the line button.
    xsedit_table(st).click_cell(2);
    xsedit_table(st).edit_changed("7.5");
    xsedit_next_line(st, w);
    EXPECT_EQ(st.line_point_z(1, 1), 7.5f);
    EXPECT_EQ(st.line_point_count(1), 3);  // nothing appended
    EXPECT_EQ(st.line_point_z(2, 1), 21.0f);
    // The same before Go To and before a copy.
    xsedit_table(st).click_cell(1);
    xsedit_table(st).edit_changed("12");
    xsedit_goto_line(st, w, 4);
    EXPECT_EQ(st.line_point_y(2, 1), 12.0f);
    set_line(5, {{10, 51}, {50, 51}, {90, 51}, {95, 52}});
    xsedit_table(st).click_cell(5);
    xsedit_table(st).edit_changed("91");
    xsedit_copy_above(st, w);
    // Point 3 of line 4 now at Y 91: the next point of line 5 past it is (95, 52).
    EXPECT_EQ(line(4), (Points{{10, 41}, {50, 41}, {91, 41}, {95, 52}}));
}

// ---- copies --------------------------------------------------------------------------------

TEST_F(CommandFixture, CopyLayerAsksOnlyOverPointsAndNoKeepsTheLine) {
    load();
    set_line(1, {});
    xsedit_copy_layer(st, w, 3);  // empty line: no question
    EXPECT_EQ(line(1), (Points{{10, 31}, {50, 31}, {90, 31}}));
    dialogs.expect_question(kReplaceLayerQuestion, MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No);
    xsedit_copy_layer(st, w, 2);
    EXPECT_EQ(line(1), (Points{{10, 31}, {50, 31}, {90, 31}}));
    set_line(4, {{0, 40}, {100, 45}});
    dialogs.expect_message(kReplaceLayerQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    xsedit_copy_layer(st, w, 4);
    EXPECT_EQ(line(1), (Points{{0, 40}, {100, 45}}));
    EXPECT_EQ(dialogs.shown().back().title, kCopyCaution);
}

TEST_F(CommandFixture, CopySectionReplacesEveryLineFromTheStoredSection) {
    load();
    set_line(2, {{5, 1}});
    dialogs.expect_question(kReplaceSectionQuestion, MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No);
    xsedit_copy_section(st, w, 3);
    EXPECT_EQ(line(2), (Points{{5, 1}}));
    dialogs.expect_message(kReplaceSectionQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    xsedit_copy_section(st, w, 3);
    for (int k = 1; k <= 5; ++k) {
        const float z = static_cast<float>(10 * k + 3);
        EXPECT_EQ(line(k), (Points{{10, z}, {50, z}, {90, z}})) << k;
    }
    // Section 1 is not stored by it.
    EXPECT_EQ(st.section_point_z(1, 1, 1), 11.0f);
}

TEST_F(CommandFixture, CopySectionInSlidingSurfaceOnlyModeTakesOnlyTheSlidingSurface) {
    st.edit_sliding_surface_only = kTrue;
    st.pending_action = kPendingGeneralSurface;
    load();
    // Only layer lines have points: the question is asked all the same.
    set_line(5, {});
    dialogs.expect_message(kReplaceSectionQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    xsedit_copy_section(st, w, 2);
    EXPECT_EQ(line(5), (Points{{10, 52}, {50, 52}, {90, 52}}));
    EXPECT_EQ(line(1), (Points{{10, 11}, {50, 11}, {90, 11}}));
}

struct NeighbourCase {
    const char* name;
    bool above;
    int line;
    Points current, neighbour;
    Points after;
};

class CopyNeighbour : public CommandFixture, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(CopyNeighbour, AppendsTheNextPointOfTheNeighbouringLine) {
    const NeighbourCase& c = GetParam();
    load();
    xsedit_goto_line(st, w, c.line);
    ASSERT_EQ(st.current_line, c.line);
    set_line(c.line, c.current);
    const int other = c.above ? c.line + 1 : c.line - 1;
    if (other >= 1 && other <= 5) set_line(other, c.neighbour);
    if (c.above) xsedit_copy_above(st, w);
    else xsedit_copy_below(st, w);
    EXPECT_EQ(line(c.line), c.after);
    if (c.after.size() > c.current.size()) {
        EXPECT_EQ(st.current_point, static_cast<int>(c.after.size()));
        EXPECT_EQ(xsedit_table(st).current_item(), static_cast<int>(c.after.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNeighbour,
    ::testing::Values(
        NeighbourCase{"AboveFirstPastTheLast",
                      true,
                      2,
                      {{0, 20}, {30, 22}},
                      {{0, 30}, {20, 31}, {40, 35}, {80, 36}},
                      {{0, 20}, {30, 22}, {40, 35}}},
        // The last point lies exactly on a point of the line above: the next one.
        NeighbourCase{"AboveOnAPointTakesTheNext",
                      true,
                      2,
                      {{0, 20}, {20, 31}},
                      {{0, 30}, {20, 31}, {40, 35}},
                      {{0, 20}, {20, 31}, {40, 35}}},
        // Same Y, other Z: that point.
        NeighbourCase{"AboveSameYOtherZ",
                      true,
                      2,
                      {{0, 20}, {20, 25}},
                      {{0, 30}, {20, 31}, {40, 35}},
                      {{0, 20}, {20, 25}, {20, 31}}},
        NeighbourCase{"AboveEndingAtTheSameY", true, 2, {{0, 20}, {40, 22}}, {{0, 30}, {40, 35}}, {{0, 20}, {40, 22}}},
        NeighbourCase{"AboveEndingFurtherLeft", true, 2, {{0, 20}, {50, 22}}, {{0, 30}, {40, 35}}, {{0, 20}, {50, 22}}},
        NeighbourCase{"EmptyLineTakesTheFirstPoint", true, 2, {}, {{5, 30}, {40, 35}}, {{5, 30}}},
        // An empty neighbour has nothing to give.
        NeighbourCase{"EmptyNeighbourGivesNothing", true, 2, {}, {}, {}},
        NeighbourCase{"EmptyNeighbourBelowGivesNothing", false, 2, {{0, 20}}, {}, {{0, 20}}},
        NeighbourCase{"BelowFirstPastTheLast", false, 3, {{5, 40}}, {{0, 20}, {10, 21}}, {{5, 40}, {10, 21}}},
        NeighbourCase{"NoLineBelowLineOne", false, 1, {{0, 20}}, {}, {{0, 20}}},
        NeighbourCase{"NoLineAboveTheTop", true, 5, {{0, 50}}, {}, {{0, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandFixture, RepeatedCopyAboveWalksOutAlongTheLineAboveUpToTheLimit) {
    st.max_line_points = 4;
    load();
    set_line(1, {{0, 5}});
    set_line(2, {{0, 5}, {10, 6}, {20, 7}, {30, 8}, {40, 9}});
    for (int n = 0; n < 3; ++n) xsedit_copy_above(st, w);
    EXPECT_EQ(line(1), (Points{{0, 5}, {10, 6}, {20, 7}, {30, 8}}));
    dialogs.expect_message("Only  4 points allowed.");
    xsedit_copy_above(st, w);
    EXPECT_EQ(line(1).size(), 4u);
}

TEST_F(CommandFixture, ClustersCaptionNamesTheStateInForce) {
    load();
    ASSERT_TRUE(st.clusters_on);
    xsedit_toggle_clusters(st, w);
    EXPECT_FALSE(st.clusters_on);
    EXPECT_EQ(w.item(xs::kClusters).caption, xs::kClustersOff);
    xsedit_toggle_clusters(st, w);
    EXPECT_TRUE(st.clusters_on);
    EXPECT_EQ(w.item(xs::kClusters).caption, xs::kClustersOn);
}

}  // namespace
}  // namespace vek

#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {
namespace {

// Left from the sliding surface alone with a section without its line, Cancel
// would clear the sliding surface: not while a search runs.
TEST_F(CommandFixture, CancelOfTheSlidingSurfaceAloneWaitsForASearch) {
    st.pending_action = kPendingGeneralSurface;
    st.edit_sliding_surface_only = kTrue;
    st.section_point_count(2, 5) = 0;
    st.sliding_surface_defined = kTrue;
    const float sliding = st.surface_elevation(3, 6, 5);
    load();
    st.search_running = kTrue;
    dialogs.expect_message(kRefusedWhileSearching);
    xsedit_cancel(st, w);
    EXPECT_EQ(w.unloads, 0);
    EXPECT_EQ(st.edit_sliding_surface_only, kTrue);
    EXPECT_EQ(st.sliding_surface_defined, kTrue);
    EXPECT_EQ(st.surface_elevation(3, 6, 5), sliding);
    st.search_running = kFalse;
    xsedit_cancel(st, w);
    EXPECT_EQ(w.unloads, 1);
    EXPECT_EQ(st.sliding_surface_defined, kFalse);
}

// The editor holds its section from its load to its close.
TEST_F(CommandFixture, TheEditorHoldsItsSectionWhileItIsOpen) {
    EXPECT_FALSE(holds(st, Holder::SectionEditor));
    load();
    EXPECT_TRUE(holds(st, Holder::SectionEditor));
    EXPECT_FALSE(may_change_quietly(st, kRenumberSurfaces));
    EXPECT_FALSE(may_change_quietly(st, kRenumberSections));
    EXPECT_TRUE(may_change_quietly(st, kRenumberMaterials | kRebuildSurfaces));
    xsedit_form_unload(st, w);
    EXPECT_FALSE(holds(st, Holder::SectionEditor));
}

// Opened again on another section (the general surface's Continue, the
// positions window's chain) while it is open, the editor stores the section on
// show first: nothing typed is lost.
TEST_F(CommandFixture, OpenedAgainTheEditorStoresTheSectionOnShowFirst) {
    st.current_section = 2;
    load();
    const Points edited = {{10, 1}, {50, 2}, {90, 3}};
    set_line(1, edited);
    ASSERT_NE(test::line_points(st, 1), Points{});
    EXPECT_TRUE(open_section_editor_on(st, 1));
    EXPECT_EQ(st.current_section, 1);
    Points stored;
    for (int i = 1; i <= st.section_point_count(2, 1); ++i)
        stored.emplace_back(st.section_point_y(2, i, 1), st.section_point_z(2, i, 1));
    EXPECT_EQ(stored, edited);
    // Not open: nothing is stored.
    xsedit_form_unload(st, w);
    set_line(1, {{10, 9}});
    st.current_section = 2;
    EXPECT_TRUE(open_section_editor_on(st, 1));
    EXPECT_EQ(st.section_point_count(2, 1), 3);
}

}  // namespace
}  // namespace vek
