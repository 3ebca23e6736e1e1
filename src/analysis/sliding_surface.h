#pragma once
// The sliding surface on the grid: building it (single ellipsoid, wedge planes and
// their composites), making it ready for a solution (hard layers, tension crack,
// base inclinations, axis of rotation), checking it against the geometry, and the
// solution message list that the check restarts and the solvers append to.
//
// The sliding surface is surface `surface_count` of `surface_elevation`; the ground
// is surface `layer_count`. None of these routines opens a window: the busy pointer
// is reached through st.services.pointer, so they run headless in tests and in the
// search.
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class RowBands;
class RowHelp;

struct State;
struct ColumnReach;

// --- Builders ---------------------------------------------------------------

// Every builder writes the base inclinations (the angles, which the
// single-column output shows) and beside them their tangents, the slopes of
// the surface (col_base_slope_x/y), from which the solutions take the base
// geometry without trigonometry.

// Sets the sliding-surface elevation, the discontinuity index and both base
// inclinations (and slopes) to 0 at every node (rows 1..grid_rows, columns 1..grid_cols).
void clear_sliding_surface(State& st);

// Builds the single ellipsoid of the trial parameters (centre trial_centre_x/y/z,
// radius trial_radius along Y and Z, trial_aspect_ratio times that along X), kept
// at or below the ground, and puts the axis of rotation at its centre.
void build_ellipsoid_surface(State& st);

// Lays the wedge planes over the current sliding surface (from -1e8 at every node
// when surface_type is 2, a wedge alone): the upper envelope of the starting
// surface and the planes, never above the ground.
void build_wedge_surface(State& st);

// An ellipsoid is as long along X as its aspect ratio times its width: a ratio
// of 0 or below (or not a number) builds no ellipsoid. The refusal the set-up
// windows give at Continue, naming the cell (`cell`, its caption without the
// colon); "" when the ratio can be used.
std::string aspect_ratio_refusal(std::string_view cell, float ratio);

// --- Preparation ------------------------------------------------------------

// Lifts the surface 0.01 above every hard layer it reaches (friction angle above
// 80 degrees; then the axis and the inclinations are recomputed) and cuts the
// tension crack, writing the crack water thrust of every grid row.
void prepare_sliding_surface(State& st);

// Lowers the surface to the ground wherever it lies above it and derives the base
// inclinations of every column from the surface by finite differences.
void compute_base_inclinations(State& st);

// Axis of rotation (moment_centre_y, moment_centre_z) of a surface that is not a
// single ellipsoid, from the toe, middle and crest of the sliding mass. Leaves the
// axis unchanged when there is no sliding mass, for a single ellipsoid, and when
// the three points lie at one level.
void compute_rotation_axis(State& st);

// The sliding surface in its slot made ready as a general surface: surface_type
// 4, prepared (hard layers, tension crack), clipped to the ground with its base
// inclinations, and its own axis of rotation.
void ready_general_surface(State& st);

// The sliding surface just read from its grid file made ready to solve: the
// layer tops and piezometric surfaces brought up to date first (while a project
// is opened they have not been built, and a grid of other counts has just
// cleared them), then ready_general_surface; sliding_surface_defined and
// sliding_surface_from_grid_file set, pending_action 0. Draws nothing and leaves
// the menus alone (the grid-file commands do that).
void ready_sliding_surface_from_grid_file(State& st);

// The surfaces rebuilt (rebuild_all_surfaces) and the sliding surface on show
// built again over them: the layer windows, the cross-section positions and the
// interpolation method rebuild every surface when they close, and the rebuild
// interpolates the sliding-surface slot from the cross-sections whatever surface
// it holds. An ellipsoid, wedge planes or their composite is built again from its
// definition (the trial parameters and the planes), a general surface given by
// cross-sections made ready again (with its planes for a composite); a surface
// read from its grid file is not touched by the rebuild and stays as it is. A
// surface that cannot be built again (a general surface whose cross-sections no
// longer hold a line on every section, or a kind not known here) is cleared and
// marked undefined, with Solve and the searches disabled.
void rebuild_surfaces_keeping_sliding_surface(State& st);

