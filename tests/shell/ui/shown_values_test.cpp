// What a data or set-up window stores at its Continue while another window
// stores into the project meanwhile: only what its user changed in it. Every
// value it shows that its user did not change is the project's as it is now,
// and a window opened again from its menu (the open one brought to the front)
// shows the project as it is now, with what its user typed kept.
//
// The property runs over every ordered pair of windows the menus open (A, B):
// A opened, left untouched or with one field typed; then each action a user
// takes in B that changes what A shows, and B's Continue; then A's Continue,
// at once or after A was opened again from its menu. The project is then what
// B's action and A opened afterwards make one after the other, or B's
// Continue was refused naming A. The faults once met are scenarios of their
// own.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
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
#include "model/project_parts.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/control_parameters.h"
#include "params/discontinuity_field.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "shell/menu_commands.h"
#include "shell/ui/menu_windows_fixture.h"
#include "support/table_input.h"
#include "support/ui_events.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::fill_cell;
using test::material_cell;
using test::settle;

// ---- the project of the pairs -------------------------------------------------------

// The layered slope with what more of the project the windows show: two
// discontinuities ("Joint A", "Joint B"), two wedge planes (plane 2 on
// discontinuity 1, plane 1 on none, which the discontinuity field gives
// discontinuity 1), a force and a tension crack given by its Y.
void add_what_the_windows_show(State& st) {
    const int nl = st.layer_count;
    st.discontinuity_count = 2;
    st.material_count = static_cast<std::int16_t>(nl + 2);
    const char* names[] = {"Joint A", "Joint B"};
    const float friction[] = {25, 20};
    for (int d = 1; d <= 2; ++d) {
        const int m = nl + d;
        st.material_names(m) = names[d - 1];
        st.material_type(m) = kCoulomb;
        st.material_unit_weight(m) = 0;
        st.material_cohesion(m) = 0;
        st.material_cohesion_vertical(m) = 0;
        st.material_friction_angle(m) = friction[d - 1];
        st.material_friction_angle_vertical(m) = friction[d - 1];
        st.material_pore_pressure(m) = 0;
    }
    st.plane_count = 2;
    const float plane[2][6] = {{40, 20, 4, 30, 0, 0}, {40, 46, 8, 60, 0, 1}};
    for (int k = 1; k <= 2; ++k) {
        st.plane_x(k) = plane[k - 1][0];
        st.plane_y(k) = plane[k - 1][1];
        st.plane_z(k) = plane[k - 1][2];
        st.plane_dip(k) = plane[k - 1][3];
        st.plane_dip_direction(k) = plane[k - 1][4];
        st.plane_discontinuity(k) = plane[k - 1][5];
    }
    st.external_force_count = 1;
    st.external_force_horizontal_component(1) = 100;
    st.external_force_vertical_component(1) = 50;
    st.external_force_point_x(1) = 40;
    st.external_force_point_y(1) = 30;
    st.external_force_point_z(1) = 8;
    st.tension_crack_mode = 1;
    st.tension_crack_y = 50;
    st.tension_crack_water_percent = 0;
}

// How a user opens a window: a menu item of the main window, then, for a
// window opened from another window's menu, that window's item.
struct Opening {
    std::string item;
    std::string window;
    std::string from_window;  // "" when the main window's item opens it
    std::string window_item;
};

class ShownValues : public test::MenuWindows {
public:
    void SetUp() override {
        MenuWindows::SetUp();
        // The pairs' project, written beside the slope and opened by fresh().
        add_what_the_windows_show(*st);
        slope = dir / "pairs.VEK";
        ASSERT_TRUE(write_data_file(*st, slope).ok());
    }

    // The project and what is built of it: the file's text, the sliding
    // surface, the field and the columns it marks.
    std::string now() {
        std::ostringstream s;
        s << project() << "\nfield " << st->field_x_low << ' ' << st->field_x_high << ' ' << st->field_y_low << ' '
          << st->field_y_high << " marked";
        for (int i = 1; i <= st->grid_rows && i < st->col_discontinuity.rows(); ++i)
            for (int j = 1; j <= st->grid_cols && j < st->col_discontinuity.cols(); ++j)
                if (st->col_discontinuity(i, j) != 0) s << ' ' << i << ',' << j << '=' << st->col_discontinuity(i, j);
        return s.str();
    }

