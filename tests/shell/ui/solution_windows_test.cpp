// The result windows of a single trial, headless: the solution picture with its
// panels, read-outs, column click, right click and Esc; the modal warning list
// during the command; the warning list's table with seven, eight and twenty
// messages; the solution printout in its two forms; and the cell table's
// clones. Screenshots (vek_picsol_*.png, vek_errors_*.png, vek_solprintout_*.png)
// go to VEK_SCREENSHOT_DIR when it is set.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "analysis/slope_fixtures.h"
#include "editors/ui/cell_table.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/solve_command.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_errors.h"
#include "shell/ui/vek_picsol.h"
#include "shell/ui/vek_solprintout.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::colours_in;
using test::key_click;
using test::mouse_click;
using test::settle;

// Input as the window system delivers it to a widget.
void mouse_move(QWidget* w, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Closes every modal window as soon as it is on display, after running
// `inspect` on it and noting its caption, for as long as it lives.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> inspect = {}) : inspect_(std::move(inspect)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == handled_) return;
            handled_ = m;
            captions.push_back(m->windowTitle().toStdString());
            if (inspect_) inspect_(m);
            // Closed with its close box, once it is fully on display.
            QTimer::singleShot(0, m, [m] { m->close(); });
        });
        timer_.start();
    }
    std::vector<std::string> captions;

private:
    std::function<void(QWidget*)> inspect_;
    QTimer timer_;
    QPointer<QWidget> handled_;
};

class SolutionWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<MdiMainWindow>();
        registry.set_main_window(main.get());
        install_window_registry(&registry);
        main->resize(1024, 768);
        main->show();
        settle();
    }
    // Takes the project for the test (it outlives the windows).
    void attach(std::unique_ptr<State> p) {
        project = std::move(p);
        State& s = *project;
        st = &s;
        views = std::make_unique<ProgramViews>(s, main->mdi_area());
        register_drawing_windows(*views);
        results = std::make_unique<ResultWindows>(s, *views, main.get());
        s.services.views = views.get();
        s.services.pointer = &pointer;
        s.services.main_window = &main_port;
        s.services.dialogs = &dialogs;
        results->install();
        s.data_file_path = "C:\\SLOPES\\SLOPE.VEK";
        s.colour_selected_layer = "255";
        s.layer_colours(1) = "32768";  // green
        s.vertical_exaggeration = 1;
    }
    void TearDown() override {
        EXPECT_EQ(dialogs.verify(), "");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible()) w->close();
        settle();
        results.reset();
        views.reset();
        if (st) st->services = Services{};
        main.reset();
        project.reset();
        install_window_registry(nullptr);
        settle();
    }
    vek_picsol* picsol() { return qobject_cast<vek_picsol*>(views->window(ViewWindow::PicSol)); }
    QPoint pixel_of(vek_picsol* w, double y, double x) {
        Canvas& c = w->canvas();
        return QPoint(static_cast<int>(std::lround(c.to_pixel_x(y))), static_cast<int>(std::lround(c.to_pixel_y(x))));
    }

    WindowRegistry registry;
    std::unique_ptr<MdiMainWindow> main;
    std::unique_ptr<ProgramViews> views;
    std::unique_ptr<ResultWindows> results;
    RecordedPointer pointer;
    RecordedMainWindow main_port;
    ScriptedDialogs dialogs;
    std::unique_ptr<State> project;
    State* st = nullptr;
};

// A slope z = 0.4 y + 10 over a 33 x 33 grid (X and Y -40..40, 2.5 apart) with a
// sphere of radius 30 about (0, 0, 30): symmetric across X, no question, fewer
// than 400 active columns (a warning after the solution).
std::unique_ptr<State> sphere_project() {
    auto st = test::sphere_in([](double, double y) { return 0.4 * y + 10; });
    st->material_names(1) = "Silty clay";
    st->section_count = 2;
    st->section_x(1) = -40;
    st->section_x(2) = 40;
    st->surface_input_method(1) = 1;  // the ground from a grid file: no section points to check
    st->sliding_surface_defined = kTrue;
    return st;
}

