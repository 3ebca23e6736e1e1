#pragma once
// vek_AMain: the main window, parent of every other window. Its inner area holds
// the drawing windows as frameless children; its menu bar carries every command
// of the program.
//
// Life of the window (shell/ui/program.h makes it and gives it the windows):
//   vek_AMain main(st);              // the window and its menu bar as laid out
//   (set st.services, main_window = &main; the windows' openers given)
//   main.load();                     // start-up: menus, method, vek.cfg, defaults, recent files
//   main.show();                     // the first activation shows the title window
//   ... closing asks the exit question (vek.cfg written first) ...
//
// Its parts: the menu bar made from the menu table (main_menu_bar.h), the gate
// every command passes (command_gate.h) and the Window menu (window_menu.h).
// Menu items carry their names as object names ("File_save_as", "FileName(2)",
// "Graphics_Isometry_Layer(3)"); item(name) finds an item (a submenu by its menu
// action) and menu(name) a menu. Items whose window is not part of the program
// yet stay disabled until set_window_opener() gives them one.
#include <QList>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/config_file.h"
#include "model/main_window_port.h"
#include "platform/dialogs.h"
#include "platform/ui/window_openers.h"
#include "platform/ui/window_registry.h"
#include "shell/menu_commands.h"
#include "shell/start_actions.h"

class QAction;
class QMenu;

class QPrinter;

namespace vek {

struct State;
class StartupWindows;
class MainMenuBar;
class CommandGate;
class WindowMenu;

class vek_AMain : public MdiMainWindow,
                  public MainWindowPort,
                  public StartActions,
                  public WindowWatcher,
                  public WindowOpeners,
                  private CommandHost {
    Q_OBJECT
public:
    // The one item of the Window menu while no child window is open (disabled).

    explicit vek_AMain(State& st, QWidget* parent = nullptr);
    ~vek_AMain() override;

    // Start-up (the window's Load), once the services are set: the data menus
    // disabled, Bishop's method, full-colour fill, the configuration file read,
    // the project defaults, the recent-file items. The title window follows on the
    // first activation after it.
    void load();
    // The configuration file read at start-up and written at exit ("vek.cfg" in
    // the working folder).
    void set_config_path(const std::filesystem::path& path) { config_path_ = path; }
    const std::filesystem::path& config_path() const { return config_path_; }

    // ---- MainWindowPort ----
    void set_caption(const std::string& caption) override;
    std::string caption() const override;
    void set_solve_menu_enabled(bool enabled) override;
    void set_solve_single_trial_enabled(bool enabled) override;
    void set_menu_item_enabled(const std::string& name, bool enabled) override;
    void set_data_menus_enabled(bool enabled) override;
    void update_3d_menus() override;
    bool grid_checked() const override;
    void set_grid_checked(bool checked);
    void set_recent_file_item(int index, const std::string& caption) override;
    void unload_other_windows(bool keep_most_recent) override;
    bool show_data_window(const std::string& name) override;
    // True while unload_other_windows closes the windows (a window closed so
    // has not been closed by its user).
    bool unloading_windows() const override { return unloading_windows_; }

    // ---- StartActions (the start window's buttons) ----
    void new_project() override;
    void open_existing() override;

    // ---- menus ----
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // Runs an item's command as a click on it does; false when the item does not
    // exist or is disabled (nothing runs then).
    bool click(const QString& name);
    // The surface items made at run time in each of the two surface submenus.
    int isometry_items_loaded() const { return isometry_items_loaded_; }
    // What opening the Graphics menu does: the surface submenus made anew.
    void rebuild_surface_menus();

    // A window (or command) of another part of the program, by its name
    // ("vek_control", "VEK_MAT", "vek_gridsearch", ...): the items that open it
    // are enabled by their rules from now on, and run `open` after their own steps.
    void set_window_opener(const QString& window, std::function<void()> open) override;
    bool has_window(const QString& window) const;

    // How the program ends once the exit question said so (by default the event
    // loop is left at once).
    void set_end_program(std::function<void()> end) { end_program_ = std::move(end); }
    // The printer File > Print > Current view prints on once the printer dialog
    // is answered: the program's printer (that of its dialogs) unless one is set
    // here (tests).
    void set_printer(QPrinter* printer) { printer_ = printer; }

    StartupWindows& startup() { return *startup_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // F1 typed in any window of the program.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // WindowWatcher: the registry asks the gate.
    void window_loaded(const QString& name, const WindowHolds& holds) override;
    void window_closed(const QString& name, const WindowHolds& holds) override;
    std::uint32_t project() const override;
    bool command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                         std::uint32_t loaded_on) override;
    void command_begins() override;
    void command_ends() override;
    void command_begun(const QString& window, const QString& command) override;
    void command_done(const QString& window, const QString& command) override;

    // CommandHost: what the menu commands do through the main window.
    State& state() override { return st_; }
    void open(const char* window) override { open_window(QString::fromLatin1(window)); }
    bool has_opener(const char* window) const override { return has_window(QString::fromLatin1(window)); }
    bool raise_open_window(const char* window) override;
    bool may_open(const char* window) override;
    void print_current_view() override;
    void copy_to_clipboard() override;
    void close_main_window() override { close(); }
    void show_graphics_options() override;
    void show_colours() override;
    void select_method(const char* item) override;

    void open_window(const QString& window);
    // A menu item's command through the gate; the window the user was working
    // in keeps the keyboard when the command only drew or raised a view.
    void run_menu_command(const QString& item);
    QImage active_window_image();
    // F1 typed in `from` (null: the active window): the Help item of the window
    // it belongs to, or the program's help when that window has none.
    void help_for_active_window(QWidget* from = nullptr);

    State& st_;
    std::filesystem::path config_path_ = kConfigFileName;
    QPrinter* printer_ = nullptr;
    bool loaded_ = false;
    std::unique_ptr<CommandGate> gate_;
    MainMenuBar* menu_bar_ = nullptr;    // child of this window
    WindowMenu* window_menu_ = nullptr;  // child of this window
    int isometry_items_loaded_ = 0;
    bool unloading_windows_ = false;
    // The answer to the exit question asked while a search ran, acted on when the
    // stopped search closes the window again.
    std::optional<MessageAnswer> exit_answer_;
    std::function<void()> end_program_;
    std::unique_ptr<StartupWindows> startup_;
};

}  // namespace vek
