// The cross-section positions table, driven as its window drives it.
#include <gtest/gtest.h>

#include "editor_fixtures.h"
#include "editors/section_positions.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"

namespace vek {
namespace {

// Two layers and one piezometric surface (surfaces 1..4) on a 3-row grid from X
// 0 to 100; sections at the X given, the line of surface k on section s at the
// Z 10k + s.
struct Fixture {
    // The State is declared first, so it is destroyed after the recorders that its services point
    // at.
    std::unique_ptr<State> st;
    ScriptedDialogs dialogs;
    RecordedViews views;
    RecordedMainWindow main;

    // labelled_project(2, 1) gives 2 layers, 1 piezometric surface and the sliding surface,
    // surfaces 1..4. With more than one row the grid spans X 0 to 100. With one row it is
    // two-dimensional at X 0.
    explicit Fixture(std::vector<float> xs, int rows = 3) : st(test::labelled_project(2, 1)) {
        test::set_grid(*st, test::GridSpec{rows, 4, 0, rows > 1 ? 100.0f : 0.0f, 0, 30});
        st->section_count = static_cast<std::int16_t>(xs.size());
        // Each section gets a single-point line per surface at Z 10k + s. For example, surface 3
        // on section 2 sits at Z 32, so every line can be traced to its section and surface.
        for (std::size_t s = 1; s <= xs.size(); ++s) {
            st->section_x(static_cast<int>(s)) = xs[s - 1];
            for (int k = 1; k <= st->surface_count; ++k)
                test::set_line(*st, static_cast<int>(s), k, {{0, 10.0f * k + s}});
        }
        // Every surface is marked as input by cross-sections.
        for (int k = 1; k <= st->surface_count; ++k) st->surface_input_method(k) = kInputCrossSections;
        st->services.dialogs = &dialogs;
        st->services.views = &views;
        st->services.main_window = &main;
        // Canvases are disabled, so views.calls records only the view calls the table makes.
        views.canvases_enabled = false;
    }
    // Resets the services in the body, before the members go, so the State never holds pointers to
    // destroyed recorders.
    ~Fixture() { st->services = Services{}; }
    // The Z of the line of surface k on section s, or -1 when it has no points.
    float line(int s, int k) const { return st->section_point_count(s, k) ? st->section_point_z(s, 1, k) : -1.0f; }
};

// Reads the table's own rows, not the project, so typed or added values that are not yet stored
// show up here.
std::vector<float> positions(const SectionPositionsTable& t) {
    std::vector<float> v;
    for (int r = 1; r <= t.count(); ++r) v.push_back(t.x(r));
    return v;
}

// Non-negative values are shown with a leading space, and a heading past the last section is
// blank. Three sections are too few for the scroll bar.
TEST(SectionTable, ShowsThePositionsInTheSignedForm) {
    Fixture f({0, 50.5f, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    EXPECT_EQ(t.heading(1), "Section  1");
    EXPECT_EQ(t.cell(2), " 50.5");
    EXPECT_EQ(t.heading(4), "");
    EXPECT_EQ(t.edit_text(), " 0");
    EXPECT_EQ(t.extent_text(), "Mesh extent, X:  0  to  100");
    EXPECT_FALSE(t.scroll_visible());
}

// A blank section at X 0 with no lines takes row 2. The old sections 2 and 3 move to 3 and 4 with
// their lines, and the project is updated at once.
TEST(SectionTable, InsertMovesTheLinesOfEverySurfaceWithTheirSections) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(2);
    t.insert_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 0, 50, 100}));
    EXPECT_EQ(t.current_item(), 2);
    EXPECT_EQ(t.edit_text(), " 0");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(f.line(1, k), 10.0f * k + 1);
        EXPECT_EQ(f.line(2, k), -1.0f);
        EXPECT_EQ(f.line(3, k), 10.0f * k + 2);
        EXPECT_EQ(f.line(4, k), 10.0f * k + 3);
    }
    // Lines and positions belong together in the project at once.
    EXPECT_EQ(f.st->section_count, 4);
    EXPECT_EQ(f.st->section_x(3), 50.0f);
}

