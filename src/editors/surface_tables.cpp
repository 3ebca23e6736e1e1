/*
 * Drives the two surface-method windows, one for layer surfaces and one for piezometric surfaces,
 * over a CellTableEditor with one field per row. SurfaceTable builds the common editor
 * configuration, refills a SurfaceRow view on each refresh, and, once the table is shown, asks for
 * any row whose grid file has no name or whose constant depth is zero; asking_ keeps the refreshes
 * that an answer triggers from asking again. It also owns the scroll range, closing, and the check
 * against a project replaced since the load, which compares data_set_generation.
 * LayerSurfacesTable stores typed layer names and inserts and deletes layers; PiezoSurfacesTable
 * adds a surface at load when there is none and removes it on close when it was never used. In the
 * new data set chain, both hand on toward the later data windows.
 */
#include "editors/surface_tables.h"

#include <algorithm>

#include "analysis/sliding_surface.h"
#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/surface_records.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

using namespace input_method;

namespace {

DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

constexpr const char* kLayerDepthPrompt = "Enter value of constant depth beneath the next higher surface";

}  // namespace

// ---- the shared table --------------------------------------------------------------

SurfaceTable::SurfaceTable(State& st, int visible_rows, const char* window_name, int help_context)
    : st_(st),
      rows_(visible_rows),
      window_name_(window_name),
      help_context_(help_context),
      editor_(CellTableConfig{}, st.services.dialogs),
      view_(static_cast<std::size_t>(visible_rows) + 1),
      loaded_on_(st.data_set_generation) {}

// max_items starts at rows_ and update_scroll_range widens it. With PastLast::Ask, a step past the
// last item runs ask_to_add here, and its false answer keeps the editor from adding a row itself.
CellTableConfig SurfaceTable::base_config(const char* question) {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = rows_;
    c.fields = 1;
    c.max_items = rows_;
    c.scrolls = true;
    c.past_last = PastLast::Ask;
    c.add_question = question;
    c.item_count = [this] { return item_count(); };
    c.item_heading = [this](int item) { return heading_of(item); };
    c.before_refresh = [this] { fill_rows(); };
    // The question is asked here, so that No brings the cursor back.
    c.add = [](int) {};
    c.ask_add = [this] {
        ask_to_add();
        return false;
    };
    // A replaced project closes the window with a message, and the editor is told the window
    // closed.
    c.closed_as_replaced = [this] { return close_if_replaced(); };
    return c;
}

// The item count, capped at max_materials and never below 1.
int SurfaceTable::scroll_limit() const { return std::max(1, std::min<int>(item_count(), st_.max_materials)); }

// With 8 rows and 10 items, when max_materials is at least 10, max_items is 10 + 8 - 1 = 17; with
// 5 items it stays 8.
void SurfaceTable::update_scroll_range() {
    // The first shown item runs up to the item count once the rows are full.
    editor_.config().max_items = item_count() >= rows_ ? scroll_limit() + rows_ - 1 : rows_;
}

void SurfaceTable::shown() {
    // Questions begin only from here, so the load's first refresh fills the rows without any
    // dialog.
    if (closed_) return;
    shown_ = true;
    editor_.refresh();
    changed();
}

void SurfaceTable::follow() {
    if (closed_ || project_replaced()) return;
    // The flag is saved and restored, not cleared, because follow may run during a question's own
    // refresh.
    const bool asking = asking_;
    asking_ = true;  // the rows as they are, without the questions of a refresh
    update_scroll_range();
    editor_.follow();
    // Rows another window took away: the cursor back onto one that is left.
    if (editor_.current_item() > item_count() + 1) settle_on(item_count());
    asking_ = asking;
    changed();
}

void SurfaceTable::fill_rows() {
    update_scroll_range();
    const int first = editor_.first_item();
    // A question's answer may refresh the table again: that refresh asks nothing.
    // A window kept from a project since replaced asks nothing for this one.
    const bool asking_now = shown_ && !asking_ && !closed_ && !project_replaced();
    bool asking = asking_now;
    if (asking_now) asking_ = true;
    // Each shown row is first reset to empty, and is filled only when its item is in range.
    for (int i = 1; i <= rows_; ++i) {
        const int item = first + i - 1;
        SurfaceRow& r = row_at(i);
        r = SurfaceRow{};
        if (item < 1 || item > item_count()) continue;
        r.empty = false;
        r.heading = heading_of(item);
        show_surface_method(st_, surface_of(item), r);
        // Once a false answer comes back, asking stops for the rows below. The row is shown again
        // after its question, because the answer may change the surface, but only while its item
        // still exists.
        if (asking) {
            asking = ask_for_row(i, item);
            if (item > item_count()) continue;
            show_surface_method(st_, surface_of(item), row_at(i));
        }
    }
    // Only the call that set asking_ clears it.
    if (asking_now) asking_ = false;
    changed();
}

