#include "shell/ui/vek_amain.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "analysis/sliding_surface.h"
#include "model/data_file.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/window_look.h"
#include "render/exports.h"
#include "render/force_arrows.h"
#include "render/section_window.h"
#include "render/ui/drawing_window.h"
#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"
#include "render/view_port.h"
#include "render/xray.h"
#include "search/search_progress.h"
#include "shell/file_commands.h"
#include "shell/main_commands.h"
#include "shell/menu_commands.h"
#include "shell/mirror.h"
#include "shell/report_commands.h"
#include "shell/result_revision.h"
#include "shell/solve_command.h"
#include "shell/ui/startup_windows.h"
#include "shell/ui/vek_start.h"
#include "shell/ui/vek_title.h"

namespace vek {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The items that need a data set, in the order set_data_menus_enabled sets them.
const char* const kDataItems[] = {
    "composite",
    "Edit_control_parameters",
    "Edit_crosssection_positions",
    "Edit_Crosssections",
    "Edit_material_properties",
    "Edit_Sliding_surface_comp_general",
    "Edit_Sliding_surface_general",
    "Edit_Sliding_surface_wedge",
    "ellipsoid",
    "extforces",
    "Graphics_Isometry",
    "Graphics_Lateral_Section",
    "Graphics_Longitudinal_Section",
    "Graphics_plan",
    "grd_layer1(0)",
    "layersurfaces",
    "Edit_GeomOptions",
    "piezometric_surfaces",
    "Rotation_angle",
    "tension_crack",
    "xxray",
};

// The items that need a grid of two rows or more.
const char* const k3dItems[] = {"Graphics_Lateral_Section", "Graphics_Isometry", "xxray",
                                "Export_Graphics_Lateral_Sections"};

// The items that open a window of another part of the program: they stay disabled
// until that window is given to the main window.
struct Need {
    const char* item;
    const char* window;
};
const Need kNeeds[] = {
    {"Edit_control_parameters", "vek_control"},
    {"Edit_material_properties", "VEK_MAT"},
    {"layersurfaces", "vek_inputm"},
    {"piezometric_surfaces", "vek_piezom"},
    {"Edit_crosssection_positions", "vek_sections"},
    {"Edit_Crosssections", "vek_graphic"},
    {"extforces", "vek_ext"},
    {"tension_crack", "vek_tencrack"},
    {"Edit_GeomOptions_Interp", "vek_interp"},
    {"Edit_Sliding_surface_ellipsoid", "vek_ellipsoid"},
    {"Edit_Sliding_surface_composite", "vek_ellipsoid"},
    {"Solve_grid_search", "vek_gridsearch"},
    {"Solve_grid_search_comp", "vek_gridsearch"},
    {"Solve_auto_search", "vek_autosearch"},
    {"Solve_auto_search_comp", "vek_autosearch"},
    {"Edit_Sliding_surface_wedge", "vek_wedg"},
    {"Edit_Sliding_surface_general", "vek_general"},
    {"Edit_Sliding_surface_comp_general", "vek_general"},
    {"gridsearchsolv", "grid_search_command"},
    {"autosearchsolv", "auto_search_command"},
    {"Rotation_angle", "vek_rotation"},
    {"preview_report", "preview_report"},
    {"print_report", "print_report"},
};

const char* const kControlWindowMissing =
    "The Control Parameters window is not part of this version of the program: the new project keeps its "
    "default values.";

}  // namespace

vek_AMain::vek_AMain(State& st, QWidget* parent) : MdiMainWindow(parent), st_(st) {
    setObjectName("vek_AMain");
    setWindowTitle("BREVA-W");
    mdi_area()->setObjectName("mdi_area");
    mdi_area()->setBackground(Qt::white);
    startup_ = std::make_unique<StartupWindows>(st_, this, *this);
    end_program_ = [] { QCoreApplication::exit(0); };
    for (const Need& n : kNeeds) needs_.insert(n.item, n.window);
    build_menus();
    define_commands();
    if (windows().main_window() == this) windows().set_watcher(this);
    // F1 anywhere in the program opens the help of the window in use.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

vek_AMain::~vek_AMain() {
    // The child windows are closed after this object's own parts are gone: the
    // Window menu no longer follows them.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (windows().watcher() == this) windows().set_watcher(nullptr);
    disconnect(mdi_area(), nullptr, this, nullptr);
    mdi_area()->viewport()->removeEventFilter(this);
    for (QMdiSubWindow* sub : mdi_area()->subWindowList()) sub->removeEventFilter(this);
}

// ---- menu bar -------------------------------------------------------------------------

QMenu* vek_AMain::add_menu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    items_.insert(name, m->menuAction());
    return m;
}

