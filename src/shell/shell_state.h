#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <optional>
#include <string>

#include "model/arrays.h"
#include "model/project_codes.h"

namespace vek {

enum class ViewWindow;  // render/view_port.h

// What the shown solution was solved under, kept with it when it is solved:
// its report, preview, printout and panel print these, not the project's
// fields, which may move on meanwhile (the rotation angle is set back to 0
// after the solution it turned).
struct SolvedConditions {
    std::int16_t method = 0;        // analysis_method
    std::int16_t surface_type = 0;  // of a single trial (solved_surface_origin)
    float rotation_angle = 0;
    std::int16_t crack_mode = kCrackNone;
    float crack_y = 0, crack_depth = 0, crack_water_percent = 0;
    std::int16_t lateral_balance_answer = 0;  // 6 Yes, 7 No, 0 not asked
    float water_unit_weight = 0;
    float earthquake_acceleration = 0;
};

struct ShellState {
    // 0 until the main window's first activation (which shows the title window), then 1.
    std::int16_t title_shown = 0;

    // True while Solve > Single Trial Surface runs: the solver lets the window
    // system run once per grid row, and the commands that would change the
    // project (or start another solution) are refused meanwhile.
    Flag solution_running = kFalse;
    // The warning and error list shows the input data errors (True) or the
    // solution messages (False).
    Flag errors_show_input = kFalse;
    // Where the last shown solution came from (model/project_codes.h): a single
    // trial, the critical surface of a grid search or of an automatic search.
    std::int16_t solved_surface_origin = kOriginNone;
    SolvedConditions solved_conditions;
    // The negative base normal forces of the last summary, in per cent of the
    // slide weight.
    float negative_normal_percent = 0;

    // The report: where Continue of the report chooser sends it (0 preview,
    // 1 printer, 2 text file) and the drawing window whose picture heads it.
    std::int16_t report_destination = 0;
    std::optional<ViewWindow> report_graphic_window;
    // The page of the report being drawn (1 = the first).
    std::int16_t report_page = 1;
    // Layer materials by kind, counted afresh for every report.
    std::int16_t coulomb_material_count = 0;
    std::int16_t anisotropic_material_count = 0;
    std::int16_t nonlinear_material_count = 0;
};

}  // namespace vek
