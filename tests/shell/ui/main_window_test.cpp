// The main window as a user meets it, on the offscreen platform with the dialogs
// scripted: the menus at start-up and after a project is read, the file commands
// from the menus, recent files, the method menu, the surface submenus, the exit
// and File > New with their questions, the title window, the commands refused
// while a solution runs, and a look at the window with a project open.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/small_project_file.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/printer_canvas.h"
#include "platform/ui/window_registry.h"
#include "render/section_window.h"
#include "render/ui/drawing_window.h"
#include "render/ui/program_views.h"
#include "shell/main_commands.h"
#include "shell/menu_commands.h"
#include "shell/ui/program.h"
#include "shell/ui/startup_windows.h"
#include "shell/ui/vek_amain.h"
#include "shell/ui/vek_start.h"
#include "shell/ui/vek_title.h"
#include "shell/ui/window_menu.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;
using test::TempDir;

// Items that need a data set. StartUpStateOfTheMenus expects all of them disabled. After a project
// is read, OpeningAProjectEnablesTheDataMenusAndShowsTheIsometry expects each one enabled unless
// it is also in kWindowItems. For example, "composite" is in this list only, so it is expected
// enabled; "Edit_control_parameters" is in both lists, so it is expected to stay disabled.
const char* const kDataItems[] = {
    "composite",
    "Edit_control_parameters",
    "Edit_crosssection_positions",
    "Edit_Crosssections",
    "Edit_material_properties",
    "Edit_Sliding_surface_comp_general",
    "Edit_Sliding_surface_general",
    "Edit_Sliding_surface_wedge",
    "ellipsoid",
    "extforces",
    "Graphics_Isometry",
    "Graphics_Lateral_Section",
    "Graphics_Longitudinal_Section",
    "Graphics_plan",
    "grd_layer1(0)",
    "layersurfaces",
    "Edit_GeomOptions",
    "piezometric_surfaces",
    "Rotation_angle",
    "tension_crack",
    "xxray",
};

// The items whose windows belong to parts of the program not present here.
const char* const kWindowItems[] = {
    "Edit_control_parameters",
    "Edit_material_properties",
    "layersurfaces",
    "piezometric_surfaces",
    "Edit_crosssection_positions",
    "Edit_Crosssections",
    "extforces",
    "tension_crack",
    "Edit_GeomOptions_Interp",
    "Edit_Sliding_surface_ellipsoid",
    "Edit_Sliding_surface_composite",
    "Solve_grid_search",
    "Solve_grid_search_comp",
    "Solve_auto_search",
    "Solve_auto_search_comp",
    "Edit_Sliding_surface_wedge",
    "Edit_Sliding_surface_general",
    "Edit_Sliding_surface_comp_general",
    "gridsearchsolv",
    "autosearchsolv",
    "Rotation_angle",
};

// Each test gets a fresh State, Program and scripted dialogs and calls start() itself. Anything
// that must hold before the main window loads, such as a configuration file or title_shown, is set
// between SetUp and start().
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A new State per test, so flags such as data_set_loaded and solution_running never carry
        // over from an earlier test.
        st = std::make_unique<State>();
        // Set before start(); TitleWindowOnTheFirstActivationOnly puts it back to 0 before calling
        // start() so that the title window does open.
        st->title_shown = 1;  // the title window has its own tests
        // The registry is installed before the program is made and removed only at the very end of
        // TearDown, after the views and the main window have been reset.
        install_window_registry(&registry);
        program.make(*st);
        // The services are set after make(), so every question the program asks during the test
        // goes to the script and every pointer change is recorded.
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
        // The configuration lives in the temporary folder. With no file there, start-up shows only
        // "[None]" in the recent-file menu; RecentFilesOfTheConfigurationFileNewestFirst writes
        // the file before calling start().
        main->set_config_path(dir / "vek.cfg");
        // Ending the program only bumps a counter, so the exit tests can check `ended` while the
        // test process goes on.
        main->set_end_program([this] { ++ended; });
    }

    // Loads, sizes and shows the main window, then settles. The fixed size of 1024 by 768 gives
    // the drawing windows a known area before any project is drawn.
    void start() {
        main->load();
        main->resize(1024, 768);
        main->show();
        settle();
    }

    // Checks the dialog script one last time and clears the services. It then destroys the views
    // before the main window that holds them, and removes the registry last.
    void TearDown() override {
        // A dialog still expected but never asked, or one asked without being expected, fails the
        // test here; verify() returns an empty string only when the script was followed.
        EXPECT_EQ(dialogs.verify(), "");
        // Cleared before any window is destroyed, so a question asked while windows close is not
        // taken from the script.
        st->services = Services{};
        views.reset();
        main.reset();
        settle();
        install_window_registry(nullptr);
    }

    // A missing item fails the test with its name and is counted as disabled, so a typo cannot
    // pass as a disabled item.
    bool enabled(const char* name) {
        QAction* a = main->item(name);
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }

    // Opens `path` through File > Open (no data set loaded yet, or answering No).
    void open_through_menu(const fs::path& path) {
        // The save question comes only when a data set is already loaded, so the first open in a
        // test expects just the file dialog, while later opens answer No first.
        if (st->data_set_loaded != kFalse) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        dialogs.expect_open_file(path.string());
        ASSERT_TRUE(main->click("File_open"));
        settle();
        // Verifying after each open reports a wrong dialog at the open that caused it, not at the
        // end of the test.
        ASSERT_EQ(dialogs.verify(), "");
    }

    // Writes a small project named after its title into the temporary folder. The default of 3
    // rows gives the three-dimensional views; OneRowProjectDisablesTheThreeDimensionalItems passes
    // 1 to get a project without them.
    fs::path project(const std::string& title, int rows = 3) {
        const fs::path path = dir / (title + ".VEK");
        test::write_small_project(path, title, rows);
        return path;
    }

    TempDir dir;
    WindowRegistry registry;
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    std::unique_ptr<State> st;
    Program program;
    // References into the program, not owners: resetting them in TearDown destroys the program's
    // own windows, in the order TearDown chooses.
    std::unique_ptr<vek_AMain>& main = program.main;
    std::unique_ptr<ProgramViews>& views = program.views;
    // How many times the program asked to end; the exit tests compare it with 0 or 1.
    int ended = 0;
};

