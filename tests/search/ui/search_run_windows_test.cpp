// Solve > Grid Search from the menu of the program, with the progress window and
// the summary driven by real mouse events: the search to its tentative critical
// surface solved and shown, Pause with Continue or Exit, the main window closed
// during a search, and the summary listed, saved and printed to PDF.
// Screenshots (VEK_SCREENSHOT_DIR): vek_search_end, vek_search_paused,
// vek_search_exit, vek_search_tentative, vek_searchsummary.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui/image_canvas.h"
#include "platform/ui/printer_canvas.h"
#include "search/search_command.h"
#include "search/search_evaluator.h"
#include "search/search_fakes.h"
#include "search/search_progress.h"
#include "search/search_summary.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows.h"
#include "search/ui/search_windows_fixture.h"
#include "search/ui/vek_searchinfo.h"
#include "search/ui/vek_searchsummary.h"
#include "shell/main_commands.h"
#include "shell/report_text.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_picsol.h"
#include "support/command_project.h"

namespace vek {
namespace {

using test::mouse_click;
using test::settle;

class SearchRunTest : public test::SearchWindowsTest {
protected:
    void SetUp() override {
        test::SearchWindowsTest::SetUp();
        main->set_window_opener(window_names::kGridSearchSetup, [this] { open_grid_search_window(*st); });
        main->set_window_opener(window_names::kAutoSearchSetup, [this] { open_auto_search_window(*st); });
        results = std::make_unique<ResultWindows>(*st, *views, main.get());
        results->install();
        searches = std::make_unique<SearchWindows>(*st);
        searches->install(*main);
        st->services.clock = &clock;
        main->activateWindow();
        settle();
    }
    void TearDown() override {
        registry.unload_all_except();
        settle();
        searches.reset();
        results.reset();
        test::SearchWindowsTest::TearDown();
    }

    // Surface > Ellipsoid > Grid Search, then Continue: the set-up of the
    // window's defaults (6 x 5 centres), which enables the Solve menu.
    void set_up_grid_search() {
        ASSERT_TRUE(main->click("Solve_grid_search"));
        settle();
        auto* w = registry.find<vek_gridsearch>();
        ASSERT_TRUE(w);
        QAction* a = w->action(SearchSetupWindow::kContinue);
        QMenuBar* bar = w->findChild<QMenuBar*>("menu");
        mouse_click(bar, bar->actionGeometry(a).center());
        settle();
        ASSERT_FALSE(registry.loaded<vek_gridsearch>());
        ASSERT_TRUE(main->item("gridsearchsolv")->isEnabled());
    }
    // Surface > Ellipsoid > Auto Search at centre X 20, from (Y 135, Z 50) in
    // steps of 2, then Continue.
    void set_up_auto_search() {
        ASSERT_TRUE(main->click("Solve_auto_search"));
        settle();
        auto* w = registry.find<vek_autosearch>();
        ASSERT_TRUE(w);
        for (const char* value : {"20", "135", "50", "2"}) {
            type(w, value);
            enter(w);
        }
        choose(w, SearchSetupWindow::kContinue);
        ASSERT_FALSE(registry.loaded<vek_autosearch>());
        ASSERT_TRUE(main->item("autosearchsolv")->isEnabled());
    }
    void type(SearchSetupWindow* w, const QString& text) {
        for (QChar c : text) test::key_click(w->table().edit_box(), 0, QString(c));
    }
    void enter(SearchSetupWindow* w) { test::key_click(w->table().edit_box(), Qt::Key_Return); }
    void choose(SearchSetupWindow* w, const char* item) {
        QMenuBar* bar = w->findChild<QMenuBar*>("menu");
        mouse_click(bar, bar->actionGeometry(w->action(item)).center());
        settle();
    }
    vek_searchinfo* info() { return registry.find<vek_searchinfo>(); }
    QPushButton* button(const char* name) {
        vek_searchinfo* w = info();
        return w ? w->button(name) : nullptr;
    }
    // Presses a button of the progress window with the mouse.
    void press(const char* name) {
        QPushButton* b = button(name);
        ASSERT_TRUE(b && b->isVisible()) << name;
        mouse_click(b, b->rect().center());
    }
    // Runs `act` at the first turn of the event loop (inside the search) at
    // which `ready` holds; the test then goes on.
    void when(std::function<bool()> ready, std::function<void()> act) { test::when(main.get(), ready, act); }
    bool searching() const { return st->search_running != kFalse && st->search_history_count >= 1; }
    bool at_pause() {
        vek_searchinfo* w = info();
        return w && w->modal() && w->isVisible();
    }
    bool solve_menu_enabled() { return main->item("Solve")->isEnabled(); }
    QPoint picture_origin() { return picser()->mapToGlobal(QPoint(0, 0)); }
    bool yellow_on_picture() {
        const QImage img = picser()->screen_image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 255, 0)) return true;
        return false;
    }
    // The trials of the last search: factor of safety, centre and radius.
    std::vector<std::array<float, 4>> history() {
        std::vector<std::array<float, 4>> h;
        for (int n = 1; n <= st->search_history_count; ++n)
            h.push_back(
                {st->trial_history_fs(n), st->trial_history_y(n), st->trial_history_z(n), st->trial_history_radius(n)});
        return h;
    }

