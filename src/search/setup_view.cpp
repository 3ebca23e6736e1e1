/*
 * Computes the set-up view's values from the State: the exaggeration fallback, the mesh text, and
 * the view box read and written as floats. EllipsoidZoom keeps one box per level; start must come
 * first, then each zoom_out widens the box of the current level into the level below, and each
 * zoom_in returns to a box already stored.
 */
#include "search/setup_view.h"

#include <cmath>

#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

float setup_exaggeration(const State& st) { return st.vertical_exaggeration > 0.0f ? st.vertical_exaggeration : 1.0f; }

std::string ellipsoid_mesh_text(const State& st) {
    return "Mesh X = " + exact_pattern_text(st.grid_xmin, "####0.#") + " to " +
           exact_pattern_text(st.grid_xmax, "####0.#");
}

void EllipsoidZoom::start(const ViewBox& fitted) {
    boxes_[3] = fitted;
    level_ = 3;
}

bool EllipsoidZoom::zoom_out() {
    if (level_ < 1) return false;
    const ViewBox& b = boxes_[static_cast<std::size_t>(level_)];
    const double w = std::fabs(b.right - b.left);
    const double h = std::fabs(b.top - b.bottom);
    --level_;
    // A quarter of the width and height on each side gives 1.5 times the size: a box 100 wide
    // becomes 150.
    boxes_[static_cast<std::size_t>(level_)] = {b.left - w / 4.0, b.bottom - h / 4.0, b.right + w / 4.0,
                                                b.top + h / 4.0};
    return true;
}

bool EllipsoidZoom::zoom_in() {
    if (level_ >= 3) return false;
    // Nothing is recomputed: the box of the level above is still stored, since zoom_out only
    // writes the level it moves to.
    ++level_;
    return true;
}

ViewBox current_view_box(const State& st) { return {st.view_left, st.view_bottom, st.view_right, st.view_top}; }

void set_view_box(State& st, const ViewBox& box) {
    // The State keeps the box as floats, so these doubles lose precision here.
    st.view_left = static_cast<float>(box.left);
    st.view_bottom = static_cast<float>(box.bottom);
    st.view_right = static_cast<float>(box.right);
    st.view_top = static_cast<float>(box.top);
}

}  // namespace vek
