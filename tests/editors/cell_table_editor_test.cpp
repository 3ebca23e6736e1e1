// The cell table editor without windows: tables of key, click and scroll
// events per kind of table, and the character filter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/cell_table_editor.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

// A working copy of texts, items 1..count by fields 1..fields, each cell
// "item.field" to start with, and what the editor did with it.
struct Sheet {
    int fields = 1;
    std::vector<std::vector<std::string>> cells;  // [item - 1][field - 1]
    std::vector<std::string> commits;             // "item,field=text" that changed a text
    int adds = 0;

    Sheet(int count, int fields_) : fields(fields_) {
        for (int i = 1; i <= count; ++i) cells.push_back(row(i));
    }
    std::vector<std::string> row(int item) const {
        std::vector<std::string> r;
        for (int f = 1; f <= fields; ++f) r.push_back(std::to_string(item) + "." + std::to_string(f));
        return r;
    }
    int count() const { return static_cast<int>(cells.size()); }
    std::string& at(int item, int field) {
        return cells[static_cast<std::size_t>(item - 1)][static_cast<std::size_t>(field - 1)];
    }

    // Wires the config to this sheet.
    CellTableConfig wire(CellTableConfig c) {
        c.fields = fields;
        c.item_count = [this] { return count(); };
        c.text = [this](int item, int field) { return at(item, field); };
        c.commit = [this](int item, int field, const std::string& text) {
            if (text != at(item, field))
                commits.push_back(std::to_string(item) + "," + std::to_string(field) + "=" + text);
            at(item, field) = text;
            return CommitResult::Stored;
        };
        c.add = [this](int item) {
            ++adds;
            cells.insert(cells.begin() + (item - 1), std::vector<std::string>(static_cast<std::size_t>(fields), "new"));
        };
        return c;
    }
};

// A display that counts what it was told.
struct CountingDisplay : CellTableDisplay {
    int refreshes = 0;
    std::vector<int> laid_from;
    void table_refreshed() override { ++refreshes; }
    void edit_box_laid(int previous) override { laid_from.push_back(previous); }
};

// The material editor's kind: items as 4 columns, 13 fields, 50 items at most.
CellTableConfig material_kind() {
    CellTableConfig c;
    c.axis = ItemAxis::Columns;
    c.visible_items = 4;
    c.max_items = 50;
    c.scrolls = true;
    c.past_last = PastLast::Ask;
    c.add_question = "Do you wish to add a discontinuity?";
    c.keys = kColumnItemKeys;
    return c;
}

// A fixed list of 15 cells (control parameters).
CellTableConfig fixed_kind() {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = 15;
    c.max_items = 15;
    c.keys = kFixedListKeys;
    return c;
}

// A table of rows that appends (forces): 8 rows of 5 fields.
CellTableConfig rows_kind() {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = 8;
    c.max_items = 100;
    c.scrolls = true;
    c.past_last = PastLast::Append;
    c.keys = kRowItemKeys;
    return c;
}

enum class Ev { Key, Click, Change, Drag, Type };
struct Event {
    Ev kind;
    TableKey key = TableKey::Up;
    int value = 0;  // cell, scroll value
    std::string text = {};
};
Event key(TableKey k) { return {Ev::Key, k}; }
Event click(int cell) { return {Ev::Click, TableKey::Up, cell}; }
Event change(int v) { return {Ev::Change, TableKey::Up, v}; }
Event drag(int v) { return {Ev::Drag, TableKey::Up, v}; }
Event type(const std::string& t) { return {Ev::Type, TableKey::Up, 0, t}; }

void run(CellTableEditor& e, const std::vector<Event>& events) {
    for (const Event& ev : events) {
        switch (ev.kind) {
        case Ev::Key: e.key_down(ev.key); break;
        case Ev::Click: e.click_cell(ev.value); break;
        case Ev::Change: e.scroll_changed(ev.value); break;
        case Ev::Drag: e.scroll_dragged(ev.value); break;
        case Ev::Type: e.edit_changed(ev.text); break;
        }
    }
}

struct Case {
    const char* name;
    int count;  // items in the sheet
    std::vector<Event> events;
    // Expected afterwards.
    int row, column, first, item, cell;
    std::vector<std::string> commits;  // the commits that changed a text
    int questions;
};

