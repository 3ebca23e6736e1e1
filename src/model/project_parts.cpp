/*
 * Takes one 64-bit XXH3 digest per part of the project state, so that comparing digests taken
 * before and after a command shows which parts it changed. Each part has a digester function that
 * feeds that part's fields into a Digest. A Digest hashes floats and integers by their raw bits
 * and prefixes each string with its length. kDigesters lists the digesters in part-flag order.
 * digest_parts runs each one on a fresh Digest, and changed_parts sets bit p wherever the two
 * digests of part p differ.
 */
#include "model/project_parts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "model/state.h"
#include "model/xxh3_stream.h"

namespace vek {

namespace {

// XXH3 fed a value at a time, as the results' digest is
// (model/project_revision.cpp).
class Digest {
public:
    void bytes(const void* p, std::size_t n) { hash_.bytes(p, n); }
    // Going by bits means 0.0 and -0.0 give different digests, and a NaN matches only a NaN with
    // identical bits.
    void add(float v) { add_bits(std::bit_cast<std::uint32_t>(v)); }
    // The 16-bit value is hashed as 2 bytes without widening, so a count hashed here never matches
    // the same number hashed through add(int).
    void add(std::int16_t v) { add_bits(static_cast<std::uint16_t>(v)); }
    void add(int v) { add_bits(static_cast<std::uint32_t>(v)); }
    // The length prefix keeps "ab" then "c" apart from "a" then "bc", which would otherwise feed
    // the same bytes.
    void add(const std::string& s) {
        add(static_cast<int>(s.size()));
        bytes(s.data(), s.size());
    }
    // A row of 2-byte integers (the columns of a grid row).
    void add_row(const std::int16_t* row, int n) { bytes(row, static_cast<std::size_t>(std::max(n, 0)) * 2u); }
    std::uint64_t value() const { return hash_.value(); }

private:
    template <class U>
    void add_bits(U bits) {
        bytes(&bits, sizeof bits);
    }
    Xxh3Stream hash_;
};

// Keeps a count inside 0..most before it bounds a loop, e.g. within(-3, 100) is 0 and within(150,
// 100) is 100.
int within(int n, int most) { return std::clamp(n, 0, most); }

void settings(const State& st, Digest& d) {
    d.add(st.project_title);
    d.add(st.data_set_title);
    d.add(st.input_by);
    d.add(st.water_unit_weight);
    d.add(st.earthquake_acceleration);
}

void counts(const State& st, Digest& d) {
    // These counts are hashed as stored, even out of range; the loops elsewhere use clamped
    // copies.
    for (std::int16_t n : {st.layer_count, st.piezo_surface_count, st.discontinuity_count, st.material_count,
                           st.layer_piezo_count, st.surface_count})
        d.add(n);
}

void grid(const State& st, Digest& d) {
    d.add(st.grid_rows);
    d.add(st.grid_cols);
    for (float v : {st.grid_xmin, st.grid_xmax, st.grid_ymin, st.grid_ymax, st.base_z}) d.add(v);
}

void materials(const State& st, Digest& d) {
    const int n = within(st.material_count, 100);
    // The clamped count goes in before the records, so dropping the last material changes the
    // digest even if the remaining values are unchanged.
    d.add(n);
    for (int m = 1; m <= n; ++m) {
        d.add(st.material_names(m));
        d.add(st.material_type(m));
        for (float v : {st.material_unit_weight(m), st.material_cohesion(m), st.material_cohesion_vertical(m),
                        st.material_friction_angle(m), st.material_friction_angle_vertical(m),
                        st.material_coefficient_a(m), st.material_coefficient_b(m), st.material_uniaxial_strength(m),
                        st.material_coefficient_d(m), st.material_pore_pressure(m), st.material_bbar(m)})
            d.add(v);
    }
}

void surface_inputs(const State& st, Digest& d) {
    const int n = within(st.surface_count, 100);
    d.add(n);
    for (int k = 1; k <= n; ++k) {
        d.add(st.surface_input_method(k));
        d.add(st.surface_depth(k));
        d.add(st.surface_grd_file(k));
    }
}

void sections(const State& st, Digest& d) {
    const int ns = within(st.section_count, 26);
    // Surfaces are capped at 51 here but at 100 in surface_inputs.
    const int surfaces = within(st.surface_count, 51);
    d.add(ns);
    for (int s = 1; s <= ns; ++s) {
        d.add(st.section_x(s));
        for (int k = 1; k <= surfaces; ++k) {
            const int points = within(st.section_point_count(s, k), 301);
            // Each point count is hashed before its points, so point lists of different lengths do
            // not run together.
            d.add(points);
            for (int m = 1; m <= points; ++m) {
                d.add(st.section_point_y(s, m, k));
                d.add(st.section_point_z(s, m, k));
            }
        }
    }
}

void interpolation(const State& st, Digest& d) {
    d.add(st.interpolation_method);
    d.add(st.axisymmetric_axis_x);
    d.add(st.axisymmetric_axis_y);
}

void crack(const State& st, Digest& d) {
    d.add(st.tension_crack_mode);
    for (float v : {st.tension_crack_y, st.tension_crack_depth, st.tension_crack_water_percent}) d.add(v);
}

void forces(const State& st, Digest& d) {
    const int n = within(st.external_force_count, 100);
    d.add(n);
    for (int k = 1; k <= n; ++k)
        for (float v : {st.external_force_horizontal_component(k), st.external_force_vertical_component(k),
                        st.external_force_point_x(k), st.external_force_point_y(k), st.external_force_point_z(k)})
            d.add(v);
}

void planes(const State& st, Digest& d) {
    const int n = within(st.plane_count, 100);
    d.add(n);
    for (int k = 1; k <= n; ++k)
        for (float v : {st.plane_x(k), st.plane_y(k), st.plane_z(k), st.plane_dip(k), st.plane_dip_direction(k),
                        st.plane_discontinuity(k)})
            d.add(v);
}

void field(const State& st, Digest& d) {
    for (float v : {st.field_x_low, st.field_x_high, st.field_y_low, st.field_y_high}) d.add(v);
    const auto& cols = st.col_discontinuity;
    // An empty grid contributes only the four field bounds.
    if (cols.empty()) return;
    // Rows and columns are limited by both the grid's counts and the stored array's size, so a
    // grid smaller than the counts is never read past its end.
    const int rows = std::min<int>(st.grid_rows, cols.rows());
    const int n = std::min<int>(st.grid_cols, cols.cols());
    // The + 1 skips column 0, so only columns 1..n are hashed.
    for (int i = 1; i <= rows; ++i) d.add_row(cols.row(i) + 1, n);
}

void ellipsoid(const State& st, Digest& d) {
    for (float v : {st.ellipsoid_centre_x, st.ellipsoid_centre_y, st.ellipsoid_centre_z, st.tangent_plane_elevation,
                    st.ellipsoid_aspect_ratio, st.ellipsoid_radius})
        d.add(v);
}

void searches(const State& st, Digest& d) {
    for (float v : {st.grid_search_upper_left_y, st.grid_search_upper_left_z, st.grid_search_lower_right_y,
                    st.grid_search_lower_right_z, st.grid_search_tangent_spacing, st.grid_search_points_y,
                    st.grid_search_points_z, st.common_point_y, st.common_point_z, st.auto_search_start_y,
                    st.auto_search_start_z, st.auto_search_centre_spacing, st.auto_search_tangent_spacing})
        d.add(v);
    // The flags are hashed as 16-bit values after all the floats, in this fixed order.
    for (std::int16_t v :
         {st.grid_search_common_point, st.auto_search_common_point, st.grid_search_accepted, st.auto_search_accepted})
        d.add(v);
}

void rotation(const State& st, Digest& d) { d.add(st.rotation_angle); }

void sliding_surface(const State& st, Digest& d) {
    for (std::int16_t v :
         {st.surface_type, st.sliding_surface_defined, st.sliding_surface_from_grid_file, st.edit_sliding_surface_only})
        d.add(v);
}

using PartDigester = void (*)(const State&, Digest&);
// In the order of the part flags.
constexpr PartDigester kDigesters[kPartCount] = {
    settings, counts, grid,  materials, surface_inputs, sections, interpolation,   crack,
    forces,   planes, field, ellipsoid, searches,       rotation, sliding_surface,
};

}  // namespace

// Each part gets its own fresh Digest, so its value depends on nothing outside that part.
PartDigests digest_parts(const State& st) {
    PartDigests out;
    for (int p = 0; p < kPartCount; ++p) {
        Digest d;
        kDigesters[p](st, d);
        out.of[static_cast<std::size_t>(p)] = d.value();
    }
    return out;
}

Parts changed_parts(const PartDigests& before, const PartDigests& after) {
    Parts changed = 0;
    for (int p = 0; p < kPartCount; ++p)
        if (before.of[static_cast<std::size_t>(p)] != after.of[static_cast<std::size_t>(p)]) changed |= 1u << p;
    return changed;
}

}  // namespace vek
