// Windows left open side by side on one project, driven as a user drives them:
// the cross-section editor open while the layer, piezometric and positions
// windows would renumber what it holds; Edit > Cross-sections with the editor
// open; a layer renamed while the material editor is open; and the surface
// windows' handlers while a search runs.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "shell/ui/editor_windows.h"
#include "support/program_fixture.h"
#include "support/table_input.h"
#include "support/ui_events.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/xsedit_project.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;
using Points = test::LinePoints;

const Points kRock1 = {{0, 4}, {80, 8}};
const Points kRock2 = {{0, 5}, {80, 9}};
const Points kGround1 = {{0, 10}, {20, 10}, {60, 30}, {80, 30}};
const Points kGround2 = {{0, 10}, {20, 10}, {60, 32}, {80, 32}};
const Points kRockTyped = {{0, 3}, {40, 5}, {80, 7}};

class SideBySide : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        set_default_data(*st);
        start_program();
        install_editor_windows(*st, *main);
        main->set_window_opener(window_names::kSectionEditor, [this] { open_cross_section_editor(*st); });
        show_program(1100, 800);
        open_project();
    }
    void TearDown() override {
        st->search_running = kFalse;
        test::ProgramFixture::TearDown();
    }

    // Two layers (Rock, Sand) by cross-sections on two sections (X 0, 100),
    // no sliding surface line, opened by File > Open.
    void open_project() {
        const auto path = dir / "slope.VEK";
        {
            std::ofstream o(path, std::ios::binary);
            o << "Side\r\nBy side\r\nTester\r\n";
            o << " 9.81 2 0 0\r\n 0 80 0 100\r\n 41 21 2\r\n 1 0 0\r\n";
            o << "Rock\r\n 20 1 10 0 30 0\r\n 0 0 0 0 0 0 0 0\r\n";
            o << "Sand\r\n 19 1 5 0 28 0\r\n 0 0 0 0 0 0 0 0\r\n";
            o << " 0 0 *.GRD\r\n 0 0 *.GRD\r\n 0 0 *.GRD\r\n";
            const auto put = [&o](const Points& pts) {
                o << " " << pts.size() << "\r\n";
                for (const auto& p : pts) o << " " << p.first << " " << p.second << "\r\n";
            };
            o << " 0\r\n";
            put(kRock1);
            put(kGround1);
            put({});
            o << " 100\r\n";
            put(kRock2);
            put(kGround2);
            put({});
            o << " 0\r\n 50 40 50 12 1.5 38\r\n 0 0 0 0 0 0 0 0 0\r\n 0 0 0 0\r\n 0\r\n 0\r\n 0 0 0 0\r\n 0\r\n";
        }
        dialogs.expect_open_file(path.string());
        ASSERT_TRUE(main->click("File_open"));
        settle();
        ASSERT_EQ(st->layer_count, 2);
        ASSERT_EQ(st->section_count, 2);
        ASSERT_EQ(dialogs.verify(), "");
    }

    vek_graphic* editor() { return registry.find<vek_graphic>(); }

    // Edit > Cross-sections, then the rock of section 1 typed over in the point
    // table: an edit on show, not yet stored.
    vek_graphic* editor_with_an_edit() {
        vek_graphic* w = open<vek_graphic>("Edit_Crosssections");
        if (!w) return nullptr;
        EXPECT_EQ(st->current_section, 1);
        EXPECT_EQ(st->current_line, 1);
        type_line(*w, kRockTyped);
        EXPECT_EQ(test::line_points(*st, 1), kRockTyped);
        EXPECT_EQ(section_line(1, 1), kRock1);  // not stored yet
        return w;
    }

    static void type_line(vek_graphic& w, const Points& pts) {
        CellTable& t = *w.table();
        QLineEdit* ed = t.edit_box();
        mouse_click(t.cell(1), QPoint(4, 4));
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (int field = 1; field <= 2; ++field) {
                ed->selectAll();
                key_click(ed, Qt::Key_Backspace);
                const float v = field == 1 ? pts[i].first : pts[i].second;
                for (QChar c : QString::number(static_cast<double>(v))) key_click(ed, 0, QString(c));
                key_click(ed, i + 1 < pts.size() || field == 1 ? Qt::Key_Tab : Qt::Key_Return);
            }
    }
    Points section_line(int s, int k) const {
        Points out;
        for (int i = 1; i <= st->section_point_count(s, k); ++i)
            out.emplace_back(st->section_point_y(s, i, k), st->section_point_z(s, i, k));
        return out;
    }
    // Every line of both sections as the file gave them, section 1's rock as typed.
    void expect_sections_whole(const Points& rock1) {
        EXPECT_EQ(st->layer_count, 2);
        EXPECT_EQ(st->piezo_surface_count, 0);
        EXPECT_EQ(st->surface_count, 3);
        EXPECT_EQ(st->section_count, 2);
        EXPECT_EQ(section_line(1, 1), rock1);
        EXPECT_EQ(section_line(1, 2), kGround1);
        EXPECT_EQ(section_line(1, 3), Points{});
        EXPECT_EQ(section_line(2, 1), kRock2);
        EXPECT_EQ(section_line(2, 2), kGround2);
        EXPECT_EQ(section_line(2, 3), Points{});
        EXPECT_EQ(st->material_names(1), "Rock");
        EXPECT_EQ(st->material_names(2), "Sand");
    }
};

