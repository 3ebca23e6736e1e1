#pragma once
// A small project for the cross-section editor tests, every value chosen so
// that views, captions and profiles can be worked out by hand.
//
// Grid: 5 rows at X = 0, 10, 20, 30, 40 and 11 columns at Y = 0, 10, ..., 100.
// Surfaces (NL = 3 layers, NP = 1 piezometric surface, NS = 5), elevations at
// row i, column j:
//   1 top of layer 1   10
//   2 top of layer 2   15 + (j - 1) + (i - 1) / 2   (a grid file when asked)
//   3 ground surface   30
//   4 piezometric      25
//   5 sliding surface  28
// Elevation range 10 .. 30. Three sections at X = 0, 20, 40; on each section s
// line k has three points at Y = 10, 50, 90 with Z = 10 k + s.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/canvas.h"

namespace vek::test {

inline constexpr Colour kLayer1Colour = 0x008000;
inline constexpr Colour kLayer2Colour = 0x008080;
inline constexpr Colour kGroundColour = 0x800000;
inline constexpr Colour kPiezoColour = 0xFF0000;
inline constexpr Colour kWaterColour = 0xFFFF00;
inline constexpr Colour kSlidingColour = 0x800080;
inline constexpr Colour kSelectedColour = 0x0000FF;

// The points (Y, Z) of a line of the editor's working copy.
using LinePoints = std::vector<std::pair<float, float>>;

inline LinePoints line_points(const State& st, int k) {
    LinePoints out;
    for (int i = 1; i <= st.line_point_count(k); ++i) out.emplace_back(st.line_point_y(k, i), st.line_point_z(k, i));
    return out;
}

// Line k of the working copy set to pts (the point table is left as it is).
inline void set_line_points(State& st, int k, const LinePoints& pts) {
    st.line_point_count(k) = static_cast<std::int16_t>(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        st.line_point_y(k, static_cast<int>(i + 1)) = pts[i].first;
        st.line_point_z(k, static_cast<int>(i + 1)) = pts[i].second;
    }
}

inline float editor_elevation(int i, int j, int k) {
    switch (k) {
    case 1: return 10.0f;
    case 2: return 15.0f + static_cast<float>(j - 1) + static_cast<float>(i - 1) / 2.0f;
    case 3: return 30.0f;
    case 4: return 25.0f;
    case 5: return 28.0f;
    default: return 0.0f;
    }
}

struct EditorProject {
    std::unique_ptr<State> st = std::make_unique<State>();
    RecordedMainWindow main;

    explicit EditorProject(bool sliding = true) {
        State& s = *st;
        s.layer_count = 3;
        s.piezo_surface_count = 1;
        s.material_count = 3;
        s.layer_piezo_count = 4;
        s.surface_count = 5;
        s.max_line_points = 50;
        s.grid_rows = 5;
        s.grid_cols = 11;
        s.grid_xmin = 0;
        s.grid_xmax = 40;
        s.grid_ymin = 0;
        s.grid_ymax = 100;
        s.grid_dx = 10;
        s.grid_dy = 10;
        s.base_z = 0;
        s.vertical_exaggeration = 1;
        s.interpolation_method = 1;
        allocate_grid_arrays(s);
        for (int k = 1; k <= 5; ++k)
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 11; ++j) s.surface_elevation(i, j, k) = editor_elevation(i, j, k);
        s.sliding_surface_defined = sliding ? kTrue : kFalse;
        s.section_count = 3;
        for (int sec = 1; sec <= 3; ++sec) {
            s.section_x(sec) = static_cast<float>(20 * (sec - 1));
            for (int k = 1; k <= 5; ++k) {
                s.section_point_count(sec, k) = 3;
                for (int m = 1; m <= 3; ++m) {
                    s.section_point_y(sec, m, k) = static_cast<float>(10 + 40 * (m - 1));
                    s.section_point_z(sec, m, k) = static_cast<float>(10 * k + sec);
                }
            }
        }
        s.material_names(1) = "Bedrock";
        s.material_names(2) = "Clay";
        s.material_names(3) = "Fill";
        for (int k = 1; k <= 3; ++k) s.material_type(k) = kCoulomb;
        s.layer_colours(1) = std::to_string(kLayer1Colour);
        s.layer_colours(2) = std::to_string(kLayer2Colour);
        s.layer_colours(3) = std::to_string(kGroundColour);
        s.piezo_colours(1) = std::to_string(kPiezoColour);
        s.piezo_colours(13) = std::to_string(kWaterColour);
        s.colour_sliding_surface = std::to_string(kSlidingColour);
        s.colour_selected_layer = std::to_string(kSelectedColour);
        s.data_file_path = "C:\\DAM.VEK";
        s.current_section = 1;
        main.set_caption("BREVA_W          File C:\\DAM.VEK         ISOMETRY, LAYER  3");
        s.services.main_window = &main;
    }
    State& operator*() { return *st; }
    State* operator->() { return st.get(); }
};

}  // namespace vek::test