// ---- start-up -------------------------------------------------------------------------

TEST_F(MainWindow, MenuBarInOrderWithItsCaptions) {
    // Top-level menus are compared by object name, in bar order, and include the last two entries
    // on the bar.
    start();
    std::vector<std::string> top;
    for (QAction* a : main->menuBar()->actions()) top.push_back(a->objectName().toStdString());
    EXPECT_EQ(top, (std::vector<std::string>{"File", "Edit", "Edit_Sliding_surface", "Solve", "Results", "Graphics",
                                             "options", "window", "help_screen", "a", "currentmeth"}));
    // Captions are compared to the exact character, because the method menu later exchanges these
    // padded strings between items and the menu title (MethodMenuExchangesCaptions).
    EXPECT_EQ(main->item("a")->text(), QString(61, ' '));
    EXPECT_FALSE(enabled("a"));
    EXPECT_EQ(main->menu("currentmeth")->title(), "BISHOP'S SIMPLIFIED METHOD");
    EXPECT_EQ(main->item("meth2")->text(), "JANBU METHOD               ");
    EXPECT_EQ(main->item("meth3")->text(), "SPENCER'S METHOD        ");
    EXPECT_EQ(main->item("meth4")->text(), "MORGENSTERN-PRICE METHOD  ");

    // Pairs of an item name with the key sequence it must carry; each pair is compared through
    // QKeySequence, so "Ctrl+N" is parsed the same way Qt parses the item's shortcut.
    struct Shortcut {
        const char* item;
        const char* key;
    };
    for (const Shortcut& s :
         {Shortcut{"file_new", "Ctrl+N"}, Shortcut{"File_open", "Ctrl+O"}, Shortcut{"File_save", "Ctrl+S"},
          Shortcut{"print_this", "Ctrl+P"}, Shortcut{"File_exit", "Ctrl+Q"}, Shortcut{"copygraphic", "Ctrl+C"}})
        EXPECT_EQ(main->item(s.item)->shortcut(), QKeySequence(s.key)) << s.item;

    // The separators are named actions too, so this list pins both the order of the commands and
    // where the dividers fall.
    std::vector<std::string> file;
    for (QAction* a : main->menu("File")->actions()) file.push_back(a->objectName().toStdString());
    EXPECT_EQ(file,
              (std::vector<std::string>{"file_new", "File_open", "sep1", "File_save", "File_save_as", "sep2", "BRVfile",
                                        "sep4", "print", "sep8", "RecentFiles", "sep16", "File_exit"}));
    // "&" marks the mnemonic letter in a Qt caption, and the trailing space of "&Export " is part
    // of the expected text.
    EXPECT_EQ(main->item("Graphics_ExportGRD")->text(), "&Export ");
    EXPECT_EQ(main->item("Edit_Sliding_surface_comp_general")->text(), "Co&mposite-General/Wedge");
}

TEST_F(MainWindow, StartUpStateOfTheMenus) {
    start();
    // With no data set, every item of kDataItems is disabled, including the graphics items.
    for (const char* name : kDataItems) EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"file_new", "File_open", "File_save", "File_save_as", "BRVfile_Open", "File_exit",
                             "print_this", "copygraphic", "Twodfile", "Export_Graphics_Longitudinal_Sections",
                             "Graphics_Options", "colors", "help", "Help_About", "meth2", "Solve", "grid"})
        EXPECT_TRUE(enabled(name)) << name;
    // These stay disabled at start-up even though they are not data items.
    for (const char* name : {"BRVfile_saveas", "Solve_single_trial", "gridsearchsolv", "autosearchsolv"})
        EXPECT_FALSE(enabled(name)) << name;
    // The grid is checked both on the menu item and in the main window's own flag; both are read
    // so that they cannot drift apart.
    EXPECT_TRUE(main->item("grid")->isChecked());
    EXPECT_TRUE(main->grid_checked());
    // These items exist but are hidden, so item() still finds them.
    EXPECT_FALSE(main->item("print_datafile")->isVisible());
    EXPECT_FALSE(main->item("Graphics_ExportDfx")->isVisible());
    // No configuration file: the recent-file menu shows only the disabled "[None]".
    EXPECT_EQ(main->item("FileName(0)")->text(), "[None]");
    EXPECT_TRUE(main->item("FileName(0)")->isVisible());
    EXPECT_FALSE(enabled("FileName(0)"));
    // Slots 1 to 3 are hidden. Together with slot 0 this checks all four recent-file slots that
    // RecentFileItemsThroughFiveOpens fills.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(main->item(QString("FileName(%1)").arg(i))->isVisible());
    EXPECT_EQ(st->analysis_method, kAnalysisBishop);
    // With no configuration file, config_text starts as "C:", the same value the written file
    // carries in RecentFilesOfTheConfigurationFileNewestFirst.
    EXPECT_EQ(st->config_text, "C:");
    // At start-up the caption is "BREVA-W" with a hyphen; once a project is open it becomes
    // "BREVA_W" with an underscore followed by the file and view.
    EXPECT_EQ(main->windowTitle(), "BREVA-W");
}