    FixedClock clock{Date{2026, 3, 4}};
    std::unique_ptr<ResultWindows> results;
    std::unique_ptr<SearchWindows> searches;
};

TEST_F(SearchRunTest, GridSearchFromTheMenuToTheTentativeCriticalSurface) {
    set_up_grid_search();
    EXPECT_TRUE(main->click("gridsearchsolv"));
    settle();

    EXPECT_EQ(st->search_end_reason, SearchEnd::Normal);
    EXPECT_EQ(st->search_failed_trial_count, 0);
    EXPECT_GT(st->search_history_count, 6);
    EXPECT_EQ(st->search_running, kFalse);
    EXPECT_EQ(views->window_caption(ViewWindow::PicSer), "GRID SEARCH RESULT");
    EXPECT_TRUE(yellow_on_picture()) << "the best centre's cell and profile";
    EXPECT_TRUE(picser()->label3()->isVisible());
    // The progress window: the best trial and the end buttons.
    ASSERT_TRUE(info());
    EXPECT_TRUE(info()->isVisible());
    EXPECT_EQ(info()->windowTitle().toStdString(), "   Ellipsoid #" + number_text(st->best_trial_number));
    EXPECT_EQ(info()->value(0)->text().toStdString(), pattern_text(st->best_trial_fs, "###0.000"));
    EXPECT_EQ(button(vek_searchinfo::kCommand1)->text(), kTentativeCaption);
    EXPECT_TRUE(button(vek_searchinfo::kSummary)->isVisible());
    EXPECT_FALSE(button(vek_searchinfo::kContinue)->isVisible());
    // The isometry of the critical surface (five grid rows), and the Solve menu off.
    EXPECT_EQ(views->window_caption(ViewWindow::Plot),
              "SLIDING SURFACE, FS=" + pattern_number(st->best_trial_fs, "#0.00#"));
    EXPECT_FALSE(solve_menu_enabled());
    test::keep_screenshot(main->grab(), "vek_search_end");
    test::keep_screenshot(info()->grab(), "vek_search_end_progress");

    // Tentative Critical Surface: the best surface solved as a shown solution.
    const float best = st->best_trial_fs;
    // The shown solution asks about the lateral forces (No, as a search's
    // silent trials answer it).
    dialogs.expect_message("DO YOU WISH TO BALANCE LATERAL FORCES ?", MessageAnswer::No);
    press(vek_searchinfo::kCommand1);
    settle();
    EXPECT_FALSE(info());
    EXPECT_EQ(st->solved_surface_origin, 2);
    EXPECT_NEAR(st->factor_of_safety, best, 1e-5f * best) << "the surface the search found, solved again";
    auto* sol = qobject_cast<vek_picsol*>(views->existing(ViewWindow::PicSol));
    ASSERT_TRUE(sol);
    EXPECT_TRUE(sol->isVisible());
    EXPECT_EQ(views->window_caption(ViewWindow::PicSol), "PLAN OF ACTIVE COLUMNS");
    EXPECT_GT(test::colours_in(sol->picture()->picture()), 2u);
    test::keep_screenshot(main->grab(), "vek_search_tentative");
}

// Tentative Critical Surface solves the surface the search left on the grid.
// Once another sliding surface has been built there (here the grid search set
// up again as it was, whose Continue builds its first surface), what the
// search read is as it was: its result stays, with the progress window and
// its summary, but the button says the critical surface is no longer on the
// grid, and nothing solves the surface of the search before.
TEST_F(SearchRunTest, TentativeCriticalSurfaceSolvesOnlyTheSurfaceTheSearchLeft) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    ASSERT_TRUE(info());
    const std::uint64_t left = sliding_surface_mark(*st);

    set_up_grid_search();
    ASSERT_NE(sliding_surface_mark(*st), left) << "another surface lies on the grid";
    EXPECT_TRUE(search_current(*st)) << "the same set-up: the search read what it read";
    ASSERT_TRUE(info()) << "the progress window stays with the search's results";
    dialogs.expect_message(kTentativeSurfaceGone);
    press(vek_searchinfo::kCommand1);
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(views->window_loaded(ViewWindow::PicSol)) << "nothing solved as the critical surface";
    EXPECT_EQ(st->solved_surface_origin, 0);
    test::keep_screenshot(main->grab(), "vek_search_tentative_gone");

    // The search run again over the surface now set up: Pause shows while it runs, and at its end the button offers the
    // new critical surface again, which it solves.
    bool pause_shown = false;
    when([this] { return searching(); }, [&] { pause_shown = button(vek_searchinfo::kCommand1)->isVisible(); });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    EXPECT_TRUE(pause_shown);
    ASSERT_TRUE(info());
    EXPECT_TRUE(button(vek_searchinfo::kCommand1)->isVisible());
    EXPECT_EQ(button(vek_searchinfo::kCommand1)->text(), kTentativeCaption);
    const float best = st->best_trial_fs;
    dialogs.expect_message("DO YOU WISH TO BALANCE LATERAL FORCES ?", MessageAnswer::No);
    press(vek_searchinfo::kCommand1);
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->solved_surface_origin, 2);
    EXPECT_NEAR(st->factor_of_safety, best, 1e-5f * best);
}

