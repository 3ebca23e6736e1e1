#include "editors/row_list.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

RowList::RowList(RowListSpec spec) : spec_(std::move(spec)), editor_(CellTableConfig{}) {
    table_.assign(static_cast<std::size_t>(spec_.room + 1) * static_cast<std::size_t>(spec_.fields + 1), 0.0f);
    base_ = table_;
    origin_.assign(static_cast<std::size_t>(spec_.room + 1), 0);
    filled_.assign(static_cast<std::size_t>(spec_.room + 1), 0);
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = spec_.visible_rows;
    c.fields = spec_.fields;
    c.max_items = spec_.visible_rows;
    c.scrolls = true;
    c.past_last = PastLast::Append;
    c.keys = spec_.keys;
    c.item_count = [this] { return count_; };
    c.text = [this](int item, int field) { return exact_number_text(value(item, field)); };
    c.commit = [this](int item, int field, const std::string& text) {
        // The cell's own text committed again is no typing: a typed number
        // never starts with the blank of the signed form.
        if (text != exact_number_text(value(item, field)) && item >= 0 && item <= spec_.room)
            filled_[static_cast<std::size_t>(item)] = 1;
        set_value(item, field, static_cast<float>(lenient_value(text)));
        return CommitResult::Stored;
    };
    c.item_heading = [this](int item) { return spec_.heading_word + number_text(item); };
    c.key_hook = [this](TableKey key) { return refuse_key(key); };
    c.click_hook = [this](int cell) { return refuse_click(cell); };
    c.add = [this](int item) {
        if (count_ >= limit() || item != count_ + 1) return;
        insert_at(item);
    };
    editor_.config() = std::move(c);
}

int RowList::limit() const {
    const int room_limit = spec_.room - 1;  // the blank row below a full list has room too
    return std::min(spec_.limit ? spec_.limit() : room_limit, room_limit);
}

std::size_t RowList::at(int item, int field) const {
    return static_cast<std::size_t>(item) * static_cast<std::size_t>(spec_.fields + 1) +
           static_cast<std::size_t>(field);
}

float RowList::value(int item, int field) const {
    if (item < 0 || item > spec_.room || field < 0 || field > spec_.fields) return 0.0f;
    return table_[at(item, field)];
}

void RowList::set_value(int item, int field, float v) {
    if (item < 0 || item > spec_.room || field < 0 || field > spec_.fields) return;
    table_[at(item, field)] = v;
}

std::string RowList::limit_message() const { return vek::limit_message(limit(), spec_.limit_noun); }

void RowList::load(int count, const std::function<float(int item, int field)>& value) {
    // The table's refusals (a number beyond range, a cell emptied) are told
    // through the window's dialogs.
    editor_.set_dialogs(spec_.dialogs ? spec_.dialogs() : nullptr);
    std::fill(table_.begin(), table_.end(), 0.0f);
    count_ = std::clamp(count, 0, spec_.room - 1);
    std::fill(filled_.begin(), filled_.end(), 0);
    std::fill(filled_.begin(), filled_.begin() + count_ + 1, 1);
    for (int item = 1; item <= count_; ++item)
        for (int field = 1; field <= spec_.fields; ++field) set_value(item, field, value(item, field));
    read_base(count_, value);
    std::fill(origin_.begin(), origin_.end(), 0);
    for (int item = 1; item <= count_; ++item) origin_[static_cast<std::size_t>(item)] = item;
    fix_scroll_range();
    editor_.init();
    editor_.start();
    // The blank row an empty list shows stands for the project's first row.
    if (base_count_ == 0 && count_ == 1) origin_[1] = 1;
}

float RowList::base(int row, int field) const {
    if (row < 1 || row > base_count_) return 0.0f;  // a row the project does not have shows as blank
    return base_[at(row, field)];
}

void RowList::read_base(int count, const std::function<float(int item, int field)>& project) {
    std::fill(base_.begin(), base_.end(), 0.0f);
    base_count_ = std::clamp(count, 0, spec_.room - 1);
    for (int row = 1; row <= base_count_; ++row)
        for (int field = 1; field <= spec_.fields; ++field) base_[at(row, field)] = project(row, field);
}

void RowList::follow(int count, const std::function<float(int item, int field)>& project) {
    const int now_count = std::clamp(count, 0, spec_.room - 1);
    const auto now = [&](int row, int field) { return row <= now_count ? project(row, field) : 0.0f; };
    std::vector<bool> shown(static_cast<std::size_t>(now_count) + 1, false);
    for (int item = 1; item <= count_; ++item) {
        const int o = origin_[static_cast<std::size_t>(item)];
        if (o < 1) continue;
        if (o <= now_count) shown[static_cast<std::size_t>(o)] = true;
        for (int field = 1; field <= spec_.fields; ++field) {
            if (value(item, field) != base(o, field)) continue;
            // A value another window stored here makes the row one of the
            // project's (the blank row of an empty list given a plane).
            if (now(o, field) != base(o, field)) filled_[static_cast<std::size_t>(item)] = 1;
            set_value(item, field, now(o, field));
        }
    }
    // The rows the project got since the list read it, after the list's own.
    for (int o = base_count_ + 1; o <= now_count; ++o) {
        if (shown[static_cast<std::size_t>(o)] || count_ >= limit() || !make_room(count_ + 1)) continue;
        origin_[static_cast<std::size_t>(count_)] = o;
        filled_[static_cast<std::size_t>(count_)] = 1;
        for (int field = 1; field <= spec_.fields; ++field) set_value(count_, field, project(o, field));
    }
    read_base(now_count, project);
    fix_scroll_range();
    editor_.follow();
}

