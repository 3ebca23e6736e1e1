#pragma once
// Projects for the editor tests: every surface and material record filled with
// values that name its index, so that a test can tell where each record went.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"

namespace vek::test {

// Everything stored under surface index k, as text (elevations at two nodes).
inline std::string surface_signature(const State& st, int k, bool with_elevations = true) {
    std::string s = std::to_string(st.surface_input_method(k)) + "|" + std::to_string(st.surface_depth(k)) + "|" +
                    st.surface_grd_file(k) + "|unread " + std::to_string(st.surface_grd_unread(k));
    if (with_elevations)
        s += "|" + std::to_string(st.surface_elevation(1, 1, k)) + "," +
             std::to_string(st.surface_elevation(st.grid_rows, st.grid_cols, k));
    for (int sec = 1; sec <= st.section_count; ++sec) {
        s += "|" + std::to_string(st.section_point_count(sec, k)) + ":";
        for (int m = 1; m <= st.section_point_count(sec, k); ++m)
            s += std::to_string(st.section_point_y(sec, m, k)) + "/" + std::to_string(st.section_point_z(sec, m, k)) +
                 " ";
    }
    return s;
}

// Everything stored under material index m.
inline std::string material_signature(const State& st, int m) {
    std::string s = st.material_names(m) + "|" + std::to_string(st.material_type(m));
    for (float v : {st.material_unit_weight(m), st.material_cohesion(m), st.material_cohesion_vertical(m),
                    st.material_friction_angle(m), st.material_friction_angle_vertical(m), st.material_pore_pressure(m),
                    st.material_bbar(m), st.material_coefficient_a(m), st.material_coefficient_b(m),
                    st.material_uniaxial_strength(m), st.material_coefficient_d(m)})
        s += "|" + std::to_string(v);
    return s;
}

// A project of `layers` layers, `piezos` piezometric surfaces and
// `discontinuities` discontinuities on a 3 x 4 grid with three cross-sections;
// surface k has method (k % 2) * 2 (cross-sections or constant depth; the ground
// cross-section based), depth k + 0.5, file "s<k>.grd", elevation 100 + k and on
// section s the points (s, 10k + s), (20, 10k); material m is named "M<m>",
// of type 1 + m % 3 with unit weight m, cohesion 2m, ... and, for the layers,
// a pore pressure value of -(m % (piezos + 1)) (a reference to a piezometric
// surface, or none).
inline std::unique_ptr<State> labelled_project(int layers, int piezos, int discontinuities = 0) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = static_cast<std::int16_t>(piezos);
    st->discontinuity_count = static_cast<std::int16_t>(discontinuities);
    st->material_count = static_cast<std::int16_t>(layers + discontinuities);
    st->layer_piezo_count = static_cast<std::int16_t>(layers + piezos);
    st->surface_count = static_cast<std::int16_t>(layers + piezos + 1);
    set_grid(*st, GridSpec{3, 4, 0, 20, 0, 30});
    st->section_count = 3;
    st->section_x(1) = 0;
    st->section_x(2) = 10;
    st->section_x(3) = 20;
    for (int k = 1; k <= st->surface_count; ++k) {
        const bool ground_or_sliding = k == layers || k == st->surface_count;
        st->surface_input_method(k) = static_cast<std::int16_t>(ground_or_sliding ? 0 : (k % 2) * 2);
        st->surface_depth(k) = static_cast<float>(k) + 0.5f;
        st->surface_grd_file(k) = "s" + std::to_string(k) + ".grd";
        fill_surface(*st, k, 100.0f + static_cast<float>(k));
        for (int s = 1; s <= 3; ++s)
            set_line(*st, s, k, {{static_cast<float>(s), static_cast<float>(10 * k + s)}, {20.0f, 10.0f * k}});
    }
    for (int m = 1; m <= st->material_count; ++m) {
        const float v = static_cast<float>(m);
        st->material_names(m) = "M" + std::to_string(m);
        st->material_type(m) = static_cast<std::int16_t>(1 + m % 3);
        st->material_unit_weight(m) = v;
        st->material_cohesion(m) = 2 * v;
        st->material_cohesion_vertical(m) = 3 * v;
        st->material_friction_angle(m) = 4 * v;
        st->material_friction_angle_vertical(m) = 5 * v;
        const int piezo = m % (piezos + 1);
        st->material_pore_pressure(m) = m > layers ? 0.25f : piezo ? -static_cast<float>(piezo) : 0.0f;
        st->material_bbar(m) = 6 * v;
        st->material_coefficient_a(m) = 7 * v;
        st->material_coefficient_b(m) = 8 * v;
        st->material_uniaxial_strength(m) = 9 * v;
        st->material_coefficient_d(m) = 10 * v;
    }
    return st;
}

// The signatures of surfaces 1..surface_count and materials 1..material_count.
struct Records {
    std::vector<std::string> surfaces;   // index k - 1
    std::vector<std::string> materials;  // index m - 1
};

inline Records records_of(const State& st, bool with_elevations = true) {
    Records r;
    for (int k = 1; k <= st.surface_count; ++k) r.surfaces.push_back(surface_signature(st, k, with_elevations));
    for (int m = 1; m <= st.material_count; ++m) r.materials.push_back(material_signature(st, m));
    return r;
}

}  // namespace vek::test
