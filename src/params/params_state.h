#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

struct ParamsState {
    // True while the wedge planes window holds its working copy of the planes,
    // discontinuity codes included (model/project_holds.h). Kept for the run,
    // in no file.
    Flag wedge_copy_held = kFalse;
};

}  // namespace vek