void check(const CellTableConfig& kind, int fields, const Case& c) {
    SCOPED_TRACE(c.name);
    Sheet sheet(c.count, fields);
    ScriptedDialogs dialogs;
    for (int i = 0; i < c.questions; ++i)
        dialogs.expect_message("Do you wish to add a discontinuity?", MessageButtons::YesNo, MessageAnswer::No);
    CellTableEditor e(sheet.wire(kind), &dialogs);
    e.init();
    e.start();
    run(e, c.events);
    EXPECT_EQ(e.cursor_row(), c.row);
    EXPECT_EQ(e.cursor_column(), c.column);
    EXPECT_EQ(e.first_item(), c.first);
    EXPECT_EQ(e.current_item(), c.item);
    EXPECT_EQ(e.current_cell(), c.cell);
    EXPECT_EQ(e.edited_item(), c.item);
    EXPECT_EQ(sheet.commits, c.commits);
    EXPECT_EQ(e.questions_asked(), c.questions);
    EXPECT_EQ(dialogs.verify(), "");
}

using enum TableKey;

TEST(CellTableEditor, MaterialKindMoves) {
    const std::vector<Case> cases = {
        {"start on cell 1", 5, {}, 1, 1, 1, 1, 1, {}, 0},
        {"down and right", 5, {key(Down), key(Right)}, 2, 2, 1, 2, 6, {}, 0},
        {"up at the top row stays", 5, {key(Up), key(Left)}, 1, 1, 1, 1, 1, {}, 0},
        {"down at the last row stays", 5, std::vector<Event>(14, key(Down)), 13, 1, 1, 1, 49, {}, 0},
        {"tab and enter stay but commit",
         5,
         {type("7"), key(Tab), key(Down), type("8"), key(Enter)},
         2,
         1,
         1,
         1,
         5,
         {"1,1=7", "1,2=8"},
         0},
        {"right at the last column scrolls one item",
         10,
         {key(Right), key(Right), key(Right), key(Right)},
         1,
         4,
         2,
         5,
         4,
         {},
         0},
        {"left at the first column scrolls back",
         10,
         {key(Right), key(Right), key(Right), key(Right), key(Left), key(Left), key(Left), key(Left)},
         1,
         1,
         1,
         1,
         1,
         {},
         0},
        {"clicking cell 6 puts the cursor on row 2, column 2", 5, {click(6)}, 2, 2, 1, 2, 6, {}, 0},
        {"the typed text goes to the cell it was typed in",
         5,
         {click(6), type("42"), click(1)},
         1,
         1,
         1,
         1,
         1,
         {"2,2=42"},
         0},
        {"the place after the last item asks", 2, {key(Right), key(Right)}, 1, 3, 1, 3, 3, {}, 1},
        {"right from the empty column stays there",
         2,
         {key(Right), key(Right), type("x"), key(Right)},
         1,
         3,
         1,
         3,
         3,
         {},
         1},
        {"a click further right stays", 2, {click(2), type("9"), click(4)}, 1, 2, 1, 2, 2, {"2,1=9"}, 0},
        {"a click further right from the empty column stays, no commit",
         2,
         {click(3), type("9"), click(4), key(Left)},
         1,
         2,
         1,
         2,
         2,
         {},
         1},
        {"scroll bar arrow onto the empty column does not ask",
         4,
         {change(2), change(3), change(4), change(5)},
         1,
         1,
         5,
         5,
         1,
         {},
         0},
        {"a drag onto the empty column asks", 4, {drag(5)}, 1, 1, 5, 5, 1, {}, 1},
        {"a drag to a far view stops at the empty column",
         4,
         {click(3), type("37"), drag(40)},
         1,
         1,
         5,
         5,
         1,
         {"3,1=37"},
         1},
        {"a click on a far view lands on the last place", 4, {change(5), click(4)}, 1, 1, 5, 5, 1, {}, 0},
        {"the view never goes past 47", 50, {change(60)}, 1, 1, 47, 47, 1, {}, 0},
        {"right at item 50 stays", 50, {change(47), click(4), key(Right), key(Right)}, 1, 4, 47, 50, 4, {}, 0},
    };
    for (const Case& c : cases) check(material_kind(), 13, c);
}

TEST(CellTableEditor, FixedListMoves) {
    const std::vector<Case> cases = {
        {"down, tab and enter step on", 15, {key(Down), key(Tab), key(Enter)}, 4, 1, 1, 4, 4, {}, 0},
        {"up from cell 1 stays", 15, {key(Up)}, 1, 1, 1, 1, 1, {}, 0},
        {"down on cell 15 stays", 15, std::vector<Event>(20, key(Down)), 15, 1, 1, 15, 15, {}, 0},
        {"left and right are the edit box's", 15, {key(Left), key(Right)}, 1, 1, 1, 1, 1, {}, 0},
        {"typed text committed at the step",
         15,
         {type("42"), key(Down), type("5"), key(Up)},
         1,
         1,
         1,
         1,
         1,
         {"1,1=42", "2,1=5"},
         0},
        {"a click on cell 9", 15, {click(9)}, 9, 1, 1, 9, 9, {}, 0},
    };
    for (const Case& c : cases) check(fixed_kind(), 1, c);
}

