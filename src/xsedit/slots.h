#pragma once
// The bounds the cross-section editor checks its indices against: the slots of
// its working copy (lines and points) and of the project's section arrays.
#include "model/state.h"

namespace vek::xsedit_slots {

inline constexpr int kLineSlots = kXseditLineSlots;
inline constexpr int kPointSlots = kXseditPointSlots;
inline constexpr int kSectionSlots = decltype(ModelState::section_x)::upper();
inline constexpr int kMethodSlots = decltype(ModelState::surface_input_method)::upper();

}  // namespace vek::xsedit_slots
