/*
 * Writes the two text panels of the solution picture. One is the summary of the last solution:
 * method, factor of safety, totals, and the water, external-force and earthquake lines when these
 * are present. The other is the single-column output for a point clicked on the plan. The lines
 * are first built as plain data and then printed through the results port's canvases, which may be
 * null. column_at maps a plan point to grid node (i, j), and column_results_hold keeps every
 * per-column read within range.
 */
#include "shell/solution_summary.h"

#include <cmath>
#include <optional>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "shell/result_windows_port.h"
#include "shell/solution_window.h"

namespace vek {

namespace {

// An unknown method code gives no line, and the summary then begins with the factor-of-safety
// line.
const char* method_line(int method) {
    switch (method) {
    case kAnalysisBishop: return "  Bishop's Method";
    case kAnalysisJanbu: return "  Janbu Method";
    case kAnalysisSpencer: return "  Spencer's Method";
    case kAnalysisMorgensternPrice: return "  Morgenstern-Price Method";
    default: return nullptr;
    }
}

// Angles of the per-column arrays (radians) in degrees, with 3.14 for pi.
double degrees(float radians) { return static_cast<double>(radians) * 180.0 / 3.14; }

// The grid index of a plan coordinate: (value - low) / step rounded, halves to
// even, + 1; no value when it does not fit a 2-byte integer.
std::optional<int> grid_index(float value, float low, float step) {
    // Example: value 11.25, low 10, step 0.5 gives t = 2.5, which rounds half to even to 2, so the
    // index is 3.
    const float t = (value - low) / step;
    const std::optional<std::int16_t> n = round_to_int16(static_cast<double>(t));
    if (!n) return std::nullopt;
    return static_cast<int>(*n) + 1;
}

// Every per-column array the output reads holds node (i, j).
bool column_results_hold(const State& st, int i, int j) {
    // Only the upper bounds are checked here; column_at has already required that i and j are at
    // least 1.
    auto holds = [i, j](const auto& a) { return i <= a.rows() && j <= a.cols(); };
    return holds(st.col_base_inclination_y) && holds(st.col_base_inclination_x) && holds(st.col_weight) &&
           holds(st.col_base_area) && holds(st.col_normal_stress) && holds(st.col_pore_pressure) &&
           holds(st.col_base_material) && holds(st.col_discontinuity) && holds(st.col_friction_angle) &&
           holds(st.col_cohesion) && holds(st.col_local_fs);
}

std::string material_name(const State& st, long index) {
    // An index below 0 or beyond the array's upper bound gives an empty name instead of a read out
    // of range.
    if (index < 0 || index > decltype(st.material_names)::upper()) return {};
    return st.material_names(static_cast<int>(index));
}

}  // namespace

std::vector<PanelLine> solution_summary_lines(const State& st) {
    // These are the font sizes of the headline lines and of the detail lines.
    constexpr double kLarge = 12, kSmall = 8;
    std::vector<PanelLine> out;
    auto line = [&out](std::string text, double size) { out.push_back({std::move(text), size}); };

    // The method line reads analysis_method as it is now, not solved_conditions.
    if (const char* m = method_line(st.analysis_method)) line(m, kLarge);
    // A failed solution leaves its factor of safety at 0: it has none, and no
    // coefficient lambda either (its messages say why).
    const bool failed = !(st.factor_of_safety > 0.0f);
    if (failed) line(kNoFactorOfSafetyLine, kLarge);
    else line("  Factor of Safety: " + pattern_text(st.factor_of_safety, "####0.00"), kLarge);
    line("", kSmall);
    if (uses_interslice_forces(st.analysis_method) && !failed)
        line("  Coefficient Lambda = " + pattern_text(st.lambda_coefficient, "#0.00"), kSmall);
    line("  Slide Volume: " + pattern_text(st.slide_volume, "####0.00"), kSmall);
    line("  Slide Weight: " + pattern_text(st.slide_weight, "####0.00"), kSmall);
    line("  Unbalanced Force: " + pattern_text(st.unbalanced_lateral_force, "####0.0000"), kSmall);
    line("  Sliding Surface Area: " + pattern_text(st.sliding_surface_area, "####0.00"), kSmall);
    // A count prints through number_text plus one blank, as in the printout.
    line("  Number of Active Columns: " + number_text(st.active_column_count) + " ", kSmall);
    line("  Rotation angle: " + pattern_text(st.rotation_angle, "####0.0"), kSmall);
    line("  Centre Y: " + pattern_text(st.moment_centre_y, "####0.00") +
             "  Z: " + pattern_text(st.moment_centre_z, "####0.00"),
         kSmall);
    // print_solution_summary computes negative_normal_percent before it builds these lines; a
    // direct caller gets whatever value is left in it.
    line("  Negative normal stresses, " + pattern_text(st.negative_normal_percent, "##0") + " % weight", kSmall);
    if (st.toe_water_thrust != 0.0f) {
        line("  Total water thrust", kSmall);
        line("       (toe submergence): " + pattern_text(st.toe_water_thrust, "######0.00"), kSmall);
    }
    if (st.crack_water_thrust != 0.0f) {
        line("  Total water thrust", kSmall);
        line("       (tension crack): " + pattern_text(st.crack_water_thrust, "######0.00"), kSmall);
    }
    if (st.external_force_count > 0) {
        line("  Total external forces:", kSmall);
        // The horizontal total prints with the sign of external_force_horizontal reversed.
        line("       horizontal: " + pattern_text(-st.external_force_horizontal, "######0.00"), kSmall);
        line("       vertical:   " + pattern_text(st.external_force_vertical, "######0.00"), kSmall);
    }
    if (st.earthquake_acceleration != 0.0f)
        line("  Hor. Earthquake Accel.: " + pattern_text(st.earthquake_acceleration, "####0.00"), kSmall);
    return out;
}

void print_solution_summary(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    // The two read-outs are made visible even when there is no summary panel.
    views.set_control_visible(ViewWindow::PicSol, kReadoutX, true);
    views.set_control_visible(ViewWindow::PicSol, kReadoutY, true);

    // A zero or negative slide weight keeps the previous percentage, so there is no division by
    // zero. Example: force 50 and weight 1000 give 5 %.
    if (st.slide_weight > 0.0f) st.negative_normal_percent = 100.0f * st.negative_normal_force / st.slide_weight;
    if (Canvas* c = results_or_silent(st.services.results).summary_panel()) {
        c->clear();
        // Printing starts at the top-left of the canvas's scale, after the canvas is cleared.
        c->set_current(c->scale_left(), c->scale_top());
        // A line wider than the panel goes on below, whole ("No Factor of
        // Safety: the solution failed" in its large type, a long name).
        for (const PanelLine& l : solution_summary_lines(st)) {
            c->set_font_size(l.font_size);
            c->print_wrapped(l.text);
        }
    }

    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    // A rotation of the direction of sliding applies to one shown solution.
    if (st.rotation_angle != 0.0f) {
        // The angle is reset only after the lines are printed, so the summary still shows the
        // angle it was solved under; the Solve menu is disabled.
        st.rotation_angle = 0.0f;
        main.set_solve_menu_enabled(false);
    }
    // A solution with toe water thrust also disables the Solve menu, and nothing here enables it
    // again.
    if (st.toe_water_thrust != 0.0f) main.set_solve_menu_enabled(false);
}

// p is the Y coordinate and gives the column j; q is the X coordinate and gives the row i, except
// that a one-row grid always gives row 1 whatever q is. i and j may be written even when the node
// is outside the grid and the result is false.
bool column_at(const State& st, float p, float q, int& i, int& j) {
    const std::optional<int> col = grid_index(p, st.grid_ymin, st.grid_dy);
    const std::optional<int> row = st.grid_rows == 1 ? std::optional<int>(1) : grid_index(q, st.grid_xmin, st.grid_dx);
    if (!col || !row) return false;
    i = *row;
    j = *col;
    return i >= 1 && i <= st.grid_rows && j >= 1 && j <= st.grid_cols;
}

std::vector<std::string> single_column_lines(const State& st, float p, float q) {
    std::vector<std::string> out;
    out.emplace_back("");
    out.emplace_back("   SINGLE COLUMN OUTPUT");
    out.push_back("   AT X = " + pattern_text(q, "####0.0") + "  Y = " + pattern_text(p, "####0.0"));
    out.emplace_back("");
    int i = 0, j = 0;
    // The heading and the coordinates are printed even for a point outside the grid or outside the
    // arrays.
    if (!column_at(st, p, q, i, j) || !column_results_hold(st, i, j)) return out;

    out.emplace_back("   Angle of Sliding Surface (degrees):");
    out.push_back("      Longitudinal:  " + pattern_text(degrees(st.col_base_inclination_y(i, j)), "####0.00"));
    out.push_back("      Transverse:    " + pattern_text(degrees(st.col_base_inclination_x(i, j)), "####0.00"));
    out.emplace_back("");
    const float area = st.col_base_area(i, j);
    // The total vertical stress line is skipped when the base area is zero.
    if (area > 0.0f) out.push_back("   Total Vertical Stress:  " + pattern_text(st.col_weight(i, j) / area, "####0.0"));
    out.push_back("   Normal Stress:           " + pattern_text(st.col_normal_stress(i, j), "####0.0"));
    out.push_back("   Pore Pressure:           " + pattern_text(st.col_pore_pressure(i, j), "####0.0"));
    out.emplace_back("");

    const int disc = st.col_discontinuity(i, j);
    const float material = st.col_base_material(i, j);
    // A discontinuity of 0 together with a material of 0 marks a column outside the sliding mass,
    // and the output stops here.
    if (disc == 0 && material == 0.0f) return out;  // outside the sliding mass
    if (disc < 1) {
        // The material number is stored as a float. It is rounded half to even, and a non-finite
        // value or a value of a million or more becomes -1, which gives an empty name.
        const double m = round_half_even(static_cast<double>(material));
        out.push_back("   Material:         " +
                      material_name(st, std::isfinite(m) && std::fabs(m) < 1e6 ? static_cast<long>(m) : -1));
    } else {
        // Discontinuity names follow the layer names: with layer_count 3 and disc 2, the name is
        // material_names(5).
        out.push_back("   Discontinuity: " + material_name(st, static_cast<long>(st.layer_count) + disc));
    }
    out.push_back("   Friction Angle:  " + pattern_text(degrees(st.col_friction_angle(i, j)), "####0.0"));
    out.push_back("   Cohesion:        " + pattern_text(st.col_cohesion(i, j), "####0.0"));
    out.emplace_back("");
    out.push_back("   Local F. of S.:   " + pattern_text(st.col_local_fs(i, j), "####0.00"));
    if (uses_interslice_forces(st.analysis_method)) {
        // The f function is read from surface slot surface_count + 1; when the slot or node is out
        // of range, 0 is printed.
        const int slot = st.surface_count + 1;
        const auto& z = st.surface_elevation;
        const float f = slot >= 0 && slot <= z.surfaces() && i <= z.rows() && j <= z.cols() ? z(i, j, slot) : 0.0f;
        out.push_back("   f function:   " + pattern_text(f, "####0.00"));
    }
    return out;
}

void print_single_column_output(State& st, float p, float q) {
    ViewPort& views = views_or_silent(st.services.views);
    // The column panel is made visible only when it is hidden, and the hint is hidden every time.
    if (!views.control_visible(ViewWindow::PicSol, kColumnPanel))
        views.set_control_visible(ViewWindow::PicSol, kColumnPanel, true);
    views.set_control_visible(ViewWindow::PicSol, kColumnHint, false);
    const std::vector<std::string> lines = single_column_lines(st, p, q);
    if (Canvas* c = results_or_silent(st.services.results).column_panel()) {
        c->clear();
        c->set_current(c->scale_left(), c->scale_top());
        for (const std::string& l : lines) c->print_wrapped(l);
    }
    // The full output ends with the default pointer; a click outside the grid or
    // the sliding mass stops before.
    int i = 0, j = 0;
    // This repeats the tests of single_column_lines, so the pointer is restored only when the full
    // output was printed.
    if (column_at(st, p, q, i, j) && column_results_hold(st, i, j) &&
        (st.col_discontinuity(i, j) != 0 || st.col_base_material(i, j) != 0.0f))
        pointer_or_silent(st.services.pointer).restore();
}

}  // namespace vek