TEST(CellTableEditor, RowsKindMoves) {
    const std::vector<Case> cases = {
        {"tab wraps to the next row", 3, {key(Tab), key(Tab), key(Tab), key(Tab), key(Tab)}, 2, 1, 1, 2, 6, {}, 0},
        {"enter steps to the next field and stops at the last",
         3,
         std::vector<Event>(7, key(Enter)),
         1,
         5,
         1,
         1,
         5,
         {},
         0},
        {"down past the last row scrolls", 12, std::vector<Event>(9, key(Down)), 8, 1, 3, 10, 36, {}, 0},
        {"left and right", 3, {key(Right), key(Right), key(Left)}, 1, 2, 1, 1, 2, {}, 0},
    };
    for (const Case& c : cases) check(rows_kind(), 5, c);
}

TEST(CellTableEditor, AppendingTableAddsWithoutAQuestion) {
    Sheet sheet(2, 5);
    ScriptedDialogs dialogs;
    CellTableEditor e(sheet.wire(rows_kind()), &dialogs);
    e.init();
    e.start();
    run(e, {key(Down), key(Down)});
    EXPECT_EQ(sheet.adds, 1);
    EXPECT_EQ(sheet.count(), 3);
    EXPECT_EQ(e.current_item(), 3);
    EXPECT_EQ(e.edit_text(), "new");  // the edit box shows the new item
    run(e, {type("12"), key(Up)});
    EXPECT_EQ(sheet.at(3, 1), "12");
    EXPECT_EQ(dialogs.verify(), "");
}

TEST(CellTableEditor, YesToTheQuestionAddsAndLaysTheEditBoxOnTheNewItem) {
    Sheet sheet(2, 13);
    ScriptedDialogs dialogs;
    dialogs.expect_message("Do you wish to add a discontinuity?", MessageButtons::YesNo, MessageAnswer::Yes);
    CountingDisplay display;
    CellTableEditor e(sheet.wire(material_kind()), &dialogs);
    e.set_display(&display);
    e.init();
    e.start();
    run(e, {key(Right), key(Right)});
    EXPECT_EQ(sheet.adds, 1);
    EXPECT_EQ(e.current_item(), 3);
    EXPECT_EQ(e.edit_text(), "new");
    EXPECT_EQ(e.cell_text(3), "new");
    // The suppress flag holds for one landing only: a change of the scroll bar.
    EXPECT_FALSE(e.suppressing_question());
    EXPECT_GT(display.refreshes, 1);
    EXPECT_EQ(dialogs.verify(), "");
}

TEST(CellTableEditor, AddQuestionOnlyWhenTheWindowSaysSo) {
    Sheet sheet(0, 1);
    ScriptedDialogs dialogs;  // no question expected
    CellTableConfig c = material_kind();
    c.ask_add = [] { return false; };
    CellTableEditor e(sheet.wire(c), &dialogs);
    e.init();
    e.start();
    EXPECT_EQ(e.current_item(), 1);
    EXPECT_EQ(e.questions_asked(), 0);
    EXPECT_EQ(dialogs.verify(), "");
}

TEST(CellTableEditor, GreyedCellKeepsItsValue) {
    Sheet sheet(3, 13);
    CellTableConfig c = sheet.wire(material_kind());
    c.greyed = [](int item, int field) { return item == 2 && field == 3; };
    CellTableEditor e(c);
    e.init();
    e.start();
    run(e, {click(10), type("99")});  // row 3, column 2
    EXPECT_EQ(e.edited_item(), 2);
    EXPECT_EQ(e.edited_field(), 3);
    EXPECT_TRUE(e.cell_greyed(10));
    EXPECT_EQ(e.cell_text(10), "2.3");
    run(e, {key(Down)});
    EXPECT_EQ(sheet.at(2, 3), "2.3");
}

