#pragma once
// Slopes and helpers shared by the solver tests.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sliding_surface.h"
#include "column_fixture.h"

namespace vek::test {

// The solution messages, in order.
inline std::vector<std::string> messages_of(const State& st) {
    std::vector<std::string> out;
    for (int k = 1; k <= st.solution_message_count; ++k) out.push_back(st.solution_messages(k));
    return out;
}

// How often `text` stands in `list`.
inline int count_of(const std::vector<std::string>& list, const std::string& text) {
    return static_cast<int>(std::count(list.begin(), list.end(), text));
}

// The 2:1 slope of Fredlund and Krahn (1977), mirrored to slide toward -Y
// (Y = 170 - x): toe flat at 20 for Y < 30, a 2:1 face up to 60 at Y = 110,
// crest flat beyond.
inline double fk_ground(double y) {
    if (y <= 30) return 20;
    if (y >= 110) return 60;
    return 20 + (y - 30) / 2;
}

// Builds the circle of radius 80 centred at Y = 50, Z = 90 as the sliding
// surface.
inline void build_fk_circle(State& st) {
    st.trial_centre_x = 0;
    st.trial_centre_y = 50;
    st.trial_centre_z = 90;
    st.trial_radius = 80;
    st.trial_aspect_ratio = 1;
    st.surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(st);
    build_ellipsoid_surface(st);
}

// That slope in one row of `cols` columns over Y 0..170 (1701: 0.1 apart), water
// 62.4, one material of 120 pcf with c' 600 psf, phi' 20 degrees and pore
// pressure ratio ru, analysis method `method`, and the circle of radius 80
// centred at Y = 50, Z = 90 built as the sliding surface.
inline std::unique_ptr<State> fredlund_krahn_project(float ru, std::int16_t method, int cols = 1701) {
    Grid g;
    g.rows = 1;
    g.cols = cols;
    g.ymin = 0;
    g.ymax = 170;
    g.water = 62.4f;
    auto st = make_project(g);
    set_surface(*st, 1, [](double, double y) { return fk_ground(y); });
    set_material(*st, 1, 120, 600, 20);
    st->material_pore_pressure(1) = ru;
    st->analysis_method = method;
    build_fk_circle(*st);
    return st;
}

// The 1:2 ground Z = Y / 2 (over the grid `g`), one material of 18 per unit
// volume with c `cohesion` and phi 0, and the circle (a sphere where there are
// several rows) of radius 30 centred at Y = 50, Z = 45 built as the sliding
// surface.
inline double half_slope_ground(double, double y) { return 0.5 * y; }

inline std::unique_ptr<State> half_slope_circle(const Grid& g, float cohesion = 20) {
    auto st = make_project(g);
    set_surface(*st, 1, half_slope_ground);
    set_material(*st, 1, 18, cohesion, 0);
    st->trial_centre_x = 0;
    st->trial_centre_y = 50;
    st->trial_centre_z = 45;
    st->trial_radius = 30;
    st->trial_aspect_ratio = 1;
    st->surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

// That slope in one row of `cols` columns over Y 0..100 (201: 0.5 apart).
inline std::unique_ptr<State> half_slope_circle(int cols = 201, float cohesion = 20) {
    Grid g;
    g.rows = 1;
    g.cols = cols;
    g.ymin = 0;
    g.ymax = 100;
    return half_slope_circle(g, cohesion);
}

// A 33 x 33 grid over X and Y -40..40 (2.5 apart, fewer than 400 columns) with
// the ground `ground`, one material of 20 per unit volume with c 10 and phi 25,
// and the sphere of radius 30 centred at (0, 0, 30) built as the sliding
// surface.
inline std::unique_ptr<State> sphere_in(const std::function<double(double x, double y)>& ground) {
    Grid g;
    g.rows = 33;
    g.cols = 33;
    g.xmin = -40;
    g.xmax = 40;
    g.ymin = -40;
    g.ymax = 40;
    auto st = make_project(g);
    set_surface(*st, 1, ground);
    set_material(*st, 1, 20, 10, 25);
    st->trial_centre_x = 0;
    st->trial_centre_y = 0;
    st->trial_centre_z = 30;
    st->trial_radius = 30;
    st->trial_aspect_ratio = 1;
    st->surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

// That sphere in the slope z = 0.4 y + 0.3 x + 10, which also falls across X:
// the base normal forces leave a lateral resultant to balance.
inline std::unique_ptr<State> asymmetric_sphere() {
    return sphere_in([](double x, double y) { return 0.4 * y + 0.3 * x + 10; });
}

}  // namespace vek::test