// The progress window at the end of a search: every caption reads whole
// beside its value box, and the two buttons' captions fit them.
TEST_F(SearchRunTest, ProgressWindowTextsAreNotClipped) {
    set_up_grid_search();
    EXPECT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_TRUE(info());
    for (int k = 0; k < SearchInfoControls::kValues; ++k) {
        auto* caption = info()->findChild<QLabel*>(QString("Label%1").arg(vek_searchinfo::kFirstCaption - k));
        ASSERT_TRUE(caption) << k;
        const int needed = caption->fontMetrics().horizontalAdvance(caption->text().trimmed());
        EXPECT_LE(needed, caption->contentsRect().width()) << caption->text().toStdString();
        EXPECT_LE(caption->geometry().left() + needed, info()->value(k)->geometry().left())
            << caption->text().toStdString() << " runs under its value box";
    }
    for (const char* name : {vek_searchinfo::kCommand1, vek_searchinfo::kSummary}) {
        QPushButton* b = button(name);
        ASSERT_TRUE(b && b->isVisible()) << name;
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
    test::keep_screenshot(info()->grab(), "vek_search_progress_texts");
}

// Pause during the search, then Continue: the search goes on with the trial it
// stopped before and finds what it finds without a pause. Commands that would
// change the project are refused meanwhile.
TEST_F(SearchRunTest, PauseThenContinue) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    const auto plain = history();
    const float plain_best = st->best_trial_fs;

    set_up_grid_search();
    int trials_at_pause = -1;
    bool paused_as_laid_out = false, still_paused = false;
    std::string paused_caption, paused_fs;
    QPoint place_at_pause;
    when([this] { return searching(); },
         [&] {
             // Inside the search, after its first trial: a command that would
             // change the project is refused; Pause.
             dialogs.expect_message(kRefusedWhileSearching);
             EXPECT_TRUE(main->click("File_save"));
             // The window moved by the user reopens at the pause where it was.
             info()->move(picture_origin() + QPoint(100, 50));
             press(vek_searchinfo::kCommand1);
             when([this] { return at_pause(); },
                  [&] {
                      // The search stopped at its next check and shows the pause, modally.
                      trials_at_pause = st->search_history_count;
                      place_at_pause = info()->pos() - picture_origin();
                      paused_as_laid_out = button(vek_searchinfo::kContinue)->isVisible() &&
                                           button(vek_searchinfo::kExit)->isVisible() &&
                                           !button(vek_searchinfo::kCommand1)->isVisible();
                      // It shows the trial recorded last, under its caption.
                      paused_caption = info()->windowTitle().toStdString();
                      paused_fs = info()->value(0)->text().toStdString();
                      test::keep_screenshot(info()->grab(), "vek_search_paused");
                      // A second pause (a request the search met while the pause is on
                      // display) and a Pause while paused do nothing.
                      vek_searchinfo* shown = info();
                      searches->show_modal();
                      search_info_command1(*st);
                      still_paused = info() == shown && at_pause() && st->search_pause_requested != kFalse;
                      press(vek_searchinfo::kContinue);
                  });
         });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();

    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_GE(trials_at_pause, 1);
    EXPECT_LT(trials_at_pause, static_cast<int>(plain.size()));
    EXPECT_TRUE(paused_as_laid_out);
    EXPECT_EQ(paused_caption, "   Ellipsoid #" + number_text(trials_at_pause));
    EXPECT_EQ(paused_fs, pattern_text(st->trial_history_fs(trials_at_pause), "###0.000"));
    EXPECT_TRUE(still_paused);
    EXPECT_NEAR(place_at_pause.x(), 100, 1);
    EXPECT_NEAR(place_at_pause.y(), 50, 1);
    EXPECT_EQ(history(), plain);
    EXPECT_EQ(st->best_trial_fs, plain_best);
    ASSERT_TRUE(info());
    EXPECT_FALSE(info()->modal());
    EXPECT_EQ(button(vek_searchinfo::kCommand1)->text(), kTentativeCaption);
    EXPECT_EQ(st->search_pause_requested, kFalse);
}

// Pause, then Exit: no yellow cell, no legend, no isometry; the progress window
// stays closed and the Solve menu is disabled.
TEST_F(SearchRunTest, PauseThenExit) {
    set_up_grid_search();
    when([this] { return searching(); },
         [&] {
             press(vek_searchinfo::kCommand1);
             when([this] { return at_pause(); }, [&] { press(vek_searchinfo::kExit); });
         });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(st->search_end_reason, SearchEnd::Stopped);
    EXPECT_FALSE(info());
    EXPECT_FALSE(yellow_on_picture());
    EXPECT_FALSE(views->window_loaded(ViewWindow::Plot));
    EXPECT_FALSE(solve_menu_enabled());
    EXPECT_EQ(st->search_running, kFalse);
    test::keep_screenshot(main->grab(), "vek_search_exit");
}