TEST_F(SolutionWindowsTest, SingleTrialOnTheWindows) {
    attach(sphere_project());

    int list_rows = 0;
    ModalWatcher modal([&](QWidget* m) {
        if (auto* e = qobject_cast<vek_errors*>(m)) list_rows = e->table().item_count();
        test::keep_screenshot(m->grab(), "vek_errors_after_solution");
    });
    solve_single_trial(*st);
    settle();

    // The warning list came modally after the summary, with the solution's message.
    EXPECT_EQ(modal.captions, std::vector<std::string>{" 1 warnings and errors issued for this trial surface"});
    EXPECT_EQ(list_rows, 1);
    EXPECT_GT(st->factor_of_safety, 0.5f);

    vek_picsol* w = picsol();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption().toStdString(), "PLAN OF ACTIVE COLUMNS");
    EXPECT_EQ(main_port.caption(), "BREVA_W          File C:\\SLOPES\\SLOPE.VEK         PLAN OF ACTIVE COLUMNS");
    EXPECT_TRUE(w->readout_x()->isVisibleTo(w));
    EXPECT_TRUE(w->readout_y()->isVisibleTo(w));
    EXPECT_TRUE(w->column_hint()->isVisibleTo(w));
    EXPECT_TRUE(w->column_panel()->isVisibleTo(w));
    EXPECT_GT(colours_in(w->summary_panel()->picture()), 1u) << "the summary is printed";
    // A column of the slide in its layer's colour at its node (Y 0, X 0).
    const QPoint centre = pixel_of(w, 0, 0);
    EXPECT_EQ(w->picture()->picture().pixel(centre), QColor(0, 128, 0).rgb());
    // Bishop without balancing: no printout, and none made hidden by asking
    // whether it is on display.
    EXPECT_EQ(results->printout(), nullptr);
    EXPECT_EQ(st->solution_running, kFalse);
    test::keep_screenshot(main->grab(), "vek_picsol_summary");

    // The pointer over the model point X = 25, Y = 30.3.
    mouse_move(w->picture(), pixel_of(w, 30.3, 25));
    EXPECT_EQ(w->readout_x()->text().toStdString(), " X = 25.0");
    EXPECT_EQ(w->readout_y()->text().toStdString(), " Y = 30.3");

    // A click on the column at node (17, 17) (X 0, Y 0): its output, the hint gone.
    mouse_click(w->picture(), centre, Qt::LeftButton);
    EXPECT_NEAR(w->pointer_x(), 0.0, 0.2);
    EXPECT_NEAR(w->pointer_y(), 0.0, 0.2);
    EXPECT_FALSE(w->column_hint()->isVisibleTo(w));
    EXPECT_GT(colours_in(w->column_panel()->picture()), 1u);
    test::keep_screenshot(main->grab(), "vek_picsol_column");

    // Right click hides the panel; the next column output shows it again.
    mouse_click(w->column_panel(), QPoint(10, 10), Qt::RightButton);
    EXPECT_FALSE(w->column_panel()->isVisibleTo(w));
    mouse_click(w->picture(), pixel_of(w, 5, 2.5), Qt::LeftButton);
    EXPECT_TRUE(w->column_panel()->isVisibleTo(w));
}

TEST_F(SolutionWindowsTest, FatalInputErrorShowsTheListAndOpensNoSolution) {
    attach(sphere_project());
    st->material_unit_weight(1) = -20;

    QString first;
    ModalWatcher modal([&](QWidget* m) {
        if (auto* e = qobject_cast<vek_errors*>(m)) first = e->table().cell(1)->text();
    });
    solve_single_trial(*st);
    settle();
    EXPECT_EQ(modal.captions, std::vector<std::string>{" 1 data input errors were found"});
    EXPECT_EQ(first.toStdString(), "Material # 1: properties incorrect!");
    EXPECT_EQ(views->existing(ViewWindow::PicSol), nullptr);
    EXPECT_EQ(results->printout(), nullptr);
}

TEST_F(SolutionWindowsTest, EscOnTheColumnPanelAbortsASpencerSolution) {
    attach(sphere_project());
    st->analysis_method = kAnalysisSpencer;

    vek_picsol* w = picsol();
    ASSERT_NE(w, nullptr);
    // Esc pressed while the solver lets the window system run.
    QTimer::singleShot(0, w, [w] { key_click(w->column_panel(), Qt::Key_Escape); });
    DialogExpectation aborted;
    aborted.text = "This solution has been aborted!";
    aborted.exact = true;
    aborted.title = "VEK";
    dialogs.expect(aborted);
    ModalWatcher modal;  // the warning list, if the aborted solution left warnings
    solve_single_trial(*st);
    settle();
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_EQ(st->solution_running, kFalse);
    test::keep_screenshot(main->grab(), "vek_picsol_aborted");
}