    QWidget* find(const std::string& window) const { return registry.find(QString::fromStdString(window)); }

    // The window opened as a user opens it; null when it did not open.
    QWidget* open(const Opening& o) {
        if (!main->click(QString::fromStdString(o.item))) return nullptr;
        settle();
        if (!o.from_window.empty()) {
            QWidget* from = find(o.from_window);
            if (!from) return nullptr;
            for (QAction* a : from->findChildren<QAction*>())
                if (a->objectName() == QString::fromStdString(o.window_item)) a->trigger();
            settle();
        }
        return find(o.window);
    }

    // One field of the window typed over (the edit box where it lies, or the
    // window's first text box): the marker typed, not yet committed. False
    // when the window has no field a user may type into now.
    static bool type_one_field(QWidget* w, const QString& marker) {
        for (QLineEdit* ed : w->findChildren<QLineEdit*>()) {
            if (!ed->isVisible() || !ed->isEnabled() || ed->isReadOnly()) continue;
            ed->setFocus();
            ed->selectAll();
            test::key_click(ed, Qt::Key_Backspace);
            for (QChar c : marker) test::key_click(ed, 0, QString(c));
            settle();
            return true;
        }
        return false;
    }

    // Whether some message since the texts were cleared names the window as
    // open (a refusal).
    bool named(const std::string& window) const { return refusal_named(window); }

    // What the window states it shows (opened alone on the project, as the
    // registry keeps its statement).
    Parts shown_by_window(const Opening& o) {
        fresh();
        QWidget* w = open(o);
        const WindowShows* shows = w ? registry.shows_of(w) : nullptr;
        const Parts parts = shows ? shows->parts : 0;
        close_every_window();
        return parts;
    }
};

// ---- what a user does in B --------------------------------------------------------

struct Action {
    std::string name;
    std::string window;  // B
    std::function<void(ShownValues&)> run;
};

// What one list has that the other has not, for a message.
std::string difference(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    std::string out;
    const std::multiset<std::string> g(got.begin(), got.end()), e(expected.begin(), expected.end());
    for (const std::string& x : g)
        if (!e.count(x)) out += "\n  shows    [" + x + "]";
    for (const std::string& x : e)
        if (!g.count(x)) out += "\n  expected [" + x + "]";
    return out;
}

// The lines of two texts that differ, for a message.
std::string text_difference(const std::string& got, const std::string& expected) {
    std::vector<std::string> g, e;
    std::istringstream gs(got), es(expected);
    for (std::string line; std::getline(gs, line);) g.push_back(line);
    for (std::string line; std::getline(es, line);) e.push_back(line);
    std::string out;
    for (std::size_t i = 0; i < std::max(g.size(), e.size()); ++i) {
        const std::string a = i < g.size() ? g[i] : "(none)", b = i < e.size() ? e[i] : "(none)";
        if (a != b) out += "\n  line " + std::to_string(i + 1) + ": [" + a + "] expected [" + b + "]";
    }
    return out;
}

CellTable* table_of(QWidget* w) { return w ? w->findChild<CellTable*>() : nullptr; }

// B opened from its item, `act` done in it, its Continue gone on to the end of
// its chain.
Action in_window(const std::string& name, const char* item, const char* window,
                 std::function<void(ShownValues&, QWidget*)> act) {
    return Action{name, window, [item, window, act](ShownValues& t) {
                      QPointer<QWidget> w = t.open(Opening{item, window, "", ""});
                      if (!w) return;
                      act(t, w);
                      settle();
                      if (w) t.go_on_to_the_end(w, window);
                  }};
}

void trigger(QWidget* w, const char* item) {
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName() == item) a->trigger();
    settle();
}

// Cell k of a row list of `fields` fields: row r, field f.
int row_cell(int r, int f, int fields) { return (r - 1) * fields + f; }