// Closing the main window (its close box, or File > Exit) during the search
// stops the search, then closes as usual (the save question, answered No, ends
// the program).
TEST_F(SearchRunTest, ClosingTheMainWindowDuringTheSearch) {
    for (const bool by_menu : {false, true}) {
        set_up_grid_search();
        bool ended = false;
        main->set_end_program([&] { ended = true; });
        dialogs.expect_message("", MessageButtons::YesNoCancel, MessageAnswer::No);
        when([this] { return searching(); },
             [&] {
                 if (by_menu) EXPECT_TRUE(main->click("File_exit"));
                 else main->close();
             });
        ASSERT_TRUE(main->click("gridsearchsolv"));
        settle();
        EXPECT_TRUE(ended) << by_menu;
        EXPECT_EQ(st->search_end_reason, SearchEnd::Stopped) << by_menu;
        EXPECT_EQ(st->search_running, kFalse) << by_menu;
        EXPECT_FALSE(info()) << by_menu;
        EXPECT_EQ(dialogs.verify(), "") << by_menu;
        st->search_history_count = 0;  // so that the next search is waited for afresh
    }
}

// Closing the main window during the search asks the question first, with the
// search still running; Cancel leaves it running to its own end (the same trials
// as a search left alone) and the program open; Yes saves once the search has
// stopped, and the program ends without asking again.
TEST_F(SearchRunTest, ExitQuestionDuringTheSearchIsAskedFirst) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    const auto plain = history();

    set_up_grid_search();
    bool ended = false;
    main->set_end_program([&] { ended = true; });
    bool running_when_asked = false;
    const std::string question = "Do you want to save changes to: " + path + "?";
    dialogs.expect_message(question, MessageButtons::YesNoCancel, MessageAnswer::Cancel);
    when([this] { return searching(); },
         [&] {
             main->close();
             running_when_asked = st->search_running != kFalse && st->search_close_requested == kFalse;
         });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(running_when_asked);
    EXPECT_FALSE(ended);
    EXPECT_EQ(st->search_end_reason, SearchEnd::Normal);
    EXPECT_EQ(history(), plain);
    EXPECT_TRUE(main->isVisible());

    // Yes: the search stops, then the project is saved under its name.
    set_up_grid_search();
    const std::filesystem::path file = path;
    std::filesystem::remove(file);
    dialogs.expect_message(question, MessageButtons::YesNoCancel, MessageAnswer::Yes);
    bool saved_while_running = false;
    when([this] { return searching(); },
         [&] {
             main->close();
             saved_while_running = std::filesystem::exists(file);
         });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(saved_while_running);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(ended);
    EXPECT_EQ(st->search_end_reason, SearchEnd::Stopped);
}

// The progress window floats above the main window while the search runs; once
// the search has ended it is a window of its own, and the next set-up window
// opens with nothing over it (the progress window moved out of its way).
TEST_F(SearchRunTest, AfterTheSearchTheProgressWindowNoLongerCoversTheNextSetUp) {
    set_up_grid_search();
    bool above_while_running = false;
    when([this] { return searching(); }, [&] { above_while_running = info() && info()->kept_above(); });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_TRUE(above_while_running);
    ASSERT_TRUE(info());
    EXPECT_FALSE(info()->kept_above());
    EXPECT_FALSE(info()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(info()->parentWidget(), nullptr);
    EXPECT_TRUE(info()->isVisible());

    for (const char* item : {"Solve_grid_search", "Solve_auto_search"}) {
        SCOPED_TRACE(item);
        // Where it covers the set-up window (the lower right of the picture).
        const QPoint corner =
            main->mdi_area()->mapToGlobal(QPoint(main->mdi_area()->width(), main->mdi_area()->height()));
        if (info()) info()->move(corner - QPoint(info()->width() + 20, info()->height() + 20));
        settle();
        ASSERT_TRUE(main->click(item));
        settle();
        QWidget* setup = std::string(item) == "Solve_grid_search"
                             ? static_cast<QWidget*>(registry.find<vek_gridsearch>())
                             : static_cast<QWidget*>(registry.find<vek_autosearch>());
        ASSERT_TRUE(setup);
        QWidget* frame = registry.frame_of(setup);
        const QRect setup_rect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        // The set-up withdraws the search's results: nothing of them covers it.
        EXPECT_FALSE(info() && info()->frameGeometry().intersects(setup_rect));
        EXPECT_EQ(main->mdi_area()->activeSubWindow(), frame);
        registry.unload(setup);
        settle();
    }
    // The next search floats it above again.
    set_up_grid_search();
    above_while_running = false;
    when([this] { return searching(); }, [&] { above_while_running = info() && info()->kept_above(); });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_TRUE(above_while_running);
}

// The progress window is as wide as its caption needs beside a title bar's
// buttons (never narrower than laid out), so "Ellipsoid # n" is never cut.
TEST_F(SearchRunTest, TheProgressWindowIsWideEnoughForItsCaption) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_TRUE(info());
    const QString caption = info()->windowTitle();
    EXPECT_TRUE(caption.contains("Ellipsoid #")) << caption.toStdString();
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const int button = info()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GE(info()->width(), QFontMetrics(title).horizontalAdvance(caption.trimmed()) + 2 * button);
    EXPECT_GE(info()->width(), 193);  // 2895 twips
}

