#pragma once
// The view of the search picture on which every set-up window (the single
// ellipsoid, the grid and the automatic search) sets up its surface: the vertical
// exaggeration its drawings and drags scale elevations by, the view box in force,
// the four zoom levels of the set-up view, and the text of the centre's X range.
#include <array>
#include <cstddef>
#include <string>

namespace vek {

struct State;

// The vertical exaggeration the set-up drawings and drags scale elevations by:
// 1 where it is not greater than 0.
float setup_exaggeration(const State& st);

// The X range in which the centre lies inside the grid: "Mesh X = " xmin " to "
// xmax, both "####0.#".
std::string ellipsoid_mesh_text(const State& st);

// The text of the message when the wedge planes window is missing.
inline constexpr const char* kWedgeWindowMissing =
    "The Wedge Planes window is not part of this version of the program: the ellipsoid is built without wedge "
    "planes.";

// A view box of the search picture (world units: Y across, elevation times the
// vertical exaggeration up).
struct ViewBox {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// The four zoom levels of the set-up view: 3 the fitted view, each level below
// it 1.5 times as wide and as high about the same centre.
class EllipsoidZoom {
public:
    static constexpr int kLevels = 4;
    int level() const { return level_; }
    const ViewBox& box(int level) const { return boxes_[static_cast<std::size_t>(level)]; }
    // Load: the fitted view is level 3.
    void start(const ViewBox& fitted);
    // One level out from the current one (false at level 0): the new box.
    bool zoom_out();
    // One level back in (false at level 3).
    bool zoom_in();
    bool can_zoom_out() const { return level_ > 0; }
    bool can_zoom_in() const { return level_ < 3; }

private:
    std::array<ViewBox, kLevels> boxes_{};
    int level_ = 3;
};

// The view box in force (view_left, view_bottom, view_right, view_top), and
// setting it.
ViewBox current_view_box(const State& st);
void set_view_box(State& st, const ViewBox& box);

}  // namespace vek
