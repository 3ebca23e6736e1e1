#pragma once
// The bounds the cross-section editor checks its indices against: the slots of
// its working copy (lines and points) and of the project's section arrays.
#include <algorithm>

#include "model/state.h"

namespace vek::xsedit_slots {

inline constexpr int kLineSlots = kXseditLineSlots;
inline constexpr int kPointSlots = kXseditPointSlots;
inline constexpr int kSectionSlots = decltype(ModelState::section_x)::upper();
inline constexpr int kMethodSlots = decltype(ModelState::surface_input_method)::upper();

// Lines 1..line_total that the working copy and the section arrays can hold.
inline int lines_held(const State& st) { return std::clamp<int>(st.line_total, 0, kLineSlots); }

}  // namespace vek::xsedit_slots