TEST(CellTableEditor, RefusedCommitShowsThePreviousValueAndTheMoveGoesOn) {
    Sheet sheet(3, 13);
    CellTableConfig c = sheet.wire(material_kind());
    int refused = 0;
    c.commit = [&](int item, int field, const std::string& text) {
        if (text == "666") {  // the window's own refusal
            ++refused;
            return CommitResult::Refused;
        }
        sheet.at(item, field) = text;
        return CommitResult::Stored;
    };
    CountingDisplay display;
    CellTableEditor e(c);
    e.set_display(&display);
    e.init();
    e.start();
    const int before = display.refreshes;
    run(e, {type("666"), key(Tab)});
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(sheet.at(1, 1), "1.1");
    EXPECT_EQ(e.edit_text(), "1.1");
    EXPECT_EQ(display.refreshes, before + 1);
    run(e, {type("666"), key(Down)});
    EXPECT_EQ(e.cursor_row(), 2);
    EXPECT_EQ(e.edit_text(), "1.2");
}

TEST(CellTableEditor, CommitCurrentUncheckedUsesTheDirectStore) {
    Sheet sheet(2, 13);
    CellTableConfig c = sheet.wire(material_kind());
    std::string direct;
    c.commit_unchecked = [&](int item, int field, const std::string& text) {
        direct = std::to_string(item) + "," + std::to_string(field) + "=" + text;
    };
    CellTableEditor e(c);
    e.init();
    e.start();
    run(e, {click(6), type("5")});
    e.commit_current(false);
    EXPECT_EQ(direct, "2,2=5");
    EXPECT_TRUE(sheet.commits.empty());
}

TEST(CellTableEditor, RefreshDropsUncommittedTextAndReadsTheWorkingCopy) {
    Sheet sheet(2, 13);
    CellTableEditor e(sheet.wire(material_kind()));
    e.init();
    e.start();
    run(e, {type("typed")});
    EXPECT_EQ(e.cell_text(1), "typed");
    sheet.at(1, 1) = "changed";
    e.refresh();
    EXPECT_EQ(e.edit_text(), "changed");
    EXPECT_EQ(e.cell_text(1), "changed");
}

// The edit box commits only what the user typed into it: passing over cells,
// or leaving one as it was laid, calls no commit at all, so that a value the
// working copy got otherwise meanwhile is not written over with what the cell
// showed; what was typed is committed by the next move.
TEST(CellTableEditor, AnEditBoxLeftAsLaidCommitsNothing) {
    Sheet sheet(3, 5);
    CellTableConfig c = sheet.wire(rows_kind());
    int commits = 0;
    const auto counted = c.commit;
    c.commit = [&](int item, int field, const std::string& text) {
        ++commits;
        return counted(item, field, text);
    };
    CellTableEditor e(c);
    e.init();
    e.start();
    EXPECT_FALSE(e.edit_box_typed());
    run(e, {key(Tab), key(Tab), key(Down), click(1), key(Right)});
    EXPECT_EQ(commits, 0);
    // The working copy changes under the edit box: leaving it stores nothing.
    sheet.at(1, 2) = "4.25";
    run(e, {key(Left)});
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(sheet.at(1, 2), "4.25");
    // Typed, then typed back to what it showed: nothing either.
    run(e, {type("x"), type("1.1"), key(Right)});
    EXPECT_EQ(commits, 0);
    run(e, {type("2.5"), key(Right)});
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(sheet.commits, (std::vector<std::string>{"1,2=2.5"}));
    run(e, {type("3.75")});
    EXPECT_TRUE(e.edit_box_typed());
    e.commit_current();
    EXPECT_EQ(sheet.at(1, 3), "3.75");
}

// follow(): the working copy changed under the table (the window followed the
// project). The cells show it; an untouched edit box shows its cell's new
// value and commits nothing; a typed one keeps its text, which the next move
// commits over the new value. Nothing takes the focus: the display is told
// the table followed, and no edit box is laid.
TEST(CellTableEditor, FollowShowsTheWorkingCopyAndKeepsWhatIsTyped) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        Sheet sheet(3, 5);
        CellTableEditor e(sheet.wire(rows_kind()));
        CountingDisplay display;
        e.set_display(&display);
        e.init();
        e.start();
        run(e, {click(7)});  // item 2, field 2
        if (typed) run(e, {type("6.5")});
        const std::size_t laid = display.laid_from.size();
        sheet.at(2, 2) = "9.5";
        sheet.at(3, 1) = "8.125";
        e.follow();
        EXPECT_EQ(display.laid_from.size(), laid);
        EXPECT_EQ(e.cell_text(11), "8.125");
        EXPECT_EQ(e.edit_text(), typed ? "6.5" : "9.5");
        EXPECT_EQ(e.cell_text(7), typed ? "6.5" : "9.5");
        EXPECT_EQ(e.edit_box_typed(), typed);
        run(e, {key(Right)});
        EXPECT_EQ(sheet.at(2, 2), typed ? "6.5" : "9.5");
        e.set_display(nullptr);
    }
}