// Section 2 (X 50) and its lines go. The old section 3's lines, Z 10k + 3, are now on section 2,
// and the current row stays at 2, now showing 100.
TEST(SectionTable, DeleteMovesTheLinesDownAndCountsAtOnce) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(2);
    t.delete_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 100}));
    EXPECT_EQ(f.st->section_count, 2);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.line(2, k), 10.0f * k + 3);
    EXPECT_EQ(t.cell(2), " 100");
    EXPECT_EQ(t.current_item(), 2);
}

// A section added (by Add, or by Tab or Down from the last) whose position was
// never typed and that has no lines is no section: Continue takes it back, as
// Cancel does, and stores the others (it used to refuse them for it, "Sections
// must increase in order.", or store a section at X 0). One given lines in the
// meantime stays, and is checked.
TEST(SectionTable, ASectionNeverGivenAPositionIsTakenBackAtContinue) {
    // From row 1, two Down presses reach section 3 and the third appends section 4 at X 0. Without
    // lines Continue drops it and closes with 3 sections. With one point on surface 1 it is kept
    // and fails the order check, since 0 follows 100, so the window stays open with 4.
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "with lines" : "blank");
        Fixture f({0, 50, 100});
        SectionPositionsTable t(*f.st);
        t.load();
        t.key_down();
        t.key_down();
        t.key_down();  // appends section 4
        ASSERT_EQ(positions(t), (std::vector<float>{0, 50, 100, 0}));
        if (lines) {
            f.st->section_point_count(4, 1) = 1;
            f.dialogs.expect_message("Sections must increase in order.");
        }
        t.continue_chain();
        EXPECT_EQ(f.dialogs.verify(), "");
        EXPECT_EQ(t.closed(), !lines);
        EXPECT_EQ(f.st->section_count, lines ? 4 : 3);
    }
}

// On a one-row grid the only section is replaced by a blank one at X 0 with no lines, so the table
// never drops to zero sections.
TEST(SectionTable, DeletingTheOnlySectionAppendsABlankOne) {
    Fixture f({30}, 1);
    SectionPositionsTable t(*f.st);
    t.load();
    t.delete_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0}));
    EXPECT_EQ(f.line(1, 1), -1.0f);
}

// The appended row becomes both the current item and the cursor row. Here 90 comes after 100, so
// Continue refuses it. Then 100.5 is committed by key_side. Moving section 3 to 99 gives 0, 50,
// 99, 100.5: strictly increasing, starting at the minimum X and ending beyond the maximum X of
// 100, so it is accepted.
TEST(SectionTable, AddAppendsAndContinueChecksTheOrder) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.add_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 50, 100, 0}));
    EXPECT_EQ(t.current_item(), 4);
    EXPECT_EQ(t.cursor_row(), 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.line(4, k), -1.0f);
    t.edit_changed("90");
    f.dialogs.expect_message("Sections must increase in order.");
    t.continue_chain();
    t.edit_changed("100.5");
    t.key_side();
    EXPECT_EQ(t.x(4), 100.5f);
    // Move the third back below the grid's end: the last is now beyond it.
    t.click_row(3);
    t.edit_changed("99");
    t.continue_chain();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(f.st->section_x(3), 99.0f);
    EXPECT_EQ(f.st->section_x(4), 100.5f);
    // The recorded views show what Continue does when no new data set is pending: the plan view is
    // redrawn, vek_sections is unloaded, then the isometry is drawn.
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_plan_view", "unload vek_sections", "draw_isometry 2"}));
}

struct RefusalCase {
    const char* name;
    std::vector<float> xs;
    int rows;
    const char* message;  // null: accepted
};

class SectionContinue : public ::testing::TestWithParam<RefusalCase> {};

// Continue runs on a freshly loaded table. With message null the window must close, otherwise the
// message must appear and the window stay open.
TEST_P(SectionContinue, ChecksThePositions) {
    const RefusalCase& c = GetParam();
    Fixture f(c.xs, c.rows);
    SectionPositionsTable t(*f.st);
    t.load();
    if (c.message) f.dialogs.expect_message(c.message);
    t.continue_chain();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(t.closed(), c.message == nullptr);
}

