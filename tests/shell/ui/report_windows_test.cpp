// The report windows as a user meets them: the chooser with its options and its
// message, the preview stepping through every page of a long report, and the
// printed report as a PDF whose pages are counted and rendered.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "analysis/slope_fixtures.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/image_canvas.h"
#include "platform/ui/printer_canvas.h"
#include "platform/ui/window_registry.h"
#include "render/isometry.h"
#include "render/ui/drawing_window.h"
#include "render/ui/program_views.h"
#include "shell/report_commands.h"
#include "shell/report_fixture.h"
#include "shell/report_pages.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/report_windows.h"
#include "shell/ui/vek_amain.h"
#include "shell/ui/vek_prntpreview.h"
#include "shell/ui/vek_reportmess.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::settle;

namespace fs = std::filesystem;

// Saves a picture for a person to look at when VEK_SCREENSHOT_DIR is set.
void keep_for_viewing(const QImage& image, const std::string& name) {
    test::keep_screenshot(image, QString::fromStdString(name));
}

// The drawing windows with a real picture for the isometry window, so that the
// report carries what the program would have drawn there.
class PicturedViews : public RecordedViews {
public:
    Canvas* canvas(ViewWindow w) override {
        if (w != ViewWindow::Pic3) return RecordedViews::canvas(w);
        RecordedViews::canvas(w);  // counts as a use of the window
        return &pic3;
    }
    ImageCanvas pic3{784, 418};
};

// A three-dimensional slope (ground rising 1 in 2 toward +Y) with a spherical
// sliding surface, solved by Bishop's method, its isometry drawn; lists long
// enough for several pages when asked.
struct SolvedProject {
    std::unique_ptr<State> st;
    PicturedViews views;
    FixedClock clock{Date{2026, 3, 7}};
    RecordedPointer pointer;
    ScriptedDialogs dialogs;

    explicit SolvedProject(int coulomb_layers = 1, int forces = 0) {
        test::Grid g;
        g.rows = 21;
        g.cols = 41;
        g.xmin = -20;
        g.xmax = 20;
        g.ymin = 0;
        g.ymax = 100;
        st = test::half_slope_circle(g);
        st->material_names(1) = "Silty clay";
        st->surface_type = kSurfaceEllipsoid;
        st->sliding_surface_defined = kTrue;
        st->services.views = &views;
        st->services.clock = &clock;
        st->services.pointer = &pointer;
        st->services.dialogs = &dialogs;
        st->show_solution = kFalse;
        solve_bishop_janbu(*st);
        st->solved_surface_origin = kOriginSingleTrial;
        st->project_title = "Quarry North Slope";
        st->input_by = "J. Smith";
        st->layer_colours(1) = "32768";
        st->colour_sliding_surface = "16711935";
        st->isometry_angle = 30;
        st->vertical_exaggeration = 1;
        draw_isometry(*st, st->surface_count);
        // More layers and forces for a longer report.
        st->layer_count = static_cast<std::int16_t>(coulomb_layers);
        for (int m = 2; m <= coulomb_layers; ++m) {
            test::set_layer(*st, m, ("Layer " + std::to_string(m)).c_str(), 1, 17.5f + m, 2.0f * m, 25, 0, 0);
            st->layer_colours(m) = std::to_string(0x40 * (m % 4) | 0x8000 * (m % 2));
        }
        st->external_force_count = static_cast<std::int16_t>(forces);
        for (int k = 1; k <= forces; ++k) test::set_force(*st, k, 10.0f * k, -5, 0, 20, 15.25f);
        // The solution window on display, a solution of the project as it stands.
        views.set_window_caption(ViewWindow::PicSol, "PLAN OF ACTIVE COLUMNS");
        stamp_solution(*st);
    }
    ~SolvedProject() { EXPECT_EQ(dialogs.verify(), ""); }
};

