// Reading a drawing window's caption never makes the window: the OK of the
// graphics options and the Save of the colour editor look at the captions of the
// open views to redraw them, and a view that is not open must stay closed.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <string>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/layered_project.h"
#include "render/ui/drawing_window.h"
#include "render/ui/program_views.h"
#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"
#include "render/ui/window_fixtures.h"
#include "shell/ui/vek_amain.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::settle;

struct CaptionCase {
    const char* name;
    int rows;           // 3: a three-dimensional project; 1: one row
    ViewWindow drawn;   // the window the opened project is drawn in
    ViewWindow absent;  // the window that was never opened
    const char* item;   // the menu item that opens the options window
};

class CaptionRead : public test::ProgramWindowsTest, public ::testing::WithParamInterface<CaptionCase> {
protected:
    void SetUp() override {
        const int rows = GetParam().rows;
        st = test::make_plan_project(rows, 4, 0, 20, 0, 30, 2, 1);
        for (int k = 1; k <= 4; ++k)
            for (int i = 1; i <= rows; ++i)
                for (int j = 1; j <= 4; ++j) st->surface_elevation(i, j, k) = test::layered_elevation(i, j, k);
        st->material_type(1) = kCoulomb;
        st->material_type(2) = kCoulomb;
        set_default_colours(*st);
        open_windows();
        st->services.dialogs = &dialogs;
        main->set_data_menus_enabled(true);
        main->update_3d_menus();
        // The project as File > Open leaves it: the whole model drawn.
        draw_whole_model(*st);
        settle();
    }
    void TearDown() override {
        EXPECT_EQ(dialogs.verify(), "");
        close_windows();
        settle();
    }
    ScriptedDialogs dialogs;
};

TEST_P(CaptionRead, ClosingTheOptionsRedrawsOnlyTheOpenViews) {
    const CaptionCase& c = GetParam();
    ASSERT_TRUE(views->window_loaded(c.drawn));
    ASSERT_FALSE(views->window_loaded(c.absent));
    const std::string main_caption = main->caption();

    ASSERT_TRUE(main->click(c.item));
    settle();
    QPushButton* button = nullptr;
    if (auto* g = windows().find<vek_graphops>()) button = g->ok_button();
    if (auto* e = windows().find<vek_cols>()) button = e->save_button();
    ASSERT_NE(button, nullptr);
    button->click();
    settle();

    EXPECT_FALSE(views->window_loaded(c.absent));
    EXPECT_TRUE(views->window_loaded(c.drawn));
    EXPECT_EQ(static_cast<QWidget*>(main->mdi_area()->activeSubWindow()), views->existing(c.drawn)->parentWidget());
    EXPECT_EQ(main->caption(), main_caption);

    // Asking for the caption of a window that is not open gives an empty caption
    // and leaves it closed.
    EXPECT_EQ(views->window_caption(c.absent), "");
    EXPECT_FALSE(views->window_loaded(c.absent));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CaptionRead,
    ::testing::Values(CaptionCase{"options_3d", 3, ViewWindow::Pic3, ViewWindow::Pic, "Graphics_Options"},
                      CaptionCase{"options_one_row", 1, ViewWindow::Pic, ViewWindow::Pic3, "Graphics_Options"},
                      CaptionCase{"colours_3d", 3, ViewWindow::Pic3, ViewWindow::Pic, "colors"},
                      CaptionCase{"colours_one_row", 1, ViewWindow::Pic, ViewWindow::Pic3, "colors"}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vek