TEST(CellTableEditor, CellsAndHeadingsOfTheView) {
    Sheet sheet(5, 13);
    CellTableConfig c = sheet.wire(material_kind());
    c.item_heading = [](int item) { return "M" + std::to_string(item); };
    CellTableEditor e(c);
    e.init();
    e.start();
    e.scroll_changed(3);  // items 3..6 in view; 6 is the place after the last
    EXPECT_EQ(e.item_heading_text(1), "M3");
    EXPECT_EQ(e.item_heading_text(4), "");
    EXPECT_EQ(e.cell_text(4), "");
    EXPECT_EQ(e.cell_text(2 * 4 + 2), "4.3");  // row 3, column 2: item 4, field 3
    EXPECT_TRUE(e.scroll_bar_visible());
    EXPECT_EQ(e.scroll_maximum(), 47);
    Sheet small(3, 13);
    CellTableEditor s(small.wire(material_kind()));
    EXPECT_FALSE(s.scroll_bar_visible());  // three items and the empty place fit
}

TEST(CellTableEditor, GoToScrollsTheItemIntoView) {
    Sheet sheet(30, 5);
    CellTableEditor e(sheet.wire(rows_kind()));
    e.init();
    e.start();
    e.go_to(20, 3);
    EXPECT_EQ(e.current_item(), 20);
    EXPECT_EQ(e.first_item(), 13);
    EXPECT_EQ(e.cursor_field(), 3);
    e.go_to(2, 1);
    EXPECT_EQ(e.first_item(), 2);
    EXPECT_EQ(e.cursor_row(), 1);
}

TEST(CellTableEditor, KeyHookAndRefusedCharacters) {
    Sheet sheet(3, 13);
    CellTableConfig c = sheet.wire(material_kind());
    int limit_messages = 0;
    c.key_hook = [&](TableKey k) {
        if (k != TableKey::Right) return false;
        ++limit_messages;
        return true;
    };
    c.char_rule = [](int, int field) {
        return field == 1 ? CharRule::Free : field == 7 ? CharRule::Digits : CharRule::Numeric;
    };
    c.refuse_char = [](int, int field, char32_t ch) { return field == 2 && ch == U'9'; };
    CellTableEditor e(c);
    e.init();
    e.start();
    EXPECT_TRUE(e.key_down(TableKey::Right));
    EXPECT_EQ(limit_messages, 1);
    EXPECT_EQ(e.current_item(), 1);
    EXPECT_TRUE(e.key_press(U'%', U"", 0, 0));  // the free name row
    EXPECT_FALSE(e.key_press(U'\r', U"", 0, 0));
    EXPECT_FALSE(e.key_press(U'\t', U"", 0, 0));
    e.key_down(TableKey::Down);
    EXPECT_FALSE(e.key_press(U'9', U"", 0, 0));  // the window's own refusal
    EXPECT_TRUE(e.key_press(U'8', U"", 0, 0));
    e.click_cell(6 * 4 + 1);                      // row 7
    EXPECT_FALSE(e.key_press(U'.', U"1", 1, 0));  // whole numbers only
    EXPECT_FALSE(e.key_press(U'-', U"", 0, 0));
    EXPECT_TRUE(e.key_press(U'3', U"1", 1, 0));
    // Keys the map leaves to the edit box are not consumed.
    CellTableEditor fixed(Sheet(15, 1).wire(fixed_kind()));
    EXPECT_FALSE(fixed.key_down(TableKey::Left));
}

