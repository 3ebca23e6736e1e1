// The grid-search and automatic-search set-up windows as the user meets them:
// opened from the Surface menu over the search picture, typed into, toggled,
// zoomed, continued and cancelled, and their marks dragged on the picture.
// Screenshots (where VEK_SCREENSHOT_DIR names): vek_gridsearch_window,
// vek_gridsearch_common, vek_gridsearch_dragged, vek_autosearch_window.
#include <QMdiSubWindow>
#include <QMenuBar>
#include <cmath>

#include "editors/cell_table_editor.h"
#include "editors/ui/cell_table.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "model/window_names.h"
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
        main->set_window_opener(window_names::kGridSearchSetup, [this] { open_grid_search_window(*st); });
        main->set_window_opener(window_names::kAutoSearchSetup, [this] { open_auto_search_window(*st); });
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
    EXPECT_EQ(st->view_code, kViewGridSearchSetup);
    const auto& r = st->grid_search_record;
    EXPECT_EQ(r(2), 120.0f);  // a fifth of 100..200
    EXPECT_EQ(r(9), 6.0f);
    EXPECT_EQ(r(10), 5.0f);
    EXPECT_EQ(w->caption_of(9), "6.00");
    EXPECT_EQ(st->search_centre_last, 29);
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Point Option");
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

    // The common-point option relabels cells 4 and 8 and shows the cross.
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->grid_search_common_point, 1);
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Tangent");
    EXPECT_EQ(w->label("linum(5)")->text(), "Common Point Coordinates:");
    EXPECT_EQ(w->label(vek_gridsearch::kFirstPlane)->text(), "Y-Coordinate");
    EXPECT_TRUE(picser()->marks().line(kLineCommonPointDown).visible);
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();

    menu(w, SearchSetupWindow::kContinue);
    EXPECT_FALSE(registry.loaded<vek_gridsearch>());
    EXPECT_FLOAT_EQ(st->grid_search_upper_left_y, 125.456f);
    EXPECT_EQ(st->grid_search_points_y, 1.0f);
    EXPECT_EQ(st->surface_type, kSurfaceEllipsoid);
    EXPECT_EQ(st->view_code, kViewIsometry);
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
    const ShapeMark& grip = picser()->marks().shape(kShapeTangentHandle);
    const QPoint g = pixel(grip.left + grip.width / 2, picser()->marks().line(kLineTangent).y1);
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
    EXPECT_EQ(st->view_code, kViewAutoSearchSetup);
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
    EXPECT_EQ(w->label("linum(7)")->text(), "Y-Coordinate");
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
    main->set_window_opener(window_names::kWedgePlanes, [&opened] { opened.push_back(window_names::kWedgePlanes); });
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search_comp");
    ASSERT_TRUE(w);
    EXPECT_EQ(st->pending_action, kPendingCompositeGridSearch);
    menu(w, SearchSetupWindow::kContinue);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(st->view_code, kViewGridSearch);
}

