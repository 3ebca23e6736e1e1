// What a cell shows is what is stored, in every window made of cells: the
// windows found as a user finds them (every item of the menus, then every item
// of the menus of the windows those open), each number cell emptied as a user
// empties it (its text deleted, Tab) and the window continued. And a row of a
// row table that the user never filled is no item of the project.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/control_parameters.h"
#include "params/row_tables.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "platform/numtext.h"
#include "shell/menu_commands.h"
#include "shell/ui/menu_windows_fixture.h"
#include "support/project_loads.h"
#include "support/solving_program_fixture.h"
#include "support/ui_events.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::key_click;
using test::mouse_click;
using test::settle;

const fs::path kExamples = VEK_EXAMPLES;

using test::GoingOnDialogs;

// How a window is reached: a menu item of the main window, then, for a window
// opened from another window, an item of that window's menu.
struct Route {
    std::string item;
    std::string from;    // the window whose menu holds `action` ("" for none)
    std::string action;  // its item
    std::string window;  // the window reached
    std::string name() const { return item + (action.empty() ? "" : " > " + from + " " + action) + " -> " + window; }
};

class CellWindows : public test::SolvingProgramFixture {
public:
    void SetUp() override {
        start_program();
        install_solving_windows(true);
        show_program(1100, 800);
        slope = dir / "slope.VEK";
        fs::copy_file(kExamples / "slope-3d-layers.VEK", slope, fs::copy_options::overwrite_existing);
        // A picture for a window that asks for one (the section editor's image).
        picture = dir / "scan.bmp";
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.save(QString::fromStdString(picture.string()));
        st->services.dialogs = &going_on;
    }
    void TearDown() override {
        st->services.dialogs = &dialogs;
        SolvingProgramFixture::TearDown();
    }

    // Every window closed and the layered slope opened again as it is on
    // disk, its ellipsoid continued; any file asked for from then on is the
    // picture.
    void fresh() {
        registry.unload_all_except();
        settle();
        going_on.file = slope.string();
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        ASSERT_TRUE(main->click(cmd::kSingleEllipsoid));
        settle();
        ASSERT_TRUE(press_continue(window_names::kSingleEllipsoid));
        going_on.texts.clear();
        going_on.file = picture.string();
    }

