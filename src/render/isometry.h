#pragma once
// Isometric views of a surface: the wire mesh of one surface with the two front
// edges of every surface, on the isometry window vek_pic3, and the isometry of a
// search's critical surface on the plot window vek_plot.
//
// Projection. theta = isometry_angle * 3.14 / 180 and phi = 3.1415 / 2 - theta
// (two values of pi, both kept). Node (i, j) with elevation z lies at
//     x = (j - 1) DY cos theta - (i - 1) DX cos phi
//     y = (j - 1) DY sin theta + (i - 1) DX sin phi + (z - zmin) * vertical_exaggeration
// so grid columns (Y) run up to the right at theta, grid rows (X) up to the left
// at phi, and elevations stand vertically above the plan.
namespace vek {

struct State;

struct IsometryAngles {
    double theta = 0;  // the Y direction above the horizontal
    double phi = 0;    // the X direction above the horizontal
};
IsometryAngles isometry_angles(float angle_degrees);

// Draws surface `surface` (1..surface_count) on vek_pic3: shows and raises the
// window unless redraw_without_show is True; captions the window with the
// surface's name and the main window with the isometry suffix and the number;
// leaves isometry_surface = surface and isometry_piezo_number = surface -
// layer_count. The view box of the other drawings is kept. A surface that the
// grid arrays or the colour tables do not hold draws no mesh.
void draw_isometry(State& st, int surface);

// The isometry of the sliding surface after a search, on vek_plot, captioned with
// the best trial's factor of safety; then vek_pic3 is redrawn with the sliding
// surface without being shown. The view box of the other drawings is kept.
void draw_critical_surface_isometry(State& st);

}  // namespace vek
