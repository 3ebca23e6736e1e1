#pragma once
// A small project with the program's services recorded, for the analysis
// parameter windows' controllers.
#include <memory>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/reset.h"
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
        : st(std::make_unique<State>()) {
        auto& s = *st;
        // As the program holds a project: the defaults, then its counts and grid.
        set_default_data(s);
        s.layer_count = 1;
        s.piezo_surface_count = 0;
        s.discontinuity_count = static_cast<std::int16_t>(discontinuities);
        s.material_count = static_cast<std::int16_t>(1 + discontinuities);
        s.layer_piezo_count = 1;
        s.surface_count = 2;
        s.section_x(1) = g.xmin;
        s.section_x(2) = g.xmax;
        set_grid(s, g);
        for (int i = 1; i <= s.grid_rows; ++i)
            for (int j = 1; j <= s.grid_cols; ++j) s.surface_elevation(i, j, 1) = ground;
        s.material_type(1) = kCoulomb;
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
