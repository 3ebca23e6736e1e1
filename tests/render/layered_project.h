#pragma once
// A small layered project for the section, isometry and x-ray tests, with every
// value chosen so that the drawings can be worked out by hand.
//
// Grid: 3 rows at X = 0, 10, 20 and 4 columns at Y = 0, 10, 20, 30.
// Surfaces (NL = 2 layers, NP = 1 piezometric surface, NS = 4), at row i, column j:
//   1 top of layer 1     z = 1 + j                 (2, 3, 4, 5)
//   2 ground surface     z = 4 + 2 j + (i - 1)     (row 1: 6, 8, 10, 12)
//   3 piezometric        z = 3 + j                 (4, 5, 6, 7)
//   4 sliding surface    the ground, 3 lower at columns 2 and 3
// Elevation range 2 .. 14 (ground at row 3, column 4).
// Colours: layer 1 green, layer 2 olive, piezometric 1 orange, piezometric 13
// cyan (water), sliding surface magenta.
#include <memory>

#include "model/project_codes.h"
#include "render_test_project.h"

namespace vek::test {

inline constexpr Colour kLayer1 = 0x008000;
inline constexpr Colour kLayer2 = 0x008080;
inline constexpr Colour kPiezo1 = 0x0080FF;
inline constexpr Colour kWaterColour = 0xFFFF00;
inline constexpr Colour kSliding = 0xFF00FF;

inline float layered_elevation(int i, int j, int k) {
    switch (k) {
    case 1: return 1.0f + j;
    case 2: return 4.0f + 2.0f * j + (i - 1);
    case 3: return 3.0f + j;
    case 4: return (j == 2 || j == 3) ? 4.0f + 2.0f * j + (i - 1) - 3.0f : 4.0f + 2.0f * j + (i - 1);
    default: return 0.0f;
    }
}

inline std::unique_ptr<State> make_layered_project(bool sliding = true) {
    auto st = make_plan_project(3, 4, 0, 20, 0, 30, 2, 1);
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j) st->surface_elevation(i, j, k) = layered_elevation(i, j, k);
    st->sliding_surface_defined = sliding ? kTrue : kFalse;
    st->layer_colours(1) = std::to_string(kLayer1);
    st->layer_colours(2) = std::to_string(kLayer2);
    st->piezo_colours(1) = std::to_string(kPiezo1);
    st->piezo_colours(13) = std::to_string(kWaterColour);
    st->colour_sliding_surface = std::to_string(kSliding);
    st->material_type(1) = kCoulomb;
    st->material_type(2) = kCoulomb;
    st->isometry_angle = 30.0f;
    st->data_file_path = "C:\\SLOPE.VEK";
    return st;
}

}  // namespace vek::test
