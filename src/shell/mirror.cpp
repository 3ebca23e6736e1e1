#include "shell/mirror.h"

#include <algorithm>
#include <utility>

#include "analysis/sliding_surface.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "shell/menu_commands.h"

namespace vek {

namespace {

// Bounds of the section storage: sections 0..26, points 0..301, surfaces 0..51.
constexpr int kSectionSlots = 26;
constexpr int kPointSlots = 301;
constexpr int kSurfaceSlots = 51;

void mirror_section_lines(State& st, float y0) {
    const int sections = std::clamp<int>(st.section_count, 0, kSectionSlots);
    const int surfaces = std::clamp<int>(st.surface_count, 0, kSurfaceSlots);
    for (int s = 1; s <= sections; ++s) {
        for (int k = 1; k <= surfaces; ++k) {
            // Reversed in place, so a line of any length the storage holds is
            // mirrored whole.
            const int n = std::clamp<int>(st.section_point_count(s, k), 0, kPointSlots);
            for (int a = 1, b = n; a < b; ++a, --b) {
                std::swap(st.section_point_y(s, a, k), st.section_point_y(s, b, k));
                std::swap(st.section_point_z(s, a, k), st.section_point_z(s, b, k));
            }
            for (int p = 1; p <= n; ++p) st.section_point_y(s, p, k) = y0 - st.section_point_y(s, p, k);
        }
    }
}

float mirrored_dip_direction(float d) { return d > 0.0f ? 180.0f - d : -180.0f - d; }

}  // namespace

void mirror_model(State& st) {
    const float y0 = st.grid_ymax;
    st.grid_ymax = st.grid_ymax - st.grid_ymin;
    st.grid_ymin = 0.0f;

    mirror_section_lines(st, y0);

    st.ellipsoid_centre_y = y0 - st.ellipsoid_centre_y;
    const float upper_left_y = st.grid_search_upper_left_y;
    st.grid_search_upper_left_y = y0 - st.grid_search_lower_right_y;
    st.grid_search_lower_right_y = y0 - upper_left_y;
    st.common_point_y = y0 - st.common_point_y;
    st.auto_search_start_y = y0 - st.auto_search_start_y;

    const int planes = std::clamp<int>(st.plane_count, 0, st.plane_y.upper());
    for (int i = 1; i <= planes; ++i) {
        st.plane_y(i) = y0 - st.plane_y(i);
        st.plane_dip_direction(i) = mirrored_dip_direction(st.plane_dip_direction(i));
    }

    const int forces = std::clamp<int>(st.external_force_count, 0, st.external_force_point_y.upper());
    for (int f = 1; f <= forces; ++f) {
        st.external_force_point_y(f) = y0 - st.external_force_point_y(f);
        // Positive in +Y: a load toward the slope must stay toward the slope.
        st.external_force_horizontal_component(f) = 0.0f - st.external_force_horizontal_component(f);
    }

    st.tension_crack_y = y0 - st.tension_crack_y;
    st.axisymmetric_axis_y = y0 - st.axisymmetric_axis_y;
    // The axis of rotation is drawn with the model: it goes with it.
    st.moment_centre_y = y0 - st.moment_centre_y;

    if (st.sliding_surface_defined != kFalse) {
        clear_sliding_surface(st);
        reset_force_results(st);
        st.sliding_surface_defined = kFalse;
        MainWindowPort& main = main_window_or_silent(st.services.main_window);
        main.set_solve_menu_enabled(false);
        main.set_solve_single_trial_enabled(false);
    }
}

void mirror_model_command(State& st) {
    // Every Y of the model moves: refused under a run and while a window holds
    // a copy that its Continue would write back unmirrored.
    if (!may_change(st, menu_command_changes(cmd::kMirror))) return;
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    mirror_model(st);
    pointer.restore();

    rebuild_all_surfaces(st);

    draw_whole_model(st);
}

}  // namespace vek