std::vector<Action> specific_actions() {
    using namespace window_names;
    std::vector<Action> a;
    // The material editor: names, a discontinuity inserted before another and
    // one deleted (the codes that name them renumbered).
    a.push_back(in_window("material 1 renamed", cmd::kMaterials, kMaterialEditor, [](ShownValues&, QWidget* w) {
        fill_cell(*table_of(w), material_cell(kRowName, 1), "Granite");
    }));
    a.push_back(in_window("discontinuity 1 renamed", cmd::kMaterials, kMaterialEditor, [](ShownValues&, QWidget* w) {
        fill_cell(*table_of(w), material_cell(kRowName, 3), "Fault");
    }));
    a.push_back(in_window("a discontinuity inserted before discontinuity 1", cmd::kMaterials, kMaterialEditor,
                          [](ShownValues&, QWidget* w) {
                              test::mouse_click(table_of(w)->cell(material_cell(kRowName, 3)), QPoint(4, 4));
                              trigger(w, VEK_MAT::kAdd);
                          }));
    a.push_back(in_window("discontinuity 1 deleted", cmd::kMaterials, kMaterialEditor, [](ShownValues&, QWidget* w) {
        test::mouse_click(table_of(w)->cell(material_cell(kRowName, 3)), QPoint(4, 4));
        trigger(w, VEK_MAT::kDelete);
    }));
    // The discontinuity field, from the general surface's menu (the general
    // surface window closed again when the field opened it).
    a.push_back(Action{"a discontinuity field set", kDiscontinuityField, [](ShownValues& t) {
                           const bool general_open = t.find(kGeneralSurface) != nullptr;
                           QPointer<QWidget> w = t.open(
                               Opening{cmd::kGeneral, kDiscontinuityField, kGeneralSurface, vek_general::kField});
                           if (!w) return;
                           CellTable& cells = *table_of(w);
                           const char* limits[] = {"0", "80", "10", "30"};
                           for (int k = 1; k <= 4; ++k) fill_cell(cells, k, limits[k - 1]);
                           t.go_on_to_the_end(w, kDiscontinuityField);
                           if (!general_open && t.find(kGeneralSurface))
                               t.the_registry().unload(t.find(kGeneralSurface));
                           settle();
                       }});
    // The wedge planes.
    a.push_back(in_window("plane 1's dip", cmd::kWedge, kWedgePlanes,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), row_cell(1, 4, 6), "45"); }));
    a.push_back(in_window("plane 1's discontinuity code", cmd::kWedge, kWedgePlanes,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), row_cell(1, 6, 6), "2"); }));
    a.push_back(in_window("a plane added before plane 1", cmd::kWedge, kWedgePlanes, [](ShownValues&, QWidget* w) {
        test::mouse_click(table_of(w)->cell(row_cell(1, 1, 6)), QPoint(4, 4));
        trigger(w, vek_wedg::kAdd);
        const char* plane[] = {"40", "10", "2", "20", "0", "2"};
        for (int f = 1; f <= 6; ++f) fill_cell(*table_of(w), row_cell(1, f, 6), plane[f - 1]);
    }));
    a.push_back(in_window("plane 1 deleted", cmd::kWedge, kWedgePlanes, [](ShownValues&, QWidget* w) {
        test::mouse_click(table_of(w)->cell(row_cell(1, 1, 6)), QPoint(4, 4));
        trigger(w, vek_wedg::kDelete);
    }));
    // The control parameters: the grid, a title, the unit of water.
    a.push_back(in_window("the grid's columns", cmd::kControlParameters, kControlParameters,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), kCellColumns, "41"); }));
    a.push_back(in_window("the grid's Y extent", cmd::kControlParameters, kControlParameters,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), kCellYmax, "64"); }));
    a.push_back(in_window("the project's title", cmd::kControlParameters, kControlParameters,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), kCellProject, "Cutting B"); }));
    a.push_back(
        in_window("the unit of water", cmd::kControlParameters, kControlParameters,
                  [](ShownValues&, QWidget* w) { static_cast<vek_control*>(w)->unit_list()->setCurrentIndex(1); }));
    // The layers: renamed, added, inserted, deleted.
    a.push_back(in_window("layer 1 renamed", cmd::kLayerSurfaces, kLayerSurfaces,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), 1, "Granite"); }));
    a.push_back(in_window("a layer added", cmd::kLayerSurfaces, kLayerSurfaces,
                          [](ShownValues&, QWidget* w) { trigger(w, vek_inputm::kAdd); }));
    a.push_back(
        in_window("a layer inserted at layer 1", cmd::kLayerSurfaces, kLayerSurfaces, [](ShownValues&, QWidget* w) {
            test::mouse_click(table_of(w)->cell(1), QPoint(4, 4));
            trigger(w, vek_inputm::kInsert);
        }));
    a.push_back(in_window("layer 1 deleted", cmd::kLayerSurfaces, kLayerSurfaces, [](ShownValues&, QWidget* w) {
        test::mouse_click(table_of(w)->cell(1), QPoint(4, 4));
        trigger(w, vek_inputm::kDelete);
    }));
    // The piezometric surfaces: added, deleted.
    a.push_back(in_window("a piezometric surface added", cmd::kPiezoSurfaces, kPiezoSurfaces,
                          [](ShownValues&, QWidget* w) { trigger(w, vek_piezom::kAdd); }));
    a.push_back(
        in_window("piezometric surface 1 deleted", cmd::kPiezoSurfaces, kPiezoSurfaces, [](ShownValues&, QWidget* w) {
            test::mouse_click(table_of(w)->cell(1), QPoint(4, 4));
            trigger(w, vek_piezom::kDelete);
        }));
    // The forces.
    a.push_back(in_window("force 1 changed", cmd::kExternalForces, kExternalForces,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), row_cell(1, 1, 5), "150"); }));
    a.push_back(
        in_window("a force added before force 1", cmd::kExternalForces, kExternalForces, [](ShownValues&, QWidget* w) {
            test::mouse_click(table_of(w)->cell(row_cell(1, 1, 5)), QPoint(4, 4));
            trigger(w, vek_ext::kAdd);
            const char* force[] = {"20", "10", "30", "20", "6"};
            for (int f = 1; f <= 5; ++f) fill_cell(*table_of(w), row_cell(1, f, 5), force[f - 1]);
        }));
    // The tension crack.
    a.push_back(
        in_window("the crack given by its depth", cmd::kTensionCrack, kTensionCrack, [](ShownValues&, QWidget* w) {
            static_cast<OptionWindow*>(w)->option(3)->click();
            settle();
            fill_cell(*table_of(w), 1, "2");
        }));
    a.push_back(in_window("the crack's Y", cmd::kTensionCrack, kTensionCrack,
                          [](ShownValues&, QWidget* w) { fill_cell(*table_of(w), 1, "55"); }));
    return a;
}

