#pragma once
// Colours kept as the decimal text of a colour number (red in the low byte).
#include <string>

#include "platform/canvas.h"

namespace vek {

// The colour number that the text holds; a text that holds no colour number
// (empty, negative, beyond 16777215, not a number) gives black.
Colour colour_from_text(const std::string& text);

}  // namespace vek
