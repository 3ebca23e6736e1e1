// The cross-section editor window driven as a user drives it: opened from
// Edit > Cross-sections of the main window, zoomed with its menu and a click,
// its point table typed into with keys and clicked, its panel hidden, shown and
// dragged, the section changed by its button, and closed by Cancel.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/cell_table_editor.h"
#include "editors/ui/cell_table.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/canvas.h"
#include "platform/pointer.h"
#include "render/ui/program_views.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/vek_amain.h"
#include "support/message_recorder.h"
#include "support/program_fixture.h"
#include "support/ui_events.h"
#include "xsedit/editor.h"
#include "xsedit/point_table.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/xsedit_project.h"

namespace vek {
namespace {

using test::count_colour;
using test::key_click;
using test::line_points;
using test::mouse_click;
using test::mouse_event;
using test::save_screenshot;
using test::settle;

// ---- the project: a slope in section ------------------------------------------------
//
// Grid 5 rows (X 0..40) by 21 columns (Y 0..100, every 5). Three layers and the
// first piezometric surface are given by sections, the second piezometric
// surface at a constant depth (2 below the first) and the sliding surface by a
// grid file: those two show as orange reference profiles. Every section holds
// the same lines.
struct Line {
    std::vector<std::pair<float, float>> points;
};

const Line kLines[] = {
    {{{0, 20}, {40, 22}, {70, 28}, {100, 30}}},            // 1 bedrock
    {{{0, 30}, {35, 33}, {60, 42}, {100, 46}}},            // 2 clay
    {{{0, 35}, {30, 36}, {55, 52}, {75, 60}, {100, 61}}},  // 3 ground
    {{{0, 33}, {40, 38}, {70, 50}, {100, 55}}},            // 4 piezometric 1
};

float along(const Line& l, float y) {
    const auto& p = l.points;
    if (y <= p.front().first) return p.front().second;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (y <= p[i].first)
            return p[i - 1].second +
                   (y - p[i - 1].first) * (p[i].second - p[i - 1].second) / (p[i].first - p[i - 1].first);
    return p.back().second;
}

float sliding_at(float y) {
    const float g = along(kLines[2], y);
    if (y < 20 || y > 90) return g;
    return g - 18.0f * std::sin(3.1415f * (y - 20.0f) / 70.0f);
}

std::unique_ptr<State> slope_project() {
    auto st = std::make_unique<State>();
    State& s = *st;
    s.layer_count = 3;
    s.piezo_surface_count = 2;
    s.material_count = 3;
    s.layer_piezo_count = 5;
    s.surface_count = 6;
    s.max_line_points = 50;
    s.grid_rows = 5;
    s.grid_cols = 21;
    s.grid_xmin = 0;
    s.grid_xmax = 40;
    s.grid_ymin = 0;
    s.grid_ymax = 100;
    s.grid_dx = 10;
    s.grid_dy = 5;
    s.base_z = 0;
    s.vertical_exaggeration = 1;
    s.interpolation_method = 1;
    allocate_grid_arrays(s);
    s.surface_input_method(5) = kInputConstantDepth;
    s.surface_depth(5) = 2;
    s.surface_input_method(6) = kInputGridFile;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 21; ++j) {
            const float y = 5.0f * static_cast<float>(j - 1);
            for (int k = 1; k <= 4; ++k) s.surface_elevation(i, j, k) = along(kLines[k - 1], y);
            s.surface_elevation(i, j, 5) = along(kLines[3], y) - 2.0f;
            s.surface_elevation(i, j, 6) = sliding_at(y);
        }
    s.sliding_surface_defined = kTrue;
    s.section_count = 3;
    for (int sec = 1; sec <= 3; ++sec) {
        s.section_x(sec) = 20.0f * static_cast<float>(sec - 1);
        for (int k = 1; k <= 4; ++k) {
            const auto& p = kLines[k - 1].points;
            s.section_point_count(sec, k) = static_cast<std::int16_t>(p.size());
            for (std::size_t m = 0; m < p.size(); ++m) {
                s.section_point_y(sec, static_cast<int>(m + 1), k) = p[m].first;
                s.section_point_z(sec, static_cast<int>(m + 1), k) = p[m].second + static_cast<float>(sec - 1);
            }
        }
    }
    s.material_names(1) = "Bedrock";
    s.material_names(2) = "Clay";
    s.material_names(3) = "Fill";
    for (int k = 1; k <= 3; ++k) s.material_type(k) = kCoulomb;
    s.layer_colours(1) = std::to_string(0x004080);  // brown
    s.layer_colours(2) = std::to_string(0x008080);  // olive
    s.layer_colours(3) = std::to_string(0x008000);  // green
    s.piezo_colours(1) = std::to_string(0xFF0000);  // blue
    s.piezo_colours(2) = std::to_string(0xFF8000);
    s.colour_sliding_surface = std::to_string(0xFF00FF);
    s.colour_selected_layer = "255";  // red
    s.data_set_loaded = kTrue;
    return st;
}

// ---- the windows ---------------------------------------------------------------------

class EditorWindowTest : public test::ProgramFixture {
protected:
    // The main window's caption while the project is open and `view` is on display.
    std::string main_caption(const std::string& view) const {
        return "BREVA_W          File " + st->data_file_path + "         " + view;
    }
    void SetUp() override {
        st = slope_project();
        st->data_file_path = (dir / "slope.VEK").string();
        start_program();
        st->services.pointer = &pointer;
        st->services.dialogs = &messages;
        main->set_window_opener(window_names::kSectionEditor, [this] { open_cross_section_editor(*st); });
        main->set_data_menus_enabled(true);
        main->set_caption(main_caption("PLAN, COLUMN ASSEMBLY"));
        show_program(1024, 768);
    }
    // Opens the editor from the Edit menu.
    vek_graphic* open() {
        st->pending_action = kPendingNewDataSet;
        EXPECT_TRUE(main->click("Edit_Crosssections"));
        settle();
        return registry.find<vek_graphic>();
    }
    QWidget* picture(vek_graphic* w) { return w->picture(); }
    QLabel* cell(vek_graphic* w, int k) { return w->table()->cell(k); }
    QLineEdit* ed(vek_graphic* w) { return w->table()->edit_box(); }
    void type(QWidget* w, const QString& text) {
        for (QChar c : text) key_click(w, c.unicode(), QString(c));
    }