// Every window the menus open, as a user opens it: by a main menu item, or by
// an item of such a window's own menu (the discontinuity field, from the
// general surface's). Each window once, by the first way found.
std::vector<Opening> windows_to_pair(ShownValues& t) {
    std::vector<Opening> out;
    std::set<std::string> seen;
    for (const auto& [item, window] : t.windows_the_menus_open()) {
        if (!seen.insert(window).second) continue;
        // Only a window with a Continue stores anything (the drawings a
        // set-up opens beside it store nothing).
        t.fresh();
        QWidget* w = t.open(Opening{item, window, "", ""});
        if (w && test::MenuWindows::has_continue(w)) out.push_back(Opening{item, window, "", ""});
    }
    // The items of their own menus that open another window (not Continue,
    // Cancel, Help, nor the items that change the window's list or view).
    static const std::set<std::string> kNotOpening = {
        "continue",     "cancel",      "help",           "add",    "delete",  "insert",     "add_layer",
        "insert_layer", "addmaterial", "deletematerial", "zoomin", "zoomout", "extremities"};
    const std::size_t by_menu = out.size();
    for (std::size_t i = 0; i < by_menu; ++i) {
        const Opening first = out[i];
        t.fresh();
        QWidget* w = t.open(first);
        if (!w || first.window == window_names::kSectionEditor) continue;
        std::vector<std::string> items;
        for (QAction* a : w->findChildren<QAction*>()) {
            const std::string name = a->objectName().toStdString();
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (name.empty() || a->menu() || !a->isVisible() || kNotOpening.count(lower)) continue;
            items.push_back(name);
        }
        for (const std::string& item : items) {
            t.fresh();
            if (!t.open(first)) continue;
            const QStringList before = t.the_registry().loaded_names();
            QWidget* from = t.find(first.window);
            for (QAction* a : from->findChildren<QAction*>())
                if (a->objectName() == QString::fromStdString(item)) a->trigger();
            settle();
            for (QWidget* opened : t.the_registry().loaded_windows()) {
                const std::string name = opened->objectName().toStdString();
                if (before.contains(opened->objectName()) || !test::MenuWindows::has_continue(opened)) continue;
                if (seen.insert(name).second) out.push_back(Opening{first.item, name, first.window, item});
            }
        }
    }
    return out;
}