TEST_F(SolutionWindowsTest, EscStillAbortsWithTheColumnPanelHidden) {
    attach(sphere_project());

    vek_picsol* w = picsol();
    ASSERT_NE(w, nullptr);
    mouse_click(w->column_panel(), QPoint(10, 10), Qt::RightButton);
    ASSERT_FALSE(w->column_panel()->isVisibleTo(w));
    QTimer::singleShot(0, w, [w] { key_click(w, Qt::Key_Escape); });
    ModalWatcher modal;
    solve_single_trial(*st);
    settle();
    // Bishop: an aborted solution leaves no factor of safety.
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
}

// ---- the warning and error list ------------------------------------------------

struct ListCase {
    int messages;
    bool scroll_bar;
    int scroll_max;
};

class WarningList : public SolutionWindowsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(WarningList, RowsNumbersAndScrollBar) {
    const ListCase& k = GetParam();
    attach(std::make_unique<State>());

    st->errors_show_input = kFalse;
    st->solution_message_count = static_cast<std::int16_t>(k.messages);
    for (int n = 1; n <= k.messages; ++n) st->solution_messages(n) = "MESSAGE NUMBER " + std::to_string(n);
    results->show_message_list(false);
    vek_errors* e = results->errors();
    ASSERT_NE(e, nullptr);
    settle();
    EXPECT_EQ(e->windowTitle().toStdString(),
              " " + std::to_string(k.messages) + " warnings and errors issued for this trial surface");
    ReadOnlyTable& t = e->table();
    EXPECT_EQ(t.rows(), 8);
    EXPECT_EQ(t.columns(), 1);
    EXPECT_EQ(t.column_heading(1)->text().toStdString(), "Warning / Error Message");
    EXPECT_FALSE(t.edit_box()->isVisible());
    QScrollBar* s = t.scroll_bar();
    EXPECT_EQ(s->isVisibleTo(e), k.scroll_bar);
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), k.scroll_max);
    for (int i = 1; i <= 8; ++i) {
        const bool used = i <= k.messages;
        EXPECT_EQ(t.row_heading(i)->text().toStdString(), used ? " " + std::to_string(i) : "") << i;
        EXPECT_EQ(t.cell(i, 1)->text().toStdString(), used ? "MESSAGE NUMBER " + std::to_string(i) : "") << i;
    }
    test::keep_screenshot(e->grab(), QString("vek_errors_%1").arg(k.messages));
}

INSTANTIATE_TEST_SUITE_P(Counts, WarningList,
                         ::testing::Values(ListCase{7, false, 1}, ListCase{8, true, 1}, ListCase{20, true, 13}));

TEST_F(SolutionWindowsTest, WarningListScrollsByEntryNumbers) {
    attach(std::make_unique<State>());

    st->errors_show_input = kTrue;
    st->input_error_count = 20;
    for (int n = 1; n <= 20; ++n) st->input_error_messages(n) = "Layer " + std::to_string(n) + " error";
    results->show_message_list(false);
    vek_errors* e = results->errors();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle().toStdString(), " 20 data input errors were found");
    ReadOnlyTable& t = e->table();
    // The user drags the thumb to 5: the first row is entry 5.
    t.scroll_bar()->setValue(5);
    EXPECT_EQ(t.top_row(), 5);
    EXPECT_EQ(t.row_heading(1)->text().toStdString(), " 5");
    EXPECT_EQ(t.cell(1, 1)->text().toStdString(), "Layer 5 error");
    EXPECT_EQ(t.cell(8, 1)->text().toStdString(), "Layer 12 error");
    // The end of the bar shows the last eight.
    key_click(t.scroll_bar(), Qt::Key_End);
    EXPECT_EQ(t.top_row(), 13);
    EXPECT_EQ(t.row_heading(8)->text().toStdString(), " 20");
    EXPECT_EQ(t.cell(8, 1)->text().toStdString(), "Layer 20 error");
    // A click on a cell changes nothing.
    mouse_click(t.cell(3, 1), QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(t.cell(3, 1)->text().toStdString(), "Layer 15 error");
    EXPECT_FALSE(t.edit_box()->isVisible());
    test::keep_screenshot(e->grab(), "vek_errors_scrolled");
}