    // The window's Continue (its item, or its OK button), as a click.
    bool press_continue(const std::string& window) {
        QWidget* w = registry.find(QString::fromStdString(window));
        if (!w) return false;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName().compare("continue", Qt::CaseInsensitive) == 0 && a->isEnabled()) {
                a->trigger();
                settle();
                return true;
            }
        if (auto* ok = w->findChild<QPushButton*>(vek_rotation::kOk)) {
            ok->click();
            settle();
            return true;
        }
        return false;
    }

    // The items of the main window's menus that open something on the
    // project (not those that replace, mirror, save, solve or end it).
    std::vector<std::string> opening_items() {
        std::vector<std::string> items;
        for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
            const std::string name = a->objectName().toStdString();
            if (name.empty() || a->menu() || a->isSeparator() || name == "a") continue;
            const MenuCommand* c = find_menu_command(name);
            if (!c || !(c->changes & kEditProject) || (c->changes & (kReplaceProject | kGeometry))) continue;
            const std::string id = c->id;
            if (id == cmd::kFileSave || id == cmd::kFileSaveAs || id == cmd::kBrvSaveAs || id == cmd::kFileExit ||
                id == cmd::kSolveSingleTrial || id == cmd::kSolveGridSearch || id == cmd::kSolveAutoSearch ||
                id.rfind("meth", 0) == 0)
                continue;
            items.push_back(name);
        }
        return items;
    }

    // The items of a window's own menu bar.
    static std::vector<std::string> window_items(QWidget* w) {
        std::vector<std::string> out;
        for (QMenuBar* bar : w->findChildren<QMenuBar*>())
            for (QAction* a : bar->findChildren<QAction*>()) {
                const std::string name = a->objectName().toStdString();
                if (!name.empty() && !a->menu() && !a->isSeparator() && a->isEnabled()) out.push_back(name);
            }
        return out;
    }

    // The route followed on the slope opened afresh: the window it reaches.
    QWidget* follow(const Route& r) {
        fresh();
        if (!main->click(QString::fromStdString(r.item))) return nullptr;
        settle();
        if (!r.action.empty()) {
            QWidget* from = registry.find(QString::fromStdString(r.from));
            if (!from) return nullptr;
            QAction* a = nullptr;
            for (QAction* x : from->findChildren<QAction*>())
                if (x->objectName().toStdString() == r.action) a = x;
            if (!a || !a->isEnabled()) return nullptr;
            a->trigger();
            settle();
        }
        return registry.find(QString::fromStdString(r.window));
    }

    // Every window the menus open, and every window the menus of those open:
    // the first route to each.
    std::vector<Route> windows_found() {
        std::vector<Route> found;
        std::set<std::string> seen;
        const auto opened = [&](const QStringList& before, const Route& how) {
            for (QWidget* w : registry.loaded_windows()) {
                const std::string name = w->objectName().toStdString();
                if (before.contains(w->objectName()) || !seen.insert(name).second) continue;
                Route r = how;
                r.window = name;
                found.push_back(r);
            }
        };
        for (const std::string& item : opening_items()) {
            fresh();
            const QStringList before = registry.loaded_names();
            if (!main->click(QString::fromStdString(item))) continue;
            settle();
            opened(before, Route{item, "", "", ""});
        }
        const std::vector<Route> first = found;
        for (const Route& r : first) {
            if (!follow(r)) continue;
            const std::vector<std::string> actions = window_items(registry.find(QString::fromStdString(r.window)));
            for (const std::string& action : actions) {
                const Route step{r.item, r.window, action, ""};
                fresh();
                if (!main->click(QString::fromStdString(r.item))) continue;
                settle();
                QWidget* from = registry.find(QString::fromStdString(r.window));
                if (!from) continue;
                const QStringList before = registry.loaded_names();
                for (QAction* x : from->findChildren<QAction*>())
                    if (x->objectName().toStdString() == action && x->isEnabled()) {
                        x->trigger();
                        break;
                    }
                settle();
                opened(before, step);
            }
        }
        return found;
    }

    // The tables of a window that the user types into (their edit box shown).
    static std::vector<CellTable*> typed_tables(QWidget* w) {
        std::vector<CellTable*> out;
        for (CellTable* t : w->findChildren<CellTable*>())
            if (t->editor() && t->edit_box() && t->edit_box()->isVisible()) out.push_back(t);
        return out;
    }

    // The number cells on show that hold a number (of an item, not greyed).
    static std::vector<int> number_cells(CellTable& t) {
        std::vector<int> out;
        CellTableEditor& e = *t.editor();
        for (int k = 1; k <= e.cell_count(); ++k) {
            const int item = e.item_of_cell(k), field = e.field_of_cell(k);
            if (!e.is_existing_item(item) || e.cell_greyed(k) || !t.cell(k) || !t.cell(k)->isVisible()) continue;
            const CharRule rule = e.config().char_rule ? e.config().char_rule(item, field) : CharRule::Numeric;
            if (rule != CharRule::Numeric && rule != CharRule::Digits) continue;
            if (t.cell(k)->text().trimmed().isEmpty()) continue;
            out.push_back(k);
        }
        return out;
    }

    static std::vector<std::string> shown(CellTable& t) {
        std::vector<std::string> out;
        for (int k = 1; k <= t.editor()->cell_count(); ++k)
            if (QLabel* c = t.cell(k)) out.push_back(c->text().toStdString());
        return out;
    }

    // Whether Tab on the cell under the edit box would add a row (the last
    // field of the last item of a table that appends or asks).
    static bool tab_adds(CellTableEditor& e) {
        const KeyAction tab = e.config().keys.action(TableKey::Tab);
        const bool to_next =
            tab == KeyAction::NextItem || (tab == KeyAction::NextFieldWrap && e.edited_field() == e.config().fields);
        return to_next && e.edited_item() == e.item_count() && e.config().past_last != PastLast::Stop &&
               e.config().past_last != PastLast::Show;
    }

    // What a user's round through a window's number cells leaves: each cell
    // clicked, its text deleted (when `empty`), then Tab (a click on the same
    // cell where Tab would add a row); then Continue as far as it goes. The
    // cells as they show after each step, and the project as saved. With
    // `retype`, the number each cell shows is typed in again over its text,
    // a zero before its first digit (the edit box takes its own text typed
    // again as nothing typed).
    static QString with_a_leading_zero(QString number) {
        number.insert(number.startsWith('-') ? 1 : 0, '0');
        return number;
    }
    struct Round {
        std::vector<std::vector<std::string>> cells;  // every cell of the table after each step
        std::vector<std::string> emptied_shows;       // each emptied cell, right after its step
        std::vector<std::string> before;              // each cell's text before its step
        int refusals = 0;
        bool continued = false;  // the window's Continue closed it
        std::string project;
    };
    Round round(const Route& r, bool empty, bool retype = false) {
        Round out;
        QWidget* w = follow(r);
        EXPECT_NE(w, nullptr) << r.name();
        if (!w) return out;
        const QPointer<QWidget> guard(w);
        for (CellTable* t : typed_tables(w)) {
            for (const int k : number_cells(*t)) {
                if (!guard) break;
                QLineEdit* ed = t->edit_box();
                out.before.push_back(t->cell(k)->text().toStdString());
                mouse_click(t->cell(k), QPoint(3, 3));
                settle();
                if (!guard) break;
                const std::size_t told = going_on.texts.size();
                if (empty || retype) {
                    ed->setFocus();
                    ed->selectAll();
                    key_click(ed, Qt::Key_Backspace);
                }
                if (retype)
                    for (QChar c : with_a_leading_zero(QString::fromStdString(out.before.back()).trimmed()))
                        key_click(ed, 0, QString(c));
                if (tab_adds(*t->editor())) mouse_click(t->cell(k), QPoint(3, 3));
                else key_click(ed, Qt::Key_Tab);
                settle();
                if (!guard) break;
                for (std::size_t i = told; i < going_on.texts.size(); ++i)
                    out.refusals += going_on.texts[i].find(kEmptyNumberRefused) == 0;
                out.emptied_shows.push_back(t->cell(k)->text().toStdString());
                out.cells.push_back(shown(*t));
            }
        }
        if (guard) out.continued = press_continue(r.window) && !registry.find(QString::fromStdString(r.window));
        // The windows its Continue went on to, continued as they come.
        for (int step = 0; step < 6; ++step) {
            const QList<QWidget*> open = registry.loaded_windows();
            if (open.isEmpty() || !press_continue(open.back()->objectName().toStdString())) break;
        }
        registry.unload_all_except();
        settle();
        out.project = saved_project_text();
        return out;
    }

    fs::path slope, picture;
    GoingOnDialogs going_on;
};

