#pragma once
// What the start window's buttons ask of the main window. The main window
// implements it; tests record the calls.
namespace vek {

struct State;

class StartActions {
public:
    virtual ~StartActions() = default;
    // "Create a New File": pending_action is already 2 (new data set); show the
    // control-parameter window vek_control without blocking, which starts the
    // new-project chain. The project is not reset.
    virtual void new_project() = 0;
    // "Open an Existing File": open_data_file, the command of File > Open.
    virtual void open_existing() = 0;
    // "Other", or the start window closed by its close box: nothing is asked; the
    // main window is left with its menus as they are.
    virtual void other() {}
};

// The main window's first activation: True exactly once per run (title_shown
// goes from 0 to 1), when the title window is to be shown.
bool take_first_activation(State& st);

// The three buttons of the start window, after it has closed itself.
void start_new_file(State& st, StartActions& actions);  // pending_action 2, then new_project()
void start_open_existing_file(StartActions& actions);   // open_existing()
void start_other(StartActions& actions);                // other()

}  // namespace vek
