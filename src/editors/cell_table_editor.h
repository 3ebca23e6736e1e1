#pragma once
// The cell table editor: the grid of value cells with one floating edit box
// that every data-entry window, fixed list and read-only list of the program
// uses. This is its logic, without Qt: the cursor, the current item, the view
// onto the items (the first visible item), commit and refresh, the key map and
// character filter of each window, the add question, clicks and scroll-bar
// steps and drags. The Qt part (editors/ui/cell_table.h, class CellTable) shows
// it: cells and headings placed from the window's templates, the edit box `ed`
// that keeps the focus with its text selected, the scroll bar, colours.
//
// Words used below
//   item   what the table lists: a material, a layer, a force, a point... The
//          items lie along one axis of the grid: as columns (the material
//          editor: `ItemAxis::Columns`, scroll bar HScroll1) or as rows (every
//          other table: `ItemAxis::Rows`, scroll bar VScroll1).
//   field  one value of an item: the other axis of the grid.
//   cell k the value cell Label1(k) of the screen, k = (screen row - 1) x
//          screen columns + screen column; with items as columns a screen row
//          is a field, with items as rows a screen row is a visible item.
//   visible index  1..visible_items, the place of the cursor's item on screen;
//          item = first visible item + visible index - 1.
//   the place after the last item  item count + 1: reachable when the table
//          asks to add (PastLast::Ask), appends (PastLast::Append) or just
//          shows it (PastLast::Show); not reachable with PastLast::Stop.
//
// How a window uses it
//   1. Fill a CellTableConfig: the grid (axis, visible items, fields, the
//      farthest item the view scrolls to, whether it scrolls), what happens
//      past the last item, the key map, and the callbacks that reach the
//      window's working copy (item_count, text, commit) and its rules (greyed,
//      char_rule, refuse_char, add, before_refresh, key_hook, click_hook,
//      ask_add). Every callback may be left empty; its default is given below.
//   2. Make the editor: CellTableEditor table(config, dialogs) (dialogs: the
//      program's dialog service, for the add question; null = a silent one).
//   3. The Qt window makes a CellTable view over its templates, builds it and
//      attaches the editor (CellTable::attach); the view becomes the editor's
//      display and every key, character, click and scroll of the view reaches
//      the editor. Tests drive the editor directly.
//   4. At load, once the working copy is filled: table.init(); table.start()
//      (refreshes and lays the edit box on cell 1: the first move).
//   5. Continue: table.commit_current() (the typed text of the cell under the
//      edit box into the working copy, without the window's commit rules when
//      `checked` is false), then the window checks and stores. The edit box
//      commits only what the user typed into it: left as it was laid, it
//      commits nothing (the working copy, or the project the window shows,
//      keeps its value, whatever another window stored meanwhile).
//   7. When the project changed under the window (another window stored into
//      what it shows): the window's follow() brings its working copy up to
//      the project, then table.follow() shows the cells again, keeping what
//      the user is typing in the edit box.
//   6. After the window changed its working copy or counts on its own (an
//      item added or deleted from a menu, a type chosen): table.refresh()
//      first (the edit box's cell is read again, so no stale typed text is
//      committed into a moved item), then table.move() to settle the cursor
//      when need be. Menu commands move the cursor with step(), go_to() and
//      set_cursor() + move(); suppress_question() before a move that must not
//      ask to add.
//   A complete use: editors/material_editor.{h,cpp} (the material editor) and
//   its window editors/ui/vek_mat.cpp; the read-only list: ReadOnlyTable in
//   editors/ui/cell_table.cpp.
//
// Examples
//   Material editor: items as 4 columns, 13 fields, max 50 items, scrolls,
//     PastLast::Ask "Do you wish to add a discontinuity?", keys
//     kColumnItemKeys, char_rule: field 1 Free, field 7 Digits, else Numeric.
//   Control parameters: items as rows, 15 visible, 1 field, max 15, no scroll,
//     PastLast::Stop, keys kFixedListKeys.
//   Forces: items as rows, 8 visible, 5 fields, PastLast::Append, keys
//     kRowItemKeys.
#include <cstdint>
#include <functional>
#include <string>