int pdf_page_count(const fs::path& pdf) {
    const std::string bytes = test::read_file(pdf);
    const QRegularExpression page("/Type\\s*/Page(?!s)");
    int n = 0;
    auto it = page.globalMatch(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Pages rendered by pdftoppm at 50 dots an inch; empty when it is not installed.
std::vector<QImage> render_pdf(const fs::path& pdf, const fs::path& folder) {
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) return {};
    const std::string cmd = "pdftoppm -r 50 -png '" + pdf.string() + "' '" + (folder / "page").string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    for (const fs::path& f : files) pages.emplace_back(QString::fromStdString(f.string()));
    return pages;
}

// Share of the page that is not white, in a band of rows (fractions of the height).
double ink_in(const QImage& page, double from, double to) {
    int ink = 0, all = 0;
    for (int y = static_cast<int>(from * page.height()); y < static_cast<int>(to * page.height()); ++y)
        for (int x = 0; x < page.width(); ++x, ++all)
            if (qGray(page.pixel(x, y)) < 200) ++ink;
    return all ? static_cast<double>(ink) / all : 0;
}

// ---- the chooser ------------------------------------------------------------------

TEST(ReportChooser, LayoutAndTheTwoDimensionalModel) {
    for (int rows : {21, 1}) {
        SCOPED_TRACE(rows);
        auto st = test::listed_project(1, 0);
        st->grid_rows = static_cast<std::int16_t>(rows);
        ReportWindows windows(*st);
        windows.preview_report();
        vek_reportmess* c = windows.chooser();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isVisible());
        EXPECT_FALSE(c->isModal());
        EXPECT_EQ(c->windowTitle(), "Report Graphics");
        EXPECT_EQ(c->size(), QSize(357, 204));
        EXPECT_EQ(c->label1()->text(), "Which graphic would you like displayed on the report?");
        EXPECT_EQ(c->option(1)->text(), rows == 1 ? "2-d Sliding Surface" : "3-d Sliding Surface");
        EXPECT_EQ(c->option(2)->text(), "Plan of Active Columns");
        EXPECT_EQ(c->option(3)->text(), "Auto Search Result");
        EXPECT_EQ(c->option(4)->text(), "Grid Search Result");
        EXPECT_EQ(c->option(5)->text(), "X-ray View");
        EXPECT_EQ(c->option(5)->isVisible(), rows != 1);
        EXPECT_TRUE(c->option(1)->isChecked());
        // Laid out in twips (720, 960, 2655 x 255), widened only for a wider face.
        EXPECT_EQ(c->option(2)->geometry().topLeft(), QPoint(48, 64));
        EXPECT_GE(c->option(2)->width(), 177);
        EXPECT_EQ(c->option(2)->height(), 17);
        // The whole question is readable.
        EXPECT_GE(c->label1()->width(), c->label1()->sizeHint().width());
        EXPECT_LE(c->label1()->geometry().right(), c->width());
        EXPECT_TRUE(c->command1()->isDefault());
        EXPECT_EQ(c->command1()->text(), "Continue");
        EXPECT_EQ(c->command2()->text(), "Cancel");
        keep_for_viewing(c->grab().toImage(), "report_chooser_rows_" + std::to_string(rows));
        // No graphic exists yet: none is offered.
        for (int k = 1; k <= 5; ++k) EXPECT_FALSE(c->option(k)->isEnabled()) << k;
        c->command2()->click();
        settle();
        EXPECT_EQ(windows.chooser(), nullptr);
    }
}

TEST(ReportChooser, MissingGraphicClosesTheChooserWithItsMessage) {
    SolvedProject p;
    p.dialogs.expect_message("This graphic has not been created yet.");
    ReportWindows windows(*p.st);
    windows.preview_report();
    // Only what exists is offered: no search has run.
    EXPECT_TRUE(windows.chooser()->option(1)->isEnabled());
    EXPECT_TRUE(windows.chooser()->option(2)->isEnabled());
    EXPECT_FALSE(windows.chooser()->option(3)->isEnabled());
    EXPECT_FALSE(windows.chooser()->option(4)->isEnabled());
    EXPECT_TRUE(windows.chooser()->option(1)->isChecked());
    // The graphic chosen closed before Continue.
    p.views.unload_window(window_names::kIsometry);
    windows.chooser()->command1()->click();
    settle();
    EXPECT_EQ(windows.chooser(), nullptr);
    EXPECT_EQ(windows.preview(), nullptr);
    EXPECT_EQ(p.st->report_graphic_window, std::nullopt);
    ASSERT_EQ(p.dialogs.shown().size(), 1u);
    EXPECT_EQ(p.dialogs.shown()[0].text, "This graphic has not been created yet.");
    EXPECT_EQ(p.dialogs.shown()[0].title, "Error");
    EXPECT_EQ(p.dialogs.shown()[0].icon, MessageIcon::Exclamation);
}

