#include "editors/surface_tables.h"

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

using namespace input_method;

namespace {

DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

constexpr const char* kLayerDepthPrompt = "Enter value of constant depth beneath the next higher surface";

}  // namespace

// ---- the shared table --------------------------------------------------------------

SurfaceTable::SurfaceTable(State& st, int visible_rows, const char* window_name, int help_context)
    : st_(st), rows_(visible_rows), window_name_(window_name), help_context_(help_context),
      view_(static_cast<std::size_t>(visible_rows) + 1) {}

int SurfaceTable::scroll_limit() const {
    return std::max(1, std::min<int>(item_count(), st_.max_materials));
}

void SurfaceTable::shown() {
    if (closed_) return;
    shown_ = true;
    refresh();
    edit_text_ = edit_text_of(edited_);
    changed();
}

void SurfaceTable::refresh() {
    bool asking = shown_;
    for (int i = 1; i <= rows_; ++i) {
        const int item = first_ + i - 1;
        SurfaceRow& r = view_[static_cast<std::size_t>(i)];
        r = SurfaceRow{};
        if (item < 1 || item > item_count()) continue;
        r.empty = false;
        fill_texts(item, r);
        show_surface_method(st_, surface_of(item), r);
        if (asking && !closed_) {
            asking = ask_for_row(i, item);
            if (closed_ || item > item_count()) continue;
            show_surface_method(st_, surface_of(item), view_[static_cast<std::size_t>(i)]);
        }
    }
    changed();
}

void SurfaceTable::move() {
    commit();
    if (cursor_ < 1) {
        cursor_ = 1;
        --first_;
        refresh_flag_ = true;
    }
    if (cursor_ > rows_) {
        if (first_ + 1 > scroll_limit()) {
            --cursor_;
            changed();
            return;
        }
        cursor_ = rows_;
        ++first_;
        refresh_flag_ = true;
    }
    if (first_ < 1) {
        first_ = 1;
        refresh_flag_ = true;
    }
    if (refresh_flag_) {
        refresh();
        refresh_flag_ = false;
    }
    edited_ = cursor_;
    current_ = cursor_ + first_ - 1;
    edit_text_ = edit_text_of(edited_);
    changed();
    const std::string question = add_question();
    if (current_ == item_count() + 1 && !suppress_question_ && !question.empty()) {
        if (dialogs(st_).message(question, MessageButtons::YesNo) == MessageAnswer::Yes) {
            add_from_question(current_);
            return;
        }
        current_ = item_count();
        cursor_ = current_ - first_ + 1;
        edited_ = cursor_;
        refresh();
        edit_text_ = edit_text_of(edited_);
    }
    suppress_question_ = false;
    changed();
}

void SurfaceTable::click_row(int i) {
    if (closed_ || i < 1 || i > rows_) return;
    cursor_ = i;
    move();
}

void SurfaceTable::scrolled(int value) {
    if (closed_) return;
    first_ = std::clamp(value, 1, scroll_limit());
    refresh_flag_ = true;
    suppress_question_ = true;
    move();
}

void SurfaceTable::help() { dialogs(st_).help(help_context_); }

void SurfaceTable::close_window() {
    if (!closed_) {
        closed_ = true;
        on_closing();
        changed();
    }
    views_or_silent(st_.services.views).unload_window(window_name_);
}

void SurfaceTable::cancel() {
    if (closed_) return;
    st_.pending_action = 0;
    close_window();
}

void SurfaceTable::close_box() {
    if (closed_) return;
    st_.pending_action = 0;
    closed_ = true;
    on_closing();
    changed();
}

void SurfaceTable::end_chain() {
    rebuild_all_surfaces(st_);
    close_window();
    draw_whole_model(st_);
    st_.pending_action = 0;
}

void SurfaceTable::settle_after_delete() {
    const int count = item_count();
    if (count < rows_) {
        first_ = 1;
        scroll_visible_ = false;
    }
    first_ = std::clamp(first_, 1, scroll_limit());
    // The cursor stays on its item, or goes onto the new last one when the last
    // was deleted.
    current_ = std::clamp(current_, 1, std::max(count, 1));
    if (current_ < first_) first_ = current_;
    cursor_ = edited_ = current_ - first_ + 1;
    refresh();
    // The commit of this move writes each row's own name back: no layer is renamed.
    move();
}

bool SurfaceTable::any_layer_from_sections() const {
    for (int k = 1; k <= st_.layer_count; ++k)
        if (st_.surface_input_method(k) == kCrossSections) return true;
    return false;
}

// ---- vek_inputm ---------------------------------------------------------------------

LayerSurfacesTable::LayerSurfacesTable(State& st) : SurfaceTable(st, kRows, kName, kHelpContext) {}

int LayerSurfacesTable::item_count() const { return st_.layer_count; }

void LayerSurfacesTable::load() {
    cursor_ = edited_ = current_ = first_ = 1;
    refresh_flag_ = suppress_question_ = false;
    refresh();
    scroll_visible_ = st_.layer_count >= kRows;
    move();
}