QAction* vek_AMain::add_item(QMenu* parent, const QString& name, const QString& caption, const QKeySequence& key) {
    QAction* a = parent->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    items_.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] { run(name); });
    return a;
}

void vek_AMain::add_separator(QMenu* parent, const QString& name) {
    QAction* s = parent->addSeparator();
    s->setObjectName(name);
}

void vek_AMain::build_menus() {
    QMenu* file = add_menu(nullptr, "File", "&File");
    add_item(file, "file_new", "&New", QKeySequence("Ctrl+N"));
    add_item(file, "File_open", "&Open...", QKeySequence("Ctrl+O"));
    add_separator(file, "sep1");
    add_item(file, "File_save", "&Save", QKeySequence("Ctrl+S"));
    add_item(file, "File_save_as", "Save &As...");
    add_separator(file, "sep2");
    QMenu* brv = add_menu(file, "BRVfile", "Open .BRV &File");
    add_item(brv, "BRVfile_Open", "&Open...");
    add_item(brv, "BRVfile_saveas", "&Save As...")->setEnabled(false);
    add_separator(file, "sep4");
    QMenu* print = add_menu(file, "print", "&Print");
    add_item(print, "print_this", "Current &view", QKeySequence("Ctrl+P"));
    add_item(print, "print_datafile", "&Data file")->setVisible(false);
    add_separator(file, "sep8");
    QMenu* recent = add_menu(file, "RecentFiles", "Recent Files");
    const char* const laid_out[] = {"[None]", "None2", "None3", "None4"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = add_item(recent, element_name("FileName", i), laid_out[i]);
        a->setEnabled(false);
        a->setVisible(i == 0);
    }
    add_separator(file, "sep16");
    add_item(file, "File_exit", "E&xit", QKeySequence("Ctrl+Q"));

    QMenu* edit = add_menu(nullptr, "Edit", "&Edit");
    add_item(edit, "Edit_control_parameters", "&Control Parameters...");
    add_item(edit, "Edit_material_properties", "&Material Properties...");
    add_separator(edit, "sep7");
    add_item(edit, "layersurfaces", "Stratigraphic &Layer Surfaces...");
    add_item(edit, "piezometric_surfaces", "&Piezometric Surfaces...");
    add_separator(edit, "sep6(1)");
    add_item(edit, "Edit_crosssection_positions", "C&ross-section Positions...");
    add_item(edit, "Edit_Crosssections", "Cross-&sections");
    add_separator(edit, "sep9");
    add_item(edit, "extforces", "External &Forces...");
    add_item(edit, "tension_crack", "&Tension Crack...");
    add_separator(edit, "sep12");
    QMenu* geom = add_menu(edit, "Edit_GeomOptions", "Geometry &Options");
    add_item(geom, "Edit_GeomOptions_Interp", "&Interpolation...");
    add_item(geom, "Edit_GeomOptions_Mirror", "&Mirror");

    QMenu* surface = add_menu(nullptr, "Edit_Sliding_surface", "&Surface");
    QMenu* ellipsoid = add_menu(surface, "ellipsoid", "&Ellipsoid");
    add_item(ellipsoid, "Edit_Sliding_surface_ellipsoid", "&Single Ellipsoidal Surface");
    add_item(ellipsoid, "Solve_grid_search", "&Grid Search");
    add_item(ellipsoid, "Solve_auto_search", "&Auto Search");
    add_item(surface, "Edit_Sliding_surface_wedge", "&Wedge");
    add_item(surface, "Edit_Sliding_surface_general", "&General");
    QMenu* composite = add_menu(surface, "composite", "&Composite-Ellipsoid/Wedge");
    add_item(composite, "Edit_Sliding_surface_composite", "&Single Composite Surface");
    add_item(composite, "Solve_grid_search_comp", "&Grid Search");
    add_item(composite, "Solve_auto_search_comp", "&Auto Search");
    add_item(surface, "Edit_Sliding_surface_comp_general", "Co&mposite-General/Wedge");

    QMenu* solve = add_menu(nullptr, "Solve", "Sol&ve");
    add_item(solve, "Solve_single_trial", "&Single Trial Surface");
    add_item(solve, "gridsearchsolv", "&Grid Search");
    add_item(solve, "autosearchsolv", "&Auto Search");
    add_separator(solve, "sep15");
    add_item(solve, "Rotation_angle", "&Set Rotation Angle...");
    for (const char* n : {"Solve_single_trial", "gridsearchsolv", "autosearchsolv"}) rules_.insert(n, false);

    QMenu* results = add_menu(nullptr, "Results", "&Results");
    add_item(results, "preview_report", "Pre&view Report");
    add_item(results, "print_report", "&Print Report");
    add_item(results, "save_report", "&Save Report in .txt File...");

    QMenu* graphics = add_menu(nullptr, "Graphics", "&Graphics");
    QMenu* iso = add_menu(graphics, "Graphics_Isometry", "&Isometry");
    add_item(iso, "Graphics_Isometry_Layer(0)", "Layer 1");
    add_item(graphics, "Graphics_Longitudinal_Section", "&Longitudinal Section");
    add_item(graphics, "Graphics_Lateral_Section", "L&ateral Section");
    add_item(graphics, "Graphics_plan", "&Plan");
    add_item(graphics, "xxray", "&X-ray");
    add_separator(graphics, "sep5");
    add_item(graphics, "copygraphic", "&Copy to Clipboard", QKeySequence("Ctrl+C"));
    QMenu* exports = add_menu(graphics, "Graphics_ExportGRD", "&Export ");
    QMenu* grd = add_menu(exports, "Export_Graphics_Isometry", "&Isometry .GRD File");
    add_item(grd, "grd_layer1(0)", "Layer 1");
    add_item(exports, "Twodfile", "&Two-dimensional VEK File");
    add_item(exports, "Export_Graphics_Longitudinal_Sections", "&Longitudinal Section .DAT File");
    add_item(exports, "Export_Graphics_Lateral_Sections", "L&ateral Section .DAT File");
    add_item(graphics, "Graphics_ExportDfx", "Export.&DFX")->setVisible(false);
    connect(graphics, &QMenu::aboutToShow, this, &vek_AMain::rebuild_surface_menus);

    QMenu* options = add_menu(nullptr, "options", "&Options");
    QAction* grid = add_item(options, "grid", "&Grid");
    grid->setCheckable(true);
    grid->setChecked(true);
    add_item(options, "Graphics_Options", "&Graphics Options...");
    add_item(options, "colors", "Colours...");

    QMenu* window = add_menu(nullptr, "window", "&Window");
    connect(window, &QMenu::aboutToShow, this, &vek_AMain::rebuild_window_menu);
    // The list follows the windows as they come, go and take turns, so that the
    // menu holds it before it opens: a menu bar may not open a menu that is
    // empty, and then would never ask for its items.
    connect(mdi_area(), &QMdiArea::subWindowActivated, this, &vek_AMain::rebuild_window_menu);
    mdi_area()->viewport()->installEventFilter(this);

    QMenu* help = add_menu(nullptr, "help_screen", "&Help");
    add_item(help, "help", "&Help");
    add_item(help, "Help_About", "&About");

    QAction* spacer = menuBar()->addAction(QString(61, ' '));
    spacer->setObjectName("a");
    spacer->setEnabled(false);
    items_.insert("a", spacer);

    QMenu* method = add_menu(nullptr, "currentmeth", kMethodBishop);
    add_item(method, "meth2", kMethodJanbu);
    add_item(method, "meth3", kMethodSpencer);
    add_item(method, "meth4", kMethodMorgensternPrice);

    for (auto it = needs_.cbegin(); it != needs_.cend(); ++it) apply_enabled(it.key());
    for (auto it = rules_.cbegin(); it != rules_.cend(); ++it) apply_enabled(it.key());
}

