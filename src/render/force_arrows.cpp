/*
 * Chooses, draws and scales the external force arrows of the sections and x-ray slices. A force
 * belongs to a grid row when its |X| lies in that row's band, and a component marked skipped is
 * drawn as zero. compute_max_force gathers the largest magnitude among forces and row water
 * thrusts into largest_force, the arrows' scale.
 */
#include "render/force_arrows.h"

#include <algorithm>
#include <cmath>

#include "model/state.h"

namespace vek {

int external_forces_to_draw(const State& st) {
    // The count is capped at the arrays' upper index, so a count above what the arrays hold never
    // reads past them.
    return std::min<int>(st.external_force_count, decltype(st.external_force_point_x)::upper());
}

bool force_in_row_band(const State& st, int force, int row) {
    const float xi = st.grid_xmin + static_cast<float>(row - 1) * st.grid_dx;
    // With grid_xmin 0 and dx 10, row 3 has Xi = 20 and band (15, 25], so a force at X = -25 falls
    // in row 3 and one at X = 15 in row 2.
    const float lo = xi - st.grid_dx / 2.0f;
    const float hi = xi + st.grid_dx / 2.0f;
    const float x = std::fabs(st.external_force_point_x(force));
    return lo < x && x <= hi;
}

float drawn_vertical_component(const State& st, int force) {
    return st.external_force_vertical_skipped(force) == 1 ? 0.0f : st.external_force_vertical_component(force);
}

float drawn_horizontal_component(const State& st, int force) {
    return st.external_force_horizontal_skipped(force) == 1 ? 0.0f : st.external_force_horizontal_component(force);
}

void draw_force_arrow(Canvas& canvas, float x, float y, float v, float h, double a, double b, Colour colour) {
    const float tail_x = x - h;
    const float tail_y = y + v;
    canvas.line(x, y, tail_x, y, colour);
    canvas.line(x, y, x, tail_y, colour);
    if (v != 0.0f) {
        // The head's base sits b along the shaft toward the tail: above the tip for a positive v,
        // below for a negative one.
        const double yb = v > 0.0f ? y + b : y - b;
        canvas.line(x, y, x - a, yb, colour);
        canvas.line(x, y, x + a, yb, colour);
        canvas.line(x - a, yb, x + a, yb, colour);
    }
    if (h != 0.0f) {
        // The base again lies toward the tail (x - h): left of the tip for a positive h, right for
        // a negative one.
        const double xb = h > 0.0f ? x - b : x + b;
        canvas.line(x, y, xb, y + a, colour);
        canvas.line(x, y, xb, y - a, colour);
        canvas.line(xb, y + a, xb, y - a, colour);
    }
}

void compute_max_force(State& st) {
    float largest = 0.0f;
    const int forces =
        std::clamp<int>(st.external_force_count, 0, decltype(st.external_force_horizontal_component)::upper());
    for (int k = 1; k <= forces; ++k) {
        const float hk = std::fabs(st.external_force_horizontal_component(k));
        if (hk > largest) largest = hk;
        const float vk = std::fabs(st.external_force_vertical_component(k));
        if (vk > largest) largest = vk;
    }
    // Rows the per-row arrays do not hold (arrays not yet sized to the grid) are not read.
    const int held = static_cast<int>(std::min(st.row_toe_thrust.size(), st.row_crack_thrust.size())) - 1;
    const int rows = std::min<int>(st.grid_rows, held);
    for (int i = 1; i <= rows; ++i) {
        const float toe = st.row_toe_thrust(i);
        if (toe != 0.0f && std::fabs(toe) > largest) largest = std::fabs(toe);
        const float crack = st.row_crack_thrust(i);
        if (crack != 0.0f && std::fabs(crack) > largest) largest = std::fabs(crack);
    }
    st.largest_force = largest;
}

}  // namespace vek
