#pragma once
// The data-entry windows of the editors given to the main window: the menu
// items that open them are enabled from then on.
//
//     install_editor_windows(st, main);
namespace vek {

struct State;
class WindowOpeners;

void install_editor_windows(State& st, WindowOpeners& main);

}  // namespace vek
