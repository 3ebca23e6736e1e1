#include "params/control_parameters.h"

#include <cmath>

#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/shown_values.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/param_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

const char* const kControlHeadings[kControlCells] = {
    "Project:   ",
    "Data Set:   ",
    "Input By:   ",
    "Date:   ",
    "Hor. Earthqake Acceleration:",
    "No. of Layers:",
    "No.  Piezo Surfaces:",
    "No. Discontinuities:",
    "Min. X (Transverse):",
    "Max. X (Transverse):",
    "Number of Rows:",
    "Min. Y (Longitudinal):   ",
    "Max. Y (Longitudinal):   ",
    "Number of Columns:   ",
    "Base of Z-coordinates (optional):",
};

const char* const kWaterUnitItems[2] = {"9.81  (kN/cu.m)", "62.4  (pcf)"};

namespace {

// The plan of active columns reads the per-column results of the solution it
// shows (its single-column output, the report's result block) from the grid
// arrays; a grid made anew has none of them, so that solution's windows close.
// So do the isometries of the sliding surface and of a search's critical
// surface (captioned with its factor of safety): the new grid holds neither.
void close_solution_of_old_grid(ViewPort& views) {
    if (views.window_loaded(ViewWindow::PicSol)) {
        views.unload_window(view_window_name(ViewWindow::PicSol));
        views.unload_window(window_names::kSolutionPrintout);
    }
    if (views.window_loaded(ViewWindow::Plot)) views.unload_window(view_window_name(ViewWindow::Plot));
    if (views.window_loaded(ViewWindow::Pic3) && views.window_caption(ViewWindow::Pic3) == "SLIDING SURFACE")
        views.unload_window(view_window_name(ViewWindow::Pic3));
}

constexpr int kMaxGridLines = 3000;
constexpr double kMaxCombined = 50;

CellTableConfig control_config() {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = kControlCells;
    c.fields = 1;
    c.max_items = kControlCells;
    c.scrolls = false;
    c.past_last = PastLast::Stop;
    c.keys = kFixedListKeys;
    c.item_count = [] { return kControlCells; };
    c.window_checks_number_range = true;  // Continue names the cell
    c.char_rule = [](int k, int) {
        if (k <= kCellInputBy) return CharRule::Free;
        if (k == kCellDate) return CharRule::None;
        return CharRule::Numeric;
    };
    return c;
}

double value_of(const std::string& text) { return lenient_value(text); }

}  // namespace

ControlParameters::ControlParameters(State& st) : st_(st), table_(control_config(), st.services.dialogs) {
    CellTableConfig& c = table_.config();
    c.text = [this](int k, int) { return text(k); };
    c.commit = [this](int k, int, const std::string& t) { return commit(k, t); };
    c.commit_unchecked = [this](int k, int, const std::string& t) { (void)commit(k, t); };
    c.refuse_char = [this](int k, int, char32_t ch) { return refuse_char(k, ch); };
    c.closed_as_replaced = [this] { return loaded_ && close_if_replaced(); };
}

bool ControlParameters::counts_unlocked() const { return st_.pending_action == kPendingNewDataSet; }

bool ControlParameters::project_replaced() const { return st_.data_set_generation != generation_; }

bool ControlParameters::close_if_replaced() {
    if (!project_replaced()) return false;
    message(project_replaced_message(kControlCaption));
    if (close_window) close_window();
    return true;
}

std::array<std::string, kControlCells> ControlParameters::read_texts() const {
    std::array<std::string, kControlCells> t;
    const auto at = [&t](int k) -> std::string& { return t[static_cast<std::size_t>(k - 1)]; };
    at(kCellProject) = st_.project_title;
    at(kCellDataSet) = st_.data_set_title;
    at(kCellInputBy) = st_.input_by;
    at(kCellDate) = short_date_text(clock_or_system(st_.services.clock).today());
    at(kCellEarthquake) = exact_plain_text(st_.earthquake_acceleration);
    at(kCellLayers) = plain_text(st_.layer_count);
    at(kCellPiezos) = plain_text(st_.piezo_surface_count);
    at(kCellDiscontinuities) = plain_text(st_.discontinuity_count);
    at(kCellXmin) = exact_plain_text(st_.grid_xmin);
    at(kCellXmax) = exact_plain_text(st_.grid_xmax);
    at(kCellRows) = plain_text(st_.grid_rows);
    at(kCellYmin) = exact_plain_text(st_.grid_ymin);
    at(kCellYmax) = exact_plain_text(st_.grid_ymax);
    at(kCellColumns) = plain_text(st_.grid_cols);
    at(kCellBaseZ) = exact_plain_text(st_.base_z);
    return t;
}

int ControlParameters::read_unit() const { return st_.water_unit_weight == 62.4f ? 1 : 0; }

