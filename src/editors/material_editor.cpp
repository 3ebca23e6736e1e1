/*
 * Edits a working copy of the project's materials: each item holds the texts of its cells, its
 * strength type and the project slot it was loaded from (0 for an inserted discontinuity). A cell
 * table shows these items as columns, with the layers first and the discontinuities after
 * layer_count_. load fills the copy and keeps the project's texts as a base. follow uses that base
 * to merge in changes another window made to cells the user left alone. continue_clicked merges,
 * checks, stores the copy and renumbers references to discontinuities. reload declares the
 * editor's hold on the project; Continue and Cancel release it, and data_set_generation shows
 * whether the project was replaced under the copy.
 */
#include "editors/material_editor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/physical_bounds.h"
#include "model/state.h"
#include "model/surface_records.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

// Indexed by row minus one; row_name drops the trailing colon for messages.
const char* const kMaterialRowCaptions[kMaterialRows] = {
    "Material:",
    "Unit Weight:",
    "Cohesion:",
    "Cohesion, Vertical:",
    "Friction Angle:",
    "Fi Angle, Vertical:",
    "Piezo Surface Number:",
    "Pore Pressure Ratio:",
    "B bar coefficient*:",
    "Coefficient A:",
    "Coefficient B:",
    "Uniaxial Strength:",
    "Coefficient D:",
};

// The type list's index is the type code minus one, as used by column() and choose_type().
const char* const kStrengthTypeNames[5] = {"Coulomb", "Anisotropic", "Non-linear", "Hard Layer", "Water"};

namespace {

// The cells of one item in the order of the rows, from the project's arrays.
std::array<std::string, kMaterialRows> load_item(const State& st, int m) {
    std::array<std::string, kMaterialRows> t;
    t[kRowName - 1] = st.material_names(m);
    t[kRowUnitWeight - 1] = exact_number_text(st.material_unit_weight(m));
    t[kRowCohesion - 1] = exact_number_text(st.material_cohesion(m));
    t[kRowCohesionVertical - 1] = exact_number_text(st.material_cohesion_vertical(m));
    t[kRowFriction - 1] = exact_number_text(st.material_friction_angle(m));
    t[kRowFrictionVertical - 1] = exact_number_text(st.material_friction_angle_vertical(m));
    const float pp = st.material_pore_pressure(m);
    // A negative stored pore pressure is a piezo surface number and a positive one a ratio: -2
    // shows surface "2" and ratio "0", 0 shows "0" in both cells.
    t[kRowPiezoSurface - 1] = pp < 0 ? exact_number_text(-pp) : std::string("0");
    t[kRowPoreRatio - 1] = pp <= 0 ? std::string("0") : exact_number_text(pp);
    t[kRowBbar - 1] = exact_number_text(st.material_bbar(m));
    t[kRowCoefficientA - 1] = exact_number_text(st.material_coefficient_a(m));
    t[kRowCoefficientB - 1] = exact_number_text(st.material_coefficient_b(m));
    t[kRowUniaxial - 1] = exact_number_text(st.material_uniaxial_strength(m));
    t[kRowCoefficientD - 1] = exact_number_text(st.material_coefficient_d(m));
    return t;
}

// Texts joined (and set) by appending, which keeps the compiler's
// overlapping-copy check quiet.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p.data(), p.size());
    return s;
}

void put(std::string& cell, std::string_view text) {
    cell.clear();
    cell.append(text.data(), text.size());
}

float as_float(const std::string& text) { return static_cast<float>(lenient_value(text)); }

// What a number cell shows once committed: the text as typed, but a number
// written with an exponent as the value it stores ("2.5E-1" shows .25).
std::string shown_as_stored(int row, const std::string& t) {
    // Names and piezo surface numbers keep their text exactly as typed.
    if (row == kRowName || row == kRowPiezoSurface) return t;
    if (t.find_first_of("eE") == std::string::npos) return t;
    // A number beyond a 4-byte float keeps its text, so that Continue refuses
    // it naming the cell instead of storing what no float can hold.
    if (!(std::fabs(lenient_value(t)) <= std::numeric_limits<float>::max())) return t;
    // Passing through float means the cell shows the value store() will write.
    return exact_number_text(as_float(t));
}

