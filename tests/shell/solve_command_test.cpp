// Solve > Single Trial Surface from the command through to the summary: a
// two-dimensional circle in a frictionless slope whose factor of safety,
// volume, weight, base area, active columns and negative normal share are
// worked out here column by column; data-check errors that stop the command and
// ones that do not; the warnings after the solution; Esc during a Spencer
// solution; a second start while the solver lets the window system run; and the
// printout in both of its forms.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "analysis/sliding_surface.h"
#include "analysis/slope_fixtures.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/result_windows_port.h"
#include "shell/solution_printout.h"
#include "shell/solution_summary.h"
#include "shell/solution_window.h"
#include "shell/solve_command.h"

namespace vek {
namespace {

struct Program {
    explicit Program(State& s) : st(s), results(s), solution(s) {
        st.services.main_window = &main_window;
        st.services.pointer = &pointer;
        st.services.views = &views;
        st.services.results = &results;
        st.services.solution = &solution;
        st.services.dialogs = &dialogs;
        main_window.solve_menu_enabled = true;
    }
    ~Program() { st.services = Services{}; }
    // The texts printed into the summary panel since its last clear.
    std::vector<std::string> summary() {
        std::vector<std::string> out;
        for (const CanvasRecord& r : results.summary().records()) {
            if (r.op == CanvasOp::Clear) out.clear();
            if (r.op == CanvasOp::Text) out.push_back(r.text);
        }
        return out;
    }
    bool called(const std::vector<std::string>& calls, const std::string& what) {
        for (const std::string& c : calls)
            if (c == what) return true;
        return false;
    }

    State& st;
    RecordedMainWindow main_window;
    RecordedPointer pointer;
    RecordedViews views;
    RecordedResultWindows results;
    SolutionWindow solution;
    ScriptedDialogs dialogs;
};

// The circle of radius 30 about (Y 50, Z 45) in the slope z = 0.5 y, c = 20,
// phi = 0, unit weight 18, one row of columns 0.5 apart (5 apart with 21
// columns).
std::unique_ptr<State> circle_project(int cols = 201, float cohesion = 20) {
    auto st = test::half_slope_circle(cols, cohesion);
    st->material_names(1) = "Clay";
    st->sliding_surface_defined = kTrue;
    st->factor_of_safety = 7;  // left by an earlier solution
    return st;
}

// The circle's results worked column by column. With phi = 0 the base normal
// forces pass through the centre, so F = sum c A R / sum W (y - 50) at once;
// the normal force of a column is N = (W - c A sin(a) / F) / cos(a).
struct Worked {
    double fs = 0, volume = 0, weight = 0, area = 0, negative = 0;
    int columns = 0;
};

Worked work_circle(double spacing, int cols, double c = 20) {
    Worked w;
    std::vector<double> weights, areas, sines, cosines;
    double resisting = 0, driving = 0;
    for (int j = 1; j <= cols; ++j) {
        const double y = (j - 1) * spacing, dy = y - 50;
        if (std::fabs(dy) >= 30) continue;
        const double h = std::sqrt(30 * 30 - dy * dy), zs = 45 - h, zg = 0.5 * y;
        if (zg - zs < 0.001) continue;
        const double a = std::atan(dy / h), area = spacing / std::cos(a), wj = 18 * (zg - zs) * spacing;
        resisting += c * area * 30;
        driving += wj * dy;
        w.volume += (zg - zs) * spacing;
        w.weight += wj;
        w.area += area;
        ++w.columns;
        weights.push_back(wj);
        areas.push_back(area);
        sines.push_back(std::sin(a));
        cosines.push_back(std::cos(a));
    }
    w.fs = resisting / driving;
    for (std::size_t s = 0; s < weights.size(); ++s) {
        const double n = (weights[s] - c * areas[s] * sines[s] / w.fs) / cosines[s];
        if (n < 0) w.negative -= n;
    }
    return w;
}

// A value as the program writes a 4-byte result: first to seven significant
// digits, then in the format.
std::string formatted(const char* format, double v) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.7g", v);
    char text[128];
    std::snprintf(text, sizeof text, format, std::strtod(digits, nullptr));
    return text;
}

DialogExpectation message(const std::string& text, MessageButtons buttons, std::optional<MessageIcon> icon,
                          const std::string& title, MessageAnswer answer, bool exact) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.exact = exact;
    e.buttons = buttons;
    e.icon = icon;
    e.title = title;
    e.answer = answer;
    return e;
}