TEST_F(MainWindow, RecentFilesOfTheConfigurationFileNewestFirst) {
    std::string cfg;
    // 32 lines come before the folder line; their values are not looked at by this test, only
    // their count, so that the folder, the count and the paths land where the loader reads them.
    for (int k = 1; k <= 32; ++k) cfg += "255\r\n";
    // The count line " 2 " carries spaces, and the paths follow oldest first. The menu reverses
    // them: /p/newer.VEK, last in the file, becomes item 0 as " 1 /p/newer.VEK", and /p/older.VEK
    // becomes item 1.
    cfg += "C:\r\n 2 \r\n/p/older.VEK\r\n/p/newer.VEK\r\n";
    test::write_file(dir / "vek.cfg", cfg);
    start();
    EXPECT_EQ(main->item("FileName(0)")->text(), " 1 /p/newer.VEK");
    EXPECT_EQ(main->item("FileName(1)")->text(), " 2 /p/older.VEK");
    EXPECT_TRUE(enabled("FileName(0)"));
    EXPECT_TRUE(main->item("FileName(1)")->isVisible());
    EXPECT_FALSE(main->item("FileName(2)")->isVisible());
}

// ---- a project read -----------------------------------------------------------------------

TEST_F(MainWindow, OpeningAProjectEnablesTheDataMenusAndShowsTheIsometry) {
    start();
    const fs::path path = project("Slope");
    open_through_menu(path);
    EXPECT_EQ(main->windowTitle().toStdString(),
              "BREVA_W          File " + path.string() + "         ISOMETRY, LAYER  2");
    // A data item counts as having a window when it appears in kWindowItems; only those stay
    // disabled after the project is read.
    for (const char* name : kDataItems) {
        bool has_window = true;
        for (const char* w : kWindowItems)
            if (std::string(w) == name) has_window = false;
        EXPECT_EQ(enabled(name), has_window) << name;
    }
    // This also covers window items that are not data items, such as "Solve_grid_search", which
    // stay disabled while no opener is set for their window.
    for (const char* name : kWindowItems) EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("Export_Graphics_Lateral_Sections"));
    // Reading a project shows the isometry in the Pic3 drawing window.
    DrawingWindow* iso = views->existing(ViewWindow::Pic3);
    ASSERT_NE(iso, nullptr);
    EXPECT_TRUE(iso->isVisible());
    // The file just opened becomes the newest recent file, in slot 0, with the " 1 " prefix.
    EXPECT_EQ(main->item("FileName(0)")->text().toStdString(), " 1 " + path.string());

    // A look at the window (kept for the engineer who runs the tests).
    settle();
    // The grab is kept on disk for a person to look at; the only check made on it is that it is
    // not null.
    const QImage shot = main->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    test::keep_screenshot(shot, "vek_main_window_open");
    // The isometry drew something other than white in the client area.
    const QImage picture = iso->picture()->picture();
    // Every fourth pixel is sampled in both directions. A picture of 800 by 600, for example,
    // gives 200 times 150 = 30000 samples, so more than 50 non-white ones only shows that
    // something was drawn.
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
    EXPECT_GT(coloured, 50);
}