namespace vek {

class DialogService;

enum class ItemAxis { Columns, Rows };

// What the place after the last item does when the cursor lands on it.
enum class PastLast {
    Stop,    // not reachable: the cursor stops on the last item
    Ask,     // reachable; asks `add_question` (Yes/No); Yes runs `add`
    Append,  // reachable; runs `add` without a question
    Show,    // reachable (an empty place); nothing happens
};

// The navigation keys the editor handles (KeyDown).
enum class TableKey { Up, Down, Left, Right, Tab, Enter };

// What a key does.
enum class KeyAction {
    Ignore,         // left to the edit box (not consumed, no move)
    Consume,        // consumed, nothing else
    Stay,           // consumed; commits and lays the edit box on the same cell again
    PreviousItem,   // item - 1 (scrolls at the edge)
    NextItem,       // item + 1 (scrolls at the edge)
    PreviousField,  // field - 1 (held at the first)
    NextField,      // field + 1 (held at the last)
    NextFieldWrap,  // field + 1; after the last field, field 1 of the next item
};

struct KeyMap {
    KeyAction up = KeyAction::Ignore;
    KeyAction down = KeyAction::Ignore;
    KeyAction left = KeyAction::Ignore;
    KeyAction right = KeyAction::Ignore;
    KeyAction tab = KeyAction::Ignore;
    KeyAction enter = KeyAction::Ignore;
    KeyAction action(TableKey key) const;
};

// The material editor: Up/Down fields, Left/Right items, Tab and Enter commit in place.
inline constexpr KeyMap kColumnItemKeys{KeyAction::PreviousField, KeyAction::NextField, KeyAction::PreviousItem,
                                        KeyAction::NextItem,      KeyAction::Stay,      KeyAction::Stay};
// Fixed lists (control parameters, interpolation, tension crack, ellipsoid): Up
// the cell before, Down, Tab and Enter the next.
inline constexpr KeyMap kFixedListKeys{KeyAction::PreviousItem, KeyAction::NextItem, KeyAction::Ignore,
                                       KeyAction::Ignore,       KeyAction::NextItem, KeyAction::NextItem};
// Tables of rows (forces, wedge planes, points): Up/Down items, Left/Right
// fields, Tab the next field wrapping to the next row, Enter the next field.
inline constexpr KeyMap kRowItemKeys{KeyAction::PreviousItem, KeyAction::NextItem,      KeyAction::PreviousField,
                                     KeyAction::NextField,    KeyAction::NextFieldWrap, KeyAction::NextField};

// How typed characters are filtered in a cell.
enum class CharRule {
    Free,     // every character but carriage return and tab (names, titles)
    Numeric,  // digits, one ".", a "-" only at the front; Backspace
    Digits,   // digits only (whole positive numbers); Backspace
    None,     // every character refused (the edit box only marks the place)
};

// The characters of the filter.
inline constexpr char32_t kBackspace = 8;
inline constexpr char32_t kTabChar = 9;
inline constexpr char32_t kReturnChar = 13;

// Whether `ch` may be typed into `text` (the edit box's text, its selection
// starting at `selection_start` and `selection_length` long, which the
// character replaces) under `rule`. Carriage return and tab are always refused.
// Numeric: the text that results is a number as far as it goes: a "-" only as
// its first character, digits with at most one ".", then at most one exponent
// ("E" or "e" after a digit, an optional sign, digits), as "2.5E-1".
bool character_allowed(CharRule rule, char32_t ch, const std::u32string& text, int selection_start,
                       int selection_length);
// Whether a whole text (pasted, or set) keeps to the rule (for a numeric cell,
// blanks only before and after the number).
bool text_allowed(CharRule rule, const std::u32string& text);

// The message for a character a numeric or digits cell does not take, and for
// a text pasted into such a cell that is no number; the cell keeps its text.
std::string character_refused_message(CharRule rule, char32_t ch);
std::string text_refused_message(CharRule rule, const std::string& text);

// The message of a table that holds as many items as it may: "Only " + the
// limit in the signed form + " " + noun + " allowed." ("Only  50 points allowed.").
std::string limit_message(int limit, const std::string& noun);

// What a window's commit did with the typed text.
enum class CommitResult {
    Stored,         // stored in the working copy
    StoredRefresh,  // stored, and other cells changed: the grid is refreshed
    Refused,        // refused (the window said why): the grid is refreshed, so
                    // the cell shows its previous value again
};

struct CellTableConfig {
    // ---- the grid ----
    ItemAxis axis = ItemAxis::Rows;
    int visible_items = 1;  // columns (items as columns) or rows (items as rows)
    int fields = 1;         // rows (items as columns) or columns (items as rows)
    // The farthest item the view scrolls to: the first visible item runs from 1
    // to max_items - visible_items + 1. A fixed list sets it to visible_items.
    int max_items = 1;
    bool scrolls = false;  // has a scroll bar
    PastLast past_last = PastLast::Stop;
    std::string add_question;  // PastLast::Ask: "Do you wish to add a discontinuity?"
    KeyMap keys = kFixedListKeys;