QAction* vek_AMain::item(const QString& name) const { return items_.value(name, nullptr); }

QMenu* vek_AMain::menu(const QString& name) const { return menus_.value(name, nullptr); }

bool vek_AMain::click(const QString& name) {
    QAction* a = item(name);
    if (!a || !a->isEnabled()) return false;
    if (a->menu()) return true;  // a submenu only opens
    a->trigger();
    return true;
}

// An item is enabled when its rule says so and, for an item that opens a window
// of another part of the program, once that window is there.
void vek_AMain::set_rule(const QString& name, bool enabled) {
    rules_.insert(name, enabled);
    apply_enabled(name);
}

void vek_AMain::apply_enabled(const QString& name) {
    QAction* a = item(name);
    if (!a) return;
    const bool rule = rules_.value(name, true);
    const auto need = needs_.constFind(name);
    const bool present = need == needs_.cend() || openers_.contains(need.value());
    a->setEnabled(rule && present);
}

void vek_AMain::set_window_opener(const QString& window, std::function<void()> open) {
    openers_.insert(window, std::move(open));
    for (auto it = needs_.cbegin(); it != needs_.cend(); ++it)
        if (it.value() == window) apply_enabled(it.key());
}

void vek_AMain::open_window(const QString& window) {
    auto it = openers_.constFind(window);
    if (it != openers_.cend()) {
        const HolderEntry* held = holder_of_window(window.toStdString());
        if (QWidget* open = windows().find(window)) {
            // Kept from a project since replaced: closed, and opened anew on
            // the project now in memory.
            const WindowHolds* states = windows().holds_of(open);
            if (states && states->holds_something() && !holder_entry(states->holder).checks_replaced &&
                windows().loaded_on_replaced_project(open))
                close_replaced(open, holder_entry(states->holder));
        }
        // A part another window copies already stays with that one.
        if (held && !windows().find(window) && !may_hold(st_, held->holder)) return;
        (*it)();
        return;
    }
    if (window == "vek_control") {
        st_.pending_action = kPendingNone;
        dialogs_or_silent(st_.services.dialogs)
            .message(kControlWindowMissing, MessageButtons::Ok, MessageIcon::Information);
    }
}

