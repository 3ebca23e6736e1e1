/*
 * Inserts and deletes layers and piezometric surfaces, and keeps each surface's record, its grid
 * elevations, its cross-section lines and the material records in step. Surfaces are numbered with
 * layers first, then piezometric surfaces, then the sliding surface last, and materials with
 * layers first, then discontinuities. So each insert or delete shifts the records that follow it,
 * working from the far end toward the gap so that no record is overwritten before it has been
 * copied. Every change first asks may_change and checks the max_materials limits. On insert, the
 * elevation array is reshaped first, because that is the one step that can fail; a failure leaves
 * the whole project unchanged. Deleting a piezometric surface fixes up the materials' pore
 * pressure references. Discontinuity references and the lines of inserted or deleted
 * cross-sections are remapped by their own functions.
 */
#include "model/surface_records.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// Surfaces 0..51 have lines; any higher surface has no line to copy or clear.
constexpr int kLineSurfaceUpper = 51;  // surfaces a cross-section line array holds
constexpr int kLinePointUpper = 301;   // points a cross-section line array holds

bool has_lines(int k) { return k >= 0 && k <= kLineSurfaceUpper; }

// Copies at most kLinePointUpper points. Destination points past the copied count keep their old
// values, but the count hides them.
void copy_line(State& st, int s_from, int k_from, int s_to, int k_to) {
    const int n = std::clamp<int>(st.section_point_count(s_from, k_from), 0, kLinePointUpper);
    for (int m = 1; m <= n; ++m) {
        st.section_point_y(s_to, m, k_to) = st.section_point_y(s_from, m, k_from);
        st.section_point_z(s_to, m, k_to) = st.section_point_z(s_from, m, k_from);
    }
    st.section_point_count(s_to, k_to) = static_cast<std::int16_t>(n);
}

// Zeroes only the points within the line's current count, then the count itself.
void clear_line(State& st, int s, int k) {
    const int n = std::clamp<int>(st.section_point_count(s, k), 0, kLinePointUpper);
    for (int m = 1; m <= n; ++m) {
        st.section_point_y(s, m, k) = 0;
        st.section_point_z(s, m, k) = 0;
    }
    st.section_point_count(s, k) = 0;
}

// Makes the elevation array hold surfaces 0..new_surface_count + 1, surface k of
// the new array taking old surface source(k) (none when source gives -1).
// Only the elevations change shape; every other grid array keeps its data (the
// grid is the same). False, with a message, when there is no memory for it.
template <typename Source>
bool reshape_elevations(State& st, int new_surface_count, Source source) {
    // The new array is built completely before anything else is touched, so a bad_alloc leaves the
    // old elevations and every count in place.
    SurfaceGrid fresh;
    const int rows = std::max<int>(st.surface_elevation.rows(), 0);
    const int cols = std::max<int>(st.surface_elevation.cols(), 0);
    try {
        fresh.recreate(rows, cols, new_surface_count + 1);
    } catch (const std::bad_alloc&) {
        dialogs_or_silent(st.services.dialogs)
            .message("Not enough memory for another surface. Nothing was changed.", MessageButtons::Ok,
                     MessageIcon::Critical);
        return false;
    }
    const SurfaceGrid& old = st.surface_elevation;
    if (!old.empty()) {
        const std::size_t stride = fresh.surface_stride();
        for (int k = 0; k <= new_surface_count + 1; ++k) {
            const int from = source(k);
            // A source of -1, or a source past the old array's last surface, leaves that new
            // surface as recreate made it. The old array can be empty; then no surface is copied.
            if (from < 0 || from > old.surfaces()) continue;
            std::memcpy(fresh.surface(k), old.surface(from), stride * sizeof(float));
        }
    }
    st.surface_elevation = std::move(fresh);
    return true;
}

// Gives the same counts as derive_counts: surface_count is layer_piezo_count + 1, which keeps the
// sliding surface last.
void recount(State& st) {
    st.layer_piezo_count = static_cast<std::int16_t>(st.layer_count + st.piezo_surface_count);
    st.material_count = static_cast<std::int16_t>(st.layer_count + st.discontinuity_count);
    st.surface_count = static_cast<std::int16_t>(st.layer_piezo_count + 1);
}

void refuse(State& st, const char* text) {
    dialogs_or_silent(st.services.dialogs).message(materials_limit_message(text, st.max_materials));
}

}  // namespace

// The text is followed directly by the limit and a full stop, so with a limit of 50 the message
// ends "50.".
std::string materials_limit_message(const char* text, int max_materials) {
    return std::string(text) + number_text(max_materials) + ".";
}