    // ---- the window's working copy ----
    // The number of items (read at every move and refresh). Default 0.
    std::function<int()> item_count;
    // The text of a cell of an existing item (items past the last show "").
    // Default "".
    std::function<std::string(int item, int field)> text;
    // Stores a typed text of an existing item (the window's commit rules). Not
    // called for the place after the last item. Default: nothing stored.
    std::function<CommitResult(int item, int field, const std::string& text)> commit;
    // Whether a text typed on the place after the last item is committed too
    // (`commit` is then called with item count + 1): a table whose first item
    // is made by typing into the empty place. Default: no.
    bool commit_past_last = false;
    // Stores without the window's rules (Continue). Default: `commit`.
    std::function<void(int item, int field, const std::string& text)> commit_unchecked;

    // ---- the window's rules ----
    // A greyed cell's value does not apply: typing there changes the edit box
    // only, never the cell or the working copy. Default: none greyed.
    std::function<bool(int item, int field)> greyed;
    // The filter of a cell. Default: Numeric.
    std::function<CharRule(int item, int field)> char_rule;
    // The window itself refuses, at Continue and naming the cell, a number that
    // a 4-byte float cannot hold: such a text reaches its working copy like
    // any other. Default: no, the editor refuses it (see commit_current).
    bool window_checks_number_range = false;
    // Window rules that refuse a character outright (after carriage return and
    // tab, before the filter), showing their own message; true = refused.
    // Free cells are not asked. Default: none.
    std::function<bool(int item, int field, char32_t ch)> refuse_char;
    // The add operation, at `item` (the place after the last item when the
    // question was answered Yes or the table appends). It changes the working
    // copy and the count; the editor refreshes and lays the edit box again.
    std::function<void(int item)> add;
    // Whether the add question (or the append) applies now (e.g. only when
    // there is at least one item). Default: yes.
    std::function<bool()> ask_add;
    // Runs before every refresh, so the window can apply its refresh rules to
    // its working copy (and to its own per-item controls).
    std::function<void()> before_refresh;
    // A key the window handles itself (a limit message, ...): true = handled
    // and consumed, the key map is not used.
    std::function<bool(TableKey key)> key_hook;
    // Runs after a key that the key map handled (moved or stayed), for what
    // the window does after each such key (a redraw, ...). Not called for keys
    // the key map ignores or consumes, nor for keys key_hook handled.
    std::function<void(TableKey key)> after_key;
    // A click on cell k the window handles itself: true = handled.
    std::function<bool(int cell)> click_hook;
    // Asked before every key, click, scroll and change of the edit box: true
    // when the project the window was loaded on has been replaced since (File >
    // New or Open) and the window has told the user and closed, storing
    // nothing. That input, and every one after it, goes nowhere. Default: the
    // project is never replaced under the table.
    std::function<bool()> closed_as_replaced;
    // The heading of an item (column headings with items as columns, row
    // headings with items as rows); called for existing items only, the place
    // after the last and beyond show "". Default: no item headings (the view
    // leaves the headings as laid out).
    std::function<std::string(int item)> item_heading;
};

class CellTableEditor;

// The message of a typed number beyond what the project can hold; the typed
// text follows it.
inline constexpr const char* kValueBeyondRange =
    "This number is too large to be kept (numbers lie between -3.402823E+38 and 3.402823E+38); "
    "the cell keeps its earlier value: ";

// The message of a number cell whose text was deleted: an empty cell is no
// number, and stored it would be 0 while the cell shows nothing. The cell keeps
// its value; its earlier text follows. A number begun and left unfinished ("-",
// ".", "2.5E-") is refused with text_refused_message.
inline constexpr const char* kEmptyNumberRefused =
    "A number cell cannot be left empty: type a number (0 for none). The cell keeps its value: ";

// Whether `text`, left in a cell of filter `rule`, is no whole number where a
// number belongs: a numeric or digits cell holding nothing but blanks, or a
// number begun and not finished.
bool number_left_unfinished(CharRule rule, const std::string& text);

// Whether `text`, typed into a cell of filter `rule`, is a number that a
// 4-byte float cannot hold: for a numeric or digits cell its leading number,
// for a free cell only a text that is one number as a whole.
bool number_beyond_range(CharRule rule, const std::string& text);

// What the editor tells its display (the Qt view, or nothing in tests).
class CellTableDisplay {
public:
    virtual ~CellTableDisplay() = default;
    // Every visible cell, heading and the scroll bar are to be shown afresh
    // from the editor (cell_text, cell_greyed, item_of_cell, first_item, ...).
    virtual void table_refreshed() = 0;
    // The edit box is to lie on current_cell() with edit_text(), focused, its
    // whole text selected; `previous_cell` (0: none) loses the current colour.
    virtual void edit_box_laid(int previous_cell) = 0;
    // The editor is being destroyed: the display lets go of it.
    virtual void editor_gone(const CellTableEditor* /*editor*/) {}
    // The window followed the project (CellTableEditor::follow): every cell is
    // to be shown afresh, and the edit box is to show edit_text() where it
    // lies, without taking the focus or the selection from where they are.
    virtual void table_followed() { table_refreshed(); }
};

class CellTableEditor {
public:
    explicit CellTableEditor(CellTableConfig config, DialogService* dialogs = nullptr);
    // Tells its display that it goes, so that no display keeps pointing at it.
    ~CellTableEditor();
    CellTableEditor(const CellTableEditor&) = default;
    CellTableEditor& operator=(const CellTableEditor&) = default;
    CellTableEditor(CellTableEditor&&) = default;
    CellTableEditor& operator=(CellTableEditor&&) = default;