// ---- MainWindowPort -------------------------------------------------------------------

bool vek_AMain::show_data_window(const std::string& name) {
    const QString window = q(name);
    if (!openers_.contains(window)) return false;
    open_window(window);
    return true;
}

void vek_AMain::set_caption(const std::string& caption) { setWindowTitle(q(caption)); }

std::string vek_AMain::caption() const { return windowTitle().toStdString(); }

void vek_AMain::set_solve_menu_enabled(bool enabled) { set_rule("Solve", enabled); }

void vek_AMain::set_menu_item_enabled(const std::string& item, bool enabled) { set_rule(q(item), enabled); }

void vek_AMain::set_solve_single_trial_enabled(bool enabled) { set_rule("Solve_single_trial", enabled); }

void vek_AMain::set_data_menus_enabled(bool enabled) {
    for (const char* name : kDataItems) set_rule(name, enabled);
}

void vek_AMain::update_3d_menus() {
    const bool three_d = st_.grid_rows > 1;
    for (const char* name : k3dItems) set_rule(name, three_d);
}

bool vek_AMain::grid_checked() const {
    QAction* a = item("grid");
    return a && a->isChecked();
}

void vek_AMain::set_grid_checked(bool checked) {
    if (QAction* a = item("grid")) a->setChecked(checked);
}

void vek_AMain::set_recent_file_item(int index, const std::string& caption) {
    QAction* a = item(element_name("FileName", index));
    if (!a) return;
    a->setText(q(caption));
    a->setVisible(true);
    set_rule(a->objectName(), true);
}

// Closes the program's other windows from the most recently loaded down, in the
// registry's load order; a window on its way out (closed, not yet deleted) or
// loaded but never shown is not counted.
void vek_AMain::unload_other_windows(bool keep_most_recent) {
    const bool was = unloading_windows_;
    unloading_windows_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{unloading_windows_, was};
    QList<QPointer<QWidget>> open;
    for (QWidget* w : windows().loaded_windows())
        if (w != this && windows().frame_of(w)->isVisible()) open << QPointer<QWidget>(w);
    if (keep_most_recent && !open.isEmpty()) open.removeLast();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (*it) windows().unload(it->data());
}

// ---- start window -----------------------------------------------------------------------

void vek_AMain::new_project() {
    // pending_action is already 2; the project is not reset.
    if (refuse_while_running(st_)) return;
    open_window("vek_control");
}

void vek_AMain::open_existing() { run("File_open"); }

// ---- commands ---------------------------------------------------------------------------

bool vek_AMain::changes_project(const QString& name) const { return menu_command_changes(name.toStdString()) != 0; }

// The one path of a copy's hold: the window's load and close, as its class
// states it. A window whose logic holds by itself declares and releases there.
void vek_AMain::window_loaded(const QString& name, const WindowHolds& holds) {
    if (holds.kind == WindowHolds::Kind::Copy) declare_hold(st_, holds.holder);
    if (window_load_moves_revision(name.toStdString())) project_changed(st_);
}

void vek_AMain::window_closed(const QString&, const WindowHolds& holds) {
    if (holds.kind == WindowHolds::Kind::Copy) release_hold(st_, holds.holder);
}

std::uint32_t vek_AMain::project() const { return st_.data_set_generation; }

// While a solution or a search runs, a window that changes the project runs
// none of its commands but those that only change what it shows (Help,
// zooming): each would write to the project under the run. The views, the
// progress window and the search picture hold nothing and keep working.
//
// A window kept by File > New holds nothing of the new project: the first of
// its commands closes it, and nothing of the old project is written (the
// windows that check this at their Continue do it themselves).
bool vek_AMain::command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                                std::uint32_t loaded_on) {
    if (window_command_only_shows(command.toStdString())) return true;
    const std::string name = window.toStdString();
    if (!holds.holds_something()) {
        if (window_command_moves_revision(name, command.toStdString())) project_changed(st_);
        return true;
    }
    if (!may_change(st_, kEditProject)) return false;
    const HolderEntry& held = holder_entry(holds.holder);
    if (!held.checks_replaced && loaded_on != st_.data_set_generation) {
        close_replaced(windows().find(window), held);
        return false;
    }
    if (window_command_moves_revision(name, command.toStdString())) project_changed(st_);
    return true;
}