TEST(ReportChooser, LatestResultsCommandDecidesAndSaveDoesNotShowIt) {
    SolvedProject p;
    test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, QString::fromStdString((dir / "report.pdf").string()));
    ReportWindows windows(*p.st);
    windows.set_printer(&printer);

    // Preview asked, then Print before Continue: the report is printed.
    windows.preview_report();
    windows.print_report();
    p.dialogs.expect_printer(true);
    windows.chooser()->command1()->click();
    settle();
    EXPECT_EQ(windows.chooser(), nullptr);
    EXPECT_EQ(windows.preview(), nullptr);
    EXPECT_EQ(pdf_page_count(dir / "report.pdf"), 1);
    EXPECT_EQ(p.st->report_graphic_window, ViewWindow::Pic3);

    // Save while the chooser is open: the file at once; Continue then only tests
    // the graphic, sets it and closes.
    windows.preview_report();
    p.dialogs.expect_save_file((dir / "report").string());
    EXPECT_TRUE(windows.save_report());
    EXPECT_TRUE(fs::exists(dir / "report"));
    windows.chooser()->option(2)->click();
    windows.chooser()->command1()->click();
    settle();
    EXPECT_EQ(windows.chooser(), nullptr);
    EXPECT_EQ(windows.preview(), nullptr);
    EXPECT_EQ(p.st->report_graphic_window, ViewWindow::PicSol);
}

TEST(ReportChooser, CancelledOrFailedPrintingLeavesTheChooserOpen) {
    SolvedProject p;
    ReportWindows windows(*p.st);
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, "/nonexistent folder/report.pdf");
    windows.set_printer(&printer);
    windows.print_report();
    p.dialogs.expect_printer(false);
    windows.chooser()->command1()->click();
    settle();
    ASSERT_NE(windows.chooser(), nullptr);
    EXPECT_TRUE(windows.chooser()->isVisible());

    // A printer that cannot write its document: said so, not passed over.
    p.dialogs.expect_printer(true).expect_message(kReportNotPrintedMessage);
    windows.chooser()->command1()->click();
    settle();
    ASSERT_NE(windows.chooser(), nullptr);
    EXPECT_TRUE(windows.chooser()->isVisible());
    EXPECT_FALSE(p.pointer.is_busy());
}

// ---- the preview --------------------------------------------------------------------

TEST(ReportPreview, OnePageShowsNoPageButtons) {
    SolvedProject p;
    ReportWindows windows(*p.st);
    windows.preview_report();
    const int busy_before = p.pointer.busy_calls;
    windows.chooser()->command1()->click();
    settle();
    vek_prntpreview* v = windows.preview();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Print Preview");
    EXPECT_EQ(v->size(), QSize(407, 508));
    EXPECT_EQ(v->page_count(), 1);
    EXPECT_FALSE(v->command3()->isVisible());
    EXPECT_FALSE(v->command4()->isVisible());
    EXPECT_EQ(v->command1()->geometry(), QRect(0, 0, 57, 25));
    EXPECT_EQ(p.pointer.busy_calls - busy_before, 1);  // while page 1 is drawn
    EXPECT_FALSE(p.pointer.is_busy());
    const QImage page = v->grab().toImage();
    keep_for_viewing(page, "report_preview_one_page");
    // The isometry picture in the upper half, the heading and results below it.
    EXPECT_GT(ink_in(page, 0.08, 0.40), 0.005);
    EXPECT_GT(ink_in(page, 0.42, 0.80), 0.005);
    v->command2()->click();
    settle();
    EXPECT_EQ(windows.preview(), nullptr);
}

