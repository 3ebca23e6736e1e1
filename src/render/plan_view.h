#pragma once
// The plan views: the column assembly on vek_pic and the frame of the plan of
// active columns on vek_picsol. Y runs across (growing to the right), X up.
namespace vek {

struct State;
class Canvas;

// Shows and raises vek_pic, hides its section controls, and draws the plan grid
// (every row and column line) with the cross-sections as thick labelled lines;
// captions "PLAN VIEW" and the main window's plan suffix. view_code is left as it is.
void draw_plan_view(State& st);

// Fits the plan grid into the right 77 % of vek_picsol and leaves that window's
// scale box on world plan coordinates for the solvers' columns; draws the grid's
// outline and the cross-sections with their X; sets the main caption. The view box
// of the other views (view_left .. view_bottom) is kept.
void draw_active_columns_frame(State& st);

// The two drawings on a given picture (the routines above find theirs through the
// views port); used for the printed report too.
void draw_plan_view_on(Canvas& canvas, State& st);
void draw_active_columns_frame_on(Canvas& canvas, State& st);

}  // namespace vek