void vek_AMain::close_replaced(QWidget* window, const HolderEntry& held) {
    dialogs_or_silent(st_.services.dialogs).message(replaced_hold_message(held.holder), MessageButtons::Ok);
    release_hold(st_, held.holder);
    if (window) windows().unload(window);
}

void vek_AMain::run(const QString& name) {
    // File > Exit during a search closes the window as its close box does: the
    // search stops first.
    const bool exit_stops_search = name == cmd::kFileExit && st_.search_running != kFalse;
    // A command the table does not know is not run: what it would change is
    // unknown.
    const MenuCommand* command = find_menu_command(name.toStdString());
    if (!command) return;
    const Changes changes = command->changes;
    if (changes != 0 && !exit_stops_search && !may_change(st_, changes)) return;
    if (!exit_stops_search && menu_command_moves_revision(name.toStdString())) project_changed(st_);
    auto it = commands_.constFind(name);
    if (it != commands_.cend()) (*it)();
}

void vek_AMain::define_commands() {
    State& st = st_;
    auto& c = commands_;
    auto views = [&st]() -> ViewPort& { return views_or_silent(st.services.views); };

    c["file_new"] = [this] {
        if (new_data_set(st_)) open_window("vek_control");
    };
    c["File_open"] = [&st] { open_data_file(st); };
    c["File_save"] = [&st] { save_data_file_or_ask(st); };
    c["File_save_as"] = [&st] { save_data_file_as(st); };
    c["BRVfile_Open"] = [&st] { open_brv_file(st); };
    c["BRVfile_saveas"] = [&st] { save_data_file_as_brv(st); };
    c["print_this"] = [this] { print_current_view(); };
    for (int i = 0; i < 4; ++i) c[element_name("FileName", i)] = [&st, i] { open_recent_data_file(st, i); };
    c["File_exit"] = [this] { close(); };

    c["Edit_control_parameters"] = [this] {
        st_.pending_action = kPendingControlParameters;
        open_window("vek_control");
    };
    c["Edit_material_properties"] = [this] {
        // Opened from the menu, the editor starts no chain.
        st_.pending_action = kPendingNone;
        open_window("VEK_MAT");
    };
    c["layersurfaces"] = [this] { open_window("vek_inputm"); };
    c["piezometric_surfaces"] = [this] { open_window("vek_piezom"); };
    c["Edit_crosssection_positions"] = [this, views] {
        views().show_window(ViewWindow::Pic);
        views().bring_to_front(ViewWindow::Pic);
        views().draw_plan_view();
        open_window("vek_sections");
    };
    c["Edit_Crosssections"] = [this] {
        // An editor open already keeps its section, its edits and the chain in
        // force: it comes to the front.
        if (QWidget* open = windows().find(QStringLiteral("vek_graphic"))) {
            windows().show(open);
            return;
        }
        st_.pending_action = kPendingNone;
        st_.current_section = 1;
        open_window("vek_graphic");
    };
    c["extforces"] = [this] { open_window("vek_ext"); };
    c["tension_crack"] = [this] { open_window("vek_tencrack"); };
    c["Edit_GeomOptions_Interp"] = [this] { open_window("vek_interp"); };
    c["Edit_GeomOptions_Mirror"] = [&st] { mirror_model_command(st); };

    // The sliding-surface and search set-up items: each clears the forces of the
    // last solution and sets what its window starts from before opening it.
    struct SurfaceSetup {
        const char* item;
        bool picture;            // the search picture is shown and raised first
        bool fresh_scale;        // keep_scale False
        std::int16_t view_code;  // 0: left as it is
        std::int16_t pending_action;
        const char* caption;  // of the search picture, or null
        const char* window;
    };
    static const SurfaceSetup kSurfaceSetups[] = {
        {"Edit_Sliding_surface_ellipsoid", true, true, kViewEllipsoidSetup, kPendingNone, "ELLIPSOIDAL SURFACE",
         "vek_ellipsoid"},
        {"Solve_grid_search", true, true, kViewNone, kPendingNone, "ELLIPSOIDAL GRID-SEARCH", "vek_gridsearch"},
        {"Solve_auto_search", true, true, kViewNone, kPendingNone, "ELLIPSOIDAL AUTO-SEARCH", "vek_autosearch"},
        {"Edit_Sliding_surface_wedge", false, true, kViewNone, kPendingNone, nullptr, "vek_wedg"},
        {"Edit_Sliding_surface_general", false, true, kViewNone, kPendingGeneralSurface, nullptr, "vek_general"},
        {"Edit_Sliding_surface_composite", true, false, kViewNone, kPendingCompositeEllipsoid, "COMPOSITE SURFACE",
         "vek_ellipsoid"},
        {"Solve_grid_search_comp", true, true, kViewNone, kPendingCompositeGridSearch, nullptr, "vek_gridsearch"},
        {"Solve_auto_search_comp", true, true, kViewNone, kPendingCompositeAutoSearch, nullptr, "vek_autosearch"},
        {"Edit_Sliding_surface_comp_general", false, true, kViewNone, kPendingCompositeGeneral, nullptr, "vek_general"},
    };
    for (const SurfaceSetup& s : kSurfaceSetups) {
        c[s.item] = [this, views, &s] {
            if (s.picture) {
                views().show_window(ViewWindow::PicSer);
                views().bring_to_front(ViewWindow::PicSer);
            }
            reset_force_results(st_);
            if (s.fresh_scale) st_.keep_scale = kFalse;
            if (s.view_code != kViewNone) st_.view_code = s.view_code;
            st_.pending_action = s.pending_action;
            if (s.caption) views().set_window_caption(ViewWindow::PicSer, s.caption);
            open_window(s.window);
        };
    }

    c["Solve_single_trial"] = [&st] { solve_single_trial(st); };
    c["gridsearchsolv"] = [this] { open_window("grid_search_command"); };
    c["autosearchsolv"] = [this] { open_window("auto_search_command"); };
    c["Rotation_angle"] = [this] { open_window("vek_rotation"); };
    c["preview_report"] = [this] { open_window("preview_report"); };
    c["print_report"] = [this] { open_window("print_report"); };
    c["save_report"] = [this] {
        if (has_window("save_report")) open_window("save_report");
        else save_report(st_);
    };

    c["Graphics_Isometry_Layer(0)"] = [this] { show_isometry(0); };
    c["Graphics_Longitudinal_Section"] = [&st, views] {
        views().bring_to_front(ViewWindow::Pic);
        st.keep_scale = kFalse;
        st.current_section = 1;
        st.view_code = kViewLongitudinalSection;
        st.skip_scroll_change = kTrue;
        views().set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
        views().set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
        compute_max_force(st);
        views().draw_longitudinal_section();
    };
    c["Graphics_Lateral_Section"] = [&st, views] {
        views().bring_to_front(ViewWindow::Pic);
        st.current_lateral_section = 1;
        st.view_code = kViewLateralSection;
        st.skip_scroll_change = kTrue;
        views().set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
        views().set_window_caption(ViewWindow::Pic, "LATERAL SECTION");
        views().draw_lateral_section();
    };
    c["Graphics_plan"] = [&st, views] {
        views().bring_to_front(ViewWindow::Pic);
        if (Canvas* canvas = views().canvas(ViewWindow::Pic)) canvas->clear();
        st.view_code = kViewPlan;
        views().draw_plan_view();
    };
    c["xxray"] = [&st, views] {
        views().show_window(ViewWindow::PicXray);
        views().bring_to_front(ViewWindow::PicXray);
        views().set_window_caption(ViewWindow::PicXray, "X-RAY");
        compute_max_force(st);
        start_xray_view(st);
    };
    c["copygraphic"] = [this] { copy_to_clipboard(); };
    c["grd_layer1(0)"] = [this] { export_surface(0); };
    c["Twodfile"] = [&st] { write_two_dimensional_file(st); };
    c["Export_Graphics_Longitudinal_Sections"] = [&st] { export_longitudinal_section_command(st); };
    c["Export_Graphics_Lateral_Sections"] = [&st] { export_lateral_section_command(st); };

    c["Graphics_Options"] = [this] { windows().show<vek_graphops>(st_); };
    c["colors"] = [this] { windows().show<vek_cols>(st_); };

    c["help"] = [&st] { dialogs_or_silent(st.services.dialogs).help(0); };
    c["Help_About"] = [&st] {
        dialogs_or_silent(st.services.dialogs).message(about_text(), MessageButtons::Ok, MessageIcon::None, "BREVA_W");
    };
    for (const char* m : {"meth2", "meth3", "meth4"}) c[m] = [this, m] { select_method(m); };
}

