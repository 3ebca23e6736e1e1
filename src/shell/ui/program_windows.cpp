/*
 * Registers the six drawing window classes with the views, each under its ViewWindow slot;
 * Program::make calls it unless drawing windows are turned off.
 */
#include "shell/ui/program_windows.h"

#include "render/ui/program_views.h"
#include "render/ui/vek_pic.h"
#include "render/ui/vek_pic3.h"
#include "render/ui/vek_picxray.h"
#include "render/ui/vek_plot.h"
#include "search/ui/vek_picser.h"
#include "shell/ui/vek_picsol.h"

namespace vek {

void register_drawing_windows(ProgramViews& views) {
    views.register_window<vek_pic>(ViewWindow::Pic);
    views.register_window<vek_pic3>(ViewWindow::Pic3);
    views.register_window<vek_picxray>(ViewWindow::PicXray);
    views.register_window<vek_plot>(ViewWindow::Plot);
    views.register_window<vek_picsol>(ViewWindow::PicSol);
    views.register_window<vek_picser>(ViewWindow::PicSer);
}

}  // namespace vek
