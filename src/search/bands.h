#pragma once
// Factor-of-safety bands of a search and what the search picture draws with
// them, computed without drawing: the band of a factor of safety and its colour,
// the search's range of factors of safety, the colour legend, the cell around a
// trial centre and the crosses at the grid-search centres. The windows draw
// what these routines give them.
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace vek {

struct State;

// The bands in the order a drawing routine tests their flags.
enum class FsBand : std::int8_t {
    None,      // no flag set: nothing is drawn
    Critical,  // the best trial, at the end of a search (yellow)
    Negative,  // F < 0
    Upto0_5,   // 0 <= F <= 0.5
    Upto1_0,   // 0.5 < F <= 1.0
    Upto1_2,   // 1.0 < F <= 1.2
    Upto1_4,   // 1.2 < F <= 1.4
    Upto1_8,   // 1.4 < F <= 1.8
    Upto2_3,   // 1.8 < F <= 2.3
    Upto3_0,   // 2.3 < F <= 3.0
    Above3_0,  // F > 3.0 (and a factor that is not a number)
};

// The band whose range holds f (never Critical or None).
FsBand safety_factor_band(float f);

// Colour of band `band` for the factor of safety f: components worked out in
// floating point and rounded to the nearest integer, halves to even. None gives
// black (nothing is drawn in it).
Colour band_colour(FsBand band, float f);

// The colour of f's own band.
inline Colour safety_factor_colour(float f) { return band_colour(safety_factor_band(f), f); }

inline constexpr Colour kCriticalColour = rgb_colour(255, 255, 0);

// The band whose flag of the state is the first one set (Critical first), None
// when no flag is set.
FsBand band_of_flags(const State& st);

// Widens the range [fs_min, fs_max] of a search by f: a new maximum (or, before
// the first trial set the range, the first value) moves both ends the first
// time; afterwards each end moves on its own. range_set is true afterwards.
void update_safety_factor_range(float f, float& fs_min, float& fs_max, std::int16_t& range_set);

// find_safety_factor_band: clears the ten band flags, sets the one of f's band
// and widens the search's range (search_fs_min, search_fs_max).
void find_safety_factor_band(State& st, float f);

// --- Legend ------------------------------------------------------------------

struct LegendEntry {
    float value = 0;                                        // the factor of safety of the entry
    std::string text;                                       // value with the format "##0.00"
    Colour box_colour = 0;                                  // band colour of value
    Colour text_colour = 0;                                 // red for the first entry (the minimum), black otherwise
    double box_x1 = 0, box_y1 = 0, box_x2 = 0, box_y2 = 0;  // filled square, world units
    double text_x = 0, text_y = 0;                          // where the text starts
};

struct Legend {
    double title_x = 0, title_y = 0;  // where "FS" is printed
    int entry_count = 0;              // n + 1: 6 or 3
    std::array<LegendEntry, 6> entries{};
};

// The legend of the range [fs_min, fs_max] on a picture whose scale box starts
// at (scale_left, scale_top) and is scale_width wide.
Legend safety_factor_legend(float fs_min, float fs_max, double scale_left, double scale_top, double scale_width);

// --- Cells and crosses ---------------------------------------------------------

struct CellRect {
    double y1 = 0, z1 = 0, y2 = 0, z2 = 0;  // opposite corners, Z already exaggerated
};

// The cell of a trial centre: width x height around it, elevations times the
// vertical exaggeration.
CellRect trial_cell(float centre_y, float centre_z, float cell_width, float cell_height, float exaggeration);

struct CrossArms {
    double half_y = 0, half_z = 0;  // half lengths of the horizontal and vertical arms
};

// Half arm lengths of the crosses at the grid-search centres, from the extent of
// the grid of centres (upper left, lower right) and its point counts (each taken
// as at least 1): each cut to scale_width / 100, then both the smaller of the two.
CrossArms grid_centre_cross_arms(float upper_left_y, float upper_left_z, float lower_right_y, float lower_right_z,
                                 float points_y, float points_z, double scale_width);

}  // namespace vek