// The clicked method and the title of the method menu change places; the title
// is the method used.
void vek_AMain::select_method(const QString& name) {
    QMenu* top = menu("currentmeth");
    QAction* clicked = item(name);
    if (!top || !clicked) return;
    const QString old_title = top->title();
    top->setTitle(clicked->text());
    clicked->setText(old_title);
    const int method = method_of_caption(top->title().toStdString());
    if (method != 0) st_.analysis_method = static_cast<std::int16_t>(method);
}

void vek_AMain::show_isometry(int item) {
    ViewPort& views = views_or_silent(st_.services.views);
    views.bring_to_front(ViewWindow::Pic3);
    st_.view_code = kViewIsometry;
    st_.surface_index = static_cast<std::int16_t>(item + 1);
    views.draw_isometry(st_.surface_index);
}

void vek_AMain::export_surface(int item) { export_surface_grd_command(st_, item); }

// Opening the Graphics menu: the surface submenus follow the counts and the
// existence of the sliding surface.
void vek_AMain::rebuild_surface_menus() {
    if (st_.layer_count == 0) return;
    QMenu* iso = menu("Graphics_Isometry");
    QMenu* grd = menu("Export_Graphics_Isometry");
    for (int i = 1; i <= isometry_items_loaded_; ++i) {
        for (const char* array : {"Graphics_Isometry_Layer", "grd_layer1"}) {
            const QString name = element_name(array, i);
            if (QAction* a = items_.take(name)) delete a;
            commands_.remove(name);
        }
    }
    const int count = surface_item_count(st_);
    QAction* iso0 = item("Graphics_Isometry_Layer(0)");
    QAction* grd0 = item("grd_layer1(0)");
    for (int i = 1; i <= count; ++i) {
        const QString caption = q(surface_item_caption(st_, i + 1));
        QAction* a = add_item(iso, element_name("Graphics_Isometry_Layer", i), caption);
        a->setEnabled(iso0->isEnabled());
        commands_[a->objectName()] = [this, i] { show_isometry(i); };
        QAction* g = add_item(grd, element_name("grd_layer1", i), caption);
        g->setEnabled(grd0->isEnabled());
        commands_[g->objectName()] = [this, i] { export_surface(i); };
    }
    // Only the item of the surface on display carries a check mark (and a box).
    iso0->setChecked(false);
    iso0->setCheckable(false);
    if (st_.isometry_surface > 0) {
        if (QAction* a = item(element_name("Graphics_Isometry_Layer", st_.isometry_surface - 1))) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    isometry_items_loaded_ = count;
}

// A window's caption as the Window menu lists it. A window that has no caption of
// its own (or only its program name, which means nothing to a user) is listed by
// what it shows.
static QString window_list_caption(const QWidget* w) {
    static const struct {
        const char* name;
        const char* caption;
    } kListed[] = {
        {"vek_graphic", "Cross-section Editor"},
        {"vek_picser", "Search Picture"},
        {"vek_pic", "Section View"},
        {"vek_pic3", "Isometry"},
        {"vek_picxray", "X-ray"},
        {"vek_picsol", "Solution"},
    };
    const QString title = w->windowTitle().trimmed();
    const QString name = w->objectName();
    if (!title.isEmpty() && title != name) return w->windowTitle();
    for (const auto& l : kListed)
        if (name == QLatin1String(l.name)) return QString::fromLatin1(l.caption);
    return title.isEmpty() ? name : title;
}

// The Window menu: the open child windows, the active one checked.
void vek_AMain::rebuild_window_menu() {
    QMenu* m = menu("window");
    if (!m) return;
    m->clear();
    int n = 0;
    for (QMdiSubWindow* sub : mdi_area()->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->widget()) continue;
        const QString title = window_list_caption(sub->widget());
        QAction* a = m->addAction(QString("&%1 %2").arg(++n).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == mdi_area()->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) mdi_area()->setActiveSubWindow(target);
        });
    }
    // Then the windows of their own the program has on screen (the search
    // progress and summary, the solution printout, the warning list, Help).
    for (QWidget* w : windows().loaded_windows()) {
        if (w == this || !w->isWindow() || !w->isVisible()) continue;
        QAction* a = m->addAction(QString("&%1 %2").arg(++n).arg(window_list_caption(w)));
        a->setCheckable(true);
        a->setChecked(w->isActiveWindow());
        QPointer<QWidget> target = w;
        connect(a, &QAction::triggered, this, [target] {
            if (target) windows().show(target);
        });
    }
    // Never empty: a menu bar that was asked to open an empty menu may not open
    // that menu again, even once it has items.
    if (n == 0) m->addAction(kNoWindowOpen)->setEnabled(false);
}

