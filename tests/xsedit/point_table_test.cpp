// The point table of the cross-section editor without windows: moves, typing,
// appends, scrolling, inserts and deletes by click, the limit of points.
#include "xsedit/point_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/numtext.h"
#include "platform/recording_canvas.h"
#include "support/message_recorder.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using Points = std::vector<std::pair<float, float>>;

struct TableFixture : ::testing::Test {
    test::EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    test::MessageRecorder messages;

    void SetUp() override {
        st.services.dialogs = &messages;
        xsedit_form_load(st, w);  // line 1 current: (10, 11) (50, 11) (90, 11)
    }
    Points line(int k = 1) const {
        Points out;
        for (int i = 1; i <= st.line_point_count(k); ++i) out.emplace_back(st.line_point_y(k, i), st.line_point_z(k, i));
        return out;
    }
    void set_line(const Points& pts, int k = 1) {
        st.line_point_count(k) = static_cast<std::int16_t>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            st.line_point_y(k, static_cast<int>(i + 1)) = pts[i].first;
            st.line_point_z(k, static_cast<int>(i + 1)) = pts[i].second;
        }
        st.table_scroll_max = static_cast<std::int16_t>(pts.size() + 10);
        xsedit_table_fill(st, w);
    }
    void key(int code) { EXPECT_TRUE(xsedit_table_key_down(st, w, code, 0)); }
    void type(const std::string& text) { xsedit_table_edit_changed(st, text); }
    // The cell and point under the edit box.
    int cell() const { return st.table_current_cell; }
};

TEST_F(TableFixture, FillShowsFiveRowsFromTheFirstPoint) {
    EXPECT_EQ(st.table_row_heading(1), "  Point  1");
    EXPECT_EQ(st.table_row_heading(3), "  Point  3");
    EXPECT_EQ(st.table_row_heading(4), "");
    EXPECT_EQ(st.table_cell_text(1), "10.00");
    EXPECT_EQ(st.table_cell_text(2), "11.00");
    EXPECT_EQ(st.table_cell_text(5), "90.00");
    EXPECT_EQ(st.table_cell_text(7), "");
    EXPECT_EQ(st.table_scroll_max, 13);
    EXPECT_EQ(st.table_scroll_value, 1);
    EXPECT_EQ(w.edit_cell, 1);
    EXPECT_EQ(st.table_edit_text, "10.00");
    EXPECT_EQ(w.table_builds, 1);
    set_line({{-123456.5f, 0.004f}, {0.5f, -0.25f}});
    EXPECT_EQ(st.table_cell_text(1), "-123456.50");
    EXPECT_EQ(st.table_cell_text(2), "0.00");
    EXPECT_EQ(st.table_cell_text(3), "0.50");
    EXPECT_EQ(st.table_cell_text(4), "-0.25");
}

TEST_F(TableFixture, KeysMoveTheCursorAndTheLastRowAppends) {
    struct Step {
        int key;
        int row, column;
        int count;  // points of the line afterwards
    };
    // From point 1, Y.
    const std::vector<Step> steps = {
        {kKeyRight, 1, 2, 3}, {kKeyRight, 1, 2, 3},  // held at column 2
        {kKeyTab, 2, 1, 3},                            // column 2: next row, column 1
        {kKeyTab, 2, 2, 3},   {kKeyEnter, 2, 2, 3},    // Enter in column 2 stays
        {kKeyLeft, 2, 1, 3},  {kKeyLeft, 2, 1, 3},
        {kKeyDown, 3, 1, 3},
        {kKeyDown, 4, 1, 4},  // the empty row after the last point: appended
        {kKeyDown, 5, 1, 5},  // and again
        {kKeyUp, 4, 1, 5},    {kKeyUp, 3, 1, 5}, {kKeyUp, 2, 1, 5}, {kKeyUp, 1, 1, 5},
        {kKeyUp, 1, 1, 5},    // point 1 first: stays
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        key(s.key);
        EXPECT_EQ(st.table_current_row, s.row);
        EXPECT_EQ(st.table_current_column, s.column);
        EXPECT_EQ(st.line_point_count(1), s.count);
        EXPECT_EQ(cell(), (s.row - 1) * 2 + s.column);
    }
    // The appended points lie at (grid_ymin, base_z).
    EXPECT_EQ(line(), (Points{{10, 11}, {50, 11}, {90, 11}, {0, 0}, {0, 0}}));
    EXPECT_EQ(st.table_scroll_max, 15);
    EXPECT_EQ(st.table_row_heading(5), "  Point  5");
}