TEST_F(MainWindow, OneRowProjectDisablesTheThreeDimensionalItems) {
    start();
    open_through_menu(project("Flat", 1));
    for (const char* name :
         {"Graphics_Isometry", "Graphics_Lateral_Section", "xxray", "Export_Graphics_Lateral_Sections"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("Graphics_Longitudinal_Section"));
    EXPECT_TRUE(enabled("Graphics_plan"));
    // With a single row, the Pic window opens on the longitudinal section instead of the isometry
    // being the drawing on show.
    EXPECT_EQ(views->window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
}

// Windows of the first project are closed when the second one is read: the plan window is gone,
// and a fresh isometry is visible for the second project.
TEST_F(MainWindow, OpeningAnotherProjectClosesTheWindowsOfTheFirst) {
    start();
    open_through_menu(project("First"));
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    ASSERT_NE(views->existing(ViewWindow::Pic), nullptr);
    open_through_menu(project("Second"));
    EXPECT_EQ(views->existing(ViewWindow::Pic), nullptr);
    ASSERT_NE(views->existing(ViewWindow::Pic3), nullptr);
    EXPECT_TRUE(views->existing(ViewWindow::Pic3)->isVisible());
    EXPECT_EQ(st->data_set_title, "Second");
}

TEST_F(MainWindow, UnreadableFileLeavesTheWindowsAndTheProject) {
    start();
    const fs::path good = project("Good");
    open_through_menu(good);
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    const QString caption = main->windowTitle();
    const fs::path bad = dir / "bad.VEK";
    // A file that holds only a title line, which the reader fails on with error 62.
    test::write_file(bad, "Title only\r\n");
    // The order matters. The save question comes first because "Good" is loaded, then the file
    // dialog, and only then the read error.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No)
        .expect_open_file(bad.string())
        .expect_message("Error # 62 occured: ");
    ASSERT_TRUE(main->click("File_open"));
    settle();
    EXPECT_EQ(st->data_set_title, "Good");
    EXPECT_EQ(st->data_file_path, good.string());
    EXPECT_EQ(main->windowTitle(), caption);
    ASSERT_NE(views->existing(ViewWindow::Pic), nullptr);
    EXPECT_TRUE(views->existing(ViewWindow::Pic)->isVisible());
    // The bad file is not added to the recent list: "Good" stays alone in slot 0 and slot 1
    // remains hidden.
    EXPECT_EQ(main->item("FileName(1)")->isVisible(), false);
}

TEST_F(MainWindow, RecentFileItemsThroughFiveOpens) {
    start();
    std::vector<fs::path> paths;
    for (int n = 1; n <= 5; ++n) paths.push_back(project("P" + std::to_string(n)));
    // Five files through four slots. The newest ends up first and the oldest drops out.
    for (const fs::path& p : paths) open_through_menu(p);
    for (int i = 0; i < 4; ++i) {
        QAction* a = main->item(QString("FileName(%1)").arg(i));
        // Slot i holds paths[4 - i]: slot 0 is P5 and slot 3 is P2, while P1 is no longer listed.
        EXPECT_EQ(a->text().toStdString(), " " + std::to_string(i + 1) + " " + paths[4 - i].string());
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(a->isEnabled());
    }
    // Item 2 shows the third newest file and opens it.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    // Slot 2 is paths[4 - 2] = paths[2], the project titled P3.
    ASSERT_TRUE(main->click("FileName(2)"));
    settle();
    EXPECT_EQ(st->data_set_title, "P3");
}

TEST_F(MainWindow, SaveFromTheMenus) {
    start();
    const fs::path path = project("Saved");
    open_through_menu(path);
    // The file is deleted first, so its existing afterwards proves File > Save wrote it again. No
    // dialog is scripted, because the known path is reused.
    fs::remove(path);
    ASSERT_TRUE(main->click("File_save"));
    EXPECT_TRUE(fs::exists(path));

    // Save As, cancelled: silent, nothing changes.
    dialogs.expect_save_file(std::nullopt);
    ASSERT_TRUE(main->click("File_save_as"));
    EXPECT_EQ(st->data_file_path, path.string());

    // Save As into a folder that does not exist: the failure is reported.
    dialogs.expect_save_file((dir / "none" / "x.VEK").string()).expect_message("Error # 76 occured: ");
    ASSERT_TRUE(main->click("File_save_as"));
    EXPECT_EQ(st->data_file_path, path.string());
}

// ---- method, surface submenus, help ----------------------------------------------------------

TEST_F(MainWindow, MethodMenuExchangesCaptions) {
    // Clicking a method item swaps that item's caption with the title of the currentmeth menu. The
    // method chosen therefore follows the caption that was clicked, not the item's name.
    start();
    ASSERT_TRUE(main->click("meth2"));
    EXPECT_EQ(main->menu("currentmeth")->title(), "JANBU METHOD               ");
    EXPECT_EQ(main->item("meth2")->text(), "BISHOP'S SIMPLIFIED METHOD");
    EXPECT_EQ(st->analysis_method, kAnalysisJanbu);
    // meth4 still shows Morgenstern-Price, so the title becomes that method and meth4 takes the
    // Janbu caption the title had.
    ASSERT_TRUE(main->click("meth4"));
    EXPECT_EQ(main->menu("currentmeth")->title(), "MORGENSTERN-PRICE METHOD  ");
    EXPECT_EQ(main->item("meth4")->text(), "JANBU METHOD               ");
    EXPECT_EQ(st->analysis_method, kAnalysisMorgensternPrice);
    // meth4 now reads Janbu, so clicking it again selects Janbu; meth2, which holds the Bishop
    // caption since the first click, then returns to Bishop.
    ASSERT_TRUE(main->click("meth4"));
    EXPECT_EQ(st->analysis_method, kAnalysisJanbu);
    ASSERT_TRUE(main->click("meth2"));
    EXPECT_EQ(st->analysis_method, kAnalysisBishop);
}

// The element items a user can click are those the project has, for every
// array of the menu table; one left from a larger project (the menu not opened
// since) is refused and leaves the view as it was.
TEST_F(MainWindow, ElementItemsAreThoseOfTheProjectAndAStaleOneChangesNothing) {
    start();
    open_through_menu(project("Layers"));  // two layers, no piezometric surface
    // Set directly in the state, so the sliding surface shows up as a menu element without being
    // computed.
    st->sliding_surface_defined = kTrue;
    // Emitting aboutToShow builds the element submenus just as a user opening Graphics would.
    emit main->menu("Graphics")->aboutToShow();
    int arrays = 0;
    // Walks the whole menu command table. For each array command, names id(0) to id(10) are
    // checked, so indices past the project's elements must be hidden, disabled or absent.
    for (const MenuCommand* c = menu_commands(); c != menu_commands() + menu_command_count(); ++c) {
        if (!c->array) continue;
        ++arrays;
        for (int n = 0; n <= 10; ++n) {
            const QString name = QString(c->id) + "(" + QString::number(n) + ")";
            SCOPED_TRACE(name.toStdString());
            QAction* a = main->item(name);
            const bool clickable = a && a->isVisible() && a->isEnabled();
            // An item may be clicked exactly when menu_element_exists says that the element exists
            // in the current state.
            EXPECT_EQ(menu_element_exists(*st, *c, n), clickable);
        }
    }
    // Guards against an empty table, in which case the loop above would pass without checking
    // anything.
    EXPECT_GT(arrays, 0);

    // The sliding surface goes; its item stays until the menu opens again.
    st->sliding_surface_defined = kFalse;
    QAction* stale = main->item("Graphics_Isometry_Layer(2)");
    ASSERT_NE(stale, nullptr);
    const auto view_code = st->view_code;
    const auto surface_index = st->surface_index;
    const auto isometry_surface = st->isometry_surface;
    const auto revision = st->project_revision;
    const QString title = main->windowTitle();
    // Triggered directly, as a user clicking the left-over item would. The view, the surface
    // indices, the project revision and the caption must all stay as they were.
    stale->trigger();
    settle();
    EXPECT_EQ(st->view_code, view_code);
    EXPECT_EQ(st->surface_index, surface_index);
    EXPECT_EQ(st->isometry_surface, isometry_surface);
    EXPECT_EQ(st->project_revision, revision);
    EXPECT_EQ(main->windowTitle(), title);
}

TEST_F(MainWindow, SurfaceSubmenusFollowTheProject) {
    start();
    open_through_menu(project("Layers"));  // two layers, no piezometric surface
    // Collects the captions of a submenu in menu order.
    auto captions = [&](const char* menu_name) {
        std::vector<std::string> out;
        for (QAction* a : main->menu(menu_name)->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    emit main->menu("Graphics")->aboutToShow();
    EXPECT_EQ(captions("Graphics_Isometry"), (std::vector<std::string>{"Layer 1", "Ground Surface"}));
    // Opening Graphics twice gives the same two items, not four.
    emit main->menu("Graphics")->aboutToShow();  // twice: the same items, not doubled ones
    EXPECT_EQ(captions("Graphics_Isometry"), (std::vector<std::string>{"Layer 1", "Ground Surface"}));
    EXPECT_EQ(captions("Export_Graphics_Isometry"), (std::vector<std::string>{"Layer 1", "Ground Surface"}));
    EXPECT_EQ(main->isometry_items_loaded(), 1);
    // The ground isometry is on display: its item is checked.
    EXPECT_TRUE(main->item("Graphics_Isometry_Layer(1)")->isChecked());
    EXPECT_FALSE(main->item("Graphics_Isometry_Layer(0)")->isChecked());

    st->sliding_surface_defined = kTrue;
    emit main->menu("Graphics")->aboutToShow();
    EXPECT_EQ(captions("Graphics_Isometry"),
              (std::vector<std::string>{"Layer 1", "Ground Surface", "Sliding Surface"}));

    // Item 0 shows surface 1.
    ASSERT_TRUE(main->click("Graphics_Isometry_Layer(0)"));
    settle();
    EXPECT_EQ(st->isometry_surface, 1);
    EXPECT_EQ(st->view_code, kViewIsometry);
}

TEST_F(MainWindow, HelpAndAbout) {
    start();
    // Help opens the contents topic through the help service, not as a message box.
    dialogs.expect_help(kTopicContents);
    ASSERT_TRUE(main->click("help"));
    // The About box is a plain message with an OK button, no icon, and the title BREVA_W.
    dialogs.expect(DialogExpectation{.kind = DialogKind::Message,
                                     .text = std::string(19, ' ') + "Version 1, compiled ",
                                     .buttons = MessageButtons::Ok,
                                     .icon = MessageIcon::None,
                                     .title = std::string("BREVA_W")});
    ASSERT_TRUE(main->click("Help_About"));
}

TEST_F(MainWindow, SaveReportAsksForTheTextFile) {
    start();
    open_through_menu(project("Reported"));
    EXPECT_TRUE(enabled("save_report"));
    const fs::path report = dir / "report.txt";
    dialogs.expect_save_file(report.string());
    ASSERT_TRUE(main->click("save_report"));
    ASSERT_TRUE(fs::exists(report));
    // The report written to the chosen file contains the project's title.
    EXPECT_NE(test::read_file(report).find("Reported"), std::string::npos);
}

TEST_F(MainWindow, NothingOnDisplayToPrintOrCopyIsSaid) {
    start();
    // Without a project nothing is drawn, so print and copy each answer with their own message
    // instead of acting.
    dialogs.expect_message("There is no drawing on display to print.");
    ASSERT_TRUE(main->click("print_this"));
    dialogs.expect_message("There is no drawing on display to copy.");
    ASSERT_TRUE(main->click("copygraphic"));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// The current view goes through the printer dialog, as the report does: where
// no printer is installed the dialog offers a PDF file, and the view is printed
// into it. A cancelled dialog prints nothing and says nothing.
TEST_F(MainWindow, CurrentViewPrintsThroughThePrinterDialog) {
    start();
    open_through_menu(project("Printed"));
    QPrinter printer(QPrinter::HighResolution);
    const fs::path pdf = dir / "view.pdf";
    // The printer writes to a PDF file in the temporary folder, so the test needs no installed
    // printer.
    set_up_pdf_printer(printer, QString::fromStdString(pdf.string()));
    main->set_printer(&printer);
    // A cancelled printer dialog writes no file and shows no message.
    dialogs.expect_printer(false);
    ASSERT_TRUE(main->click("print_this"));
    EXPECT_FALSE(fs::exists(pdf));
    dialogs.expect_printer(true);
    ASSERT_TRUE(main->click("print_this"));
    ASSERT_TRUE(fs::exists(pdf));
    // rfind with position 0 checks that the file starts with the PDF header. The size of over 1000
    // bytes shows that a page was written, not just a header.
    EXPECT_EQ(test::read_file(pdf).rfind("%PDF", 0), 0u);
    EXPECT_GT(fs::file_size(pdf), 1000u);
}

TEST_F(MainWindow, CopyToClipboardTakesTheActiveDrawing) {
    start();
    open_through_menu(project("Copied"));
    // The clipboard is cleared first so that an image left by an earlier test cannot make this one
    // pass.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(main->click("copygraphic"));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // The copy has the size of the active isometry picture.
    EXPECT_EQ(copied.size(), views->existing(ViewWindow::Pic3)->picture()->picture().size());
}

TEST_F(MainWindow, WindowMenuListsTheOpenChildWindows) {
    start();
    open_through_menu(project("Listed"));
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    QMenu* window = main->menu("window");
    // aboutToShow builds the list the same way opening the menu does. Each entry is prefixed with
    // "&" and its position.
    emit window->aboutToShow();
    std::vector<std::string> texts;
    for (QAction* a : window->actions()) texts.push_back(a->text().toStdString());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "&2 PLAN VIEW");
    // The plan window, opened last, is the active one, and its entry is checked.
    EXPECT_TRUE(window->actions()[1]->isChecked());  // the active one
    // Choosing the first brings the isometry to the front.
    window->actions()[0]->trigger();
    settle();
    EXPECT_EQ(main->mdi_area()->activeSubWindow()->widget(), views->existing(ViewWindow::Pic3));
    // Building the list a second time replaces the entries instead of adding to them.
    emit window->aboutToShow();  // made anew, not doubled
    EXPECT_EQ(window->actions().size(), 2);
}

// Windows without a caption of their own, or captioned only with their program
// name, are listed by what they show; a captioned window by its caption.
struct UncaptionedEditor : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kSectionEditor;
};
// The caption equals the registered name, so the menu lists it as "Search Picture" and not by that
// name.
struct NamedPicture : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kSearchPicture;
    NamedPicture() { setWindowTitle(kName); }
};
// A caption of its own, which the menu lists unchanged.
struct CaptionedWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kWedgePlanes;
    CaptionedWindow() { setWindowTitle("Multi-Planar Wedge Surface"); }
};

TEST_F(MainWindow, WindowMenuListsCaptionsNotProgramNames) {
    start();
    registry.show<UncaptionedEditor>();
    registry.show<NamedPicture>();
    registry.show<CaptionedWindow>();
    settle();
    QMenu* window = main->menu("window");
    emit window->aboutToShow();
    std::vector<std::string> texts;
    for (QAction* a : window->actions()) texts.push_back(a->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"&1 Cross-section Editor", "&2 Search Picture",
                                               "&3 Multi-Planar Wedge Surface"}));
    // Closes the test windows so that TearDown meets only the program's own windows.
    registry.unload_all_except();
    settle();
}

