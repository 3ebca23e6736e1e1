/*
 * Handles the events of the section window. On activation, the window's own caption and whether
 * the section scroll bar is visible decide the main caption and view_code. Pointer moves become
 * the across and Z read-outs. Scroll changes pick the grid row or column and redraw it.
 * set_section_scroll_value raises skip_scroll_change around a move made by the program, so that
 * section_scroll_changed consumes any change event the move raises instead of redrawing.
 */
#include "render/section_window.h"

#include <cmath>

#include "model/state.h"
#include "model/view_codes.h"
#include "platform/numtext.h"
#include "render/fitting.h"
#include "render/view_port.h"

namespace vek {

void section_window_activated(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    const std::string caption = views.window_caption(ViewWindow::Pic);
    if (views.control_visible(ViewWindow::Pic, kPicSectionScroll)) {
        if (caption == kPicLongitudinal) {
            set_view_main_caption(st, kSuffixLongitudinal);
            st.view_code = kViewLongitudinalSection;
        } else if (caption == kPicLateral) {
            set_view_main_caption(st, kSuffixLateral);
            st.view_code = kViewLateralSection;
        }
    }
    // Checked apart from the scroll bar, so the plan caption is set even while the scroll bar is
    // hidden.
    if (caption == kPicPlan) set_view_main_caption(st, kSuffixPlan);
}

void section_window_main_caption(State& st) {
    const std::int16_t view_code = st.view_code;
    // Activation may overwrite view_code; saving and restoring it leaves only the caption changed.
    section_window_activated(st);
    st.view_code = view_code;
}

float pointer_readout_value(float v) {
    // Example: v = 12.34 gives 10v + 1 = 124.4, floor 124, read-out 12.4; v = -0.05 gives 0.5,
    // floor 0, read-out 0.
    const float tenths = std::floor(10.0f * v + 1.0f);
    return tenths / 10.0f;
}

void section_pointer_moved(State& st, float x, float y) {
    if (st.view_code != kViewLongitudinalSection && st.view_code != kViewLateralSection) return;
    ViewPort& views = views_or_silent(st.services.views);
    views.set_control_text(
        ViewWindow::Pic, kPicReadoutAcross,
        (st.view_code == kViewLongitudinalSection ? " Y = " : " X = ") + number_text(pointer_readout_value(x)));
    const float vx = st.vertical_exaggeration;
    // A zero, negative, infinite or NaN exaggeration skips the division, and Label4 keeps its
    // previous text.
    if (vx > 0.0f && std::isfinite(vx))
        views.set_control_text(ViewWindow::Pic, kPicReadoutZ, " Z = " + number_text(pointer_readout_value(y / vx)));
}

void section_scroll_changed(State& st, int value) {
    // Set only for the duration of set_section_scroll_value, so the event its move raises is
    // consumed once, without a redraw.
    if (st.skip_scroll_change != kFalse) {
        st.skip_scroll_change = kFalse;
        return;
    }
    ViewPort& views = views_or_silent(st.services.views);
    // Clamps v into 1..last, and a grid with fewer than one row or column still yields 1: held(0,
    // 5) = 1, held(9, 5) = 5, held(3, 0) = 1.
    auto held = [](int v, int last) {
        return static_cast<std::int16_t>(v < 1 ? 1 : (v > last ? (last < 1 ? 1 : last) : v));
    };
    if (st.view_code == kViewLongitudinalSection) {
        st.current_section = held(value, st.grid_rows);
        views.draw_longitudinal_section();
    } else if (st.view_code == kViewLateralSection) {
        st.current_lateral_section = held(value, st.grid_cols);
        views.draw_lateral_section();
    }
}

void set_section_scroll_value(State& st, int value) {
    st.skip_scroll_change = kTrue;
    views_or_silent(st.services.views).set_scroll_value(ViewWindow::Pic, kPicSectionScroll, value);
    // Whether or not the move raised a change event, the flag must not outlive it.
    st.skip_scroll_change = kFalse;
}

}  // namespace vek
