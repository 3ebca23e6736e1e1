// The point table of the cross-section editor without windows: moves, typing,
// appends, scrolling, inserts and deletes by click, the limit of points.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/recording_canvas.h"
#include "support/message_recorder.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using Points = test::LinePoints;

struct TableFixture : ::testing::Test {
    test::EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    test::MessageRecorder messages;

    void SetUp() override {
        st.services.dialogs = &messages;
        xsedit_form_load(st, w);  // line 1 current: (10, 11) (50, 11) (90, 11)
    }
    CellTableEditor& t() { return xsedit_table(st); }
    Points line(int k = 1) const { return test::line_points(st, k); }
    void set_line(const Points& pts, int k = 1) {
        test::set_line_points(st, k, pts);
        xsedit_table_fill(st);
    }
    void key(TableKey k) { EXPECT_TRUE(t().key_down(k)); }
    void type(const std::string& text) { t().edit_changed(text); }
};

TEST_F(TableFixture, FillShowsFiveRowsFromTheFirstPoint) {
    EXPECT_EQ(t().item_heading_text(1), "  Point  1");
    EXPECT_EQ(t().item_heading_text(3), "  Point  3");
    EXPECT_EQ(t().item_heading_text(4), "");
    EXPECT_EQ(t().cell_text(1), "10.00");
    EXPECT_EQ(t().cell_text(2), "11.00");
    EXPECT_EQ(t().cell_text(5), "90.00");
    EXPECT_EQ(t().cell_text(7), "");
    EXPECT_EQ(t().scroll_maximum(), 13);  // points + 10
    EXPECT_EQ(t().first_item(), 1);
    EXPECT_EQ(t().current_cell(), 1);
    EXPECT_EQ(t().edit_text(), "10.00");
    EXPECT_EQ(w.table_builds, 1);
    set_line({{-123456.5f, 0.004f}, {0.5f, -0.25f}});
    EXPECT_EQ(t().cell_text(1), "-123456.50");
    EXPECT_EQ(t().cell_text(2), "0.00");
    EXPECT_EQ(t().cell_text(3), "0.50");
    EXPECT_EQ(t().cell_text(4), "-0.25");
}

TEST_F(TableFixture, KeysMoveTheCursorAndTheLastRowAppends) {
    struct Step {
        TableKey key;
        int row, column;
        int count;  // points of the line afterwards
    };
    using K = TableKey;
    // From point 1, Y.
    const std::vector<Step> steps = {
        {K::Right, 1, 2, 3}, {K::Right, 1, 2, 3},  // held at column 2
        {K::Tab, 2, 1, 3},                         // column 2: next row, column 1
        {K::Tab, 2, 2, 3},   {K::Enter, 2, 2, 3},  // Enter in column 2 stays
        {K::Left, 2, 1, 3},  {K::Left, 2, 1, 3},  {K::Down, 3, 1, 3},
        {K::Down, 4, 1, 4},  // the empty row after the last point: appended
        {K::Down, 5, 1, 5},  // and again
        {K::Up, 4, 1, 5},    {K::Up, 3, 1, 5},    {K::Up, 2, 1, 5},
        {K::Up, 1, 1, 5},    {K::Up, 1, 1, 5},  // point 1 first: stays
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        key(s.key);
        EXPECT_EQ(t().cursor_row(), s.row);
        EXPECT_EQ(t().cursor_column(), s.column);
        EXPECT_EQ(st.line_point_count(1), s.count);
        EXPECT_EQ(t().current_cell(), (s.row - 1) * 2 + s.column);
        EXPECT_EQ(st.current_point, s.row);
    }
    // The appended points lie at (grid_ymin, base_z).
    EXPECT_EQ(line(), (Points{{10, 11}, {50, 11}, {90, 11}, {0, 0}, {0, 0}}));
    EXPECT_EQ(t().scroll_maximum(), 15);
    EXPECT_EQ(t().item_heading_text(5), "  Point  5");
    // The section is redrawn after every key.
    EXPECT_GT(w.recording().count(CanvasOp::Ellipse), 15u);
}