// The actions of B: those above for the windows they name, and for every
// other window the menus open a marker typed in each of its fields.
std::vector<Action> actions_for(const std::vector<Opening>& windows) {
    std::vector<Action> all = specific_actions();
    std::set<std::string> covered;
    for (const Action& a : all) covered.insert(a.window);
    for (const Opening& o : windows) {
        if (covered.count(o.window)) continue;
        all.push_back(Action{"a marker typed in every field", o.window, [o](ShownValues& t) {
                                 QPointer<QWidget> w = t.open(o);
                                 if (!w) return;
                                 t.type_marker(w, "772");
                                 t.go_on_to_the_end(w, o.window);
                             }});
    }
    return all;
}

// ---- the faults once met -----------------------------------------------------------

// The slope with layer 1 named "Rock", one discontinuity ("Joint") and wedge
// plane 1 at (20, 150, 12), dip 30, direction 60, on discontinuity `code`.
class ShownScenarios : public test::HoldsInTheProgram {
public:
    void put_plane_and_joint(float code) {
        st->material_names(1) = "Rock";
        const int joint = st->layer_count + 1;
        st->discontinuity_count = 1;
        st->material_count = static_cast<std::int16_t>(joint);
        st->material_names(joint) = "Joint";
        st->material_type(joint) = kCoulomb;
        st->material_friction_angle(joint) = 25;
        st->material_friction_angle_vertical(joint) = 25;
        st->plane_count = 1;
        st->plane_x(1) = 20;
        st->plane_y(1) = 150;
        st->plane_z(1) = 12;
        st->plane_dip(1) = 30;
        st->plane_dip_direction(1) = 60;
        st->plane_discontinuity(1) = code;
    }
    // Surface > General, then its Set a Discontinuity Field: the field window.
    QWidget* open_field() {
        if (!open_window(cmd::kGeneral, window_names::kGeneralSurface)) return nullptr;
        for (QAction* a : registry.find(window_names::kGeneralSurface)->findChildren<QAction*>(vek_general::kField))
            a->trigger();
        settle();
        return registry.find(window_names::kDiscontinuityField);
    }
    // The field's limits typed: every column with X over 0 and Y within 10..30.
    static void type_limits(QWidget* field) {
        CellTable& t = *field->findChild<CellTable*>();
        const char* limits[] = {"0", "80", "10", "30"};
        for (int k = 1; k <= 4; ++k) fill_cell(t, k, limits[k - 1]);
    }
    // The columns the field marks, and with which discontinuity.
    std::map<int, int> marked() const {
        std::map<int, int> codes;
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j)
                if (const int d = st->col_discontinuity(i, j); d != 0) ++codes[d];
        return codes;
    }
    std::vector<float> plane_1() const {
        return {st->plane_x(1), st->plane_y(1), st->plane_z(1), st->plane_dip(1), st->plane_dip_direction(1)};
    }
};

// The wedge planes window open on plane 1 without a discontinuity, then
// Surface > General > Set a Discontinuity Field and its Continue: plane 1
// gets discontinuity 1. The wedge window's Continue, nothing typed in it,
// keeps that code (it used to write its copy's 0 back), and plane 1 as it was.
TEST_F(ShownScenarios, TheWedgeWindowKeepsTheCodeTheFieldGavePlane1) {
    put_plane_and_joint(0);
    const std::vector<float> plane = plane_1();
    ASSERT_NE(open_window(cmd::kWedge, window_names::kWedgePlanes), nullptr);
    QWidget* field = open_field();
    ASSERT_NE(field, nullptr);
    type_limits(field);
    dialogs.expect_message(kFieldDefinedMessage);
    ASSERT_TRUE(press_continue(window_names::kDiscontinuityField));
    ASSERT_EQ(dialogs.verify(), "");
    ASSERT_EQ(st->plane_discontinuity(1), 1.0f);
    registry.unload(window_names::kGeneralSurface);
    settle();
    // What the wedge window shows follows: plane 1's code cell shows 1.
    auto* wedge = registry.find<vek_wedg>();
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->table().cell(6)->text().trimmed(), "1");
    ASSERT_TRUE(press_continue(window_names::kWedgePlanes));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<vek_wedg>(), nullptr);
    EXPECT_EQ(st->plane_count, 1);
    EXPECT_EQ(st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(plane_1(), plane);
}