    const CellTableConfig& config() const { return config_; }
    CellTableConfig& config() { return config_; }
    void set_display(CellTableDisplay* display) { display_ = display; }
    void set_dialogs(DialogService* dialogs) { dialogs_ = dialogs; }
    // A text that came into the edit box otherwise than typed (pasted, dropped)
    // and does not keep to the cell's filter: the user is told; the edit box
    // keeps its text.
    void text_refused(const std::string& text);

    // init: cursor on cell 1, first item 1, nothing edited yet.
    void init();
    // The first move: refresh, then the edit box on cell 1 (init first when
    // the cursor was never set).
    void start();

    // ---- events ----
    // Each event first asks the window whether its project was replaced
    // (closed_as_replaced): if so it does nothing.
    // KeyDown: true when the key was consumed (not to reach the edit box).
    bool key_down(TableKey key);
    // KeyPress: true when the character may reach the edit box; false when it
    // is discarded. `text`, `selection_start`, `selection_length`: the edit box.
    bool key_press(char32_t ch, const std::u32string& text, int selection_start, int selection_length);
    // Change of the edit box: the current cell shows the typed text (not in a
    // greyed cell, which keeps its caption).
    void edit_changed(const std::string& text);
    // Click on value cell k (1..cells).
    void click_cell(int cell);
    // The scroll bar's value changed by a click (arrows, trough) or by the
    // keyboard: the view moves without the add question.
    void scroll_changed(int value);
    // The thumb is being dragged to `value`: as above, but landing on the place
    // after the last item asks to add.
    void scroll_dragged(int value);
    // Runs a key action as the key map would (windows' menu items use it).
    void step(KeyAction action);

