/*
 * Reads a colour number from text, rounding halves to even; non-finite, negative or over 16777215
 * gives black.
 */
#include "render/colour_text.h"

#include <cmath>

#include "platform/numtext.h"

namespace vek {

Colour colour_from_text(const std::string& text) {
    const double v = lenient_value(text);
    if (!std::isfinite(v) || v < 0 || v > 16777215.0) return kBlack;
    return static_cast<Colour>(round_half_even(v));
}

}  // namespace vek