// F1 typed in the progress window opens the program's help, as in the other
// windows: at a pause (the window shown modally) and once the search has ended
// (the window no longer floats above the main window).
TEST_F(SearchRunTest, F1InTheProgressWindowOpensTheHelp) {
    set_up_grid_search();
    std::string at_pause_verified = "not paused";
    when([this] { return searching(); },
         [&] {
             press(vek_searchinfo::kCommand1);
             when([this] { return at_pause(); },
                  [&] {
                      dialogs.expect_help(kTopicContents);
                      test::key_click(info(), Qt::Key_F1);
                      at_pause_verified = dialogs.verify();
                      press(vek_searchinfo::kContinue);
                  });
         });
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(at_pause_verified, "");

    ASSERT_TRUE(info());
    ASSERT_FALSE(info()->kept_above());
    dialogs.expect_help(kTopicContents);
    test::key_click(button(vek_searchinfo::kSummary), Qt::Key_F1);
    settle();
    EXPECT_EQ(dialogs.verify(), "");
}

TEST_F(SearchRunTest, SummaryListedSavedAndPrinted) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    press(vek_searchinfo::kSummary);
    settle();
    auto* w = registry.find<vek_searchsummary>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Search Summary");
    QAbstractItemModel* m = w->table()->model();
    ASSERT_EQ(m->rowCount(), st->search_history_count);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Factor of Safety:");
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Slide Volume:");
    for (int n = 1; n <= st->search_history_count; ++n) {
        EXPECT_EQ(m->headerData(n - 1, Qt::Vertical).toString().toStdString(), summary_row_heading(n));
        const QColor colour = m->headerData(n - 1, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_EQ(colour, n == st->best_trial_number ? QColor(255, 0, 0) : QColor(0, 0, 0)) << n;
        for (int c = 0; c < kSummaryColumns; ++c)
            EXPECT_EQ(m->index(n - 1, c).data().toString().toStdString(), summary_cell_text(*st, n, c));
    }
    w->table()->scrollTo(m->index(st->best_trial_number - 1, 0));
    test::keep_screenshot(w->grab(), window_names::kSearchSummary);

    // Save As.
    const auto file = dir / "summary.txt";
    dialogs.expect_save_file(file.string());
    mouse_click(w->button(vek_searchsummary::kSaveAs), QPoint(5, 5));
    EXPECT_EQ(test::read_file(file), summary_file_text(*st, "3/4/2026"));
    // Print to PDF, then a cancelled printer dialog (silent).
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, QString::fromStdString((dir / "summary.pdf").string()));
    searches->set_printer(&printer);
    dialogs.expect_printer(true);
    mouse_click(w->button(vek_searchsummary::kPrint), QPoint(5, 5));
    EXPECT_EQ(test::read_file(dir / "summary.pdf").substr(0, 5), "%PDF-");
    dialogs.expect_printer(false);
    mouse_click(w->button(vek_searchsummary::kPrint), QPoint(5, 5));
    // A printer that cannot write: said so.
    QPrinter broken(QPrinter::HighResolution);
    set_up_pdf_printer(broken, "/nonexistent folder/summary.pdf");
    searches->set_printer(&broken);
    dialogs.expect_printer(true).expect_message(kSummaryNotPrintedMessage);
    mouse_click(w->button(vek_searchsummary::kPrint), QPoint(5, 5));
    searches->set_printer(nullptr);
    EXPECT_EQ(dialogs.verify(), "");
    // The first page as paper shows it (a page of 8.5 x 11 inches at 96 dpi).
    ImageCanvas page(816, 1056);
    page.clear();
    print_search_summary(*st, page);
    EXPECT_GT(test::colours_in(page.image()), 2u) << "black text and the red label of the best trial";
    test::keep_screenshot(page.image(), "vek_searchsummary_printed");

    mouse_click(w->button(vek_searchsummary::kClose), QPoint(5, 5));
    settle();
    EXPECT_FALSE(registry.loaded<vek_searchsummary>());
}

// A summary left open over the next search closes when that search begins
// (its trials are being replaced), and the summary shown at its end lists that
// search's trials with its own best in red: what Print and Save As write.
TEST_F(SearchRunTest, SummaryLeftOpenOverTheNextSearchIsThatSearchs) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    press(vek_searchinfo::kSummary);
    settle();
    ASSERT_TRUE(registry.find<vek_searchsummary>());
    const int grid_trials = st->search_history_count;

    set_up_auto_search();
    bool open_during_search = true;
    when([this] { return searching(); }, [&] { open_during_search = registry.find<vek_searchsummary>() != nullptr; });
    ASSERT_TRUE(main->click("autosearchsolv"));
    settle();
    EXPECT_FALSE(open_during_search);
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    ASSERT_NE(st->search_history_count, grid_trials) << "a search of other trials";
    press(vek_searchinfo::kSummary);
    settle();
    auto* w = registry.find<vek_searchsummary>();
    ASSERT_TRUE(w);
    QAbstractItemModel* m = w->table()->model();
    ASSERT_EQ(m->rowCount(), st->search_history_count);
    for (int n = 1; n <= st->search_history_count; ++n) {
        const QColor colour = m->headerData(n - 1, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_EQ(colour, n == st->best_trial_number ? QColor(255, 0, 0) : QColor(0, 0, 0)) << n;
        EXPECT_EQ(m->index(n - 1, 0).data().toString().toStdString(), summary_cell_text(*st, n, 0));
    }
}

