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
};

}  // namespace vek
