#pragma once
// Filling a closed polygon given in world coordinates on a section window: the
// points are turned into pixels through the window's own scale box (the box of
// view_left, view_top, view_right, view_bottom) and filled solid in current_colour.
//
// The caller has set the window's scale box from the view box, writes points
// 0..n into polygon_x and polygon_y with point n equal to point 0, sets
// polygon_last_point to n and current_colour to the colour's decimal text, then
// calls the routine of its window. The repeated closing point is not passed on:
// n points are filled and the ring closes from point n-1 to point 0. Afterwards
// the window draws in the world coordinates of the view box again.
namespace vek {

struct State;
class Canvas;

void fill_polygon_section_view(State& st);  // on vek_pic
void fill_polygon_search_view(State& st);   // on vek_picser

// The fill itself on a given picture. A polygon_last_point outside 0..10000 is
// refused (nothing drawn); fewer than two points draw nothing.
void fill_polygon_on(Canvas& canvas, State& st);

}  // namespace vek