    RecordedPointer pointer;
    test::MessageRecorder messages;
};

TEST_F(EditorWindowTest, OpensFromTheEditMenuOnSectionOne) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->current_section, 1);
    EXPECT_EQ(main->caption(), main_caption("EDITING CROSS-SECTION 1"));
    // It fills the main window's inner area.
    EXPECT_EQ(registry.frame_of(w)->size(), main->mdi_area()->viewport()->size());
    // The per-project menus.
    QStringList layers;
    for (QAction* a : w->menu("layer")->actions()) layers << a->text();
    EXPECT_EQ(layers, (QStringList{"Go To Layer 1", "Go to Layer  2", "Go to Ground", "Go to Piezo  1",
                                   "Go to Piezo  2", "Go to Sl. Surface "}));
    EXPECT_FALSE(w->item("goto_line(5)")->isEnabled());  // a constant depth
    EXPECT_FALSE(w->item("goto_line(6)")->isEnabled());  // a grid file
    QStringList sections;
    for (QAction* a : w->menu("section")->actions()) sections << a->text();
    EXPECT_EQ(sections, (QStringList{"Go To Section 1", "Go To Section  2", "Go To Section  3"}));
    EXPECT_EQ(static_cast<QPushButton*>(w->control("Command3"))->text(), "Section  1 at X = 0.00");
    EXPECT_EQ(static_cast<QPushButton*>(w->control("Command1"))->text(), "  Layer  1");
    EXPECT_EQ(static_cast<QLabel*>(w->control("Label5"))->text(), " Bedrock");
    EXPECT_EQ(w->item("snap")->text(), "S&napping On");
    EXPECT_EQ(w->item("clusters")->text(), "Cl&usters On");
    // The table shows line 1 with the edit box on its first Y.
    EXPECT_EQ(cell(w, 1)->text(), "0.00");
    EXPECT_EQ(cell(w, 8)->text(), "30.00");
    EXPECT_EQ(w->table()->row_heading(4)->text(), "  Point  4");
    EXPECT_EQ(w->table()->row_heading(5)->text(), "");
    EXPECT_EQ(w->table()->column_heading(1)->text(), "Y-coordinate");
    EXPECT_EQ(cell(w, 1)->objectName(), "gridlab(1)");
    EXPECT_TRUE(ed(w)->isVisible());
    EXPECT_EQ(ed(w)->text(), "0.00");
    // Drawn: the current line in the selected colour (red), the reference
    // profiles in orange, the axes' magenta limits.
    const QImage img = w->picture()->picture();
    EXPECT_GT(count_colour(img, qRgb(255, 0, 0)), 200);
    EXPECT_GT(count_colour(img, qRgb(255, 128, 0)), 200);
    EXPECT_GT(count_colour(img, qRgb(0, 0, 255)), 100);    // the piezometric line
    EXPECT_GT(count_colour(img, qRgb(255, 0, 255)), 100);  // Y limits
    save_screenshot(main.get(), "vek_graphic_section");
}