// The grid search's cells stand in two value columns headed "Upper Left" and
// "Lower Right", with the numbers of points beside them, the tangent planes
// under headings of their own and the aspect ratio at the foot; the cursor
// still visits them in the order of their numbers.
TEST_F(SetupWindowsTest, GridSearchLayout) {
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search");
    ASSERT_TRUE(w);
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"linum(1)", "Centres of Rotation:"},
        {"linum(2)", "X-coordinate:  "},
        {"linum(3)", "Y-coordinate:  "},
        {"linum(4)", "Z-coordinate:  "},
        {"linum(5)", "Common Tangent Planes:"},
        {"linum(6)", "Aspect Ratio:  "},
        {vek_gridsearch::kUpperLeft, "Upper Left"},
        {vek_gridsearch::kLowerRight, "Lower Right"},
        {vek_gridsearch::kPoints, "No. of Points"},
        {vek_gridsearch::kFirstPlane, "Initial Elevation"},
        {vek_gridsearch::kSecondPlane, "Spacing"},
    };
    for (const auto& t : texts) {
        QLabel* l = w->label(t.name);
        ASSERT_TRUE(l) << t.name;
        EXPECT_EQ(l->text(), t.text) << t.name;
        EXPECT_TRUE(l->isVisible()) << t.name;
    }
    EXPECT_EQ(w->findChild<QLabel*>(vek_gridsearch::kMesh)->text(), "Mesh X = 10. to 30.");

    // Each cell: its row heading (on its row, to its left) and the heading of
    // its column (centred over it, above it); 0 = none.
    const struct {
        int cell;
        const char* row;
        const char* column;
    } places[] = {
        {1, "linum(2)", nullptr},
        {2, "linum(3)", vek_gridsearch::kUpperLeft},
        {3, "linum(4)", vek_gridsearch::kUpperLeft},
        {4, "linum(5)", vek_gridsearch::kFirstPlane},
        {5, "linum(6)", nullptr},
        {6, "linum(3)", vek_gridsearch::kLowerRight},
        {7, "linum(4)", vek_gridsearch::kLowerRight},
        {8, "linum(5)", vek_gridsearch::kSecondPlane},
        {9, "linum(3)", vek_gridsearch::kPoints},
        {10, "linum(4)", vek_gridsearch::kPoints},
    };
    for (const auto& p : places) {
        const QRect c = w->table().cell(p.cell)->geometry();
        const QRect r = w->label(p.row)->geometry();
        EXPECT_EQ(r.center().y(), c.center().y()) << "cell " << p.cell;
        EXPECT_LE(r.right(), c.left()) << "cell " << p.cell;
        if (p.column) {
            const QRect h = w->label(p.column)->geometry();
            EXPECT_EQ(h.center().x(), c.center().x()) << "cell " << p.cell;
            EXPECT_LE(h.bottom(), c.top()) << "cell " << p.cell;
        }
    }
    // "Centres of Rotation:" heads the row of the centre X.
    EXPECT_EQ(w->label("linum(1)")->geometry().center().y(), w->table().cell(1)->geometry().center().y());
    EXPECT_LE(w->label("linum(1)")->geometry().right(), w->label("linum(2)")->geometry().left());
    // No two cells overlap.
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b)
            EXPECT_FALSE(w->table().cell(a)->geometry().intersects(w->table().cell(b)->geometry())) << a << " " << b;

    // Enter walks the cells in their numbers' order, Up walks back; the edit
    // box lies on each with its caption.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(w->editor().current_cell(), k);
        EXPECT_EQ(w->table().edit_box()->geometry(), w->table().cell(k)->geometry()) << k;
        EXPECT_EQ(w->table().edit_box()->text(), w->caption_of(k)) << k;
        enter(w);
    }
    EXPECT_EQ(w->editor().current_cell(), 10);
    key_click(w->table().edit_box(), Qt::Key_Up);
    EXPECT_EQ(w->editor().current_cell(), 9);
    key_click(w->table().edit_box(), Qt::Key_Tab);
    EXPECT_EQ(w->editor().current_cell(), 10);
    // A click on the lower-right Z puts the edit box there.
    test::mouse_click(w->table().cell(7), QPoint(10, 10));
    settle();
    EXPECT_EQ(w->editor().current_cell(), 7);
    EXPECT_EQ(w->table().edit_box()->geometry(), w->table().cell(7)->geometry());

    // The filter holds in the new places: letters, a second point and a minus
    // after the start are refused, each with a message that names it; the
    // value commits into its own record cell.
    test::mouse_click(w->table().cell(8), QPoint(10, 10));
    settle();
    for (const char* refused : {"\"a\" cannot be typed", "\".\" cannot be typed", "\"-\" cannot be typed"})
        dialogs.expect_message(refused);
    type(w, "1a2.3.4-");
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(w->table().edit_box()->text(), "12.34");
    key_click(w->table().edit_box(), Qt::Key_Up);
    EXPECT_EQ(w->editor().current_cell(), 7);
    EXPECT_FLOAT_EQ(st->grid_search_record(8), 12.34f);
    EXPECT_EQ(w->caption_of(8), "12.34");

    // The option's texts: the common point's, then the tangent planes' again.
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->label("linum(5)")->text(), "Common Point Coordinates:");
    EXPECT_EQ(w->label(vek_gridsearch::kFirstPlane)->text(), "Y-Coordinate");
    EXPECT_EQ(w->label(vek_gridsearch::kSecondPlane)->text(), "Z-Coordinate");
    save_shot(main->grab().toImage(), "vek_gridsearch_common.png");
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Point");
    EXPECT_EQ(w->label("linum(5)")->text(), "Common Tangent Planes:");
    EXPECT_EQ(w->label(vek_gridsearch::kFirstPlane)->text(), "Initial Elevation");
    EXPECT_EQ(w->label(vek_gridsearch::kSecondPlane)->text(), "Spacing");
}