TEST(CellTableEditor, CommitOnTheEmptyPlaceAfterKeysAndShowItem) {
    // A table of rows, 5 visible, 2 fields, made by typing into the empty place.
    Sheet sheet(0, 2);
    CellTableConfig c = sheet.wire({});
    c.axis = ItemAxis::Rows;
    c.visible_items = 5;
    c.max_items = 20;
    c.scrolls = true;
    c.past_last = PastLast::Append;
    c.keys = kRowItemKeys;
    std::vector<std::string> stored;
    c.commit_past_last = true;
    c.commit = [&](int item, int field, const std::string& text) {
        stored.push_back(std::to_string(item) + "," + std::to_string(field) + "=" + text);
        if (item > sheet.count()) sheet.cells.push_back({"", ""});
        sheet.at(item, field) = text;
        return CommitResult::Stored;
    };
    std::vector<TableKey> after;
    c.after_key = [&](TableKey k) { after.push_back(k); };
    c.key_hook = [&](TableKey k) { return k == TableKey::Up && sheet.count() == 0; };
    c.ask_add = [&] { return sheet.count() >= 1; };  // an empty table appends nothing
    CellTableEditor e(c);
    e.init();
    e.start();
    EXPECT_TRUE(e.key_down(TableKey::Up));  // the hook's: no after_key
    EXPECT_TRUE(after.empty());
    e.edit_changed("10");
    EXPECT_TRUE(e.key_down(TableKey::Tab));
    EXPECT_EQ(stored, (std::vector<std::string>{"1,1=10"}));
    EXPECT_EQ(after, (std::vector<TableKey>{TableKey::Tab}));
    // Without commit_past_last nothing is stored there.
    Sheet empty(0, 2);
    CellTableConfig plain = empty.wire({});
    plain.axis = ItemAxis::Rows;
    plain.visible_items = 5;
    plain.max_items = 20;
    plain.keys = kRowItemKeys;
    CellTableEditor f(plain);
    f.init();
    f.start();
    f.edit_changed("10");
    f.key_down(TableKey::Tab);
    EXPECT_TRUE(empty.commits.empty());

    // show_item: the view scrolls to the item, the text typed is dropped, no append.
    Sheet many(12, 2);
    CellTableConfig m = many.wire(c);
    m.commit_past_last = false;
    m.after_key = nullptr;
    m.key_hook = nullptr;
    m.ask_add = nullptr;
    CellTableEditor g(m);
    g.init();
    g.start();
    g.edit_changed("99");
    g.show_item(9, 2);
    EXPECT_EQ(g.first_item(), 5);
    EXPECT_EQ(g.cursor_row(), 5);
    EXPECT_EQ(g.cursor_field(), 2);
    EXPECT_EQ(g.edit_text(), "9.2");
    EXPECT_TRUE(many.commits.empty());
    g.show_item(13, 1);  // the place after the last item: shown, nothing appended
    EXPECT_EQ(g.current_item(), 13);
    EXPECT_EQ(many.adds, 0);
    EXPECT_EQ(many.count(), 12);
}

struct CharCase {
    CharRule rule;
    char32_t ch;
    std::u32string text;
    int start, length;
    bool allowed;
};

TEST(CellTableFilter, Rules) {
    const std::vector<CharCase> cases = {
        {CharRule::Numeric, U'5', U"", 0, 0, true},
        {CharRule::Numeric, U'.', U"12", 2, 0, true},
        {CharRule::Numeric, U'.', U"1.2", 3, 0, false},  // a second point
        {CharRule::Numeric, U'.', U" .5", 0, 3, true},   // replaces the selected point
        {CharRule::Numeric, U'-', U"", 0, 0, true},
        {CharRule::Numeric, U'-', U"12", 0, 0, true},    // at the front
        {CharRule::Numeric, U'-', U"12", 1, 0, false},   // not at the front
        {CharRule::Numeric, U'-', U"-12", 0, 0, false},  // a second minus
        {CharRule::Numeric, U'-', U" 12", 0, 3, true},   // replaces the selection
        {CharRule::Numeric, U'%', U"", 0, 0, false},
        {CharRule::Numeric, U'&', U"", 0, 0, false},
        {CharRule::Numeric, U'\'', U"", 0, 0, false},
        {CharRule::Numeric, U'(', U"", 0, 0, false},
        // An exponent: its letter after a digit of the number, a sign right
        // after the letter, digits after it; nothing else.
        {CharRule::Numeric, U'e', U"1", 1, 0, true},
        {CharRule::Numeric, U'E', U"2.5", 3, 0, true},
        {CharRule::Numeric, U'-', U"2.5e", 4, 0, true},
        {CharRule::Numeric, U'+', U"1E", 2, 0, true},
        {CharRule::Numeric, U'1', U"2.5e-", 5, 0, true},
        {CharRule::Numeric, U'e', U"", 0, 0, false},  // no digit before it
        {CharRule::Numeric, U'e', U"-.", 2, 0, false},
        {CharRule::Numeric, U'e', U"1e5", 3, 0, false},  // a second exponent
        {CharRule::Numeric, U'.', U"1e5", 3, 0, false},  // a point in the exponent
        {CharRule::Numeric, U'-', U"1e-", 3, 0, false},  // a second sign
        {CharRule::Numeric, U'+', U"", 0, 0, false},     // a plus only in the exponent
        {CharRule::Numeric, U'5', U"1e5", 0, 0, true},   // a digit before it
        {CharRule::Numeric, U'x', U"1e5", 3, 0, false},
        {CharRule::Numeric, U' ', U"1", 1, 0, false},
        {CharRule::Numeric, kBackspace, U"1.5", 3, 0, true},
        {CharRule::Numeric, kReturnChar, U"", 0, 0, false},
        {CharRule::Digits, U'7', U"1", 1, 0, true},
        {CharRule::Digits, U'.', U"1", 1, 0, false},
        {CharRule::Digits, U'-', U"", 0, 0, false},
        {CharRule::Digits, kBackspace, U"1", 1, 0, true},
        {CharRule::Free, U'%', U"ab", 2, 0, true},
        {CharRule::Free, kTabChar, U"ab", 2, 0, false},
        {CharRule::None, U'1', U"", 0, 0, false},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << " char " << static_cast<int>(c.ch)
                                        << " at " << c.start);
        EXPECT_EQ(character_allowed(c.rule, c.ch, c.text, c.start, c.length), c.allowed);
    }
}

