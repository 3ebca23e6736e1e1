#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

struct AnalysisState {
    // Sliding-surface check: True when the surface cannot be solved.
    Flag trial_failed = kFalse;
    // The last preparation found the tension crack deeper than the slide; the
    // check passes its warning on with the solution messages.
    Flag tension_crack_too_deep = kFalse;
};

}  // namespace vek
