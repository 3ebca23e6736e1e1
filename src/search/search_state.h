#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

struct SearchState {
    // True while the search progress window vek_searchinfo exists; the main
    // window's exit closes it first.
    Flag search_info_loaded = kFalse;
};

}  // namespace vek