// The cell rule, as a table over every window made of cells that the menus
// lead to: every number cell emptied (its text deleted, Tab) is refused where
// it is typed, with the message, and keeps what it showed; every other cell of
// its table shows what it showed without the emptying; the window's Continue
// then stores what it stores without the emptying. The empty cell used to
// become 0 in the project (a friction angle of 0, solved to 0.0004) while the
// cell, and the linked vertical friction angle, showed something else.
TEST_F(CellWindows, AnEmptiedNumberCellIsRefusedWhereItIsTypedInEveryCellWindow) {
    const std::vector<Route> found = windows_found();
    int windows_with_cells = 0, cells = 0;
    std::set<std::string> names;
    for (const Route& r : found) {
        SCOPED_TRACE(r.name());
        QWidget* w = follow(r);
        if (!w || typed_tables(w).empty()) continue;
        int here = 0;
        for (CellTable* t : typed_tables(w)) here += static_cast<int>(number_cells(*t).size());
        if (here == 0) continue;
        ++windows_with_cells;
        names.insert(r.window);
        const Round kept = round(r, false);
        const Round emptied = round(r, true);
        ASSERT_EQ(emptied.before.size(), kept.before.size());
        cells += static_cast<int>(emptied.before.size());
        EXPECT_EQ(emptied.refusals, static_cast<int>(emptied.before.size())) << "an emptied cell was not refused";
        for (std::size_t i = 0; i < emptied.before.size(); ++i)
            EXPECT_EQ(emptied.emptied_shows[i], emptied.before[i]) << "cell " << i << " does not keep its value";
        EXPECT_EQ(emptied.cells, kept.cells) << "the cells show otherwise than without the emptying";
        EXPECT_EQ(emptied.project, kept.project) << "the emptied cells stored something";
    }
    std::string all;
    for (const std::string& n : names) all += n + " ";
    RecordProperty("windows", all);
    // The material editor, the control parameters, the row tables, the
    // set-ups, the field and the point table at least.
    EXPECT_GE(windows_with_cells, 10) << all;
    EXPECT_GE(cells, 60);
    for (const char* must : {window_names::kMaterialEditor, window_names::kExternalForces,
                             window_names::kDiscontinuityField, window_names::kSectionEditor})
        EXPECT_TRUE(names.count(must)) << must << " not found: " << all;
}