void SurfaceTable::ask_to_add() {
    if (project_replaced()) {
        close_if_replaced();
        return;
    }
    // When may_ask_to_add answers false, nothing is asked and the cursor is left where it is.
    if (!may_ask_to_add()) return;
    if (dialogs(st_).message(editor_.config().add_question, MessageButtons::YesNo) == MessageAnswer::Yes) {
        // Yes adds at the cursor's item, which lies past the last; No brings the cursor back onto
        // the last item.
        add_at(editor_.current_item());
        return;
    }
    settle_on(item_count());
}

void SurfaceTable::settle_on(int item) {
    update_scroll_range();
    // The edit box's text becomes what its row now holds, so the commit of the
    // next move renames nothing.
    editor_.refresh();
    // Clamped to 1..count, so an empty table puts the cursor on item 1.
    editor_.go_to(std::clamp(item, 1, std::max(item_count(), 1)), 1);
    changed();
}

void SurfaceTable::help() { dialogs(st_).help(help_context()); }

bool SurfaceTable::project_replaced() const { return st_.data_set_generation != loaded_on_; }

bool SurfaceTable::close_if_replaced() {
    // True only for the first call after a replacement, since close_window sets closed_.
    if (closed_ || !project_replaced()) return false;
    dialogs(st_).message(replaced_hold_message(holder()));
    close_window();
    return true;
}

void SurfaceTable::close_window() {
    if (!closed_) {
        closed_ = true;
        // What is typed belongs to a project since replaced: nothing is stored.
        if (!project_replaced()) on_closing();
        changed();
    }
    // The unload runs even when the window was closed already.
    views_or_silent(st_.services.views).unload_window(window_name_);
}

void SurfaceTable::cancel() {
    // Cancel unloads the window itself; close_box only marks it closed and lets the window's own
    // close finish the job.
    if (closed_ || !may_change(st_, closing_changes())) return;
    if (cancel_ends_chain()) st_.pending_action = kPendingNone;
    close_window();
}

bool SurfaceTable::close_box() {
    if (closed_) return true;
    // A replaced project asks nothing and skips on_closing.
    if (project_replaced()) {
        // Kept from a project since replaced: closed, storing nothing in this one.
        closed_ = true;
        changed();
        return true;
    }
    if (!may_change(st_, closing_changes())) return false;
    if (cancel_ends_chain()) st_.pending_action = kPendingNone;
    closed_ = true;
    on_closing();
    changed();
    return true;
}

void SurfaceTable::end_chain() {
    // The surfaces are rebuilt before close_window, whose on_closing also rebuilds, and the model
    // is drawn after.
    rebuild_surfaces_keeping_sliding_surface(st_);
    close_window();
    draw_whole_model(st_);
    st_.pending_action = kPendingNone;
}

bool SurfaceTable::any_layer_from_sections() const {
    // A layer given by cross-sections means the chain needs the section positions window.
    for (int k = 1; k <= st_.layer_count; ++k)
        if (st_.surface_input_method(k) == kCrossSections) return true;
    return false;
}

// ---- vek_inputm ---------------------------------------------------------------------

LayerSurfacesTable::LayerSurfacesTable(State& st) : SurfaceTable(st, kRows, kName, kTopicLayerSurfaces) {
    CellTableConfig c = base_config("Do you wish to add a material layer?");
    // Rows are drawn from the bottom up: Up and Tab go to the layer above.
    c.keys = KeyMap{KeyAction::NextItem, KeyAction::PreviousItem, KeyAction::Ignore,
                    KeyAction::Ignore,   KeyAction::NextItem,     KeyAction::Ignore};
    c.char_rule = [](int, int) { return CharRule::Free; };
    // Cells show and edit material names.
    c.text = [this](int k, int) { return st_.material_names(k); };
    // Only layers are committed: the rows past the last layer hold no name. A
    // rename waits for the material editor's copy of the names and for a run.
    c.commit = [this](int k, int, const std::string& text) {
        // Unchanged names and rows past the last layer are stored without asking, so moving over
        // them never asks permission.
        if (k < 1 || k > st_.layer_count || st_.material_names(k) == text) return CommitResult::Stored;
        // Typed in a project since replaced: no name of that project is stored.
        if (project_replaced()) return CommitResult::Refused;
        if (!may_change(st_, kEditProject | kChangeNames)) return CommitResult::Refused;
        st_.material_names(k) = text;
        return CommitResult::Stored;
    };
    editor_.config() = std::move(c);
}

