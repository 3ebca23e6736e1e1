#pragma once
// The gate every command of the program passes: the main window's menu
// commands, run only through the menu table (shell/menu_commands.h), and the
// commands of the windows that hold parts of the project (model/project_holds.h),
// which the window registry asks it about.
//
// A menu command runs when the table knows it and what it changes may be
// changed now (may_change); a name the table does not know is not run. Once a
// command that may have changed what a solution or a search reads is over (a
// command run within another one: once the outer one is), and once a window
// that may change the project has closed, the results are compared with the
// project and those whose data changed are withdrawn (shell/result_revision.h).
#include <QObject>
#include <QString>
#include <cstdint>

#include "model/project_parts.h"
#include "platform/ui/window_registry.h"

class QWidget;

namespace vek {

struct State;
struct HolderEntry;
class CommandHost;

class CommandGate {
public:
    CommandGate(State& st, CommandHost& host) : st_(st), host_(host) {}

    // Runs the menu command of the item as a click on it does. False when it
    // did not run: no command of the table, or refused (the user was told).
    bool run(const QString& item);

    // The holds of the windows that copy the project, from their load to their
    // close, and the gate of their commands while a run holds the project.
    void window_loaded(const QString& name, const WindowHolds& holds);
    void window_closed(const QString& name, const WindowHolds& holds);
    std::uint32_t project() const;
    bool command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                         std::uint32_t loaded_on);
    // A window's command let through, from its start to its end.
    void command_begun(const QString& window, const QString& command);
    void command_done(const QString& window, const QString& command);

    // A window kept from a project since replaced: the user is told, its hold
    // goes and it is closed.
    void close_replaced(QWidget* window, const HolderEntry& held);
    // A change refused (may_change told the user, naming the holder): the
    // holder's window, when it is one and open, comes to the front.
    void bring_refusing_window_forward(Changes changes);

    // A command (a menu command, a window's command) begins and ends: at its
    // end every open window that shows a part of the project it changed
    // follows the project (model/project_parts.h).
    void command_begins();
    void command_ends();

private:
    // The commands under way (menu and window commands, one within another);
    // when the last is over and one of them (or a window's close) may have
    // changed the project, the results are compared with it.
    void begin_command() { ++under_way_; }
    void end_command(bool may_change);
    void compare_when_idle();

    State& st_;
    CommandHost& host_;
    PartDigests before_;  // the parts as the command running found them
    bool before_known_ = false;
    int under_way_ = 0;
    bool compare_due_ = false;
    bool compare_posted_ = false;
    QObject posts_;  // the context of the comparison posted after a close
};

}  // namespace vek