// ---- the cases through the windows ------------------------------------------

// The friction angle of material 1 deleted, Tab, Continue: refused where it is
// typed, the cell and its linked vertical cell keep the value, and the project
// keeps it. A friction angle typed instead shows at once in the vertical cell
// of a Coulomb material, as Continue stores it.
TEST_F(CellWindows, AnEmptiedFrictionAngleIsRefusedAndATypedOneShowsInItsLinkedCell) {
    fresh();
    ASSERT_TRUE(main->click(cmd::kMaterials));
    settle();
    auto* w = registry.find<VEK_MAT>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(st->material_type(1), kCoulomb);
    const float friction = st->material_friction_angle(1);
    ASSERT_GT(friction, 0.0f);
    CellTable* t = w->findChild<CellTable*>();
    ASSERT_NE(t, nullptr);
    CellTableEditor& e = *t->editor();
    const int cell = e.cell_of(1, kRowFriction), vertical = e.cell_of(1, kRowFrictionVertical);
    const std::string shown = t->cell(cell)->text().toStdString();
    QLineEdit* ed = t->edit_box();
    mouse_click(t->cell(cell), QPoint(3, 3));
    ed->selectAll();
    key_click(ed, Qt::Key_Backspace);
    key_click(ed, Qt::Key_Tab);
    settle();
    EXPECT_EQ(going_on.told(kEmptyNumberRefused), 1);
    EXPECT_EQ(t->cell(cell)->text().toStdString(), shown);
    EXPECT_EQ(t->cell(vertical)->text().toStdString(), shown);
    save_shot(main.get(), "emptied_friction_refused.png");
    ASSERT_TRUE(press_continue(window_names::kMaterialEditor));
    EXPECT_EQ(st->material_friction_angle(1), friction);
    EXPECT_EQ(st->material_friction_angle_vertical(1), friction);

    ASSERT_TRUE(main->click(cmd::kMaterials));
    settle();
    w = registry.find<VEK_MAT>();
    ASSERT_NE(w, nullptr);
    t = w->findChild<CellTable*>();
    ed = t->edit_box();
    mouse_click(t->cell(cell), QPoint(3, 3));
    ed->selectAll();
    for (QChar c : QString("25")) key_click(ed, 0, QString(c));
    key_click(ed, Qt::Key_Tab);
    settle();
    EXPECT_EQ(t->cell(cell)->text().toStdString(), "25");
    EXPECT_EQ(t->cell(vertical)->text().toStdString(), "25") << "the linked cell shows the old value";
    ASSERT_TRUE(press_continue(window_names::kMaterialEditor));
    EXPECT_EQ(st->material_friction_angle(1), 25.0f);
    EXPECT_EQ(st->material_friction_angle_vertical(1), 25.0f);
}

// A row table: one row typed, Tab out of its last cell (which appends a blank
// row), Continue: the project has the rows typed and no row of zeros. The
// forces, the wedge planes and the cross-section positions, each opened from
// its menu on the slope.
struct RowCase {
    const char* item;
    const char* window;
    std::vector<const char*> row;                   // typed into the first free row
    std::function<int(const State&)> count;         // what the project counts
    std::function<float(const State&, int)> first;  // the first value of a row
};

class RowTables : public CellWindows, public ::testing::WithParamInterface<int> {};

const std::vector<RowCase>& row_cases() {
    static const std::vector<RowCase> kCases = {
        {cmd::kExternalForces,
         window_names::kExternalForces,
         {"100", "-50", "30", "40", "20"},
         [](const State& s) { return static_cast<int>(s.external_force_count); },
         [](const State& s, int k) { return s.external_force_horizontal_component(k); }},
        {cmd::kWedge,
         window_names::kWedgePlanes,
         {"30", "40", "15", "20", "0", "0"},
         [](const State& s) { return static_cast<int>(s.plane_count); },
         [](const State& s, int k) { return s.plane_x(k); }},
    };
    return kCases;
}