TEST_F(EditorWindowTest, DrawnAgainWhenResized) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    registry.frame_of(w)->resize(800, 500);
    settle();
    ASSERT_EQ(w->size(), QSize(800, 500));
    // The first point of line 1 (0, 20) is drawn where the view puts it now.
    const QPoint p = w->pixel_at(0, 20);
    const QImage img = w->picture()->picture();
    ASSERT_TRUE(img.rect().contains(p));
    int red = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            if (img.rect().contains(p + QPoint(dx, dy)) && (img.pixel(p + QPoint(dx, dy)) & 0xFFFFFF) == 0xFF0000)
                ++red;
    EXPECT_GT(red, 0);
}

TEST_F(EditorWindowTest, TheItemNeedsADataSet) {
    main->set_data_menus_enabled(false);
    EXPECT_FALSE(main->item("Edit_Crosssections")->isEnabled());
    main->set_data_menus_enabled(true);
    EXPECT_TRUE(main->item("Edit_Crosssections")->isEnabled());
}

TEST_F(EditorWindowTest, ZoomInByMenuAndClickThenBack) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    Canvas& c = w->picture()->canvas();
    const double width3 = c.scale_width();
    // A click on the ground's middle point (Y 55, Z 52).
    const QPoint at = w->pixel_at(55, 52);
    const QPointF clicked = w->world_at(at);
    ASSERT_TRUE(w->click("zoomin"));
    EXPECT_EQ(st->zoom_pending, 1);
    mouse_click(picture(w), at);
    settle();
    EXPECT_EQ(st->zoom_level, 4);
    EXPECT_EQ(st->zoom_pending, 0);
    EXPECT_NEAR(c.scale_width(), width3 / 2, 1e-6 * width3);
    const QPointF centre = w->world_at(QPoint(c.pixel_width() / 2, c.pixel_height() / 2));
    EXPECT_NEAR(centre.x(), clicked.x(), width3 / 500);  // centred on the click
    EXPECT_NEAR(centre.y(), clicked.y(), width3 / 500);
    save_screenshot(main.get(), "vek_graphic_zoomed");
    // The reference profiles follow the view.
    EXPECT_GT(count_colour(w->picture()->picture(), qRgb(255, 128, 0)), 100);
    ASSERT_TRUE(w->click("zoomout"));
    EXPECT_EQ(st->zoom_level, 3);
    EXPECT_NEAR(c.scale_width(), width3, 1e-9 * width3);
    ASSERT_TRUE(w->click("zoomout"));
    ASSERT_TRUE(w->click("zoomout"));
    ASSERT_TRUE(w->click("zoomout"));
    EXPECT_FALSE(w->item("zoomout")->isEnabled());
    save_screenshot(main.get(), "vek_graphic_zoomed_out");
    ASSERT_TRUE(w->click("fittoscreen"));
    EXPECT_TRUE(w->item("zoomout")->isEnabled());
    EXPECT_NEAR(c.scale_width(), width3, 1e-9 * width3);
}

