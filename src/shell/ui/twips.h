#pragma once
// Window layouts are given in twips: 15 to a pixel of a 96-dpi screen.
namespace vek {

constexpr int twips_to_pixels(int twips) { return (twips + 7) / 15; }

}  // namespace vek