void ControlParameters::load() {
    generation_ = st_.data_set_generation;
    loaded_ = true;
    texts_ = base_ = read_texts();
    switch_caption_ = st_.grid_rows != 1 ? kSwitchTo2d : kSwitchTo3d;
    unit_ = base_unit_ = read_unit();
    table_.init();
    table_.start();
    if (changed) changed();
}

void ControlParameters::follow() {
    if (!loaded_ || project_replaced()) return;
    const std::string rows = text(kCellRows);
    follow_values(texts_, base_, read_texts());
    follow_value(unit_, base_unit_, read_unit());
    // The switch offers the other kind of grid than the rows shown.
    if (text(kCellRows) != rows) switch_caption_ = value_of(text(kCellRows)) != 1 ? kSwitchTo2d : kSwitchTo3d;
    table_.follow();
    if (changed) changed();
}

bool ControlParameters::two_dimensional_note() const { return value_of(text(kCellRows)) == 1; }

CommitResult ControlParameters::commit(int k, const std::string& t) {
    if (k < 1 || k > kControlCells) return CommitResult::Stored;
    // The date is never typed; a locked count keeps its value whatever reached
    // the edit box (a Delete key or a paste is no KeyPress).
    const bool locked = k == kCellDate || (!counts_unlocked() && k >= kCellLayers && k <= kCellDiscontinuities);
    if (locked && t != text(k)) return CommitResult::Refused;
    cell(k) = t;
    if (changed) changed();
    return CommitResult::Stored;
}

bool ControlParameters::refuse_char(int k, char32_t) {
    if (counts_unlocked()) return false;
    const char* why = k == kCellLayers            ? kLayersLocked
                      : k == kCellPiezos          ? kPiezosLocked
                      : k == kCellDiscontinuities ? kDiscontinuitiesLocked
                                                  : nullptr;
    if (!why) return false;
    message(why);
    return true;
}

void ControlParameters::choose_unit(int index) {
    if (index == 0 || index == 1) unit_ = index;
}

void ControlParameters::set_grid_lines(std::string_view rows, std::string_view cols, std::string_view caption) {
    cell(kCellRows) = std::string(rows);
    cell(kCellColumns) = std::string(cols);
    switch_caption_ = std::string(caption);
}

void ControlParameters::switch_clicked() {
    // The Number of Rows as last committed decides; the cell under the edit
    // box is committed first.
    table_.commit_current();
    const double rows = value_of(text(kCellRows));
    if (rows > 1) {
        set_grid_lines("1", "300", kSwitchTo3d);
    } else if (rows == 1) {
        set_grid_lines("50", "50", kSwitchTo2d);
    }
    table_.refresh();
    table_.set_cursor(kCellXmin, 1);
    table_.move();
    if (changed) changed();
}

void ControlParameters::message(const std::string& t) {
    dialogs_or_silent(st_.services.dialogs).message(t, MessageButtons::Ok);
}

// The checks on the texts taken as numbers, in their order; the first that
// fails shows its message.
bool ControlParameters::check() {
    const double rows = value_of(text(kCellRows));
    const double cols = value_of(text(kCellColumns));
    const double layers = value_of(text(kCellLayers));
    const double piezos = value_of(text(kCellPiezos));
    const double discs = value_of(text(kCellDiscontinuities));
    const std::string limit = number_text(st_.max_materials);
    const auto fail = [this](const std::string& why) {
        message(why);
        return false;
    };
    if (rows > 1 && !(value_of(text(kCellXmax)) > value_of(text(kCellXmin)))) return fail(kMinXMessage);
    if (!(value_of(text(kCellYmax)) > value_of(text(kCellYmin)))) return fail(kMinYMessage);
    if (!(rows > 0)) return fail(kTooFewRows);
    if (rows > kMaxGridLines) return fail(kTooManyRows);
    if (cols > kMaxGridLines) return fail(kTooManyColumns);
    if (layers + piezos > kMaxCombined)
        return fail("Combined number of materials and piezo surfaces must not exceed " + limit + ".");
    if (layers + discs > kMaxCombined)
        return fail("Combined number of materials and discontinuities must not exceed " + limit + ".");
    if (layers > st_.max_materials) return fail("Can't have more than " + limit + " material layers.");
    if (layers < 1) return fail(kNoLayer);
    // The grid needs a row and a column after rounding; counts are never
    // negative.
    if (round_half_even(rows) < 1) return fail(kTooFewRows);
    if (!(round_half_even(cols) >= 1)) return fail(kTooFewColumns);
    if (round_half_even(piezos) < 0) return fail(kNegativePiezos);
    if (round_half_even(discs) < 0) return fail(kNegativeDiscontinuities);
    return true;
}

