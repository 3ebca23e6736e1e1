#pragma once
// The grid-file commands: a surface read from its grid file by the layer,
// piezometric and general sliding-surface windows, and the sliding surface so
// read made ready to solve and shown. The reading itself (the file's layout,
// its questions and refusals) is model/grid_file.h's.
#include <string>

namespace vek {

struct State;

// Reads the grid file `file_name` into surface k (1..surface_count) with
// read_grd_values, the file looked for beside the project file
// (data_file_path) as locate_grid_file says.
//
// For the sliding surface (k = surface_count), once its values are read,
// finish_grid_sliding_surface: the layer tops and piezometric surfaces are
// first brought up to date, then the surface is prepared (hard layers, tension
// crack), clipped to the ground with its base inclinations, given its axis of
// rotation, the force scale computed, sliding_surface_defined set, the slot
// marked as holding the file's surface (sliding_surface_from_grid_file),
// pending_action set to 0, the Solve menu and its Single Trial Surface item
// enabled, the general sliding-surface window closed and the isometry of the
// surface drawn.
void read_grd_file(State& st, const std::string& file_name, int k);

// The work for the sliding surface after its grid file was read (see
// read_grd_file), also for a project just opened whose sliding surface came
// from its grid file; a failure in it is reported as a wrong grid file.
void finish_grid_sliding_surface(State& st);

// The sliding surface in its slot made ready as a general surface
// (ready_general_surface) and the force scale computed.
void make_general_surface_ready(State& st);

}  // namespace vek