// The first point of an empty line typed into the table: the value typed and
// the row of the new point stay on show when the edit box moves on.
TEST_F(EditorWindowTest, FirstPointTypedIntoAnEmptyLineStaysOnShow) {
    st->section_point_count(1, 1) = 0;
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    QLineEdit* box = ed(w);
    EXPECT_EQ(cell(w, 1)->text(), "");
    EXPECT_EQ(w->table()->row_heading(1)->text(), "");
    type(box, "10");
    key_click(box, Qt::Key_Return);  // on to the Z column
    EXPECT_EQ(st->line_point_count(1), 1);
    EXPECT_EQ(st->line_point_y(1, 1), 10.0f);
    EXPECT_EQ(box->geometry(), cell(w, 2)->geometry());
    EXPECT_EQ(cell(w, 1)->text(), "10.00");
    EXPECT_EQ(w->table()->row_heading(1)->text(), "  Point  1");
    type(box, "25");
    key_click(box, Qt::Key_Return);  // stays on Z, committed
    EXPECT_EQ(st->line_point_z(1, 1), 25.0f);
    EXPECT_EQ(cell(w, 1)->text(), "10.00");
    save_screenshot(main.get(), "vek_graphic_first_point");
}

TEST_F(EditorWindowTest, PointTableTypedWithKeysAndClicked) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    QLineEdit* box = ed(w);
    // Z of point 2 of line 1: a click on its cell, a value typed, Tab.
    mouse_click(cell(w, 4), QPoint(5, 5));
    EXPECT_EQ(box->geometry(), cell(w, 4)->geometry());
    EXPECT_EQ(box->text(), "22.00");
    type(box, "x2-4.5.7");  // the filter lets "24.57" through
    EXPECT_EQ(box->text(), "24.57");
    key_click(box, Qt::Key_Tab);
    EXPECT_FLOAT_EQ(st->line_point_z(1, 2), 24.57f);
    EXPECT_EQ(box->geometry(), cell(w, 5)->geometry());  // Y of point 3
    // Down twice: onto point 4, then the empty row: a point appended.
    key_click(box, Qt::Key_Down);
    key_click(box, Qt::Key_Down);
    EXPECT_EQ(st->line_point_count(1), 5);
    EXPECT_EQ(w->table()->row_heading(5)->text(), "  Point  5");
    EXPECT_EQ(cell(w, 10)->text(), "0.00");
    type(box, "100");
    key_click(box, Qt::Key_Right);
    type(box, "31");
    key_click(box, Qt::Key_Return);
    EXPECT_EQ(st->line_point_y(1, 5), 100.0f);
    EXPECT_EQ(st->line_point_z(1, 5), 31.0f);
    // Insert Point, then a click on the row of point 2: a new point 2.
    ASSERT_TRUE(w->click("insert_point"));
    EXPECT_TRUE(w->control("Picture2")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(w->control("Label1"))->text(), "Click where you want to insert point");
    mouse_click(cell(w, 3), QPoint(5, 5));
    EXPECT_EQ(st->line_point_count(1), 6);
    EXPECT_EQ(st->line_point_y(1, 2), 0.0f);
    EXPECT_EQ(st->line_point_y(1, 3), 40.0f);
    EXPECT_EQ(cell(w, 3)->text(), "0.00");  // shown at once
    EXPECT_EQ(cell(w, 5)->text(), "40.00");
    EXPECT_EQ(w->table()->row_heading(5)->text(), "  Point  5");
    EXPECT_FALSE(w->control("Picture2")->isVisible());
    // Delete Point, then a click on it: gone again.
    ASSERT_TRUE(w->click("delete_point"));
    mouse_click(cell(w, 3), QPoint(5, 5));
    EXPECT_EQ(st->line_point_count(1), 5);
    EXPECT_EQ(st->line_point_y(1, 2), 40.0f);
    EXPECT_EQ(cell(w, 3)->text(), "40.00");
    // The scroll bar: one step down shows points 2 to 6 (6 is the empty row).
    QScrollBar* bar = w->table()->scroll_bar();
    EXPECT_EQ(bar->maximum(), 16);  // 6 points at most so far, + 10
    mouse_click(bar, test::scroll_bar_part(bar, QStyle::SC_ScrollBarAddLine).center());
    settle();
    EXPECT_EQ(w->table()->row_heading(1)->text(), "  Point  2");
    EXPECT_EQ(st->line_point_count(1), 5);
    save_screenshot(w, "vek_graphic_table");
}

