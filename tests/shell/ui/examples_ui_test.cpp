// The example projects opened in the program as a user opens them (File > Open,
// started in the examples folder) and solved from the Solve menu: the general
// surface is ready to solve once its project is open, the layered slope after
// the single-ellipsoid window's Continue; the program's factor of safety is the
// one vek-solve prints for the file, by Bishop's and by Spencer's method.
// Screenshots (VEK_SCREENSHOT_DIR): example_general_surface.png,
// example_slope_3d_layers.png.
#include <QAction>
#include <QMenuBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "shell/main_commands.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/result_windows.h"
#include "support/command_project.h"
#include "support/solving_program_fixture.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

class ExamplesInTheProgram : public test::ExamplesProgramFixture {
protected:
    // vek-solve's factor of safety for the example.
    static std::string vek_solve(const std::string& file, const char* method, bool from_file) {
        std::vector<std::string> args{file, "--method", method};
        if (from_file) args.insert(args.end(), {"--surface", "file"});
        const test::ToolRun r = test::run_tool(run_solve_command, "vek-solve", args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.values.count("factor_of_safety") ? r.values.at("factor_of_safety") : std::string{};
    }
};

TEST_F(ExamplesInTheProgram, GeneralSurfaceIsReadyToSolveOnceOpen) {
    open_example("general-surface.VEK");
    EXPECT_EQ(st->sliding_surface_from_grid_file, kTrue);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_EQ(plain_text(solve_from_menu()), vek_solve("general-surface.VEK", "bishop", true));
    save_shot("example_general_surface.png");
    choose_method(kMethodSpencer);
    EXPECT_EQ(plain_text(solve_from_menu()), vek_solve("general-surface.VEK", "spencer", true));
}

TEST_F(ExamplesInTheProgram, LayeredSlopeSolvesItsStoredEllipsoid) {
    open_example("slope-3d-layers.VEK");
    ASSERT_TRUE(main->click("Edit_Sliding_surface_ellipsoid"));
    settle();
    vek_ellipsoid* e = registry.find<vek_ellipsoid>();
    ASSERT_TRUE(e);
    test::mouse_click(e->menu_bar(), e->menu_bar()->actionGeometry(e->action(vek_ellipsoid::kContinue)).center());
    settle();
    ASSERT_EQ(st->surface_type, 1);
    EXPECT_EQ(plain_text(solve_from_menu()), vek_solve("slope-3d-layers.VEK", "bishop", false));
    save_shot("example_slope_3d_layers.png");
    choose_method(kMethodSpencer);
    EXPECT_EQ(plain_text(solve_from_menu()), vek_solve("slope-3d-layers.VEK", "spencer", false));
}

}  // namespace
}  // namespace vek
