#include "shell/menu_commands.h"

#include <iterator>

namespace vek {

namespace {

using namespace cmd;

// Opens a window whose Continue writes back, or starts a run, or writes the
// project out: refused while a run holds the project.
constexpr Changes kOpensEditor = kEditProject;
constexpr Changes kReplaces = kEditProject | kReplaceProject;
constexpr Changes kStartsSurface = kEditProject | kSlidingSurface;

constexpr MenuCommand kCommands[] = {
    {kFileNew, false, kReplaces},
    {kFileOpen, false, kReplaces},
    {kFileSave, false, kEditProject},
    {kFileSaveAs, false, kEditProject},
    {kBrvOpen, false, kReplaces},
    {kBrvSaveAs, false, kEditProject},
    {kPrintThis, false, 0},
    {kPrintDataFile, false, 0},
    {kRecentFile, true, kReplaces},
    {kFileExit, false, kEditProject},
    {kControlParameters, false, kOpensEditor},
    {kMaterials, false, kOpensEditor},
    {kLayerSurfaces, false, kOpensEditor},
    {kPiezoSurfaces, false, kOpensEditor},
    {kSectionPositions, false, kOpensEditor},
    {kCrossSections, false, kOpensEditor},
    {kExternalForces, false, kOpensEditor},
    {kTensionCrack, false, kOpensEditor},
    {kInterpolation, false, kOpensEditor},
    {kMirror, false, kEditProject | kGeometry | kRebuildSurfaces | kSlidingSurface},
    {kSingleEllipsoid, false, kStartsSurface},
    {kEllipsoidGridSearch, false, kStartsSurface},
    {kEllipsoidAutoSearch, false, kStartsSurface},
    {kWedge, false, kStartsSurface},
    {kGeneral, false, kStartsSurface},
    {kSingleComposite, false, kStartsSurface},
    {kCompositeGridSearch, false, kStartsSurface},
    {kCompositeAutoSearch, false, kStartsSurface},
    {kCompositeGeneral, false, kStartsSurface},
    {kSolveSingleTrial, false, kEditProject},
    {kSolveGridSearch, false, kEditProject},
    {kSolveAutoSearch, false, kEditProject},
    {kRotationAngle, false, kOpensEditor},
    {kPreviewReport, false, 0},
    {kPrintReport, false, 0},
    {kSaveReport, false, 0},
    {kIsometry, true, 0},
    {kLongitudinalSection, false, 0},
    {kLateralSection, false, 0},
    {kPlan, false, 0},
    {kXray, false, 0},
    {kCopyGraphic, false, 0},
    {kExportGrd, true, 0},
    {kExportTwoD, false, 0},
    {kExportLongitudinal, false, 0},
    {kExportLateral, false, 0},
    {kExportDxf, false, 0},
    {kGrid, false, 0},
    {kGraphicsOptions, false, kEditProject},
    {kColours, false, kEditProject},
    {kHelp, false, 0},
    {kAbout, false, 0},
    {kMethod2, false, kEditProject},
    {kMethod3, false, kEditProject},
    {kMethod4, false, kEditProject},
};

}  // namespace

const MenuCommand* menu_commands() { return kCommands; }

int menu_command_count() { return static_cast<int>(std::size(kCommands)); }

const MenuCommand* find_menu_command(const std::string& item) {
    std::string id = item;
    bool element = false;
    if (const auto open = item.find('('); open != std::string::npos && !item.empty() && item.back() == ')') {
        id = item.substr(0, open);
        element = true;
    }
    for (const MenuCommand& c : kCommands)
        if (id == c.id && element == c.array) return &c;
    return nullptr;
}

Changes menu_command_changes(const std::string& item) {
    const MenuCommand* c = find_menu_command(item);
    return c ? c->changes : 0;
}

}  // namespace vek