TEST(CellTableFilter, WholeTexts) {
    EXPECT_TRUE(text_allowed(CharRule::Numeric, U"2.5e-1"));
    EXPECT_TRUE(text_allowed(CharRule::Numeric, U"-1E39 "));
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"1 2"));  // one number cut short
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"1,5"));
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"e5"));
    EXPECT_TRUE(text_allowed(CharRule::Numeric, U" 12.5"));
    EXPECT_TRUE(text_allowed(CharRule::Numeric, U"-.5"));
    EXPECT_TRUE(text_allowed(CharRule::Numeric, U""));
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"1.2.3"));
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"1-2"));
    EXPECT_FALSE(text_allowed(CharRule::Numeric, U"12a"));
    EXPECT_TRUE(text_allowed(CharRule::Digits, U" 3"));
    EXPECT_FALSE(text_allowed(CharRule::Digits, U"3.5"));
    EXPECT_TRUE(text_allowed(CharRule::Free, U"Clay (soft) 50%"));
    EXPECT_FALSE(text_allowed(CharRule::Free, U"a\tb"));
    EXPECT_FALSE(text_allowed(CharRule::None, U"x"));
}

// A full table's message: the limit in the signed form (a leading blank for a
// positive number), then the noun.
TEST(CellTableLimit, MessageNamesTheLimitAndTheItems) {
    EXPECT_EQ(limit_message(50, "points"), "Only  50 points allowed.");
    EXPECT_EQ(limit_message(100, "forces"), "Only  100 forces allowed.");
    EXPECT_EQ(limit_message(10, "wedge surfaces"), "Only  10 wedge surfaces allowed.");
}

