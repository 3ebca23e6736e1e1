// The menu bar as the program lays it out: every menu, item and separator in
// order, with its caption, key and first state.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/menu_commands.h"
#include "shell/ui/command_gate.h"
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

// What the commands asked of the main window, in order.
class RecordingHost : public CommandHost {
public:
    explicit RecordingHost(State& st) : st_(st) {}
    State& state() override { return st_; }
    void open(const char* window) override { calls.push_back(std::string("open ") + window); }
    bool has_opener(const char*) const override { return false; }
    bool may_open(const char*) override { return true; }
    bool raise_open_window(const char* window) override {
        calls.push_back(std::string("raise ") + window);
        return false;
    }
    void print_current_view() override { calls.push_back("print"); }
    void copy_to_clipboard() override { calls.push_back("copy"); }
    void close_main_window() override { calls.push_back("close"); }
    void show_graphics_options() override { calls.push_back("graphics options"); }
    void show_colours() override { calls.push_back("colours"); }
    void select_method(const char* item) override { calls.push_back(std::string("method ") + item); }

    std::vector<std::string> calls;

private:
    State& st_;
};

// The gate runs a command only through the table: a name it does not know (a
// misspelt one, an array without its element, an element of an item that is no
// array, an element that is no number) runs nothing and moves nothing.
TEST(CommandGate, RunsNoNameTheTableDoesNotKnow) {
    State st;
    RecordingHost host(st);
    CommandGate gate(st, host);
    const auto revision = st.project_revision;
    for (const char* name :
         {"no_such_command", "Meth2", "meth2 ", "Graphics_Isometry_Layer", "meth2(0)", "Graphics_Isometry_Layer(x)",
          "Graphics_Isometry_Layer()", "FileName(-1)", "sep1", "File", "window", "a", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(gate.run(name));
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(st.project_revision, revision);
    EXPECT_EQ(st.surface_index, 0);
}

// A command of the table runs its own routine, an array's element with its
// index; one that changes what a run holds is refused and runs nothing.
TEST(CommandGate, RunsTheTablesRoutineUnlessRefused) {
    State st;
    st.layer_count = 3;  // Isometry items 0..2 show the three layers
    st.surface_count = 4;
    RecordingHost host(st);
    CommandGate gate(st, host);
    EXPECT_TRUE(gate.run(cmd::kMethod3));
    EXPECT_TRUE(gate.run(cmd::kCopyGraphic));
    EXPECT_TRUE(gate.run("Graphics_Isometry_Layer(2)"));
    EXPECT_EQ(st.surface_index, 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"method meth3", "copy"}));
    host.calls.clear();
    declare_hold(st, Holder::Solution);
    EXPECT_FALSE(gate.run(cmd::kMethod4));
    EXPECT_FALSE(gate.run(cmd::kInterpolation));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(gate.run(cmd::kCopyGraphic));  // changes nothing: runs under any hold
    EXPECT_EQ(host.calls, (std::vector<std::string>{"copy"}));
}

