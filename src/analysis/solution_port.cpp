/*
 * Gives the port asked for, or one shared silent port when null.
 */
#include "analysis/solution_port.h"

namespace vek {

SolutionPort& solution_or_silent(SolutionPort* port) {
    static SilentSolution silent;
    return port != nullptr ? *port : silent;
}

}  // namespace vek
