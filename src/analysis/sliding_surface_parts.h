#pragma once
// What the builders of the sliding surface share (sliding_surface.cpp and the
// builders of each kind in sliding_surface_*.cpp): whether the grid arrays are
// sized, the busy pointer, the hard layers, the tension crack, the inclinations
// and the axis of rotation over a box, and the node builders of the ellipsoid
// and the wedge planes that the trial surfaces take row by row.
//
// Angles in degrees are turned into radians with pi taken as 3.14; the
// complementary angle of a wedge plane takes 3.1415/2 and a vertical chord of the
// axis construction 3.14/2, as the stored projects were computed.
#include <cstdint>

#include "analysis/sliding_surface.h"

namespace vek {

struct State;
struct ColumnReach;

namespace surface_parts {

inline constexpr double kPi314 = 3.14;
inline constexpr double kPi31415 = 3.1415;

// The grid arrays cover the grid and the surfaces the counts name. A state whose
// arrays were never sized (or sized for another grid) is left alone.
bool grid_ready(const State& st);
// The row arrays (the crack thrusts) cover the grid's rows.
bool rows_ready(const State& st);
// Shows the busy pointer unless it already shows.
void busy_if_not_already(State& st);
// Restores the default pointer only while a view is current.
void restore_if_view(State& st);

// Whether layer `layer` (below the ground) is a hard layer.
bool is_hard_layer(const State& st, int layer);
// The tension crack of the surface now built, cut within `box`
// (sliding_surface.cpp).
void cut_tension_crack(State& st, const ColumnReach& box);

// The axis of rotation of the surface lifted by `lift`, the box holding the
// trial's nodes.
void rotation_axis_in(State& st, const ColumnReach& box, const GroundLift& lift);
// The nodes of rows first_row..last_row of the box lowered to the ground.
void lower_to_ground(State& st, const ColumnReach& box, int first_row, int last_row);
// The inclinations of the nodes of rows first_row..last_row of the box.
void inclinations_in_rows(State& st, const ColumnReach& box, int first_row, int last_row, bool with_angles);
// The base inclinations within the box, the ground being the surface outside.
void base_inclinations_in(State& st, const ColumnReach& box, bool with_angles = true);

// The ellipsoid of the trial parameters at the nodes of `box`
// (sliding_surface_ellipsoid.cpp). Returns the box of the nodes it lowered
// below the ground (empty: none); every other node of `box` it left holding
// the ground, with zero slopes and no discontinuity.
ColumnReach build_ellipsoid_nodes(State& st, const ColumnReach& box, bool with_angles);

// restore_ground_nodes over rows first_row..last_row of `ground`, except at
// the nodes `box` holds (both clipped to the grid): for a build that goes on
// to write every node of the box with build_ellipsoid_nodes, which leaves a
// node the same whatever the ground put there before, unless the ground
// zeroes angles the build does not write (`with_angles` without the build's
// angles): the caller then puts back the whole of `ground`.
void restore_ground_beside(State& st, const ColumnReach& ground, const ColumnReach& box, int first_row, int last_row,
                           bool with_angles);

// A wedge plane as the builder lays it: its inclinations (the stored angles,
// worked out from its dip and dip direction), their slopes, a point of it and
// its discontinuity code (sliding_surface_wedge.cpp).
struct WedgePlane {
    float ax = 0, ay = 0;
    double sx = 0, sy = 0;
    double px = 0, py = 0, pz = 0;
    std::int16_t code = 0;
    float stored_ax = 0, stored_sx = 0, stored_sy = 0;
};
// Wedge plane n of the state.
WedgePlane wedge_plane(const State& st, int n);
// The planes a builder lays: plane_count of them, no more than the state holds.
int wedge_plane_count(const State& st);
// Wedge plane `p` laid over the surface at the nodes of rows first_row..
// last_row and columns first_col..last_col (within the grid).
void lay_wedge_plane(State& st, const WedgePlane p, int first_row, int last_row, int first_col, int last_col,
                     bool with_angles);

}  // namespace surface_parts

}  // namespace vek