// The menu holds the open windows before it is opened, and again each time it
// is opened from the bar; it is never empty (a menu bar asked to open an empty
// menu may not open it again).
TEST_F(MainWindow, WindowMenuFollowsTheWindowsEachTimeItIsOpened) {
    start();
    QMenuBar* bar = main->menuBar();
    QMenu* window = main->menu("window");
    auto texts = [&] {
        std::vector<std::string> out;
        for (QAction* a : window->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    // The centre of the "window" entry on the bar; clicking there opens the menu as a user does.
    const QPoint at = bar->actionGeometry(window->menuAction()).center();
    // Opens the menu from the bar, reads its entries, and hides it again, so that the next click
    // opens it afresh and does not close it.
    auto open_from_bar = [&] {
        test::mouse_click(bar, at);
        settle();
        const auto shown = texts();
        window->hide();
        settle();
        return shown;
    };
    // Nothing open yet: one disabled item, never an empty menu.
    EXPECT_EQ(open_from_bar(), (std::vector<std::string>{WindowMenu::kNoWindowOpen}));
    ASSERT_EQ(window->actions().size(), 1);
    EXPECT_FALSE(window->actions()[0]->isEnabled());
    open_through_menu(project("Listed"));
    // Already filled before any opening: reading the project updates the list without the menu
    // being shown.
    ASSERT_EQ(texts().size(), 1u);  // before the menu is opened
    const std::string isometry = texts()[0];
    // The isometry's entry starts with "&1 "; the rest of the caption is taken from the list
    // rather than spelled out.
    EXPECT_EQ(isometry.rfind("&1 ", 0), 0u) << isometry;
    EXPECT_EQ(open_from_bar(), (std::vector<std::string>{isometry}));
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    // Opening the plan window adds its entry at once, again without the menu being opened.
    EXPECT_EQ(texts(), (std::vector<std::string>{isometry, "&2 PLAN VIEW"}));
    EXPECT_EQ(open_from_bar(), (std::vector<std::string>{isometry, "&2 PLAN VIEW"}));
}

// ---- windows of other parts ---------------------------------------------------------------

TEST_F(MainWindow, ItemOfAWindowGivenLaterFollowsItsRule) {
    start();
    int opened = 0;
    // Supplies an opener for the material editor. Its item then follows the data-set rule
    // (disabled with no data, enabled after a read), unlike the kWindowItems that stay disabled
    // with no opener.
    main->set_window_opener(window_names::kMaterialEditor, [&] { ++opened; });
    EXPECT_FALSE(enabled("Edit_material_properties"));  // no data set yet
    open_through_menu(project("Materials"));
    EXPECT_TRUE(enabled("Edit_material_properties"));
    ASSERT_TRUE(main->click("Edit_material_properties"));
    // The click reaches the opener once and brings up no dialog.
    EXPECT_EQ(opened, 1);
}

// ---- exit -------------------------------------------------------------------------------------

TEST_F(MainWindow, ExitWithoutAProject) {
    start();
    // Without a project, exiting asks only OK/Cancel; Cancel keeps the window up and the program
    // running.
    dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, MessageAnswer::Cancel);
    ASSERT_TRUE(main->click("File_exit"));
    settle();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ended, 0);
    // The configuration file is written as part of the exit command, before the answer decides
    // whether the program ends.
    EXPECT_TRUE(fs::exists(dir / "vek.cfg"));  // written although the exit was cancelled

    dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, MessageAnswer::Ok);
    // Closing the window asks the same question as File > Exit, and OK ends the program once.
    main->close();
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindow, ExitWithAProjectAndEachAnswer) {
    struct Case {
        MessageAnswer answer;
        bool ends;
    };
    // Cancel keeps the program running and No ends it; Cancel comes first so the window is still
    // up for the second pass.
    for (const Case& c : {Case{MessageAnswer::Cancel, false}, Case{MessageAnswer::No, true}}) {
        ended = 0;
        // The first pass starts the window and reads a project; the second reuses both, since
        // Cancel left them as they were.
        if (!main->isVisible()) start();
        if (st->data_set_loaded == kFalse) open_through_menu(project("Exit"));
        // With a titled project the save question names the file, which is why the expected text
        // ends in "to: ".
        dialogs.expect_message("Do you want to save changes to: ", MessageButtons::YesNoCancel, c.answer);
        main->close();
        EXPECT_EQ(ended, c.ends ? 1 : 0);
        EXPECT_EQ(dialogs.verify(), "");
    }
}