TEST_F(EditorWindowTest, PanelHiddenShownAndDragged) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    QFrame* frame = w->frame();
    const QPoint start = frame->pos();
    mouse_click(frame, QPoint(300, 150), Qt::RightButton);
    EXPECT_FALSE(frame->isVisible());
    mouse_click(picture(w), QPoint(500, 300), Qt::RightButton);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->pos(), start);
    // Dragged by its background: 200 pixels right, 100 down (the panel follows
    // the pointer, so the release comes where the grab point now is).
    const QPoint grab(300, 150);
    mouse_event(frame, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    mouse_event(frame, QEvent::MouseMove, grab + QPoint(200, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(frame->x(), start.x() + 200, 2);
    mouse_event(frame, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_NEAR(frame->x(), start.x() + 200, 2);
    EXPECT_NEAR(frame->y(), start.y() + 100, 2);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(st->frame_dragging, 0.0f);
}

TEST_F(EditorWindowTest, SectionButtonStoresAndLoadsTheNextSectionCancelEnds) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    mouse_click(cell(w, 2), QPoint(5, 5));
    type(ed(w), "19");
    mouse_click(static_cast<QPushButton*>(w->control("Command3")), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->section_point_z(1, 1, 1), 19.0f);
    EXPECT_EQ(st->current_section, 2);
    vek_graphic* again = registry.find<vek_graphic>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, w);
    EXPECT_EQ(static_cast<QPushButton*>(again->control("Command3"))->text(), "Section  2 at X = 20.00");
    EXPECT_EQ(again->table()->cell(2)->text(), "21.00");
    EXPECT_EQ(main->caption(), main_caption("EDITING CROSS-SECTION 2"));
    EXPECT_FALSE(again->item("copy_section(2)")->isEnabled());
    // Cancel: closed, nothing of section 2 stored, the main caption back.
    mouse_click(again->table()->cell(2), QPoint(5, 5));
    type(ed(again), "5");
    st->pending_action = kPendingNewDataSet;
    ASSERT_TRUE(again->click("cancel"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->section_point_z(2, 1, 1), 21.0f);
    EXPECT_EQ(main->caption(), main_caption("PLAN, COLUMN ASSEMBLY"));
}

TEST_F(EditorWindowTest, NoLineBySectionsOpensWithoutAnEditableLine) {
    for (int k = 1; k <= 4; ++k) st->surface_input_method(k) = kInputGridFile;
    st->surface_input_method(6) = kInputGridFile;
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->current_line, 0);
    EXPECT_EQ(cell(w, 1)->text(), "");
    key_click(ed(w), Qt::Key_Down);
    type(ed(w), "5");
    key_click(ed(w), Qt::Key_Tab);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(st->line_point_count(k), k <= 4 ? 4 + (k == 3) : 0) << k;
    // Every surface is a reference profile.
    EXPECT_GT(count_colour(w->picture()->picture(), qRgb(255, 128, 0)), 400);
    save_screenshot(main.get(), "vek_graphic_no_line");
}

// ---- mouse editing and the commands ------------------------------------------------------

TEST_F(EditorWindowTest, PointsAppendedInsertedDraggedAndDeletedWithTheMouse) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->click("goto_line(3)"));
    EXPECT_EQ(st->current_line, 3);
    EXPECT_EQ(static_cast<QLabel*>(w->control("Label5"))->text(), " Fill");
    EXPECT_EQ(static_cast<QPushButton*>(w->control("Command1"))->text(), "Ground");
    QWidget* pic = picture(w);
    // Each stored point is the drawing position of the pixel clicked (the
    // vertical exaggeration is 1).
    const auto world = [&](double y, double z) { return w->world_at(w->pixel_at(y, z)); };

    // Appended right of the last point (100, 61).
    const QPointF a = world(108, 64);
    mouse_click(pic, w->pixel_at(108, 64));
    ASSERT_EQ(st->line_point_count(3), 6);
    EXPECT_FLOAT_EQ(st->line_point_y(3, 6), static_cast<float>(a.x()));
    EXPECT_FLOAT_EQ(st->line_point_z(3, 6), static_cast<float>(a.y()));
    EXPECT_EQ(ed(w)->text(), QString::number(a.x(), 'f', 2));  // the table on the new point
    // The read-out follows the pointer.
    mouse_event(pic, QEvent::MouseMove, w->pixel_at(20, 30), Qt::NoButton, Qt::NoButton);
    const QPointF r = world(20, 30);
    EXPECT_EQ(static_cast<QLabel*>(w->control("Label2"))->text(), " Y = " + QString::number(r.x(), 'f', 1));
    EXPECT_EQ(static_cast<QLabel*>(w->control("Label3"))->text(), " Z = " + QString::number(r.y(), 'f', 1));

    // Point 3 (55, 52) dragged to (60, 49): the slope label on the way.
    const QPoint from = w->pixel_at(55, 52), to = w->pixel_at(60, 49);
    mouse_event(pic, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pic->cursor().shape(), Qt::SizeAllCursor);
    mouse_event(pic, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    auto* slope = static_cast<QLabel*>(w->control("Label6"));
    const QPointF b = world(60, 49);
    // From the point before it (30, 36): the run per unit of height.
    const double run = std::fabs((b.x() - 30) / (b.y() - 36));
    EXPECT_TRUE(slope->isVisible());
    EXPECT_EQ(slope->text(), "1 : " + QString::number(run, 'f', 2));
    EXPECT_LT(slope->geometry().right(), to.x() + pic->x());   // left of the cursor
    EXPECT_LT(slope->geometry().bottom(), to.y() + pic->y());  // above it
    save_screenshot(main.get(), "vek_graphic_dragging");
    mouse_event(pic, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_FALSE(slope->isVisible());
    EXPECT_EQ(pic->cursor().shape(), Qt::CrossCursor);
    EXPECT_FLOAT_EQ(st->line_point_y(3, 3), static_cast<float>(b.x()));
    EXPECT_FLOAT_EQ(st->line_point_z(3, 3), static_cast<float>(b.y()));

    // A quick double click right of the last point: two points, the second
    // press coming as the window system's double click.
    const QPointF d1 = world(110, 66), d2 = world(111, 68);
    mouse_click(pic, w->pixel_at(110, 66));
    mouse_event(pic, QEvent::MouseButtonDblClick, w->pixel_at(111, 68), Qt::LeftButton, Qt::LeftButton);
    mouse_event(pic, QEvent::MouseButtonRelease, w->pixel_at(111, 68), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(st->line_point_count(3), 8);
    EXPECT_FLOAT_EQ(st->line_point_y(3, 7), static_cast<float>(d1.x()));
    EXPECT_FLOAT_EQ(st->line_point_z(3, 8), static_cast<float>(d2.y()));
    st->line_point_count(3) = 6;  // taken back

    // Insert Point, a click between points 1 and 2: a new point 2.
    ASSERT_TRUE(w->click("insert_point"));
    EXPECT_TRUE(w->control("Picture2")->isVisible());
    const QPointF c = world(15, 30);
    mouse_click(pic, w->pixel_at(15, 30));
    ASSERT_EQ(st->line_point_count(3), 7);
    EXPECT_FLOAT_EQ(st->line_point_y(3, 2), static_cast<float>(c.x()));
    EXPECT_EQ(st->line_point_y(3, 3), 30.0f);
    EXPECT_FALSE(w->control("Picture2")->isVisible());
    EXPECT_EQ(st->insert_mode, 0);

    // Delete Point: a click that misses adds nothing and ends the mode; the
    // next, on point 2, deletes it.
    const auto before = line_points(*st, 3);
    ASSERT_TRUE(w->click("delete_point"));
    mouse_click(pic, w->pixel_at(110, 40));
    EXPECT_EQ(line_points(*st, 3), before);
    EXPECT_EQ(st->delete_mode, 0);
    ASSERT_TRUE(w->click("delete_point"));
    mouse_click(pic, w->pixel_at(c.x(), c.y()));
    ASSERT_EQ(st->line_point_count(3), 6);
    EXPECT_EQ(st->line_point_y(3, 2), 30.0f);
    save_screenshot(main.get(), "vek_graphic_edited");
}

TEST_F(EditorWindowTest, ShiftDragPansWithThePanPointer) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    QWidget* pic = picture(w);
    Canvas& c = w->picture()->canvas();
    const double left = c.scale_left(), top = c.scale_top();
    const QPoint from(400, 300), to(520, 360);
    const QPointF grabbed = w->world_at(from);
    const QPointF over = w->world_at(to);  // what lay under `to` before the pan
    mouse_event(pic, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(pic->cursor().shape(), Qt::BitmapCursor);  // the program's own pan pointer
    EXPECT_FALSE(pic->cursor().pixmap().isNull());
    test::keep_screenshot(pic->cursor().pixmap().scaled(128, 128), "vek_graphic_pan_pointer");
    mouse_event(pic, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);  // SHIFT let go
    // The point grabbed is under the pointer: the view moved by the difference.
    EXPECT_NEAR(c.scale_left(), left + grabbed.x() - over.x(), 1e-9);
    EXPECT_NEAR(c.scale_top(), top + grabbed.y() - over.y(), 1e-9);
    const QPointF now = w->world_at(to);
    EXPECT_NEAR(now.x(), grabbed.x(), 1e-6);
    EXPECT_NEAR(now.y(), grabbed.y(), 1e-6);
    mouse_event(pic, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_EQ(pic->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(st->pan_active);
    save_screenshot(main.get(), "vek_graphic_panned");
    // Nothing was edited, and Fit to Screen brings the first view back.
    EXPECT_EQ(st->line_point_count(1), 4);
    ASSERT_TRUE(w->click("fittoscreen"));
    EXPECT_DOUBLE_EQ(c.scale_left(), left);
}

// A key as the window system hands it to the focus widget: first offered as a
// shortcut override, then pressed there when the widget takes it.
bool key_to_focus(QWidget* focus, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent offer(QEvent::ShortcutOverride, key, mods);
    offer.ignore();
    QApplication::sendEvent(focus, &offer);
    if (!offer.isAccepted()) return false;  // the shortcut map would have it
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(focus, &release);
    return true;
}

TEST_F(EditorWindowTest, CtrlAAndCtrlBCopyAlsoFromTheEditBox) {
    st->section_point_count(1, 1) = 3;  // line 1: (0, 20) (40, 22) (70, 28)
    st->section_point_count(1, 3) = 2;  // ground: (0, 35) (30, 36)
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->item("copyabove")->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(w->item("copybelow")->shortcut(), QKeySequence("Ctrl+B"));
    QLineEdit* box = ed(w);
    ASSERT_TRUE(box->isVisible());
    // Ctrl+A: the first point of line 2 (0, 30) (35, 33) (60, 42) (100, 46)
    // past Y 70.
    EXPECT_TRUE(key_to_focus(box, Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(line_points(*st, 1), (std::vector<std::pair<float, float>>{{0, 20}, {40, 22}, {70, 28}, {100, 46}}));
    // Ctrl+B on line 1: no line below.
    EXPECT_TRUE(key_to_focus(box, Qt::Key_B, Qt::ControlModifier));
    EXPECT_EQ(st->line_point_count(1), 4);
    // On the ground, Ctrl+B twice walks out along line 2: (35, 33), (60, 42).
    ASSERT_TRUE(w->click("goto_line(3)"));
    EXPECT_TRUE(key_to_focus(box, Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(key_to_focus(box, Qt::Key_B, Qt::ControlModifier));
    EXPECT_EQ(line_points(*st, 3), (std::vector<std::pair<float, float>>{{0, 35}, {30, 36}, {35, 33}, {60, 42}}));
    // The edit box follows the new point.
    EXPECT_EQ(box->text(), "60.00");
    // Other keys with Ctrl are the edit box's own: nothing copied.
    key_to_focus(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(st->line_point_count(3), 4);
}

TEST_F(EditorWindowTest, LineButtonMenusAndClusters) {
    st->surface_input_method(2) = kInputGridFile;  // layer 2 from a grid file
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    auto* button = static_cast<QPushButton*>(w->control("Command1"));
    EXPECT_TRUE(button->isEnabled());
    QStringList visited;
    for (int n = 0; n < 4; ++n) {
        mouse_click(button, QPoint(5, 5));
        visited << button->text();
    }
    // Lines 3 (ground) and 4 (piezometric 1); 5 and 6 are not given by
    // sections; back to 1, then 3.
    EXPECT_EQ(visited, (QStringList{"Ground", "  Piezo  1", "  Layer  1", "Ground"}));
    EXPECT_FALSE(w->item("copy_layer(3)")->isEnabled());
    EXPECT_TRUE(w->item("copy_layer(1)")->isEnabled());
    ASSERT_TRUE(w->click("clusters"));
    EXPECT_EQ(w->item("clusters")->text(), "Cl&usters Off");
    EXPECT_FALSE(st->clusters_on);
    ASSERT_TRUE(w->click("clusters"));
    EXPECT_EQ(w->item("clusters")->text(), "Cl&usters On");
    // Copy Layer 1 onto the ground, answered by the recorder (Ok: not Yes).
    ASSERT_TRUE(w->click("copy_layer(1)"));
    EXPECT_EQ(messages.texts.back(), "Are you sure you want to replace the existing data in this layer?");
    EXPECT_EQ(st->line_point_count(3), 5);
}

TEST_F(EditorWindowTest, ContinueStoresRebuildsAndDrawsTheGround) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->pending_action, kPendingNone);
    ASSERT_TRUE(w->click("goto_line(3)"));
    // The ground's first point typed to 45 (from 35).
    mouse_click(cell(w, 2), QPoint(5, 5));
    QLineEdit* box = ed(w);
    box->selectAll();
    key_click(box, Qt::Key_Backspace);
    type(box, "45");
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_EQ(st->section_point_z(1, 1, 3), 45.0f);
    // Row 1 lies on section 1 (X 0): the ground at Y 0 is 45, at Y 15 half
    // way to (30, 36): 40.5. Row 3 (X 20) lies on section 2, untouched: 36.
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 1, 3), 45.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 4, 3), 40.5f);
    EXPECT_FLOAT_EQ(st->surface_elevation(3, 1, 3), 36.0f);
    EXPECT_NE(views->existing(ViewWindow::Pic3), nullptr);
    EXPECT_EQ(main->caption().find("EDITING"), std::string::npos);
    save_screenshot(main.get(), "vek_graphic_continued");
}

// A Z of 45 nines (beyond what a 4-byte float holds) typed into the point
// table is refused where it is typed: the user is told, the point keeps its
// value, Continue stays in the editor while the refused text is still in the
// cell, and the project can be saved all along.
TEST_F(EditorWindowTest, ANumberBeyondRangeTypedIntoThePointTableIsRefused) {
    vek_graphic* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->click("goto_line(3)"));
    mouse_click(cell(w, 2), QPoint(5, 5));  // the ground's first Z: 35
    QLineEdit* box = ed(w);
    const QString nines(45, QChar('9'));
    box->selectAll();
    key_click(box, Qt::Key_Backspace);
    type(box, nines);
    key_click(box, Qt::Key_Tab);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], std::string(kValueBeyondRange) + nines.toStdString());
    EXPECT_EQ(st->line_point_z(3, 1), 35.0f);
    EXPECT_EQ(cell(w, 2)->text(), "35.00");

    // Typed again and Continue at once: refused, the editor stays.
    mouse_click(cell(w, 2), QPoint(5, 5));
    box->selectAll();
    key_click(box, Qt::Key_Backspace);
    type(box, nines);
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_EQ(messages.texts.size(), 2u);
    EXPECT_TRUE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->line_point_z(3, 1), 35.0f);
    EXPECT_EQ(write_data_file(*st, dir / "saved.VEK").ok(), true);

    // A number in range goes through.
    mouse_click(cell(w, 2), QPoint(5, 5));
    box->selectAll();
    key_click(box, Qt::Key_Backspace);
    type(box, "45");
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->section_point_z(1, 1, 3), 45.0f);
    EXPECT_EQ(messages.texts.size(), 2u);
}

}  // namespace
}  // namespace vek