TEST_F(SetupWindowsTest, AutoSearchLayout) {
    vek_autosearch* w = open<vek_autosearch>("Solve_auto_search");
    ASSERT_TRUE(w);
    // Row headings 1 and 6 head groups of rows; the others stand beside cells
    // 1..4 and 5..7.
    const char* const headings[] = {
        "Centre of Rotation:",      "X-coordinate:  ",      "Y-coordinate:  ", "Z-coordinate:  ",          "Spacing:  ",
        "Common Tangent Planes:  ", "Initial Elevation:  ", "Spacing:  ",      "Ellipsoid Aspect Ratio:  "};
    const int cell_of_row[] = {0, 1, 2, 3, 4, 0, 5, 6, 7};
    for (int i = 1; i <= 9; ++i) {
        QLabel* l = w->label(QString("linum(%1)").arg(i));
        ASSERT_TRUE(l) << i;
        EXPECT_EQ(l->text(), headings[i - 1]) << i;
        if (const int k = cell_of_row[i - 1]) {
            EXPECT_EQ(l->geometry().center().y(), w->table().cell(k)->geometry().center().y()) << i;
            EXPECT_LE(l->geometry().right(), w->table().cell(k)->geometry().left()) << i;
        }
    }
    EXPECT_LT(w->label("linum(1)")->geometry().bottom(), w->table().cell(1)->geometry().top());
    EXPECT_LT(w->table().cell(4)->geometry().bottom(), w->label("linum(6)")->geometry().top());
    EXPECT_LT(w->label("linum(6)")->geometry().bottom(), w->table().cell(5)->geometry().top());
    EXPECT_EQ(w->findChild<QLabel*>(vek_autosearch::kMesh)->text(), "Mesh X = 10. to 30.");
    EXPECT_EQ(w->toggle_button()->text(), "Change to Common Point");
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->label("linum(6)")->text(), "Common Point Coordinates:");
    EXPECT_EQ(w->label("linum(7)")->text(), "Y-Coordinate");
    EXPECT_EQ(w->label("linum(8)")->text(), "Z-Coordinate");
    test::mouse_click(w->toggle_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->label("linum(6)")->text(), "Common Tangent Planes:");
    EXPECT_EQ(w->label("linum(7)")->text(), "Initial Elevation");
    EXPECT_EQ(w->label("linum(8)")->text(), "Spacing");
}

// Opened with the common-point option on, each window shows the common
// point's texts and values from the start.
TEST_F(SetupWindowsTest, OpenedWithTheCommonPoint) {
    // Set-ups stored before (so no defaults replace them), with the common point.
    st->grid_search_upper_left_y = 120;
    st->grid_search_upper_left_z = 50;
    st->grid_search_lower_right_y = 140;
    st->grid_search_lower_right_z = 40;
    st->tangent_plane_elevation = 5;
    st->auto_search_start_y = 120;
    st->auto_search_start_z = 50;
    st->auto_search_centre_spacing = 2;
    st->common_point_y = 150;
    st->common_point_z = 12.5;
    const struct {
        bool grid;
        int cell;  // the cell of the common point's Y; Z is in `z_cell`
        int z_cell;
        const char* heading;  // the group's heading
        const char* y_label;
        const char* z_label;
    } cases[] = {
        {true, 4, 8, "linum(5)", vek_gridsearch::kFirstPlane, vek_gridsearch::kSecondPlane},
        {false, 5, 6, "linum(6)", "linum(7)", "linum(8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid ? "grid" : "auto");
        if (c.grid) st->grid_search_common_point = 1;
        else st->auto_search_common_point = 1;
        SearchSetupWindow* w = c.grid ? static_cast<SearchSetupWindow*>(open<vek_gridsearch>("Solve_grid_search"))
                                      : open<vek_autosearch>("Solve_auto_search");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->toggle_button()->text(), "Change to Common Tangent");
        EXPECT_EQ(w->label(c.heading)->text(), "Common Point Coordinates:");
        EXPECT_EQ(w->label(c.y_label)->text(), "Y-Coordinate");
        EXPECT_EQ(w->label(c.z_label)->text(), "Z-Coordinate");
        EXPECT_EQ(w->caption_of(c.cell), "150.00");
        EXPECT_EQ(w->caption_of(c.z_cell), "12.50");
        EXPECT_TRUE(picser()->marks().line(kLineCommonPointDown).visible);
        menu(w, SearchSetupWindow::kCancel);
    }
}