TEST_F(TableFixture, DownOnTheLastRowScrollsAndUpOnTheFirstScrollsBack) {
    set_line({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
    for (int i = 0; i < 5; ++i) key(TableKey::Down);
    EXPECT_EQ(t().cursor_row(), 5);
    EXPECT_EQ(t().first_item(), 2);
    EXPECT_EQ(t().current_item(), 6);
    EXPECT_EQ(t().item_heading_text(1), "  Point  2");
    EXPECT_EQ(t().edit_text(), "6.00");
    // Down onto point 8 and then 9, each the empty row after the last point:
    // both appended.
    for (int i = 0; i < 3; ++i) key(TableKey::Down);
    EXPECT_EQ(t().first_item(), 5);
    EXPECT_EQ(st.line_point_count(1), 9);
    // Up on row 1 with point 4 first scrolls to point 3.
    t().scroll_changed(4);
    for (int i = 0; i < 4; ++i) key(TableKey::Up);
    ASSERT_EQ(t().cursor_row(), 1);
    ASSERT_EQ(t().first_item(), 4);
    key(TableKey::Up);
    EXPECT_EQ(t().first_item(), 3);
    EXPECT_EQ(t().cursor_row(), 1);
    EXPECT_EQ(t().current_item(), 3);
    EXPECT_EQ(t().item_heading_text(1), "  Point  3");
}

TEST_F(TableFixture, TypedValuesAreStoredAsTypedAndShownRounded) {
    type("12.3456");
    key(TableKey::Right);
    EXPECT_FLOAT_EQ(st.line_point_y(1, 1), 12.3456f);
    EXPECT_EQ(t().cell_text(1), "12.35");
    // Passed over without typing, a cell commits nothing: the value stays as
    // typed, not as the cell rounds it.
    key(TableKey::Left);
    key(TableKey::Right);
    EXPECT_FLOAT_EQ(st.line_point_y(1, 1), 12.3456f);
    EXPECT_FLOAT_EQ(st.line_point_z(1, 1), 11.0f);
    // Typed over, it stores what was typed.
    key(TableKey::Left);
    type("12.4");
    key(TableKey::Right);
    EXPECT_FLOAT_EQ(st.line_point_y(1, 1), 12.4f);
    // A number is read whole ("-7.5", "3."); an emptied cell, "-" and "." are
    // no number: refused with a message, the point keeps its value (they used
    // to be stored as 0 while the cell showed them).
    struct Case {
        const char* text;
        float value;
        bool refused;
    };
    for (const Case& c : {Case{"", 11, true}, Case{"-", 11, true}, Case{".", 11, true}, Case{"-7.5", -7.5f, false},
                          Case{"3.", 3, false}}) {
        const std::size_t told = messages.texts.size();
        type(c.text);
        key(TableKey::Enter);
        EXPECT_EQ(st.line_point_z(1, 1), c.value) << c.text;
        EXPECT_EQ(messages.texts.size(), told + (c.refused ? 1 : 0)) << c.text;
    }
}

TEST_F(TableFixture, AnEmptyLineGetsItsFirstPointFromTheTable) {
    set_line({});
    st.line_point_z(1, 1) = 0;
    EXPECT_EQ(t().edit_text(), "");
    type("10");
    key(TableKey::Tab);
    EXPECT_EQ(line(), (Points{{10, 0}}));
    EXPECT_EQ(t().cursor_column(), 2);
    type("-4");
    key(TableKey::Down);  // onto the empty row after point 1: appended
    EXPECT_EQ(line(), (Points{{10, -4}, {0, 0}}));
}

TEST_F(TableFixture, AScrollAppendsNothingButAKeyOntoTheEmptyRowDoes) {
    key(TableKey::Down);
    key(TableKey::Down);    // point 3, row 3
    t().scroll_changed(2);  // the empty row after point 3 comes under the edit box
    EXPECT_EQ(t().first_item(), 2);
    EXPECT_EQ(t().current_item(), 4);
    EXPECT_EQ(st.line_point_count(1), 3);
    EXPECT_EQ(t().current_cell(), 5);
    EXPECT_EQ(t().cell_text(5), "");
    EXPECT_EQ(t().item_heading_text(3), "");
    key(TableKey::Up);
    EXPECT_EQ(st.line_point_count(1), 3);
    key(TableKey::Down);
    EXPECT_EQ(st.line_point_count(1), 4);
}

TEST_F(TableFixture, AScrollKeepsTheEntryBeingTyped) {
    type("99");
    t().scroll_changed(2);
    EXPECT_EQ(st.line_point_y(1, 1), 99.0f);
    EXPECT_EQ(st.line_point_count(1), 3);
}

TEST_F(TableFixture, TheLimitOfPointsStopsTheCursor) {
    Points fifty;
    for (int i = 1; i <= 50; ++i) fifty.emplace_back(static_cast<float>(i), 0.0f);
    set_line(fifty);
    t().show_item(50, 1);
    ASSERT_EQ(t().current_item(), 50);
    ASSERT_EQ(t().first_item(), 46);
    key(TableKey::Down);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Only  50 points allowed."}));
    EXPECT_EQ(t().cursor_row(), 5);
    EXPECT_EQ(t().first_item(), 46);
    EXPECT_EQ(st.line_point_count(1), 50);
    // Tab from column 2 is left in column 1 and stays on the row.
    key(TableKey::Right);
    key(TableKey::Tab);
    EXPECT_EQ(t().cursor_row(), 5);
    EXPECT_EQ(t().cursor_column(), 1);
    EXPECT_EQ(messages.texts.size(), 2u);
    // A click on the empty row after the 50th point appends nothing.
    t().scroll_changed(47);
    t().click_cell(9);
    EXPECT_EQ(st.line_point_count(1), 50);
    // An insert on a full line: the message, the mode dropped.
    st.insert_mode = 1;
    t().click_cell(3);
    EXPECT_EQ(messages.texts.size(), 3u);
    EXPECT_EQ(st.insert_mode, 0);
    EXPECT_EQ(st.line_point_count(1), 50);
    EXPECT_FALSE(w.control_visible(xs::kPromptBar));
}

TEST_F(TableFixture, ClicksInsertAndDelete) {
    struct Case {
        const char* what;
        int insert, del;
        int first_point;
        int cell;
        Points want;
        int current_point;
    };
    const std::vector<Case> cases = {
        {"insert at point 3", 1, 0, 1, 5, {{1, 10}, {2, 20}, {0, 0}, {3, 30}, {4, 40}}, 3},
        {"insert on the empty row after the last point", 1, 0, 1, 9, {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {0, 0}}, 5},
        // Clicked two rows below the last point: at the end, never beyond it.
        {"insert further down", 1, 0, 2, 9, {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {0, 0}}, 5},
        {"delete point 2", 0, 1, 1, 4, {{1, 10}, {3, 30}, {4, 40}}, 2},
        {"delete the last point", 0, 1, 1, 7, {{1, 10}, {2, 20}, {3, 30}}, 4},
        // The empty row after the last point holds no point: nothing is deleted.
        {"delete on the empty row", 0, 1, 1, 9, {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, 5},
        {"delete below the empty row", 0, 1, 2, 10, {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_line({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
        t().scroll_changed(c.first_point);
        ASSERT_EQ(t().first_item(), c.first_point);
        st.insert_mode = static_cast<std::int16_t>(c.insert);
        st.delete_mode = static_cast<std::int16_t>(c.del);
        w.set_control_visible(xs::kPromptBar, true);
        t().click_cell(c.cell);
        EXPECT_EQ(line(), c.want);
        EXPECT_EQ(st.insert_mode, 0);
        EXPECT_EQ(st.delete_mode, 0);
        EXPECT_EQ(st.current_point, c.current_point);
        if (line().size() != 4) {
            EXPECT_FALSE(w.control_visible(xs::kPromptBar));
            // The edit box on the point inserted, or on the one after the deleted.
            EXPECT_EQ(t().current_item(), c.current_point);
        }
    }
}

TEST_F(TableFixture, DeleteOnAnEmptyLineKeepsItEmpty) {
    set_line({});
    st.delete_mode = 1;
    t().click_cell(1);
    EXPECT_EQ(st.line_point_count(1), 0);
    st.delete_mode = 1;
    xsedit_table_edit_click(st, w);
    EXPECT_EQ(st.line_point_count(1), 0);
    st.current_point = 0;
    xsedit_delete_point(st, w);
    EXPECT_EQ(st.line_point_count(1), 0);
}

TEST_F(TableFixture, AClickOnAnotherRowStoresTheValueBeingLeft) {
    type("33");
    t().click_cell(6);  // Z of point 3
    EXPECT_EQ(st.line_point_y(1, 1), 33.0f);
    EXPECT_EQ(t().current_cell(), 6);
    EXPECT_EQ(st.current_point, 3);
    EXPECT_EQ(t().edit_text(), "11.00");
}

TEST_F(TableFixture, TheEditBoxCarriesOutAPendingInsertOrDelete) {
    t().click_cell(3);  // point 2
    st.insert_mode = 1;
    xsedit_table_edit_click(st, w);
    EXPECT_EQ(line(), (Points{{10, 11}, {0, 0}, {50, 11}, {90, 11}}));
    EXPECT_EQ(st.insert_mode, 0);
    st.delete_mode = 1;
    xsedit_table_edit_click(st, w);
    EXPECT_EQ(line(), (Points{{10, 11}, {50, 11}, {90, 11}}));
    EXPECT_EQ(st.delete_mode, 0);
}

TEST_F(TableFixture, PlaceEditBoxShowsThePointChosenElsewhere) {
    Points many;
    for (int i = 1; i <= 12; ++i) many.emplace_back(static_cast<float>(i), 0.0f);
    set_line(many);
    struct Case {
        int point, first, row;
    };
    for (const Case& c : {Case{9, 5, 5}, Case{7, 5, 3}, Case{2, 2, 1}, Case{12, 8, 5}, Case{13, 9, 5}}) {
        type("777");  // not committed by the placing
        st.current_point = static_cast<std::int16_t>(c.point);
        xsedit_table_place_editbox(st);
        EXPECT_EQ(t().first_item(), c.first) << c.point;
        EXPECT_EQ(t().cursor_row(), c.row) << c.point;
        EXPECT_EQ(t().item_heading_text(1), "  Point " + number_text(c.first)) << c.point;
    }
    EXPECT_EQ(line(), many);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// Insert Point and Delete Point armed and the editor closed: opened again, the
// editor shows no prompt and its first click on the table inserts or deletes
// nothing (the armed mode used to outlive the window and its prompt bar).
TEST_F(TableFixture, AModeArmedInAClosedEditorIsGoneWhenItOpensAgain) {
    for (const bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "insert" : "delete");
        if (insert) xsedit_arm_insert(st, w);
        else xsedit_arm_delete(st, w);
        xsedit_form_unload(st, w);
        xsedit_form_load(st, w);
        const Points before = line();
        t().click_cell(3);  // point 2, Y
        EXPECT_EQ(line(), before);
        EXPECT_EQ(st.insert_mode, 0);
        EXPECT_EQ(st.delete_mode, 0);
    }
}

}  // namespace
}  // namespace vek