void copy_surface_record(State& st, int from, int to) {
    // Copying a record onto itself would do nothing, and for lines it would clear them first.
    if (from == to) return;
    st.surface_input_method(to) = st.surface_input_method(from);
    st.surface_depth(to) = st.surface_depth(from);
    st.surface_grd_file(to) = st.surface_grd_file(from);
    st.surface_grd_unread(to) = st.surface_grd_unread(from);
    SurfaceGrid& z = st.surface_elevation;
    // Elevations are copied only when both surfaces are inside the array; otherwise the elevations
    // are left alone and only the record fields move.
    if (!z.empty() && from <= z.surfaces() && to <= z.surfaces())
        std::memcpy(z.surface(to), z.surface(from), z.surface_stride() * sizeof(float));
    // When the target has lines but the source has none, the target's lines are cleared rather
    // than left stale.
    if (has_lines(to)) {
        for (int s = 1; s <= kSectionSlots; ++s) {
            if (has_lines(from)) copy_line(st, s, from, s, to);
            else clear_line(st, s, to);
        }
    }
}

void clear_surface_record(State& st, int k) {
    st.surface_input_method(k) = kInputCrossSections;
    st.surface_depth(k) = 0;
    st.surface_grd_file(k).clear();
    st.surface_grd_unread(k) = kFalse;
    SurfaceGrid& z = st.surface_elevation;
    // Only this surface's own slice of the array is zeroed; the other surfaces are not touched.
    if (!z.empty() && k <= z.surfaces()) std::fill_n(z.surface(k), z.surface_stride(), 0.0f);
    if (has_lines(k))
        for (int s = 1; s <= kSectionSlots; ++s) clear_line(st, s, k);
}

void copy_material_record(State& st, int from, int to) {
    st.material_names(to) = st.material_names(from);
    st.material_type(to) = st.material_type(from);
    st.material_unit_weight(to) = st.material_unit_weight(from);
    st.material_cohesion(to) = st.material_cohesion(from);
    st.material_cohesion_vertical(to) = st.material_cohesion_vertical(from);
    st.material_friction_angle(to) = st.material_friction_angle(from);
    st.material_friction_angle_vertical(to) = st.material_friction_angle_vertical(from);
    st.material_pore_pressure(to) = st.material_pore_pressure(from);
    st.material_bbar(to) = st.material_bbar(from);
    st.material_coefficient_a(to) = st.material_coefficient_a(from);
    st.material_coefficient_b(to) = st.material_coefficient_b(from);
    st.material_uniaxial_strength(to) = st.material_uniaxial_strength(from);
    st.material_coefficient_d(to) = st.material_coefficient_d(from);
}

void clear_material_record(State& st, int m, const std::string& name) {
    st.material_names(m) = name;
    st.material_type(m) = kCoulomb;
    st.material_unit_weight(m) = 0;
    st.material_cohesion(m) = 0;
    st.material_cohesion_vertical(m) = 0;
    st.material_friction_angle(m) = 0;
    st.material_friction_angle_vertical(m) = 0;
    st.material_pore_pressure(m) = 0;
    st.material_bbar(m) = 0;
    st.material_coefficient_a(m) = 0;
    st.material_coefficient_b(m) = 0;
    st.material_uniaxial_strength(m) = 0;
    st.material_coefficient_d(m) = 0;
}

bool insert_layer(State& st, int n) {
    const int layers = st.layer_count + 1;
    // n may be layer_count + 1, which places the new layer after the last one.
    if (n < 1 || n > layers) return false;
    if (!may_change(st, kRenumberSurfaces | kRenumberMaterials)) return false;
    // The new layer count must leave room under max_materials both with the piezometric surfaces
    // and with the discontinuities.
    if (layers + st.piezo_surface_count > st.max_materials) {
        refuse(st, kPiezoLimitMessage);
        return false;
    }
    if (layers + st.discontinuity_count > st.max_materials) {
        refuse(st, kDiscontinuityLimitMessage);
        return false;
    }
    const int old_surfaces = st.surface_count;
    const int new_surfaces = old_surfaces + 1;
    // The elevations first: the one step that can fail.
    if (!reshape_elevations(st, new_surfaces, [&](int k) { return k < n ? k : k == n ? -1 : k - 1; })) return false;
    st.layer_count = static_cast<std::int16_t>(layers);
    recount(st);
    // Runs from the top down, sliding surface included, so each record is read before it is
    // overwritten.
    for (int s = st.surface_count; s >= n + 1; --s) {
        // The elevations have moved already; the rest of the record follows.
        st.surface_input_method(s) = st.surface_input_method(s - 1);
        st.surface_depth(s) = st.surface_depth(s - 1);
        st.surface_grd_file(s) = st.surface_grd_file(s - 1);
        st.surface_grd_unread(s) = st.surface_grd_unread(s - 1);
        if (has_lines(s))
            for (int sec = 1; sec <= kSectionSlots; ++sec) {
                if (has_lines(s - 1)) copy_line(st, sec, s - 1, sec, s);
                else clear_line(st, sec, s);
            }
    }
    // Discontinuity materials move up as well, because they are numbered after the layers.
    for (int m = st.material_count; m >= n + 1; --m) copy_material_record(st, m - 1, m);
    // Clears the record at n, whose elevations the reshape already left blank, and gives the new
    // layer a fresh material.
    clear_surface_record(st, n);
    clear_material_record(st, n, "Material Name");
    return true;
}

