/*
 * Carries out the two-cell windows: TwoCellWindow runs the shared flow and InterpolationMethod and
 * TensionCrack fill in its hooks. load records the project's generation, reads the working copy
 * and keeps it as base_, selects the stored code's option, then arranges and refreshes the cells.
 * An option click stores its code at once and rearranges. Continue refuses while a run is on,
 * closes if the project was replaced, follows, commits the current cell, then stores. Only after a
 * store that succeeds does it close and run after_store_closed. The subclasses give the
 * code-to-option mapping, what the cells read and store, the arrangement and what follows a store.
 */
#include "params/axis_windows.h"

#include "analysis/sliding_surface.h"
#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/shown_values.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/param_text.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/force_arrows.h"
#include "render/view_port.h"

namespace vek {

namespace {

// A fixed list of exactly two numeric rows with one field, no scrolling and no row past the
// second; the window, not the table, reports a number out of range so the message can name the
// field.
CellTableConfig two_cell_config() {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = 2;
    c.fields = 1;
    c.max_items = 2;
    c.scrolls = false;
    c.past_last = PastLast::Stop;
    c.keys = kFixedListKeys;
    c.item_count = [] { return 2; };
    c.window_checks_number_range = true;  // Continue names the cell
    c.char_rule = [](int, int) { return CharRule::Numeric; };
    return c;
}

}  // namespace

// ---- what both windows share ------------------------------------------------------

TwoCellWindow::TwoCellWindow(State& st, int help_context, const char* window_caption)
    : st_(st), table_(two_cell_config(), st.services.dialogs), help_context_(help_context), caption_(window_caption) {
    CellTableConfig& c = table_.config();
    c.text = [this](int k, int) { return caption(k); };
    // A greyed cell's text is never committed: it shows a stand-in, not the
    // value it will store.
    c.commit = [this](int k, int, const std::string& t) {
        // Rows outside 1..2 are never written; Stored is returned even for a greyed cell, so the
        // table never refuses it, but its text is dropped.
        if (!greyed_ && k >= 1 && k <= 2) texts_[static_cast<std::size_t>(k - 1)] = t;
        return CommitResult::Stored;
    };
    c.greyed = [this](int, int) { return greyed_; };
    // A greyed (disabled) cell takes no clicks.
    c.click_hook = [this](int) { return greyed_; };
    // Before load, generation_ has not been taken, so no replacement is reported.
    c.closed_as_replaced = [this] { return loaded_ && close_if_replaced(); };
}

std::string TwoCellWindow::caption(int cell) const {
    // The arranged caption, when set, overrides both cells alike.
    if (arranged_caption_) return arranged_caption_;
    return cell >= 1 && cell <= 2 ? text(cell) : std::string();
}

void TwoCellWindow::refresh() {
    ed_enabled_ = ed_enabled_by_code();
    arranged_caption_ = nullptr;
    table_.refresh();
    if (changed) changed();
}

void TwoCellWindow::move() {
    table_.move();
    if (changed) changed();
}

bool TwoCellWindow::project_replaced() const { return st_.data_set_generation != generation_; }

bool TwoCellWindow::close_if_replaced() {
    if (!project_replaced()) return false;
    dialogs_or_silent(st_.services.dialogs).message(project_replaced_message(caption_), MessageButtons::Ok);
    if (close_window) close_window();
    return true;
}

void TwoCellWindow::load() {
    generation_ = st_.data_set_generation;
    loaded_ = true;
    table_.init();
    read();
    base_ = texts_;
    // A stored code matching no option leaves selected_ as it was (1 on a first load).
    const int option = option_of_code();
    if (option != 0) selected_ = option;
    arrange();
    refresh();
    table_.start();
    if (changed) changed();
}

void TwoCellWindow::follow() {
    if (!loaded_ || project_replaced()) return;
    // The project's values now (read() leaves a cell the code does not use as
    // it is), each taken where the user left the cell as shown.
    const std::array<std::string, 2> own = texts_;
    texts_ = base_;
    read();
    const std::array<std::string, 2> now = texts_;
    texts_ = own;
    follow_values(texts_, base_, now);
    // The option's code is stored the moment it is clicked, by this window
    // alone: the arrangement stays as it is.
    table_.follow();
    if (changed) changed();
}

void TwoCellWindow::option_clicked(int option) {
    // Options outside 1..3 are ignored.
    if (option < 1 || option > 3) return;
    if (refuse_while_running(st_)) {
        // Nothing is stored; changed lets the view redraw the selection from the stored code.
        if (changed) changed();  // the selection shows the stored code again
        return;
    }
    // Chosen in a project since replaced: the code is not this project's.
    if (close_if_replaced()) return;
    selected_ = option;
    set_code(option);
    if (option == 1) {
        // The working copy stays as it is; the cells show the stand-in.
        arrange();
        table_.refresh();
        if (changed) changed();
        return;
    }
    // The values are re-read and base_ reset, so a later follow compares against the values that
    // go with the new code.
    read();
    base_ = texts_;
    arrange();
    refresh();
    move();
}

bool TwoCellWindow::value(int cell, float& out) {
    const std::optional<float> v = cell_float(text(cell));
    if (!v) {
        dialogs_or_silent(st_.services.dialogs).message(out_of_range_message(field_name(cell)), MessageButtons::Ok);
        return false;
    }
    out = *v;
    return true;
}

bool TwoCellWindow::within(int cell, float v, const ValueBound& bound) {
    if (bound.holds(v)) return true;
    dialogs_or_silent(st_.services.dialogs).message(out_of_bound_message(field_name(cell), bound), MessageButtons::Ok);
    return false;
}

bool TwoCellWindow::continue_clicked() {
    if (refuse_while_running(st_)) return false;
    // Replaced: nothing is stored, yet true is returned because the window has closed.
    if (close_if_replaced()) return true;
    // What the user left as shown is the project's now.
    follow();
    // A cell refused as it was left (emptied): the window stays open on it.
    if (!table_.commit_current()) return false;
    if (!store()) return false;
    if (close_window) close_window();
    after_store_closed();
    return true;
}

void TwoCellWindow::cancel_clicked() {
    if (close_window) close_window();
}

void TwoCellWindow::help_clicked() { dialogs_or_silent(st_.services.dialogs).help(help_context_); }

// ---- interpolation method ---------------------------------------------------------

InterpolationMethod::InterpolationMethod(State& st) : TwoCellWindow(st, kTopicInterpolation, kInterpolationCaption) {}

int InterpolationMethod::code() const { return st_.interpolation_method; }
void InterpolationMethod::set_code(int option) { st_.interpolation_method = static_cast<std::int16_t>(option); }
// The option equals the code directly; a code outside 1..3 gives 0.
int InterpolationMethod::option_of_code() const { return code() >= 1 && code() <= 3 ? code() : 0; }

void InterpolationMethod::read() {
    texts_[0] = exact_plain_text(st_.axisymmetric_axis_y);
    texts_[1] = exact_plain_text(st_.axisymmetric_axis_x);
}

void InterpolationMethod::arrange() {
    if (code() == 3) {
        greyed_ = false;
        ed_visible_ = true;
    } else if (code() == 1 || code() == 2) {
        arranged_caption_ = "0";
        greyed_ = true;
        ed_visible_ = false;
    }
}

std::string InterpolationMethod::field_name(int cell) const { return cell == 1 ? "Y-coordinate" : "X-coordinate"; }

bool InterpolationMethod::store() {
    float y = 0, x = 0;
    // Both cells are converted even when greyed: their texts are then the values read at load,
    // since greyed commits are dropped, so the same values are stored back.
    if (!value(1, y) || !value(2, x)) return false;
    st_.axisymmetric_axis_y = y;
    st_.axisymmetric_axis_x = x;
    return true;
}

void InterpolationMethod::after_store_closed() {
    // Inside the new-project chain no rebuild is done here; the materials window comes next.
    if (st_.pending_action == kPendingNewDataSet) {
        // The new project's chain: the materials next; the surfaces are built
        // at its end.
        main_window_or_silent(st_.services.main_window).show_data_window(window_names::kMaterialEditor);
        return;
    }
    rebuild_surfaces_keeping_sliding_surface(st_);
    st_.view_code = kViewIsometry;
    draw_surface_view(st_, st_.layer_count);
}

// ---- tension crack ----------------------------------------------------------------

TensionCrack::TensionCrack(State& st) : TwoCellWindow(st, kTopicTensionCrack, kTensionCrackCaption) {}

int TensionCrack::code() const { return st_.tension_crack_mode; }
// Option n stores code n - 1: option 1 gives 0 (no crack), option 3 gives 2 (a depth).
void TensionCrack::set_code(int option) { st_.tension_crack_mode = static_cast<std::int16_t>(option - 1); }
int TensionCrack::option_of_code() const { return code() >= 0 && code() <= 2 ? code() + 1 : 0; }

void TensionCrack::read() {
    // With code 0, cell 1 keeps whatever text it held.
    if (code() == 1) texts_[0] = exact_plain_text(st_.tension_crack_y);
    if (code() == 2) texts_[0] = exact_plain_text(st_.tension_crack_depth);
    texts_[1] = exact_plain_text(st_.tension_crack_water_percent);
}

void TensionCrack::arrange() {
    // Code 0 greys both cells with an empty caption.
    if (code() == 0) {
        arranged_caption_ = "";
        greyed_ = true;
        ed_visible_ = false;
    } else if (code() == 1) {
        greyed_ = false;
        ed_visible_ = true;
        heading_ = kCrackYHeading;
        note_.clear();
    } else if (code() == 2) {
        greyed_ = false;
        ed_visible_ = true;
        heading_ = kCrackDepthHeading;
        note_ = kCrackDepthNote;
    }
}

std::string TensionCrack::field_name(int cell) const { return cell == 1 ? heading_ : kCrackWaterHeading; }

bool TensionCrack::store() {
    float first = 0, water = 0;
    switch (code()) {
    // No crack: Y, depth and water percentage are all reset to 0.
    case 0:
        st_.tension_crack_y = 0;
        st_.tension_crack_depth = 0;
        st_.tension_crack_water_percent = 0;
        return true;
    case 1:
        // With a Y-coordinate, only the water percentage is bounded; with a depth, the depth must
        // also not be negative.
        if (!value(1, first) || !value(2, water) || !within(2, water, kCrackWaterBound)) return false;
        st_.tension_crack_y = first;
        st_.tension_crack_water_percent = water;
        return true;
    case 2:
        if (!value(1, first) || !value(2, water) || !within(1, first, kNotNegativeBound) ||
            !within(2, water, kCrackWaterBound))
            return false;
        st_.tension_crack_depth = first;
        st_.tension_crack_water_percent = water;
        return true;
    // An unknown code stores nothing and still lets Continue close.
    default: return true;
    }
}

// Once stored, the tension crack values feed compute_max_force.
void TensionCrack::after_store_closed() { compute_max_force(st_); }

}  // namespace vek
