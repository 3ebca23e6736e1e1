// The grid-search and automatic-search set-up windows as the user meets them:
// opened from the Surface menu over the search picture, typed into, toggled,
// zoomed, continued and cancelled, and their marks dragged on the picture.
// Screenshots: /tmp/vek_gridsearch_window.png, /tmp/vek_gridsearch_dragged.png,
// /tmp/vek_autosearch_window.png.
#include <QMenuBar>
#include <QMdiSubWindow>

#include "editors/ui/cell_table.h"
#include "search/search_setup.h"
#include "search/setup_drawings.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows_fixture.h"

namespace vek {
namespace {

using test::key_click;
using test::settle;

class SetupWindowsTest : public test::SearchWindowsTest {
protected:
    void SetUp() override {
        test::SearchWindowsTest::SetUp();
        main->set_window_opener("vek_gridsearch", [this] { open_grid_search_window(*st); });
        main->set_window_opener("vek_autosearch", [this] { open_auto_search_window(*st); });
        main->activateWindow();
        settle();
    }
    template <class W>
    W* open(const char* item) {
        EXPECT_TRUE(main->click(item));
        settle();
        return registry.find<W>();
    }
    void type(SearchSetupWindow* w, const QString& text) {
        for (QChar c : text) key_click(w->table().edit_box(), 0, QString(c));
    }
    void enter(SearchSetupWindow* w) { key_click(w->table().edit_box(), Qt::Key_Return); }
    void menu(SearchSetupWindow* w, const char* name) {
        QAction* a = w->action(name);
        ASSERT_TRUE(a);
        QMenuBar* bar = w->findChild<QMenuBar*>("menu");
        test::mouse_click(bar, bar->actionGeometry(a).center());
        settle();
    }
    // The picture's pixel of a world point.
    QPoint pixel(double x, double y) {
        Canvas& c = picser()->canvas();
        return QPoint(static_cast<int>(std::lround(c.to_pixel_x(x))), static_cast<int>(std::lround(c.to_pixel_y(y))));
    }
    QPoint handle_pixel(int n) {
        const ShapeMark& h = picser()->marks().shape(n);
        return pixel(h.left + h.width / 2, h.top - h.height / 2);
    }
};

TEST_F(SetupWindowsTest, GridSearchDefaultsTypingAndContinue) {
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Grid Search, Ellipsoidal Sliding Surface");
    EXPECT_EQ(st->view_code, 7);
    const auto& r = st->grid_search_record;
    EXPECT_EQ(r(2), 120.0f);  // a fifth of 100..200
    EXPECT_EQ(r(9), 6.0f);
    EXPECT_EQ(r(10), 5.0f);
    EXPECT_EQ(w->caption_of(9), "6.00");
    EXPECT_EQ(st->search_centre_last, 29);
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Point");
    EXPECT_FALSE(w->action(SearchSetupWindow::kZoomIn)->isEnabled());
    save_shot(main->grab().toImage(), "vek_gridsearch_window.png");

    // Cell 1 -> 2: type a new upper-left Y; it reaches the record on the move.
    enter(w);
    type(w, "125.456");
    EXPECT_EQ(r(2), 120.0f);
    enter(w);
    EXPECT_FLOAT_EQ(r(2), 125.456f);
    EXPECT_EQ(w->caption_of(2), "125.46");
    // Points along Y: "0" commits as one point.
    for (int i = 0; i < 6; ++i) enter(w);
    EXPECT_EQ(w->editor().current_cell(), 9);
    type(w, "0");
    enter(w);
    EXPECT_EQ(r(9), 1.0f);
    // Down on the last cell keeps the cursor there.
    enter(w);
    enter(w);
    EXPECT_EQ(w->editor().current_cell(), 10);

    // The common-point option relabels rows 4 and 8 and shows the cross.
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->grid_search_common_point, 1);
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Tangent");
    EXPECT_EQ(w->row_heading_text(4), "Common Point Y-Coordinate");
    EXPECT_TRUE(picser()->marks().line(9).visible);
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();