std::string row_name(int row) {
    std::string s = kMaterialRowCaptions[row - 1];
    if (!s.empty() && s.back() == ':') s.pop_back();
    return s;
}

// The physical bound of a row's value (physical_bounds.h), or none: the
// cohesions, friction angles, the unit weight of a layer and the pore
// pressure ratio (whose negative values have their own message).
const ValueBound* row_bound(int row, bool layer) {
    // A discontinuity's unit weight has no bound; its cell is greyed in greyed().
    switch (row) {
    case kRowUnitWeight: return layer ? &kNotNegativeBound : nullptr;
    case kRowCohesion:
    case kRowCohesionVertical: return &kNotNegativeBound;
    case kRowFriction:
    case kRowFrictionVertical: return &kFrictionAngleBound;
    case kRowPoreRatio: return &kPoreRatioBound;
    default: return nullptr;
    }
}

}  // namespace

std::optional<std::string> MaterialEditor::bound_fault(int item, int row, const std::string& t) const {
    const ValueBound* b = row_bound(row, is_layer(item));
    const double v = lenient_value(t);
    // A value beyond a 4-byte float has a message of its own.
    if (b == nullptr || b->holds(v) || !(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
    // For example "The Cohesion of Material 3 must be " followed by the bound's range text.
    return cat({"The ", row_name(row), " of ", heading(item), " must be ", b->range, "."});
}

MaterialEditor::MaterialEditor(State& st)
    : st_(st), hold_(st, Holder::MaterialEditor), table_(CellTableConfig{}, st.services.dialogs) {
    // Items run along the columns. Every callback reads and writes this editor's copy, never the
    // project directly.
    CellTableConfig& c = table_.config();
    c.axis = ItemAxis::Columns;
    c.visible_items = kMaterialColumns;
    c.fields = kMaterialRows;
    c.max_items = kMaterialReachableItems;
    c.scrolls = true;
    // Moving past the last item asks the add question, and a yes goes to insert_at through c.add.
    c.past_last = PastLast::Ask;
    c.add_question = kAddDiscontinuityQuestion;
    c.keys = kColumnItemKeys;
    c.item_count = [this] { return material_count(); };
    c.text = [this](int item, int row) { return text(item, row); };
    c.commit = [this](int item, int row, const std::string& t) { return commit(item, row, t); };
    // Stores the text without the checks of commit().
    c.commit_unchecked = [this](int item, int row, const std::string& t) { cell(item, row) = t; };
    c.greyed = [this](int item, int row) { return greyed(item, row); };
    c.window_checks_number_range = true;  // Continue names the cell
    // The piezo surface number takes digits only, so it cannot be negative or fractional.
    c.char_rule = [](int, int row) {
        return row == kRowName ? CharRule::Free : row == kRowPiezoSurface ? CharRule::Digits : CharRule::Numeric;
    };
    c.add = [this](int item) { insert_at(item); };
    c.before_refresh = [this] { apply_refresh_rules(); };
    c.item_heading = [this](int item) { return heading(item); };
    c.closed_as_replaced = [this] { return close_if_replaced(); };
}

// False before the first load, so a fresh editor is never taken as replaced.
bool MaterialEditor::project_replaced() const { return loaded_ && st_.data_set_generation != generation_; }

void MaterialEditor::reload() {
    // The hold is declared before load reads the project.
    hold_.declare();
    chain_ = false;
    load();
}

bool MaterialEditor::close_if_replaced() {
    if (!project_replaced()) return false;
    message(kProjectReplacedMessage);
    chain_ = false;
    hold_.release();
    // close_window is an optional callback; without it the window is only left without its hold.
    if (close_window) close_window();
    return true;
}

void MaterialEditor::load() {
    // The generation recorded here is the one project_replaced() and continue_clicked() compare
    // against.
    generation_ = st_.data_set_generation;
    loaded_ = true;
    layer_count_ = std::max<int>(st_.layer_count, 0);
    discontinuity_count_ = std::max<int>(st_.discontinuity_count, 0);
    loaded_discontinuities_ = discontinuity_count_;
    // A negative count gives no items, and a count above kMaterialSlots is cut to the slots.
    const int count = std::clamp<int>(st_.material_count, 0, kMaterialSlots);
    texts_.clear();
    types_.clear();
    origin_.clear();
    for (int m = 1; m <= count; ++m) {
        texts_.push_back(load_item(st_, m));
        origin_.push_back(m);
        // A material without a type is a Coulomb material.
        types_.push_back(st_.material_type(m) == kMaterialNotChosen ? kCoulomb : st_.material_type(m));
    }
    // The base records what the project held when it was loaded; follow() compares the user's
    // cells against it.
    base_texts_ = texts_;
    base_types_ = types_;
    // Every material of the project can be reached.
    table_.config().max_items = std::max(kMaterialReachableItems, count);
    table_.init();
    table_.start();
}

// Does a three-way merge. Say the base cohesion was "10" and another window stored 12: an
// untouched cell shows 12, but a cell the user changed to 15 keeps 15. Types merge the same way.
void MaterialEditor::follow() {
    if (!loaded_ || project_replaced()) return;
    const int count = std::clamp<int>(st_.material_count, 0, kMaterialSlots);
    std::vector<std::array<std::string, kMaterialRows>> now_texts;
    std::vector<std::int16_t> now_types;
    for (int m = 1; m <= count; ++m) {
        now_texts.push_back(load_item(st_, m));
        now_types.push_back(st_.material_type(m) == kMaterialNotChosen ? kCoulomb : st_.material_type(m));
    }
    for (int item = 1; item <= material_count(); ++item) {
        const int m = origin_[static_cast<std::size_t>(item - 1)];
        // Inserted items (origin 0) and slots the project no longer has are skipped.
        if (m < 1 || m > count || m > static_cast<int>(base_texts_.size())) continue;
        const auto at = static_cast<std::size_t>(m - 1);
        auto& own = texts_[static_cast<std::size_t>(item - 1)];
        for (int row = 1; row <= kMaterialRows; ++row) {
            const auto r = static_cast<std::size_t>(row - 1);
            if (own[r] == base_texts_[at][r]) own[r] = now_texts[at][r];
        }
        std::int16_t& type = types_[static_cast<std::size_t>(item - 1)];
        if (type == base_types_[at]) type = now_types[at];
    }
    // The new base is what the project holds now, so the next merge sees only later changes.
    base_texts_ = std::move(now_texts);
    base_types_ = std::move(now_types);
    table_.follow();
}

// ---- the working copy ----------------------------------------------------------------

std::int16_t MaterialEditor::type(int item) const {
    // Returns 0 outside the items, which matches none of the type codes used here.
    return item >= 1 && item <= material_count() ? types_[static_cast<std::size_t>(item - 1)] : 0;
}

const std::string& MaterialEditor::text(int item, int row) const {
    // A static empty string lets callers read any index, even outside the items.
    static const std::string none;
    if (item < 1 || item > material_count() || row < 1 || row > kMaterialRows) return none;
    return texts_[static_cast<std::size_t>(item - 1)][static_cast<std::size_t>(row - 1)];
}

std::string& MaterialEditor::cell(int item, int row) {
    // Unchecked: the caller must pass an existing item and a row in 1..kMaterialRows.
    return texts_[static_cast<std::size_t>(item - 1)][static_cast<std::size_t>(row - 1)];
}

// The checks run in order and any match greys the cell. For example, a Non-linear layer greys the
// rows from cohesion through the vertical friction angle, and a Coulomb one greys the vertical
// rows and the coefficient rows.
bool MaterialEditor::greyed(int item, int row) const {
    if (item < 1 || item > material_count()) return false;
    const int t = type(item);
    if (row == kRowUnitWeight && !is_layer(item)) return true;
    if ((t == kHardLayer || t == kWater) && row >= kRowUnitWeight) return true;
    if ((t == kCoulomb || t == kAnisotropic) && row >= kRowCoefficientA) return true;
    if (t == kNonLinear && row >= kRowCohesion && row <= kRowFrictionVertical) return true;
    if (t == kCoulomb && (row == kRowCohesionVertical || row == kRowFrictionVertical)) return true;
    return false;
}

std::string MaterialEditor::heading(int item) const {
    if (item < 1 || item > material_count()) return std::string();
    if (is_layer(item)) return cat({"Material ", number_text(static_cast<std::int16_t>(item))});
    // Discontinuities are numbered from 1 after the layers: with 3 layers, item 5 is "Disc. 2".
    return cat({"Disc. ", number_text(static_cast<std::int16_t>(item - layer_count_))});
}

MaterialColumnLook MaterialEditor::column(int visible_column) const {
    MaterialColumnLook look;
    const int k = table_.item_of_visible(visible_column);
    if (k < 1 || k > material_count()) return look;
    look.item = k;
    look.heading = heading(k);
    // Items beyond 50 keep the look's default colour.
    if (k <= 50) {
        look.colour = is_layer(k) && type(k) == kWater ? st_.piezo_colours(13) : st_.layer_colours(k);
    }
    if (is_layer(k)) {
        look.types.assign(std::begin(kStrengthTypeNames), std::end(kStrengthTypeNames));
        // The type code is clamped into the list, so a stray code shows as the nearest end of the
        // list.
        look.type_index = std::clamp<int>(type(k), kCoulomb, kWater) - 1;
    } else {
        // A discontinuity's list offers Coulomb only.
        look.types = {kStrengthTypeNames[0]};
        look.type_index = 0;
    }
    return look;
}

// ---- refresh and commit rules ----------------------------------------------------------

void MaterialEditor::apply_refresh_rules() {
    // Only items in visible columns are rewritten; items scrolled out of view are left as they are
    // here.
    for (int i = 1; i <= kMaterialColumns; ++i) {
        const int k = table_.item_of_visible(i);
        if (k < 1 || k > material_count()) continue;
        std::int16_t& t = types_[static_cast<std::size_t>(k - 1)];
        if (!is_layer(k)) {
            // A discontinuity is forced to a zero pore pressure ratio and to Coulomb before the
            // type rules below run.
            put(cell(k, kRowPoreRatio), "0");
            t = kCoulomb;  // a discontinuity is always a Coulomb material
        }
        // Water takes the project's water unit weight and zero in every later row.
        if (t == kWater) {
            put(cell(k, kRowName), "Water");
            cell(k, kRowUnitWeight) = exact_plain_text(st_.water_unit_weight);
            for (int r = kRowCohesion; r <= kMaterialRows; ++r) put(cell(k, r), "0");
        }
        // A friction angle of 90 outside a Hard Layer resets to 0. This runs before the Hard Layer
        // rule, so a Hard Layer's 90 survives.
        for (int r : {kRowFriction, kRowFrictionVertical})
            if (lenient_value(cell(k, r)) == 90) put(cell(k, r), " 0");
        // A Coulomb material stores its cohesion and friction angle as the
        // vertical ones too: its greyed cells show them.
        if (t == kCoulomb) {
            cell(k, kRowCohesionVertical) = cell(k, kRowCohesion);
            cell(k, kRowFrictionVertical) = cell(k, kRowFriction);
        }
        // Its unit weight and every later row become " 0", then the friction angle is set to 90.
        if (t == kHardLayer) {
            put(cell(k, kRowName), "Hard Surf.");
            for (int r = kRowUnitWeight; r <= kMaterialRows; ++r) put(cell(k, r), " 0");
            put(cell(k, kRowFriction), " 90");
        }
    }
}

CommitResult MaterialEditor::commit(int item, int row, const std::string& t) {
    // With 2 piezo surfaces, typing 3 is refused and the cell keeps its old text.
    if (row == kRowPiezoSurface && lenient_value(t) > st_.piezo_surface_count) {
        message(cat({"Only ", number_text(st_.piezo_surface_count), " Piezo surfaces exist"}));
        return CommitResult::Refused;
    }
    if (row == kRowPoreRatio && lenient_value(t) < 0) {
        message(kNegativeRatioMessage);
        return CommitResult::Refused;
    }
    if (const std::optional<std::string> fault = bound_fault(item, row, t)) {
        message(*fault);
        return CommitResult::Refused;
    }
    // Stored only after all three checks pass.
    cell(item, row) = shown_as_stored(row, t);
    // A surface number and a ratio exclude each other. Setting either clears the other, and
    // StoredRefresh redraws it.
    if (row == kRowPiezoSurface && lenient_value(cell(item, kRowPiezoSurface)) > 0) {
        put(cell(item, kRowPoreRatio), "0");
        return CommitResult::StoredRefresh;
    }
    if (row == kRowPoreRatio && lenient_value(cell(item, kRowPoreRatio)) > 0) {
        put(cell(item, kRowPiezoSurface), "0");
        return CommitResult::StoredRefresh;
    }
    // A Coulomb material's greyed vertical cells follow its cohesion and
    // friction angle, and a friction angle of 90 is a Hard Layer's
    // (apply_refresh_rules): the refresh shows at once what Continue stores.
    if (row == kRowCohesion || row == kRowFriction || row == kRowFrictionVertical) return CommitResult::StoredRefresh;
    return CommitResult::Stored;
}

// ---- events ----------------------------------------------------------------------------

void MaterialEditor::message(const std::string& text) {
    // Each message is an OK box from the dialog service.
    dialogs_or_silent(st_.services.dialogs).message(text, MessageButtons::Ok);
}

void MaterialEditor::choose_type(int visible_column, int index) {
    const int k = table_.item_of_visible(visible_column);
    if (k < 1 || k > material_count()) return;
    // What was typed in the edit box is kept before the grid is refilled.
    table_.commit_current(true);
    // A layer's list index becomes code index+1, clamped to 1..5; a discontinuity stays Coulomb
    // whatever is chosen.
    const int code = is_layer(k) ? std::clamp(index + 1, 1, 5) : kCoulomb;
    types_[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(code);
    table_.refresh();
}

void MaterialEditor::insert_at(int item) {
    // With a limit of 20, 5 layers and 15 discontinuities, one more is refused with a message.
    const int limit = std::min<int>(st_.max_materials, kMaterialSlots);
    if (layer_count_ + discontinuity_count_ + 1 > limit) {
        message(cat({"Combined number of materials and discontinuities must not exceed ",
                     number_text(static_cast<std::int16_t>(limit)), "."}));
        return;
    }
    if (material_count() + 1 > kMaterialSlots) return;
    // The place is clamped between the first discontinuity's place and the one after the last, so
    // a discontinuity never lands among the layers.
    const int at = std::clamp(item, layer_count_ + 1, material_count() + 1);
    std::array<std::string, kMaterialRows> fresh;
    put(fresh[0], "Discontinuity Name");
    for (int r = 2; r <= kMaterialRows; ++r) put(fresh[static_cast<std::size_t>(r - 1)], "0");
    texts_.insert(texts_.begin() + (at - 1), fresh);
    types_.insert(types_.begin() + (at - 1), kCoulomb);
    // Origin 0 marks it as new: follow() skips it and it takes no old number when references are
    // renumbered.
    origin_.insert(origin_.begin() + (at - 1), 0);
    ++discontinuity_count_;
}

void MaterialEditor::add_discontinuity() {
    // A layer column cannot take an insertion before it.
    if (table_.current_item() <= layer_count_) {
        message(kAddLayerRefused);
        return;
    }
    // The moves around the insertion commit and settle; they do not ask to add.
    table_.suppress_question();
    table_.move();
    const int before = material_count();
    // The new discontinuity goes at the current item, pushing that item and the ones after it
    // along.
    insert_at(table_.current_item());
    table_.refresh();
    table_.suppress_question();
    table_.move();
    (void)before;
}

void MaterialEditor::delete_discontinuity() {
    // Only discontinuities can be deleted; a layer item gets a message instead.
    const int item = table_.current_item();
    if (item <= layer_count_) {
        message(kDeleteLayerRefused);
        return;
    }
    // The place after the last item holds no discontinuity.
    if (item > material_count()) return;
    // When the last item goes, its place lies past the end, so the cursor steps back to the
    // previous item.
    const bool last = item == material_count();
    texts_.erase(texts_.begin() + (item - 1));
    types_.erase(types_.begin() + (item - 1));
    origin_.erase(origin_.begin() + (item - 1));
    --discontinuity_count_;
    table_.refresh();
    table_.suppress_question();
    if (last) table_.step(KeyAction::PreviousItem);
    else table_.move();
}

bool MaterialEditor::check_all() {
    // Stops at the first faulty material. Within it, the first fault found is the one reported:
    // piezo count, negative ratio, too large, then bounds.
    for (int m = 1; m <= material_count(); ++m) {
        std::optional<std::string> fault;
        int row = 0;
        if (lenient_value(text(m, kRowPiezoSurface)) > st_.piezo_surface_count) {
            fault = cat({"Only ", number_text(st_.piezo_surface_count), " Piezo surfaces exist"});
            row = kRowPiezoSurface;
        } else if (lenient_value(text(m, kRowPoreRatio)) < 0) {
            fault = kNegativeRatioMessage;
            row = kRowPoreRatio;
        } else {
            // Too-large values are caught first, since bound_fault() skips them.
            for (int r = kRowUnitWeight; r <= kMaterialRows && !fault; ++r) {
                const double v = lenient_value(text(m, r));
                if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
                    fault = cat({"The ", row_name(r), " of ", heading(m), " is too large."});
                    row = r;
                }
            }
            for (int r = kRowUnitWeight; r <= kMaterialRows && !fault; ++r) {
                fault = bound_fault(m, r, text(m, r));
                if (fault) row = r;
            }
        }
        if (fault) {
            message(*fault);
            // The cursor goes to the cell at fault; its text was stored already.
            auto saved = table_.config().commit;
            // The swapped commit keeps go_to's commit of the cell being left from checking again
            // and showing a second message; the real commit is restored right after.
            table_.config().commit = [](int, int, const std::string&) { return CommitResult::Stored; };
            table_.suppress_question();
            table_.go_to(m, row);
            table_.config().commit = std::move(saved);
            return false;
        }
    }
    return true;
}

std::vector<int> MaterialEditor::new_discontinuity_numbers() const {
    // Maps each loaded discontinuity number to its new number, with 0 for a deleted one.
    std::vector<int> new_number(static_cast<std::size_t>(loaded_discontinuities_) + 1, 0);
    for (int item = layer_count_ + 1; item <= material_count(); ++item) {
        // With 3 layers and 2 loaded discontinuities, inserting one before the first gives origins
        // 0, 4, 5, so the map is [0, 2, 3].
        const int d = origin_[static_cast<std::size_t>(item - 1)] - layer_count_;
        if (d >= 1 && d <= loaded_discontinuities_) new_number[static_cast<std::size_t>(d)] = item - layer_count_;
    }
    return new_number;
}

bool MaterialEditor::renumbers_discontinuities() const {
    // Any move or deletion counts; discontinuities only appended at the end give no change.
    const std::vector<int> n = new_discontinuity_numbers();
    for (int d = 1; d <= loaded_discontinuities_; ++d)
        if (n[static_cast<std::size_t>(d)] != d) return true;
    return false;
}

void MaterialEditor::store() {
    const int count = material_count();
    // Counts are written first, so the writes below cover exactly the copy's items.
    st_.discontinuity_count = static_cast<std::int16_t>(discontinuity_count_);
    st_.material_count = static_cast<std::int16_t>(count);
    for (int m = 1; m <= count; ++m) {
        st_.material_type(m) = type(m);
        st_.material_names(m) = text(m, kRowName);
        st_.material_unit_weight(m) = as_float(text(m, kRowUnitWeight));
        st_.material_cohesion(m) = as_float(text(m, kRowCohesion));
        st_.material_cohesion_vertical(m) = as_float(text(m, kRowCohesionVertical));
        st_.material_friction_angle(m) = as_float(text(m, kRowFriction));
        st_.material_friction_angle_vertical(m) = as_float(text(m, kRowFrictionVertical));
        // A surface number wins over a ratio.
        st_.material_pore_pressure(m) = as_float(text(m, kRowPoreRatio));
        // The ratio is stored first and a surface number then overwrites it negated: surface 2
        // stores -2, the form load_item reads back.
        const double surface = lenient_value(text(m, kRowPiezoSurface));
        if (surface > 0) st_.material_pore_pressure(m) = static_cast<float>(-round_half_even(surface));
        // Applies the Coulomb rule here too, so a stored Coulomb material always has its verticals
        // equal to its main values.
        if (type(m) == kCoulomb) {
            st_.material_cohesion_vertical(m) = st_.material_cohesion(m);
            st_.material_friction_angle_vertical(m) = st_.material_friction_angle(m);
        }
        st_.material_bbar(m) = as_float(text(m, kRowBbar));
        st_.material_coefficient_a(m) = as_float(text(m, kRowCoefficientA));
        st_.material_coefficient_b(m) = as_float(text(m, kRowCoefficientB));
        st_.material_uniaxial_strength(m) = as_float(text(m, kRowUniaxial));
        st_.material_coefficient_d(m) = as_float(text(m, kRowCoefficientD));
    }
    // Discontinuities added or deleted between others: the wedge planes and the
    // built surface keep naming the same discontinuity.
    renumber_discontinuity_references(st_, new_discontinuity_numbers());
}

bool MaterialEditor::continue_clicked() {
    // The project does not change under a running solution or search.
    if (!may_change(st_, kEditProject)) return false;
    // A replaced project drops the copy and returns true without storing. False always keeps the
    // window open.
    if (st_.data_set_generation != generation_) {
        // Another project took this one's place: the copy belongs to the old one.
        message(kProjectReplacedMessage);
        chain_ = false;
        hold_.release();
        return true;
    }
    // What the user left as shown is the project's now: only what was typed
    // is stored over another window's change.
    follow();
    // A cell refused as it was left (emptied): the window stays open on it.
    if (!table_.commit_current(false)) return false;
    // check_all() has already moved the cursor to the faulty cell when it fails.
    if (!check_all()) return false;
    // Discontinuities deleted or inserted between others renumber the codes
    // that name them: not under a window that holds a copy of those codes.
    if (renumbers_discontinuities() && !may_change(st_, kRenumberDiscontinuities)) return false;
    store();
    // Only the new data set chain goes on to the layer surfaces window through go_on().
    chain_ = st_.pending_action == kPendingNewDataSet;
    hold_.release();
    return true;
}

void MaterialEditor::go_on() {
    // Does nothing unless the Continue that stored the copy started the chain.
    if (!chain_) return;
    // No window to go on to: the chain ends here.
    if (!main_window_or_silent(st_.services.main_window).show_data_window(window_names::kLayerSurfaces))
        st_.pending_action = kPendingNone;
}

void MaterialEditor::cancel_clicked() {
    // Ends any pending chain and releases the hold; the copy is dropped unstored.
    st_.pending_action = kPendingNone;
    hold_.release();
}

// Opens the materials help topic through the dialog service.
void MaterialEditor::help_clicked() { dialogs_or_silent(st_.services.dialogs).help(kTopicMaterials); }

}  // namespace vek
