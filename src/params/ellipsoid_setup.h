#pragma once
// The single ellipsoid set up on the search picture: what the single-ellipsoid
// window vek_ellipsoid does, apart from its controls. The window holds the cell
// captions and the zoom; the record it edits is ellipsoid_record (slots 1..5:
// centre X, Y, Z, tangent plane elevation, aspect ratio).
#include <array>
#include <cstdint>
#include <string>

namespace vek {

struct State;

// Help topics of the window: the composite chain, and the single ellipsoid.
inline constexpr int kEllipsoidHelpComposite = 49;
inline constexpr int kEllipsoidHelpSingle = 41;

// The vertical exaggeration the set-up drawings and drags scale elevations by:
// 1 where it is not greater than 0.
float setup_exaggeration(const State& st);

// The X range in which the centre lies inside the grid: "Mesh X = " xmin " to "
// xmax, both "####0.#".
std::string ellipsoid_mesh_text(const State& st);

// Slots 1..5 of ellipsoid_record from the project's ellipsoid.
void load_ellipsoid_record(State& st);

// The redraw after every change: the longitudinal section of the row nearest the
// centre X (from the caption of the X cell) without the sliding surface; a new
// surface (centre Y and Z both 0) gets its defaults from the view box just drawn;
// then the set-up drawing (which writes the cells).
void redraw_ellipsoid_setup(State& st, const std::string& centre_x_caption);

// Continue, once the cells are committed and redrawn: the ellipsoid stored in the
// project, the trial ellipsoid set to it and the surface built on the grid. With
// pending_action 3 the wedge planes window is opened to add its planes (false
// when the program has no such window: a message says so). Otherwise the
// surface becomes the single ellipsoid (surface_type 1), is prepared and drawn,
// and the Solve menu is set for a single trial.
bool continue_ellipsoid(State& st);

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
