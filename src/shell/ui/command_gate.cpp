#include "shell/ui/command_gate.h"

#include <QTimer>
#include <new>

#include "model/project_holds.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "shell/menu_commands.h"
#include "shell/result_revision.h"

namespace vek {

namespace {

// Ends the command it stands for however its handler ends.
template <class End>
class AtEnd {
public:
    explicit AtEnd(End end) : end_(std::move(end)) {}
    ~AtEnd() { end_(); }
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;

private:
    End end_;
};

}  // namespace

bool CommandGate::run(const QString& item) {
    const std::string name = item.toStdString();
    // A command the table does not know is not run: what it would change is
    // unknown.
    const MenuCommand* command = find_menu_command(name);
    if (!command) return false;
    if (command->array && !menu_element_exists(st_, *command, menu_command_element(name))) return false;
    // File > Exit during a search closes the window as its close box does: the
    // search stops first.
    const bool exit_stops_search = command->id == std::string(cmd::kFileExit) && st_.search_running != kFalse;
    if (command->changes != 0 && !exit_stops_search && !may_change(st_, command->changes)) {
        // The window the refusal named comes to the front, where the user
        // finds it to release what it holds.
        bring_refusing_window_forward(command->changes);
        return false;
    }
    // Nothing is compared before the command: a question it asks first (File >
    // New, Open) may be cancelled, and the project stays as it is.
    begin_command();
    const bool may_change_results = !exit_stops_search && menu_command_may_change_results(name);
    const AtEnd end([this, may_change_results] { end_command(may_change_results); });
    if (command->run) {
        const RunningCommand running(windows());
        command->run(host_, *command, menu_command_element(name));
    }
    return true;
}

// A digest that cannot be taken (for want of memory) counts every part as
// changed: every open window follows the project, keeping what is typed in it.
void CommandGate::command_begins() {
    try {
        before_ = digest_parts(st_);
        before_known_ = true;
    } catch (const std::bad_alloc&) {
        before_known_ = false;
    }
}

void CommandGate::command_ends() {
    Parts changed = kAllParts;
    try {
        if (before_known_) changed = changed_parts(before_, digest_parts(st_));
    } catch (const std::bad_alloc&) {
        changed = kAllParts;
    }
    windows().follow(changed);
}

// The one path of a copy's hold: the window's load and close, as its class
// states it. A window whose logic holds by itself declares and releases there.
void CommandGate::window_loaded(const QString&, const WindowHolds& holds) {
    if (holds.kind == WindowHolds::Kind::Copy) declare_hold(st_, holds.holder);
}

void CommandGate::window_closed(const QString& name, const WindowHolds& holds) {
    if (holds.kind == WindowHolds::Kind::Copy) release_hold(st_, holds.holder);
    // Its close box (or a Cancel) may have stored or taken back something: a
    // window that writes what is typed straight through is caught here.
    if (!window_close_may_change_results(name.toStdString())) return;
    compare_due_ = true;
    if (under_way_ == 0) compare_when_idle();
}

std::uint32_t CommandGate::project() const { return st_.data_set_generation; }

// While a solution or a search runs, a window that changes the project runs
// none of its commands but those that only change what it shows (Help,
// zooming): each would write to the project under the run. The views, the
// progress window and the search picture hold nothing and keep working.
//
// A window kept by File > New holds nothing of the new project: the first of
// its commands closes it, and nothing of the old project is written (the
// windows that check this at their Continue do it themselves).
bool CommandGate::command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                                  std::uint32_t loaded_on) {
    if (window_command_only_shows(command.toStdString())) return true;
    if (!holds.holds_something()) return true;
    if (!may_change(st_, kEditProject)) return false;
    const HolderEntry& held = holder_entry(holds.holder);
    if (!held.checks_replaced && loaded_on != st_.data_set_generation) {
        close_replaced(windows().find(window), held);
        return false;
    }
    return true;
}

void CommandGate::bring_refusing_window_forward(Changes changes) {
    // The holder may_change named: the first of the inventory that refuses.
    const HolderEntry* entries = holder_entries();
    for (int i = 0; i < kHolderCount; ++i) {
        const HolderEntry& e = entries[i];
        if (!holds(st_, e.holder) || hold_answer(e.holder, changes) != HoldAnswer::Refused) continue;
        if (e.window != nullptr && *e.window != '\0')
            if (QWidget* w = windows().find(QString::fromLatin1(e.window))) windows().bring_to_front(w);
        return;
    }
}

void CommandGate::command_begun(const QString&, const QString&) { begin_command(); }

void CommandGate::command_done(const QString& window, const QString& command) {
    end_command(window_command_may_change_results(window.toStdString(), command.toStdString()));
}

void CommandGate::end_command(bool may_change) {
    if (may_change) compare_due_ = true;
    if (under_way_ > 0) --under_way_;
    if (under_way_ > 0 || !compare_due_) return;
    compare_due_ = false;
    results_follow_project(st_);
}

// After a close outside any command: once the window system is done with the
// close (the registry is telling of it now), unless a command began meanwhile,
// whose end compares.
void CommandGate::compare_when_idle() {
    if (compare_posted_) return;
    compare_posted_ = true;
    QTimer::singleShot(0, &posts_, [this] {
        compare_posted_ = false;
        if (under_way_ > 0 || !compare_due_) return;
        compare_due_ = false;
        results_follow_project(st_);
    });
}

void CommandGate::close_replaced(QWidget* window, const HolderEntry& held) {
    dialogs_or_silent(st_.services.dialogs).message(replaced_hold_message(held.holder), MessageButtons::Ok);
    release_hold(st_, held.holder);
    if (window) windows().unload(window);
}

}  // namespace vek