void RowList::rebase(int count, const std::function<float(int item, int field)>& project) {
    read_base(count, project);
    std::fill(origin_.begin(), origin_.end(), 0);
    // A row keeps whether its user filled it: a blank row just added is the
    // project's now, but still no row of the user's.
    for (int item = 1; item <= std::min(count_, base_count_); ++item) origin_[static_cast<std::size_t>(item)] = item;
}

void RowList::fix_scroll_range() { editor_.config().max_items = std::max(count_, spec_.visible_rows); }

bool RowList::refuse_key(TableKey key) {
    const int field = editor_.cursor_field();
    const bool to_next_row = key == TableKey::Down ||
                             (key == TableKey::Tab && (field == spec_.fields || spec_.keys.tab == KeyAction::NextItem));
    if (key == TableKey::Enter && spec_.enter_on_last_field_stays && field == spec_.fields) return true;
    if (!to_next_row) return false;
    const int below = editor_.current_item() + 1;
    if (below > limit()) {
        if (DialogService* d = spec_.dialogs ? spec_.dialogs() : nullptr) d->message(limit_message());
        return true;
    }
    if (below == count_ + 1 && !rows_may_change()) return true;
    // The blank row below the last may lie just below the view: the view
    // scrolls onto it.
    if (below == count_ + 1) editor_.config().max_items = std::max(count_ + 1, spec_.visible_rows);
    return false;
}

bool RowList::refuse_click(int cell) {
    const int item = editor_.item_of_cell(cell);
    if (item > count_ + 1) return true;  // no row there: ignored
    if (item == count_ + 1 && count_ >= limit()) {
        if (DialogService* d = spec_.dialogs ? spec_.dialogs() : nullptr) d->message(limit_message());
        return true;
    }
    if (item == count_ + 1 && !rows_may_change()) return true;
    return false;
}

bool RowList::rows_may_change() const { return !spec_.may_change_rows || spec_.may_change_rows(); }

bool RowList::make_room(int p) {
    if (p < 1 || p > count_ + 1 || count_ + 1 > spec_.room - 1) return false;
    for (int item = count_ + 1; item >= p + 1; --item) {
        for (int field = 1; field <= spec_.fields; ++field) set_value(item, field, value(item - 1, field));
        origin_[static_cast<std::size_t>(item)] = origin_[static_cast<std::size_t>(item - 1)];
        filled_[static_cast<std::size_t>(item)] = filled_[static_cast<std::size_t>(item - 1)];
    }
    ++count_;
    for (int field = 1; field <= spec_.fields; ++field) set_value(p, field, 0.0f);
    origin_[static_cast<std::size_t>(p)] = 0;
    filled_[static_cast<std::size_t>(p)] = 0;
    return true;
}

void RowList::insert_at(int p) {
    if (!make_room(p)) return;
    if (spec_.on_insert) spec_.on_insert(p);
    fix_scroll_range();
}

void RowList::remove_at(int p) {
    if (p < 1 || p > count_) return;
    // The old last row's values stay beyond the count.
    for (int item = p; item <= count_ - 1; ++item) {
        for (int field = 1; field <= spec_.fields; ++field) set_value(item, field, value(item + 1, field));
        origin_[static_cast<std::size_t>(item)] = origin_[static_cast<std::size_t>(item + 1)];
        filled_[static_cast<std::size_t>(item)] = filled_[static_cast<std::size_t>(item + 1)];
    }
    origin_[static_cast<std::size_t>(count_)] = 0;
    filled_[static_cast<std::size_t>(count_)] = 0;
    --count_;
    if (spec_.on_remove) spec_.on_remove(p);
    fix_scroll_range();
}

bool RowList::filled(int item) const {
    return item >= 1 && item <= count_ && filled_[static_cast<std::size_t>(item)] != 0;
}

bool RowList::drop_unfilled_rows(const std::function<bool(int item)>& keep) {
    bool dropped = false;
    for (int item = count_; item >= 1; --item) {
        if (filled(item) || (keep && keep(item))) continue;
        remove_at(item);
        dropped = true;
    }
    return dropped;
}

void RowList::settle_on(int item, int field) {
    // The edit box's text becomes what its row now holds: the next move commits
    // no value under another row's number.
    editor_.refresh();
    editor_.go_to(std::max(1, item), std::clamp(field, 1, spec_.fields));
}

void RowList::add_at_cursor() {
    editor_.commit_current();
    if (!rows_may_change()) return;
    if (count_ >= limit()) {
        if (DialogService* d = spec_.dialogs ? spec_.dialogs() : nullptr) d->message(limit_message());
        return;
    }
    const int p = std::clamp(editor_.current_item(), 1, count_ + 1);
    const int field = editor_.cursor_field();
    insert_at(p);
    settle_on(p, field);
}

void RowList::append_and_go() {
    editor_.commit_current();
    if (!rows_may_change()) return;
    if (count_ >= limit()) {
        if (DialogService* d = spec_.dialogs ? spec_.dialogs() : nullptr) d->message(limit_message());
        return;
    }
    insert_at(count_ + 1);
    settle_on(count_, 1);
}

void RowList::delete_at_cursor() {
    editor_.commit_current();
    const int p = editor_.current_item();
    if (p < 1 || p > count_) return;
    if (!rows_may_change()) return;
    const int field = editor_.cursor_field();
    remove_at(p);
    // The cursor stays on the same number, or on the new last row when the last
    // was deleted; with none left, a blank one is appended.
    settle_on(std::min(p, std::max(count_, 1)), field);
}

}  // namespace vek