// One row makes the grid two-dimensional, where a single section at any X passes. With three rows
// there must be at least two sections, strictly increasing, the first at or before X 0 and the
// last at or beyond X 100. Both ends exactly matching is accepted.
INSTANTIATE_TEST_SUITE_P(
    Checks, SectionContinue,
    ::testing::Values(
        RefusalCase{"TwoDimensionalOneSectionAnywhere", {37}, 1, nullptr},
        RefusalCase{"ThreeDimensionalOneSection", {0}, 3, "Must have at least two sections in 3D configuration."},
        RefusalCase{"Repeated", {0, 50, 50}, 3, "Sections must increase in order."},
        RefusalCase{"ExactlyAtTheEnds", {0, 100}, 3, nullptr},
        RefusalCase{"FirstAfterTheStart", {0.01f, 100}, 3, "Section 1 must be on or before the Min. X position."},
        RefusalCase{"LastBeforeTheEnd", {0, 50, 99.9f}, 3, "Section  3 must be on or beyond the Max. X position."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SectionTable, TwentyFiveSectionsAreTheLimit) {
    std::vector<float> xs;
    // 25 sections spaced 100 / 24 apart, from X 0 to exactly 100.
    for (int s = 0; s < 25; ++s) xs.push_back(static_cast<float>(s) * 100.0f / 24.0f);
    Fixture f(xs);
    SectionPositionsTable t(*f.st);
    t.load();
    // scrolled(v) makes v the first section shown, so row 8 shows section 18 + 8 − 1 = 25, the
    // last.
    t.scrolled(18);
    t.click_row(8);
    EXPECT_EQ(t.current_item(), 25);
    // Add, Insert, Down from the last and Tab from the last are each refused with the limit
    // message, and the table stays at 25.
    for (int i = 0; i < 4; ++i) f.dialogs.expect_message("Only  25 sections allowed.");
    t.add_section();
    t.insert_section();
    t.key_down();
    t.key_tab();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(t.count(), 25);
    EXPECT_EQ(t.current_item(), 25);
    EXPECT_EQ(f.st->section_count, 25);
}

TEST(SectionTable, TheBarShowsFromEightSectionsAndScrollingNeverAppends) {
    // Nine sections give a scroll maximum of 2, so the bar's maximum is the count minus 7:
    // deleting to 8 gives 1, and at 7 the bar is hidden and the view returns to section 1.
    Fixture f({0, 10, 20, 30, 40, 50, 60, 70, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    EXPECT_TRUE(t.scroll_visible());
    EXPECT_EQ(t.scroll_max(), 2);
    t.click_row(8);
    // With the view at its maximum, no blank row sits below the last section, so clicking row 8
    // selects section 9 and appends nothing.
    t.scrolled(2);  // row 8 now shows section 9, the last: nothing appended
    EXPECT_EQ(t.count(), 9);
    t.delete_section();
    EXPECT_TRUE(t.scroll_visible());
    EXPECT_EQ(t.scroll_max(), 1);
    t.delete_section();
    EXPECT_FALSE(t.scroll_visible());
    EXPECT_EQ(t.first_shown(), 1);
    EXPECT_EQ(t.heading(1), "Section  1");
    EXPECT_EQ(t.count(), 7);
}

// With 2 sections, row 4 is two rows past the last, so the click changes nothing and "-5" stays
// uncommitted in the edit box. Row 3, just below the last, appends a section and commits −5 to
// section 1 first.
TEST(SectionTable, AClickTwoRowsBelowTheLastIsIgnored) {
    Fixture f({0, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.edit_changed("-5");
    t.click_row(4);
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.edit_text(), "-5");
    t.click_row(3);  // the row just below: appends
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.x(1), -5.0f);
}

// Trace: 40 is committed to row 2 before Insert, giving 0, 0, 40, 100. 120 is committed to row 4
// before Add, giving 0, 0, 40, 120, 0. 45 is committed to row 3 and then that row is deleted,
// giving 0, 0, 120, 0.
TEST(SectionTable, AddInsertAndDeleteCommitTheTypedValueFirst) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(2);
    t.edit_changed("40");
    t.insert_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 0, 40, 100}));
    t.click_row(4);
    t.edit_changed("120");
    t.add_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 0, 40, 120, 0}));
    t.click_row(3);
    t.edit_changed("45");
    t.delete_section();
    EXPECT_EQ(positions(t), (std::vector<float>{0, 0, 120, 0}));
    EXPECT_EQ(t.cell(3), " 120");
}

