#pragma once
// The vertical sections of the model: the longitudinal section of one grid row
// (Y across, on vek_pic and on the search picture vek_picser) and the lateral
// section of one grid column (X across, on vek_pic). One renderer draws all three:
// the layers (full colour, vertical hatching or nothing, by section_fill_style),
// the piezometric surfaces and the sliding surface as lines, and the axes; the
// longitudinal section on vek_pic adds the moment axis point, the external forces
// of the row and the row's toe and tension-crack water thrusts as arrows.
//
// Heights are drawn as elevation times vertical_exaggeration; the bottom of
// layer 1 is a baseline a twelfth of the picture's height above its bottom edge.
#include "platform/canvas.h"

namespace vek {

struct State;

// Longitudinal section of grid row current_section on vek_pic. Raises
// current_section to 1 when it is below 1 or the grid has one row; a row above
// the grid is drawn as the last row (current_section itself is left, since the
// cross-section editor numbers its sections with it). Fits the picture to the
// data unless keep_scale is True; a kept box that another kind of view has
// replaced since is given back from the last longitudinal section (or refitted
// when there was none), so a section never takes the scale of a plan, lateral
// section or x-ray view. With view_code 1 it sets up HScroll1 and the labels.
void draw_longitudinal_section(State& st);

// The same section on vek_picser, with no scroll bar, labels, captions, moment
// point or arrows; the sliding surface is left out in the set-up views (view_code
// 3, 7, 8) and while hide_sliding_surface is True. Afterwards the set-up window of
// the current view is brought back in front.
void draw_search_longitudinal_section(State& st);

// Lateral section of grid column current_lateral_section on vek_pic, always
// fitted afresh; a column outside the grid is drawn as the nearest column.
void draw_lateral_section(State& st);

// The colour of surface or layer k in the sections: its layer colour; a
// piezometric surface's own colour; piezometric colour 13 when material k is of
// the Water type; the sliding-surface colour for the sliding surface.
Colour section_surface_colour(const State& st, int k);

// Force arrows of the sections: external forces red, water thrusts blue.
inline constexpr Colour kForceColour = 255;
inline constexpr Colour kThrustColour = 0xFF0000;

}  // namespace vek
