// The single ellipsoid window as the user meets it: opened from the Surface menu
// over the search picture, typed into, zoomed, continued and cancelled.
// Screenshot (where VEK_SCREENSHOT_DIR names a folder): vek_ellipsoid_window.png.
#include <QMdiSubWindow>
#include <QMenuBar>
#include <sstream>

#include "analysis/bishop_janbu.h"
#include "analysis/command_line.h"
#include "analysis/sliding_surface.h"
#include "editors/ui/cell_table.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/numtext.h"
#include "search/ui/search_windows_fixture.h"

namespace vek {
namespace {

using test::key_click;
using test::settle;

class EllipsoidWindowTest : public test::SearchWindowsTest {
protected:
    void SetUp() override {
        test::SearchWindowsTest::SetUp();
        main->set_window_opener(window_names::kSingleEllipsoid, [this] { open_ellipsoid_window(*st); });
        // the program's window is the active one, as on the screen: focus moves
        main->activateWindow();
        settle();
    }
    // Surface > Ellipsoid > Single Ellipsoidal Surface (or the composite item).
    vek_ellipsoid* open(const char* item = "Edit_Sliding_surface_ellipsoid") {
        EXPECT_TRUE(main->click(item));
        settle();
        return registry.find<vek_ellipsoid>();
    }
    QLineEdit* ed(vek_ellipsoid* w) { return w->table().edit_box(); }
    void type(vek_ellipsoid* w, const QString& text) {
        // as the user types: over the text that the move selected
        QLineEdit* e = ed(w);
        for (QChar c : text) key_click(e, 0, QString(c));
    }
    void enter(vek_ellipsoid* w) { key_click(ed(w), Qt::Key_Return); }
    void go_to_cell(vek_ellipsoid* w, int k) {
        test::mouse_click(w->table().cell(k), QPoint(5, 5));
        settle();
    }
    void menu(vek_ellipsoid* w, const char* name) {
        QAction* a = w->action(name);
        ASSERT_TRUE(a);
        test::mouse_click(w->menu_bar(), w->menu_bar()->actionGeometry(a).center());
        settle();
    }
    QString cell(vek_ellipsoid* w, int k) { return w->table().cell(k)->text(); }
};

TEST_F(EllipsoidWindowTest, NewSurfaceDefaultsWithAGridOffZeroAndExaggerationTwo) {
    st->vertical_exaggeration = 2;
    st->ellipsoid_aspect_ratio = 1;
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Ellipsoidal Sliding Surface");
    EXPECT_EQ(st->view_code, kViewEllipsoidSetup);
    EXPECT_EQ(views->window_caption(ViewWindow::PicSer), "ELLIPSOIDAL SURFACE");
    // the middle of the grid's Y range 100..200
    EXPECT_EQ(st->ellipsoid_record(2), 150.0f);
    // halfway and a fifth of the way up the picture, in true elevations
    const float h = st->view_top - st->view_bottom;
    EXPECT_FLOAT_EQ(st->ellipsoid_record(3), (st->view_bottom + h / 2.0f) / 2.0f);
    EXPECT_FLOAT_EQ(st->ellipsoid_record(4), (st->view_bottom + h / 5.0f) / 2.0f);
    EXPECT_EQ(cell(w, 2), "150.00");
    EXPECT_EQ(cell(w, 3).toStdString(), pattern_text(st->ellipsoid_record(3), "####0.00"));
    EXPECT_EQ(cell(w, 5), "1.00");
    EXPECT_EQ(w->findChild<QLabel*>(vek_ellipsoid::kMesh)->text(), "Mesh X = 10. to 30.");
    EXPECT_EQ(w->table().row_heading(4)->text(), "Tangent Plane Elevation:");
    // the edit box on cell 1, its text selected
    EXPECT_EQ(ed(w)->geometry(), w->table().cell(1)->geometry());
    EXPECT_EQ(ed(w)->selectedText(), cell(w, 1));
    // zoom out offered, zoom in not
    EXPECT_FALSE(w->action(vek_ellipsoid::kZoomIn)->isEnabled());
    EXPECT_TRUE(w->action(vek_ellipsoid::kZoomOut)->isEnabled());
    // in the bottom-right corner of the search picture, the marks shown on it
    QWidget* frame = registry.frame_of(w);
    QWidget* area = main->mdi_area()->viewport();
    EXPECT_EQ(frame->geometry().right(), area->width() - 1);
    EXPECT_EQ(frame->geometry().bottom(), area->height() - 1);
    const SetupMarks& marks = picser()->marks();
    for (int n : {1, 14, 15}) EXPECT_TRUE(marks.shape(n).visible) << n;
    EXPECT_NEAR(marks.line(kLineTangent).y1, 2.0 * st->ellipsoid_record(4), 1e-3);
    save_shot(main->grab().toImage(), "vek_ellipsoid_window.png");
}

TEST_F(EllipsoidWindowTest, CentreXChoosesTheNearestRowHeldToTheGrid) {
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    struct Case {
        const char* x;
        int row;
    };
    // rows 5 apart from X 10: 17 is nearest row 2; 22.5 lies halfway and goes to
    // the even step (row 3); centres far beyond either end draw the end rows.
    const Case cases[] = {{"17", 2}, {"22.5", 3}, {"27.6", 5}, {"1000000", 5}, {"-99999999", 1}, {"31", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        go_to_cell(w, 1);
        type(w, c.x);
        enter(w);
        settle();
        EXPECT_EQ(st->current_section, c.row);
        EXPECT_EQ(w->editor().current_cell(), 2);
        // the redraw raised the picture; the keyboard stays with the edit box
        EXPECT_EQ(w->focusWidget(), ed(w));
        EXPECT_EQ(static_cast<QWidget*>(main->mdi_area()->activeSubWindow()), registry.frame_of(w));
    }
}

TEST_F(EllipsoidWindowTest, TangentPlaneAboveTheCentreGivesRadiusZero) {
    st->ellipsoid_centre_x = 20;
    st->ellipsoid_centre_y = 150;
    st->ellipsoid_centre_z = 30;
    st->tangent_plane_elevation = 5;
    st->ellipsoid_aspect_ratio = 1;
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    go_to_cell(w, 3);
    type(w, "10");
    enter(w);
    type(w, "12");
    enter(w);
    settle();
    EXPECT_EQ(cell(w, 3), "12.00");
    EXPECT_EQ(cell(w, 4), "12.00");
    // moving through the cells without typing leaves the values
    key_click(ed(w), Qt::Key_Up);
    key_click(ed(w), Qt::Key_Up);
    key_click(ed(w), Qt::Key_Up);
    settle();
    EXPECT_EQ(st->ellipsoid_record(2), 150.0f);
    EXPECT_EQ(st->ellipsoid_record(3), 12.0f);
    menu(w, vek_ellipsoid::kContinue);
    EXPECT_EQ(st->ellipsoid_centre_z, 12.0f);
    EXPECT_EQ(st->ellipsoid_radius, 0.0f);
}

TEST_F(EllipsoidWindowTest, FourZoomLevelsAndTheirMenuStates) {
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    const float w0 = st->view_right - st->view_left, h0 = st->view_top - st->view_bottom;
    const float cx = (st->view_right + st->view_left) / 2, cy = (st->view_top + st->view_bottom) / 2;
    const double factors[] = {1.5, 2.25, 3.375};
    for (double f : factors) {
        menu(w, vek_ellipsoid::kZoomOut);
        EXPECT_NEAR(st->view_right - st->view_left, f * w0, 1e-3 * w0);
        EXPECT_NEAR(st->view_top - st->view_bottom, f * h0, 1e-3 * h0);
        EXPECT_NEAR((st->view_right + st->view_left) / 2, cx, 1e-3 * w0);
        EXPECT_NEAR((st->view_top + st->view_bottom) / 2, cy, 1e-3 * h0);
        // the picture is drawn in that box, the marks with it
        EXPECT_NEAR(picser()->canvas().scale_width(), st->view_right - st->view_left, 1e-3);
        EXPECT_TRUE(w->action(vek_ellipsoid::kZoomIn)->isEnabled());
        EXPECT_EQ(st->keep_scale, kTrue);
    }
    EXPECT_EQ(w->zoom_level(), 0);
    EXPECT_FALSE(w->action(vek_ellipsoid::kZoomOut)->isEnabled());
    for (int i = 0; i < 3; ++i) menu(w, vek_ellipsoid::kZoomIn);
    EXPECT_EQ(w->zoom_level(), 3);
    EXPECT_NEAR(st->view_right - st->view_left, w0, 1e-3 * w0);
    EXPECT_NEAR(st->view_top - st->view_bottom, h0, 1e-3 * h0);
    EXPECT_FALSE(w->action(vek_ellipsoid::kZoomIn)->isEnabled());
    EXPECT_TRUE(w->action(vek_ellipsoid::kZoomOut)->isEnabled());
    EXPECT_EQ(st->keep_scale, kFalse);
}

TEST_F(EllipsoidWindowTest, CancelAfterZoomingForgetsTheScaleAndTheClickDoesNotReopen) {
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    menu(w, vek_ellipsoid::kZoomOut);
    go_to_cell(w, 2);
    type(w, "160");
    menu(w, vek_ellipsoid::kCancel);
    EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    EXPECT_EQ(st->keep_scale, kFalse);
    EXPECT_EQ(st->ellipsoid_centre_y, 0.0f);  // nothing stored
    EXPECT_FALSE(picser()->marks().any_visible());
    EXPECT_EQ(st->view_code, kViewEllipsoidSetup);
    test::mouse_click(picser()->picture(), QPoint(100, 100));
    settle();
    EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    // while it is open, the click only brings it to the front
    w = open();
    ASSERT_TRUE(w);
    test::mouse_click(picser()->picture(), QPoint(100, 100));
    settle();
    EXPECT_EQ(static_cast<QWidget*>(main->mdi_area()->activeSubWindow()), registry.frame_of(w));
}

TEST_F(EllipsoidWindowTest, HelpTopics) {
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    dialogs.expect_help(kTopicSingleEllipsoid);
    menu(w, vek_ellipsoid::kHelp);
    menu(w, vek_ellipsoid::kCancel);
    w = open("Edit_Sliding_surface_composite");
    ASSERT_TRUE(w);
    EXPECT_EQ(views->window_caption(ViewWindow::PicSer), "COMPOSITE SURFACE");
    dialogs.expect_help(kTopicCompositeSurfaces);
    menu(w, vek_ellipsoid::kHelp);
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(EllipsoidWindowTest, ContinueInTheCompositeChainHandsOverToTheWedgePlanes) {
    int wedge_opened = 0;
    main->set_window_opener(window_names::kWedgePlanes, [&] { ++wedge_opened; });
    st->surface_type = kSurfaceGeneral;
    vek_ellipsoid* w = open("Edit_Sliding_surface_composite");
    ASSERT_TRUE(w);
    EXPECT_EQ(st->pending_action, kPendingCompositeEllipsoid);
    go_to_cell(w, 1);
    type(w, "20");
    enter(w);
    type(w, "150");
    enter(w);
    type(w, "30");
    enter(w);
    type(w, "5");
    menu(w, vek_ellipsoid::kContinue);
    EXPECT_EQ(wedge_opened, 1);
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);  // left to the wedge planes window
    EXPECT_EQ(st->pending_action, kPendingCompositeEllipsoid);
    EXPECT_EQ(st->ellipsoid_radius, 25.0f);
    EXPECT_EQ(st->trial_radius, 25.0f);
    EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    // the outline stays, the line, cross and handles go
    EXPECT_TRUE(picser()->marks().shape(kShapeTrialEllipse).visible);
    EXPECT_FALSE(picser()->marks().shape(kShapeTangentHandle).visible);
    EXPECT_FALSE(picser()->marks().line(kLineCentreAcross).visible);
}

TEST_F(EllipsoidWindowTest, ContinueBuildsTheEllipsoidAsVekSolveDoes) {
    vek_ellipsoid* w = open();
    ASSERT_TRUE(w);
    go_to_cell(w, 1);
    for (const char* v : {"20", "150", "45", "6", "1.5"}) {
        type(w, v);
        enter(w);
    }
    menu(w, vek_ellipsoid::kContinue);
    EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    EXPECT_EQ(st->surface_type, kSurfaceEllipsoid);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_EQ(st->ellipsoid_centre_x, 20.0f);
    EXPECT_EQ(st->ellipsoid_aspect_ratio, 1.5f);
    EXPECT_EQ(st->ellipsoid_radius, 39.0f);
    EXPECT_EQ(st->keep_scale, kFalse);
    // the Solve menu set for a single trial
    EXPECT_TRUE(main->item("Solve")->isEnabled());
    EXPECT_TRUE(main->item("Solve_single_trial")->isEnabled());
    EXPECT_FALSE(main->item("gridsearchsolv")->isEnabled());
    EXPECT_FALSE(main->item("autosearchsolv")->isEnabled());
    // the surface drawn: the isometry of the sliding surface (several rows)
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "SLIDING SURFACE");

    // Solved here and by vek-solve from the saved file: the same numbers.
    const std::string saved = (dir / "saved.VEK").string();
    ASSERT_TRUE(write_data_file(*st, saved).ok());
    check_sliding_surface(*st);
    st->show_solution = kFalse;
    solve_bishop_janbu(*st);
    ASSERT_GT(st->factor_of_safety, 0.0f);
    std::ostringstream out, err;
    const char* argv[] = {"vek-solve", saved.c_str()};
    EXPECT_EQ(run_solve_command(2, argv, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string name, value;
    std::map<std::string, std::string> got;
    while (lines >> name >> value) got[name] = value;
    EXPECT_EQ(got["factor_of_safety"], plain_text(st->factor_of_safety));
    EXPECT_EQ(got["slide_volume"], plain_text(st->slide_volume));
    EXPECT_EQ(got["active_column_count"], plain_text(st->active_column_count));
}

}  // namespace
}  // namespace vek