// Insert Layer on layer 1 while the editor shows section 1: refused, so the
// editor's Continue writes every line back under the surface it belongs to.
TEST_F(SideBySide, InsertingALayerWaitsForTheCrossSectionEditor) {
    vek_graphic* w = editor_with_an_edit();
    ASSERT_NE(w, nullptr);
    vek_inputm* layers = open<vek_inputm>("layersurfaces");
    ASSERT_NE(layers, nullptr);
    dialogs.expect_message(kSectionCopyHeldMessage);
    layers->item(vek_inputm::kInsert)->trigger();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->layer_count, 2);
    dialogs.expect_message(kSectionCopyHeldMessage);
    layers->item(vek_inputm::kDelete)->trigger();  // refused before the question
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    layers->item(SurfaceWindow::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_inputm>());

    w = editor();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    expect_sections_whole(kRockTyped);
    EXPECT_FALSE(holds(*st, Holder::SectionEditor));
}

// Delete Section 1 in the positions window while the editor shows it: refused,
// and section 2 keeps its own lines.
TEST_F(SideBySide, DeletingTheSectionOnShowWaitsForTheCrossSectionEditor) {
    ASSERT_NE(editor_with_an_edit(), nullptr);
    vek_sections* sections = open<vek_sections>("Edit_crosssection_positions");
    ASSERT_NE(sections, nullptr);
    mouse_click(sections->table().cell(1), QPoint(4, 4));
    for (const char* item : {vek_sections::kDelete, vek_sections::kInsert, vek_sections::kAdd}) {
        dialogs.expect_message(kSectionCopyHeldMessage);
        sections->item(item)->trigger();
        settle();
        EXPECT_EQ(dialogs.verify(), "") << item;
    }
    EXPECT_EQ(st->section_count, 2);
    sections->item(vek_sections::kCancel)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_sections>());
    ASSERT_TRUE(editor()->click("continue"));
    settle();
    expect_sections_whole(kRockTyped);
}

// Edit > Piezometric Surfaces adds the first piezometric surface when there is
// none, and Add adds more: each would move the sliding surface's line under the
// editor's copy, and waits for it.
TEST_F(SideBySide, AddingAPiezometricSurfaceWaitsForTheCrossSectionEditor) {
    ASSERT_NE(editor_with_an_edit(), nullptr);
    dialogs.expect_message(kSectionCopyHeldMessage);
    vek_piezom* piezo = open<vek_piezom>("piezometric_surfaces");
    ASSERT_NE(piezo, nullptr);
    EXPECT_EQ(dialogs.verify(), "");
    dialogs.expect_message(kSectionCopyHeldMessage);
    piezo->item(vek_piezom::kAdd)->trigger();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->piezo_surface_count, 0);
    piezo->item(SurfaceWindow::kCancel)->trigger();
    settle();
    ASSERT_TRUE(editor()->click("continue"));
    settle();
    expect_sections_whole(kRockTyped);
}