// The sliding surface on show built again from what it was built from, and
// made ready, as the set-up's Continue (or the read of its grid file) built
// it: a single ellipsoid from the trial parameters, wedge planes (over the
// ellipsoid for a composite) from the planes, a general surface from its
// cross-sections or from what its grid file gave when it was read (then the
// planes for a composite). So a solution works from the project as it is now:
// the hard layers, the tension crack and its water thrust, the layer tops,
// the unit weight of water and the grid as they are, whatever changed since
// the surface was built. Every value is the one that Continue gives on the
// project as it is. "" when it was built; otherwise why it cannot be (a
// general surface whose sections no longer hold a line on every section, one
// read from a grid file whose values are not at hand for this grid, a kind
// not known here), and nothing is changed.
std::string build_sliding_surface_again(State& st);

// --- Check and results --------------------------------------------------------

// Restarts the solution message list, then tests that the surface cuts into the
// ground and stays off the grid's edges; sets trial_failed when it cannot be
// solved. A warning the preparation left for this surface is kept (see .cpp).
void check_sliding_surface(State& st);

// Clears the skip flags of every external force and the per-row toe and crack
// water thrusts (their elevations and positions stay).
void reset_force_results(State& st);

// --- One search trial ----------------------------------------------------------
//
// A search builds thousands of ellipsoids on one grid. Its trials use these
// versions, which touch only the box of nodes a trial can reach, and give the
// same surface, preparation and check as the whole-grid routines, provided
// that every node outside the box already holds the ground as its sliding
// surface, with zero inclinations and no discontinuity (restore_ground_surface
// puts that back where the previous trial built).

// Whether the trial versions stand for the whole-grid ones: a single ellipsoid
// (no wedge planes) and no hard layer below the ground (which lifts the surface
// at nodes outside any box).
bool trial_reach_applies(const State& st);

// The box of nodes the ellipsoid of the trial parameters can lower below the
// ground: the rows within A R of the centre X and the columns within R of the
// centre Y, with one more on each side, clipped to the grid; empty when the
// ellipsoid has no inside.
ColumnReach ellipsoid_reach(const State& st);

// The ground as the sliding surface, with zero inclinations and slopes and no
// discontinuity, at the nodes of `box` (what clearing and building an
// ellipsoid leave where it does not reach). Without `with_angles` the angles
// are left as they are: where the nodes were last built without them, they
// are 0 already.
void restore_ground_surface(State& st, const ColumnReach& box, bool with_angles = true);
// The same nodes put back without touching anything else of the state (the
// tension crack's flag stays as it is).
void restore_ground_nodes(State& st, const ColumnReach& box, bool with_angles = true);

// restore_ground_surface(st, ground) and then build_ellipsoid_surface(st,
// box), with the same results, the work at the nodes handed to `bands` a band
// of rows at a time (each node is put back, then built, by one band).
void build_ellipsoid_surface_in_bands(State& st, const ColumnReach& ground, const ColumnReach& box, RowBands& bands);

// build_ellipsoid_surface at the nodes of `box` only (which must hold
// ellipsoid_reach); the pointer is left alone. Without `with_angles` the base
// inclinations (the angles) are neither written nor read at any node of the
// box, only their slopes, which are all a solution reads: a search's trials,
// whose angles nothing reads, save the arc tangents (the surfaces a search
// builds in the project for its drawing and at its end have them). The angles
// of a box so built are then those it had, 0 where its nodes were put back
// with their angles or last built without them.
void build_ellipsoid_surface(State& st, const ColumnReach& box, bool with_angles = true);

// prepare_sliding_surface when trial_reach_applies, cutting the tension crack
// within `box` (the crack thrust of every row is still written).
void prepare_sliding_surface(State& st, const ColumnReach& box);

// check_sliding_surface, looking for the cut into the ground within `box`.
void check_sliding_surface(State& st, const ColumnReach& box);

// --- Trials of composite surfaces and hard layers --------------------------------
//
// A composite surface (the ellipsoid with wedge planes) and a hard layer
// change the surface only where the ellipsoid cuts the ground: outside its box
// the planes meet the ground at most (the surface stays the ground), and a
// hard layer that reaches the ground lifts the surface 0.01 above it, which
// the preparation lowers to the ground again. What reaches a trial's results
// from outside the box is only whether any node was lifted (the inclinations
// are then taken from the surface by differences) and, for a composite
// surface, the lifted nodes' share of the axis of rotation; neither depends on
// the trial, so it is found once (GroundLift). The inclinations and
// discontinuity codes the whole-grid routines leave at ground nodes outside
// the box are never read by a solution over the box, and stay 0 there.