// A value typed and not yet committed reaches the record before the option
// toggle, Extremities or a zoom step draws the cells again; the edit box then
// shows its cell's value, so a following Enter stores nothing else.
TEST_F(SetupWindowsTest, TypedValueKeptByTogglesAndZoom) {
    enum class Command { Toggle, Extremities, ZoomOut, ZoomIn };
    const struct Case {
        bool grid;
        bool common_first;  // the common-point option switched on before typing
        Command command;
        int cell;
        const char* typed;
        int record_cell;  // where the typed value goes
        float value;
        const char* shown;  // the cell's text after the command
        int other_cell;     // the record cell the cell shows after the command
    } cases[] = {
        // Grid: tangent elevation typed, option switched on: stays the
        // elevation; the cell then shows (and Enter keeps) the common point Y.
        {true, false, Command::Toggle, 4, "3.5", 4, 3.5f, nullptr, 11},
        // Grid, common point Z typed, option switched off.
        {true, true, Command::Toggle, 8, "12.125", 12, 12.125f, nullptr, 8},
        {true, false, Command::Extremities, 2, "125.5", 2, 125.5f, "125.50", 2},
        {true, false, Command::ZoomOut, 6, "140.257", 6, 140.257f, "140.26", 6},
        {true, false, Command::ZoomIn, 3, "48", 3, 48.0f, "48.00", 3},
        // Automatic search: the initial elevation typed, option switched on.
        {false, false, Command::Toggle, 5, "4.75", 5, 4.75f, nullptr, 8},
        {false, false, Command::ZoomOut, 2, "131.25", 2, 131.25f, "131.25", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.grid ? "grid" : "auto") << " cell " << c.cell << " " << c.typed);
        SearchSetupWindow* w = c.grid ? static_cast<SearchSetupWindow*>(open<vek_gridsearch>("Solve_grid_search"))
                                      : open<vek_autosearch>("Solve_auto_search");
        ASSERT_TRUE(w);
        auto record = [&](int k) { return c.grid ? st->grid_search_record(k) : st->auto_search_record(k); };
        if (c.common_first) {
            test::mouse_click(w->toggle_button(), QPoint(5, 5));
            settle();
        }
        if (c.command == Command::ZoomIn) menu(w, SearchSetupWindow::kZoomOut);
        test::mouse_click(w->table().cell(c.cell), QPoint(10, 10));
        settle();
        ASSERT_EQ(w->editor().current_cell(), c.cell);
        const float other_before = record(c.other_cell);
        type(w, c.typed);
        EXPECT_EQ(w->table().cell(c.cell)->text(), c.typed);  // shown at once
        switch (c.command) {
        case Command::Toggle: test::mouse_click(w->toggle_button(), QPoint(5, 5)); break;
        case Command::Extremities: menu(w, SearchSetupWindow::kExtremities); break;
        case Command::ZoomOut: menu(w, SearchSetupWindow::kZoomOut); break;
        case Command::ZoomIn: menu(w, SearchSetupWindow::kZoomIn); break;
        }
        settle();
        EXPECT_FLOAT_EQ(record(c.record_cell), c.value);
        // The cell and the edit box show the record's value of the cell.
        const std::string shown = c.shown ? std::string(c.shown) : setup_cell_text(other_before);
        EXPECT_EQ(w->caption_of(c.cell).toStdString(), shown);
        EXPECT_EQ(w->table().edit_box()->text().toStdString(), shown);
        EXPECT_EQ(w->editor().current_cell(), c.cell);
        // Enter commits nothing the user did not type since: not the text
        // typed before (the other value of a toggled cell unchanged), nor the
        // value as its cell rounds it (more than two decimals kept).
        enter(w);
        if (c.record_cell != c.other_cell) EXPECT_FLOAT_EQ(record(c.other_cell), other_before);
        EXPECT_FLOAT_EQ(record(c.record_cell), c.value);
        menu(w, SearchSetupWindow::kCancel);
        ASSERT_FALSE(registry.find(c.grid ? vek_gridsearch::kName : vek_autosearch::kName));
        // The next case starts with the tangent planes and the upper extremity.
        st->grid_search_common_point = 0;
        st->auto_search_common_point = 0;
        st->lower_extremity_shown = kFalse;
    }
}

// A number beyond what a 4-byte float holds (40 nines) typed into a set-up
// cell is refused where it is typed and at Continue: the user is told, the
// record keeps its value and Continue stays in the window, so the project
// stays savable.
TEST_F(SetupWindowsTest, ANumberBeyondRangeIsRefusedWhereTypedAndAtContinue) {
    vek_gridsearch* w = open<vek_gridsearch>("Solve_grid_search");
    ASSERT_TRUE(w);
    const auto& r = st->grid_search_record;
    const QString nines(40, QChar('9'));
    const std::string told = std::string(kValueBeyondRange) + nines.toStdString();
    enter(w);  // cell 2, the upper-left Y: 120
    type(w, nines);
    dialogs.expect_message(told, MessageButtons::Ok, MessageAnswer::Ok);
    enter(w);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(r(2), 120.0f);
    EXPECT_EQ(w->caption_of(2), "120.00");

    key_click(w->table().edit_box(), Qt::Key_Up);  // back on cell 2
    EXPECT_EQ(w->editor().current_cell(), 2);
    type(w, nines);
    dialogs.expect_message(told, MessageButtons::Ok, MessageAnswer::Ok);
    menu(w, SearchSetupWindow::kContinue);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(registry.loaded<vek_gridsearch>());
    EXPECT_EQ(r(2), 120.0f);
    EXPECT_TRUE(std::isfinite(st->grid_search_upper_left_y));

    menu(w, SearchSetupWindow::kContinue);  // the cell holds 120 again
    EXPECT_FALSE(registry.loaded<vek_gridsearch>());
    EXPECT_EQ(st->grid_search_upper_left_y, 120.0f);
}

}  // namespace
}  // namespace vek