// The mouse wheel turned over the rows scrolls the list, down and back up.
TEST_F(SolutionWindowsTest, WarningListScrollsWithTheMouseWheel) {
    attach(std::make_unique<State>());
    st->errors_show_input = kTrue;
    st->input_error_count = 20;
    for (int n = 1; n <= 20; ++n) st->input_error_messages(n) = "Layer " + std::to_string(n) + " error";
    results->show_message_list(false);
    vek_errors* e = results->errors();
    ASSERT_NE(e, nullptr);
    ReadOnlyTable& t = e->table();
    settle();
    auto wheel = [&](int notches) {
        QLabel* over = t.cell(4, 1);
        const QPointF local(10, 5);
        QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
        settle();
    };
    ASSERT_EQ(t.top_row(), 1);
    wheel(-1);  // towards the user: down the list
    EXPECT_GT(t.top_row(), 1);
    EXPECT_EQ(t.row_heading(1)->text().toStdString(), " " + std::to_string(t.top_row()));
    wheel(1);
    EXPECT_EQ(t.top_row(), 1);
}

TEST_F(SolutionWindowsTest, AListShownAgainIsReadAgain) {
    attach(std::make_unique<State>());

    st->errors_show_input = kFalse;
    st->solution_message_count = 2;
    st->solution_messages(1) = "FIRST SURFACE 1";
    st->solution_messages(2) = "FIRST SURFACE 2";
    results->show_message_list(false);
    QPointer<vek_errors> first = results->errors();
    ASSERT_TRUE(first);
    st->solution_message_count = 1;
    st->solution_messages(1) = "SECOND SURFACE";
    results->show_message_list(false);
    settle();
    EXPECT_TRUE(first.isNull()) << "the earlier list is unloaded";
    ASSERT_NE(results->errors(), nullptr);
    EXPECT_EQ(results->errors()->windowTitle().toStdString(), " 1 warnings and errors issued for this trial surface");
    EXPECT_EQ(results->errors()->table().cell(1, 1)->text().toStdString(), "SECOND SURFACE");
    EXPECT_EQ(registry.loaded_names().count(window_names::kErrors), 1);
}

// ---- the solution printout -------------------------------------------------------

TEST_F(SolutionWindowsTest, PrintoutInItsTwoForms) {
    attach(std::make_unique<State>());

    st->grid_rows = 1;
    st->analysis_method = kAnalysisMorgensternPrice;
    st->lateral_balancing = 0;
    st->iteration_count = 23;
    st->factor_of_safety = 1.234f;
    st->lambda_coefficient = 0.21f;
    record_solved_conditions(*st);  // solved so
    results->show_solution_printout();
    vek_solprintout* p = results->printout();
    ASSERT_NE(p, nullptr);
    settle();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle().toStdString(), "SOLUTION ACCEPTABILITY INDICES");
    EXPECT_EQ(p->size(), QSize(454, 280));
    const QImage indices = p->picture()->picture();
    EXPECT_GT(colours_in(indices), 1u);
    // The left margin: nothing printed in the first 8 % of the width but the
    // corner point.
    for (int y = 1; y < indices.height(); ++y)
        for (int x = 0; x < 454 * 8 / 100 - 1; ++x)
            ASSERT_EQ(indices.pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
    test::keep_screenshot(p->grab(), "vek_solprintout_indices");

    st->lateral_balancing = 1.0f;
    st->slide_weight = 5000;
    st->positive_lateral_slope_weight = 2100;
    st->negative_lateral_slope_weight = 2400;
    st->zero_lateral_slope_weight = 500;
    st->lateral_shear_force = 120.5f;
    st->deepest_section_thrust = 300;
    results->bring_solution_printout_to_front();
    EXPECT_EQ(p->windowTitle().toStdString(), "LATERAL EQUILIBRIUM ESTABLISHED");
    EXPECT_NE(p->picture()->picture(), indices);
    test::keep_screenshot(p->grab(), "vek_solprintout_lateral");
}

