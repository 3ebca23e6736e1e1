#pragma once
// The main window's menu bar as one table: every menu, item and separator in
// menu order, and for each command its caption, key, what it needs to be
// enabled, what it changes of the project (model/project_holds.h) and the
// routine that runs it. The menu bar is built from the table, the enabling
// rules read it, and the main window's gate runs a command only through it:
// a name the table does not know is not run.
//
// The gate asks may_change for what a command changes before it runs it, so a
// command that changes something cannot go unasked; a command that changes
// nothing (a view, an export, a report, help) names nothing and runs under any
// hold. A command that opens a window names kEditProject: the window's own
// Continue asks again for what it writes back. A command that starts a sliding
// surface (the set-ups of the Surface menu) names kSlidingSurface; Mirror names
// the geometry it moves; File > New and Open replace the project.
#include <cstdint>
#include <string>

#include "model/main_window_port.h"
#include "model/project_holds.h"

namespace vek {

struct State;

namespace cmd {
inline constexpr const char* kFileNew = "file_new";
inline constexpr const char* kFileOpen = "File_open";
inline constexpr const char* kFileSave = "File_save";
inline constexpr const char* kFileSaveAs = "File_save_as";
inline constexpr const char* kBrvOpen = "BRVfile_Open";
inline constexpr const char* kBrvSaveAs = "BRVfile_saveas";
inline constexpr const char* kPrintThis = "print_this";
inline constexpr const char* kPrintDataFile = "print_datafile";
inline constexpr const char* kRecentFile = "FileName";  // FileName(0) .. FileName(3)
inline constexpr const char* kFileExit = "File_exit";
inline constexpr const char* kControlParameters = "Edit_control_parameters";
inline constexpr const char* kMaterials = "Edit_material_properties";
inline constexpr const char* kLayerSurfaces = "layersurfaces";
inline constexpr const char* kPiezoSurfaces = "piezometric_surfaces";
inline constexpr const char* kSectionPositions = "Edit_crosssection_positions";
inline constexpr const char* kCrossSections = "Edit_Crosssections";
inline constexpr const char* kExternalForces = "extforces";
inline constexpr const char* kTensionCrack = "tension_crack";
inline constexpr const char* kInterpolation = "Edit_GeomOptions_Interp";
inline constexpr const char* kMirror = "Edit_GeomOptions_Mirror";
inline constexpr const char* kSingleEllipsoid = "Edit_Sliding_surface_ellipsoid";
inline constexpr const char* kEllipsoidGridSearch = "Solve_grid_search";
inline constexpr const char* kEllipsoidAutoSearch = "Solve_auto_search";
inline constexpr const char* kWedge = "Edit_Sliding_surface_wedge";
inline constexpr const char* kGeneral = "Edit_Sliding_surface_general";
inline constexpr const char* kSingleComposite = "Edit_Sliding_surface_composite";
inline constexpr const char* kCompositeGridSearch = "Solve_grid_search_comp";
inline constexpr const char* kCompositeAutoSearch = "Solve_auto_search_comp";
inline constexpr const char* kCompositeGeneral = "Edit_Sliding_surface_comp_general";
inline constexpr const char* kSolveSingleTrial = "Solve_single_trial";
inline constexpr const char* kSolveGridSearch = menu_items::kSolveGridSearch;
inline constexpr const char* kSolveAutoSearch = menu_items::kSolveAutoSearch;
inline constexpr const char* kRotationAngle = menu_items::kRotationAngle;
inline constexpr const char* kPreviewReport = "preview_report";
inline constexpr const char* kPrintReport = "print_report";
inline constexpr const char* kSaveReport = "save_report";
inline constexpr const char* kIsometry = "Graphics_Isometry_Layer";  // (0) .. (n)
inline constexpr const char* kLongitudinalSection = "Graphics_Longitudinal_Section";
inline constexpr const char* kLateralSection = "Graphics_Lateral_Section";
inline constexpr const char* kPlan = "Graphics_plan";
inline constexpr const char* kXray = "xxray";
inline constexpr const char* kCopyGraphic = "copygraphic";
inline constexpr const char* kExportGrd = "grd_layer1";  // (0) .. (n)
inline constexpr const char* kExportTwoD = "Twodfile";
inline constexpr const char* kExportLongitudinal = "Export_Graphics_Longitudinal_Sections";
inline constexpr const char* kExportLateral = "Export_Graphics_Lateral_Sections";
inline constexpr const char* kExportDxf = "Graphics_ExportDfx";
inline constexpr const char* kGrid = "grid";
inline constexpr const char* kGraphicsOptions = "Graphics_Options";
inline constexpr const char* kColours = "colors";
inline constexpr const char* kHelp = "help";
inline constexpr const char* kAbout = "Help_About";
inline constexpr const char* kMethod2 = "meth2";
inline constexpr const char* kMethod3 = "meth3";
inline constexpr const char* kMethod4 = "meth4";

// The menus.
inline constexpr const char* kFileMenu = "File";
inline constexpr const char* kBrvMenu = "BRVfile";
inline constexpr const char* kPrintMenu = "print";
inline constexpr const char* kRecentMenu = "RecentFiles";
inline constexpr const char* kEditMenu = "Edit";
inline constexpr const char* kGeometryMenu = "Edit_GeomOptions";
inline constexpr const char* kSurfaceMenu = "Edit_Sliding_surface";
inline constexpr const char* kEllipsoidMenu = "ellipsoid";
inline constexpr const char* kCompositeMenu = "composite";
inline constexpr const char* kSolveMenu = "Solve";
inline constexpr const char* kResultsMenu = "Results";
inline constexpr const char* kGraphicsMenu = "Graphics";
inline constexpr const char* kIsometryMenu = "Graphics_Isometry";
inline constexpr const char* kExportMenu = "Graphics_ExportGRD";
inline constexpr const char* kExportGrdMenu = "Export_Graphics_Isometry";
inline constexpr const char* kOptionsMenu = "options";
inline constexpr const char* kWindowMenu = "window";
inline constexpr const char* kHelpMenu = "help_screen";
inline constexpr const char* kMethodMenu = "currentmeth";
inline constexpr const char* kSpacer = "a";  // the blank between Help and the method menu
}  // namespace cmd

// What the menu commands do through the main window (the rest they do on the
// project itself).
class CommandHost {
public:
    virtual State& state() = 0;
    // Opens a window of another part of the program through its opener.
    virtual void open(const char* window) = 0;
    virtual bool has_opener(const char* window) const = 0;
    // Whether the window may be opened now: a part of the project another
    // window holds stays with that one, and the refusal is said. Asked before
    // a command touches anything on the window's behalf.
    virtual bool may_open(const char* window) = 0;
    // Brings the window of that name to the front when it is open on the
    // project in memory; false when it is not open, or was loaded on a project
    // since replaced.
    virtual bool raise_open_window(const char* window) = 0;
    virtual void print_current_view() = 0;
    virtual void copy_to_clipboard() = 0;
    // Closes the main window as its close box does (the exit question first).
    virtual void close_main_window() = 0;
    virtual void show_graphics_options() = 0;
    virtual void show_colours() = 0;
    // The method item clicked and the title of the method menu change places.
    virtual void select_method(const char* item) = 0;

protected:
    ~CommandHost() = default;
};

struct MenuCommand;
// Runs a command; `element` is the index of an array's item (0 otherwise).
using CommandHandler = void (*)(CommandHost& host, const MenuCommand& command, int element);

enum class MenuEntry : std::uint8_t {
    Menu,       // a menu of the bar, or a submenu
    Command,    // an item that runs a command
    Separator,  // a line between items
    Spacer,     // a blank, disabled, on the bar
};

// What an item or menu needs to be enabled. The needs that a rule sets are
// each set by one call of the main window's port, the last call deciding.
using Needs = unsigned;
inline constexpr Needs kNeedsDataSet = 1u << 0;  // set_data_menus_enabled: a data set is loaded
inline constexpr Needs kNeeds3d = 1u << 1;       // update_3d_menus: a grid of two rows or more
inline constexpr Needs kStartsOff = 1u << 2;     // disabled until the program enables it

// How an item first looks.
using Look = unsigned;
inline constexpr Look kHidden = 1u << 0;   // not shown
inline constexpr Look kChecked = 1u << 1;  // a check box, checked

struct MenuCommand {
    MenuEntry entry;
    const char* id;       // the item's name; an array's name stands for all its elements
    const char* menu;     // the menu it belongs to (null: the bar itself)
    const char* caption;  // for an array, the captions of the elements laid out, separated by '|'
    const char* key;      // its shortcut ("" none)
    bool array;           // items "id(0)", "id(1)", ...; those past the first laid out start hidden
    Needs needs;
    const char* window;  // the window of another part it opens: disabled until that window is given
    Look look;
    Changes changes;     // what running it changes (0: nothing)
    CommandHandler run;  // null: nothing runs
};

// Every entry of the menu bar, in menu order.
const MenuCommand* menu_bar_entries();
int menu_bar_entry_count();

// Every command of the menu bar (the entries that are commands), in menu order.
const MenuCommand* menu_commands();
int menu_command_count();
// The command of the item of that name (an element "id(n)" finds its array), or
// null for a name that is no command.
const MenuCommand* find_menu_command(const std::string& item);
// The element an item of an array stands for ("id(3)": 3), 0 for any other.
int menu_command_element(const std::string& item);
// What the item changes: 0 for a command that changes nothing and for a name
// that is no command.
Changes menu_command_changes(const std::string& item);

// Whether the element of an array item is there in the project as it is now: a
// recent file the list holds, a surface the Graphics menu shows (as
// surface_item_count counts them, on a project with layers). An element of an
// array this does not know, and one of an item that is no array, is not: its
// command is refused before it changes anything.
bool menu_element_exists(const State& st, const MenuCommand& command, int element);

}  // namespace vek
