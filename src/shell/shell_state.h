#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

struct ShellState {
    // 0 until the main window's first activation (which shows the title window), then 1.
    std::int16_t title_shown = 0;
};

}  // namespace vek