// The longest lines of both tables (the thrust line of a two-dimensional
// solution, the vertical shear force of the lateral equilibrium) end inside
// the window: the strip along its right edge stays white.
TEST_F(SolutionWindowsTest, PrintoutLinesEndInsideTheWindow) {
    attach(std::make_unique<State>());
    st->grid_rows = 1;
    st->analysis_method = kAnalysisSpencer;
    st->lateral_balancing = 0;
    st->iteration_count = 30;
    st->moment_of_resisting_forces = 42172.07f;
    st->moment_of_driving_forces = -42172.32f;
    st->thrust_ratio_average = 0.2231854f;
    st->thrust_ratio_min = 0.08090461f;
    st->thrust_ratio_max = 0.5667025f;
    st->factor_of_safety = 2.05f;
    st->lambda_coefficient = 0.27f;
    record_solved_conditions(*st);  // solved so
    results->show_solution_printout();
    vek_solprintout* p = results->printout();
    ASSERT_NE(p, nullptr);
    settle();
    const auto right_strip_white = [p] {
        const QImage img = p->picture()->picture();
        for (int y = 0; y < img.height(); ++y)
            for (int x = img.width() - img.width() / 50; x < img.width(); ++x)
                if (img.pixel(x, y) != QColor(Qt::white).rgb()) return false;
        return true;
    };
    EXPECT_TRUE(right_strip_white()) << "the thrust-line heading runs off the window";
    EXPECT_LT(p->picture()->canvas().font().size, FontSpec{}.size);
    test::keep_screenshot(p->grab(), "vek_solprintout_two_dimensional");

    st->lateral_balancing = 1.0f;
    st->slide_weight = 1234567.5f;
    st->positive_lateral_slope_weight = 612345.25f;
    st->negative_lateral_slope_weight = 598765.5f;
    st->zero_lateral_slope_weight = 23456.75f;
    st->lateral_shear_force = 123456.5f;
    st->deepest_section_thrust = 345678.25f;
    results->bring_solution_printout_to_front();
    EXPECT_TRUE(right_strip_white()) << "a total of the lateral equilibrium runs off the window";
    test::keep_screenshot(p->grab(), "vek_solprintout_lateral_large");
    // The shorter table of a three-dimensional solution is written in the
    // window's own font again.
    st->grid_rows = 33;
    st->lateral_balancing = 0;
    results->bring_solution_printout_to_front();
    EXPECT_TRUE(right_strip_white());
    EXPECT_EQ(p->picture()->canvas().font().size, FontSpec{}.size);
}

// Bringing the printout to the front asks whether it is on display: a printout
// that is not open stays unmade (it used to be made, hidden and empty).
TEST_F(SolutionWindowsTest, PrintoutBroughtToFrontIsNotMadeWhenNotLoaded) {
    attach(std::make_unique<State>());

    results->bring_solution_printout_to_front();
    EXPECT_EQ(results->printout(), nullptr);
    EXPECT_FALSE(registry.loaded_names().contains(window_names::kSolutionPrintout));
}

// ---- the cell table's clones -----------------------------------------------------

TEST(CellTable, ClonesPlacedFromTheTemplates) {
    QWidget host;
    host.resize(400, 300);
    CellTable t(&host);
    t.cell_template()->setGeometry(40, 30, 100, 20);
    t.cell_template()->setFrameStyle(QFrame::Box | QFrame::Plain);
    t.row_heading_template()->setGeometry(5, 30, 30, 16);
    t.column_heading_template()->setGeometry(40, 5, 80, 20);
    t.column_heading_template()->setText("Value");
    t.build(3, 2);
    EXPECT_TRUE(t.built());
    ASSERT_NE(t.cell(6), nullptr);
    EXPECT_EQ(t.cell(7), nullptr);
    // Cell k = (i - 1) x columns + j at (L + (j - 1) W, T + (i - 1) H).
    EXPECT_EQ(t.cell(2, 1), t.cell(3));
    EXPECT_EQ(t.cell(2, 1)->objectName().toStdString(), "Label1(3)");
    EXPECT_EQ(t.cell(3, 2)->geometry(), QRect(140, 70, 100, 20));
    EXPECT_EQ(t.cell(3, 2)->frameStyle(), QFrame::Box | QFrame::Plain);
    // Headings centred on their column and row.
    EXPECT_EQ(t.column_heading(2)->geometry(), QRect(150, 5, 80, 20));
    EXPECT_EQ(t.column_heading(2)->text().toStdString(), "Value");
    EXPECT_EQ(t.row_heading(3)->geometry(), QRect(5, 72, 30, 16));
    EXPECT_EQ(t.row_heading(3)->objectName().toStdString(), "linum(3)");
    // The templates stay hidden; the edit box lies over the cell it is laid on.
    EXPECT_TRUE(t.cell_template()->isHidden());
    t.cell(4)->setText("12.5");
    t.lay_edit_box(4, false);
    EXPECT_EQ(t.edit_box()->geometry(), t.cell(4)->geometry());
    EXPECT_EQ(t.edit_box()->text().toStdString(), "12.5");
    EXPECT_TRUE(t.edit_box()->isHidden());
}

}  // namespace
}  // namespace vek