int LayerSurfacesTable::item_count() const { return st_.layer_count; }

std::string LayerSurfacesTable::heading_of(int k) const {
    // With 3 layers the headings read Layer 1, Layer 2 and Ground.
    return k == st_.layer_count ? std::string("Ground") : "Layer " + number_text(k);
}

void LayerSurfacesTable::load() {
    editor_.set_dialogs(st_.services.dialogs);
    editor_.init();
    update_scroll_range();
    editor_.start();
}

// Always returns true, so each row below is asked as well.
bool LayerSurfacesTable::ask_for_row(int i, int k) {
    SurfaceRow& r = row_at(i);
    // The top surface cannot have a constant depth: it is switched to cross-sections with a
    // message, and its row is shown again.
    if (st_.surface_input_method(k) == kConstantDepth && k == st_.layer_count) {
        st_.surface_input_method(k) = kCrossSections;
        dialogs(st_).message("Thickness cannot be specified for this surface");
        show_surface_method(st_, k, r);
    }
    if (r.method == kGridFile && !names_grid_file(r.file)) {
        (void)ask_grid_file(st_, k);
    } else if (r.method == kConstantDepth && lenient_value(r.depth) == 0) {
        std::string cell = r.depth;
        // derive_below runs only when a depth was given and k is below the top layer.
        if (ask_depth(st_, k, kLayerDepthPrompt, "", cell) && k < st_.layer_count)
            (void)derive_below(st_, k, k + 1, DepthSource::Refresh);
    }
    return true;
}

void LayerSurfacesTable::method_chosen(int i, int index) {
    // The click first moves the cursor onto the row; a row past the last layer, or an index
    // outside kCrossSections..kConstantDepth, changes nothing.
    if (closed_ || i < 1 || i > rows_) return;
    if (!may_change(st_, kEditProject)) {
        changed();  // the list shows the method in force again
        return;
    }
    editor_.click_cell(i);
    const int k = editor_.first_item() + i - 1;
    if (k < 1 || k > st_.layer_count || index < kCrossSections || index > kConstantDepth) return;
    st_.surface_input_method(k) = static_cast<std::int16_t>(index);
    editor_.refresh();
}

void LayerSurfacesTable::change_clicked(int i) {
    if (closed_ || i < 1 || i > rows_ || !may_change(st_, kEditProject)) return;
    editor_.click_cell(i);
    const int k = editor_.first_item() + i - 1;
    if (k < 1 || k > st_.layer_count) return;
    SurfaceRow& r = row_at(i);
    if (st_.surface_input_method(k) == kGridFile) {
        // The file cell changes only when ask_grid_file succeeds, while the depth cell below
        // always shows the project's depth, whatever the answer.
        if (ask_grid_file(st_, k)) r.file = st_.surface_grd_file(k);
    } else if (st_.surface_input_method(k) == kConstantDepth) {
        std::string cell = r.depth;
        (void)ask_depth(st_, k, kLayerDepthPrompt, "", cell);
        r.depth = exact_number_text(st_.surface_depth(k));
        if (k < st_.layer_count) (void)derive_below(st_, k, k + 1, DepthSource::ChangeButton);
    }
    changed();
}

void LayerSurfacesTable::insert_at(int n) {
    // If insert_layer fails, the table is drawn again as it was; otherwise the cursor goes to the
    // new layer n.
    if (!vek::insert_layer(st_, n)) {
        changed();
        return;
    }
    settle_on(n);
}

void LayerSurfacesTable::add_layer() {
    if (closed_) return;
    // The typed name is committed before the layers are renumbered, so it lands in its own layer.
    editor_.commit_current();
    insert_at(st_.layer_count + 1);
}