// The preview can be resized (and maximised): the page is scaled to the window
// with its text, not stretched; "+" and "-" zoom beyond the window, which then
// scrolls, and back.
TEST(ReportPreview, ResizedAndZoomedThePageScalesWithItsText) {
    SolvedProject p;
    ReportWindows windows(*p.st);
    windows.preview_report();
    windows.chooser()->command1()->click();
    settle();
    vek_prntpreview* v = windows.preview();
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->minimumSize(), v->maximumSize());  // not of a fixed size
    EXPECT_TRUE(v->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* page = v->page_picture();
    // Width of a heading in inches of the page, and in pixels, at 407 x 508.
    const double inches_at_1 = v->canvas().text_width("PROJECT:");
    EXPECT_EQ(page->size(), QSize(407, 508));
    const QImage small = page->picture();

    // Twice the size: the page fills the window at twice the pixels to the inch,
    // its text as wide on the page as before (so twice as many pixels).
    v->resize(814, 1016);
    settle();
    EXPECT_EQ(page->size(), QSize(814, 1016));
    EXPECT_NEAR(v->canvas().scale_width(), 8.5, 1e-9);
    // (Unscaled, it would take half as much of the page.)
    EXPECT_NEAR(v->canvas().text_width("PROJECT:"), inches_at_1, 0.12 * inches_at_1);
    const QImage large = page->picture();
    keep_for_viewing(large, "report_preview_resized");
    // The same ink where the picture and the heading are, at the larger scale.
    EXPECT_NEAR(ink_in(large, 0.42, 0.80), ink_in(small, 0.42, 0.80), 0.5 * ink_in(small, 0.42, 0.80));
    // A window of other proportions: the whole page in it, ratio kept.
    v->resize(1000, 600);
    settle();
    EXPECT_EQ(page->height(), 600);
    EXPECT_NEAR(page->width(), 600.0 * 407 / 508, 1.0);

    // Zoom in twice, with the button and with Ctrl++: larger than the window.
    v->resize(407, 508);
    settle();
    EXPECT_FALSE(v->zoom_out_button()->isEnabled());
    test::mouse_click(v->zoom_in_button(), v->zoom_in_button()->rect().center());
    test::key_click(v, Qt::Key_Plus);  // without Ctrl: nothing
    EXPECT_NEAR(v->zoom(), 1.25, 1e-9);
    QKeyEvent ctrl_plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier, "+");
    QApplication::sendEvent(v, &ctrl_plus);
    settle();
    EXPECT_NEAR(v->zoom(), 1.5625, 1e-9);
    EXPECT_EQ(page->size(), QSize(636, 794));  // 407 x 1.5625, 508 x 1.5625
    EXPECT_TRUE(v->zoom_out_button()->isEnabled());
    keep_for_viewing(v->grab().toImage(), "report_preview_zoomed");
    // Back to the page fitted to the window.
    test::mouse_click(v->zoom_out_button(), v->zoom_out_button()->rect().center());
    test::mouse_click(v->zoom_out_button(), v->zoom_out_button()->rect().center());
    settle();
    EXPECT_NEAR(v->zoom(), 1.0, 1e-9);
    EXPECT_EQ(page->size(), QSize(407, 508));
    v->command2()->click();
    settle();
}