void LayerSurfacesTable::fill_texts(int k, SurfaceRow& r) const {
    r.heading = k == st_.layer_count ? std::string("Ground") : "Layer " + number_text(k);
    r.name = st_.material_names(k);
}

bool LayerSurfacesTable::ask_for_row(int i, int k) {
    SurfaceRow& r = view_[static_cast<std::size_t>(i)];
    if (st_.surface_input_method(k) == kConstantDepth && k == st_.layer_count) {
        st_.surface_input_method(k) = kCrossSections;
        dialogs(st_).message("Thickness cannot be specified for this surface");
        show_surface_method(st_, k, r);
    }
    if (r.method == kGridFile && r.file.empty()) {
        (void)ask_grid_file(st_, k);
    } else if (r.method == kConstantDepth && lenient_value(r.depth) == 0) {
        std::string cell = r.depth;
        if (ask_depth(st_, k, kLayerDepthPrompt, "", cell) && k < st_.layer_count)
            (void)derive_below(st_, k, k + 1, DepthSource::Refresh);
    }
    return true;
}

void LayerSurfacesTable::commit() {
    if (edited_ < 1 || edited_ > rows_) return;
    // Rows past the last layer show no layer: their name would land in a
    // discontinuity's slot.
    if (current_ < 1 || current_ > st_.layer_count) return;
    st_.material_names(current_) = row(edited_).name;
}

void LayerSurfacesTable::edit_changed(const std::string& text) {
    edit_text_ = text;
    if (edited_ >= 1 && edited_ <= rows_) view_[static_cast<std::size_t>(edited_)].name = text;
    changed();
}

void LayerSurfacesTable::key_up() {
    if (closed_) return;
    ++cursor_;
    move();
}

void LayerSurfacesTable::key_down() {
    if (closed_) return;
    --cursor_;
    move();
}

void LayerSurfacesTable::key_tab() { key_up(); }

void LayerSurfacesTable::method_chosen(int i, int index) {
    if (closed_ || i < 1 || i > rows_) return;
    cursor_ = i;
    move();
    const int k = first_ + i - 1;
    if (k < 1 || k > st_.layer_count || index < kCrossSections || index > kConstantDepth) return;
    st_.surface_input_method(k) = static_cast<std::int16_t>(index);
    refresh();
}

void LayerSurfacesTable::change_clicked(int i) {
    if (closed_ || i < 1 || i > rows_) return;
    cursor_ = i;
    move();
    const int k = first_ + i - 1;
    if (k < 1 || k > st_.layer_count) return;
    SurfaceRow& r = view_[static_cast<std::size_t>(i)];
    if (st_.surface_input_method(k) == kGridFile) {
        if (ask_grid_file(st_, k)) r.file = st_.surface_grd_file(k);
    } else if (st_.surface_input_method(k) == kConstantDepth) {
        std::string cell = r.depth;
        (void)ask_depth(st_, k, kLayerDepthPrompt, "", cell);
        r.depth = number_text(st_.surface_depth(k));
        if (k < st_.layer_count) (void)derive_below(st_, k, k + 1, DepthSource::ChangeButton);
    }
    changed();
}

void LayerSurfacesTable::insert_at(int n) {
    if (!vek::insert_layer(st_, n)) {
        changed();
        return;
    }
    if (st_.layer_count >= kRows) scroll_visible_ = true;
    cursor_ = n - first_ + 1;
    first_ = std::clamp(first_, 1, scroll_limit());
    refresh();
    move();
}

void LayerSurfacesTable::add_layer() {
    if (closed_ || refuse_while_running(st_)) return;
    commit();
    current_ = st_.layer_count + 1;
    cursor_ = edited_ = current_ - first_ + 1;
    insert_at(current_);
}

void LayerSurfacesTable::insert_layer() {
    if (closed_ || refuse_while_running(st_)) return;
    move();
    // On a row past the last layer the new layer goes on top.
    const int n = std::clamp(current_, 1, st_.layer_count + 1);
    if (n != current_) {
        current_ = n;
        cursor_ = edited_ = n - first_ + 1;
    }
    insert_at(n);
}

