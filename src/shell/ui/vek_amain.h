#pragma once
// vek_AMain: the main window, parent of every other window. Its inner area holds
// the drawing windows as frameless children. So far: the caption, the area, and
// what the menus tell the drawings (the check mark of Options > Grid); the menu bar
// with its commands, start-up, activation and exit come with the main window's own
// work.
#include <string>

#include "model/main_window_port.h"
#include "platform/ui/window_registry.h"

namespace vek {

struct State;

class vek_AMain : public MdiMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    explicit vek_AMain(State& st, QWidget* parent = nullptr);

    void set_caption(const std::string& caption) override;
    std::string caption() const override;
    void set_solve_menu_enabled(bool enabled) override { solve_menu_enabled_ = enabled; }
    void set_solve_single_trial_enabled(bool enabled) override { solve_single_trial_enabled_ = enabled; }
    void set_data_menus_enabled(bool enabled) override { data_menus_enabled_ = enabled; }
    void update_3d_menus() override {}
    bool grid_checked() const override { return grid_checked_; }
    void set_grid_checked(bool checked) { grid_checked_ = checked; }

private:
    State& st_;
    bool solve_menu_enabled_ = false;
    bool solve_single_trial_enabled_ = false;
    bool data_menus_enabled_ = false;
    bool grid_checked_ = true;
};

}  // namespace vek