TEST(SingleTrial, FromTheCommandToTheSummary) {
    auto st = circle_project();
    Program p(*st);
    st->keep_scale = kTrue;
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");

    const Worked w = work_circle(0.5, 201);
    ASSERT_GT(w.negative, 0) << "the circle should have columns pulled at its head";
    const std::vector<std::string> expected = {
        "  Bishop's Method",
        formatted("  Factor of Safety: %.2f", w.fs),
        formatted("  Slide Volume: %.2f", w.volume),
        formatted("  Slide Weight: %.2f", w.weight),
        "  Unbalanced Force: 0.0000",
        formatted("  Sliding Surface Area: %.2f", w.area),
        "  Number of Active Columns:  " + std::to_string(w.columns) + " ",
        "  Rotation angle: 0.0",
        "  Centre Y: 50.00  Z: 45.00",
        formatted("  Negative normal stresses, %.0f %% weight", 100 * w.negative / w.weight),
    };
    EXPECT_EQ(p.summary(), expected);
    EXPECT_NEAR(st->factor_of_safety, w.fs, 1e-4 * w.fs);

    // The window: shown, raised and captioned, its frame and one box per active column.
    EXPECT_EQ(p.views.window_caption(ViewWindow::PicSol), "PLAN OF ACTIVE COLUMNS");
    EXPECT_EQ(p.views.calls, (std::vector<std::string>{"show vek_picsol", "front vek_picsol"}));
    std::size_t boxes = 0;
    for (const CanvasRecord& r : p.views.recording(ViewWindow::PicSol)->records_of(CanvasOp::Box))
        boxes += r.fill_style == FillStyle::Solid ? 1 : 0;
    EXPECT_EQ(boxes, static_cast<std::size_t>(w.columns));
    EXPECT_TRUE(p.views.control_visible(ViewWindow::PicSol, kReadoutX));
    EXPECT_TRUE(p.views.control_visible(ViewWindow::PicSol, kReadoutY));
    EXPECT_TRUE(p.views.control_visible(ViewWindow::PicSol, kColumnHint));

    // No list (no messages: one left open from before is closed), the printout
    // raised last.
    EXPECT_EQ(p.results.calls, (std::vector<std::string>{"close_message_list", "bring_solution_printout_to_front"}));
    EXPECT_EQ(st->solved_surface_origin, 1);
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_EQ(st->keep_scale, kFalse);
    EXPECT_EQ(st->solution_running, kFalse);
    EXPECT_EQ(st->view_code, kViewSolutionPlot);
    EXPECT_FALSE(p.pointer.is_busy());
    EXPECT_TRUE(p.main_window.solve_menu_enabled);

    // Bishop's method without balancing has no printout: the window closes.
    const PrintoutText printout = solution_printout_text(*st);
    EXPECT_TRUE(printout.lines.empty());
}

TEST(SingleTrial, FatalDataErrorStopsBeforeTheSolution) {
    auto st = circle_project();
    st->material_unit_weight(1) = 0;  // a soil without weight
    Program p(*st);
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    ASSERT_EQ(p.results.lists.size(), 1u);
    const RecordedResultWindows::ShownList& list = p.results.lists[0];
    EXPECT_TRUE(list.modal);
    EXPECT_TRUE(list.input_errors);
    EXPECT_EQ(list.caption, " 1 data input errors were found");
    EXPECT_EQ(list.entries, std::vector<std::string>{"Material # 1: properties incorrect!"});
    // Nothing solved, the solution window not opened.
    EXPECT_EQ(st->factor_of_safety, 7.0f);
    EXPECT_TRUE(p.views.calls.empty());
    EXPECT_EQ(p.views.recording(ViewWindow::PicSol)->records().size(), 0u);
    EXPECT_EQ(p.results.calls, std::vector<std::string>{"message_list modal"});
    EXPECT_EQ(st->solution_running, kFalse);
    EXPECT_EQ(st->show_solution, kFalse);
}

