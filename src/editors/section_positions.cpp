#include "editors/section_positions.h"

#include <algorithm>

#include "editors/surface_records.h"
#include "model/main_window_port.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"
#include "shell/main_commands.h"

namespace vek {

namespace {

DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

bool section_has_lines(const State& st, int s) {
    const int surfaces = std::min<int>(st.surface_count, 51);
    for (int k = 1; k <= surfaces; ++k)
        if (st.section_point_count(s, k) > 0) return true;
    return false;
}

}  // namespace

SectionPositionsTable::SectionPositionsTable(State& st) : st_(st), editor_(CellTableConfig{}, st.services.dialogs) {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = kRows;
    c.fields = 1;
    c.max_items = kRows;
    c.scrolls = true;
    c.past_last = PastLast::Append;
    c.keys = KeyMap{KeyAction::PreviousItem, KeyAction::NextItem, KeyAction::Stay,
                    KeyAction::Stay,         KeyAction::NextItem, KeyAction::Ignore};
    c.item_count = [this] { return count_; };
    c.text = [this](int r, int) { return number_text(x_[static_cast<std::size_t>(r)]); };
    c.commit = [this](int r, int, const std::string& text) {
        x_[static_cast<std::size_t>(r)] = static_cast<float>(lenient_value(text));
        return CommitResult::Stored;
    };
    c.item_heading = [](int r) { return "Section " + number_text(r); };
    // Down and Tab from the last section the list may hold: refused.
    c.key_hook = [this](TableKey key) {
        if (key != TableKey::Down && key != TableKey::Tab) return false;
        if (editor_.first_item() + editor_.cursor_row() <= st_.max_sections) return false;
        dialogs(st_).message(limit_message());
        return true;
    };
    c.add = [this](int item) {
        if (count_ >= st_.max_sections || item != count_ + 1) return;
        insert_at(item);
    };
    editor_.config() = std::move(c);
}

std::string SectionPositionsTable::extent_text() const {
    return "Mesh extent, X: " + number_text(st_.grid_xmin) + "  to " + number_text(st_.grid_xmax);
}

std::string SectionPositionsTable::limit_message() const {
    return "Only " + number_text(st_.max_sections) + " sections allowed.";
}

void SectionPositionsTable::load() {
    editor_.set_dialogs(st_.services.dialogs);
    count_ = std::clamp<int>(st_.section_count, 0, std::min(kSectionSlots - 1, kListRoom - 1));
    x_.fill(0);
    stored_x_.fill(0);
    fresh_.fill(false);
    for (int r = 1; r <= count_; ++r) x_[static_cast<std::size_t>(r)] = stored_x_[static_cast<std::size_t>(r)] = st_.section_x(r);
    editor_.config().max_items = std::max(count_, kRows);
    editor_.init();
    editor_.start();
}

void SectionPositionsTable::publish_structure() {
    st_.section_count = static_cast<std::int16_t>(count_);
    for (int r = 1; r <= kSectionSlots; ++r)
        st_.section_x(r) = r <= count_ ? stored_x_[static_cast<std::size_t>(r)] : 0.0f;
    editor_.config().max_items = std::max(count_, kRows);
}

void SectionPositionsTable::insert_at(int p) {
    insert_section_lines(st_, p, count_);
    for (int i = count_ + 1; i >= p + 1; --i) {
        const auto at = static_cast<std::size_t>(i);
        x_[at] = x_[at - 1];
        stored_x_[at] = stored_x_[at - 1];
        fresh_[at] = fresh_[at - 1];
    }
    ++count_;
    const auto at = static_cast<std::size_t>(p);
    x_[at] = 0;
    stored_x_[at] = 0;
    fresh_[at] = true;
    publish_structure();
}

void SectionPositionsTable::remove_at(int p) {
    delete_section_lines(st_, p, count_);
    for (int i = p; i <= count_ - 1; ++i) {
        const auto at = static_cast<std::size_t>(i);
        x_[at] = x_[at + 1];
        stored_x_[at] = stored_x_[at + 1];
        fresh_[at] = fresh_[at + 1];
    }
    --count_;
    publish_structure();
}

void SectionPositionsTable::settle_on(int item) {
    // The edit box's text becomes what its row now holds: the commit of the
    // next move writes no value under another section's number.
    editor_.refresh();
    editor_.go_to(std::max(1, item), 1);
}

void SectionPositionsTable::add_section() {
    if (closed_ || refuse_while_running(st_)) return;
    editor_.commit_current();
    if (count_ >= st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    insert_at(count_ + 1);
    settle_on(count_);
}

void SectionPositionsTable::insert_section() {
    if (closed_ || refuse_while_running(st_)) return;
    editor_.commit_current();
    if (count_ >= st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    const int p = std::clamp(editor_.current_item(), 1, count_ + 1);
    insert_at(p);
    settle_on(p);
}

void SectionPositionsTable::delete_section() {
    if (closed_ || refuse_while_running(st_)) return;
    editor_.commit_current();
    const int p = editor_.current_item();
    if (p < 1 || p > count_) return;
    remove_at(p);
    // The cursor stays on the same number, or on the new last section when the
    // last was deleted; with none left, a blank one is appended.
    settle_on(std::min(p, std::max(count_, 1)));
}

void SectionPositionsTable::continue_chain() {
    if (closed_) return;
    editor_.commit_current();
    const int n = count_;
    auto x = [&](int r) { return x_[static_cast<std::size_t>(r)]; };
    std::string refusal;
    if (st_.grid_rows > 1 && n < 2) {
        refusal = "Must have at least two sections in 3D configuration.";
    } else {
        for (int i = 2; i <= n && refusal.empty(); ++i)
            if (!(x(i) > x(i - 1))) refusal = "Sections must increase in order.";
        if (refusal.empty() && n > 1 && x(1) > st_.grid_xmin)
            refusal = "Section 1 must be on or before the Min. X position.";
        if (refusal.empty() && n > 1 && x(n) < st_.grid_xmax)
            refusal = "Section " + number_text(n) + " must be on or beyond the Max. X position.";
    }
    if (!refusal.empty()) {
        dialogs(st_).message(refusal);
        return;
    }
    for (int r = 1; r <= n; ++r) stored_x_[static_cast<std::size_t>(r)] = x(r);
    fresh_.fill(false);
    publish_structure();
    auto& views = views_or_silent(st_.services.views);
    views.draw_plan_view();
    if (st_.pending_action == 2) {
        st_.current_section = 1;
        if (main_window_or_silent(st_.services.main_window).show_data_window("vek_graphic")) {
            close_window();
            return;
        }
        // No cross-section editor in this program: the chain ends here.
        rebuild_all_surfaces(st_);
        close_window();
        draw_whole_model(st_);
        st_.pending_action = 0;
        return;
    }
    rebuild_all_surfaces(st_);
    close_window();
    draw_whole_model(st_);
}

void SectionPositionsTable::take_back_blank_sections() {
    const int before = count_;
    for (int r = count_; r >= 1; --r)
        if (fresh_[static_cast<std::size_t>(r)] && !section_has_lines(st_, r)) remove_at(r);
    if (count_ != before) publish_structure();
}

void SectionPositionsTable::close_window() {
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

void SectionPositionsTable::cancel() {
    if (closed_) return;
    close_box();
    views_or_silent(st_.services.views).unload_window(kName);
}

void SectionPositionsTable::close_box() {
    if (closed_) return;
    st_.pending_action = 0;
    take_back_blank_sections();
    closed_ = true;
}

void SectionPositionsTable::help() { dialogs(st_).help(kHelpContext); }

}  // namespace vek
