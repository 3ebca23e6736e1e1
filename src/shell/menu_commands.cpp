/*
 * Describes the main window's menu bar as one constant table. Each command entry carries its
 * caption, shortcut key, requirements, the window it opens, its look, the project changes it makes
 * and the routine that runs it. Routines receive a CommandHost, through which they reach State and
 * open, raise or query windows, plus the element index for array items. The table is filtered once
 * into a list of commands, where a name is looked up by id together with whether it carries an
 * "(n)" element suffix. menu_element_exists tells which elements of the recent-file, isometry and
 * export arrays are live for the current state.
 */
#include "shell/menu_commands.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "analysis/sliding_surface.h"
#include "model/data_file.h"
#include "model/help_topics.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "render/exports.h"
#include "render/force_arrows.h"
#include "render/section_window.h"
#include "render/view_port.h"
#include "render/xray.h"
#include "shell/file_commands.h"
#include "shell/main_commands.h"
#include "shell/mirror.h"
#include "shell/report_commands.h"
#include "shell/result_revision.h"
#include "shell/solve_command.h"

namespace vek {

namespace {

using namespace cmd;

// Opens a window whose Continue writes back, or starts a run, or writes the
// project out: refused while a run holds the project.
constexpr Changes kOpensEditor = kEditProject;
// New, Open, Open .BRV and the recent-file items carry these flags, as the commands that put
// another project in place.
constexpr Changes kReplaces = kEditProject | kReplaceProject;
// Every item under the Surface menu, composite ones included, carries these flags.
constexpr Changes kStartsSurface = kEditProject | kSlidingSurface;

// Every routine that needs the views reaches them here, through the state's services.
ViewPort& views_of(CommandHost& h) { return views_or_silent(h.state().services.views); }

// ---- the routines of the commands --------------------------------------------------------

// Opens the window the item names.
void open_its_window(CommandHost& h, const MenuCommand& c, int) { h.open(c.window); }

// The sliding-surface and search set-up items: each clears the forces of the
// last solution and sets what its window starts from before opening it.
struct SurfaceSetup {
    bool picture;            // the search picture is shown and raised first
    // True in every setup but the single composite surface, which keeps its scale.
    bool fresh_scale;        // keep_scale False
    // Only the single-ellipsoid setup sets a view code.
    std::int16_t view_code;  // kViewNone: left as it is
    // Always written, so kPendingNone clears any chain left pending before.
    std::int16_t pending_action;
    // Null for the wedge, general, composite grid, composite auto and composite general setups.
    const char* caption;  // of the search picture, or null
};

// The steps run in order: the refusal check, the picture, clearing the forces, the state, the
// caption, then opening. A refusal returns before any of them.
void set_up_surface(CommandHost& h, const MenuCommand& c, const SurfaceSetup& s) {
    // A set-up refused because another window holds its part leaves the
    // picture, the forces and the pending action as they were.
    if (!h.may_open(c.window)) return;
    State& st = h.state();
    ViewPort& views = views_of(h);
    if (s.picture) {
        views.show_window(ViewWindow::PicSer);
        views.bring_to_front(ViewWindow::PicSer);
    }
    // The forces are cleared for every set-up that is allowed to open, whatever its flags say.
    reset_force_results(st);
    if (s.fresh_scale) st.keep_scale = kFalse;
    if (s.view_code != kViewNone) st.view_code = s.view_code;
    st.pending_action = s.pending_action;
    // The composite grid and auto setups show the picture without setting a caption, so it keeps
    // whatever caption it had.
    if (s.caption) views.set_window_caption(ViewWindow::PicSer, s.caption);
    h.open(c.window);
}

// A template over a reference to a constant setup makes each set-up a plain function, which fits
// CommandHandler and can sit in the constexpr table with no captured state.
template <const SurfaceSetup& S>
void surface_setup(CommandHost& h, const MenuCommand& c, int) {
    set_up_surface(h, c, S);
}

// The control-parameter window opens only when new_data_set reset the project; a cancelled
// question leaves everything as it was.
void file_new(CommandHost& h, const MenuCommand&, int) {
    if (new_data_set(h.state())) h.open(window_names::kControlParameters);
}
// The return values of the file commands are ignored, since each one reports its own failures.
void file_open(CommandHost& h, const MenuCommand&, int) { open_data_file(h.state()); }
void file_save(CommandHost& h, const MenuCommand&, int) { save_data_file_or_ask(h.state()); }
void file_save_as(CommandHost& h, const MenuCommand&, int) { save_data_file_as(h.state()); }
void brv_open(CommandHost& h, const MenuCommand&, int) { open_brv_file(h.state()); }
void brv_save_as(CommandHost& h, const MenuCommand&, int) { save_data_file_as_brv(h.state()); }
void print_this(CommandHost& h, const MenuCommand&, int) { h.print_current_view(); }
// element is the recent item's index, 0..3, passed on unchanged.
void recent_file(CommandHost& h, const MenuCommand&, int element) { open_recent_data_file(h.state(), element); }
// Exit only asks the host to close the main window; nothing of the exit is decided here.
void file_exit(CommandHost& h, const MenuCommand&, int) { h.close_main_window(); }

void control_parameters(CommandHost& h, const MenuCommand& c, int) {
    // Set before opening, so the window starts with this pending action.
    h.state().pending_action = kPendingControlParameters;
    h.open(c.window);
}
void materials(CommandHost& h, const MenuCommand& c, int) {
    // Opened from the menu, the editor starts no chain.
    h.state().pending_action = kPendingNone;
    h.open(c.window);
}
// The plan view is drawn in Pic, shown and raised, before the positions editor opens over it.
void section_positions(CommandHost& h, const MenuCommand& c, int) {
    ViewPort& views = views_of(h);
    views.show_window(ViewWindow::Pic);
    views.bring_to_front(ViewWindow::Pic);
    views.draw_plan_view();
    h.open(c.window);
}
void cross_sections(CommandHost& h, const MenuCommand& c, int) {
    // An editor open already keeps its section, its edits and the chain in
    // force: it comes to the front.
    if (h.raise_open_window(c.window)) return;
    // A newly opened editor starts on section 1 with no chain pending.
    h.state().pending_action = kPendingNone;
    h.state().current_section = 1;
    h.open(c.window);
}
void mirror(CommandHost& h, const MenuCommand&, int) { mirror_model_command(h.state()); }

void single_trial(CommandHost& h, const MenuCommand&, int) { solve_single_trial(h.state()); }
void save_report_file(CommandHost& h, const MenuCommand& c, int) {
    withdraw_results_whose_data_changed(h.state());  // a result whose data changed is not reported
    // When the host has an opener registered under the item's own id, that window opens instead of
    // saving directly.
    if (h.has_opener(c.id)) h.open(c.id);
    else save_report(h.state());
}
// Results > Preview Report and Print Report: the chooser of what the report
// shows, for the results of the project as it is now.
void report_chooser(CommandHost& h, const MenuCommand& c, int element) {
    // As with saving, the chooser opens only after results whose data changed are withdrawn.
    withdraw_results_whose_data_changed(h.state());
    open_its_window(h, c, element);
}

void isometry(CommandHost& h, const MenuCommand&, int element) {
    State& st = h.state();
    ViewPort& views = views_of(h);
    views.bring_to_front(ViewWindow::Pic3);
    st.view_code = kViewIsometry;
    // Element n draws surface n + 1, so element 0 is surface 1 (Layer 1), matching the numbering
    // of surface_item_caption.
    st.surface_index = static_cast<std::int16_t>(element + 1);
    views.draw_isometry(st.surface_index);
}
void longitudinal_section(CommandHost& h, const MenuCommand&, int) {
    State& st = h.state();
    ViewPort& views = views_of(h);
    views.bring_to_front(ViewWindow::Pic);
    st.keep_scale = kFalse;
    st.current_section = 1;
    st.view_code = kViewLongitudinalSection;
    // The flag is raised before the section scroll is moved to 1 and is not lowered here; the
    // lateral section does the same.
    st.skip_scroll_change = kTrue;
    views.set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
    views.set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    // The force scale is computed before the longitudinal section is drawn. The lateral section
    // draws without computing it and leaves keep_scale as it was.
    compute_max_force(st);
    views.draw_longitudinal_section();
}
void lateral_section(CommandHost& h, const MenuCommand&, int) {
    State& st = h.state();
    ViewPort& views = views_of(h);
    views.bring_to_front(ViewWindow::Pic);
    st.current_lateral_section = 1;
    st.view_code = kViewLateralSection;
    st.skip_scroll_change = kTrue;
    views.set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
    views.set_window_caption(ViewWindow::Pic, "LATERAL SECTION");
    views.draw_lateral_section();
}
void plan(CommandHost& h, const MenuCommand&, int) {
    ViewPort& views = views_of(h);
    views.bring_to_front(ViewWindow::Pic);
    // The plan clears Pic's canvas before drawing; the section views do not.
    if (Canvas* canvas = views.canvas(ViewWindow::Pic)) canvas->clear();
    h.state().view_code = kViewPlan;
    views.draw_plan_view();
}
void xray(CommandHost& h, const MenuCommand&, int) {
    ViewPort& views = views_of(h);
    views.show_window(ViewWindow::PicXray);
    views.bring_to_front(ViewWindow::PicXray);
    views.set_window_caption(ViewWindow::PicXray, "X-RAY");
    // As with the longitudinal section, the force scale is computed before the view starts.
    compute_max_force(h.state());
    start_xray_view(h.state());
}
void copy_graphic(CommandHost& h, const MenuCommand&, int) { h.copy_to_clipboard(); }
// element is the surface item's index, passed on to the export as it stands.
void export_grd(CommandHost& h, const MenuCommand&, int element) { export_surface_grd_command(h.state(), element); }
void export_two_d(CommandHost& h, const MenuCommand&, int) { write_two_dimensional_file(h.state()); }
void export_longitudinal(CommandHost& h, const MenuCommand&, int) { export_longitudinal_section_command(h.state()); }
void export_lateral(CommandHost& h, const MenuCommand&, int) { export_lateral_section_command(h.state()); }

void graphics_options(CommandHost& h, const MenuCommand&, int) { h.show_graphics_options(); }
void colours(CommandHost& h, const MenuCommand&, int) { h.show_colours(); }

void help(CommandHost& h, const MenuCommand&, int) {
    dialogs_or_silent(h.state().services.dialogs).help(kTopicContents);
}
void about(CommandHost& h, const MenuCommand&, int) {
    dialogs_or_silent(h.state().services.dialogs)
        .message(about_text(), MessageButtons::Ok, MessageIcon::None, "BREVA_W");
}
// The item's id tells the host which method was chosen; the top menu's title shows the current
// method.
void method(CommandHost& h, const MenuCommand& c, int) { h.select_method(c.id); }

// ---- the table ------------------------------------------------------------------------

constexpr MenuCommand menu(const char* id, const char* in, const char* caption, Needs needs = 0) {
    // The braces follow MenuCommand's member order: entry, id, parent, caption, key, array, needs,
    // window, look, changes, run. A submenu carries only its needs and no routine.
    return {MenuEntry::Menu, id, in, caption, "", false, needs, nullptr, 0, 0, nullptr};
}
constexpr MenuCommand separator(const char* id, const char* in) {
    return {MenuEntry::Separator, id, in, "", "", false, 0, nullptr, 0, 0, nullptr};
}
// The optional parts of an item, given by designated initializers; any part left out keeps the
// default shown here.
struct Item {
    const char* key = "";
    Needs needs = 0;
    const char* window = nullptr;
    Look look = 0;
    bool array = false;
};
// more.array is placed before more.needs to follow the member order of MenuCommand, not the order
// of Item.
constexpr MenuCommand item(const char* id, const char* in, const char* caption, Changes changes, CommandHandler run,
                           Item more = {}) {
    return {MenuEntry::Command, id,          in,        caption, more.key, more.array,
            more.needs,         more.window, more.look, changes, run};
}

// Each setup lists in order: show the picture, fresh scale, view code, pending action, picture
// caption.
constexpr SurfaceSetup kEllipsoidSetup{true, true, kViewEllipsoidSetup, kPendingNone, "ELLIPSOIDAL SURFACE"};
constexpr SurfaceSetup kGridSetup{true, true, kViewNone, kPendingNone, "ELLIPSOIDAL GRID-SEARCH"};
constexpr SurfaceSetup kAutoSetup{true, true, kViewNone, kPendingNone, "ELLIPSOIDAL AUTO-SEARCH"};
constexpr SurfaceSetup kWedgeSetup{false, true, kViewNone, kPendingNone, nullptr};
constexpr SurfaceSetup kGeneralSetup{false, true, kViewNone, kPendingGeneralSurface, nullptr};
constexpr SurfaceSetup kCompositeSetup{true, false, kViewNone, kPendingCompositeEllipsoid, "COMPOSITE SURFACE"};
constexpr SurfaceSetup kCompositeGridSetup{true, true, kViewNone, kPendingCompositeGridSearch, nullptr};
constexpr SurfaceSetup kCompositeAutoSetup{true, true, kViewNone, kPendingCompositeAutoSearch, nullptr};
constexpr SurfaceSetup kCompositeGeneralSetup{false, true, kViewNone, kPendingCompositeGeneral, nullptr};

// The entries are in menu order. Each entry names its parent menu's id, and each parent is
// declared before its items. The spacer comes before the method menu, whose title is Bishop's
// caption and whose three items are the other methods.
const MenuCommand kMenuBar[] = {
    menu(kFileMenu, nullptr, "&File"),
    item(kFileNew, kFileMenu, "&New", kReplaces, file_new, {.key = "Ctrl+N"}),
    item(kFileOpen, kFileMenu, "&Open...", kReplaces, file_open, {.key = "Ctrl+O"}),
    separator("sep1", kFileMenu),
    item(kFileSave, kFileMenu, "&Save", kEditProject, file_save, {.key = "Ctrl+S"}),
    item(kFileSaveAs, kFileMenu, "Save &As...", kEditProject, file_save_as),
    separator("sep2", kFileMenu),
    menu(kBrvMenu, kFileMenu, "Open .BRV &File"),
    item(kBrvOpen, kBrvMenu, "&Open...", kReplaces, brv_open),
    item(kBrvSaveAs, kBrvMenu, "&Save As...", kEditProject, brv_save_as, {.needs = kStartsOff}),
    separator("sep4", kFileMenu),
    menu(kPrintMenu, kFileMenu, "&Print"),
    item(kPrintThis, kPrintMenu, "Current &view", 0, print_this, {.key = "Ctrl+P"}),
    item(kPrintDataFile, kPrintMenu, "&Data file", 0, nullptr, {.look = kHidden}),
    separator("sep8", kFileMenu),
    menu(kRecentMenu, kFileMenu, "Recent Files"),
    item(kRecentFile, kRecentMenu, "[None]|None2|None3|None4", kReplaces, recent_file,
         {.needs = kStartsOff, .array = true}),
    separator("sep16", kFileMenu),
    item(kFileExit, kFileMenu, "E&xit", kEditProject, file_exit, {.key = "Ctrl+Q"}),

    menu(kEditMenu, nullptr, "&Edit"),
    item(kControlParameters, kEditMenu, "&Control Parameters...", kOpensEditor, control_parameters,
         {.needs = kNeedsDataSet, .window = window_names::kControlParameters}),
    item(kMaterials, kEditMenu, "&Material Properties...", kOpensEditor, materials,
         {.needs = kNeedsDataSet, .window = window_names::kMaterialEditor}),
    separator("sep7", kEditMenu),
    item(kLayerSurfaces, kEditMenu, "Stratigraphic &Layer Surfaces...", kOpensEditor, open_its_window,
         {.needs = kNeedsDataSet, .window = window_names::kLayerSurfaces}),
    item(kPiezoSurfaces, kEditMenu, "&Piezometric Surfaces...", kOpensEditor, open_its_window,
         {.needs = kNeedsDataSet, .window = window_names::kPiezoSurfaces}),
    separator("sep6(1)", kEditMenu),
    item(kSectionPositions, kEditMenu, "C&ross-section Positions...", kOpensEditor, section_positions,
         {.needs = kNeedsDataSet, .window = window_names::kSectionPositions}),
    item(kCrossSections, kEditMenu, "Cross-&sections", kOpensEditor, cross_sections,
         {.needs = kNeedsDataSet, .window = window_names::kSectionEditor}),
    separator("sep9", kEditMenu),
    item(kExternalForces, kEditMenu, "External &Forces...", kOpensEditor, open_its_window,
         {.needs = kNeedsDataSet, .window = window_names::kExternalForces}),
    item(kTensionCrack, kEditMenu, "&Tension Crack...", kOpensEditor, open_its_window,
         {.needs = kNeedsDataSet, .window = window_names::kTensionCrack}),
    separator("sep12", kEditMenu),
    menu(kGeometryMenu, kEditMenu, "Geometry &Options", kNeedsDataSet),
    item(kInterpolation, kGeometryMenu, "&Interpolation...", kOpensEditor, open_its_window,
         {.window = window_names::kInterpolation}),
    item(kMirror, kGeometryMenu, "&Mirror", kEditProject | kGeometry | kRebuildSurfaces | kSlidingSurface, mirror),

    menu(kSurfaceMenu, nullptr, "&Surface"),
    menu(kEllipsoidMenu, kSurfaceMenu, "&Ellipsoid", kNeedsDataSet),
    item(kSingleEllipsoid, kEllipsoidMenu, "&Single Ellipsoidal Surface", kStartsSurface,
         surface_setup<kEllipsoidSetup>, {.window = window_names::kSingleEllipsoid}),
    item(kEllipsoidGridSearch, kEllipsoidMenu, "&Grid Search", kStartsSurface, surface_setup<kGridSetup>,
         {.window = window_names::kGridSearchSetup}),
    item(kEllipsoidAutoSearch, kEllipsoidMenu, "&Auto Search", kStartsSurface, surface_setup<kAutoSetup>,
         {.window = window_names::kAutoSearchSetup}),
    item(kWedge, kSurfaceMenu, "&Wedge", kStartsSurface, surface_setup<kWedgeSetup>,
         {.needs = kNeedsDataSet, .window = window_names::kWedgePlanes}),
    item(kGeneral, kSurfaceMenu, "&General", kStartsSurface, surface_setup<kGeneralSetup>,
         {.needs = kNeedsDataSet, .window = window_names::kGeneralSurface}),
    menu(kCompositeMenu, kSurfaceMenu, "&Composite-Ellipsoid/Wedge", kNeedsDataSet),
    item(kSingleComposite, kCompositeMenu, "&Single Composite Surface", kStartsSurface, surface_setup<kCompositeSetup>,
         {.window = window_names::kSingleEllipsoid}),
    item(kCompositeGridSearch, kCompositeMenu, "&Grid Search", kStartsSurface, surface_setup<kCompositeGridSetup>,
         {.window = window_names::kGridSearchSetup}),
    item(kCompositeAutoSearch, kCompositeMenu, "&Auto Search", kStartsSurface, surface_setup<kCompositeAutoSetup>,
         {.window = window_names::kAutoSearchSetup}),
    item(kCompositeGeneral, kSurfaceMenu, "Co&mposite-General/Wedge", kStartsSurface,
         surface_setup<kCompositeGeneralSetup>, {.needs = kNeedsDataSet, .window = window_names::kGeneralSurface}),

    menu(kSolveMenu, nullptr, "Sol&ve"),
    item(kSolveSingleTrial, kSolveMenu, "&Single Trial Surface", kEditProject, single_trial, {.needs = kStartsOff}),
    item(kSolveGridSearch, kSolveMenu, "&Grid Search", kEditProject, open_its_window,
         {.needs = kStartsOff, .window = "grid_search_command"}),
    item(kSolveAutoSearch, kSolveMenu, "&Auto Search", kEditProject, open_its_window,
         {.needs = kStartsOff, .window = "auto_search_command"}),
    separator("sep15", kSolveMenu),
    item(kRotationAngle, kSolveMenu, "&Set Rotation Angle...", kOpensEditor, open_its_window,
         {.needs = kNeedsDataSet, .window = window_names::kRotationAngle}),

    menu(kResultsMenu, nullptr, "&Results"),
    item(kPreviewReport, kResultsMenu, "Pre&view Report", 0, report_chooser, {.window = "preview_report"}),
    item(kPrintReport, kResultsMenu, "&Print Report", 0, report_chooser, {.window = "print_report"}),
    item(kSaveReport, kResultsMenu, "&Save Report in .txt File...", 0, save_report_file),

    menu(kGraphicsMenu, nullptr, "&Graphics"),
    menu(kIsometryMenu, kGraphicsMenu, "&Isometry", kNeedsDataSet | kNeeds3d),
    item(kIsometry, kIsometryMenu, "Layer 1", 0, isometry, {.array = true}),
    item(kLongitudinalSection, kGraphicsMenu, "&Longitudinal Section", 0, longitudinal_section,
         {.needs = kNeedsDataSet}),
    item(kLateralSection, kGraphicsMenu, "L&ateral Section", 0, lateral_section, {.needs = kNeedsDataSet | kNeeds3d}),
    item(kPlan, kGraphicsMenu, "&Plan", 0, plan, {.needs = kNeedsDataSet}),
    item(kXray, kGraphicsMenu, "&X-ray", 0, xray, {.needs = kNeedsDataSet | kNeeds3d}),
    separator("sep5", kGraphicsMenu),
    item(kCopyGraphic, kGraphicsMenu, "&Copy to Clipboard", 0, copy_graphic, {.key = "Ctrl+C"}),
    menu(kExportMenu, kGraphicsMenu, "&Export "),
    menu(kExportGrdMenu, kExportMenu, "&Isometry .GRD File"),
    item(kExportGrd, kExportGrdMenu, "Layer 1", 0, export_grd, {.needs = kNeedsDataSet, .array = true}),
    item(kExportTwoD, kExportMenu, "&Two-dimensional VEK File", 0, export_two_d),
    item(kExportLongitudinal, kExportMenu, "&Longitudinal Section .DAT File", 0, export_longitudinal),
    item(kExportLateral, kExportMenu, "L&ateral Section .DAT File", 0, export_lateral, {.needs = kNeeds3d}),
    item(kExportDxf, kGraphicsMenu, "Export.&DFX", 0, nullptr, {.look = kHidden}),

    menu(kOptionsMenu, nullptr, "&Options"),
    item(kGrid, kOptionsMenu, "&Grid", 0, nullptr, {.look = kChecked}),
    item(kGraphicsOptions, kOptionsMenu, "&Graphics Options...", kEditProject, graphics_options),
    item(kColours, kOptionsMenu, "Colours...", kEditProject, colours),

    menu(kWindowMenu, nullptr, "&Window"),

    menu(kHelpMenu, nullptr, "&Help"),
    item(kHelp, kHelpMenu, "&Help", 0, help),
    item(kAbout, kHelpMenu, "&About", 0, about),

    {MenuEntry::Spacer, kSpacer, nullptr, "", "", false, 0, nullptr, 0, 0, nullptr},

    menu(kMethodMenu, nullptr, kMethodBishop),
    item(kMethod2, kMethodMenu, kMethodJanbu, kEditProject, method),
    item(kMethod3, kMethodMenu, kMethodSpencer, kEditProject, method),
    item(kMethod4, kMethodMenu, kMethodMorgensternPrice, kEditProject, method),
};

// The commands alone, in menu order.
const std::vector<MenuCommand>& commands() {
    // Built on first use, from the Command entries alone, and kept for the life of the program;
    // C++ runs this static initialization only once.
    static const std::vector<MenuCommand> kCommands = [] {
        std::vector<MenuCommand> v;
        for (const MenuCommand& c : kMenuBar)
            if (c.entry == MenuEntry::Command) v.push_back(c);
        return v;
    }();
    return kCommands;
}

// "id(n)": the id and n; -1 for a name that is no element.
int split_element(const std::string& item, std::string& id) {
    id = item;
    const auto open = item.find('(');
    if (open == std::string::npos || item.back() != ')' || open + 2 > item.size() - 1) return -1;
    const std::string digits = item.substr(open + 1, item.size() - open - 2);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    id = item.substr(0, open);
    return std::atoi(digits.c_str());
}

}  // namespace

// The table and the command list are static, so the pointers these return stay valid for the life
// of the program.
const MenuCommand* menu_bar_entries() { return kMenuBar; }

int menu_bar_entry_count() { return static_cast<int>(std::size(kMenuBar)); }

const MenuCommand* menu_commands() { return commands().data(); }

int menu_command_count() { return static_cast<int>(commands().size()); }

const MenuCommand* find_menu_command(const std::string& item) {
    std::string id;
    // The element suffix must agree with the array flag: "kx(1)" finds only an array entry with id
    // "kx", and a bare "kx" only a plain one.
    const bool element = split_element(item, id) >= 0;
    for (const MenuCommand& c : commands())
        if (id == c.id && element == c.array) return &c;
    return nullptr;
}

int menu_command_element(const std::string& item) {
    std::string id;
    const int n = split_element(item, id);
    // A name with no suffix also gives 0, so this alone cannot tell element 0 from no element.
    return n < 0 ? 0 : n;
}

Changes menu_command_changes(const std::string& item) {
    const MenuCommand* c = find_menu_command(item);
    // An unknown name makes no changes.
    return c ? c->changes : 0;
}

bool menu_element_exists(const State& st, const MenuCommand& command, int element) {
    if (!command.array || element < 0) return false;
    const std::string id = command.id;
    // Example: with 3 recent files, elements 0..2 exist; with a count above 4, no element exists.
    if (id == kRecentFile) return st.recent_file_count <= 4 && element < st.recent_file_count;
    // Example: with surface_count 5 and the sliding surface defined, surface_item_count is 4, so
    // elements 0..4, surfaces 1..5, exist. With no layers, none exist.
    if (id == kIsometry || id == kExportGrd) return st.layer_count >= 1 && element <= surface_item_count(st);
    return false;
}

}  // namespace vek
