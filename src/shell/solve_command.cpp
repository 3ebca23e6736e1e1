#include "shell/solve_command.h"

#include <exception>
#include <new>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/data_check.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/scoped_value.h"
#include "render/section_window.h"
#include "render/view_port.h"
#include "shell/result_windows_port.h"
#include "shell/solution_summary.h"
#include "shell/solution_window.h"

namespace vek {

namespace {

// The solution picture shown, raised, captioned and cleared; the surface
// checked and solved, shown; the result summary; the solution messages; the
// printout brought to the front.
void solve_on_picture(State& st, std::int16_t origin, bool modal_messages) {
    ResultWindowsPort& results = results_or_silent(st.services.results);
    ViewPort& views = views_or_silent(st.services.views);

    st.solved_surface_origin = origin;
    // The solution before is replaced; this one is stamped once it is over,
    // with what it read (the rotation angle it turned is set back to 0 then).
    st.solution_stamped = false;
    record_solved_conditions(st);
    st.show_solution = kTrue;
    views.show_window(ViewWindow::PicSol);
    views.bring_to_front(ViewWindow::PicSol);
    views.set_window_caption(ViewWindow::PicSol, kActiveColumnsCaption);
    if (Canvas* c = views.canvas(ViewWindow::PicSol)) c->clear();
    st.keep_scale = kFalse;

    check_sliding_surface(st);
    st.lateral_balance_answer = 0;  // asked by this solution, or not at all
    run_solver(st);
    st.show_solution = kFalse;  // so that no later silent solution draws or asks
    st.solved_conditions.lateral_balance_answer = st.lateral_balance_answer;
    print_solution_summary(st);
    stamp_solution(st);  // what is shown is of the project as it is now

    if (st.solution_message_count > 0) {
        st.errors_show_input = kFalse;
        results.show_message_list(modal_messages);
    } else {
        results.close_message_list();  // the list of the solution before
    }
    results.bring_solution_printout_to_front();
}

void solve_shown(State& st) {
    check_input_data(st);
    if (st.input_error_count > 0) {
        st.errors_show_input = kTrue;
        results_or_silent(st.services.results).show_message_list(true);
        if (st.input_error_fatal != kFalse) return;
    }
    // The surface solved is the one its set-up builds on the project as it is
    // now: a tension crack, a hard layer, a layer top or the unit weight of
    // water changed since it was built reach the solution.
    const std::uint64_t drawn = sliding_surface_digest(st);
    if (const std::string why = build_sliding_surface_again(st); !why.empty()) {
        dialogs_or_silent(st.services.dialogs).message(why, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    if (sliding_surface_digest(st) != drawn) redraw_sliding_surface_view(st);
    solve_on_picture(st, kOriginSingleTrial, true);
}

}  // namespace

// The drawing of the sliding surface that lies open (the isometry of the
// sliding surface, or the longitudinal section of a one-row model) drawn again
// where it stands, for a surface built again other than it was drawn: the
// report takes its picture from it. Nothing is brought to the front, and the
// main window keeps its caption.
void redraw_sliding_surface_view(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    const std::string caption = main.caption();
    {
        const ScopedValue<Flag> quiet(st.redraw_without_show, kTrue);
        if (st.grid_rows > 1) {
            if (views.window_loaded(ViewWindow::Pic3) && st.isometry_surface == st.surface_count)
                views.draw_isometry(st.surface_count);
        } else if (views.window_loaded(ViewWindow::Pic) && views.window_caption(ViewWindow::Pic) == kPicLongitudinal) {
            views.draw_longitudinal_section();
        }
    }
    main.set_caption(caption);
}

namespace {

// Runs `solve` with solution_running set; a failure that escapes the solver is
// reported and leaves a factor of safety of 0.
template <class F>
void run_guarded(State& st, F solve) {
    if (st.solution_running != kFalse) return;
    ScopedValue<Flag> running(st.solution_running, kTrue);  // back to kFalse whatever the way out
    try {
        solve();
    } catch (const std::bad_alloc&) {
        st.show_solution = kFalse;
        st.factor_of_safety = 0.0f;
        pointer_or_silent(st.services.pointer).restore();
        dialogs_or_silent(st.services.dialogs)
            .message("Not enough memory to solve this surface.", MessageButtons::Ok, MessageIcon::Critical);
    } catch (const std::exception& e) {
        st.show_solution = kFalse;
        st.factor_of_safety = 0.0f;
        pointer_or_silent(st.services.pointer).restore();
        dialogs_or_silent(st.services.dialogs)
            .message(std::string("The solution stopped: ") + e.what(), MessageButtons::Ok, MessageIcon::Critical);
    }
}

}  // namespace

void record_solved_conditions(State& st) {
    SolvedConditions& c = st.solved_conditions;
    c.method = st.analysis_method;
    c.surface_type = st.surface_type;
    c.rotation_angle = st.rotation_angle;
    c.crack_mode = st.tension_crack_mode;
    c.crack_y = st.tension_crack_y;
    c.crack_depth = st.tension_crack_depth;
    c.crack_water_percent = st.tension_crack_water_percent;
    c.lateral_balance_answer = 0;
    c.water_unit_weight = st.water_unit_weight;
    c.earthquake_acceleration = st.earthquake_acceleration;
}

void run_solver(State& st) {
    if (uses_interslice_forces(st.analysis_method)) solve_spencer_morgenstern_price(st);
    else solve_bishop_janbu(st);
}

void solve_single_trial(State& st) {
    run_guarded(st, [&st] { solve_shown(st); });
}

void solve_tentative_critical_surface(State& st) {
    // By the kind of the search that left the surface, not by the view on show.
    const std::int16_t origin = st.search_kind_code == kViewAutoSearch ? kOriginAutoSearch : kOriginGridSearch;
    run_guarded(st, [&st, origin] { solve_on_picture(st, origin, false); });
}

}  // namespace vek
