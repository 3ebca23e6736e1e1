#include "search/ui/vek_picser.h"

#include "model/state.h"
#include "render/fitting.h"

namespace vek {

vek_picser::vek_picser(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {}

void vek_picser::activated() { set_view_main_caption(st_, ""); }

}  // namespace vek