TEST_F(MainWindow, ExitAnsweringYesForAnUntitledProjectAndCancellingStaysOpen) {
    start();
    open_through_menu(project("Untitled"));
    // An empty path makes the project count as new, so the save question speaks of "the new
    // project", and Yes leads to a save dialog.
    st->data_file_path.clear();
    dialogs.expect_message("Do you want to save changes to the new project", MessageAnswer::Yes)
        .expect_save_file(std::nullopt);
    main->close();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(st->save_cancelled, kFalse);
    EXPECT_TRUE(main->isVisible());
}

// ---- File > New -------------------------------------------------------------------------------

TEST_F(MainWindow, NewResetsAndAsksForTheControlParameters) {
    start();
    open_through_menu(project("Old"));
    int control_opened = 0;
    std::int16_t pending_seen = -1;
    // The opener records pending_action at the moment New opens the control parameters, before the
    // command has finished.
    main->set_window_opener(window_names::kControlParameters, [&] {
        ++control_opened;
        pending_seen = st->pending_action;
    });
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click("file_new"));
    settle();
    EXPECT_EQ(control_opened, 1);
    EXPECT_EQ(pending_seen, 2);
    // After New the caption keeps "File " with no name, and the title falls back to "Data Set
    // Title".
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File ");
    EXPECT_EQ(st->data_file_path, "");
    EXPECT_EQ(st->data_set_title, "Data Set Title");
}

