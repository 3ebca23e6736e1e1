#pragma once
// Fitting the world into a drawing window, the elevation range of the surfaces,
// and the steps that every view routine shares (scale box, main caption).
//
// Every view runs the same order: show and raise its window (where it does), the
// busy pointer (plan, isometry), set fit_margin, clear, compute the elevation range
// (sections, isometry, x-ray, editor), set the data extents and the window size,
// fit, set the window's scale box from the fitted view box, draw, and set the
// main window's caption to view_caption_prefix() + the view's suffix.
#include <string>

namespace vek {

struct State;
class Canvas;

// Suffixes of the main window's caption, one per view (nine blanks first).
inline constexpr const char* kCaptionPrefix = "BREVA_W          File ";
inline constexpr const char* kSuffixLongitudinal = "         LONGITUDINAL CROSS-SECTION";
inline constexpr const char* kSuffixLateral = "         LATERAL CROSS-SECTION";
inline constexpr const char* kSuffixPlan = "         PLAN, COLUMN ASSEMBLY";
inline constexpr const char* kSuffixActiveColumns = "         PLAN OF ACTIVE COLUMNS";
inline constexpr const char* kSuffixIsometry = "         ISOMETRY, LAYER ";
inline constexpr const char* kSuffixXray = "         X-RAY VIEW";

// "BREVA_W          File " followed by the data file's path.
std::string view_caption_prefix(const State& st);
// Sets the main window's caption to the prefix followed by the suffix.
void set_view_main_caption(State& st, const std::string& suffix);

// The view box from the fit inputs (data_*, window_*, fit_margin): the aspect ratio
// kept, the fitted axis with fit_margin of the drawing area on both sides, the other
// axis centred; writes view_left, view_bottom, view_right, view_top, pick_tolerance.
// All in 4-byte floats. Checks nothing: a zero window or data width gives an empty
// or non-finite box, which apply_view_box refuses.
void fit_scale_box(State& st);

// The cross-section editor's twin: same scale, the slack on the left (height
// fitted) or above the data (width fitted); writes level 3 of zoom_left,
// zoom_bottom, zoom_right and zoom_top and nothing else.
void fit_scale_box_editor(State& st);

// elevation_min and elevation_max over surfaces 1..surface_count (1..surface_count-1
// while no sliding surface is defined) and every grid node; the minimum is raised
// to base_z when below it. Surfaces or nodes that the grid arrays do not hold are
// not read.
void compute_elevation_range(State& st);

// Sets the canvas's scale box to (view_left, view_top)-(view_right, view_bottom).
// False, and the canvas's box unchanged, when that box is empty or not finite (a
// window of zero size, or no data width): the view then draws nothing.
bool apply_view_box(Canvas& canvas, const State& st);

}  // namespace vek