// Solve > Auto Search from the menu after Surface > Ellipsoid > Auto Search,
// started at (Y 135, Z 50) in steps of 2 on the section at X 20.
TEST_F(SearchRunTest, AutoSearchFromTheMenu) {
    ASSERT_TRUE(main->click("Solve_auto_search"));
    settle();
    auto* w = registry.find<vek_autosearch>();
    ASSERT_TRUE(w);
    for (const char* value : {"20", "135", "50", "2"}) {
        for (QChar c : QString(value)) test::key_click(w->table().edit_box(), 0, QString(c));
        test::key_click(w->table().edit_box(), Qt::Key_Return);
    }
    QMenuBar* bar = w->findChild<QMenuBar*>("menu");
    mouse_click(bar, bar->actionGeometry(w->action(SearchSetupWindow::kContinue)).center());
    settle();
    ASSERT_EQ(st->auto_search_start_y, 135.0f);
    ASSERT_EQ(st->auto_search_centre_spacing, 2.0f);
    ASSERT_TRUE(main->click("autosearchsolv"));
    settle();
    EXPECT_EQ(views->window_caption(ViewWindow::PicSer), "AUTO SEARCH RESULT");
    EXPECT_EQ(st->view_code, kViewAutoSearch);
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    ASSERT_TRUE(info());
    EXPECT_EQ(button(vek_searchinfo::kCommand1)->text(), kTentativeCaption);
    EXPECT_TRUE(yellow_on_picture());
    EXPECT_EQ(summary_title(*st), "AUTO SEARCH SUMMARY");
    EXPECT_FALSE(solve_menu_enabled());
    test::keep_screenshot(main->grab(), "vek_auto_search_end");
}

// The search from the menu on one thread and on eight: the same trials, the
// same summary and, pixel for pixel, the same search picture.
TEST_F(SearchRunTest, OneThreadAndEightDrawTheSamePicture) {
    const char* kept = std::getenv("VEK_SEARCH_THREADS");
    const std::string old = kept != nullptr ? kept : "";
    std::vector<QImage> pictures;
    std::vector<std::vector<std::array<float, 4>>> histories;
    std::vector<std::string> summaries;
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        setenv("VEK_SEARCH_THREADS", threads, 1);
        set_up_grid_search();
        ASSERT_TRUE(trials_run_side_by_side(*st)) << "the trials can run side by side";
        ASSERT_TRUE(main->click("gridsearchsolv"));
        settle();
        ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
        pictures.push_back(picser()->screen_image());
        histories.push_back(history());
        summaries.push_back(summary_title(*st) + " " + std::to_string(st->best_trial_number));
        test::keep_screenshot(pictures.back(), QString("vek_search_threads_") + threads);
        registry.unload<vek_searchinfo>();
        settle();
    }
    if (kept != nullptr) setenv("VEK_SEARCH_THREADS", old.c_str(), 1);
    else unsetenv("VEK_SEARCH_THREADS");
    EXPECT_GT(histories[0].size(), 6u);
    EXPECT_EQ(histories[1], histories[0]);
    EXPECT_EQ(summaries[1], summaries[0]);
    ASSERT_EQ(pictures[1].size(), pictures[0].size());
    EXPECT_TRUE(pictures[1] == pictures[0]) << "the pictures differ";
    EXPECT_GT(test::colours_in(pictures[0]), 3u);
}

// An edit of the set-up reaches a search only through Continue. The grid
// search set up with its 6 x 5 centres; the window opened again and its points
// along Y typed as 2 (the window lays out 2 x 5 centres); then the window
// closed by its close box, or left open when Solve > Grid Search is chosen:
// either is its Cancel, and the search runs over the 6 x 5 centres continued.
TEST_F(SearchRunTest, SetUpEditsReachTheSearchOnlyThroughContinue) {
    for (const bool close_box : {true, false}) {
        SCOPED_TRACE(close_box ? "closed by its close box" : "left open when the search starts");
        set_up_grid_search();
        ASSERT_EQ(st->grid_search_points_y, 6.0f);
        ASSERT_TRUE(main->click("Solve_grid_search"));
        settle();
        auto* w = registry.find<vek_gridsearch>();
        ASSERT_TRUE(w);
        for (int i = 1; i < 9; ++i) enter(w);
        ASSERT_EQ(w->editor().current_cell(), 9);
        type(w, "2");
        enter(w);
        ASSERT_EQ(st->grid_search_record(9), 2.0f);
        ASSERT_EQ(st->search_centre_last, 9) << "the window shows 2 x 5 centres";
        if (close_box) {
            ASSERT_TRUE(registry.frame_of(w)->close());
            settle();
            ASSERT_FALSE(registry.loaded<vek_gridsearch>());
            EXPECT_EQ(st->grid_search_record(9), 6.0f);
        }
        ASSERT_TRUE(main->click("gridsearchsolv"));
        settle();
        EXPECT_FALSE(registry.loaded<vek_gridsearch>());
        ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
        EXPECT_EQ(st->grid_search_points_y, 6.0f);
        EXPECT_EQ(st->grid_search_record(9), 6.0f);
        EXPECT_EQ(st->search_centre_last, 29) << "6 x 5 centres searched";
        std::set<float> columns;
        for (int n = 1; n <= st->search_history_count; ++n) columns.insert(st->trial_history_y(n));
        EXPECT_GT(columns.size(), 2u) << "trials in more than the two columns of the edit";
        registry.unload<vek_searchinfo>();
        settle();
    }
}

