#pragma once
// The main window's menu commands, each with what it changes of the project
// (model/project_holds.h). The main window asks may_change for those parts
// before it runs a command, so a command that changes something cannot go
// unasked; a command that changes nothing (a view, an export, a report, help)
// names nothing and runs under any hold.
//
// A command that opens a window names kEditProject: the window's own Continue
// asks again for what it writes back. A command that starts a sliding surface
// (the set-ups of the Surface menu) names kSlidingSurface; Mirror names the
// geometry it moves; File > New and Open replace the project.
#include <string>

#include "model/project_holds.h"

namespace vek {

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
inline constexpr const char* kSolveGridSearch = "gridsearchsolv";
inline constexpr const char* kSolveAutoSearch = "autosearchsolv";
inline constexpr const char* kRotationAngle = "Rotation_angle";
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
}  // namespace cmd

struct MenuCommand {
    const char* id;   // the item's name; an array's name stands for all its elements
    bool array;       // items "id(0)", "id(1)", ...
    Changes changes;  // what running it changes (0: nothing)
};

// Every command of the menu bar, in menu order.
const MenuCommand* menu_commands();
int menu_command_count();
// The entry of the item of that name (an element "id(n)" finds its array), or
// null for a name that is no command.
const MenuCommand* find_menu_command(const std::string& item);
// What the item changes: 0 for a command that changes nothing and for a name
// that is no command.
Changes menu_command_changes(const std::string& item);

}  // namespace vek
