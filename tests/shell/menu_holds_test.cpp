// The menu items that open a window, read from the command table (not from
// the inventory): each window they name is a window of the program known to
// the inventory one way or the other, and an item opening a window that
// holds a copy of the project says it changes the project, so that a running
// solution or search refuses it.
#include <string>

#include <gtest/gtest.h>

#include "model/project_holds.h"
#include "model/window_names.h"
#include "shell/menu_commands.h"

namespace vek {
namespace {

TEST(MenuHolds, EveryItemOpeningAWindowAgreesWithTheInventory) {
    int windows = 0, holding = 0;
    for (int i = 0; i < menu_command_count(); ++i) {
        const MenuCommand& c = menu_commands()[i];
        if (!c.window || !*c.window) continue;
        const std::string item = c.array ? std::string(c.id) + "(0)" : std::string(c.id);
        const std::string window = c.window;
        SCOPED_TRACE(item + " -> " + window);
        // The names that are no window are the openers of commands (the
        // searches' and the report's): they hold nothing by a window's name.
        if (!window_names::is_window_name(window)) {
            EXPECT_EQ(holder_of_window(window), nullptr);
            EXPECT_FALSE(window_holds_nothing(window));
            continue;
        }
        ++windows;
        const HolderEntry* held = holder_of_window(window);
        // Known exactly one way.
        EXPECT_NE(held != nullptr, window_holds_nothing(window));
        if (!held) continue;
        ++holding;
        EXPECT_STREQ(held->window, window.c_str());
        EXPECT_NE(c.changes & kEditProject, 0u) << "opening a holding window is not refused under a run";
        EXPECT_EQ(menu_command_changes(item), c.changes);
    }
    EXPECT_GE(windows, 15);
    EXPECT_GE(holding, 15);
}

}  // namespace
}  // namespace vek
