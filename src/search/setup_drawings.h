#pragma once
// The set-up drawings of the search picture vek_picser: they place, show and hide
// the set-up marks (render/setup_marks.h) over the longitudinal section that the
// set-up window has drawn, in the picture's current scale, and echo the set-up
// into the cells of the set-up window ("####0.00"). They never draw into the
// picture itself.
//
// Each drawing first puts its record in order (a centre below the tangent plane
// is raised to it; the corners of the box of centres are put in order, one rule
// a drawing), and the cells show the corrected values.
#include <string>

#include "model/window_names.h"

namespace vek {

struct State;

// The names of the set-up windows whose cells the drawings write.
inline constexpr const char* kEllipsoidWindow = window_names::kSingleEllipsoid;
inline constexpr const char* kGridSearchWindow = window_names::kGridSearchSetup;
inline constexpr const char* kAutoSearchWindow = window_names::kAutoSearchSetup;

// What the drawings read of the search picture when they place the marks: its
// left edge and width in world units, and the size of a handle in world units.
struct PictureScale {
    double left = 0;
    double width = 1;
    double handle_w = 0;
    double handle_h = 0;
};
PictureScale search_picture_scale(State& st);

// A record value as its cell shows it: "####0.00", rounded from its exact
// digits (a centre at 345622.25 shows 345622.25).
std::string setup_cell_text(float value);

// The single ellipsoid of ellipsoid_record: trial ellipse Shape1, tangent-plane
// line Line8 with its handle Shape14, centre cross Line2/Line3 with its handle
// Shape15; cells Label1(1) to Label1(5) of vek_ellipsoid.
void draw_ellipsoid_setup(State& st);

// The grid search of grid_search_record: the two sample ellipses Shape4 and
// Shape5, the tangent-plane line (or the common-point cross Line8/Line9) with
// Shape14, the box of centres Line10(0..3) with its handles Shape6 to Shape13;
// cells Label1(1) to Label1(10) of vek_gridsearch. (y2, z2) is the second sample
// centre as the caller passes it (record cells 6 and 3 for the upper variants,
// 6 and 7 for the lower ones).
void draw_grid_search_setup_upper(State& st, const float& y2, const float& z2);
void draw_grid_search_setup_lower(State& st, const float& y2, const float& z2);
void draw_grid_search_setup_common_upper(State& st, const float& y2, const float& z2);
void draw_grid_search_setup_common_lower(State& st, const float& y2, const float& z2);

// The automatic search of auto_search_record: trial ellipse Shape1 of the
// starting centre, its cross and handle, and the tangent-plane line with Shape14
// (common tangent planes) or the common-point cross Line8/Line9 with Shape14
// (common point); cells Label1(1) to Label1(7) of vek_autosearch.
void draw_auto_search_setup(State& st);
void draw_auto_search_setup_common(State& st);

// What the single-ellipsoid window hides when it closes: the tangent-plane line,
// the centre cross and their handles (Line8, Shape14, Line2, Line3, Shape15); the
// outline of the ellipse stays.
void hide_ellipsoid_handles(State& st);

// Hides every set-up mark of vek_picser (making the window when it does not
// exist); the pointer read-outs stay as they are.
void hide_search_annotations(State& st);

}  // namespace vek
