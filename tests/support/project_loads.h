#pragma once
// The loads the search tests put on a project directly: external forces and a
// tension crack.
#include <cstdint>
#include <vector>

#include "model/project_codes.h"
#include "model/state.h"

namespace vek::test {

// One external force: horizontal and vertical components, and its point.
struct Force {
    float h, v, x, y, z;
};

// The project's forces are `forces`, in order.
inline void set_external_forces(State& st, const std::vector<Force>& forces) {
    st.external_force_count = static_cast<std::int16_t>(forces.size());
    for (std::size_t k = 0; k < forces.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        st.external_force_horizontal_component(n) = forces[k].h;
        st.external_force_vertical_component(n) = forces[k].v;
        st.external_force_point_x(n) = forces[k].x;
        st.external_force_point_y(n) = forces[k].y;
        st.external_force_point_z(n) = forces[k].z;
    }
}

// A tension crack of `mode` placed at `at` (its Y, or its depth), `water` per
// cent full; kCrackNone takes it away.
inline void set_tension_crack(State& st, std::int16_t mode, float at, float water) {
    st.tension_crack_mode = mode;
    st.tension_crack_y = mode == kCrackAtY ? at : 0;
    st.tension_crack_depth = mode == kCrackByDepth ? at : 0;
    st.tension_crack_water_percent = water;
}

}  // namespace vek::test
