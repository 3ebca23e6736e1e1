#include <new>

#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"

namespace vek {

namespace {

// The grid arrays of a project, built aside and swapped in only when all exist.
struct GridArrays {
    SurfaceGrid surface_elevation;
    ColumnGrid<float> col_local_fs;
    ColumnGrid<double> col_internal_strength_ratio;
    ColumnGrid<float> col_normal_stress, col_base_material;
    ColumnGrid<std::int16_t> col_discontinuity;
    RowGrid<float> row_toe_thrust, row_toe_thrust_z, row_toe_thrust_y, row_crack_thrust, row_crack_thrust_z;
    ColumnGrid<float> col_base_inclination_x, col_base_inclination_y, col_normal_component_x, col_moment_arm_y,
        col_weight;
    RowGrid<float> row_toe_thrust_height;
    ColumnGrid<float> col_interslice_force;
    RowGrid<float> row_balance_coefficient;
    ColumnGrid<float> col_cohesion, col_base_area, col_pore_pressure, col_friction_angle, col_base_dip_cosine;
};

template <typename F>
void for_each_array(GridArrays& g, ModelState& s, F&& f) {
    f(g.surface_elevation, s.surface_elevation);
    f(g.col_local_fs, s.col_local_fs);
    f(g.col_internal_strength_ratio, s.col_internal_strength_ratio);
    f(g.col_normal_stress, s.col_normal_stress);
    f(g.col_base_material, s.col_base_material);
    f(g.col_discontinuity, s.col_discontinuity);
    f(g.row_toe_thrust, s.row_toe_thrust);
    f(g.row_toe_thrust_z, s.row_toe_thrust_z);
    f(g.row_toe_thrust_y, s.row_toe_thrust_y);
    f(g.row_crack_thrust, s.row_crack_thrust);
    f(g.row_crack_thrust_z, s.row_crack_thrust_z);
    f(g.col_base_inclination_x, s.col_base_inclination_x);
    f(g.col_base_inclination_y, s.col_base_inclination_y);
    f(g.col_normal_component_x, s.col_normal_component_x);
    f(g.col_moment_arm_y, s.col_moment_arm_y);
    f(g.col_weight, s.col_weight);
    f(g.row_toe_thrust_height, s.row_toe_thrust_height);
    f(g.col_interslice_force, s.col_interslice_force);
    f(g.row_balance_coefficient, s.row_balance_coefficient);
    f(g.col_cohesion, s.col_cohesion);
    f(g.col_base_area, s.col_base_area);
    f(g.col_pore_pressure, s.col_pore_pressure);
    f(g.col_friction_angle, s.col_friction_angle);
    f(g.col_base_dip_cosine, s.col_base_dip_cosine);
}

}  // namespace

bool allocate_grid_arrays_checked(State& st, bool show_message) {
    const int rows = st.grid_rows < 0 ? 0 : st.grid_rows;
    const int cols = st.grid_cols < 0 ? 0 : st.grid_cols;
    const int top_surface = (st.surface_count < 0 ? 0 : st.surface_count) + 1;
    GridArrays fresh;
    try {
        fresh.surface_elevation.recreate(rows, cols, top_surface);
        for_each_array(fresh, st, [&](auto& made, auto&) {
            using T = std::decay_t<decltype(made)>;
            if constexpr (std::is_same_v<T, SurfaceGrid>) {
            } else if constexpr (requires { made.recreate(rows, cols); }) {
                made.recreate(rows, cols);
            } else {
                made.recreate(rows);
            }
        });
    } catch (const std::bad_alloc&) {
        if (show_message) {
            dialogs_or_silent(st.services.dialogs).message(
                "Not enough memory for a grid of " + std::to_string(rows) + " rows and " + std::to_string(cols) +
                    " columns with " + std::to_string(top_surface - 1) + " surfaces. The grid was not changed.",
                MessageButtons::Ok, MessageIcon::Critical, "");
        }
        return false;
    }
    for_each_array(fresh, st, [](auto& made, auto& kept) { std::swap(made, kept); });
    return true;
}

void allocate_grid_arrays(State& st) { (void)allocate_grid_arrays_checked(st); }

}  // namespace vek
