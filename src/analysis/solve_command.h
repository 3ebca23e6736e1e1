#pragma once
// The command-line solution of a whole project file, without windows:
//
//   vek-solve FILE [--method bishop|janbu|spencer|morgenstern-price]
//                  [--surface ellipsoid|file]
//
// Reads the project data file as File > Open does, rebuilds the surfaces, builds
// the sliding surface (by default the single ellipsoid stored in the file, as the
// single-ellipsoid window's Continue builds it: the stored centre, the radius from
// the centre down to the tangent plane, the stored aspect ratio; with
// `--surface file` the general sliding surface the file defines by its
// cross-sections or its grid file), prepares and checks it, solves it silently
// and writes one "name value" line each for factor_of_safety,
// lambda_coefficient, iteration_count, active_column_count, slide_volume,
// slide_weight, solution_message_count and solve_seconds, then the solution
// messages, one a line. Message boxes go to the error stream.
//
// Exit status: 0 for a solution, 1 when the surface or its solution failed
// (factor of safety 0), 2 for a bad file or argument.
#include <iosfwd>

namespace vek {

int run_solve_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vek
