// A wedge typed into the wedge planes window and solved by Solve > Single Trial
// Surface gives, by every method, the factor of safety that the same planes give
// when the saved project is read back and solved from the command line.
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "params/row_tables.h"
#include "params_fixture.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "shell/result_windows_port.h"
#include "shell/solution_window.h"
#include "shell/solve_command.h"
#include "support/test_support.h"

namespace vek {
namespace {

// A slope across three rows: the ground flat at 10 up to Y 30, rising 1:1 to 40
// at Y 60, flat beyond (cross-sections at X 0 and 20); soil of 20 per unit
// volume with c 5 and phi 30, and discontinuity 1 with c 0 and phi 25.
struct Slope : test::ParamsProject {
    RecordedPointer pointer;
    RecordedResultWindows results;
    SolutionWindow solution;

    Slope() : ParamsProject(test::GridSpec{3, 41, 0, 20, 0, 80}, 1), results(*st), solution(*st) {
        State& s = *st;
        s.project_title = "Wedge";
        s.data_set_title = "typed planes";
        s.input_by = "test";
        for (int sec = 1; sec <= 2; ++sec) test::set_line(s, sec, 1, {{0, 10}, {30, 10}, {60, 40}, {80, 40}});
        s.surface_input_method(1) = kInputCrossSections;
        s.material_names(1) = "Soil";
        s.material_cohesion_vertical(1) = 5;
        s.material_cohesion(1) = 5;
        s.material_friction_angle_vertical(1) = 30;
        s.material_names(2) = "Joint";
        s.material_type(2) = kCoulomb;
        s.material_unit_weight(2) = 20;
        s.material_cohesion(2) = 0;
        s.material_cohesion_vertical(2) = 0;
        s.material_friction_angle(2) = 25;
        s.material_friction_angle_vertical(2) = 25;
        rebuild_all_surfaces(s);
        s.services.pointer = &pointer;
        s.services.results = &results;
        s.services.solution = &solution;
        s.data_set_loaded = kTrue;
    }
};

// A steep back plane through the crest, a base plane on the discontinuity that
// comes out at the toe, and a level plane at the toe's ground.
void type_wedge(WedgePlanesTable& t) {
    const float planes[3][6] = {{10, 62, 40, 60, 0, 0}, {10, 30, 10, 20, 0, 1}, {10, 0, 10, 0, 0, 0}};
    for (const auto& plane : planes)
        for (float v : plane) {
            t.editor().edit_changed(plain_text(v));
            t.editor().key_down(TableKey::Tab);
        }
    t.delete_plane();  // the blank row after the last Tab
}

std::string command_line_factor(const std::filesystem::path& file, const char* method) {
    const std::string path = file.string();
    const char* argv[] = {"vek-solve", path.c_str(), "--method", method, "--surface", "wedge"};
    std::ostringstream out, err;
    const int status = run_solve_command(6, argv, out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("factor_of_safety ", 0) == 0) return line.substr(17);
    return "";
}

TEST(WedgeSolve, TheTypedWedgeSolvesAsTheSavedOne) {
    const char* names[] = {"bishop", "janbu", "spencer", "morgenstern-price"};
    for (std::int16_t method = 1; method <= 4; ++method) {
        Slope p;
        p.st->analysis_method = method;
        WedgePlanesTable t(*p.st);
        t.load();
        type_wedge(t);
        t.continue_build();
        ASSERT_EQ(p.st->plane_count, 3);
        ASSERT_TRUE(p.main.solve_single_trial_enabled);
        solve_single_trial(*p.st);
        const float typed = p.st->factor_of_safety;
        EXPECT_GT(typed, 0.3f) << names[method - 1];
        EXPECT_LT(typed, 5.0f) << names[method - 1];
        EXPECT_GT(p.st->active_column_count, 20);

        test::TempDir dir;
        p.st->services = Services{};
        ASSERT_TRUE(write_data_file(*p.st, dir / "wedge.VEK").ok());
        EXPECT_EQ(command_line_factor(dir / "wedge.VEK", names[method - 1]), plain_text(typed)) << names[method - 1];
        p.st->services.dialogs = &p.dialogs;
        p.st->services.views = &p.views;
        p.st->services.main_window = &p.main;
    }
}

}  // namespace
}  // namespace vek