TEST_F(MainWindow, NewKeepsTheWindowLoadedLast) {
    start();
    open_through_menu(project("Old"));          // the isometry window
    ASSERT_TRUE(main->click("Graphics_plan"));  // then the section window
    settle();
    // With no opener for the control parameters, New tells the user that window is not available
    // and goes on.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No)
        .expect_message("Control Parameters window is not part of this version");
    ASSERT_TRUE(main->click("file_new"));
    settle();
    // New closes all drawing windows except the one loaded last: the isometry, read first, is
    // gone, and the plan window stays.
    EXPECT_EQ(views->existing(ViewWindow::Pic3), nullptr);
    ASSERT_NE(views->existing(ViewWindow::Pic), nullptr);
    EXPECT_EQ(st->pending_action, kPendingNone);
    // It no longer shows the plan of the old project.
    EXPECT_EQ(test::colours_in(views->existing(ViewWindow::Pic)->picture()->picture()), 1u);
    EXPECT_EQ(views->existing(ViewWindow::Pic)->caption(), "");
}

// Nor its read-outs: the pointer's last place over the old project's drawing.
TEST_F(MainWindow, NewClearsTheReadOutsOfTheWindowKept) {
    start();
    open_through_menu(project("Old"));
    ASSERT_TRUE(main->click("Graphics_Longitudinal_Section"));
    settle();
    DrawingWindow* pic = views->existing(ViewWindow::Pic);
    ASSERT_NE(pic, nullptr);
    // The pointer moved over the section, as the user does.
    QWidget* picture = pic->picture();
    // The event carries both the local centre of the picture and that point in global coordinates,
    // as a real pointer move would.
    QMouseEvent move(QEvent::MouseMove, QPointF(picture->width() / 2, picture->height() / 2),
                     picture->mapToGlobal(QPointF(picture->width() / 2, picture->height() / 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    auto* across = pic->findChild<QLabel*>(kPicReadoutAcross);
    auto* z = pic->findChild<QLabel*>(kPicReadoutZ);
    ASSERT_TRUE(across && z);
    // The read-out shows a " Y = " value before New, so the emptiness checked afterwards is the
    // work of New and not a read-out that was never filled.
    ASSERT_TRUE(across->text().startsWith(" Y = ")) << across->text().toStdString();
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No)
        .expect_message("Control Parameters window is not part of this version");
    ASSERT_TRUE(main->click("file_new"));
    settle();
    // The same window object is kept, so the labels found before New are still the ones shown.
    ASSERT_EQ(views->existing(ViewWindow::Pic), pic);
    EXPECT_EQ(across->text(), "");
    EXPECT_EQ(z->text(), "");
}

// A window that is not a drawing, with a caption of its own.
struct DataWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kExternalForces;
    DataWindow() { setWindowTitle("External Forces"); }
};

// The main caption names the drawing on show also when a window that is no
// drawing becomes active just after that drawing came to the front.
TEST_F(MainWindow, MainCaptionFollowsTheDrawingUnderANewWindow) {
    start();
    open_through_menu(project("Shown"));  // the isometry
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    // The plan is on display, so the main caption names the plan.
    ASSERT_TRUE(main->windowTitle().endsWith("PLAN, COLUMN ASSEMBLY")) << main->windowTitle().toStdString();
    // The isometry to the front, then at once a window over it.
    views->bring_to_front(ViewWindow::Pic3);
    registry.show<DataWindow>();
    settle();
    EXPECT_TRUE(main->windowTitle().contains("ISOMETRY, LAYER")) << main->windowTitle().toStdString();
    registry.unload_all_except();
    settle();
}

// The drawing windows follow the main window's area when it is resized, and
// what they show is drawn again at the new size.
TEST_F(MainWindow, DrawingWindowsFollowTheMainWindowsArea) {
    start();
    open_through_menu(project("Resized"));
    ASSERT_TRUE(main->click("Graphics_plan"));
    settle();
    auto* plan = views->existing(ViewWindow::Pic);
    auto* iso = views->existing(ViewWindow::Pic3);
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(iso, nullptr);
    const QImage plan_before = plan->picture()->picture();
    const QImage iso_before = iso->picture()->picture();
    // After resizing, both drawing windows must fill the new area of the MDI viewport.
    main->resize(1400, 1000);
    settle();
    const QSize area = main->mdi_area()->viewport()->size();
    // Shows that the resize took effect, since the area is well beyond the 1024-pixel start width.
    ASSERT_GT(area.width(), 1300);
    for (DrawingWindow* d : {plan, iso}) {
        // The sub-window of each drawing covers the whole viewport from its top-left corner.
        EXPECT_EQ(d->parentWidget()->geometry(), QRect(QPoint(0, 0), area)) << d->objectName().toStdString();
        const QImage picture = d->picture()->picture();
        EXPECT_EQ(picture.size(), area) << d->objectName().toStdString();
        // Drawn again at the new size, not the old picture in a corner.
        const QImage& before = d == plan ? plan_before : iso_before;
        // The top-left block of the old size is converted to the old format before comparing,
        // since QImage equality also compares format; it must differ because the drawing is
        // redrawn at the new scale.
        EXPECT_NE(picture.copy(QRect(QPoint(0, 0), before.size())).convertToFormat(before.format()), before)
            << d->objectName().toStdString();
    }
    test::keep_screenshot(iso->picture()->picture(), "resized_isometry");
    EXPECT_EQ(plan->caption(), "PLAN VIEW");
    // The plan, opened last, is still the active window after the resize.
    EXPECT_EQ(main->mdi_area()->activeSubWindow()->widget(), plan);  // nothing changed places
    main->grab().save(QString::fromStdString((dir / "resized.png").string()));
    test::keep_screenshot(main->grab(), "resized_main_window");
}

TEST_F(MainWindow, NewCancelledChangesNothing) {
    start();
    const fs::path path = project("Kept");
    open_through_menu(path);
    // Cancel on the save question stops New: the title and path of the project stay.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::Cancel);
    ASSERT_TRUE(main->click("file_new"));
    EXPECT_EQ(st->data_set_title, "Kept");
    EXPECT_EQ(st->data_file_path, path.string());
}

// ---- start-up windows ---------------------------------------------------------------------

TEST_F(MainWindow, TitleWindowOnTheFirstActivationOnly) {
    // Reset before start() so the first activation can show the title window.
    st->title_shown = 0;
    start();
    // Activation is sent by hand, as the offscreen platform may not deliver it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(main.get(), &activate);
    ASSERT_NE(main->startup().title(), nullptr);
    EXPECT_EQ(st->title_shown, 1);
    VEK_Title* first = main->startup().title();
    // A second activation reuses the same title window and does not open a new one.
    QApplication::sendEvent(main.get(), &activate);
    EXPECT_EQ(main->startup().title(), first);
    // Closed here so that TearDown does not meet it.
    first->close();
    settle();
}

TEST_F(MainWindow, StartWindowOpenRunsFileOpen) {
    start();
    const fs::path path = project("Started");
    // The start window's Open runs the File > Open path. No save question is scripted because no
    // data set is loaded yet.
    dialogs.expect_open_file(path.string());
    main->open_existing();
    settle();
    EXPECT_EQ(st->data_set_title, "Started");
}

// ---- while a solution runs --------------------------------------------------------------------

TEST_F(MainWindow, ProjectCommandsAreRefusedWhileASolutionRuns) {
    start();
    const fs::path path = project("Running");
    open_through_menu(path);
    // Set directly in the state; each project command must then answer with the running message
    // and do nothing else.
    st->solution_running = kTrue;
    for (const char* name :
         {"File_open", "file_new", "File_save_as", "File_save", "FileName(0)", "meth3", "Edit_GeomOptions_Mirror"}) {
        dialogs.expect_message("A solution is running");
        ASSERT_TRUE(main->click(name)) << name;
        // Verified per item, so a command that slips through is named.
        EXPECT_EQ(dialogs.verify(), "") << name;
    }
    dialogs.expect_message("A solution is running");
    // Closing the window is refused too, so the program does not end.
    main->close();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(st->analysis_method, kAnalysisBishop);
    EXPECT_EQ(st->data_set_title, "Running");
    // Views are not refused.
    ASSERT_TRUE(main->click("Graphics_plan"));
    // Cleared so that the rest of the test run does not see a running solution.
    st->solution_running = kFalse;
}

// Windows that note the order in which they are closed.
std::vector<std::string> closed_order;
// Four windows that hold nothing, standing in for any.
constexpr const char* kNotingNames[] = {window_names::kHelp, window_names::kErrors, window_names::kReportChooser,
                                        window_names::kPrintPreview};
// One window type per index. Each takes its name from kNotingNames and records that name when a
// close event reaches it.
template <int N>
struct NotingWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kName = kNotingNames[N];
    void closeEvent(QCloseEvent* e) override {
        closed_order.push_back(kName);
        QWidget::closeEvent(e);
    }
};
// Indices into kNotingNames, named after the order in which the test loads the windows.
constexpr int kFirst = 0;
constexpr int kSecond = 1;
constexpr int kThird = 2;
constexpr int kNeverShown = 3;

