/*
 * Sorts a factor of safety into one of the search picture's bands and picks a colour graded within
 * that band. It also keeps the search's running minimum and maximum of the factor.
 * find_safety_factor_band ties these together: it leaves exactly one of the state's ten band flags
 * set, which band_of_flags reads back in the same order, and widens the range that
 * safety_factor_legend divides into equal steps. The cell and cross routines turn trial-centre and
 * grid dimensions into world coordinates for drawing.
 */
#include "search/bands.h"

#include <algorithm>
#include <cmath>

#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// A colour component worked out in floating point: nearest integer, halves to
// even, kept within 0..255 (the formulas stay inside within their bands; the
// clamp only guards the rounding at a band's edge).
int component(double value) {
    const double r = round_half_even(value);
    // Written as !(r > 0.0) so that a NaN component, like a negative one, becomes 0.
    if (!(r > 0.0)) return 0;
    if (r > 255.0) return 255;
    return static_cast<int>(r);
}

Colour rgb(double r, double g, double b) { return rgb_colour(component(r), component(g), component(b)); }

}  // namespace

FsBand safety_factor_band(float f) {
    // Upper bounds are inclusive, so f = 1.0 lands in Upto1_0. A NaN fails every test and falls
    // through to Above3_0.
    if (f < 0.0f) return FsBand::Negative;
    if (f <= 0.5f) return FsBand::Upto0_5;
    if (f <= 1.0f) return FsBand::Upto1_0;
    if (f <= 1.2f) return FsBand::Upto1_2;
    if (f <= 1.4f) return FsBand::Upto1_4;
    if (f <= 1.8f) return FsBand::Upto1_8;
    if (f <= 2.3f) return FsBand::Upto2_3;
    if (f <= 3.0f) return FsBand::Upto3_0;
    return FsBand::Above3_0;
}

Colour band_colour(FsBand band, float f) {
    const double x = f;
    switch (band) {
    case FsBand::None: return kBlack;
    case FsBand::Critical: return kCriticalColour;
    case FsBand::Negative: return rgb_colour(200, 225, 200);
    // Each formula runs from one end of its band to the other. In Upto1_4, for example, blue stays
    // 255 while red goes from 1785 - 1275 * 1.2 = 255 down to 0 at 1.4. In Upto3_0, green goes
    // from 255 at 2.3 down to 65 at 3.0, which meets Above3_0's constant green of 65.
    case FsBand::Upto0_5: return rgb(390.0 * x + 60.0, 0, 0);
    case FsBand::Upto1_0: return rgb(255, 320.0 * x - 160.0, 0);
    case FsBand::Upto1_2: return rgb(255, 720.0 - 600.0 * x, 255);
    case FsBand::Upto1_4: return rgb(1785.0 - 1275.0 * x, 0, 255);
    case FsBand::Upto1_8: return rgb(0, 0, 797.5 - 387.5 * x);
    case FsBand::Upto2_3: return rgb(0, 255, 1173.0 - 510.0 * x);
    case FsBand::Upto3_0: return rgb(0, (-190.0 / 0.7) * x + 437.0 / 0.7 + 255.0, 0);
    case FsBand::Above3_0: return rgb_colour(0, 65, 0);
    }
    return kBlack;
}

FsBand band_of_flags(const State& st) {
    if (st.fs_band_critical) return FsBand::Critical;
    if (st.fs_band_negative) return FsBand::Negative;
    if (st.fs_band_0_5) return FsBand::Upto0_5;
    if (st.fs_band_1_0) return FsBand::Upto1_0;
    if (st.fs_band_1_2) return FsBand::Upto1_2;
    if (st.fs_band_1_4) return FsBand::Upto1_4;
    if (st.fs_band_1_8) return FsBand::Upto1_8;
    if (st.fs_band_2_3) return FsBand::Upto2_3;
    if (st.fs_band_3_0) return FsBand::Upto3_0;
    if (st.fs_band_above_3) return FsBand::Above3_0;
    return FsBand::None;
}

