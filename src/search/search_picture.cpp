/*
 * Handles the search picture's events. Moving the pointer writes the Y and Z read-outs into
 * vek_picser's labels. A click looks up, by the state's view code, the window in control of the
 * picture and brings it to the front.
 */
#include "search/search_picture.h"

#include <cmath>

#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/numtext.h"
#include "render/section_window.h"
#include "render/view_port.h"

namespace vek {

void search_picture_pointer_moved(State& st, float x, float y) {
    ViewPort& views = views_or_silent(st.services.views);
    views.set_control_text(ViewWindow::PicSer, "Label3", " Y = " + number_text(pointer_readout_value(x)));
    const float vx = st.vertical_exaggeration;
    // The Z label keeps its old text when the exaggeration is zero, negative, NaN or infinite, so
    // the division never shows an infinite or NaN elevation.
    if (vx > 0.0f && std::isfinite(vx))
        views.set_control_text(ViewWindow::PicSer, "Label4", " Z = " + number_text(pointer_readout_value(y / vx)));
}

const char* search_picture_controller(int view_code) {
    switch (view_code) {
    case kViewEllipsoidSetup: return window_names::kSingleEllipsoid;
    case kViewGridSearchSetup: return window_names::kGridSearchSetup;
    case kViewAutoSearchSetup: return window_names::kAutoSearchSetup;
    // Both running-search views share the one progress window.
    case kViewGridSearch:
    case kViewAutoSearch: return window_names::kSearchInfo;
    default: return nullptr;
    }
}

void search_picture_clicked(State& st) {
    // A view code without a controlling window gives null, so the click does nothing.
    if (const char* name = search_picture_controller(st.view_code))
        views_or_silent(st.services.views).bring_window_to_front(name);
}

}  // namespace vek
