/*
 * Shows the title window over the main window on its first activation and opens the start window
 * once the title is dismissed; both come from the window registry.
 */
#include "shell/ui/startup_windows.h"

#include "platform/ui/window_registry.h"
#include "shell/start_actions.h"
#include "shell/ui/vek_start.h"
#include "shell/ui/vek_title.h"

namespace vek {

StartupWindows::StartupWindows(State& st, QWidget* main_window, StartActions& actions, QObject* parent)
    : QObject(parent), st_(st), main_window_(main_window), actions_(actions) {}

VEK_Title* StartupWindows::title() const { return windows().find<VEK_Title>(); }

vek_start* StartupWindows::start() const { return windows().find<vek_start>(); }

void StartupWindows::main_window_activated() {
    // take_first_activation decides which activation is the first; every later call returns here
    // before any window is made.
    if (!take_first_activation(st_)) return;
    VEK_Title& title = windows().the<VEK_Title>(main_window_.data());
    connect(&title, &VEK_Title::dismissed, this, [this] { show_start(); });
    title.show();
    title.raise();
}

vek_start* StartupWindows::show_start() { return &windows().show<vek_start>(st_, actions_); }

}  // namespace vek