// The ground named a grid file that could not be read when the project was
// opened: the data check refuses to solve on it.
TEST(SingleTrial, GroundWhoseGridFileWasNotReadStopsBeforeTheSolution) {
    auto st = circle_project();
    st->surface_input_method(1) = kInputGridFile;
    st->surface_grd_file(1) = "ground.grd";
    st->surface_grd_unread(1) = kTrue;
    Program p(*st);
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    ASSERT_EQ(p.results.lists.size(), 1u);
    EXPECT_TRUE(p.results.lists[0].modal);
    EXPECT_EQ(
        p.results.lists[0].entries,
        std::vector<std::string>{
            "Ground: the grid file ground.grd was not read. Use 'Edit Stratigraphic Layer Surfaces' to correct."});
    EXPECT_EQ(st->factor_of_safety, 7.0f);
    EXPECT_EQ(p.views.recording(ViewWindow::PicSol)->records().size(), 0u);

    // Read since: the same project solves.
    st->surface_grd_unread(1) = kFalse;
    solve_single_trial(*st);
    EXPECT_NE(st->factor_of_safety, 7.0f);
    EXPECT_GT(st->factor_of_safety, 0.0f);
}

TEST(SingleTrial, DataWarningsAreListedThenTheSolutionRuns) {
    auto st = circle_project();
    st->discontinuity_count = 1;  // used by no wedge plane
    st->material_count = 2;
    st->material_type(2) = kCoulomb;
    st->material_cohesion(2) = 5;
    Program p(*st);
    bool running_while_listed = false;
    p.results.on_message_list = [&] { running_while_listed = st->solution_running != kFalse; };
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_TRUE(running_while_listed);
    ASSERT_EQ(p.results.lists.size(), 1u);
    EXPECT_EQ(p.results.lists[0].caption, " 1 data input errors were found");
    EXPECT_EQ(p.results.lists[0].entries,
              std::vector<std::string>{"Discontinuity # 1 is not associated with any part of the sliding surface."});
    EXPECT_EQ(p.results.calls, (std::vector<std::string>{"message_list modal", "close_message_list",
                                                         "bring_solution_printout_to_front"}));
    const Worked w = work_circle(0.5, 201);
    EXPECT_NEAR(st->factor_of_safety, w.fs, 1e-4 * w.fs);
    EXPECT_EQ(st->errors_show_input, kTrue);
}

TEST(SingleTrial, SolutionWarningsShownAfterTheSummary) {
    auto st = circle_project(21);  // 5 apart: fewer than 40 active columns
    Program p(*st);
    std::vector<std::string> summary_when_listed;
    p.results.on_message_list = [&] { summary_when_listed = p.summary(); };
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    ASSERT_EQ(p.results.lists.size(), 1u);
    const RecordedResultWindows::ShownList& list = p.results.lists[0];
    EXPECT_TRUE(list.modal);
    EXPECT_FALSE(list.input_errors);
    EXPECT_EQ(list.caption, " 1 warnings and errors issued for this trial surface");
    EXPECT_EQ(list.entries, std::vector<std::string>{"LESS THAN  40 ACTIVE COLUMNS FOR THIS SURFACE"});
    ASSERT_FALSE(summary_when_listed.empty());
    const Worked w = work_circle(5, 21);
    EXPECT_EQ(summary_when_listed[1], formatted("  Factor of Safety: %.2f", w.fs));
    EXPECT_EQ(p.results.calls, (std::vector<std::string>{"message_list modal", "bring_solution_printout_to_front"}));
}

TEST(SingleTrial, EscDuringSpencerAbortsWithFactorZero) {
    auto st = circle_project();
    st->analysis_method = kAnalysisSpencer;
    Program p(*st);
    // Esc on the column panel sets the request while the solver lets the window
    // system run (the third row-yield: the third iteration of one row).
    p.results.on_yield = [&](int n) {
        if (n == 3) st->solution_abort_requested = kTrue;
    };
    p.dialogs.expect(message("This solution has been aborted!", MessageButtons::Ok, MessageIcon::Exclamation, "VEK",
                             MessageAnswer::Ok, true));
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    const std::vector<std::string> summary = p.summary();
    ASSERT_GE(summary.size(), 3u);
    EXPECT_EQ(summary[0], "  Spencer's Method");
    // Aborted, it has no factor of safety: none is shown, nor a lambda. The
    // line, in large type, is wider than the panel: it goes on below, whole
    // (it used to end at the panel's edge, "... the sol").
    EXPECT_EQ(summary[1] + " " + summary[2].substr(2), kNoFactorOfSafetyLine);
    for (const CanvasRecord& r : p.results.summary().records_of(CanvasOp::Text))
        EXPECT_LE(r.px2, static_cast<double>(p.results.summary().pixel_width())) << r.text;
    for (const std::string& line : summary) EXPECT_EQ(line.find("Lambda"), std::string::npos) << line;
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_EQ(st->show_solution, kFalse);
    // The aborted solver shows no printout; the command only raises it.
    EXPECT_FALSE(p.called(p.results.calls, "show_solution_printout"));
    EXPECT_EQ(p.results.calls.back(), "bring_solution_printout_to_front");
}

