#pragma once
// The names of the program's windows, in one place. A window is known by its
// name everywhere: its class (kName, which the window registry gives the
// window), the inventory of what windows hold (model/project_holds.cpp), the
// openers the main window is given for its menu items, the chains in which one
// window opens the next (show_data_window), the views port, and the tests.
// Every one of them takes the name from here:
//
//     static constexpr const char* kName = window_names::kWedgePlanes;
//     main.show_data_window(window_names::kWedgePlanes);
//
// A misspelt constant does not compile, and a name that is not in kAll is not
// a window of the program: the registry makes no window whose class names
// another (a compile-time check), and the rules that answer for a window by
// its name refuse a name they do not know.
//
// Plain C strings rather than an enum: every user of a name (Qt's object
// names, the ports that take a std::string, the main window's openers that
// take a QString) takes one as it is, and std::string_view compares them at
// compile time.
#include <string_view>

namespace vek::window_names {

// The title and the start window.
inline constexpr const char* kTitle = "VEK_Title";
inline constexpr const char* kStart = "vek_start";
inline constexpr const char* kHelp = "vek_help";
// Data entry.
inline constexpr const char* kControlParameters = "vek_control";
inline constexpr const char* kMaterialEditor = "VEK_MAT";
inline constexpr const char* kLayerSurfaces = "vek_inputm";
inline constexpr const char* kPiezoSurfaces = "vek_piezom";
inline constexpr const char* kSectionPositions = "vek_sections";
inline constexpr const char* kSectionEditor = "vek_graphic";  // the cross-section editor
inline constexpr const char* kScale = "vek_scale";            // the editor's scale of one section
inline constexpr const char* kScale2 = "vek_scale2";          // the editor's scale of every section
inline constexpr const char* kExternalForces = "vek_ext";
inline constexpr const char* kTensionCrack = "vek_tencrack";
inline constexpr const char* kInterpolation = "vek_interp";
inline constexpr const char* kRotationAngle = "vek_rotation";
// The sliding surface and the searches.
inline constexpr const char* kSingleEllipsoid = "vek_ellipsoid";
inline constexpr const char* kGridSearchSetup = "vek_gridsearch";
inline constexpr const char* kAutoSearchSetup = "vek_autosearch";
inline constexpr const char* kWedgePlanes = "vek_wedg";
inline constexpr const char* kDiscontinuityField = "vek_Field";
inline constexpr const char* kGeneralSurface = "vek_general";
inline constexpr const char* kSearchInfo = "vek_searchinfo";        // the progress of a search
inline constexpr const char* kSearchPicture = "vek_picser";         // the drawing of a search
inline constexpr const char* kSearchSummary = "vek_searchsummary";  // the history of a search
// Drawings and their options.
inline constexpr const char* kSectionView = "vek_pic";
inline constexpr const char* kIsometry = "vek_pic3";
inline constexpr const char* kXray = "vek_picxray";
inline constexpr const char* kPlot = "vek_plot";
inline constexpr const char* kGraphOptions = "vek_graphops";
inline constexpr const char* kColumns = "vek_cols";
// Results and reports.
inline constexpr const char* kSolution = "vek_picsol";
inline constexpr const char* kSolutionPrintout = "vek_solprintout";
inline constexpr const char* kErrors = "vek_errors";
inline constexpr const char* kPrintPreview = "vek_prntpreview";
inline constexpr const char* kReportChooser = "vek_reportmess";

// Every window of the program.
inline constexpr const char* kAll[] = {
    kTitle,           kStart,           kHelp,          kControlParameters,
    kMaterialEditor,  kLayerSurfaces,   kPiezoSurfaces, kSectionPositions,
    kSectionEditor,   kScale,           kScale2,        kExternalForces,
    kTensionCrack,    kInterpolation,   kRotationAngle, kSingleEllipsoid,
    kGridSearchSetup, kAutoSearchSetup, kWedgePlanes,   kDiscontinuityField,
    kGeneralSurface,  kSearchInfo,      kSearchPicture, kSearchSummary,
    kSectionView,     kIsometry,        kXray,          kPlot,
    kGraphOptions,    kColumns,         kSolution,      kSolutionPrintout,
    kErrors,          kPrintPreview,    kReportChooser,
};

// Whether `name` is the name of a window of the program.
constexpr bool is_window_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char* n : kAll)
        if (name == n) return true;
    return false;
}

}  // namespace vek::window_names