TEST_F(TableFixture, DownOnTheLastRowScrollsAndUpOnTheFirstScrollsBack) {
    set_line({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
    for (int i = 0; i < 5; ++i) key(kKeyDown);
    EXPECT_EQ(st.table_current_row, 5);
    EXPECT_EQ(st.table_first_point, 2);
    EXPECT_EQ(st.current_point, 6);
    EXPECT_EQ(st.table_row_heading(1), "  Point  2");
    EXPECT_EQ(st.table_edit_text, "6.00");
    for (int i = 0; i < 3; ++i) key(kKeyDown);
    // Down onto point 8 and then 9, each the empty row after the last point:
    // both appended.
    EXPECT_EQ(st.table_first_point, 5);
    EXPECT_EQ(st.line_point_count(1), 9);
    // Up on row 1 with point 4 first scrolls to point 3.
    st.table_first_point = 4;
    st.table_current_row = 1;
    key(kKeyUp);
    EXPECT_EQ(st.table_first_point, 3);
    EXPECT_EQ(st.table_current_row, 1);
    EXPECT_EQ(st.current_point, 3);
    EXPECT_EQ(st.table_row_heading(1), "  Point  3");
}

TEST_F(TableFixture, TypedValuesAreStoredAsTypedAndShownRounded) {
    type("12.3456");
    key(kKeyRight);
    EXPECT_FLOAT_EQ(st.line_point_y(1, 1), 12.3456f);
    EXPECT_EQ(st.table_cell_text(1), "12.3456");  // the row is not refilled yet
    xsedit_table_fill(st, w);
    EXPECT_EQ(st.table_cell_text(1), "12.35");
    key(kKeyLeft);  // commits Z as shown
    key(kKeyRight);  // commits the refilled Y: 12.35
    EXPECT_FLOAT_EQ(st.line_point_y(1, 1), 12.35f);
    // Lenient conversion: an empty cell, "-" and "." are 0; "-7.5" is -7.5.
    struct Case {
        const char* text;
        float value;
    };
    for (const Case& c : {Case{"", 0}, Case{"-", 0}, Case{".", 0}, Case{"-7.5", -7.5f}, Case{"3.", 3}}) {
        type(c.text);
        key(kKeyEnter);
        EXPECT_EQ(st.line_point_z(1, 1), c.value) << c.text;
    }
    // The section is redrawn after every key.
    EXPECT_GT(w.recording().count(CanvasOp::Ellipse), 0u);
}

TEST_F(TableFixture, AnEmptyLineGetsItsFirstPointFromTheTable) {
    set_line({});
    st.line_point_z(1, 1) = 0;
    xsedit_table_apply_edit(st, w);
    type("10");
    key(kKeyTab);
    EXPECT_EQ(line(), (Points{{10, 0}}));
    EXPECT_EQ(st.table_current_column, 2);
}

TEST_F(TableFixture, AScrollAppendsNothingButAKeyOntoTheEmptyRowDoes) {
    // The cursor on row 3 (point 3); a scroll by one puts the empty row after
    // point 3 under the edit box.
    key(kKeyDown);
    key(kKeyDown);  // point 3, row 3
    xsedit_table_scrolled(st, w, 2);
    EXPECT_EQ(st.table_first_point, 2);
    EXPECT_EQ(st.current_point, 4);
    EXPECT_EQ(st.line_point_count(1), 3);
    EXPECT_EQ(cell(), 5);
    EXPECT_EQ(st.table_cell_text(5), "");
    EXPECT_EQ(st.table_row_heading(3), "");
    key(kKeyUp);
    EXPECT_EQ(st.line_point_count(1), 3);
    key(kKeyDown);
    EXPECT_EQ(st.line_point_count(1), 4);
}

TEST_F(TableFixture, AScrollDropsTheEntryNotYetCommitted) {
    type("99");
    xsedit_table_scrolled(st, w, 1);
    EXPECT_EQ(st.line_point_y(1, 1), 10.0f);
    EXPECT_EQ(st.table_cell_text(1), "10.00");
}

TEST_F(TableFixture, TheLimitOfPointsStopsTheCursor) {
    Points fifty;
    for (int i = 1; i <= 50; ++i) fifty.emplace_back(static_cast<float>(i), 0.0f);
    set_line(fifty);
    st.table_first_point = 46;
    st.table_current_row = 5;  // point 50
    xsedit_table_apply_edit(st, w);
    ASSERT_EQ(st.current_point, 50);
    key(kKeyDown);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Only  50 points allowed."}));
    EXPECT_EQ(st.table_current_row, 5);
    EXPECT_EQ(st.table_first_point, 46);
    EXPECT_EQ(st.line_point_count(1), 50);
    // Tab from column 2 keeps column 1 and stays on the row.
    key(kKeyRight);
    key(kKeyTab);
    EXPECT_EQ(st.table_current_row, 5);
    EXPECT_EQ(st.table_current_column, 1);
    EXPECT_EQ(messages.texts.size(), 2u);
    // An insert on a full line: the message, the mode dropped.
    st.insert_mode = 1;
    xsedit_table_cell_click(st, w, 3);
    EXPECT_EQ(messages.texts.size(), 3u);
    EXPECT_EQ(st.insert_mode, 0);
    EXPECT_EQ(st.line_point_count(1), 50);
    EXPECT_FALSE(w.control_visible(xs::kPromptBar));
}

TEST_F(TableFixture, ClicksMoveStoreInsertAndDelete) {
    set_line({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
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
        st.table_first_point = static_cast<std::int16_t>(c.first_point);
        st.table_current_row = 1;
        st.table_current_column = 1;
        st.table_current_cell = 1;
        xsedit_table_fill(st, w);
        st.insert_mode = static_cast<std::int16_t>(c.insert);
        st.delete_mode = static_cast<std::int16_t>(c.del);
        w.set_control_visible(xs::kPromptBar, true);
        xsedit_table_cell_click(st, w, c.cell);
        EXPECT_EQ(line(), c.want);
        EXPECT_EQ(st.insert_mode, 0);
        EXPECT_EQ(st.delete_mode, 0);
        EXPECT_EQ(st.current_point, c.current_point);
        if (line().size() != 4) {
            EXPECT_FALSE(w.control_visible(xs::kPromptBar));
        }
    }
}

TEST_F(TableFixture, DeleteOnAnEmptyLineKeepsItEmpty) {
    set_line({});
    st.delete_mode = 1;
    xsedit_table_cell_click(st, w, 1);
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
    xsedit_table_cell_click(st, w, 6);  // Z of point 3
    EXPECT_EQ(st.line_point_y(1, 1), 33.0f);
    EXPECT_EQ(cell(), 6);
    EXPECT_EQ(st.current_point, 3);
    EXPECT_EQ(st.table_edit_text, "11.00");
}

TEST_F(TableFixture, TheEditBoxCarriesOutAPendingInsertOrDelete) {
    xsedit_table_cell_click(st, w, 3);  // point 2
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
        st.current_point = static_cast<std::int16_t>(c.point);
        xsedit_table_place_editbox(st, w);
        EXPECT_EQ(st.table_first_point, c.first) << c.point;
        EXPECT_EQ(st.table_current_row, c.row) << c.point;
        EXPECT_EQ(st.table_row_heading(1), "  Point " + number_text(c.first)) << c.point;
        EXPECT_FALSE(w.edit_focus);
    }
}

}  // namespace
}  // namespace vek