// Whether a search's trials are built over their box, with the versions
// below where trial_reach_applies does not hold: a single ellipsoid or an
// ellipsoid with wedge planes (surface_type 1 or 3), with hard layers or not.
bool trial_box_applies(const State& st);

// The nodes of the ground a hard layer lifts: where a node that holds the
// ground as its sliding surface is lifted by prepare_sliding_surface (its
// elevation after the lift), or would add to the axis of rotation's sum of
// depths (a ground that is not a finite number).
struct GroundLift {
    struct Node {
        int row = 0, col = 0;
        float zs = 0;         // the surface there after the lift
        bool lifted = false;  // a hard layer lifted it
    };
    bool made = false;
    bool any_hard_layer = false;
    std::vector<Node> nodes;     // row by row, in column order
    std::vector<int> row_first;  // row i's nodes: row_first[i] .. row_first[i + 1] - 1
    // For the axis of rotation of a composite surface, which takes the lowest
    // surface of one column over every row: the lifted ground (the surface
    // outside a trial's box) of column j, lowest over rows 1..i as the axis
    // takes it from 999999 (lowest_before, i = 0..rows) and first lowest over
    // rows i..rows (lowest_after, i = 1..rows + 1, +infinity past the last
    // row); row i's values at i * (cols + 1) + j. Made for a composite surface
    // only; where they are not made for this grid, the axis walks the column.
    int rows = 0, cols = 0;
    std::vector<float> lowest_before, lowest_after;
};
// Finds them over the whole grid (once: the ground and the layers do not
// change while a search runs).
void find_ground_lift(const State& st, GroundLift& lift);

// build_wedge_surface at the nodes of `box` only, for a composite surface whose
// ellipsoid build_ellipsoid_surface(st, box) has just built.
// `with_angles` as for build_ellipsoid_surface.
void build_wedge_surface(State& st, const ColumnReach& box, bool with_angles = true);

// prepare_sliding_surface for a trial built within `box` (surface_type 1 or 3)
// on the ground everywhere else, with or without hard layers (`lift`: what
// find_ground_lift found on this grid): the surface, the inclinations within
// the box, the axis of rotation, the crack and the crack thrusts are those of
// the whole-grid routine. Reads the sliding surface within the box, and where
// the tension crack's thrusts read it (as prepare_sliding_surface(st, box)).
// `with_angles` as for build_ellipsoid_surface.
void prepare_sliding_surface(State& st, const ColumnReach& box, const GroundLift& lift, bool with_angles = true);

// A search trial's surface over `box`, where the trial before it built over
// `ground` (with its angles when `ground_angles`): what
// restore_ground_surface(st, ground, ground_angles) and
// build_ellipsoid_surface(st, box, with_angles) leave, followed where
// trial_reach_applies by prepare_sliding_surface(st, box), and otherwise by
// build_wedge_surface(st, box, with_angles) for a composite surface and
// prepare_sliding_surface(st, box, lift, with_angles); every value to the bit.
// The work at the nodes (each node put back, built, laid over by the planes
// and lifted by itself; then, when the surface is lifted anywhere, lowered to
// the ground and inclined from its neighbours) is shared with the threads
// `help` gives (nullptr: none) a band of rows at a time when the box is large
// enough (share_rows); the axis of rotation, whose sums run node after node,
// and the tension crack are worked out here. Returns a box of the nodes that
// may now hold sliding mass or differ from the ground (the box clipped to the
// grid; where trial_reach_applies, only the nodes the ellipsoid lowered: a
// solution's reach, and the ground the next trial puts back).
ColumnReach build_trial_surface(State& st, const ColumnReach& ground, bool ground_angles, const ColumnReach& box,
                                bool with_angles, const GroundLift& lift, RowHelp* help);

// --- Solution message list ----------------------------------------------------

// Capacity of the solution message list (entries 1..5000).
inline constexpr int kMaxSolutionMessages = 5000;

// Appends a message as the new last entry. When the list is full the message is
// dropped and false is returned; the list and its count stay as they are.
bool add_solution_message(State& st, std::string_view text);

// Empties the list (the count becomes 0; old texts are overwritten later).
void restart_solution_messages(State& st);

// Cuts the list back to its first `count` entries (no effect when it is shorter).
void truncate_solution_messages(State& st, int count);

}  // namespace vek
