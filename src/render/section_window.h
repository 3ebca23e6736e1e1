#pragma once
// What the section and plan window vek_pic does on its events, apart from the
// window itself: the main caption on activation, the pointer read-out and the
// scroll bar that steps the section. The window calls these; tests call them too.
#include <string>

namespace vek {

struct State;

// Names of the controls of vek_pic: the scroll bar that steps the section and its
// position label, and the pointer read-outs (across, then Z).
inline constexpr const char* kPicSectionScroll = "HScroll1";
inline constexpr const char* kPicSectionLabel = "Label1";
inline constexpr const char* kPicReadoutAcross = "Label3";
inline constexpr const char* kPicReadoutZ = "Label4";

// Captions of vek_pic naming what is on display.
inline constexpr const char* kPicLongitudinal = "LONGITUDINAL SECTION";
inline constexpr const char* kPicLateral = "LATERAL SECTION";
inline constexpr const char* kPicPlan = "PLAN VIEW";

// Activation: while the scroll bar is visible a section caption sets the main
// caption and view_code (1 or 2); "PLAN VIEW" sets the plan's main caption and
// leaves view_code.
void section_window_activated(State& st);
// The main caption of what the section window shows, as at its activation,
// without changing view_code.
void section_window_main_caption(State& st);

// The read-out value of a pointer coordinate: Int(10 v + 1) / 10 in 4-byte floats
// (Int the largest whole number not above), so 12.30 and 12.34 both give 12.4.
float pointer_readout_value(float v);

// Pointer at world (x, y): with view_code 1 Label3 " Y = " and Label4 " Z = ", with
// view_code 2 " X = " and " Z = ", Z in true elevation (y divided by the vertical
// exaggeration). Other view codes change nothing; so does Z while the exaggeration
// is 0 or less.
void section_pointer_moved(State& st, float x, float y);

// A change of HScroll1 to `value`: when skip_scroll_change is True it only clears
// it; otherwise view_code 1 redraws the longitudinal section of that grid row and
// view_code 2 the lateral section of that grid column (the value held to the grid).
void section_scroll_changed(State& st, int value);

// Moves HScroll1 from the program (not the user): the move redraws nothing and
// leaves skip_scroll_change False, so the user's next scroll is never swallowed.
void set_section_scroll_value(State& st, int value);

}  // namespace vek