bool delete_layer(State& st, int k) {
    // The last remaining layer cannot be deleted.
    if (st.layer_count <= 1 || k < 1 || k > st.layer_count) return false;
    if (!may_change(st, kRenumberSurfaces | kRenumberMaterials)) return false;
    const int old_surfaces = st.surface_count;
    // Copies elevations too while the old array still has them, so the identity reshape below
    // keeps the shifted surfaces.
    for (int s = k; s <= old_surfaces - 1; ++s) copy_surface_record(st, s + 1, s);
    for (int m = k; m <= st.material_count - 1; ++m) copy_material_record(st, m + 1, m);
    st.layer_count = static_cast<std::int16_t>(st.layer_count - 1);
    recount(st);
    // The elevation array shrinks to the new count (it cannot fail: smaller).
    (void)reshape_elevations(st, st.surface_count, [](int s) { return s; });
    return true;
}

bool add_piezo_surface(State& st) {
    const int piezos = st.piezo_surface_count + 1;
    if (!may_change(st, kRenumberSurfaces)) return false;
    if (st.layer_count + piezos > st.max_materials) {
        refuse(st, kPiezoLimitMessage);
        return false;
    }
    const int old_sliding = st.surface_count;
    // With 2 layers and no piezometric surfaces, the new piezometric surface becomes surface 3 and
    // the sliding surface moves to 4.
    const int fresh = old_sliding;  // the new piezometric surface takes the sliding surface's slot
    if (!reshape_elevations(st, old_sliding + 1, [&](int k) { return k < fresh ? k : k == fresh ? -1 : k - 1; }))
        return false;
    // The sliding surface's record (its elevations have moved already).
    st.surface_input_method(old_sliding + 1) = st.surface_input_method(old_sliding);
    st.surface_depth(old_sliding + 1) = st.surface_depth(old_sliding);
    st.surface_grd_file(old_sliding + 1) = st.surface_grd_file(old_sliding);
    st.surface_grd_unread(old_sliding + 1) = st.surface_grd_unread(old_sliding);
    if (has_lines(old_sliding + 1))
        for (int sec = 1; sec <= kSectionSlots; ++sec) copy_line(st, sec, old_sliding, sec, old_sliding + 1);
    st.piezo_surface_count = static_cast<std::int16_t>(piezos);
    recount(st);
    clear_surface_record(st, fresh);
    return true;
}

// p counts among piezometric surfaces only; its surface number is layer_count + p.
bool delete_piezo_surface(State& st, int p) {
    if (p < 1 || p > st.piezo_surface_count) return false;
    if (!may_change(st, kRenumberSurfaces | kRenumberMaterials)) return false;
    const int old_surfaces = st.surface_count;
    for (int s = st.layer_count + p; s <= old_surfaces - 1; ++s) copy_surface_record(st, s + 1, s);
    st.piezo_surface_count = static_cast<std::int16_t>(st.piezo_surface_count - 1);
    recount(st);
    (void)reshape_elevations(st, st.surface_count, [](int s) { return s; });

    // Materials keep pointing at the same water.
    std::string changed;
    // A negative pore pressure value names piezometric surface -u. Rounding keeps values that are
    // not whole from missing their match.
    for (int m = 1; m <= st.material_count; ++m) {
        float& u = st.material_pore_pressure(m);
        if (u >= 0) continue;
        const int q = static_cast<int>(round_half_even(-static_cast<double>(u)));
        // A material that used the deleted surface drops to a ratio of 0 and is listed. A material
        // that used a higher surface moves down by one, so -3 becomes -2 when p is 2.
        if (q == p) {
            u = 0;
            const bool layer = m <= st.layer_count;
            changed.append("\n").append(layer ? "Material " : "Disc. ");
            changed.append(number_text(layer ? m : m - st.layer_count)).append("  ").append(st.material_names(m));
        } else if (q > p) {
            u = static_cast<float>(-(q - 1));
        }
    }
    if (!changed.empty())
        dialogs_or_silent(st.services.dialogs)
            .message(std::string("Piezometric surface ")
                         .append(number_text(p))
                         .append(" was used by these materials; their pore pressure ratio is now 0:")
                         .append(changed),
                     MessageButtons::Ok, MessageIcon::Information);
    return true;
}

