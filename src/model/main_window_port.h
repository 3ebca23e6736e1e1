#pragma once
// What the project model and the solvers ask of the main window: its caption and
// the enabled state of its menus. The main window implements it; tests record it.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vek {

// The menu items the core enables and disables, by their ids in the main
// window's command table (which takes these same constants).
namespace menu_items {
inline constexpr const char* kSolveGridSearch = "gridsearchsolv";
inline constexpr const char* kSolveAutoSearch = "autosearchsolv";
inline constexpr const char* kRotationAngle = "Rotation_angle";
}  // namespace menu_items

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void set_caption(const std::string& caption) = 0;
    virtual std::string caption() const = 0;
    // The Solve menu title and its Single Trial Surface item.
    virtual void set_solve_menu_enabled(bool enabled) = 0;
    virtual void set_solve_single_trial_enabled(bool enabled) = 0;
    // Every menu item that needs a data set.
    virtual void set_data_menus_enabled(bool enabled) = 0;
    // The three-dimensional views: enabled when the grid has two rows or more.
    virtual void update_3d_menus() = 0;
    // The check mark of Options > Grid (set when the program starts).
    virtual bool grid_checked() const { return true; }
    // Recent-file item `index` (0..3) of the File menu: its caption, enabled and
    // visible.
    virtual void set_recent_file_item(int /*index*/, const std::string& /*caption*/) {}
    // Closes (unloads) every other window of the program, the most recently loaded
    // first; with keep_most_recent the window loaded last stays open.
    virtual void unload_other_windows(bool /*keep_most_recent*/) {}
    // Shows a data-entry window of the program by its name (model/window_names.h), as its
    // menu item would; false when the program has no such window.
    virtual bool show_data_window(const std::string& /*name*/) { return false; }
    // One menu item by its name (menu_items above): enabled or
    // disabled by the program's rules (an item whose window is missing stays off).
    virtual void set_menu_item_enabled(const std::string& /*item*/, bool /*enabled*/) {}
};

// Remembers what was asked of it; the stand-in when no main window exists.
class RecordedMainWindow : public MainWindowPort {
public:
    void set_caption(const std::string& c) override { caption_ = c; }
    std::string caption() const override { return caption_; }
    void set_solve_menu_enabled(bool e) override { solve_menu_enabled = e; }
    void set_solve_single_trial_enabled(bool e) override { solve_single_trial_enabled = e; }
    void set_data_menus_enabled(bool e) override { data_menus_enabled = e; }
    void update_3d_menus() override { ++update_3d_menus_calls; }
    bool grid_checked() const override { return grid_item_checked; }
    void set_recent_file_item(int index, const std::string& caption) override {
        if (index >= 0 && index < 4) recent_items[index] = caption;
    }
    void unload_other_windows(bool keep_most_recent) override {
        ++unload_calls;
        unload_kept_most_recent = keep_most_recent;
    }
    bool show_data_window(const std::string& name) override {
        opened_windows.push_back(name);
        return missing_windows.count(name) == 0;
    }
    void set_menu_item_enabled(const std::string& item, bool enabled) override { menu_items[item] = enabled; }
    std::map<std::string, bool> menu_items;  // what set_menu_item_enabled was told, by item
    bool solve_menu_enabled = false;
    bool solve_single_trial_enabled = false;
    bool data_menus_enabled = false;
    int update_3d_menus_calls = 0;
    bool grid_item_checked = true;
    std::string recent_items[4];  // captions given to the recent-file items ("" untouched)
    int unload_calls = 0;
    bool unload_kept_most_recent = false;
    std::vector<std::string> opened_windows;  // asked of show_data_window, in order
    std::set<std::string> missing_windows;    // show_data_window answers false for these

private:
    std::string caption_;
};

MainWindowPort& main_window_or_silent(MainWindowPort* port);

// Nothing is offered for solving: the Solve menu, Single Trial and both
// searches are disabled (the sliding surface is no longer fit to solve).
void withhold_solving(MainWindowPort& main);

}  // namespace vek
