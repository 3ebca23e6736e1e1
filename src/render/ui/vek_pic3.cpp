#include "render/ui/vek_pic3.h"

#include <string>

#include "model/state.h"
#include "platform/numtext.h"
#include "render/fitting.h"

namespace vek {

// Made, it carries the caption of its layout, its own name: not empty, so the
// graphics options and the colour editor redraw it.
vek_pic3::vek_pic3(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) { set_caption(kName); }

void vek_pic3::activated() {
    // Cleared (File > New), the window shows no isometry to name.
    if (caption().isEmpty()) set_view_main_caption(st_, "");
    else set_view_main_caption(st_, std::string(kSuffixIsometry) + number_text(st_.isometry_surface));
}

void vek_pic3::shown_under_active_window() { activated(); }

}  // namespace vek