// An element item of an array stands for something of the project: a recent
// file, a surface the Graphics menu shows. One past what the project has is
// refused before it changes anything: no view, no view code, no revision, no
// dialog. Every array of the table is tried; an array this test does not know
// must refuse every element.
TEST(CommandGate, ElementsThatAreNotThereAreRefusedAndChangeNothing) {
    struct Project {
        const char* name;
        int layers, piezos;
        bool sliding;
        int recent;
    };
    const Project projects[] = {
        {"two layers, one recent file", 2, 0, false, 1},
        {"three layers, two piezometric surfaces, sliding surface, four recent files", 3, 2, true, 4},
        {"one layer, no recent file", 1, 0, false, 0},
        {"no layers yet", 0, 0, false, 0},
    };
    int arrays = 0;
    for (const Project& p : projects) {
        SCOPED_TRACE(p.name);
        test::Grid g;
        g.rows = 3;
        g.xmax = 20;
        g.layers = p.layers;
        g.piezos = p.piezos;
        auto st = test::make_project(g);
        st->data_set_loaded = kTrue;
        st->sliding_surface_defined = p.sliding ? kTrue : kFalse;
        st->recent_file_count = static_cast<std::int16_t>(p.recent);
        for (int k = 1; k <= p.recent; ++k) st->recent_files(k) = "/nowhere/p" + std::to_string(k) + ".VEK";
        st->view_code = 9;
        st->surface_index = 7;
        st->isometry_surface = 7;
        st->current_section = 5;
        st->keep_scale = kTrue;
        RecordedViews views;
        ScriptedDialogs dialogs;
        st->services.views = &views;
        st->services.dialogs = &dialogs;
        RecordingHost host(*st);
        CommandGate gate(*st, host);
        // The surfaces the Graphics menu lists: the layers, the piezometric
        // surfaces and the sliding surface when there is one.
        const int surfaces = p.layers == 0 ? 0 : p.layers + p.piezos + (p.sliding ? 1 : 0);
        arrays = 0;
        for (const MenuCommand* c = menu_commands(); c != menu_commands() + menu_command_count(); ++c) {
            if (!c->array) continue;
            ++arrays;
            const std::string menu = c->menu;
            int there = 0;
            if (menu == cmd::kRecentMenu) there = p.recent;
            else if (menu == cmd::kIsometryMenu || menu == cmd::kExportGrdMenu) there = surfaces;
            for (int n = 0; n <= there + 2; ++n) {
                const std::string item = std::string(c->id) + "(" + std::to_string(n) + ")";
                SCOPED_TRACE(item);
                if (n < there) {
                    EXPECT_TRUE(menu_element_exists(*st, *c, n));
                    continue;
                }
                const auto revision = st->project_revision;
                EXPECT_FALSE(menu_element_exists(*st, *c, n));
                EXPECT_FALSE(gate.run(QString::fromStdString(item)));
                EXPECT_EQ(st->project_revision, revision);
                EXPECT_EQ(st->view_code, 9);
                EXPECT_EQ(st->surface_index, 7);
                EXPECT_EQ(st->isometry_surface, 7);
                EXPECT_EQ(st->current_section, 5);
                EXPECT_EQ(st->keep_scale, kTrue);
                EXPECT_TRUE(views.calls.empty());
                EXPECT_TRUE(host.calls.empty());
            }
            EXPECT_FALSE(gate.run(QString(c->id) + "(9999)"));
        }
        EXPECT_TRUE(views.calls.empty());
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_TRUE(dialogs.shown().empty());
    }
    EXPECT_GT(arrays, 0);
}

// The table: names unique, each entry in a menu made before it, every command
// with its routine but the three that have none (an item never shown, and the
// grid's check box, which the item itself turns).
TEST(MenuTable, EveryEntryHasItsMenuAndEveryCommandItsRoutine) {
    std::set<std::string> names;
    std::set<std::string> menus;
    for (const MenuCommand* e = menu_bar_entries(); e != menu_bar_entries() + menu_bar_entry_count(); ++e) {
        SCOPED_TRACE(e->id);
        EXPECT_TRUE(names.insert(e->id).second);
        if (e->menu) {
            EXPECT_TRUE(menus.count(e->menu));
        }
        if (e->entry == MenuEntry::Menu) menus.insert(e->id);
        if (e->entry != MenuEntry::Command) continue;
        const std::string id = e->id;
        EXPECT_EQ(e->run == nullptr, id == cmd::kPrintDataFile || id == cmd::kExportDxf || id == cmd::kGrid);
    }
}

// The items the core enables by name are commands of the table.
TEST(MenuTable, TheItemsTheCoreEnablesAreCommandsOfTheTable) {
    for (const char* item : {menu_items::kSolveGridSearch, menu_items::kSolveAutoSearch, menu_items::kRotationAngle}) {
        const MenuCommand* c = find_menu_command(item);
        ASSERT_NE(c, nullptr) << item;
        EXPECT_EQ(c->entry, MenuEntry::Command) << item;
    }
}

}  // namespace
}  // namespace vek