    // ---- operations ----
    // The move routine: commits the edited cell, bounds and scrolls the cursor,
    // refreshes when needed, lays the edit box on the new current cell and,
    // on the place after the last item, asks to add (or appends). A target
    // beyond the place after the last item leaves the cursor where it was.
    void move();
    // Commits the text of the cell under the edit box into the working copy:
    // through the window's commit rules (`checked`) or directly. Either way,
    // unless the window checks the range itself, a number that a 4-byte float
    // cannot hold (beyond +-3.402823E+38, "1E39",
    // forty digits) typed into a numeric cell, or making up the whole text of
    // a free cell, is refused with kValueBeyondRange and never reaches the
    // working copy: false then (the cell shows its earlier value again).
    // So is a numeric or digits cell whose text the user changed into no whole
    // number: deleted (kEmptyNumberRefused) or left unfinished ("-", ".",
    // "1E-": text_refused_message), in every window, since stored it would
    // become the leading number (0) while the cell shows something else: what
    // a cell shows is what is stored. A text left as the working copy holds it
    // (a cell that showed nothing and still shows nothing) goes through.
    bool commit_current(bool checked = true);
    // Whether the last commit (of a move or of commit_current) refused the
    // typed text (a number beyond range, or an emptied number cell).
    bool last_commit_refused() const { return refused_; }
    // Refills the cells from the working copy; the edit box's cell shows the
    // working copy again (a text typed but not committed is dropped).
    void refresh();
    // The window's working copy followed the project (what its user left as
    // shown took the project's values now): the cells are shown afresh; the
    // edit box keeps a text the user typed into it, and otherwise shows its
    // cell's value now. Nothing is committed, the cursor stays, the focus is
    // not taken.
    void follow();
    // Whether the user changed the edit box's text since it was laid on its
    // cell (or the cell was shown afresh): an untouched edit box commits
    // nothing, so that a value another window stored meanwhile is not written
    // back from what the cell showed.
    bool edit_box_typed() const { return edited_item_ != 0 && edit_text_ != laid_text_; }
    // Puts the cursor on a cell (screen row and column) without moving: the
    // next move() goes there.
    void set_cursor(int row, int column);
    // Puts the cursor on an item and field, scrolling the view to show it when
    // need be, and moves there.
    void go_to(int item, int field);
    // Shows an item chosen outside the table (by the mouse on a drawing, ...):
    // scrolls the view to it and lays the edit box on it, without committing
    // the cell being left (a text typed there is dropped) and without the add
    // question.
    void show_item(int item, int field);
    // The next landing on the place after the last item does not ask.
    void suppress_question() { suppress_question_ = true; }

    // ---- what the display shows ----
    int screen_rows() const;
    int screen_columns() const;
    int cell_count() const { return screen_rows() * screen_columns(); }
    int cell_of(int visible_index, int field) const;
    int visible_index_of_cell(int cell) const;  // 0 outside the grid
    int field_of_cell(int cell) const;          // 0 outside the grid
    int item_of_cell(int cell) const;           // first item + visible index - 1
    int item_of_visible(int visible_index) const { return first_ + visible_index - 1; }
    std::string cell_text(int cell) const;  // the current cell: edit_text()
    bool cell_greyed(int cell) const;
    // The heading of the item at a visible index ("" past the last item).
    bool has_item_headings() const { return static_cast<bool>(config_.item_heading); }
    std::string item_heading_text(int visible_index) const;
    bool is_existing_item(int item) const { return item >= 1 && item <= item_count(); }

    // The scroll bar: range 1..scroll_maximum(), value first_item(), shown
    // when the items (and the place after them) do not fit.
    int scroll_maximum() const;
    bool scroll_bar_visible() const;

    // ---- state ----
    int item_count() const;
    int first_item() const { return first_; }
    int cursor_row() const;     // screen row 1..screen_rows()
    int cursor_column() const;  // screen column 1..screen_columns()
    int cursor_field() const { return field_; }
    int current_item() const { return first_ + vis_ - 1; }
    int current_cell() const { return current_cell_; }  // 0 before the first move
    // The cell under the edit box: its item and field (what the next commit writes).
    int edited_item() const { return edited_item_; }
    int edited_field() const { return edited_field_; }
    const std::string& edit_text() const { return edit_text_; }
    bool suppressing_question() const { return suppress_question_; }
    // Counts for tests: add questions asked, refreshes done.
    int questions_asked() const { return questions_; }
    int refreshes() const { return refreshes_; }

private:
    int reachable_last() const;
    void clamp_first();
    void scroll_to(int value, bool dragged);
    void settle(bool scrolled);
    bool apply_commit(bool checked);
    bool gone_as_replaced();
    void lay_edit_box();
    std::string model_text(int item, int field) const;
    bool greyed(int item, int field) const;
    void maybe_add();

    CellTableConfig config_;
    DialogService* dialogs_ = nullptr;
    // The window closed as loaded on a replaced project (closed_as_replaced).
    bool gone_ = false;
    CellTableDisplay* display_ = nullptr;
    bool refused_ = false;

    int vis_ = 1;
    int field_ = 1;
    int first_ = 1;
    int current_cell_ = 0;
    int edited_item_ = 0;  // 0: nothing edited yet
    int edited_field_ = 0;
    int laid_vis_ = 1;  // where the edit box was laid last
    int laid_field_ = 1;
    int laid_first_ = 1;
    std::string edit_text_;
    std::string laid_text_;  // what the edit box showed when it was laid
    bool in_move_ = false;
    bool refresh_needed_ = false;
    bool suppress_question_ = false;
    bool in_add_ = false;
    int questions_ = 0;
    int refreshes_ = 0;
};

}  // namespace vek