// The reverse: the field window open, the wedge planes window's Continue
// (plane 1's dip typed) is refused naming the field window, which holds
// discontinuity 1 as plane 1's; the field's Continue gives plane 1 that code;
// the wedge window's Continue then stores the dip typed and keeps the code
// (the field's Continue used to write back the code it read at its opening
// over the planes stored meanwhile).
TEST_F(ShownScenarios, TheWedgePlanesWaitForTheFieldAndThenKeepItsCode) {
    put_plane_and_joint(0);
    QWidget* field = open_field();
    ASSERT_NE(field, nullptr);
    type_limits(field);
    auto* wedge = static_cast<vek_wedg*>(open_window(cmd::kWedge, window_names::kWedgePlanes));
    ASSERT_NE(wedge, nullptr);
    fill_cell(wedge->table(), 4, "35");
    const std::string before = project();
    dialogs.expect_message(refusal_message(Holder::DiscontinuityField, kPlaneCodes));
    ASSERT_TRUE(press_continue(window_names::kWedgePlanes));
    ASSERT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<vek_wedg>(), wedge);
    EXPECT_EQ(project(), before);
    dialogs.expect_message(kFieldDefinedMessage);
    ASSERT_TRUE(press_continue(window_names::kDiscontinuityField));
    ASSERT_EQ(st->plane_discontinuity(1), 1.0f);
    ASSERT_TRUE(press_continue(window_names::kWedgePlanes));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<vek_wedg>(), nullptr);
    EXPECT_EQ(st->plane_dip(1), 35.0f);
    EXPECT_EQ(st->plane_discontinuity(1), 1.0f);
}

// The field window open on a project whose plane 1 lies on discontinuity 1;
// the material editor inserts a discontinuity before it: its Continue is
// refused naming the field window (the field used to write 1 back afterwards,
// leaving plane 1 on the new discontinuity). Once the field is continued, the
// editor's Continue renumbers: plane 1 and the field's columns name the same
// discontinuity as before, now number 2.
TEST_F(ShownScenarios, ADiscontinuityInsertedBeforeTheFieldsWaitsForTheField) {
    put_plane_and_joint(1);
    QWidget* field = open_field();
    ASSERT_NE(field, nullptr);
    type_limits(field);
    auto* editor = static_cast<VEK_MAT*>(open_window(cmd::kMaterials, window_names::kMaterialEditor));
    ASSERT_NE(editor, nullptr);
    const int joint = st->layer_count + 1;
    test::mouse_click(editor->table().cell(material_cell(kRowName, joint)), QPoint(4, 4));
    editor->item(VEK_MAT::kAdd)->trigger();
    settle();
    ASSERT_EQ(editor->editor().discontinuity_count(), 2);
    const std::string before = project();
    dialogs.expect_message(refusal_message(Holder::DiscontinuityField, kRenumberDiscontinuities));
    editor->item(VEK_MAT::kContinue)->trigger();
    settle();
    ASSERT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<VEK_MAT>(), editor);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(st->plane_discontinuity(1), 1.0f);

    dialogs.expect_message(kFieldDefinedMessage);
    ASSERT_TRUE(press_continue(window_names::kDiscontinuityField));
    ASSERT_EQ(dialogs.verify(), "");
    const std::map<int, int> field_columns = marked();
    ASSERT_EQ(field_columns.size(), 1u);
    ASSERT_EQ(field_columns.begin()->first, 1);

    editor->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<VEK_MAT>(), nullptr);
    EXPECT_EQ(st->discontinuity_count, 2);
    EXPECT_EQ(st->material_names(joint + 1), "Joint");
    EXPECT_EQ(st->plane_discontinuity(1), 2.0f);
    EXPECT_EQ(marked(), (std::map<int, int>{{2, field_columns.begin()->second}}));
}

