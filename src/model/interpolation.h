#pragma once
// Surfaces from cross-sections: the elevation of a cross-section based surface at
// every grid node, from its polylines on the cross-sections, by the project's
// interpolation method (1 orthogonal, 2 oblique, 3 axisymmetric).
namespace vek {

struct State;

// X of grid row i and Y of grid column j: grid_xmin + (i - 1) * grid_dx and
// grid_ymin + (j - 1) * grid_dy, worked out in double precision and rounded to a
// 4-byte float. Every routine that stores node_x / node_y takes them from here.
float grid_node_x(const State& st, int i);
float grid_node_y(const State& st, int j);

// y1 + (x - x1) * (y2 - y1) / (x2 - x1) in 4-byte float arithmetic; y1 when x2 == x1
// exactly. Extrapolates as readily as it interpolates.
float linear_interpolate(float x, float x1, float x2, float y1, float y2);

// Index of the section at or left of node_x: the first s in 1..section_count with
// section_x(s) > node_x, minus 1; section_count when none is greater; never below 1.
int find_section_interval(const State& st);

// Index of the point of surface k's line on section s at or left of node_y: the
// first m in 1..n with section_point_y(s, m, k) > node_y, minus 1; n when none is
// greater; never below 1 (also 1 for a line without points).
int find_point_interval(const State& st, int s, int k);

// Fills surface k (rows 1..grid_rows, columns 1..grid_cols) from its lines on the
// cross-sections by interpolation_method; any other method value writes nothing.
// Sets node_x and node_y as it goes. Never reads past the last section or the
// last point of a line: a node beyond them takes the value on the last one, and a
// line without points counts as elevation 0 (orthogonal) or as no line (oblique,
// axisymmetric: nothing is written from it).
void interpolate_surface_from_sections(State& st, int k);

// Every surface 1..last whose input method is cross-sections (0), each as
// interpolate_surface_from_sections fills it, in order. Where the work (surfaces
// times grid nodes) is large, bands of rows of them are interpolated side by side
// on threads_for_work(st.services, work) threads (platform/work_threads.h); the
// surfaces and node_x / node_y are left as one thread leaves them, to the bit.
void interpolate_surfaces_from_sections(State& st, int last);

// The first cross-section the interpolation reads (section 1 alone when
// axisymmetric) on which the sliding surface (surface surface_count) has no line
// of two points or more; 0 when it has such a line on every one of them, so that
// a general sliding surface can be built from its lines. 1 when there is no
// section or no sliding surface at all.
int section_without_sliding_line(const State& st);

}  // namespace vek
