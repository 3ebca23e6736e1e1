/*
 * Gives the main window the openers of the editor windows: the material editor here, the surface,
 * parameter and surface-parameter windows through their own installers.
 */
#include "shell/ui/editor_windows.h"

#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/window_names.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "platform/ui/window_openers.h"

namespace vek {

void install_editor_windows(State& st, WindowOpeners& main) {
    // The lambda holds st by reference, so the State must outlive the opener.
    main.set_window_opener(window_names::kMaterialEditor, [&st] { show_material_editor(st); });
    install_surface_windows(st, main);
    install_param_windows(st, main);
    install_surface_param_windows(st, main);
}

}  // namespace vek