// The layer surfaces window open on layer 1 "Rock"; the material editor
// renames material 1 "Granite" and continues. The layer window opened again
// from its menu (the open one brought to the front) shows "Granite", and its
// Continue keeps it; it used to show "Rock" and write it back. A name typed
// in the layer window meanwhile is the user's: its Continue stores it.
TEST_F(ShownScenarios, TheLayerWindowShowsAndKeepsANameTheMaterialEditorStored) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a name typed in the layer window" : "nothing typed in the layer window");
        open_slope();
        put_plane_and_joint(0);
        auto* layers = static_cast<vek_inputm*>(open_window(cmd::kLayerSurfaces, window_names::kLayerSurfaces));
        ASSERT_NE(layers, nullptr);
        ASSERT_EQ(layers->table().edit_box()->text(), "Rock");
        if (typed) fill_cell(layers->table(), 1, "Basalt");
        auto* editor = static_cast<VEK_MAT*>(open_window(cmd::kMaterials, window_names::kMaterialEditor));
        ASSERT_NE(editor, nullptr);
        fill_cell(editor->table(), material_cell(kRowName, 1), "Granite");
        editor->item(VEK_MAT::kContinue)->trigger();
        settle();
        ASSERT_EQ(registry.find<VEK_MAT>(), nullptr);
        ASSERT_EQ(st->material_names(1), "Granite");
        // Opened again from its menu: the open one, brought to the front.
        ASSERT_EQ(open_window(cmd::kLayerSurfaces, window_names::kLayerSurfaces), layers);
        EXPECT_EQ(layers->table().cell(1)->text(), typed ? "Basalt" : "Granite");
        EXPECT_EQ(layers->table().edit_box()->text(), typed ? "Basalt" : "Granite");
        ASSERT_TRUE(press_continue(window_names::kLayerSurfaces));
        EXPECT_EQ(registry.find<vek_inputm>(), nullptr);
        EXPECT_EQ(st->material_names(1), typed ? "Basalt" : "Granite");
        EXPECT_EQ(dialogs.verify(), "");
    }
}

// The same without opening it again: the layer window's Continue, nothing
// typed, keeps the name the editor stored.
TEST_F(ShownScenarios, TheLayerWindowsContinueKeepsANameTheMaterialEditorStored) {
    put_plane_and_joint(0);
    ASSERT_NE(open_window(cmd::kLayerSurfaces, window_names::kLayerSurfaces), nullptr);
    auto* editor = static_cast<VEK_MAT*>(open_window(cmd::kMaterials, window_names::kMaterialEditor));
    ASSERT_NE(editor, nullptr);
    fill_cell(editor->table(), material_cell(kRowName, 1), "Granite");
    editor->item(VEK_MAT::kContinue)->trigger();
    settle();
    ASSERT_TRUE(press_continue(window_names::kLayerSurfaces));
    EXPECT_EQ(st->material_names(1), "Granite");
    EXPECT_EQ(dialogs.verify(), "");
}

// ---- the property ------------------------------------------------------------------

constexpr int kWindowsToPair = 18;

class ShownPairs : public ShownValues, public ::testing::WithParamInterface<int> {};