// Which typed texts are numbers a 4-byte float cannot hold (3.4028235E+38 is
// the largest; 3.40282357E+38 still rounds to it, 3.4028236E+38 does not).
TEST(CellTableFilter, NumbersBeyondRange) {
    const std::string nines45(45, '9');
    struct Case {
        CharRule rule;
        std::string text;
        bool beyond;
    };
    const std::vector<Case> cases = {
        {CharRule::Numeric, "1e39", true},
        {CharRule::Numeric, "-1e39", true},
        {CharRule::Numeric, nines45, true},
        {CharRule::Numeric, "  " + nines45 + " ", true},
        {CharRule::Numeric, "1e400", true},
        {CharRule::Numeric, "3.4028236E+38", true},
        {CharRule::Numeric, "3.4028235E+38", false},
        {CharRule::Numeric, "-3.4028235E+38", false},
        {CharRule::Numeric, "1e38", false},
        {CharRule::Numeric, "1e-50", false},  // a tiny number is held as 0
        {CharRule::Numeric, "12.5", false},
        {CharRule::Numeric, "", false},
        {CharRule::Numeric, "-", false},
        {CharRule::Digits, nines45, true},
        {CharRule::Digits, "32767", false},
        {CharRule::Free, "1e39", true},
        {CharRule::Free, " -1E39 ", true},
        {CharRule::Free, "1e39 rock", false},  // a name, not a number
        {CharRule::Free, "Sandstone", false},
        {CharRule::None, "1e39", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_beyond_range(c.rule, c.text), c.beyond) << c.text << " rule " << static_cast<int>(c.rule);
}

// A number beyond range is refused where it is typed: the user is told, the
// working copy keeps its value, the cell shows it again and the move goes on;
// at Continue (unchecked) it is refused too, and commit_current says so.
TEST(CellTableEditor, ANumberBeyondRangeIsRefusedWhereItIsTyped) {
    Sheet sheet(3, 13);
    ScriptedDialogs dialogs;
    dialogs.expect_message(std::string(kValueBeyondRange) + "1e39", MessageButtons::Ok, MessageAnswer::Ok);
    dialogs.expect_message(std::string(kValueBeyondRange) + "-1e39", MessageButtons::Ok, MessageAnswer::Ok);
    CellTableConfig c = sheet.wire(material_kind());
    bool direct = false;
    c.commit_unchecked = [&](int, int, const std::string&) { direct = true; };
    CountingDisplay display;
    CellTableEditor e(c, &dialogs);
    e.set_display(&display);
    e.init();
    e.start();
    run(e, {type("1e39"), key(Down)});
    EXPECT_TRUE(sheet.commits.empty());
    EXPECT_EQ(sheet.at(1, 1), "1.1");
    EXPECT_EQ(e.cell_text(1), "1.1");
    EXPECT_EQ(e.cursor_row(), 2);
    EXPECT_TRUE(e.last_commit_refused());
    run(e, {type("-1e39")});
    EXPECT_FALSE(e.commit_current(false));
    EXPECT_FALSE(direct);
    EXPECT_EQ(sheet.at(1, 2), "1.2");
    EXPECT_EQ(e.edit_text(), "1.2");
    // A number in range goes through as before.
    run(e, {type("2.5")});
    EXPECT_TRUE(e.commit_current(true));
    EXPECT_FALSE(e.last_commit_refused());
    EXPECT_EQ(sheet.at(1, 2), "2.5");
    EXPECT_EQ(dialogs.verify(), "");
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A number cell whose text was deleted (nothing or blanks left), or whose
// number was begun and left unfinished ("-", ".", "2.5E-"), is refused where
// it is typed, in a numeric and in a digits cell, on a move and at Continue
// (unchecked): the user is told, the working copy keeps its value and the cell
// shows it again. It used to reach the working copy as it was, which the
// windows store as its leading number (0) while the cell shows something else.
// A free cell may be emptied, and a text left as the working copy holds it
// (a cell that showed nothing and still shows nothing) is no change.
TEST(CellTableEditor, AnEmptiedOrUnfinishedNumberIsRefusedWhereItIsTyped) {
    struct Case {
        const char* name;
        CharRule rule;
        const char* before;  // the working copy's text of cell 1
        const char* typed;
        std::string message;  // "" for none: stored
    };
    const std::string empty = kEmptyNumberRefused;
    const std::vector<Case> cases = {
        {"numeric emptied", CharRule::Numeric, " 30", "", empty + "30"},
        {"numeric left blank", CharRule::Numeric, "2", "   ", empty + "2"},
        {"digits emptied", CharRule::Digits, "3", "", empty + "3"},
        {"numeric zero emptied", CharRule::Numeric, " 0", "", empty + "0"},
        {"a minus sign alone", CharRule::Numeric, " 30", "-", text_refused_message(CharRule::Numeric, "-")},
        {"a point alone", CharRule::Numeric, " 30", ".", text_refused_message(CharRule::Numeric, ".")},
        {"an exponent unfinished", CharRule::Numeric, " 30", "2.5E-", text_refused_message(CharRule::Numeric, "2.5E-")},
        {"numeric retyped", CharRule::Numeric, " 30", "25", ""},
        {"a number with a point last", CharRule::Numeric, " 30", "25.", ""},
        {"free emptied", CharRule::Free, "Clay", "", ""},
        {"numeric blank kept blank", CharRule::Numeric, "", "", ""},
        {"numeric untouched", CharRule::Numeric, " 30", " 30", ""},
    };
    for (const bool at_continue : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (at_continue ? " at Continue" : " on a move"));
            const bool refused = !c.message.empty();
            Sheet sheet(2, 3);
            sheet.at(1, 1) = c.before;
            ScriptedDialogs dialogs;
            if (refused) dialogs.expect_message(c.message, MessageButtons::Ok, MessageAnswer::Ok);
            CellTableConfig config = sheet.wire(fixed_kind());
            const CharRule rule = c.rule;
            config.char_rule = [rule](int, int) { return rule; };
            CountingDisplay display;
            CellTableEditor e(config, &dialogs);
            e.set_display(&display);
            e.init();
            e.start();
            run(e, {type(c.typed)});
            if (at_continue) EXPECT_EQ(e.commit_current(false), !refused);
            else run(e, {key(Down)});
            EXPECT_EQ(e.last_commit_refused(), refused);
            EXPECT_EQ(sheet.at(1, 1), refused ? std::string(c.before) : std::string(c.typed));
            EXPECT_EQ(e.cell_text(1), sheet.at(1, 1));
            EXPECT_EQ(dialogs.verify(), "");
        }
    }
}

}  // namespace
}  // namespace vek
