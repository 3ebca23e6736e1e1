#pragma once
// A small project for the report tests: four layers (Coulomb, anisotropic,
// non-linear, hard layer), one discontinuity, two external forces and a tension
// crack, with the results of a Spencer solution of a single ellipsoid as the
// solution picture window would show them. Every number is chosen for the form
// the report writes it in (rounding, leading blank, trailing zeros).
#include <memory>
#include <string>

#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "shell/solve_command.h"

namespace vek::test {

struct ReportServices {
    RecordedViews views;
    FixedClock clock{Date{2026, 3, 7}};
    RecordedPointer pointer;

    void attach(State& st) {
        state = &st;
        st.services.views = &views;
        st.services.clock = &clock;
        st.services.pointer = &pointer;
    }
    // The solution picture window on display, as a shown solution leaves it:
    // a solution of the project as it stands.
    void show_solution() {
        views.set_window_caption(ViewWindow::PicSol, "PLAN OF ACTIVE COLUMNS");
        if (state) {
            record_solved_conditions(*state);
            stamp_solution(*state);
        }
    }
    State* state = nullptr;
};

inline void set_layer(State& st, int m, const char* name, std::int16_t type, float unit_weight, float cohesion,
                      float friction, float pore_pressure, float bbar) {
    st.material_names(m) = name;
    st.material_type(m) = type;
    st.material_unit_weight(m) = unit_weight;
    st.material_cohesion(m) = cohesion;
    st.material_friction_angle(m) = friction;
    st.material_pore_pressure(m) = pore_pressure;
    st.material_bbar(m) = bbar;
}

inline void set_force(State& st, int k, float h, float v, float x, float y, float z) {
    st.external_force_horizontal_component(k) = h;
    st.external_force_vertical_component(k) = v;
    st.external_force_point_x(k) = x;
    st.external_force_point_y(k) = y;
    st.external_force_point_z(k) = z;
}

inline std::unique_ptr<State> small_report_project() {
    auto st = std::make_unique<State>();
    st->project_title = "Quarry North Slope";
    st->input_by = "J. Smith";
    st->grid_rows = 5;
    st->grid_cols = 20;
    st->layer_count = 4;
    st->discontinuity_count = 1;
    st->material_count = 5;
    st->water_unit_weight = 9.81f;
    st->earthquake_acceleration = 0.15f;
    set_layer(*st, 1, "Sandstone", 1, 24, 50, 38, 0, 0);
    set_layer(*st, 2, "Clay", 2, 18.5f, 10, 22, -2, 0.5f);
    st->material_cohesion_vertical(2) = 12.345f;
    st->material_friction_angle_vertical(2) = 25;
    set_layer(*st, 3, "Weathered rock", 3, 21, 0, 0, 0.3f, 0);
    st->material_coefficient_a(3) = 0.5f;
    st->material_coefficient_b(3) = 0.75f;
    st->material_uniaxial_strength(3) = 2500;
    st->material_coefficient_d(3) = 1.5f;
    set_layer(*st, 4, "Bedrock", 4, 26, 0, 90, 0, 0);
    set_layer(*st, 5, "Joint set", 1, 0, 0, 30, -1, 0);
    st->external_force_count = 2;
    set_force(*st, 1, -50, 0, 5, 20.125f, 100);
    set_force(*st, 2, 0, 1000.5f, 0, 0, 0);
    st->tension_crack_mode = kCrackAtY;
    st->tension_crack_y = 35.5f;
    st->tension_crack_water_percent = 50;
    st->layer_colours(1) = "255";       // red
    st->layer_colours(2) = "65280";     // green
    st->layer_colours(3) = "16711680";  // blue

    // The solution.
    st->solved_surface_origin = kOriginSingleTrial;
    st->surface_type = kSurfaceEllipsoid;
    st->analysis_method = kAnalysisSpencer;
    st->factor_of_safety = 1.004f;
    st->slide_volume = 1234.567f;
    st->slide_weight = 22222.22f;
    st->unbalanced_lateral_force = -0.004f;
    st->sliding_surface_area = 0.987f;
    st->lambda_coefficient = 0.3456f;
    st->active_column_count = 412;
    st->rotation_angle = 0;
    st->moment_centre_y = 50;
    st->moment_centre_z = 45.5f;
    st->negative_normal_percent = 12.5f;
    st->toe_water_thrust = 150.255f;
    st->crack_water_thrust = 0;
    record_solved_conditions(*st);  // what it was solved under
    stamp_solution(*st);            // the solution of this project as it stands
    return st;
}

// A project with only `coulomb` Coulomb layers and `forces` external forces,
// nothing else in the lists.
inline std::unique_ptr<State> listed_project(int coulomb, int forces) {
    auto st = std::make_unique<State>();
    st->project_title = "Lists";
    st->water_unit_weight = 9.81f;
    st->layer_count = static_cast<std::int16_t>(coulomb);
    st->material_count = st->layer_count;
    for (int m = 1; m <= coulomb; ++m) set_layer(*st, m, "Layer", 1, 18, 5, 30, 0, 0);
    st->external_force_count = static_cast<std::int16_t>(forces);
    for (int k = 1; k <= forces; ++k) set_force(*st, k, 10, -20, 1, 2, 3);
    st->analysis_method = kAnalysisBishop;
    st->solved_surface_origin = kOriginSingleTrial;
    st->surface_type = kSurfaceEllipsoid;
    record_solved_conditions(*st);
    return st;
}

}  // namespace vek::test
