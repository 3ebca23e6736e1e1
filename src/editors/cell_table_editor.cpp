/*
 * Implements the logic of a grid of value cells with one floating edit box: the character and text
 * filters for a cell, the messages for refused input, and the CellTableEditor that moves a cursor
 * over items and fields. Each event (key, character, click, scroll) first checks whether the
 * window closed as replaced. It then sets the raw cursor counters vis_, field_ and first_ and
 * calls settle(). settle() commits the cell under the edit box, bounds and scrolls the cursor,
 * refreshes when needed, lays the edit box again and may ask to add an item. edit_text_ against
 * laid_text_ decides whether anything was typed and so whether a commit writes. The display, when
 * set, is told of every refresh and relaying.
 */
#include "editors/cell_table_editor.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

// Each key returns the action stored in its own field of the map; the final return is reached only
// for a value outside the enumerators.
KeyAction KeyMap::action(TableKey key) const {
    switch (key) {
    case TableKey::Up: return up;
    case TableKey::Down: return down;
    case TableKey::Left: return left;
    case TableKey::Right: return right;
    case TableKey::Tab: return tab;
    case TableKey::Enter: return enter;
    }
    return KeyAction::Ignore;
}

// ---- the character filter ---------------------------------------------------------

namespace {

// ASCII digits only; other Unicode digits are refused by every filter built on it.
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

namespace {

// Whether `text` (blanks taken out at either end) is a number as far as it
// goes, so that typing may complete it: an optional "-", digits with at most
// one ".", then at most one exponent ("E" or "e" after a digit of the
// mantissa, an optional sign, digits).
bool partial_number(std::u32string_view text) {
    // Worked cases: "2.5E-" passes (mantissa "2.5", letter, sign, no exponent digits yet), "-" and
    // "." alone pass, "E5" fails (no mantissa digit), "1.2.3" fails at the second point; an empty
    // text passes.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == U'-') ++i;
    bool digit = false, point = false;
    for (; i < n && (is_digit(text[i]) || text[i] == U'.'); ++i) {
        if (text[i] == U'.') {
            if (point) return false;
            point = true;
        } else {
            digit = true;
        }
    }
    // Running out of text in the mantissa accepts it even with no digit yet, since further typing
    // may still complete it.
    if (i == n) return true;
    if (!digit || (text[i] != U'e' && text[i] != U'E')) return false;
    ++i;
    if (i < n && (text[i] == U'-' || text[i] == U'+')) ++i;
    for (; i < n; ++i)
        if (!is_digit(text[i])) return false;
    return true;
}

// Strips only spaces, so a tab at either end still counts as a character of the number.
std::u32string_view trimmed(std::u32string_view text) {
    while (!text.empty() && text.front() == U' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == U' ') text.remove_suffix(1);
    return text;
}

}  // namespace

bool character_allowed(CharRule rule, char32_t ch, const std::u32string& text, int selection_start,
                       int selection_length) {
    // Carriage return and tab are refused under every rule, before the rule is looked at.
    if (ch == kReturnChar || ch == kTabChar) return false;
    switch (rule) {
    case CharRule::Free: return true;
    case CharRule::None: return false;
    // Digits checks only the character itself, never the resulting text.
    case CharRule::Digits: return ch == kBackspace || is_digit(ch);
    case CharRule::Numeric: break;
    }
    // Backspace only shortens the text, so a numeric cell always takes it.
    if (ch == kBackspace) return true;
    if (!is_digit(ch) && ch != U'.' && ch != U'-' && ch != U'+' && ch != U'e' && ch != U'E') return false;
    // The text the character makes: the selection is replaced.
    const int size = static_cast<int>(text.size());
    // Out-of-range selections are pulled into the text: a start of 10 in a 3-character text
    // becomes 3, a negative length counts as 0, and the end never lies before the start or past
    // the end.
    const int start = std::clamp(selection_start, 0, size);
    const int end = std::clamp(start + std::max(selection_length, 0), start, size);
    std::u32string made = text.substr(0, static_cast<std::size_t>(start));
    made += ch;
    made += text.substr(static_cast<std::size_t>(end));
    // A minus sign only at the front (or after the exponent's letter).
    if (ch == U'-' && start != 0 && !(start > 0 && (made[start - 1] == U'e' || made[start - 1] == U'E'))) return false;
    // The whole resulting text is judged, so "1.5" plus "." is refused by the second point even
    // though "." alone is accepted.
    return partial_number(trimmed(made));
}

namespace {
constexpr const char* kNumberCellTakes =
    "This cell takes a number: digits, one decimal point, a minus sign in front and an exponent "
    "(as 2.5E-1 or 1E6).";
constexpr const char* kDigitsCellTakes = "This cell takes a whole number: digits only.";

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its range; for example U+00E9 (below
// 0x800) gives 0xC3 0xA9.
std::string utf8_of(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}
}  // namespace

std::string character_refused_message(CharRule rule, char32_t ch) {
    // Every rule other than Digits gets the number wording; key_press calls this only for Numeric
    // and Digits cells.
    return std::string(rule == CharRule::Digits ? kDigitsCellTakes : kNumberCellTakes) + " \"" + utf8_of(ch) +
           "\" cannot be typed there; the cell keeps what it holds.";
}

std::string text_refused_message(CharRule rule, const std::string& text) {
    return std::string(rule == CharRule::Digits ? kDigitsCellTakes : kNumberCellTakes) + " \"" + text +
           "\" is not one; the cell keeps what it holds.";
}

std::string limit_message(int limit, const std::string& noun) {
    // The limit is formatted by number_text, then the noun is appended.
    return "Only " + number_text(limit) + " " + noun + " allowed.";
}

bool text_allowed(CharRule rule, const std::u32string& text) {
    // A carriage return or tab anywhere refuses the whole text under every rule.
    if (text.find(kReturnChar) != std::u32string::npos || text.find(kTabChar) != std::u32string::npos) return false;
    switch (rule) {
    case CharRule::Free: return true;
    // A None cell takes only an empty text.
    case CharRule::None: return text.empty();
    case CharRule::Digits:
        // Unlike Numeric, Digits takes blanks anywhere, between digits too.
        return std::all_of(text.begin(), text.end(), [](char32_t c) { return is_digit(c) || c == U' '; });
    case CharRule::Numeric: break;
    }
    // Blanks only around the number: one between digits would cut it short.
    return partial_number(trimmed(text));
}

// ---- the editor -----------------------------------------------------------------------

CellTableEditor::CellTableEditor(CellTableConfig config, DialogService* dialogs)
    : config_(std::move(config)), dialogs_(dialogs) {}

// Lets the display drop its pointer to this editor before the editor goes.
CellTableEditor::~CellTableEditor() {
    if (display_ != nullptr) display_->editor_gone(this);
}

void CellTableEditor::init() {
    // Resets the cursor, the view and the last laid position to item 1, field 1, and clears the
    // edit state; the test counters are not reset.
    vis_ = field_ = first_ = 1;
    laid_vis_ = laid_field_ = laid_first_ = 1;
    current_cell_ = 0;
    edited_item_ = edited_field_ = 0;
    edit_text_.clear();
    laid_text_.clear();
    refresh_needed_ = false;
    suppress_question_ = false;
}

// Refresh first so before_refresh runs and the cells are shown; the move then commits nothing,
// since edited_item_ is 0 after init, and lays the edit box.
void CellTableEditor::start() {
    refresh();
    move();
}

// A missing callback counts as 0 items, and a negative count is raised to 0.
int CellTableEditor::item_count() const { return config_.item_count ? std::max(config_.item_count(), 0) : 0; }

int CellTableEditor::screen_rows() const {
    return config_.axis == ItemAxis::Columns ? config_.fields : config_.visible_items;
}

int CellTableEditor::screen_columns() const {
    return config_.axis == ItemAxis::Columns ? config_.visible_items : config_.fields;
}

int CellTableEditor::cell_of(int visible_index, int field) const {
    // With items as columns, 4 visible and 13 fields, visible index 2, field 3 gives (3-1)*4+2 =
    // 10; with items as rows and 5 fields the same place gives (2-1)*5+3 = 8.
    if (config_.axis == ItemAxis::Columns) return (field - 1) * screen_columns() + visible_index;
    return (visible_index - 1) * screen_columns() + field;
}

// The inverse of cell_of: cell 10 with 4 screen columns gives row 3, column 2, so visible index 2
// with items as columns; cells outside 1..cell_count, or a grid with no columns, give 0.
int CellTableEditor::visible_index_of_cell(int cell) const {
    if (cell < 1 || cell > cell_count() || screen_columns() < 1) return 0;
    const int row = (cell - 1) / screen_columns() + 1;
    const int column = cell - (row - 1) * screen_columns();
    return config_.axis == ItemAxis::Columns ? column : row;
}

int CellTableEditor::field_of_cell(int cell) const {
    if (cell < 1 || cell > cell_count() || screen_columns() < 1) return 0;
    const int row = (cell - 1) / screen_columns() + 1;
    const int column = cell - (row - 1) * screen_columns();
    return config_.axis == ItemAxis::Columns ? row : column;
}

int CellTableEditor::item_of_cell(int cell) const {
    const int v = visible_index_of_cell(cell);
    return v == 0 ? 0 : item_of_visible(v);
}

int CellTableEditor::cursor_row() const { return config_.axis == ItemAxis::Columns ? field_ : vis_; }

int CellTableEditor::cursor_column() const { return config_.axis == ItemAxis::Columns ? vis_ : field_; }

std::string CellTableEditor::model_text(int item, int field) const {
    // Items that do not exist, including the place after the last, show "", as does a table
    // without a text callback.
    if (!is_existing_item(item) || !config_.text) return std::string();
    return config_.text(item, field);
}

bool CellTableEditor::greyed(int item, int field) const {
    return is_existing_item(item) && config_.greyed && config_.greyed(item, field);
}

std::string CellTableEditor::cell_text(int cell) const {
    const int item = item_of_cell(cell), field = field_of_cell(cell);
    if (item == 0) return std::string();
    // The edit text is shown only while the edit box still lies on this item and field; after a
    // scroll the same cell number holds another item and shows the working copy.
    if (cell == current_cell_ && item == edited_item_ && field == edited_field_) return edit_text_;
    return model_text(item, field);
}

bool CellTableEditor::cell_greyed(int cell) const {
    const int item = item_of_cell(cell);
    return item != 0 && greyed(item, field_of_cell(cell));
}

std::string CellTableEditor::item_heading_text(int visible_index) const {
    const int item = item_of_visible(visible_index);
    if (!config_.item_heading || !is_existing_item(item)) return std::string();
    return config_.item_heading(item);
}

// For example max_items 50 with 4 visible gives 47; a fixed list with max_items equal to
// visible_items gives 1, and the result is never below 1.
int CellTableEditor::scroll_maximum() const { return std::max(1, config_.max_items - config_.visible_items + 1); }

bool CellTableEditor::scroll_bar_visible() const {
    if (!config_.scrolls) return false;
    // The place after the last item counts unless the table stops there: 4 items, 4 visible and
    // PastLast::Ask give 5 places, so the bar is shown.
    const int places = item_count() + (config_.past_last == PastLast::Stop ? 0 : 1);
    return places > config_.visible_items;
}

int CellTableEditor::reachable_last() const {
    const int places = item_count() + (config_.past_last == PastLast::Stop ? 0 : 1);
    // At least 1, so an empty Stop table still keeps its cursor on item 1.
    return std::max(places, 1);
}

void CellTableEditor::clamp_first() { first_ = std::clamp(first_, 1, scroll_maximum()); }

// ---- events -----------------------------------------------------------------------------

bool CellTableEditor::gone_as_replaced() {
    // Once the window reports it closed, gone_ stays set and the callback is no longer asked.
    if (!gone_ && config_.closed_as_replaced && config_.closed_as_replaced()) gone_ = true;
    return gone_;
}

// A replaced window swallows the key (true) so it reaches nothing; key_hook runs before the map;
// Ignore returns false to leave the key to the edit box; Consume returns true without moving or
// calling after_key.
bool CellTableEditor::key_down(TableKey key) {
    if (gone_as_replaced()) return true;
    if (config_.key_hook && config_.key_hook(key)) return true;
    const KeyAction action = config_.keys.action(key);
    if (action == KeyAction::Ignore) return false;
    if (action != KeyAction::Consume) {
        step(action);
        if (config_.after_key) config_.after_key(key);
    }
    return true;
}

// Only the raw counters change here; settle() bounds them and scrolls. NextFieldWrap with 5 fields
// on field 5 gives field 1 of the next visible index.
void CellTableEditor::step(KeyAction action) {
    switch (action) {
    case KeyAction::Ignore:
    case KeyAction::Consume: return;
    case KeyAction::Stay: break;
    case KeyAction::PreviousItem: --vis_; break;
    case KeyAction::NextItem: ++vis_; break;
    case KeyAction::PreviousField: --field_; break;
    case KeyAction::NextField: ++field_; break;
    case KeyAction::NextFieldWrap:
        if (field_ < config_.fields) {
            ++field_;
        } else {
            field_ = 1;
            ++vis_;
        }
        break;
    }
    move();
}

bool CellTableEditor::key_press(char32_t ch, const std::u32string& text, int selection_start, int selection_length) {
    if (gone_as_replaced()) return false;
    if (ch == kReturnChar || ch == kTabChar) return false;
    // The cell under the edit box is preferred; before the first move nothing is edited, so the
    // cursor's cell decides the rule.
    const int item = edited_item_ > 0 ? edited_item_ : current_item();
    const int field = edited_field_ > 0 ? edited_field_ : field_;
    const CharRule rule = config_.char_rule ? config_.char_rule(item, field) : CharRule::Numeric;
    // Free returns before refuse_char, so free cells are never asked.
    if (rule == CharRule::Free) return true;
    if (config_.refuse_char && config_.refuse_char(item, field, ch)) return false;
    if (character_allowed(rule, ch, text, selection_start, selection_length)) return true;
    // Left out without a word, a character would turn the number being typed
    // into another ("1,5" into 15): the user is told.
    if (rule != CharRule::None && ch >= 32 && ch != 127)
        dialogs_or_silent(dialogs_).message(character_refused_message(rule, ch), MessageButtons::Ok,
                                            MessageIcon::Exclamation);
    return false;
}

void CellTableEditor::text_refused(const std::string& text) {
    const int item = edited_item_ > 0 ? edited_item_ : current_item();
    const int field = edited_field_ > 0 ? edited_field_ : field_;
    const CharRule rule = config_.char_rule ? config_.char_rule(item, field) : CharRule::Numeric;
    // A None cell refuses silently.
    if (rule == CharRule::None) return;
    dialogs_or_silent(dialogs_).message(text_refused_message(rule, text), MessageButtons::Ok, MessageIcon::Exclamation);
}

void CellTableEditor::edit_changed(const std::string& text) {
    if (gone_as_replaced()) return;
    // Before the first move there is no edited cell and the change is dropped; in a greyed cell
    // edit_text_ stays as laid, so edit_box_typed() stays false and no commit follows.
    if (edited_item_ == 0) return;
    // A greyed cell keeps its caption: nothing typed there is stored.
    if (greyed(edited_item_, edited_field_)) return;
    edit_text_ = text;
}

void CellTableEditor::click_cell(int cell) {
    if (gone_as_replaced()) return;
    if (config_.click_hook && config_.click_hook(cell)) return;
    const int v = visible_index_of_cell(cell);
    if (v == 0) return;
    // The cursor is set before move(), but the commit inside it uses edited_item_ and
    // edited_field_, so the cell being left is the one committed.
    vis_ = v;
    field_ = field_of_cell(cell);
    move();
}

void CellTableEditor::scroll_changed(int value) {
    if (gone_as_replaced()) return;
    // A click or key on the bar never asks to add; a drag leaves the question on.
    suppress_question_ = true;
    scroll_to(value, false);
}

void CellTableEditor::scroll_dragged(int value) {
    if (gone_as_replaced()) return;
    scroll_to(value, true);
}

void CellTableEditor::scroll_to(int value, bool) {
    // The value goes in unbounded; settle(true) clamps it and, when the cursor would fall beyond
    // the last reachable place, pulls the cursor back onto it.
    first_ = value;
    refresh_needed_ = true;
    settle(true);
}

// ---- operations ----------------------------------------------------------------------

void CellTableEditor::move() { settle(false); }

void CellTableEditor::settle(bool scrolled) {
    // While set, refresh() does not relay the edit box (lay_edit_box does so at the end), and a
    // refused commit hides it through edit_box_laid(0).
    in_move_ = true;
    // The edited cell's text into the working copy.
    apply_commit(true);
    // The field within the grid, no wrap.
    field_ = std::clamp(field_, 1, std::max(config_.fields, 1));
    // The item: scrolls at the edges of the view.
    const int visible = std::max(config_.visible_items, 1);
    // At the top edge the cursor stays on visible index 1 and, if the table scrolls, the view
    // moves up one item; refresh_needed_ is set either way.
    if (vis_ < 1) {
        vis_ = 1;
        if (config_.scrolls) --first_;
        refresh_needed_ = true;
    } else if (vis_ > visible) {
        vis_ = visible;
        if (config_.scrolls) ++first_;
        refresh_needed_ = true;
    }
    // Keeps an edge scroll within 1..scroll_maximum(): stepping up from first item 1 gives 0,
    // clamped back to 1.
    clamp_first();
    // Never past the place after the last item: a step or click there leaves
    // the cursor (and the view) where it was; a scroll of the view brings the
    // cursor back onto the last place in view.
    const int last = reachable_last();
    bool stayed = false;
    // Example with PastLast::Ask, 3 items and 8 visible: Down on the place after the last (item 4)
    // gives item 5 > 4, so the cursor is put back where the edit box was laid, and stayed keeps
    // the question from being asked a second time.
    if (current_item() > last) {
        // With edited_item_ 0 (first move, or show_item) there is no laid place to return to, so
        // the cursor goes onto the last reachable place as after a scroll.
        if (scrolled || edited_item_ == 0) {
            first_ = std::min(first_, last);
            vis_ = std::clamp(last - first_ + 1, 1, visible);
        } else {
            // The cursor stays; so does the question, already asked there.
            stayed = true;
            vis_ = laid_vis_;
            field_ = laid_field_;
            if (first_ != laid_first_) {
                first_ = laid_first_;
                refresh_needed_ = true;
            }
        }
    }
    // The cells shown again when the view scrolled or an item changed.
    if (refresh_needed_) refresh();
    in_move_ = false;
    // The edit box on the new current cell; the question whether to add an
    // item when the cursor came to the place after the last.
    lay_edit_box();
    // The question is considered only on exactly item count + 1; maybe_add chooses by past_last.
    // The suppression covers this one settle only.
    if (current_item() == item_count() + 1 && !suppress_question_ && !stayed) maybe_add();
    suppress_question_ = false;
}

bool number_beyond_range(CharRule rule, const std::string& text) {
    // Blanks here include tabs; Free text counts only when the whole trimmed text is one number
    // ("1E39" yes, "1E39 m" no), Numeric and Digits by their leading number.
    if (rule == CharRule::None) return false;
    std::string_view t(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    const std::size_t n = number_prefix_length(t);
    // A text with no leading number holds no value to overflow.
    if (n == 0) return false;
    if (rule == CharRule::Free && n != t.size()) return false;
    // The leading number's value is narrowed to float; a value beyond float range there counts as
    // too large.
    return !std::isfinite(static_cast<float>(lenient_value(t.substr(0, n))));
}

namespace {

std::string_view without_blanks(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

bool number_left_unfinished(CharRule rule, const std::string& text) {
    // Only Numeric and Digits cells: a text of blanks only, or one whose leading number (by
    // number_prefix_length) covers less than the trimmed text, is unfinished.
    if (rule != CharRule::Numeric && rule != CharRule::Digits) return false;
    const std::string_view t = without_blanks(text);
    return t.empty() || number_prefix_length(t) != t.size();
}

bool CellTableEditor::apply_commit(bool checked) {
    refused_ = false;
    // Items beyond the count are not committed, except item count + 1 when commit_past_last is
    // set.
    if (edited_item_ == 0) return true;
    if (!is_existing_item(edited_item_) && !(config_.commit_past_last && edited_item_ == item_count() + 1)) return true;
    // Left as it was laid, the edit box has nothing of the user's to commit.
    if (!edit_box_typed()) return true;
    const int item = edited_item_, field = edited_field_;
    const std::string text = edit_text_;
    const CharRule rule = config_.char_rule ? config_.char_rule(item, field) : CharRule::Numeric;
    // The range check comes before the unfinished check; refresh() resets the edit text from the
    // working copy so the cell shows its earlier value.
    if (!config_.window_checks_number_range && number_beyond_range(rule, text)) {
        // Kept, the value would be infinity: the project could no longer be
        // saved, and no solution could use it.
        refused_ = true;
        dialogs_or_silent(dialogs_).message(kValueBeyondRange + text, MessageButtons::Ok, MessageIcon::Exclamation);
        refresh();
        return false;
    }
    // A number deleted, or begun and not finished: stored, the text would
    // become its leading number (0) while this cell, and any cell that follows
    // it, shows something else. The cell keeps its value.
    if (const std::string before = model_text(item, field); text != before && number_left_unfinished(rule, text)) {
        refused_ = true;
        // The cell shows its value again behind the message that says so.
        refresh();
        // Inside a move refresh() does not relay the edit box, so it is laid here with no previous
        // cell to uncolour, showing the kept value behind the message.
        if (in_move_ && display_ && current_cell_ != 0) display_->edit_box_laid(0);
        const std::string_view kept = without_blanks(before);
        // An emptied cell names the earlier value it keeps; any other unfinished text is quoted,
        // trimmed.
        dialogs_or_silent(dialogs_).message(without_blanks(text).empty()
                                                ? kEmptyNumberRefused + std::string(kept)
                                                : text_refused_message(rule, std::string(without_blanks(text))),
                                            MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    // commit_unchecked is preferred; failing it, commit runs with its result ignored, and nothing
    // is refreshed.
    if (!checked) {
        if (config_.commit_unchecked) config_.commit_unchecked(item, field, text);
        else if (config_.commit) config_.commit(item, field, text);
        return true;
    }
    // Without a commit callback the result counts as Stored; StoredRefresh and Refused both
    // refresh so the cells show the working copy.
    const CommitResult r = config_.commit ? config_.commit(item, field, text) : CommitResult::Stored;
    if (r != CommitResult::Stored) refresh();
    return true;
}

bool CellTableEditor::commit_current(bool checked) { return apply_commit(checked); }

void CellTableEditor::refresh() {
    // before_refresh runs first so the window's rules are applied before any cell is read.
    if (config_.before_refresh) config_.before_refresh();
    ++refreshes_;
    refresh_needed_ = false;
    // Both texts come from the working copy, so a typed but uncommitted text is dropped and
    // edit_box_typed() becomes false.
    if (edited_item_ != 0) edit_text_ = laid_text_ = model_text(edited_item_, edited_field_);
    if (display_) {
        display_->table_refreshed();
        // The edit box shows what its cell now holds.
        if (!in_move_ && current_cell_ != 0) display_->edit_box_laid(current_cell_);
    }
}

void CellTableEditor::lay_edit_box() {
    const int previous = current_cell_;
    // The laid position recorded here is what settle() restores when a step would pass the last
    // reachable place; before the first move previous is 0.
    current_cell_ = cell_of(vis_, field_);
    edited_item_ = current_item();
    edited_field_ = field_;
    laid_vis_ = vis_;
    laid_field_ = field_;
    laid_first_ = first_;
    edit_text_ = laid_text_ = model_text(edited_item_, edited_field_);
    if (display_) display_->edit_box_laid(previous);
}

void CellTableEditor::follow() {
    if (config_.before_refresh) config_.before_refresh();
    // What the user typed into the edit box stays there, to be committed by
    // the next move; an untouched edit box shows its cell's value now.
    const bool typed = edit_box_typed() && (is_existing_item(edited_item_) ||
                                            (config_.commit_past_last && edited_item_ == item_count() + 1));
    if (edited_item_ != 0) {
        laid_text_ = model_text(edited_item_, edited_field_);
        if (!typed) edit_text_ = laid_text_;
    }
    if (display_) display_->table_followed();
}

void CellTableEditor::maybe_add() {
    // in_add_ blocks a nested call while add runs; Stop and Show never add.
    if (in_add_ || config_.past_last == PastLast::Stop || config_.past_last == PastLast::Show) return;
    if (!config_.add || (config_.ask_add && !config_.ask_add())) return;
    in_add_ = true;
    bool yes = true;
    // Only Ask puts the question and counts it; Append keeps yes true. Any answer but Yes counts
    // as No.
    if (config_.past_last == PastLast::Ask) {
        ++questions_;
        yes = dialogs_or_silent(dialogs_).message(config_.add_question, MessageButtons::YesNo) == MessageAnswer::Yes;
    }
    if (yes) {
        // After the add the cells are read again and the edit box relaid on the new item; on No
        // the cursor stays on the empty place.
        config_.add(current_item());
        refresh();
        lay_edit_box();
    }
    in_add_ = false;
}

void CellTableEditor::set_cursor(int row, int column) {
    // Only sets the raw counters, with no bounds and no commit; the next move() bounds them.
    if (config_.axis == ItemAxis::Columns) {
        field_ = row;
        vis_ = column;
    } else {
        vis_ = row;
        field_ = column;
    }
}

void CellTableEditor::go_to(int item, int field) {
    const int visible = std::max(config_.visible_items, 1);
    // The view scrolls only as far as needed: with 8 visible and first item 1, item 12 gives first
    // item 5 and visible index 8; item 3 with first item 5 gives first item 3, visible index 1.
    if (item < first_) first_ = item;
    else if (item > first_ + visible - 1) first_ = item - visible + 1;
    const int before = first_;
    clamp_first();
    // A refresh is needed when the view differs from where the edit box was laid or clamping moved
    // it.
    if (first_ != laid_first_ || before != first_) refresh_needed_ = true;
    // Clamped after clamp_first: a fixed list of 15 with item 16 gives first item 2, clamped to 1,
    // and visible index 15.
    vis_ = std::clamp(item - first_ + 1, 1, visible);
    field_ = field;
    move();
}

void CellTableEditor::show_item(int item, int field) {
    // With edited_item_ 0 the commit of the move returns at once, dropping any typed text, and a
    // target past the last place is pulled back rather than restored.
    edited_item_ = 0;  // nothing to commit
    suppress_question_ = true;
    go_to(item, field);
}

}  // namespace vek
