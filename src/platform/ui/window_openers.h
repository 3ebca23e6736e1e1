#pragma once
// What the windows of every area ask of the main window, which lies above them:
// the main window is given what opens each of them (its menu items and the
// chains of other windows run it), and tells them when it is closing every
// window itself (a project opened or begun), when they close without asking.
//
//     void install_param_windows(State& st, WindowOpeners& main) {
//         main.set_window_opener(window_names::kControlParameters, [&st] { show_control_parameters(st); });
//     }
#include <QString>
#include <QWidget>
#include <functional>

namespace vek {

class WindowOpeners {
public:
    // A window (or command) by its name (model/window_names.h): the
    // items that open it are enabled by their rules from now on, and run `open`
    // after their own steps.
    virtual void set_window_opener(const QString& window, std::function<void()> open) = 0;
    // True while the main window closes the other windows itself.
    virtual bool unloading_windows() const = 0;

protected:
    ~WindowOpeners() = default;
};

// The main window's openers (null when there is no main window, or it has none).
inline WindowOpeners* window_openers_of(QWidget* main_window) { return dynamic_cast<WindowOpeners*>(main_window); }

}  // namespace vek
