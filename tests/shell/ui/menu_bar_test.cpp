// The menu bar as the program lays it out: every menu, item and separator in
// order, with its caption, key and first state.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace vek {
namespace {

struct Row {
    int depth;
    std::string name;
    std::string caption;
    std::string key;
    std::string state;  // v: visible, e: enabled, c: checkable, x: checked; '-' for each that is not
};

std::string state_of(const QAction* a) {
    std::string s;
    s += a->isVisible() ? 'v' : '-';
    s += a->isEnabled() ? 'e' : '-';
    s += a->isCheckable() ? 'c' : '-';
    s += a->isChecked() ? 'x' : '-';
    return s;
}

void walk(const QList<QAction*>& actions, int depth, std::vector<Row>& rows) {
    for (QAction* a : actions) {
        const std::string name = a->objectName().toStdString();
        const std::string caption = a->isSeparator() ? "-" : a->text().toStdString();
        rows.push_back({depth, name, caption, a->shortcut().toString().toStdString(), state_of(a)});
        if (a->menu()) walk(a->menu()->actions(), depth + 1, rows);
    }
}

std::vector<Row> menu_bar_rows(vek_AMain& main) {
    std::vector<Row> rows;
    walk(main.menuBar()->actions(), 0, rows);
    return rows;
}

// The menu bar as the program has always laid it out, as the window is made
// (no window of another part given to it yet): depth, name, caption, key, state.
const Row kLaidOut[] = {
    {0, "File", "&File", "", "ve--"},
    {1, "file_new", "&New", "Ctrl+N", "ve--"},
    {1, "File_open", "&Open...", "Ctrl+O", "ve--"},
    {1, "sep1", "-", "", "ve--"},
    {1, "File_save", "&Save", "Ctrl+S", "ve--"},
    {1, "File_save_as", "Save &As...", "", "ve--"},
    {1, "sep2", "-", "", "ve--"},
    {1, "BRVfile", "Open .BRV &File", "", "ve--"},
    {2, "BRVfile_Open", "&Open...", "", "ve--"},
    {2, "BRVfile_saveas", "&Save As...", "", "v---"},
    {1, "sep4", "-", "", "ve--"},
    {1, "print", "&Print", "", "ve--"},
    {2, "print_this", "Current &view", "Ctrl+P", "ve--"},
    {2, "print_datafile", "&Data file", "", "----"},
    {1, "sep8", "-", "", "ve--"},
    {1, "RecentFiles", "Recent Files", "", "ve--"},
    {2, "FileName(0)", "[None]", "", "v---"},
    {2, "FileName(1)", "None2", "", "----"},
    {2, "FileName(2)", "None3", "", "----"},
    {2, "FileName(3)", "None4", "", "----"},
    {1, "sep16", "-", "", "ve--"},
    {1, "File_exit", "E&xit", "Ctrl+Q", "ve--"},
    {0, "Edit", "&Edit", "", "ve--"},
    {1, "Edit_control_parameters", "&Control Parameters...", "", "v---"},
    {1, "Edit_material_properties", "&Material Properties...", "", "v---"},
    {1, "sep7", "-", "", "ve--"},
    {1, "layersurfaces", "Stratigraphic &Layer Surfaces...", "", "v---"},
    {1, "piezometric_surfaces", "&Piezometric Surfaces...", "", "v---"},
    {1, "sep6(1)", "-", "", "ve--"},
    {1, "Edit_crosssection_positions", "C&ross-section Positions...", "", "v---"},
    {1, "Edit_Crosssections", "Cross-&sections", "", "v---"},
    {1, "sep9", "-", "", "ve--"},
    {1, "extforces", "External &Forces...", "", "v---"},
    {1, "tension_crack", "&Tension Crack...", "", "v---"},
    {1, "sep12", "-", "", "ve--"},
    {1, "Edit_GeomOptions", "Geometry &Options", "", "ve--"},
    {2, "Edit_GeomOptions_Interp", "&Interpolation...", "", "v---"},
    {2, "Edit_GeomOptions_Mirror", "&Mirror", "", "ve--"},
    {0, "Edit_Sliding_surface", "&Surface", "", "ve--"},
    {1, "ellipsoid", "&Ellipsoid", "", "ve--"},
    {2, "Edit_Sliding_surface_ellipsoid", "&Single Ellipsoidal Surface", "", "v---"},
    {2, "Solve_grid_search", "&Grid Search", "", "v---"},
    {2, "Solve_auto_search", "&Auto Search", "", "v---"},
    {1, "Edit_Sliding_surface_wedge", "&Wedge", "", "v---"},
    {1, "Edit_Sliding_surface_general", "&General", "", "v---"},
    {1, "composite", "&Composite-Ellipsoid/Wedge", "", "ve--"},
    {2, "Edit_Sliding_surface_composite", "&Single Composite Surface", "", "v---"},
    {2, "Solve_grid_search_comp", "&Grid Search", "", "v---"},
    {2, "Solve_auto_search_comp", "&Auto Search", "", "v---"},
    {1, "Edit_Sliding_surface_comp_general", "Co&mposite-General/Wedge", "", "v---"},
    {0, "Solve", "Sol&ve", "", "ve--"},
    {1, "Solve_single_trial", "&Single Trial Surface", "", "v---"},
    {1, "gridsearchsolv", "&Grid Search", "", "v---"},
    {1, "autosearchsolv", "&Auto Search", "", "v---"},
    {1, "sep15", "-", "", "ve--"},
    {1, "Rotation_angle", "&Set Rotation Angle...", "", "v---"},
    {0, "Results", "&Results", "", "ve--"},
    {1, "preview_report", "Pre&view Report", "", "v---"},
    {1, "print_report", "&Print Report", "", "v---"},
    {1, "save_report", "&Save Report in .txt File...", "", "ve--"},
    {0, "Graphics", "&Graphics", "", "ve--"},
    {1, "Graphics_Isometry", "&Isometry", "", "ve--"},
    {2, "Graphics_Isometry_Layer(0)", "Layer 1", "", "ve--"},
    {1, "Graphics_Longitudinal_Section", "&Longitudinal Section", "", "ve--"},
    {1, "Graphics_Lateral_Section", "L&ateral Section", "", "ve--"},
    {1, "Graphics_plan", "&Plan", "", "ve--"},
    {1, "xxray", "&X-ray", "", "ve--"},
    {1, "sep5", "-", "", "ve--"},
    {1, "copygraphic", "&Copy to Clipboard", "Ctrl+C", "ve--"},
    {1, "Graphics_ExportGRD", "&Export ", "", "ve--"},
    {2, "Export_Graphics_Isometry", "&Isometry .GRD File", "", "ve--"},
    {3, "grd_layer1(0)", "Layer 1", "", "ve--"},
    {2, "Twodfile", "&Two-dimensional VEK File", "", "ve--"},
    {2, "Export_Graphics_Longitudinal_Sections", "&Longitudinal Section .DAT File", "", "ve--"},
    {2, "Export_Graphics_Lateral_Sections", "L&ateral Section .DAT File", "", "ve--"},
    {1, "Graphics_ExportDfx", "Export.&DFX", "", "----"},
    {0, "options", "&Options", "", "ve--"},
    {1, "grid", "&Grid", "", "vecx"},
    {1, "Graphics_Options", "&Graphics Options...", "", "ve--"},
    {1, "colors", "Colours...", "", "ve--"},
    {0, "window", "&Window", "", "ve--"},
    {0, "help_screen", "&Help", "", "ve--"},
    {1, "help", "&Help", "", "ve--"},
    {1, "Help_About", "&About", "", "ve--"},
    {0, "a", "                                                             ", "", "v---"},
    {0, "currentmeth", "BISHOP'S SIMPLIFIED METHOD", "", "ve--"},
    {1, "meth2", "JANBU METHOD               ", "", "ve--"},
    {1, "meth3", "SPENCER'S METHOD        ", "", "ve--"},
    {1, "meth4", "MORGENSTERN-PRICE METHOD  ", "", "ve--"},
};

class MenuBar : public test::ProgramFixture {};

// Every menu, item and separator of the bar, in order, with its caption, key,
// visibility, enabling and check mark.
TEST_F(MenuBar, IsLaidOutAsEver) {
    start_program();
    const std::vector<Row> rows = menu_bar_rows(*main);
    ASSERT_EQ(rows.size(), std::size(kLaidOut));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& want = kLaidOut[i];
        const Row& got = rows[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.depth, want.depth);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.caption, want.caption);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.state, want.state);
    }
}

}  // namespace
}  // namespace vek