// Trace: after the insert the sections are 0, blank, 50, 100. Row 4 (X 100) is deleted, then Add
// gives 0, blank, 50, blank. Cancel drops both blank sections and the typed −20, restoring 0 and
// 50 with their lines. Either way it clears the pending new data set. Cancel makes one view call
// and the close box none.
TEST(SectionTable, CancelDropsTypedPositionsAndTheBlankSectionsItAdded) {
    for (bool close_box : {false, true}) {
        Fixture f({0, 50, 100});
        f.st->pending_action = kPendingNewDataSet;
        SectionPositionsTable t(*f.st);
        t.load();
        t.edit_changed("-20");
        t.click_row(2);
        t.insert_section();  // blank section 2
        t.click_row(4);
        t.delete_section();  // the old section 3 (X 100) goes for good
        t.add_section();     // blank section 4
        if (close_box) t.close_box();
        else t.cancel();
        EXPECT_EQ(f.st->pending_action, kPendingNone);
        EXPECT_EQ(f.st->section_count, 2);
        EXPECT_EQ(f.st->section_x(1), 0.0f);  // the typed -20 is dropped
        EXPECT_EQ(f.st->section_x(2), 50.0f);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(f.line(1, k), 10.0f * k + 1);
            EXPECT_EQ(f.line(2, k), 10.0f * k + 2);
        }
        EXPECT_EQ(f.views.calls.size(), close_box ? 0u : 1u);
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

// With a new data set pending, Continue hands on to the cross-section editor, set to section 1,
// and keeps the pending action for it. The isometry is not drawn at this step.
TEST(SectionChain, ContinueOfANewProjectOpensTheCrossSectionEditor) {
    Fixture f({0, 100});
    f.st->pending_action = kPendingNewDataSet;
    f.st->current_section = 2;
    SectionPositionsTable t(*f.st);
    t.load();
    t.continue_chain();
    EXPECT_EQ(f.main.opened_windows, std::vector<std::string>{window_names::kSectionEditor});
    EXPECT_EQ(f.st->current_section, 1);
    EXPECT_EQ(f.st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_plan_view", "unload vek_sections"}));
}

// If the cross-section editor window cannot be opened, the chain ends here: the pending action is
// cleared and the isometry drawn.
TEST(SectionChain, WithoutTheCrossSectionEditorTheChainEndsWithTheModelDrawn) {
    Fixture f({0, 100});
    f.main.missing_windows.insert(window_names::kSectionEditor);
    f.st->pending_action = kPendingNewDataSet;
    SectionPositionsTable t(*f.st);
    t.load();
    t.continue_chain();
    EXPECT_EQ(f.st->pending_action, kPendingNone);
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_plan_view", "unload vek_sections", "draw_isometry 2"}));
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// Down from the eighth row appends section 9 and scrolls by one, so row 8 shows the new section.
// It is counted in the project at once.
TEST(SectionTable, DownFromTheEighthSectionScrollsOntoTheAppendedOne) {
    Fixture f({0, 10, 20, 30, 40, 50, 60, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(8);
    t.key_down();
    EXPECT_EQ(t.count(), 9);
    EXPECT_EQ(t.first_shown(), 2);
    EXPECT_EQ(t.current_item(), 9);
    EXPECT_EQ(t.heading(8), "Section  9");
    EXPECT_EQ(f.st->section_count, 9);
}

}  // namespace
}  // namespace vek

#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {
namespace {

// A section this window inserted that got lines meanwhile (in the cross-section
// editor) keeps Cancel and the close box from closing: it is neither dropped
// with its lines nor left at X 0, where Continue would refuse it.
TEST(SectionTable, CancelKeepsTheWindowOpenWhileASectionItAddedHasLinesButNoPosition) {
    // The inserted section at X 0 gets lines from outside the table. Cancel and the close box then
    // show the message and change nothing: no redraw, 4 sections, lines kept. Once it is given X
    // 25, the order 0, 25, 50, 100 is accepted.
    for (bool close_box : {false, true}) {
        Fixture f({0, 50, 100});
        SectionPositionsTable t(*f.st);
        t.load();
        t.click_row(2);
        t.insert_section();                              // blank section 2 at X 0
        test::set_line(*f.st, 2, 1, {{0, 7}, {30, 8}});  // digitised in the editor
        f.dialogs.expect_message("Section  2 has lines but no position yet");
        if (close_box) EXPECT_FALSE(t.close_box());
        else t.cancel();
        EXPECT_FALSE(t.closed());
        EXPECT_TRUE(f.views.calls.empty());
        EXPECT_EQ(f.st->section_count, 4);
        EXPECT_EQ(f.line(2, 1), 7.0f);
        // Given its place, Continue stores it in order.
        t.click_row(2);
        t.edit_changed("25");
        t.continue_chain();
        EXPECT_TRUE(t.closed());
        EXPECT_EQ(f.st->section_x(2), 25.0f);
        EXPECT_EQ(f.st->section_x(3), 50.0f);
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

// Deleting the inserted section removes what blocked Cancel. The original three sections are back,
// with section 2 at 50 again.
TEST(SectionTable, AfterDeletingTheSectionWithLinesCancelCloses) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(2);
    t.insert_section();
    test::set_line(*f.st, 2, 1, {{0, 7}});
    t.delete_section();
    t.cancel();
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(f.st->section_count, 3);
    EXPECT_EQ(f.st->section_x(2), 50.0f);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Every way this window adds or deletes a section renumbers the sections: it
// waits for the cross-section editor's copy of a section and for a search.
TEST(SectionTable, SectionsAreNeitherAddedNorDeletedWhileTheEditorOrASearchHoldsThem) {
    // Each way is a separate attempt to add or delete a section. The last three act on row 3, the
    // last section, or row 4, the blank row just below it.
    struct Way {
        const char* name;
        void (*act)(SectionPositionsTable&);
    };
    const Way ways[] = {
        {"insert", [](SectionPositionsTable& t) { t.insert_section(); }},
        {"add", [](SectionPositionsTable& t) { t.add_section(); }},
        {"delete", [](SectionPositionsTable& t) { t.delete_section(); }},
        {"down from the last",
         [](SectionPositionsTable& t) {
             t.click_row(3);
             t.key_down();
         }},
        {"tab from the last",
         [](SectionPositionsTable& t) {
             t.click_row(3);
             t.key_tab();
         }},
        {"click on the blank row", [](SectionPositionsTable& t) { t.click_row(4); }},
    };
    const std::pair<Holder, const char*> holders[] = {{Holder::SectionEditor, kSectionCopyHeldMessage},
                                                      {Holder::Search, kRefusedWhileSearching}};
    for (const auto& [holder, message] : holders)
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            Fixture f({0, 50, 100});
            SectionPositionsTable t(*f.st);
            t.load();
            t.click_row(2);
            // Row 2 is selected before the hold is declared, so only the action itself meets the
            // refusal. Afterwards table, project and lines (Z 10 + s on surface 1) must be as
            // loaded.
            declare_hold(*f.st, holder);
            f.dialogs.expect_message(message);
            way.act(t);
            EXPECT_EQ(t.count(), 3);
            EXPECT_EQ(f.st->section_count, 3);
            for (int s = 1; s <= 3; ++s) EXPECT_EQ(f.line(s, 1), 10.0f + s);
            EXPECT_EQ(f.dialogs.verify(), "");
            release_hold(*f.st, holder);
        }
}

TEST(SectionTable, ContinueAndCancelWaitForASearch) {
    Fixture f({0, 50, 100});
    SectionPositionsTable t(*f.st);
    t.load();
    t.click_row(2);
    t.insert_section();  // blank: Cancel would take it back
    // Here the search is signalled through search_running rather than a declared hold. Continue,
    // Cancel and the close box are each refused once, with nothing redrawn.
    f.st->search_running = kTrue;
    f.dialogs.expect_message(kRefusedWhileSearching)
        .expect_message(kRefusedWhileSearching)
        .expect_message(kRefusedWhileSearching);
    t.continue_chain();
    t.cancel();
    EXPECT_FALSE(t.close_box());
    EXPECT_FALSE(t.closed());
    EXPECT_EQ(f.st->section_count, 4);
    EXPECT_TRUE(f.views.calls.empty());  // nothing rebuilt or drawn
    f.st->search_running = kFalse;
    // With the search over, Cancel closes and drops the blank section, leaving 3.
    t.cancel();
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(f.st->section_count, 3);
    EXPECT_EQ(f.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