// The published slope of Fredlund and Krahn (1977): face from Y 30 at 20 up to
// Y 110 at 60, circle of radius 80 about (Y 50, Z 90), c' 600 psf, phi' 20
// degrees, 120 pcf, dry; Spencer's factor of safety 2.073.
std::unique_ptr<State> fredlund_krahn_project() {
    auto st = test::fredlund_krahn_project(0, 1);
    st->material_cohesion_vertical(1) = 600;
    st->material_friction_angle_vertical(1) = 20;
    st->sliding_surface_defined = kTrue;
    return st;
}

TEST(SingleTrial, SpencerSolutionShowsItsIndices) {
    auto st = fredlund_krahn_project();
    st->analysis_method = kAnalysisSpencer;
    Program p(*st);
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_NEAR(st->factor_of_safety, 2.073, 0.01 * 2.073);
    const std::vector<std::string> summary = p.summary();
    ASSERT_GE(summary.size(), 3u);
    EXPECT_EQ(summary[0], "  Spencer's Method");
    EXPECT_EQ(summary[1], formatted("  Factor of Safety: %.2f", st->factor_of_safety));
    EXPECT_EQ(summary[2], formatted("  Coefficient Lambda = %.2f", st->lambda_coefficient));
    EXPECT_EQ(summary[9], "  Centre Y: 50.00  Z: 90.00");
    EXPECT_EQ(p.results.calls, (std::vector<std::string>{"show_solution_printout", "close_message_list",
                                                         "bring_solution_printout_to_front"}));
    const PrintoutText printout = solution_printout_text(*st);
    EXPECT_EQ(printout.caption, "SOLUTION ACCEPTABILITY INDICES");
    ASSERT_EQ(printout.lines.size(), 17u);  // with the thrust-line lines of a one-row model
    EXPECT_EQ(printout.lines[2].text, "SPENCER'S METHOD");
    EXPECT_EQ(printout.lines.back().text, formatted("FACTOR OF SAFETY   = %.2f", st->factor_of_safety));
}

TEST(SingleTrial, CannotBeStartedTwice) {
    auto st = circle_project();
    Program p(*st);
    int nested = 0;
    bool running = true;
    p.results.on_yield = [&](int n) {
        running = running && st->solution_running != kFalse;
        if (n == 1 || n == 2) {
            ++nested;
            solve_single_trial(*st);  // a second Solve > Single Trial Surface meanwhile
        }
    };
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(nested, 2);
    EXPECT_TRUE(running);
    EXPECT_EQ(st->solution_running, kFalse);
    // One solution: one frame, one summary, one printout raise.
    EXPECT_EQ(p.results.calls, (std::vector<std::string>{"close_message_list", "bring_solution_printout_to_front"}));
    EXPECT_EQ(p.views.recording(ViewWindow::PicSol)->count(CanvasOp::Clear), 2u);  // the command's and the frame's
    const Worked w = work_circle(0.5, 201);
    EXPECT_NEAR(st->factor_of_safety, w.fs, 1e-4 * w.fs);
}

TEST(SingleTrial, BalancedBishopShowsTheLateralTotals) {
    auto st = test::asymmetric_sphere();
    Program p(*st);
    p.dialogs.expect(message("DO YOU WISH TO BALANCE LATERAL FORCES ?", MessageButtons::YesNo, std::nullopt, "WARNING",
                             MessageAnswer::Yes, false));
    solve_single_trial(*st);
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(st->lateral_balancing, 1.0f);
    ASSERT_GE(p.results.calls.size(), 2u);
    EXPECT_TRUE(p.called(p.results.calls, "show_solution_printout"));
    EXPECT_EQ(p.results.calls.back(), "bring_solution_printout_to_front");
    const PrintoutText printout = solution_printout_text(*st);
    EXPECT_EQ(printout.caption, "LATERAL EQUILIBRIUM ESTABLISHED");
    ASSERT_EQ(printout.lines.size(), 10u);
    EXPECT_EQ(printout.lines[4].text,
              "Weight of Sliding Body .................................. = " + formatted("%.2f", st->slide_weight));
}

}  // namespace
}  // namespace vek
