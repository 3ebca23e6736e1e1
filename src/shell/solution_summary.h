#pragma once
// The result summary of a shown solution (printed into the panel Picture2 of
// the solution picture) and the single-column output (into the panel Picture1),
// from the program-wide results of the last solution.
#include <string>
#include <vector>

namespace vek {

struct State;

// One printed line and the font size it is printed in (points; 0 keeps the
// panel's own font).
struct PanelLine {
    std::string text;
    double font_size = 0;
};

// The lines of the result summary: the method and the factor of safety in
// 12-point type, then, in 8-point type, an empty line, lambda (Spencer and
// Morgenstern-Price), volume, weight, unbalanced force, area, active columns,
// rotation angle, axis of rotation, negative normal share, and the water
// thrusts, external forces and earthquake acceleration where they are not 0.
// Reads negative_normal_percent as it stands. A failed solution (its factor
// of safety left at 0) shows kNoFactorOfSafetyLine in place of the factor and
// no lambda. Printed, a line wider than its panel is broken at a blank and
// goes on below (Canvas::print_wrapped), in both panels.
inline constexpr const char* kNoFactorOfSafetyLine = "  No Factor of Safety: the solution failed";
std::vector<PanelLine> solution_summary_lines(const State& st);

// After a shown solution: makes the read-outs Label1 and Label2 of vek_picsol
// visible, turns negative_normal_force into negative_normal_percent of the
// slide weight (when the weight is above 0; otherwise the earlier share stays),
// prints the summary into Picture2, and then, when a rotation angle was used,
// sets it back to 0 and disables the Solve menu, which a submerged toe disables
// too (a sliding-surface window enables it again).
void print_solution_summary(State& st);

// The grid node whose cell holds the plan point (p, q), p a model Y and q a
// model X: j = (p - grid_ymin) / grid_dy rounded (halves to even) + 1, i the same
// along X (1 on a one-row grid). False when it lies outside the grid.
bool column_at(const State& st, float p, float q, int& i, int& j);

// The lines of the single-column output for the plan point (p, q): the heading
// and the pointer's position; for a node of the grid its base angles, stresses
// and pore pressure; for a column of the sliding mass also its material or
// discontinuity, strength and local factor of safety (and the interslice
// function f after a Spencer or Morgenstern-Price solution).
std::vector<std::string> single_column_lines(const State& st, float p, float q);

// A click on the plan: shows Picture1 when it is hidden, hides the hint
// Label5, clears Picture1 and prints the single-column output in its own font;
// then the default mouse pointer.
void print_single_column_output(State& st, float p, float q);

}  // namespace vek