// The picture of the active drawing window (what was drawn), or the look of the
// active child window otherwise; null when no child window is active.
QImage vek_AMain::active_window_image() {
    QMdiSubWindow* sub = mdi_area()->activeSubWindow();
    if (!sub || !sub->widget() || !sub->isVisible()) return {};
    if (auto* d = qobject_cast<DrawingWindow*>(sub->widget())) return d->picture()->picture();
    return sub->widget()->grab().toImage();
}

void vek_AMain::help_for_active_window(QWidget* from) {
    // The window the key was typed in: a window of its own, or the child window
    // of the client area that holds the widget; else the active child window.
    QWidget* w = from ? from->window() : QApplication::activeWindow();
    if (!w || w == this) {
        w = nullptr;
        for (QWidget* p = from; p && p != this; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
                w = sub->widget();
                break;
            }
        if (!w) {
            QMdiSubWindow* sub = mdi_area()->activeSubWindow();
            w = sub && sub->isVisible() ? sub->widget() : nullptr;
        }
    }
    if (w && w != this) {
        for (QAction* a : w->findChildren<QAction*>(QStringLiteral("help"))) {
            if (!a->isEnabled()) continue;
            a->trigger();
            return;
        }
    }
    run("help");
}

void vek_AMain::copy_to_clipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QImage image = active_window_image();
    if (image.isNull()) {
        dialogs_or_silent(st_.services.dialogs)
            .message("There is no drawing on display to copy.", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    clipboard->setImage(image);
}

void vek_AMain::print_current_view() {
    auto& dialogs = dialogs_or_silent(st_.services.dialogs);
    const QImage image = active_window_image();
    if (image.isNull()) {
        dialogs.message("There is no drawing on display to print.", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    // The printer dialog, as for the report: it offers a PDF file where no
    // printer is installed.
    if (!dialogs.choose_printer()) return;
    QPrinter* printer = printer_;
    if (!printer)
        if (auto* qt = dynamic_cast<QtDialogs*>(st_.services.dialogs)) printer = &qt->printer();
    QPainter painter;
    if (!printer || !printer->isValid() || !painter.begin(printer)) {
        dialogs.message("The current view could not be printed: the printer chosen cannot be used.", MessageButtons::Ok,
                        MessageIcon::Exclamation);
        return;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    painter.end();
}

// ---- start-up, activation, exit ---------------------------------------------------------

void vek_AMain::load() {
    config_path_ = start_up(st_, config_path_);
    loaded_ = true;
}

bool vek_AMain::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && loaded_) startup_->main_window_activated();
    return MdiMainWindow::event(e);
}

void vek_AMain::closeEvent(QCloseEvent* e) {
    // During a search the exit question comes first: Cancel leaves the search
    // running; otherwise the search stops, and its command closes the window
    // again, which then acts on the answer given here.
    if (st_.search_running != kFalse) {
        if (exit_answer_) {  // asked already; the search is stopping
            e->ignore();
            return;
        }
        const MessageAnswer answer = ask_exit_question(st_);
        if (!exit_answer_goes_on(answer)) {
            e->ignore();
            return;
        }
        exit_answer_ = answer;
        if (stop_search_for_exit(st_)) {
            e->ignore();
            return;
        }
    }
    const std::optional<MessageAnswer> answered = std::exchange(exit_answer_, std::nullopt);
    if (refuse_while_running(st_) || !query_exit(st_, config_path_, answered)) {
        e->ignore();
        return;
    }
    e->accept();
    if (end_program_) end_program_();
}

// The child windows of the client area are children of its viewport: each one is
// followed as it comes, goes and is captioned anew, and the Window menu follows
// once the command at work is done.
bool vek_AMain::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        QWidget* w = target->window();
        // The program's windows: this one, the windows it owns, and those the
        // registry knows that have left it (a search's progress window once the
        // search has ended); while one is shown modally, that one only.
        const bool ours = w == this || w->parentWidget() == this || windows().loaded_windows().contains(w);
        QWidget* modal = QApplication::activeModalWidget();
        if (ours && (!modal || modal == w)) {
            help_for_active_window(target);
            return true;
        }
    }
    bool changed = false;
    if (watched == mdi_area()->viewport()) {
        if (t == QEvent::ChildAdded || t == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(e)->child();
            if (t == QEvent::ChildAdded && qobject_cast<QMdiSubWindow*>(child)) child->installEventFilter(this);
            changed = true;
        }
    } else if (qobject_cast<QMdiSubWindow*>(watched)) {
        changed = t == QEvent::Show || t == QEvent::Hide || t == QEvent::WindowTitleChange;
    }
    if (changed && !window_menu_pending_) {
        window_menu_pending_ = true;
        QTimer::singleShot(0, this, [this] {
            window_menu_pending_ = false;
            rebuild_window_menu();
        });
    }
    return MdiMainWindow::eventFilter(watched, e);
}

}  // namespace vek