void update_safety_factor_range(float f, float& fs_min, float& fs_max, std::int16_t& range_set) {
    // With range_set false, the first value that passes an end sets both ends. Starting from 0 and
    // 0, f = 1.3 sets min = max = 1.3, and a later f = 0.9 then moves only the minimum.
    if (f > fs_max) {
        fs_max = f;
        if (!range_set) fs_min = f;
    } else if (f < fs_min) {
        fs_min = f;
        if (!range_set) fs_max = f;
    }
    range_set = kTrue;
}

void find_safety_factor_band(State& st, float f) {
    std::int16_t* flags[] = {&st.fs_band_critical, &st.fs_band_negative, &st.fs_band_0_5, &st.fs_band_1_0,
                             &st.fs_band_1_2,      &st.fs_band_1_4,      &st.fs_band_1_8, &st.fs_band_2_3,
                             &st.fs_band_3_0,      &st.fs_band_above_3};
    for (std::int16_t* flag : flags) *flag = kFalse;
    // flags[] follows the enumeration from Critical on.
    const auto band = static_cast<int>(safety_factor_band(f));
    *flags[band - static_cast<int>(FsBand::Critical)] = kTrue;
    update_safety_factor_range(f, st.search_fs_min, st.search_fs_max, st.search_fs_range_set);
}

Legend safety_factor_legend(float fs_min, float fs_max, double scale_left, double scale_top, double scale_width) {
    Legend legend;
    // Five steps when the range reaches into (0.5, 3.0), otherwise two. For fs_min = 0.8 and
    // fs_max = 1.8, the entries are 0.8, 1.0, ... 1.8. When the ends are equal, the step is 0 and
    // every entry repeats fs_min.
    const int n = (0.5f < fs_max && fs_min < 3.0f) ? 5 : 2;
    const float step = (fs_max - fs_min) / static_cast<float>(n);
    const double w = std::fabs(scale_width);
    const double x0 = scale_left + 17.0 * w / 18.0;
    const double y0 = scale_top - w / 20.0;
    // d is both the box size and the row pitch. Rows stack downward from y0, which sits w / 20
    // below the scale box's top at 17/18 of its width.
    const double d = w / 38.0;
    legend.title_x = x0 - 2.3 * d;
    legend.title_y = y0 - 0.18 * d;
    legend.entry_count = n + 1;
    float f = fs_min;
    for (int i = 0; i <= n; ++i) {
        LegendEntry& e = legend.entries[static_cast<std::size_t>(i)];
        e.value = f;
        e.text = pattern_text(f, "##0.00");
        e.box_colour = safety_factor_colour(f);
        e.text_colour = i == 0 ? rgb_colour(255, 0, 0) : kBlack;
        e.box_x1 = x0;
        e.box_y1 = y0 - i * d;
        e.box_x2 = x0 + d;
        e.box_y2 = y0 - i * d - d;
        e.text_x = x0 - 1.3 * d;
        e.text_y = y0 - 0.18 * d - i * d;
        f += step;
    }
    return legend;
}

CellRect trial_cell(float centre_y, float centre_z, float cell_width, float cell_height, float exaggeration) {
    const double y = centre_y;
    const double z = centre_z;
    const double hw = static_cast<double>(cell_width) / 2.0;
    const double hh = static_cast<double>(cell_height) / 2.0;
    const double e = exaggeration;
    // The vertical exaggeration scales the corner elevations after the half height is added, so
    // the cell's drawn height is cell_height * exaggeration.
    return {y - hw, (z - hh) * e, y + hw, (z + hh) * e};
}

CrossArms grid_centre_cross_arms(float upper_left_y, float upper_left_z, float lower_right_y, float lower_right_z,
                                 float points_y, float points_z, double scale_width) {
    // Point counts below 1 are taken as 1, so the division never uses zero or a negative count. An
    // extent of 10 over 5 points gives a half arm of 1 before the cap.
    const double py = points_y >= 1.0f ? points_y : 1.0;
    const double pz = points_z >= 1.0f ? points_z : 1.0;
    double hy = std::fabs((static_cast<double>(lower_right_y) - upper_left_y) / (2.0 * py));
    double hz = std::fabs((static_cast<double>(upper_left_z) - lower_right_z) / (2.0 * pz));
    const double cap = std::fabs(scale_width) / 100.0;
    if (hy > cap) hy = cap;
    if (hz > cap) hz = cap;
    const double arm = std::min(hy, hz);
    return {arm, arm};
}

}  // namespace vek
