#include "render/ui/options_windows.h"

#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"

namespace vek {

namespace {
template <class W>
W& show_one(QPointer<W>& window, State& st, QWidget* main) {
    // A window being closed counts as gone: the next use makes a new one.
    if (!window || !window->isVisible()) {
        if (window) window->deleteLater();
        window = new W(st, main);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}
}  // namespace

vek_graphops& OptionsWindows::show_graphics_options() { return show_one(graphops_, st_, main_.data()); }

vek_cols& OptionsWindows::show_colour_editor() { return show_one(cols_, st_, main_.data()); }

}  // namespace vek
