#include "shell/ui/vek_picsol.h"

#include "model/state.h"
#include "render/fitting.h"

namespace vek {

vek_picsol::vek_picsol(State& st, QWidget* parent) : DrawingWindow(st, "vek_picsol", parent) {
    // Background: the system's window colour.
    canvas().set_back_colour(rgb_colour(240, 240, 240));
    canvas().clear();
}

void vek_picsol::activated() { set_view_main_caption(st_, kSuffixActiveColumns); }

}  // namespace vek