void LayerSurfacesTable::delete_layer() {
    if (closed_ || refuse_while_running(st_)) return;
    const int k = current_;
    if (st_.layer_count <= 1 || k < 1 || k > st_.layer_count) return;
    if (dialogs(st_).message("Are you sure you wish to delete Layer " + number_text(k) + "?",
                             MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (!vek::delete_layer(st_, k)) return;
    settle_after_delete();
}

void LayerSurfacesTable::continue_chain() {
    if (closed_) return;
    commit();
    const bool sections = any_layer_from_sections();
    if (st_.pending_action == 2) {
        auto& main = main_window_or_silent(st_.services.main_window);
        if (st_.piezo_surface_count != 0 && main.open_window("vek_piezom")) {
            close_window();
            return;
        }
        if (sections) {
            views_or_silent(st_.services.views).draw_plan_view();
            if (main.open_window("vek_sections")) {
                close_window();
                return;
            }
        }
        end_chain();
        return;
    }
    close_window();
}

void LayerSurfacesTable::on_closing() {
    commit();
    rebuild_all_surfaces(st_);
    if (st_.pending_action != 2 && st_.grid_rows != 1)
        views_or_silent(st_.services.views).draw_isometry(st_.layer_count);
}

// ---- vek_piezom ---------------------------------------------------------------------

PiezoSurfacesTable::PiezoSurfacesTable(State& st) : SurfaceTable(st, kRows, kName, kHelpContext) {}

int PiezoSurfacesTable::item_count() const { return st_.piezo_surface_count; }
int PiezoSurfacesTable::surface_of(int p) const { return st_.layer_count + p; }

std::string PiezoSurfacesTable::depth_prompt(int p) {
    return p == 1 ? "Enter value of constant depth beneath the ground surface"
                  : "Enter value of constant depth beneath the next higher piezo surface";
}

std::string PiezoSurfacesTable::depth_title(int p) { return "Piezo " + number_text(p); }

std::string PiezoSurfacesTable::add_question() const {
    return st_.piezo_surface_count != 0 ? "Do you wish to add a piezo surface?" : std::string();
}

void PiezoSurfacesTable::load() {
    cursor_ = edited_ = current_ = first_ = 1;
    refresh_flag_ = suppress_question_ = false;
    if (st_.piezo_surface_count == 0) (void)add_piezo_surface(st_);
    refresh();
    scroll_visible_ = st_.piezo_surface_count >= kRows;
    move();
}

void PiezoSurfacesTable::fill_texts(int p, SurfaceRow& r) const { r.heading = "Piezometric Surface " + number_text(p); }

bool PiezoSurfacesTable::ask_for_row(int i, int p) {
    SurfaceRow& r = view_[static_cast<std::size_t>(i)];
    const int s = surface_of(p);
    if (r.method == kGridFile && r.file.empty()) return ask_grid_file(st_, s);
    if (r.method == kConstantDepth && lenient_value(r.depth) == 0) {
        std::string cell = r.depth;
        if (ask_depth(st_, s, depth_prompt(p), depth_title(p), cell))
            (void)derive_below(st_, s, s - 1, DepthSource::Refresh);
    }
    return true;
}

void PiezoSurfacesTable::key_up() {
    if (closed_) return;
    --cursor_;
    move();
}

void PiezoSurfacesTable::key_down() {
    if (closed_) return;
    ++cursor_;
    move();
}

void PiezoSurfacesTable::key_tab() { key_down(); }
void PiezoSurfacesTable::key_enter() { key_down(); }

void PiezoSurfacesTable::method_chosen(int i, int index) {
    if (closed_ || i < 1 || i > rows_) return;
    const int p = first_ + i - 1;
    if (p < 1 || p > st_.piezo_surface_count || index < kCrossSections || index > kConstantDepth) return;
    st_.surface_input_method(surface_of(p)) = static_cast<std::int16_t>(index);
    refresh();
}

void PiezoSurfacesTable::change_clicked(int i) {
    if (closed_ || i < 1 || i > rows_) return;
    move();
    const int p = first_ + i - 1;
    if (p < 1 || p > st_.piezo_surface_count) return;
    const int s = surface_of(p);
    SurfaceRow& r = view_[static_cast<std::size_t>(i)];
    if (st_.surface_input_method(s) == kGridFile) {
        if (ask_grid_file(st_, s)) r.file = st_.surface_grd_file(s);
    } else if (st_.surface_input_method(s) == kConstantDepth) {
        if (ask_depth(st_, s, depth_prompt(p), depth_title(p), r.depth))
            (void)derive_below(st_, s, s - 1, DepthSource::ChangeButton);
    }
    changed();
}

void PiezoSurfacesTable::add_at_end() {
    if (!add_piezo_surface(st_)) {
        changed();
        return;
    }
    if (st_.piezo_surface_count >= kRows) scroll_visible_ = true;
    if (st_.piezo_surface_count > first_ + kRows - 1) ++first_;
    refresh();
    move();
}

void PiezoSurfacesTable::add_piezo() {
    if (closed_ || refuse_while_running(st_)) return;
    add_at_end();
}

void PiezoSurfacesTable::delete_piezo() {
    if (closed_ || refuse_while_running(st_)) return;
    const int p = current_;
    if (st_.piezo_surface_count == 0 || p < 1 || p > st_.piezo_surface_count) return;
    if (dialogs(st_).message("Are you sure you wish to delete Piezo " + number_text(p) + "?",
                             MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (!delete_piezo_surface(st_, p)) return;
    settle_after_delete();
}

void PiezoSurfacesTable::continue_chain() {
    if (closed_) return;
    if (st_.pending_action == 2) {
        if (any_layer_from_sections() && main_window_or_silent(st_.services.main_window).open_window("vek_sections")) {
            close_window();
            return;
        }
        end_chain();
        return;
    }
    close_window();
}

void PiezoSurfacesTable::on_closing() { rebuild_all_surfaces(st_); }

}  // namespace vek