// Other windows are closed newest first in the order they were loaded. With keep set, the one
// loaded last is spared.
TEST_F(MainWindow, OtherWindowsCloseNewestFirstFromTheLoadOrder) {
    start();
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        closed_order.clear();
        windows().show<NotingWindow<kFirst>>();
        views->show_window(ViewWindow::Pic);
        windows().show<NotingWindow<kSecond>>();
        // Loaded but never shown. It is neither closed nor unloaded in either pass, so its name
        // never appears in closed_order.
        windows().the<NotingWindow<kNeverShown>>();  // loaded, never on display
        windows().show<NotingWindow<kThird>>();
        settle();

        // With keep true, Third (the last one loaded) stays, giving [Second, First]; with keep
        // false, all three shown windows close, giving [Third, Second, First]. In both cases the
        // Pic view is unloaded.
        main->unload_other_windows(keep);
        settle();
        const std::vector<std::string> expected =
            keep ? std::vector<std::string>{kNotingNames[kSecond], kNotingNames[kFirst]}
                 : std::vector<std::string>{kNotingNames[kThird], kNotingNames[kSecond], kNotingNames[kFirst]};
        EXPECT_EQ(closed_order, expected);
        EXPECT_FALSE(views->window_loaded(ViewWindow::Pic));
        EXPECT_EQ(windows().loaded<NotingWindow<kThird>>(), keep);
        EXPECT_TRUE(windows().loaded<NotingWindow<kNeverShown>>());
        // Unloaded by hand so that the next pass starts with none of these windows loaded.
        windows().unload<NotingWindow<kThird>>();
        windows().unload<NotingWindow<kNeverShown>>();
        settle();
    }
}

}  // namespace
}  // namespace vek