bool ControlParameters::continue_clicked() {
    if (refuse_while_running(st_)) return false;
    if (close_if_replaced()) return true;
    // What the user left as shown is the project's now: only what was typed
    // is stored over another window's change.
    follow();
    table_.move();
    // A cell refused as it was left (emptied): the window stays open on it.
    if (table_.last_commit_refused()) return false;
    if (!check()) return false;

    // Every number first, so that a value out of range stores nothing.
    struct Number {
        int cell;
        float value;
    };
    std::array<Number, 6> numbers{
        {{kCellEarthquake, 0}, {kCellXmin, 0}, {kCellXmax, 0}, {kCellYmin, 0}, {kCellYmax, 0}, {kCellBaseZ, 0}}};
    for (Number& n : numbers) {
        const std::optional<float> v = cell_float(text(n.cell));
        if (!v) {
            message(out_of_range_message(kControlHeadings[n.cell - 1]));
            return false;
        }
        n.value = *v;
    }
    // An acceleration no ground has had: nothing is stored.
    if (!kEarthquakeBound.holds(numbers[0].value)) {
        message(out_of_bound_message(kControlHeadings[kCellEarthquake - 1], kEarthquakeBound));
        return false;
    }
    // The checks bound every count to the 2-byte range.
    const auto count = [this](int k) { return static_cast<std::int16_t>(round_half_even(value_of(text(k)))); };
    std::int16_t layers = count(kCellLayers), piezos = count(kCellPiezos), discs = count(kCellDiscontinuities);
    if (!counts_unlocked()) {
        layers = st_.layer_count;
        piezos = st_.piezo_surface_count;
        discs = st_.discontinuity_count;
    }
    const std::int16_t rows = count(kCellRows), cols = count(kCellColumns);
    const auto surfaces = static_cast<std::int16_t>(layers + piezos + 1);
    const bool counts_change =
        layers != st_.layer_count || piezos != st_.piezo_surface_count || discs != st_.discontinuity_count;
    const bool surfaces_move = layers != st_.layer_count || piezos != st_.piezo_surface_count;
    if (counts_change && !may_change(st_, kRenumberMaterials | (surfaces_move ? kRenumberSurfaces : 0u))) return false;

    // The grid arrays are made anew (and cleared) only when the grid or the
    // number of surfaces changes; otherwise every elevation read from a grid
    // file, and the sliding surface, stay.
    if (rows != st_.grid_rows || cols != st_.grid_cols || surfaces != st_.surface_count) {
        const std::int16_t old_rows = st_.grid_rows, old_cols = st_.grid_cols, old_surfaces = st_.surface_count;
        st_.grid_rows = rows;
        st_.grid_cols = cols;
        st_.surface_count = surfaces;
        const bool made = allocate_grid_arrays_checked(st_);
        st_.grid_rows = old_rows;
        st_.grid_cols = old_cols;
        st_.surface_count = old_surfaces;
        if (!made) return false;
        close_solution_of_old_grid(views_or_silent(st_.services.views));
    }

    st_.project_title = text(kCellProject);
    st_.data_set_title = text(kCellDataSet);
    st_.input_by = text(kCellInputBy);
    st_.water_unit_weight = unit_ == 1 ? 62.4f : 9.81f;
    st_.earthquake_acceleration = numbers[0].value;
    st_.layer_count = layers;
    for (int m = 1; m <= layers; ++m)
        if (st_.material_names(m).empty()) st_.material_names(m) = "Material Name";
    st_.piezo_surface_count = piezos;
    st_.discontinuity_count = discs;
    for (int m = layers + 1; m <= layers + discs; ++m)
        if (st_.material_names(m).empty()) st_.material_names(m) = "Discontinuity Name";
    st_.base_z = numbers[5].value;
    st_.grid_xmin = numbers[1].value;
    st_.grid_xmax = numbers[2].value;
    st_.grid_rows = rows;
    st_.grid_ymin = numbers[3].value;
    st_.grid_ymax = numbers[4].value;
    st_.grid_cols = cols;
    if (rows > 1) st_.grid_dx = (st_.grid_xmax - st_.grid_xmin) / static_cast<float>(rows - 1);
    st_.grid_dy = cols > 1 ? (st_.grid_ymax - st_.grid_ymin) / static_cast<float>(cols - 1) : 1.0f;
    if (rows == 1) {
        st_.grid_dx = 1;
        st_.grid_xmax = st_.grid_xmin + 1;
    }
    st_.layer_piezo_count = static_cast<std::int16_t>(layers + piezos);
    st_.surface_count = surfaces;
    st_.material_count = static_cast<std::int16_t>(layers + discs);
    MainWindowPort& main = main_window_or_silent(st_.services.main_window);
    main.set_solve_menu_enabled(false);

    rebuild_all_surfaces(st_);
    views_or_silent(st_.services.views).draw_plan_view();
    if (st_.pending_action == kPendingNewDataSet) main.show_data_window(window_names::kInterpolation);
    st_.data_set_loaded = kTrue;
    main.set_data_menus_enabled(true);
    main.update_3d_menus();
    if (close_window) close_window();
    return true;
}

void ControlParameters::help_clicked() { dialogs_or_silent(st_.services.dialogs).help(kTopicControlParameters); }

}  // namespace vek
