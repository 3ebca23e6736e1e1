#pragma once
// Window layouts are given in twips: 15 to a pixel of a 96-dpi screen.
#include <QRect>

namespace vek {

constexpr int twips_to_pixels(int twips) { return (twips + 7) / 15; }

// A control's place laid out in twips (left, top, width, height), in pixels.
inline QRect twips_rect(int left, int top, int width, int height) {
    return QRect(twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height));
}

}  // namespace vek