// For A the window of the parameter, and every action in another window B
// that changes what A shows (A opened afterwards shows something else than
// before it): A opened first, left untouched or with one field typed; B's
// action and its Continue; then A's Continue, at once or after A was opened
// again from its menu (which shows the project as it is now, what was typed
// kept). The project is then what B's action and A opened afterwards make,
// one after the other; or B's Continue was refused naming A, and the project
// is what A alone makes.
TEST_P(ShownPairs, AWindowStoresOnlyWhatItsUserChanged) {
    const std::vector<Opening> windows = windows_to_pair(*this);
    ASSERT_LE(windows.size(), static_cast<std::size_t>(kWindowsToPair))
        << "the menus open more windows than the test has entries";
    const std::size_t index = static_cast<std::size_t>(GetParam());
    if (index >= windows.size()) GTEST_SKIP() << "the menus open " << windows.size() << " windows";
    const Opening a = windows[index];
    RecordProperty("window", a.window);
    const std::vector<Action> actions = actions_for(windows);

    // A alone, untouched and typed: what it shows and what its Continue makes.
    struct Alone {
        std::vector<std::string> shown;
        std::string project;
        bool typed = false;
        bool opened = false;
    };
    const auto a_alone = [&](const std::function<void()>& before, bool typed) {
        Alone r;
        fresh();
        before();
        QPointer<QWidget> w = open(a);
        if (!w) return r;
        r.opened = true;
        if (typed) r.typed = type_one_field(w, "771");
        r.shown = shown(w);
        go_on_to_the_end(w, a.window);
        close_every_window();
        r.project = now();
        return r;
    };
    const Alone alone = a_alone([] {}, false);
    const Alone alone_typed = a_alone([] {}, true);
    ASSERT_TRUE(alone.opened) << a.window;

    int pairs = 0;
    for (const Action& b : actions) {
        if (b.window == a.window) continue;
        SCOPED_TRACE("A " + a.window + ", B " + b.window + ": " + b.name);
        // B's action alone, then A; the parts of the project B's action changed.
        Parts changed_by_b = 0;
        const Alone after = a_alone(
            [&] {
                const PartDigests before_b = digest_parts(*st);
                b.run(*this);
                changed_by_b = changed_parts(before_b, digest_parts(*st));
            },
            false);
        // A's item is not offered on what B made (the rotation angle after a
        // search set-up): no order of the two to compare with.
        if (!after.opened) continue;
        if (after.shown == alone.shown) continue;  // B's action changes nothing A shows
        // A shows what B changed: the inventory knows it for A.
        EXPECT_NE(shown_by_window(a) & changed_by_b, 0u)
            << "B's action changed what A shows, and A states it shows none of the parts B changed";
        const Alone after_typed = a_alone([&] { b.run(*this); }, true);
        ++pairs;
        for (const bool typed : {false, true}) {
            if (typed && !alone_typed.typed) continue;
            for (const bool reopen : {false, true}) {
                SCOPED_TRACE(std::string(typed ? "A typed" : "A untouched") +
                             (reopen ? ", opened again from its menu" : ", made the active window"));
                fresh();
                QPointer<QWidget> w = open(a);
                ASSERT_FALSE(w.isNull());
                if (typed) type_one_field(w, "771");
                const std::string before = now();
                going_on.texts.clear();
                b.run(*this);
                const bool refused = named(a.window) && now() == before;
                // The user comes back to A: by clicking into it, or by its menu
                // item (which brings the open one to the front). It shows the
                // project as it is now, with what was typed in it.
                if (w && find(a.window) == w) {
                    QWidget* again = reopen ? open(a) : w.data();
                    if (!reopen) the_registry().bring_to_front(again);
                    settle();
                    ASSERT_NE(again, nullptr);
                    if (again == w) {
                        const Alone& expected = refused ? (typed ? alone_typed : alone) : (typed ? after_typed : after);
                        const std::vector<std::string> got = shown(again);
                        EXPECT_TRUE(got == expected.shown)
                            << "A does not show the project as it is now:" << difference(got, expected.shown);
                    }
                    w = again;
                }
                if (w && find(a.window) == w) go_on_to_the_end(w, a.window);
                close_every_window();
                const std::string both = now();
                if (refused) {
                    const std::string& expected = (typed ? alone_typed : alone).project;
                    EXPECT_TRUE(both == expected)
                        << "B refused, yet A stored otherwise:" << text_difference(both, expected);
                    continue;
                }
                const std::string& expected = (typed ? after_typed : after).project;
                EXPECT_TRUE(both == expected) << "A's Continue undid what B stored, or lost what was typed in A:"
                                              << text_difference(both, expected) << "\n  messages " << messages();
            }
        }
    }
    RecordProperty("pairs", pairs);
}

INSTANTIATE_TEST_SUITE_P(WindowA, ShownPairs, ::testing::Range(0, kWindowsToPair));

}  // namespace
}  // namespace vek
