#pragma once
// Force arrows of the sections and the x-ray view, and the force scale.
#include "platform/canvas.h"

namespace vek {

struct State;

// The arrow of one force with its tip at (x, y), in world units, on any picture:
// a horizontal shaft from the tip to (x - h, y) and a vertical shaft from the tip
// to (x, y + v), both drawn always; then an outlined triangular head on each
// non-zero component, a across the shaft (half-width) and b along it (length).
// A positive v (downward force) lies above the tip and points down; a positive h
// lies left of the tip and points toward +x. Lines in `colour`, in the picture's
// draw width, in this order: the two shafts, the vertical head, the horizontal head.
void draw_force_arrow(Canvas& canvas, float x, float y, float v, float h, double a, double b, Colour colour);

// The external forces a section or an x-ray slice of grid row i shows: the forces
// 1..external_force_count (within the arrays) whose |X| lies in the row's band
// (Xi - dx/2, Xi + dx/2], Xi = grid_xmin + (i - 1) dx. A component marked skipped
// is drawn as 0.
int external_forces_to_draw(const State& st);
bool force_in_row_band(const State& st, int force, int row);
float drawn_vertical_component(const State& st, int force);
float drawn_horizontal_component(const State& st, int force);

// largest_force: the largest absolute value among both components of every
// external force and the toe and tension-crack water thrusts of every grid row;
// 0 when there is none.
void compute_max_force(State& st);

}  // namespace vek
