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

SectionPositionsTable::SectionPositionsTable(State& st) : st_(st) {}

std::string SectionPositionsTable::extent_text() const {
    return "Mesh extent, X: " + number_text(st_.grid_xmin) + "  to " + number_text(st_.grid_xmax);
}

std::string SectionPositionsTable::limit_message() const {
    return "Only " + number_text(st_.max_sections) + " sections allowed.";
}

void SectionPositionsTable::load() {
    count_ = std::clamp<int>(st_.section_count, 0, std::min(kSectionSlots - 1, kListRoom - 1));
    cursor_ = cell_ = current_ = first_ = 1;
    refill_ = no_append_ = false;
    x_.fill(0);
    stored_x_.fill(0);
    fresh_.fill(false);
    for (int r = 1; r <= count_; ++r) x_[static_cast<std::size_t>(r)] = stored_x_[static_cast<std::size_t>(r)] = st_.section_x(r);
    fill();
    move();
}

void SectionPositionsTable::fill() {
    for (int i = 1; i <= kRows; ++i) {
        const int r = first_ + i - 1;
        const auto at = static_cast<std::size_t>(i);
        if (r >= 1 && r <= count_) {
            headings_[at] = "Section " + number_text(r);
            cells_[at] = number_text(x_[static_cast<std::size_t>(r)]);
        } else {
            headings_[at].clear();
            cells_[at].clear();
        }
    }
    changed();
}

void SectionPositionsTable::commit() {
    if (current_ < 1 || current_ > count_ || cell_ < 1 || cell_ > kRows) return;
    x_[static_cast<std::size_t>(current_)] = static_cast<float>(lenient_value(cells_[static_cast<std::size_t>(cell_)]));
}

void SectionPositionsTable::lay_edit_box() {
    cell_ = cursor_;
    edit_text_ = cells_[static_cast<std::size_t>(cell_)];
    changed();
}

void SectionPositionsTable::move(bool do_commit) {
    if (do_commit) commit();
    if (cursor_ < 1) {
        cursor_ = 1;
        --first_;
        refill_ = true;
    }
    if (cursor_ > kRows) {
        cursor_ = kRows;
        ++first_;
        refill_ = true;
    }
    if (first_ < 1) {
        first_ = 1;
        refill_ = true;
    }
    if (refill_) {
        fill();
        refill_ = false;
    }
    current_ = first_ + cursor_ - 1;
    lay_edit_box();
    if (current_ == count_ + 1 && !no_append_) {
        if (count_ >= st_.max_sections) {
            limit_refused();
        } else {
            insert_at(current_);
            lay_edit_box();
        }
    }
    no_append_ = false;
}

void SectionPositionsTable::edit_changed(const std::string& text) {
    edit_text_ = text;
    if (cell_ >= 1 && cell_ <= kRows) cells_[static_cast<std::size_t>(cell_)] = text;
    changed();
}

void SectionPositionsTable::limit_refused() {
    dialogs(st_).message(limit_message());
    // The cursor goes back onto the last section.
    current_ = count_;
    cursor_ = cell_ = std::clamp(current_ - first_ + 1, 1, kRows);
    lay_edit_box();
}

void SectionPositionsTable::key_up() {
    if (closed_) return;
    --cursor_;
    move();
}

void SectionPositionsTable::key_down() {
    if (closed_) return;
    if (first_ + cursor_ > st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    ++cursor_;
    move();
}

void SectionPositionsTable::key_tab() { key_down(); }

void SectionPositionsTable::key_side() {
    if (closed_) return;
    move();
}

void SectionPositionsTable::click_row(int i) {
    if (closed_ || i < 1 || i > kRows) return;
    // No section lies more than one row below the last: nothing to edit there.
    if (first_ + i - 1 > count_ + 1) return;
    if (first_ + i - 1 > st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    cursor_ = i;
    move();
}

void SectionPositionsTable::scrolled(int value) {
    if (closed_) return;
    first_ = std::clamp(value, 1, scroll_max());
    refill_ = true;
    no_append_ = true;
    move();
}

void SectionPositionsTable::publish_structure() {
    st_.section_count = static_cast<std::int16_t>(count_);
    for (int r = 1; r <= kSectionSlots; ++r)
        st_.section_x(r) = r <= count_ ? stored_x_[static_cast<std::size_t>(r)] : 0.0f;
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
    fill();
}

void SectionPositionsTable::add_section() {
    if (closed_ || refuse_while_running(st_)) return;
    commit();
    if (count_ >= st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    insert_at(count_ + 1);
    current_ = count_;
    cursor_ = current_ - first_ + 1;
    if (cursor_ > kRows) {
        first_ = current_ - kRows + 1;
        cursor_ = kRows;
        fill();
    }
    lay_edit_box();
}

void SectionPositionsTable::insert_section() {
    if (closed_ || refuse_while_running(st_)) return;
    commit();
    if (count_ >= st_.max_sections) {
        dialogs(st_).message(limit_message());
        return;
    }
    const int p = std::clamp(current_, 1, count_ + 1);
    insert_at(p);
    current_ = p;
    cursor_ = p - first_ + 1;
    lay_edit_box();
}

void SectionPositionsTable::delete_section() {
    if (closed_ || refuse_while_running(st_)) return;
    commit();
    const int p = current_;
    if (p < 1 || p > count_) return;
    delete_section_lines(st_, p, count_);
    for (int i = p; i <= count_ - 1; ++i) {
        const auto at = static_cast<std::size_t>(i);
        x_[at] = x_[at + 1];
        stored_x_[at] = stored_x_[at + 1];
        fresh_[at] = fresh_[at + 1];
    }
    --count_;
    publish_structure();
    // The cursor stays on the same number, or on the new last section when the
    // last was deleted.
    const int target = std::max(1, std::min(p, count_));
    if (count_ < kRows) first_ = 1;
    first_ = std::clamp(first_, 1, scroll_max());
    if (target < first_) first_ = target;
    cursor_ = target - first_ + 1;
    fill();
    // The committed values are in the list: the move lays the edit box without
    // writing a refilled caption under another section's number.
    move(false);
}

void SectionPositionsTable::continue_chain() {
    if (closed_) return;
    move();
    if (closed_) return;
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
        if (main_window_or_silent(st_.services.main_window).open_window("vek_graphic")) {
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
    bool any = false;
    for (int r = count_; r >= 1; --r) {
        if (!fresh_[static_cast<std::size_t>(r)] || section_has_lines(st_, r)) continue;
        delete_section_lines(st_, r, count_);
        for (int i = r; i <= count_ - 1; ++i) {
            const auto at = static_cast<std::size_t>(i);
            x_[at] = x_[at + 1];
            stored_x_[at] = stored_x_[at + 1];
            fresh_[at] = fresh_[at + 1];
        }
        --count_;
        any = true;
    }
    if (any) publish_structure();
}

void SectionPositionsTable::close_window() {
    closed_ = true;
    changed();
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
    changed();
}

void SectionPositionsTable::help() { dialogs(st_).help(kHelpContext); }

}  // namespace vek
