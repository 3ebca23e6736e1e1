#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

struct EditorsState {
    // True while the material editor holds a working copy of the material
    // records and names (model/project_holds.h). Kept for the run, in no file.
    Flag material_copy_held = kFalse;
    // The holds of the other windows that keep a copy of the project
    // (model/project_holds.h): one bit per Holder, and the project (its
    // data_set_generation) each hold was declared on. Kept for the run.
    std::uint32_t window_holds = 0;
    std::uint32_t hold_generation[32] = {};
};

}  // namespace vek