TEST(ReportPreview, StepsThroughEveryPageOfALongReport) {
    SolvedProject p(50, 100);
    ReportWindows windows(*p.st);
    windows.preview_report();
    windows.chooser()->command1()->click();
    settle();
    vek_prntpreview* v = windows.preview();
    ASSERT_NE(v, nullptr);
    const int pages = plan_report(*p.st, true).page_count();
    ASSERT_EQ(pages, 7);
    EXPECT_EQ(v->page_count(), pages);
    std::vector<QImage> shown;
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(v->page(), n);
        EXPECT_TRUE(v->command3()->isVisible());
        EXPECT_TRUE(v->command4()->isVisible());
        EXPECT_EQ(v->command3()->isEnabled(), n > 1);
        EXPECT_EQ(v->command4()->isEnabled(), n < pages);
        shown.push_back(v->grab().toImage());
        keep_for_viewing(shown.back(), "report_preview_page_" + std::to_string(n));
        // Every page carries something below the buttons.
        EXPECT_GT(ink_in(shown.back(), 0.06, 0.5), 0.002);
        if (n < pages) v->command4()->click();
    }
    for (int n = 1; n < pages; ++n) EXPECT_NE(shown[n], shown[n - 1]) << "pages " << n << " and " << n + 1;
    // And back to page 1, the same as first drawn.
    for (int n = pages; n > 1; --n) v->command3()->click();
    EXPECT_EQ(v->page(), 1);
    EXPECT_EQ(v->grab().toImage(), shown[0]);
    keep_for_viewing(v->grab().toImage(), "report_preview_back_to_1");

    // Showing the preview again keeps its page.
    v->command4()->click();
    windows.show_preview();
    EXPECT_EQ(windows.preview(), v);
    EXPECT_EQ(v->page(), 2);

    // The project shrinks to one page while the preview is open: the next step
    // shows the page that is left, and the page buttons go.
    v->command4()->click();
    v->command4()->click();
    ASSERT_EQ(v->page(), 4);
    p.st->external_force_count = 0;
    p.st->layer_count = 1;
    v->command4()->click();
    EXPECT_EQ(v->page(), 1);
    EXPECT_EQ(v->page_count(), 1);
    EXPECT_FALSE(v->command3()->isVisible());
    EXPECT_FALSE(v->command4()->isVisible());
}

TEST(ReportPreview, PrintFromPageTwoPrintsTheWholeReportToPdf) {
    SolvedProject p(50, 100);
    test::TempDir dir;
    const fs::path pdf = dir / "report.pdf";
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, QString::fromStdString(pdf.string()));
    ReportWindows windows(*p.st);
    windows.set_printer(&printer);
    windows.preview_report();
    windows.chooser()->command1()->click();
    settle();
    vek_prntpreview* v = windows.preview();
    ASSERT_NE(v, nullptr);
    v->command4()->click();

    // Cancel in the printer dialog: the preview stays on its page.
    p.dialogs.expect_printer(false);
    v->command1()->click();
    settle();
    ASSERT_EQ(windows.preview(), v);
    EXPECT_EQ(v->page(), 2);

    p.dialogs.expect_printer(true);
    v->command1()->click();
    settle();
    EXPECT_EQ(windows.preview(), nullptr);
    EXPECT_FALSE(p.pointer.is_busy());
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf_page_count(pdf), 7);
    if (const char* keep = std::getenv("VEK_SCREENSHOT_DIR"))
        fs::copy_file(pdf, fs::path(keep) / "report_printed.pdf", fs::copy_options::overwrite_existing);

    test::TempDir pngs;
    const std::vector<QImage> pages = render_pdf(pdf, pngs.path());
    if (pages.empty()) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(pages.size(), 7u);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        keep_for_viewing(pages[n], "report_printed_page_" + std::to_string(n + 1));
        // Letter paper at 50 dots an inch.
        EXPECT_EQ(pages[n].size(), QSize(425, 550));
        // Nothing in the last inch of any page: no row runs past the lower edge.
        EXPECT_EQ(ink_in(pages[n], 10.0 / 11.0, 1.0), 0.0);
    }
    // Page 1: the picture (0.7 to 4.8 inches) and the heading under it.
    EXPECT_GT(ink_in(pages[0], 0.7 / 11, 4.9 / 11), 0.01);
    EXPECT_GT(ink_in(pages[0], 5.2 / 11, 9.0 / 11), 0.005);
    // Later pages: lists from 0.7 inch down, no picture.
    for (std::size_t n = 1; n < pages.size(); ++n) EXPECT_EQ(ink_in(pages[n], 0, 0.6 / 11), 0.0);
}

// ---- the program's own drawing windows ----------------------------------------------