TEST_P(RowTables, ATabOutOfTheLastCellStoresNoRowTheUserNeverFilled) {
    const RowCase& c = row_cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.window);
    fresh();
    const int before = c.count(*st);
    ASSERT_TRUE(main->click(c.item));
    settle();
    QWidget* w = registry.find(c.window);
    ASSERT_NE(w, nullptr);
    CellTable* t = w->findChild<CellTable*>();
    ASSERT_NE(t, nullptr);
    CellTableEditor& e = *t->editor();
    // The first row of a list without one, else the row after the last.
    const int row = before == 0 ? 1 : before + 1;
    if (before > 0) {
        e.go_to(before, 1);
        key_click(t->edit_box(), Qt::Key_Down);
        settle();
    }
    ASSERT_EQ(e.current_item(), row);
    for (const char* v : c.row) {
        t->edit_box()->selectAll();
        for (QChar ch : QString(v)) key_click(t->edit_box(), 0, QString(ch));
        key_click(t->edit_box(), Qt::Key_Tab);
    }
    settle();
    EXPECT_EQ(e.item_count(), row + 1) << "the Tab appended a blank row";
    ASSERT_TRUE(press_continue(c.window));
    registry.unload_all_except();
    settle();
    EXPECT_EQ(c.count(*st), row) << "a row the user never filled was stored";
    EXPECT_EQ(c.first(*st, row), std::stof(c.row.front()));
}

