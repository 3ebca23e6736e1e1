#pragma once
// Bishop's simplified method (analysis_method 1: moment equilibrium about the
// horizontal axis through moment_centre_y, moment_centre_z) and Janbu's
// simplified method (2: force equilibrium along the direction of sliding, -Y,
// without a correction factor), in three dimensions, or in two when the grid has
// one row.
namespace vek {

struct State;
struct ColumnReach;

// Solves the sliding surface now built, prepared and checked on the grid.
// Results: factor_of_safety (Janbu's value under method 2; 0 when the solution
// fails, is aborted or does not converge), janbu_factor_of_safety, the totals of
// the sliding mass, the per-column and per-row arrays, and the warnings appended
// to the solution message list. show_solution is False afterwards, whatever the
// way out. The built surface is left as it was.
void solve_bishop_janbu(State& st);

// The same solution for a search trial, visiting only the rows and columns of
// `reach`, which must hold every node that is active or holds sliding mass
// (see ColumnReach in column_model.h; the builders report it). The results are
// those of the whole-grid solution, bit for bit, at every active column and in
// every total, but nothing is written at an inactive node: the per-column
// results of inactive columns (cleared to 0 by the whole-grid solution) keep
// what they held, and col_weight is cleared only within the box. Every
// iteration and the yields visit only the rows of the box; once a solution the
// rows outside are looked at for the water thrusts they add.
void solve_bishop_janbu(State& st, const ColumnReach& reach);

// Texts of the failures that end a solution with factor of safety 0.
inline constexpr const char* kNotConverging = "THIS SOLUTION IS NOT CONVERGING, TRY A DIFFERENT METHOD";
inline constexpr const char* kZeroDrivingForce = " ERR - ZERO DRIVING FORCE ";
inline constexpr const char* kZeroResistingForce = " ERR - ZERO RESISTING FORCE ";
inline constexpr const char* kNoActiveColumns = " ERR - NO ACTIVE COLUMNS ";
inline constexpr const char* kNoFiniteFactor = " ERR - NO FINITE FACTOR OF SAFETY ";
// The analysis takes the mass to slide toward -Y: a slope that falls toward +Y
// drives the wrong way and ends here, so the text says so.
inline constexpr const char* kNoPositiveFactor =
    " ERR - NO POSITIVE FACTOR OF SAFETY - SLIDING IS ANALYSED TOWARD -Y ONLY: THE SLOPE MUST FALL TOWARD -Y"
    " (EDIT > GEOMETRY OPTIONS > MIRROR TURNS A PROJECT ROUND) ";
inline constexpr const char* kNotEnoughMemory = " ERR - NOT ENOUGH MEMORY FOR THIS SOLUTION ";

// The iteration limit of one pass.
inline constexpr int kMaxPassIterations = 50;

// What follows an iteration whose factor of safety went from `previous` to
// `current`: the limit is tested before convergence, so iteration 51 fails even
// when its change is within the tolerance 0.002.
enum class IterationOutcome { Continue, Converged, NotConverging };
IterationOutcome iteration_outcome(int iteration, float previous, float current);

}  // namespace vek
