#include "render/ui/vek_pic3.h"

#include <string>

#include "model/state.h"
#include "platform/numtext.h"
#include "render/fitting.h"

namespace vek {

vek_pic3::vek_pic3(State& st, QWidget* parent) : DrawingWindow(st, "vek_pic3", parent) {}

void vek_pic3::activated() { set_view_main_caption(st_, std::string(kSuffixIsometry) + number_text(st_.isometry_surface)); }

}  // namespace vek
