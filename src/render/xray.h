#pragma once
// The x-ray view: the model as a stack of longitudinal sections, one per grid
// row, drawn one per tick of the window's timer Timer2 on vek_picxray: the last
// row (the back) first, highest and at its true Y, each following row a step
// further right and lower, down to row 1 (the front). Layer tops and the sliding
// surface are drawn as lines (piezometric surfaces are not), with the row's
// external forces and water thrusts as arrows. Nothing is erased between ticks.
//
// States: running (Timer2 on, Stop visible), stopped (Timer2 off, Continue
// visible), finished (Timer2 off, both buttons hidden). start_xray_view enters
// running from any state.
namespace vek {

// Names of the controls of vek_picxray: Stop, Continue and the timer that draws a
// row per tick.
inline constexpr const char* kXrayStop = "Command1";
inline constexpr const char* kXrayContinue = "Command2";
inline constexpr const char* kXrayTimer = "Timer2";

struct State;

// Clears vek_picxray, fits the stack into it, stores the steps, offsets and the
// row counter (xray_row = grid_rows), shows Stop, starts Timer2 and sets the main
// window's caption. The view box is left holding the x-ray fit.
void start_xray_view(State& st);

// One tick: draws grid row xray_row and moves on to the row in front of it; the
// tick that draws row 1 finishes the animation. A row counter outside the grid
// (the grid changed under a running view) finishes it without drawing.
void xray_tick(State& st);

// The Stop and Continue buttons.
void xray_stop(State& st);
void xray_continue(State& st);

}  // namespace vek