void LayerSurfacesTable::insert_layer() {
    if (closed_) return;
    editor_.commit_current();
    // On a row past the last layer the new layer goes on top.
    insert_at(std::clamp(editor_.current_item(), 1, st_.layer_count + 1));
}

void LayerSurfacesTable::delete_layer() {
    if (closed_ || !may_change(st_, kRenumberSurfaces | kRenumberMaterials)) return;
    const int k = editor_.current_item();
    // The last remaining layer cannot be deleted, and the question defaults to No.
    if (st_.layer_count <= 1 || k < 1 || k > st_.layer_count) return;
    if (dialogs(st_).message("Are you sure you wish to delete Layer " + number_text(k) + "?", MessageButtons::YesNo,
                             MessageIcon::None, "", MessageAnswer::No) != MessageAnswer::Yes)
        return;
    if (!vek::delete_layer(st_, k)) return;
    settle_on(k);
}

void LayerSurfacesTable::continue_chain() {
    if (closed_ || !may_change(st_, kEditProject | kRebuildSurfaces)) return;
    editor_.commit_current();
    const bool sections = any_layer_from_sections();
    // In the chain, the piezometric window comes next when there are piezo surfaces, then the
    // section positions window when a layer uses cross-sections (drawn on the plan view first);
    // otherwise end_chain. Outside the chain, closing stores the changes through on_closing.
    if (st_.pending_action == kPendingNewDataSet) {
        auto& main = main_window_or_silent(st_.services.main_window);
        if (st_.piezo_surface_count != 0 && main.show_data_window(window_names::kPiezoSurfaces)) {
            close_window();
            return;
        }
        if (sections) {
            views_or_silent(st_.services.views).draw_plan_view();
            if (main.show_data_window(window_names::kSectionPositions)) {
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
    editor_.commit_current();
    rebuild_surfaces_keeping_sliding_surface(st_);
    // The isometry is drawn only outside the chain and only when grid_rows is not 1.
    if (st_.pending_action != kPendingNewDataSet && st_.grid_rows != 1)
        views_or_silent(st_.services.views).draw_isometry(st_.layer_count);
}

// ---- vek_piezom ---------------------------------------------------------------------

PiezoSurfacesTable::PiezoSurfacesTable(State& st) : SurfaceTable(st, kRows, kName, kTopicPiezometricSurfaces) {
    CellTableConfig c = base_config("Do you wish to add a piezo surface?");
    c.keys = KeyMap{KeyAction::PreviousItem, KeyAction::NextItem, KeyAction::Ignore,
                    KeyAction::Ignore,       KeyAction::NextItem, KeyAction::NextItem};
    // The edit box only marks the row: it lies on the heading and takes nothing.
    c.char_rule = [](int, int) { return CharRule::None; };
    c.text = [this](int p, int) { return heading_of(p); };
    c.commit = [](int, int, const std::string&) { return CommitResult::Stored; };
    // The heading is already the edit text, so there is no separate row heading.
    c.item_heading = nullptr;
    editor_.config() = std::move(c);
}

int PiezoSurfacesTable::item_count() const { return st_.piezo_surface_count; }
// Piezo surfaces are numbered after the layers: with 3 layers, piezo 2 is surface 5.
int PiezoSurfacesTable::surface_of(int p) const { return st_.layer_count + p; }
std::string PiezoSurfacesTable::heading_of(int p) const { return "Piezometric Surface " + number_text(p); }
// With no piezo surface, a step past the last row asks nothing.
bool PiezoSurfacesTable::may_ask_to_add() const { return st_.piezo_surface_count != 0; }

std::string PiezoSurfacesTable::depth_prompt(int p) {
    return p == 1 ? "Enter value of constant depth beneath the ground surface"
                  : "Enter value of constant depth beneath the next higher piezo surface";
}

std::string PiezoSurfacesTable::depth_title(int p) { return "Piezo " + number_text(p); }

void PiezoSurfacesTable::set_added_on_load(bool added) {
    // The flag is mirrored into the project's piezo_surface_unused.
    added_on_load_ = added;
    st_.piezo_surface_unused = added ? kTrue : kFalse;
}

void PiezoSurfacesTable::load() {
    editor_.set_dialogs(st_.services.dialogs);
    generation_ = st_.data_set_generation;
    // A surface is added only when there are none and add_piezo_surface succeeds; the generation
    // recorded above keeps on_closing from deleting from a different project.
    set_added_on_load(st_.piezo_surface_count == 0 && add_piezo_surface(st_));
    editor_.init();
    update_scroll_range();
    editor_.start();
}

bool PiezoSurfacesTable::ask_for_row(int i, int p) {
    SurfaceRow& r = row_at(i);
    const int s = surface_of(p);
    // A declined grid file returns false, which stops the questions for the rows below.
    if (r.method == kGridFile && !names_grid_file(r.file)) return ask_grid_file(st_, s);
    if (r.method == kConstantDepth && lenient_value(r.depth) == 0) {
        std::string cell = r.depth;
        if (ask_depth(st_, s, depth_prompt(p), depth_title(p), cell))
            (void)derive_below(st_, s, s - 1, DepthSource::Refresh);
    }
    return true;
}

void PiezoSurfacesTable::method_chosen(int i, int index) {
    if (closed_ || i < 1 || i > rows_) return;
    if (!may_change(st_, kEditProject)) {
        changed();  // the list shows the method in force again
        return;
    }
    const int p = editor_.first_item() + i - 1;
    if (p < 1 || p > st_.piezo_surface_count || index < kCrossSections || index > kConstantDepth) return;
    // Any change the user makes means the surface added at load is kept.
    set_added_on_load(false);
    st_.surface_input_method(surface_of(p)) = static_cast<std::int16_t>(index);
    editor_.refresh();
}

void PiezoSurfacesTable::change_clicked(int i) {
    if (closed_ || i < 1 || i > rows_ || !may_change(st_, kEditProject)) return;
    editor_.move();
    const int p = editor_.first_item() + i - 1;
    if (p < 1 || p > st_.piezo_surface_count) return;
    const int s = surface_of(p);
    SurfaceRow& r = row_at(i);
    set_added_on_load(false);
    if (st_.surface_input_method(s) == kGridFile) {
        if (ask_grid_file(st_, s)) r.file = st_.surface_grd_file(s);
    } else if (st_.surface_input_method(s) == kConstantDepth) {
        // The depth cell itself is passed, so it shows whatever ask_depth leaves in it.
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
    update_scroll_range();
    // The view follows a new surface below its last row.
    const int first = editor_.first_item();
    // When the new count passes the last shown item, the view scrolls down one; otherwise the rows
    // are refreshed and the cursor moved in place.
    if (st_.piezo_surface_count > first + kRows - 1) {
        editor_.scroll_changed(first + 1);
    } else {
        editor_.refresh();
        editor_.move();
    }
    changed();
}

void PiezoSurfacesTable::add_piezo() {
    if (closed_) return;
    set_added_on_load(false);
    add_at_end();
}

void PiezoSurfacesTable::delete_piezo() {
    if (closed_ || !may_change(st_, kRenumberSurfaces | kRenumberMaterials)) return;
    const int p = editor_.current_item();
    // With no piezo surface, or the cursor past the last one, nothing is asked.
    if (st_.piezo_surface_count == 0 || p < 1 || p > st_.piezo_surface_count) return;
    if (dialogs(st_).message("Are you sure you wish to delete Piezo " + number_text(p) + "?", MessageButtons::YesNo,
                             MessageIcon::None, "", MessageAnswer::No) != MessageAnswer::Yes)
        return;
    if (!delete_piezo_surface(st_, p)) return;
    settle_on(p);
}

void PiezoSurfacesTable::continue_chain() {
    if (closed_ || !may_change(st_, kEditProject | kRebuildSurfaces)) return;
    // Continue keeps a surface added at load even when it was never used.
    set_added_on_load(false);
    if (st_.pending_action == kPendingNewDataSet) {
        if (any_layer_from_sections() &&
            main_window_or_silent(st_.services.main_window).show_data_window(window_names::kSectionPositions)) {
            close_window();
            return;
        }
        end_chain();
        return;
    }
    close_window();
}

void PiezoSurfacesTable::on_closing() {
    // Left by Cancel or the close box, a surface the load added and nobody
    // used goes again (the project it was added to, not one opened since).
    if (added_on_load_ && st_.piezo_surface_count == 1 && st_.data_set_generation == generation_)
        (void)delete_piezo_surface(st_, 1);
    // The flag is cleared whether or not the surface was deleted, so a later close deletes
    // nothing.
    set_added_on_load(false);
    rebuild_surfaces_keeping_sliding_surface(st_);
}

}  // namespace vek