// File > Open after a search was set up: the project opened (its sliding
// surface read from its grid file, which enables the Solve menu) has no search
// set up, and neither search is offered; reached all the same, the command
// says so and leaves the opened surface as it is.
TEST_F(SearchRunTest, FileOpenAfterASetUpOffersNoSearch) {
    set_up_grid_search();
    // The grid of the slope (41 columns over Y 100..200, 5 rows over X 10..30):
    // a sliding surface at Z 8 from its grid file.
    const auto grd = dir / "slide.grd";
    std::string text = "DSAA\r\n 41 5\r\n 100 200\r\n 10 30\r\n 8 8\r\n";
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 41; ++j) text += " 8";
        text += "\r\n\r\n";
    }
    test::write_file(grd, text);
    auto project = test::search_slope_project();
    project->surface_input_method(project->surface_count) = kInputGridFile;
    project->surface_grd_file(project->surface_count) = grd.string();
    const std::string other = (dir / "grid surface.VEK").string();
    ASSERT_TRUE(write_data_file(*project, other).ok());
    ASSERT_TRUE(open_project_path(*st, other, false));
    settle();
    ASSERT_EQ(st->sliding_surface_from_grid_file, kTrue);
    EXPECT_TRUE(solve_menu_enabled());
    EXPECT_FALSE(main->item("gridsearchsolv")->isEnabled());
    EXPECT_FALSE(main->item("autosearchsolv")->isEnabled());
    EXPECT_FALSE(main->click("gridsearchsolv"));

    const std::uint64_t opened = sliding_surface_mark(*st);
    const int history = st->search_history_count;
    for (const SearchKind kind : {SearchKind::Grid, SearchKind::Automatic}) {
        dialogs.expect_message(kind == SearchKind::Grid ? kGridSearchNotSetUp : kAutoSearchNotSetUp);
        run_search_from_menu(*st, kind);
        settle();
        EXPECT_EQ(dialogs.verify(), "");
    }
    EXPECT_EQ(sliding_surface_mark(*st), opened);
    EXPECT_EQ(st->sliding_surface_from_grid_file, kTrue);
    EXPECT_EQ(st->search_history_count, history);
    EXPECT_FALSE(info());
}

// A view command during an automatic search, and another after it, change
// nothing of the search: its picture (the profiles along the row through the
// centre X 20, row 3), its summary's title and the origin of its tentative
// critical surface. The search is run twice: without a command, then with
// Graphics > Longitudinal Section (row 1) chosen while it runs; after each,
// Graphics > Isometry, then "Tentative Critical Surface".
TEST_F(SearchRunTest, ViewCommandsDuringAndAfterASearchChangeNothingOfIt) {
    std::vector<QImage> pictures;
    std::vector<std::vector<std::array<float, 4>>> histories;
    for (const bool command : {false, true}) {
        SCOPED_TRACE(command ? "a view command during the search" : "no command during the search");
        set_up_auto_search();
        bool chosen = false;
        if (command)
            when([this] { return searching(); }, [&] { chosen = main->click("Graphics_Longitudinal_Section"); });
        ASSERT_TRUE(main->click("autosearchsolv"));
        settle();
        ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
        EXPECT_EQ(chosen, command);
        if (command) {
            EXPECT_EQ(st->current_section, 1) << "the longitudinal section shows row 1";
            EXPECT_EQ(st->view_code, kViewLongitudinalSection);
        }
        EXPECT_EQ(st->search_profile_row, 3);
        EXPECT_EQ(summary_title(*st), "AUTO SEARCH SUMMARY");
        pictures.push_back(picser()->screen_image());
        histories.push_back(history());
        test::keep_screenshot(pictures.back(), command ? "vek_search_view_command" : "vek_search_no_command");

        ASSERT_TRUE(main->click("Graphics_Isometry_Layer(0)"));
        settle();
        EXPECT_EQ(summary_title(*st), "AUTO SEARCH SUMMARY");
        ASSERT_TRUE(info());
        press(vek_searchinfo::kCommand1);
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(st->solved_surface_origin, 3);
        EXPECT_EQ(report_surface_kind_text(*st), "Critical surface by auto search");
    }
    EXPECT_EQ(histories[1], histories[0]);
    ASSERT_EQ(pictures[1].size(), pictures[0].size());
    EXPECT_TRUE(pictures[1] == pictures[0]) << "the search pictures differ";
}

