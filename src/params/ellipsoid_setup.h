#pragma once
// The single ellipsoid set up on the search picture: what the single-ellipsoid
// window vek_ellipsoid does, apart from its controls. The window holds the cell
// captions and the zoom; the record it edits is ellipsoid_record (slots 1..5:
// centre X, Y, Z, tangent plane elevation, aspect ratio).
#include <cstdint>
#include <string>

#include "search/setup_view.h"

namespace vek {

struct State;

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

}  // namespace vek