// Edit > Cross-sections with the editor open on section 2 and an edit on show:
// the same editor comes to the front, its section, edit and chain kept.
TEST_F(SideBySide, CrossSectionsChosenAgainBringsTheOpenEditorForward) {
    vek_graphic* w = open<vek_graphic>("Edit_Crosssections");
    ASSERT_NE(w, nullptr);
    mouse_click(static_cast<QPushButton*>(w->control("Command3")), QPoint(5, 5));  // on to section 2
    settle();
    w = editor();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(st->current_section, 2);
    type_line(*w, kRockTyped);
    st->pending_action = kPendingNewDataSet;                 // a chain in force
    vek_inputm* layers = open<vek_inputm>("layersurfaces");  // another window in front
    ASSERT_NE(layers, nullptr);

    ASSERT_TRUE(main->click("Edit_Crosssections"));
    settle();
    EXPECT_EQ(editor(), w);
    EXPECT_EQ(st->current_section, 2);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(test::line_points(*st, 1), kRockTyped);
    EXPECT_EQ(section_line(2, 1), kRock2);  // still only on show
    EXPECT_TRUE(w->isVisible());
    save_shot("editor_brought_forward.png");

    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_EQ(section_line(2, 1), kRockTyped);
    EXPECT_EQ(section_line(1, 1), kRock1);
    layers->item(SurfaceWindow::kCancel)->trigger();
    settle();
}

// The layer window's Cancel redraws the surfaces and the main caption names
// the drawing; the editor brought forward again by Edit > Cross-sections names
// its section in the caption again.
TEST_F(SideBySide, TheEditorBroughtForwardNamesItsSectionInTheCaption) {
    vek_graphic* w = open<vek_graphic>("Edit_Crosssections");
    ASSERT_NE(w, nullptr);
    const QString editing = QStringLiteral("EDITING CROSS-SECTION 1");
    EXPECT_TRUE(main->windowTitle().contains(editing)) << main->windowTitle().toStdString();
    vek_inputm* layers = open<vek_inputm>("layersurfaces");
    ASSERT_NE(layers, nullptr);
    layers->item(SurfaceWindow::kCancel)->trigger();
    settle();
    ASSERT_TRUE(main->click("Edit_Crosssections"));
    settle();
    EXPECT_EQ(editor(), w);
    EXPECT_TRUE(main->windowTitle().contains(editing)) << main->windowTitle().toStdString();
}

// A layer renamed in the layer window while the material editor is open is
// refused with a message, rather than lost silently to the editor's Continue.
TEST_F(SideBySide, ARenameWaitsForTheMaterialEditor) {
    VEK_MAT* mat = open<VEK_MAT>("Edit_material_properties");
    ASSERT_NE(mat, nullptr);
    vek_inputm* layers = open<vek_inputm>("layersurfaces");
    ASSERT_NE(layers, nullptr);
    test::fill_cell(layers->table(), 1, "Clay");
    dialogs.expect_message(kMaterialNamesHeldMessage);
    key_click(layers->table().edit_box(), Qt::Key_Up);
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->material_names(1), "Rock");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    // The editor closed, the rename goes through.
    test::fill_cell(layers->table(), 1, "Clay");
    key_click(layers->table().edit_box(), Qt::Key_Up);
    settle();
    EXPECT_EQ(st->material_names(1), "Clay");
    layers->item(SurfaceWindow::kCancel)->trigger();
    settle();
}

// While a search runs: a method chosen in the layer window and the positions
// window's Continue are refused, and the surfaces are neither rebuilt nor
// redrawn; the close box leaves the layer window open.
TEST_F(SideBySide, TheSurfaceWindowsWaitForASearch) {
    vek_inputm* layers = open<vek_inputm>("layersurfaces");
    ASSERT_NE(layers, nullptr);
    vek_sections* sections = open<vek_sections>("Edit_crosssection_positions");
    ASSERT_NE(sections, nullptr);
    const float ground = st->surface_elevation(11, 21, 2);
    st->search_running = kTrue;

    dialogs.expect_message(kRefusedWhileSearching);
    test::ProgramFixture::choose(layers->method_list(1), 2);  // "At constant depth"
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->surface_input_method(1), kInputCrossSections);
    EXPECT_EQ(layers->method_list(1)->currentIndex(), 0);

    test::fill_cell(sections->table(), 1, "-5");
    dialogs.expect_message(kRefusedWhileSearching);
    sections->item(vek_sections::kContinue)->trigger();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(registry.loaded<vek_sections>());
    EXPECT_EQ(st->section_x(1), 0.0f);

    dialogs.expect_message(kRefusedWhileSearching);
    layers->close();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(registry.loaded<vek_inputm>());
    EXPECT_EQ(st->surface_elevation(11, 21, 2), ground);

    st->search_running = kFalse;
    layers->item(SurfaceWindow::kCancel)->trigger();
    sections->item(vek_sections::kCancel)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_inputm>());
    EXPECT_FALSE(registry.loaded<vek_sections>());
}

}  // namespace
}  // namespace vek