// A grid search in which every solution fails, after one that kept a best: no
// row of its history is marked as the best (the number of the best trial of
// the search before would mark one red).
TEST_F(SearchRunTest, ASearchThatKeepsNoTrialMarksNoBest) {
    set_up_grid_search();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    ASSERT_GT(st->best_trial_number, 0);
    registry.unload<vek_searchinfo>();
    settle();

    std::vector<std::string> log;
    test::FakeEvaluator failing(log, [](float, float, float) { return test::kSolutionFails; });
    main->set_window_opener("grid_search_command",
                            [this, &failing] { run_search_from_menu(*st, SearchKind::Grid, &failing); });
    set_up_grid_search();
    dialogs.expect_message("THE SEARCH FOUND NO CRITICAL SURFACE");
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->search_end_reason, SearchEnd::NoResult);
    EXPECT_EQ(st->search_history_count, 30);
    EXPECT_EQ(st->search_failed_trial_count, 30);
    EXPECT_EQ(st->best_trial_number, 0);
    searches->show_summary();
    settle();
    auto* w = registry.find<vek_searchsummary>();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->table()->model()->rowCount(), 30);
    for (int row = 0; row < 30; ++row) {
        const QVariant colour = w->table()->model()->headerData(row, Qt::Vertical, Qt::ForegroundRole);
        EXPECT_NE(colour.value<QBrush>().color(), QColor(255, 0, 0)) << "row " << row + 1;
    }
}

// vek-search and the program search one file alike. The file stores 2 x 0
// centres from (Y 120, Z 60) to (Y 140, Z 2) under a tangent plane at 5: both
// take 2 x 5 centres, Z from 60 down to the plane (the lower-right Z raised to
// it) in steps of (5 - 60) / 4 = -13.75: 60, 46.25, 32.5, 18.75, 5.
TEST_F(SearchRunTest, VekSearchAndTheProgramSearchAFileAlike) {
    auto project = test::search_slope_project();
    project->analysis_method = kAnalysisBishop;
    project->ellipsoid_centre_x = 20;
    project->ellipsoid_aspect_ratio = 1;
    project->tangent_plane_elevation = 5;
    project->grid_search_upper_left_y = 120;
    project->grid_search_upper_left_z = 60;
    project->grid_search_lower_right_y = 140;
    project->grid_search_lower_right_z = 2;
    project->grid_search_points_y = 2;
    project->grid_search_points_z = 0;
    project->grid_search_tangent_spacing = 0;
    const auto file = dir / "zero points.VEK";
    ASSERT_TRUE(write_data_file(*project, file.string()).ok());
    ASSERT_TRUE(open_project_path(*st, file.string(), false));
    settle();

    ASSERT_TRUE(main->click("Solve_grid_search"));
    settle();
    auto* w = registry.find<vek_gridsearch>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->caption_of(10), "5.00");
    EXPECT_EQ(w->caption_of(7), "5.00");
    choose(w, SearchSetupWindow::kContinue);
    ASSERT_FALSE(registry.loaded<vek_gridsearch>());
    ASSERT_EQ(st->search_centre_last, 9);
    const float zs[] = {60, 46.25f, 32.5f, 18.75f, 5};
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(st->search_centre_y(k), k % 2 == 0 ? 120.0f : 140.0f) << k;
        EXPECT_EQ(st->search_centre_z(k), zs[k / 2]) << k;
    }
    // The lowest centres lie on the tangent plane: their radius of 0 gives no
    // factor of safety (said at the end, in both).
    dialogs.expect_message("1 TRIAL OF THIS SEARCH GAVE NO FACTOR OF SAFETY");
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    write_search_summary(*st, dir / "program.txt");

    const test::ToolRun tool = test::run_tool(run_search_command, "vek-search",
                                              {file.string(), "--grid", "--summary", (dir / "tool.txt").string()});
    ASSERT_EQ(tool.status, 0) << tool.out << tool.err;
    EXPECT_EQ(tool.values.at("trial_count"), std::to_string(st->search_trial_count));
    EXPECT_EQ(tool.values.at("best_trial_number"), std::to_string(st->best_trial_number));
    EXPECT_EQ(tool.values.at("failed_trial_count"), "1");
    const std::string program = test::read_file(dir / "program.txt"), by_tool = test::read_file(dir / "tool.txt");
    EXPECT_EQ(test::summary_without_date(by_tool), test::summary_without_date(program));
    EXPECT_GT(st->search_history_count, 2);
}

// The whole history of the longest search, 32767 trials, in the table.
TEST_F(SearchRunTest, SummaryOfTheLongestHistory) {
    for (int n = 1; n <= 32767; ++n) {
        st->trial_history_fs(n) = 1.0f + n / 100000.0f;
        st->trial_history_y(n) = static_cast<float>(n);
    }
    st->search_history_count = 32767;
    st->best_trial_number = 32767;
    st->view_code = kViewGridSearch;
    searches->show_summary();
    settle();
    auto* w = registry.find<vek_searchsummary>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->table()->model()->rowCount(), 32767);
    QScrollBar* bar = w->table()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    settle();
    const int last_row = w->table()->rowAt(w->table()->viewport()->height() - 2);
    EXPECT_EQ(last_row, 32766);
    EXPECT_EQ(w->table()->model()->headerData(32766, Qt::Vertical).toString(), "Surface  32767");
    EXPECT_EQ(w->table()->model()->index(32766, 1).data().toString(), " 32767");
}

}  // namespace
}  // namespace vek