    menu(w, SearchSetupWindow::kContinue);
    EXPECT_FALSE(registry.loaded<vek_gridsearch>());
    EXPECT_FLOAT_EQ(st->grid_search_upper_left_y, 125.456f);
    EXPECT_EQ(st->grid_search_points_y, 1.0f);
    EXPECT_EQ(st->surface_type, 1);
    EXPECT_EQ(st->view_code, 5);
    EXPECT_FLOAT_EQ(st->ellipsoid_radius, st->grid_search_upper_left_z - st->tangent_plane_elevation);
}

TEST_F(SetupWindowsTest, DragTheBoxCornerAndTheTangentLine) {
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search");
    ASSERT_TRUE(w);
    auto& r = st->grid_search_record;
    const float ylr = r(6), zlr = r(7);
    const float v = st->vertical_exaggeration;
    // The lower-right corner dragged 10 m further and 2 m lower.
    QWidget* pic = picser()->picture();
    const QPoint from = handle_pixel(10);
    const QPoint to = from + (pixel(ylr + 10, v * (zlr - 2)) - pixel(ylr, v * zlr));
    test::mouse_drag(pic, from, to, 5);
    settle();
    // The corner follows the pointer: it lands where the button was released.
    const QPointF end = picser()->picture()->world_at(QPointF(to));
    EXPECT_FLOAT_EQ(r(6), static_cast<float>(end.x()));
    EXPECT_FLOAT_EQ(r(7), static_cast<float>(end.y() / v));
    EXPECT_NEAR(r(6), ylr + 10, 1.0);
    EXPECT_NEAR(r(7), zlr - 2, 1.0);
    // The cells follow, and the centres were laid out again on release.
    EXPECT_EQ(w->caption_of(6).toStdString(), setup_cell_text(r(6)));
    EXPECT_EQ(st->search_centre_last, 29);
    EXPECT_FLOAT_EQ(st->search_centre_y(5), r(6));
    EXPECT_FLOAT_EQ(st->search_centre_z(29), r(7));
    save_shot(picser()->screen_image(), "vek_gridsearch_dragged.png");

    // The tangent line dragged up above the top centres comes back down.
    const ShapeMark& grip = picser()->marks().shape(14);
    const QPoint g = pixel(grip.left + grip.width / 2, picser()->marks().line(8).y1);
    test::mouse_drag(pic, g, pixel(grip.left + grip.width / 2, v * (r(3) + 5)), 3);
    settle();
    EXPECT_LE(r(4), r(7) + 1e-4f);

    // After Cancel the hidden marks are not draggable, and nothing reached the
    // lasting values.
    menu(w, SearchSetupWindow::kCancel);
    EXPECT_FALSE(registry.loaded<vek_gridsearch>());
    const float before = r(6);
    test::mouse_drag(pic, handle_pixel(10), handle_pixel(10) + QPoint(30, 30), 3);
    EXPECT_EQ(r(6), before);
    EXPECT_FALSE(picser()->drag().any());
}

TEST_F(SetupWindowsTest, AutoSearchCommonPointZoomAndCancel) {
    vek_autosearch* w = open<vek_autosearch>("Solve_auto_search");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Automatic Search");
    EXPECT_EQ(st->view_code, 8);
    const auto& r = st->auto_search_record;
    EXPECT_EQ(r(2), 120.0f);
    EXPECT_EQ(r(6), 0.0f);
    EXPECT_EQ(r(8), r(2));
    // Three steps out reach level 0, three in come back.
    for (int i = 0; i < 3; ++i) menu(w, SearchSetupWindow::kZoomOut);
    EXPECT_EQ(w->zoom().level(), 0);
    EXPECT_FALSE(w->action(SearchSetupWindow::kZoomOut)->isEnabled());
    for (int i = 0; i < 3; ++i) menu(w, SearchSetupWindow::kZoomIn);
    EXPECT_EQ(w->zoom().level(), 3);
    EXPECT_FALSE(w->action(SearchSetupWindow::kZoomIn)->isEnabled());
    // Common point: rows 5 and 6 edit it.
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->row_heading_text(5), "Common Point Y-Coordinate");
    test::mouse_click(w->table().cell(5), QPoint(5, 5));
    settle();
    type(w, "150");
    enter(w);
    EXPECT_EQ(r(8), 150.0f);
    save_shot(main->grab().toImage(), "vek_autosearch_window.png");
    // Cancel: the lasting values keep theirs and the record is put back.
    menu(w, SearchSetupWindow::kCancel);
    EXPECT_FALSE(registry.loaded<vek_autosearch>());
    EXPECT_EQ(st->common_point_y, 0.0f);
    EXPECT_EQ(r(8), 0.0f);
}

TEST_F(SetupWindowsTest, CompositeGridSearchHandsOverToTheWedgePlanes) {
    std::vector<std::string> opened;
    main->set_window_opener("vek_wedg", [&opened] { opened.push_back("vek_wedg"); });
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search_comp");
    ASSERT_TRUE(w);
    EXPECT_EQ(st->pending_action, 5);
    menu(w, SearchSetupWindow::kContinue);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(st->view_code, 9);
}

}  // namespace
}  // namespace vek
