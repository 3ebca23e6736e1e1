#pragma once
// The row list: a scrolling table of numbered rows of numbers on the cell table
// editor, eight rows on screen, a vertical scroll bar from eight rows on, and a
// blank row appended by itself when the cursor steps onto the row after the
// last. The external forces, the wedge planes and the cross-section positions
// are row lists; each window gives the fields, the row heading, the limit and
// its message, and handles its own Continue.
//
// The list keeps a working table of 4-byte floats (items 1..count, fields
// 1..fields); cells show the signed number text and a commit reads the lenient
// value. Rules every row list keeps:
//   - nothing is ever added beyond the limit: Down, Tab from the last field, a
//     click on the blank row below a full list and Add are refused with the
//     limit message, and the list, cursor and edit box stay as they were;
//   - Add, Insert and Delete commit the typed text first, then lay the edit box
//     again on the cursor's row, so no typed value is lost or written into a
//     moved row;
//   - a click more than one row below the last row is ignored.
// A window that keeps more per row than the table (the sections, with their
// lines) is told of every insertion and removal by `on_insert` / `on_remove`.
//
// Each row remembers the project's row it was loaded from (none for a row
// made in the window; the blank row an empty list shows stands for the
// project's first), and the list the project's rows as it last read them, so
// that it follows the project (follow()): a value the user left as it was
// shown takes the project's value now, in the row that was loaded from it
// wherever the user's own rows moved it; a project row added meanwhile is
// appended.
//
// A row the list put in itself (the blank row appended when the cursor steps
// onto it, or one inserted by Add) is filled once the user types into one of
// its cells; the rows loaded from the project count as filled. A row never
// filled is no item of the project: Continue takes such rows out first
// (drop_unfilled_rows), so that a Tab out of the last cell stores no row of
// zeros the user never typed.
#include <functional>
#include <string>
#include <vector>

#include "editors/cell_table_editor.h"

namespace vek {

class DialogService;

struct RowListSpec {
    int fields = 1;
    int visible_rows = 8;
    int room = 111;            // items 0..room in the working table
    std::string heading_word;  // "Force " -> "Force  3"
    std::string limit_noun;    // "forces" -> "Only  100 forces allowed."
    KeyMap keys = kRowItemKeys;
    bool enter_on_last_field_stays = true;  // Enter on the last field: nothing at all
    std::function<int()> limit;             // the most rows (read when needed)
    std::function<DialogService*()> dialogs;
    // Asked before a row is added or deleted (Add, Insert, Delete, and the
    // blank row that Down, Tab or a click on it appends); false refuses (the
    // window told the user). None: always allowed.
    std::function<bool()> may_change_rows;
    std::function<void(int p)> on_insert;  // after a blank row was put at p
    std::function<void(int p)> on_remove;  // after row p was taken out
};

class RowList {
public:
    explicit RowList(RowListSpec spec);

    // Fills the working table with `count` rows from `value(item, field)` and
    // makes the first move (which appends the blank row to an empty list).
    void load(int count, const std::function<float(int item, int field)>& value);
    // The project's rows now, `count` of them by `value(row, field)`: every
    // value the user left as shown takes the project's value now, in the row
    // loaded from that project row; project rows added since are appended.
    // The cells are shown again; what is being typed in the edit box stays.
    void follow(int count, const std::function<float(int item, int field)>& project);
    // The window changed the project's rows as it changed the list's (the
    // sections): row r of the list is the project's row r from now on, whose
    // values are `value(r, field)`.
    void rebase(int count, const std::function<float(int item, int field)>& project);

    CellTableEditor& editor() { return editor_; }
    const CellTableEditor& editor() const { return editor_; }

    int count() const { return count_; }
    int limit() const;
    float value(int item, int field) const;
    void set_value(int item, int field, float v);
    std::string limit_message() const;

    // Menu commands.
    // A blank row at the cursor's row (the rows from there move down one);
    // refused with the message when the list is full.
    void add_at_cursor();
    // A blank row after the last, the cursor onto it.
    void append_and_go();
    // Deletes the cursor's row; deleting the only row appends a blank one again.
    void delete_at_cursor();
    // Continue: the typed text into the working table; false when it was
    // refused (a number cell emptied: the user was told, the window stays).
    bool commit() { return editor_.commit_current(); }
    // Whether the user typed into a cell of row `item`, or it was loaded.
    bool filled(int item) const;
    // Takes out every row the user never filled (from the last up), except
    // those `keep` answers true for; true when one was taken out.
    bool drop_unfilled_rows(const std::function<bool(int item)>& keep = {});

    // For windows that change the list themselves.
    void insert_at(int p);
    void remove_at(int p);
    void settle_on(int item, int field);

private:
    std::size_t at(int item, int field) const;
    void fix_scroll_range();
    bool refuse_key(TableKey key);
    bool refuse_click(int cell);
    bool rows_may_change() const;

    // Room for a blank row at p (the rows from p move down one): false when
    // there is none.
    bool make_room(int p);
    float base(int row, int field) const;
    void read_base(int count, const std::function<float(int item, int field)>& project);

    RowListSpec spec_;
    CellTableEditor editor_;
    std::vector<float> table_;
    std::vector<char> filled_;  // items 0..room: typed into, or loaded
    int count_ = 0;
    std::vector<int> origin_;  // per row 0..room: the project's row it was loaded from, 0 for one made here
    std::vector<float> base_;  // the project's rows as last read, laid out as table_
    int base_count_ = 0;
};

}  // namespace vek
