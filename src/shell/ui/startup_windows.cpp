#include "shell/ui/startup_windows.h"

#include "shell/start_actions.h"
#include "shell/ui/vek_start.h"
#include "shell/ui/vek_title.h"

namespace vek {

StartupWindows::StartupWindows(State& st, QWidget* main_window, StartActions& actions, QObject* parent)
    : QObject(parent), st_(st), main_window_(main_window), actions_(actions) {}

void StartupWindows::main_window_activated() {
    if (!take_first_activation(st_)) return;
    title_ = new VEK_Title(main_window_);
    connect(title_, &VEK_Title::dismissed, this, [this] { show_start(); });
    title_->show();
    title_->raise();
}

vek_start* StartupWindows::show_start() {
    if (!start_) start_ = new vek_start(st_, actions_);
    start_->show();
    start_->raise();
    start_->activateWindow();
    return start_;
}

}  // namespace vek