INSTANTIATE_TEST_SUITE_P(Tables, RowTables, ::testing::Range(0, static_cast<int>(row_cases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(row_cases()[static_cast<std::size_t>(i.param)].window);
                         });

// The cross-section positions: a Tab from the last section appends a blank
// section at X 0; Continue takes it back (it has no lines and no position was
// typed) instead of refusing the positions for it, and the project keeps its
// sections.
TEST_F(CellWindows, ABlankSectionAppendedByTabIsTakenBackAtContinue) {
    fresh();
    const int sections = st->section_count;
    ASSERT_GE(sections, 2);
    const std::string before = saved_project_text();
    ASSERT_TRUE(main->click(cmd::kSectionPositions));
    settle();
    QWidget* w = registry.find(window_names::kSectionPositions);
    ASSERT_NE(w, nullptr);
    CellTable* t = w->findChild<CellTable*>();
    ASSERT_NE(t, nullptr);
    t->editor()->go_to(sections, 1);
    key_click(t->edit_box(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(t->editor()->item_count(), sections + 1);
    ASSERT_TRUE(press_continue(window_names::kSectionPositions));
    EXPECT_EQ(registry.find(window_names::kSectionPositions), nullptr)
        << "Continue refused: " << (going_on.texts.empty() ? std::string() : going_on.texts.back());
    registry.unload_all_except();
    settle();
    EXPECT_EQ(st->section_count, sections);
    EXPECT_EQ(saved_project_text(), before);
}

// A plain wedge continued with no plane typed is refused (the blank row the
// window shows is no plane); nothing is built.
TEST_F(CellWindows, APlainWedgeWithoutAPlaneTypedIsRefused) {
    fresh();
    ASSERT_EQ(st->plane_count, 0);
    const std::string before = saved_project_text();
    ASSERT_TRUE(main->click(cmd::kWedge));
    settle();
    ASSERT_TRUE(press_continue(window_names::kWedgePlanes));
    EXPECT_EQ(going_on.told(kNoWedgePlaneMessage), 1);
    EXPECT_NE(registry.find(window_names::kWedgePlanes), nullptr);
    registry.unload_all_except();
    settle();
    EXPECT_EQ(saved_project_text(), before);
}

// ---- a project in map coordinates --------------------------------------------------

// The layered slope moved to map coordinates (X 5123400.5 to 5123460.5, Y
// 345600.25 to 345680.25, elevations near 1200.5), with a force, a wedge plane,
// a tension crack by its Y, an axisymmetric axis and both search set-ups there
// too: seven digits carry none of them (345600.25 as 345600.2, 5123400.5 as
// 5123400).
class MapCoordinateWindows : public CellWindows {
public:
    void SetUp() override {
        CellWindows::SetUp();
        State map;
        ASSERT_TRUE(read_data_file(map, kTestData / "map-coordinates-layers.VEK").ok());
        test::set_external_forces(map, {{500, -120.5f, 5123430.5f, 345640.25f, 1207.75f}});
        map.plane_count = 1;
        map.plane_x(1) = 5123430.5f;
        map.plane_y(1) = 345650.75f;
        map.plane_z(1) = 1195.25f;
        map.plane_dip(1) = 30;
        map.plane_dip_direction(1) = 180;
        test::set_tension_crack(map, kCrackAtY, 345660.25f, 25);
        map.axisymmetric_axis_x = 5123500.5f;
        map.axisymmetric_axis_y = 345700.75f;
        // The searches start from the stored ellipsoid's centre elevation:
        // their Continue keeps its radius.
        map.grid_search_upper_left_y = 345610.25f;
        map.grid_search_upper_left_z = 1224.5f;
        map.grid_search_lower_right_y = 345640.25f;
        map.grid_search_lower_right_z = 1212.75f;
        map.grid_search_tangent_spacing = 1;
        map.grid_search_points_y = 6;
        map.grid_search_points_z = 5;
        map.common_point_y = 345700.25f;
        map.common_point_z = 1190.5f;
        map.auto_search_start_y = 345625.75f;
        map.auto_search_start_z = 1224.5f;
        map.auto_search_centre_spacing = 2;
        map.auto_search_tangent_spacing = 1;
        slope = dir / "map.VEK";
        ASSERT_TRUE(write_data_file(map, slope).ok());
    }

    // The first line where two project texts differ, both shown ("" when none).
    static std::string first_difference(const std::string& a, const std::string& b) {
        std::istringstream in_a(a), in_b(b);
        std::string la, lb;
        for (int line = 1;; ++line) {
            const bool more_a = static_cast<bool>(std::getline(in_a, la));
            const bool more_b = static_cast<bool>(std::getline(in_b, lb));
            if (!more_a && !more_b) return {};
            if (la != lb || more_a != more_b) return "line " + std::to_string(line) + ": " + la + " | was " + lb;
        }
    }

    // The windows Continue went on to continued as they come, then every
    // window closed.
    void continue_the_rest() {
        for (int step = 0; step < 6; ++step) {
            const QList<QWidget*> open = registry.loaded_windows();
            if (open.isEmpty() || !press_continue(open.back()->objectName().toStdString())) break;
        }
        registry.unload_all_except();
        settle();
    }

    // Every window made of cells that the menus lead to, with number cells
    // on show: each cell passed over (clicked, Tab), or typed again as it
    // shows (`retype`), then Continue. The project as File > Save writes it
    // is what it was; the data windows of the project file are among them and
    // their Continue closed them (the image scale and the discontinuity field
    // hold nothing of the file).
    void expect_every_window_keeps_the_project(bool retype) {
        fresh();
        const std::string before = saved_project_text();
        ASSERT_NE(before.find(" 345600.25 "), std::string::npos);
        ASSERT_NE(before.find(" 5123400.5 "), std::string::npos);
        std::set<std::string> continued;
        for (const Route& r : windows_found()) {
            SCOPED_TRACE(r.name());
            QWidget* w = follow(r);
            if (!w) continue;
            std::size_t cells = 0;
            for (CellTable* t : typed_tables(w)) cells += number_cells(*t).size();
            if (cells == 0) continue;
            const Round round_made = round(r, false, retype);
            if (round_made.continued) continued.insert(r.window);
            EXPECT_EQ(first_difference(round_made.project, before), "");
        }
        std::string all;
        for (const std::string& n : continued) all += n + " ";
        RecordProperty("windows", all);
        for (const char* must :
             {window_names::kControlParameters, window_names::kMaterialEditor, window_names::kSingleEllipsoid,
              window_names::kGridSearchSetup, window_names::kAutoSearchSetup, window_names::kSectionPositions,
              window_names::kSectionEditor, window_names::kExternalForces, window_names::kWedgePlanes,
              window_names::kTensionCrack})
            EXPECT_TRUE(continued.count(must)) << must << " was not continued: " << all;
    }

    static inline const fs::path kTestData = VEK_TEST_DATA;
};

// Every window made of cells that the menus lead to, on the map project: each
// number cell passed over (clicked, Tab) with nothing typed, then Continue:
// the project, as File > Save writes it, is what it was. Cells of seven digits
// moved it: Control Parameters stored the grid half a metre off, the tension
// crack window the crack's Y.
TEST_F(MapCoordinateWindows, EveryCellWindowContinuedWithNothingTypedKeepsEveryValue) {
    expect_every_window_keeps_the_project(false);
}

// The same windows, each number cell's number typed in again as it shows (as
// a user confirming a value does, "0345640.25" over " 345640.25"), then
// Continue: the project is what it was. A cell that shows fewer digits than
// its value needs (345640.2 for 345640.25, a set-up's centre at 5123430.00 for
// 5123430.5, a point at 345600.20 for 345600.25) would store them.
TEST_F(MapCoordinateWindows, EveryNumberCellTypedAgainAsItShowsKeepsEveryValue) {
    expect_every_window_keeps_the_project(true);
}

// One field typed in each data window of the map project, the others left as
// shown, Continue: the field typed holds what was typed, and with it put back
// the project is what it was, every coordinate to the bit.
struct OneFieldTyped {
    const char* item;
    const char* window;
    int option;  // an option button chosen first (0: none)
    int cell;    // the cell typed into, on the window's table
    const char* text;
    // The field typed, in the project now; `kept` is the project as the
    // window showed it (the cross-section editor's section and line).
    std::function<float&(State& now, const State& kept)> field;
};

class OneFieldOfAMapProject : public MapCoordinateWindows, public ::testing::WithParamInterface<int> {};

const std::vector<OneFieldTyped>& one_field_cases() {
    const auto scalar = [](float ModelState::*f) { return [f](State& s, const State&) -> float& { return s.*f; }; };
    static const std::vector<OneFieldTyped> kCases = {
        {cmd::kControlParameters, window_names::kControlParameters, 0, kCellEarthquake, "0.125",
         scalar(&ModelState::earthquake_acceleration)},
        {cmd::kSingleEllipsoid, window_names::kSingleEllipsoid, 0, 5, "1.25",
         scalar(&ModelState::ellipsoid_aspect_ratio)},
        {cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup, 0, 9, "7",
         scalar(&ModelState::grid_search_points_y)},
        {cmd::kEllipsoidAutoSearch, window_names::kAutoSearchSetup, 0, 4, "2.5",
         scalar(&ModelState::auto_search_centre_spacing)},
        {cmd::kSectionPositions, window_names::kSectionPositions, 0, 2, "5123431",
         [](State& s, const State&) -> float& { return s.section_x(2); }},
        {cmd::kCrossSections, window_names::kSectionEditor, 0, 2, "1199.75",
         [](State& s, const State& k) -> float& { return s.section_point_z(k.current_section, 1, k.current_line); }},
        {cmd::kExternalForces, window_names::kExternalForces, 0, 1, "600",
         [](State& s, const State&) -> float& { return s.external_force_horizontal_component(1); }},
        {cmd::kWedge, window_names::kWedgePlanes, 0, 4, "35",
         [](State& s, const State&) -> float& { return s.plane_dip(1); }},
        {cmd::kTensionCrack, window_names::kTensionCrack, 0, 2, "50", scalar(&ModelState::tension_crack_water_percent)},
        {cmd::kInterpolation, window_names::kInterpolation, 3, 1, "345710.5", scalar(&ModelState::axisymmetric_axis_y)},
    };
    return kCases;
}

TEST_P(OneFieldOfAMapProject, LeavesEveryOtherValueAsItWas) {
    const OneFieldTyped& c = one_field_cases()[static_cast<std::size_t>(GetParam())];
    fresh();
    const std::string before = saved_project_text();
    const std::int16_t method = st->interpolation_method;
    ASSERT_TRUE(main->click(c.item));
    settle();
    QWidget* w = registry.find(c.window);
    ASSERT_NE(w, nullptr);
    if (c.option != 0) {
        auto* options = qobject_cast<OptionWindow*>(w);
        ASSERT_NE(options, nullptr);
        mouse_click(options->option(c.option), QPoint(5, 5));
        settle();
    }
    const std::vector<CellTable*> tables = typed_tables(w);
    ASSERT_FALSE(tables.empty());
    test::fill_cell(*tables.front(), c.cell, c.text);
    key_click(tables.front()->edit_box(), Qt::Key_Tab);
    settle();
    const State kept(*st);
    const float was = c.field(*st, kept);
    ASSERT_TRUE(press_continue(c.window));
    continue_the_rest();
    EXPECT_EQ(c.field(*st, kept), std::stof(c.text));
    // The field (and the method chosen) put back: the project as it was.
    c.field(*st, kept) = was;
    st->interpolation_method = method;
    EXPECT_EQ(first_difference(saved_project_text(), before), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, OneFieldOfAMapProject,
                         ::testing::Range(0, static_cast<int>(one_field_cases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(one_field_cases()[static_cast<std::size_t>(i.param)].window);
                         });

}  // namespace
}  // namespace vek