void renumber_discontinuity_references(State& st, const std::vector<int>& new_number) {
    // new_number is indexed by old code 1..old_count (entry 0 is not used), and a new code of 0
    // marks a deleted discontinuity.
    const int old_count = static_cast<int>(new_number.size()) - 1;
    bool same = true;
    for (int d = 1; d <= old_count; ++d) same = same && new_number[static_cast<std::size_t>(d)] == d;
    // Nothing is touched, and nothing is shown, when no code changes.
    if (old_count < 1 || same) return;
    // The new code of an old one; codes that name no discontinuity stay.
    auto renumbered = [&](int code) {
        return code >= 1 && code <= old_count ? new_number[static_cast<std::size_t>(code)] : code;
    };
    std::vector<std::string> planes_of(static_cast<std::size_t>(old_count) + 1);
    std::vector<long> columns_of(static_cast<std::size_t>(old_count) + 1, 0);

    // At most 100 wedge planes are read, whatever plane_count says.
    const int planes = std::clamp<int>(st.plane_count, 0, 100);
    for (int n = 1; n <= planes; ++n) {
        const float code = st.plane_discontinuity(n);
        // Only whole codes of a discontinuity (a file may hold anything).
        if (!(code >= 1.0f && code <= static_cast<float>(old_count))) continue;
        const int d = static_cast<int>(code);
        if (static_cast<float>(d) != code) continue;
        const int to = renumbered(d);
        // Plane numbers that referred to a deleted discontinuity are collected into a
        // comma-separated list for the message.
        if (to == 0) {
            std::string& used = planes_of[static_cast<std::size_t>(d)];
            used.append(used.empty() ? "" : ",").append(number_text(n));
        }
        st.plane_discontinuity(n) = static_cast<float>(to);
    }
    // Bounded by both the grid counts and the array's own size.
    const int rows = std::min<int>(st.grid_rows, st.col_discontinuity.rows());
    const int cols = std::min<int>(st.grid_cols, st.col_discontinuity.cols());
    for (int i = 1; i <= rows && !st.col_discontinuity.empty(); ++i) {
        std::int16_t* code = st.col_discontinuity.row(i);
        for (int j = 1; j <= cols; ++j) {
            const int d = code[j];
            if (d < 1 || d > old_count) continue;
            const int to = renumbered(d);
            if (to == 0) ++columns_of[static_cast<std::size_t>(d)];
            if (to != d) code[j] = static_cast<std::int16_t>(to);  // written only where it changes
        }
    }

    // One line per deleted discontinuity still in use: its wedge planes and its count of columns.
    std::string lost;
    for (int d = 1; d <= old_count; ++d) {
        const auto at = static_cast<std::size_t>(d);
        if (planes_of[at].empty() && columns_of[at] == 0) continue;
        lost.append("\nDisc. ").append(number_text(d)).append(":");
        if (!planes_of[at].empty()) lost.append("  wedge planes").append(planes_of[at]);
        if (columns_of[at] != 0)
            lost.append("  ")
                .append(number_text(static_cast<double>(columns_of[at])))
                .append(" columns of the sliding surface");
    }
    if (!lost.empty())
        dialogs_or_silent(st.services.dialogs)
            .message(std::string("These deleted discontinuities were in use; what used them now takes the strength of "
                                 "its layer:")
                         .append(lost),
                     MessageButtons::Ok, MessageIcon::Information);
}

// Shifts the lines of sections p..count up by one slot and clears slot p. When count + 1 is past
// kSectionSlots, the lines of the last slot are overwritten and lost.
void insert_section_lines(State& st, int p, int count) {
    const int top = std::min(count + 1, kSectionSlots);
    // Surface 0 and surfaces past kLineSurfaceUpper are not moved.
    const int surfaces = std::min<int>(st.surface_count, kLineSurfaceUpper);
    for (int i = top; i >= p + 1; --i)
        for (int k = 1; k <= surfaces; ++k) copy_line(st, i - 1, k, i, k);
    for (int k = 1; k <= surfaces; ++k) clear_line(st, p, k);
}

void delete_section_lines(State& st, int p, int count) {
    const int surfaces = std::min<int>(st.surface_count, kLineSurfaceUpper);
    // Moves the lines of sections p+1..count down by one slot. Slot count keeps a copy of its
    // lines.
    for (int i = p; i <= std::min(count - 1, kSectionSlots - 1); ++i)
        for (int k = 1; k <= surfaces; ++k) copy_line(st, i + 1, k, i, k);
}

}  // namespace vek