TEST(ReportWithProgramWindows, GraphicsAndTheSolutionAreFoundWithoutMakingWindows) {
    auto st = test::listed_project(1, 0);
    st->grid_rows = 5;
    MdiMainWindow main;
    ProgramViews views(*st, main.mdi_area());
    register_drawing_windows(views);
    st->services.views = &views;
    main.resize(800, 600);
    main.show();
    settle();

    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::SlidingSurface), std::nullopt);
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::XrayView), std::nullopt);
    EXPECT_FALSE(report_solution_shown(*st));
    for (ViewWindow w : {ViewWindow::Pic, ViewWindow::Pic3, ViewWindow::PicSol, ViewWindow::PicXray})
        EXPECT_EQ(views.existing(w), nullptr) << view_window_name(w);

    // A shown solution: its window open, on display and captioned.
    views.set_window_caption(ViewWindow::PicSol, "PLAN OF ACTIVE COLUMNS");
    stamp_solution(*st);  // of the project as it stands
    views.canvas(ViewWindow::PicSol)->set_scale(0, 0, 10, 10);
    views.canvas(ViewWindow::PicSol)->filled_box(2, 2, 8, 8, rgb_colour(255, 0, 0));
    settle();
    EXPECT_TRUE(views.window_loaded(ViewWindow::PicSol));
    EXPECT_TRUE(views.window_visible(ViewWindow::PicSol));
    EXPECT_TRUE(report_solution_shown(*st));
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), ViewWindow::PicSol);
    st->report_graphic_window = ViewWindow::PicSol;
    const RasterImage picture = report_picture(*st);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.at(picture.width / 2, picture.height / 2), rgb_colour(255, 0, 0));

    // Hidden, it is no shown solution; closed, it is no graphic and no picture.
    views.existing(ViewWindow::PicSol)->parentWidget()->hide();
    EXPECT_TRUE(views.window_loaded(ViewWindow::PicSol));
    EXPECT_FALSE(views.window_visible(ViewWindow::PicSol));
    EXPECT_FALSE(report_solution_shown(*st));
    views.unload_window(window_names::kSolution);
    settle();
    EXPECT_FALSE(views.window_loaded(ViewWindow::PicSol));
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), std::nullopt);
    EXPECT_TRUE(report_picture(*st).empty());
    EXPECT_EQ(views.existing(ViewWindow::PicSol), nullptr);
    st->services = Services{};
}

// ---- the Results menu ----------------------------------------------------------------

TEST(ReportFromTheMainWindow, ResultsItemsRunTheReportCommands) {
    auto st = test::listed_project(1, 0);
    test::TempDir dir;
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    FixedClock clock(Date{2026, 3, 7});
    {
        vek_AMain main(*st);
        ProgramViews views(*st, main.mdi_area());
        register_drawing_windows(views);
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
        st->services.clock = &clock;
        st->services.main_window = &main;
        st->services.views = &views;
        ReportWindows reports(*st, &main);
        reports.install(main);
        main.set_data_menus_enabled(true);
        EXPECT_EQ(main.item("preview_report")->text(), "Pre&view Report");

        ASSERT_TRUE(main.click("preview_report"));
        ASSERT_NE(reports.chooser(), nullptr);
        EXPECT_TRUE(reports.chooser()->isVisible());
        EXPECT_EQ(st->report_destination, kReportToPreview);
        vek_reportmess* chooser = reports.chooser();
        ASSERT_TRUE(main.click("print_report"));
        EXPECT_EQ(reports.chooser(), chooser);  // one instance
        EXPECT_EQ(st->report_destination, kReportToPrinter);

        dialogs.expect_save_file((dir / "from the menu.txt").string());
        ASSERT_TRUE(main.click("save_report"));
        EXPECT_EQ(st->report_destination, kReportToTextFile);
        EXPECT_EQ(test::read_file(dir / "from the menu.txt"), report_text(*st, false));
        EXPECT_EQ(dialogs.verify(), "");
        st->services = Services{};
    }
    settle();
}

}  // namespace
}  // namespace vek
