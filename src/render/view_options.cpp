/*
 * Holds the logic behind the graphics options and colour editor windows, apart from their widgets.
 * It redraws the open views after a change and parses and checks the number boxes. It maps values
 * to and from spinner positions, rotates the isometry sample, and turns sampler positions and
 * stored colour text into colours and back. The windows read their start values through functions
 * such as editor_colours and box_number, and return results through store_editor_colours and
 * redraw_open_views.
 */
#include "render/view_options.h"

#include <algorithm>
#include <cmath>

#include "model/config_file.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "render/colour_text.h"
#include "render/force_arrows.h"
#include "render/section_window.h"
#include "render/view_port.h"

namespace vek {

// ---- redraw of the open views ------------------------------------------------------

void redraw_open_views(State& st) {
    // Each open drawing is redrawn with redraw_without_show set only while it draws and cleared
    // afterwards. The section window's caption tells which section it shows.
    ViewPort& views = views_or_silent(st.services.views);
    if (views.window_caption(ViewWindow::Pic) == kPicLateral) {
        st.redraw_without_show = kTrue;
        views.draw_lateral_section();
        st.redraw_without_show = kFalse;
    }
    if (views.window_caption(ViewWindow::Pic) == kPicLongitudinal) {
        // The longitudinal section is drawn with keep_scale cleared, and the largest force is
        // computed again first.
        st.keep_scale = kFalse;
        st.redraw_without_show = kTrue;
        compute_max_force(st);
        views.draw_longitudinal_section();
        st.redraw_without_show = kFalse;
    }
    if (!views.window_caption(ViewWindow::Pic3).empty()) {
        st.keep_scale = kFalse;
        st.redraw_without_show = kTrue;
        // An unset surface number of 0 falls back to the layer count. With fewer than two grid
        // rows, the longitudinal section is drawn instead and the section window's caption is set
        // to match.
        if (st.isometry_surface == 0) st.isometry_surface = st.layer_count;
        if (st.grid_rows < 2) {
            views.draw_longitudinal_section();
            views.set_window_caption(ViewWindow::Pic, kPicLongitudinal);
        } else {
            views.draw_isometry(st.isometry_surface);
        }
        st.redraw_without_show = kFalse;
    }
}

// ---- graphics options --------------------------------------------------------------

std::optional<double> box_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Leading spaces and tabs are skipped. A numeric prefix with no digit in it, such as that of
    // an empty or blank text, gives no number.
    const std::string_view lead = text.substr(0, number_prefix_length(text));
    if (std::none_of(lead.begin(), lead.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return lenient_value(lead);
}

bool options_key_passes(char32_t key, std::string_view text) {
    if (key >= U'0' && key <= U'9') return true;
    // A point passes only while the text has none. Of all other keys, only the codes 8, 9 and 13
    // pass.
    if (key == U'.') return text.find('.') == std::string_view::npos;
    return key == 8 || key == 9 || key == 13;
}

namespace {
int spin_value(double v, int top) {
    // Rounds half to even, then clamps to 0..top. A ratio of 2.5 gives 250, 0.004 gives 0, and any
    // value above top gives top.
    const double r = round_half_even(v);
    if (!(r > 0)) return 0;  // also a value that is no number
    if (r > top) return top;
    return static_cast<int>(r);
}
}  // namespace

int exaggeration_spin_value(double ratio) { return spin_value(100.0 * ratio, kExaggerationSpinTop); }
int angle_spin_value(double angle) { return spin_value(angle, kAngleSpinTop); }

std::string exaggeration_spin_text(int value) { return plain_text(static_cast<double>(value) / 100.0); }
std::string angle_spin_text(int value) { return plain_text(value); }
std::string setting_text(float value) { return plain_text(value); }
float whole_degrees(float angle) { return pattern_value(angle, "####0"); }

namespace {
double length_of(const SampleLine& l) {
    const double dx = static_cast<double>(l.x2) - l.x1;
    const double dy = static_cast<double>(l.y2) - l.y1;
    return std::sqrt(dy * dy + dx * dx);
}

// The line from its start by `length` at angle `a` (radians) above the horizontal.
void run_from_start(SampleLine& l, double length, double a) {
    l.x2 = static_cast<float>(l.x1 + length * std::cos(a));
    // y runs down the screen, so the sine is subtracted and a positive angle points the line
    // upward.
    l.y2 = static_cast<float>(l.y1 - length * std::sin(a));
}
}  // namespace

IsometrySample design_sample() {
    IsometrySample s;
    s.length2 = length_of(s.line2);
    s.length3 = length_of(s.line3);
    return s;
}

void rotate_sample(IsometrySample& s, double angle) {
    constexpr double kPi = 3.141592654;
    const double a = angle * kPi / 180.0;
    const double b = (angle + 90.0) * kPi / 180.0;
    run_from_start(s.line2, s.length2, a);
    run_from_start(s.line3, s.length3, b);
    s.line4.x1 = s.line3.x2;
    s.line4.y1 = s.line3.y2;
    run_from_start(s.line4, s.length2, a);
    s.line5.x1 = s.line2.x2;
    s.line5.y1 = s.line2.y2;
    run_from_start(s.line5, s.length3, b);
}

// ---- colour editor -----------------------------------------------------------------

namespace {
int int_part(double v) { return static_cast<int>(std::floor(v)); }
// Floors, then clamps into 0..255, so -5 gives 0 and 300 gives 255.
int component(double v) { return std::clamp(int_part(v), 0, 255); }
}  // namespace

Colour sampler_box_colour(int i, int j, int blue_step) {
    return rgb_colour(component(kSamplerStep * i), component(kSamplerStep * j), component(kSamplerStep * blue_step));
}

Colour sampler_pick(double x, double y, int blue_step) {
    // A non-finite pointer position counts as 0. The sampler's world x and y become red and green
    // directly, and blue comes from the bar's step.
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(y)) y = 0;
    return rgb_colour(component(x), component(y), component(kSamplerStep * blue_step));
}

EditorColours editor_colours(const State& st) {
    EditorColours c;
    // Slots are numbered 1..kColourSlots in the settings and held at index i-1.
    for (int i = 1; i <= kColourSlots; ++i) {
        c.layer[static_cast<std::size_t>(i - 1)] = colour_from_text(st.layer_colours(i));
        c.piezo[static_cast<std::size_t>(i - 1)] = colour_from_text(st.piezo_colours(i));
    }
    c.sliding_surface = colour_from_text(st.colour_sliding_surface);
    c.selected_layer = colour_from_text(st.colour_selected_layer);
    return c;
}

// Only the low 24 bits of the colour are written, as a plain number.
std::string colour_number_text(Colour c) { return plain_text(static_cast<std::int32_t>(c & 0xFFFFFF)); }

void store_editor_colours(State& st, const EditorColours& c) {
    for (int i = 1; i <= kColourSlots; ++i) {
        st.layer_colours(i) = colour_number_text(c.layer[static_cast<std::size_t>(i - 1)]);
        // Each slot's text is stored before repeat_layer_colour or repeat_piezo_colour runs for
        // that slot.
        repeat_layer_colour(st, i);
        st.piezo_colours(i) = colour_number_text(c.piezo[static_cast<std::size_t>(i - 1)]);
        repeat_piezo_colour(st, i);
    }
    st.colour_sliding_surface = colour_number_text(c.sliding_surface);
    st.colour_selected_layer = colour_number_text(c.selected_layer);
}

}  // namespace vek
