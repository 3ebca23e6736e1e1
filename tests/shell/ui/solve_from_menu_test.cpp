// Solve > Single Trial Surface clicked on the main window of the program: the
// solution picture fills the main window's area with the plan and the summary,
// and the menus refuse a second start while the solver lets the window system
// run. Screenshot: vek_main_single_trial.png in VEK_SCREENSHOT_DIR.
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QTimer>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "analysis/slope_fixtures.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/main_commands.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_amain.h"
#include "shell/ui/vek_picsol.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::colours_in;
using test::settle;

TEST(SolveFromTheMenu, SingleTrialSurfaceItem) {
    // A two-dimensional slope z = 0.5 y cut by a circle of radius 30 about
    // (Y 50, Z 45), 201 columns 0.5 apart, c 20, phi 0, unit weight 18.
    auto st = test::half_slope_circle();
    st->surface_input_method(1) = 1;
    st->layer_colours(1) = "16744448";  // &HFF8000
    st->colour_selected_layer = "255";
    test::TempDir dir;
    st->data_file_path = (dir / "circle.VEK").string();
    st->sliding_surface_defined = kTrue;

    WindowRegistry registry;
    install_window_registry(&registry);
    {
        vek_AMain main(*st);
        registry.set_main_window(&main);
        ProgramViews views(*st, main.mdi_area());
        register_drawing_windows(views);
        ScriptedDialogs dialogs;
        RecordedPointer pointer;
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
        st->services.main_window = &main;
        st->services.views = &views;
        ResultWindows results(*st, views, &main);
        results.install();
        main.resize(1024, 768);
        main.show();
        settle();
        main.set_data_menus_enabled(true);
        main.set_solve_menu_enabled(true);
        main.set_solve_single_trial_enabled(true);

        // A second click while the solver lets the window system run is refused
        // with a message, and the first solution goes on to its end.
        dialogs.expect_message(kRefusedWhileRunning);
        bool running_at_second_click = false;
        QTimer::singleShot(0, &main, [&] {
            running_at_second_click = st->solution_running != kFalse;
            main.click("Solve_single_trial");
        });
        EXPECT_TRUE(main.click("Solve_single_trial"));
        settle();
        EXPECT_TRUE(running_at_second_click);
        EXPECT_EQ(st->solution_running, kFalse);
        EXPECT_GT(st->factor_of_safety, 0.3f);
        EXPECT_EQ(pointer.busy_calls, 1) << "one solution ran";

        auto* w = qobject_cast<vek_picsol*>(views.existing(ViewWindow::PicSol));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(main.caption(), "BREVA_W          File " + st->data_file_path + "         PLAN OF ACTIVE COLUMNS");
        EXPECT_GT(colours_in(w->summary_panel()->picture()), 1u);
        EXPECT_GT(colours_in(w->picture()->picture()), 2u);
        test::keep_screenshot(main.grab(), "vek_main_single_trial");
        EXPECT_EQ(dialogs.verify(), "");
        st->services = Services{};
    }
    install_window_registry(nullptr);
    settle();
}

}  // namespace
}  // namespace vek
