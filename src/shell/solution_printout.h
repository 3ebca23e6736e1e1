#pragma once
// The text of the solution printout window vek_solprintout, written from the
// results of the last solution each time the window is activated: the totals
// of the lateral force balancing after a balanced Bishop or Janbu solution, the
// solution acceptability indices otherwise.
#include <string>
#include <vector>

namespace vek {

struct State;

struct PrintoutLine {
    std::string text;
    bool heading = false;  // printed with emphasis (bold)
};

struct PrintoutText {
    // The window's caption; empty leaves the caption as it is.
    std::string caption;
    std::vector<PrintoutLine> lines;  // from the top, two empty lines first
};

inline constexpr const char* kLateralEquilibriumCaption = "LATERAL EQUILIBRIUM ESTABLISHED";
inline constexpr const char* kAcceptabilityCaption = "SOLUTION ACCEPTABILITY INDICES";

// lateral_balancing 1.0: the lateral equilibrium table; 0: after Spencer's or
// the Morgenstern-Price method the acceptability table (its thrust-line lines
// only for a one-row grid), after Bishop's or Janbu's nothing (they compute no
// indices); any other value: nothing. The method is the one the solution was
// solved by (solved_conditions), whatever the method menu shows since.
PrintoutText solution_printout_text(const State& st);

}  // namespace vek
