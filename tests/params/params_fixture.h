#pragma once
// A small project with the program's services recorded, for the analysis
// parameter windows' controllers.
#include <memory>

#include "model/main_window_port.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"

namespace vek::test {

struct ParamsProject {
    std::unique_ptr<State> st;
    ScriptedDialogs dialogs;
    RecordedViews views;
    RecordedMainWindow main;

    // One layer (the ground flat at `ground`) and `discontinuities`
    // discontinuities on the grid `g`.
    explicit ParamsProject(const GridSpec& g = GridSpec{3, 11, 0, 20, 0, 100}, int discontinuities = 0,
                           float ground = 100)
        : st(make_project(1, 0, g, discontinuities)) {
        auto& s = *st;
        s.max_external_forces = 100;
        s.max_wedge_planes = 10;
        s.max_sections = 25;
        for (int i = 1; i <= s.grid_rows; ++i)
            for (int j = 1; j <= s.grid_cols; ++j) s.surface_elevation(i, j, 1) = ground;
        s.material_type(1) = 1;
        s.material_unit_weight(1) = 20;
        s.material_cohesion(1) = 10;
        s.material_friction_angle(1) = 30;
        s.services.dialogs = &dialogs;
        s.services.views = &views;
        s.services.main_window = &main;
        views.canvases_enabled = false;
    }
    ~ParamsProject() { st->services = Services{}; }
};

}  // namespace vek::test
