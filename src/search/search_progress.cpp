#include "search/search_progress.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "analysis/solution_port.h"
#include "model/data_check.h"
#include "model/main_window_port.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/scoped_value.h"
#include "render/axes.h"
#include "render/isometry.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "search/search_drawings.h"
#include "search/search_evaluator.h"
#include "search/search_picture.h"
#include "search/setup_drawings.h"
#include "shell/result_revision.h"
#include "shell/result_windows_port.h"
#include "shell/solve_command.h"

namespace vek {

namespace {

// The stand-in without a window: it keeps the controls, shows nothing and
// never blocks.
class SilentSearchInfo final : public SearchInfoPort {
public:
    bool loaded() const override { return false; }
    SearchInfoControls& controls() override { return controls_; }
    void controls_changed() override {}
    void show() override {}
    void show_modal() override {}
    void bring_to_front() override {}
    void unload() override {}
    void show_summary() override {}
    void close_main_window() override {}

private:
    SearchInfoControls controls_;
};

// While a search runs, its silent trials answer the solvers' questions
// themselves (their dialogs stand in the state's services); whenever the window
// system runs, the program's own dialogs stand there again, so that the
// commands the user gives meanwhile can say why they are refused.
class ProgramDialogs {
public:
    ProgramDialogs(State& st, DialogService* program) : swap_(st.services.dialogs, program) {}

private:
    ScopedValue<DialogService*> swap_;
};

// The solution window as a search's trials reach it: every call goes to the
// program's solution window; its yields to the window system run with the
// program's dialogs.
class SearchYieldPort final : public SolutionPort {
public:
    SearchYieldPort(State& st, SolutionPort* window, DialogService* dialogs)
        : st_(st), window_(solution_or_silent(window)), dialogs_(dialogs) {}
    void clear_solution_window() override { window_.clear_solution_window(); }
    void draw_active_columns_frame() override { window_.draw_active_columns_frame(); }
    double scale_height() const override { return window_.scale_height(); }
    void draw_column(double y1, double x1, double y2, double x2, long colour) override {
        window_.draw_column(y1, x1, y2, x2, colour);
    }
    void print_iteration(const std::vector<std::string>& lines) override { window_.print_iteration(lines); }
    bool ask_balance_lateral_forces(const std::string& text) override {
        return window_.ask_balance_lateral_forces(text);
    }
    void show_solution_printout() override { window_.show_solution_printout(); }
    void process_events() override {
        ProgramDialogs program(st_, dialogs_);
        window_.process_events();
    }

private:
    State& st_;
    SolutionPort& window_;
    DialogService* dialogs_;
};

void set_readouts_visible(State& st, bool visible) {
    ViewPort& views = views_or_silent(st.services.views);
    views.set_control_visible(ViewWindow::PicSer, "Label3", visible);
    views.set_control_visible(ViewWindow::PicSer, "Label4", visible);
}

// What a search run from the menu shows: the trial values in the progress
// window, the cells, profiles and legend on the search picture, and the pause.
class MenuSearchObserver final : public SearchObserver {
public:
    MenuSearchObserver(State& st, SearchInfoPort& info, DialogService* dialogs)
        : st_(st), info_(info), dialogs_(dialogs) {}

    void show_trial_record(float fs, std::int16_t n, float y, float z, float r, float volume, float columns,
                           float messages, float unbalanced, float weight) override {
        vek::show_trial_record(info_.controls(), fs, n, y, z, r, volume, columns, messages, unbalanced, weight);
        info_.controls_changed();
        ProgramDialogs program(st_, dialogs_);
        info_.let_events_run();
    }
    void draw_trial_profile(const State& context) override {
        if (&context == &st_) vek::draw_trial_profile(st_);
        else vek::draw_trial_profile(st_, context);
    }
    void paint_trial_cell(float y, float z, float width, float height) override {
        vek::paint_trial_cell(st_, y, z, width, height);
    }
    void draw_safety_factor_legend() override { vek::draw_safety_factor_legend(st_); }
    void show_search_end_buttons() override {
        vek::show_search_end_buttons(info_.controls());
        info_.controls_changed();
    }
    void hide_pointer_readouts() override { set_readouts_visible(st_, false); }
    void show_pointer_readouts() override { set_readouts_visible(st_, true); }
    void restore_default_pointer() override { pointer_or_silent(st_.services.pointer).restore(); }
    void wait_at_pause() override {
        // The main window is closing: the pause ends as with Exit, unseen.
        if (st_.search_close_requested != kFalse) {
            st_.search_pause_requested = kFalse;
            return;
        }
        ProgramDialogs program(st_, dialogs_);
        info_.show_modal();
    }
    void resume_after_pause() override { info_.show(); }
    void search_finished(SearchEnd end, int failed_trials) override {
        if (st_.search_close_requested != kFalse) return;
        const std::string text = search_end_message(end, failed_trials);
        if (text.empty()) return;
        ProgramDialogs program(st_, dialogs_);
        dialogs_or_silent(dialogs_).message(text, MessageButtons::Ok, MessageIcon::Information);
    }

private:
    State& st_;
    SearchInfoPort& info_;
    DialogService* dialogs_;  // the program's
};

// The state's solution window replaced by the search's yield port for the
// length of the search.
class YieldPortScope {
public:
    explicit YieldPortScope(State& st)
        : port_(st, st.services.solution, st.services.dialogs), swap_(st.services.solution, &port_) {}

private:
    SearchYieldPort port_;  // before swap_: the state points at it while swap_ lives
    ScopedValue<SolutionPort*> swap_;
};

// The set-up windows that draw on the search picture and change what a search
// reads: closed before a search starts (closing one is its Cancel: an edit not
// continued never reaches the search), so that nothing edits the set-up or
// draws on the picture while the search runs.
constexpr const char* kSetupWindows[] = {window_names::kGridSearchSetup, window_names::kAutoSearchSetup,
                                         window_names::kSingleEllipsoid};

void run_engine(State& st, SearchKind kind, TrialEvaluator& evaluator, SearchObserver& observer) {
    SearchEngine engine(st, evaluator, observer);
    if (kind == SearchKind::Grid) engine.run_grid_search();
    else engine.run_auto_search();
}

}  // namespace

SearchInfoPort& search_info_or_silent(SearchInfoPort* port) {
    static SilentSearchInfo silent;
    return port ? *port : silent;
}

void show_trial_record(SearchInfoControls& c, float fs, std::int16_t trial_number, float centre_y, float centre_z,
                       float radius, float volume, float column_count, float message_count, float unbalanced_force,
                       float weight) {
    const float p = weight == 0.0f ? 0.0f : unbalanced_force / weight * 100.0f;
    c.caption = "   Ellipsoid #" + number_text(trial_number);
    c.values[0] = pattern_text(fs, "###0.000");
    c.values[1] = pattern_text(centre_y, "###0.00");
    c.values[2] = pattern_text(centre_z, "###0.00");
    c.values[3] = pattern_text(radius, "###0.00");
    c.values[4] = pattern_text(volume, "###0.00");
    c.values[5] = pattern_text(column_count, "#####0");
    c.values[6] = pattern_text(message_count, "#####0");
    c.values[7] = pattern_text(p, "###0.00") + "%";
}

std::uint64_t sliding_surface_mark(const State& st) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the bytes
    const auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t k = 0; k < n; ++k) {
            h ^= b[k];
            h *= 1099511628211ull;
        }
    };
    const std::int16_t counts[3] = {st.grid_rows, st.grid_cols, st.surface_count};
    mix(counts, sizeof counts);
    const SurfaceGrid& e = st.surface_elevation;
    const int ns = st.surface_count;
    if (e.empty() || ns < 0 || ns > e.surfaces() || st.grid_rows > e.rows() || st.grid_cols > e.cols()) return h;
    if (st.grid_cols < 1) return h;
    for (int i = 1; i <= st.grid_rows; ++i)
        mix(e.row(ns, i) + 1, static_cast<std::size_t>(st.grid_cols) * sizeof(float));
    // And the tension crack's water thrusts its preparation worked out (the
    // sliding-surface items of the menus clear them).
    const auto rows = static_cast<std::size_t>(st.grid_rows);
    if (st.row_crack_thrust.size() > rows && st.row_crack_thrust_z.size() > rows)
        for (int i = 1; i <= st.grid_rows; ++i) {
            const float thrust[2] = {st.row_crack_thrust(i), st.row_crack_thrust_z(i)};
            mix(thrust, sizeof thrust);
        }
    return h;
}

void show_search_end_buttons(SearchInfoControls& c) {
    c.command1_caption = kTentativeCaption;
    c.command1_visible = true;
    c.continue_exit_visible = false;
    c.summary_visible = true;
}

// ---- the window's events ---------------------------------------------------------

void search_info_loaded_event(State& st, SearchInfoControls& c) {
    st.search_info_loaded = kTrue;
    c = SearchInfoControls{};
    if (st.search_pause_requested != kFalse) {
        // At a pause the window shows the trial recorded last, with its
        // caption, as it did before the pause (nothing when none was recorded
        // yet). The records are only read: a pause never changes what the
        // search finds.
        c.command1_visible = false;
        c.continue_exit_visible = true;
        if (st.current_trial_number > 0)
            show_trial_record(c, st.current_trial_fs, st.current_trial_number, st.current_trial_centre_y,
                              st.current_trial_centre_z, st.current_trial_radius, st.current_trial_volume,
                              st.current_trial_column_count, st.current_trial_message_count,
                              st.current_trial_unbalanced_force, st.current_trial_weight);
    }
}

void search_info_unloaded_event(State& st, double left, double top, double picture_width, double picture_height) {
    st.search_info_loaded = kFalse;
    if (picture_width > 0 && picture_height > 0 && std::isfinite(left) && std::isfinite(top)) {
        st.search_info_left_ratio = static_cast<float>(std::fabs(left / picture_width));
        st.search_info_top_ratio = static_cast<float>(std::fabs(top / picture_height));
    }
}

void search_info_command1(State& st) {
    SearchInfoPort& info = search_info_or_silent(st.services.search_info);
    if (!info.loaded()) return;
    SearchInfoControls& c = info.controls();
    if (c.command1_caption == kTentativeCaption) {
        if (st.search_running != kFalse || st.solution_running != kFalse) return;
        if (!c.command1_visible) return;
        // The data may have changed since the search: its result is then
        // withdrawn, and this window with it.
        withdraw_results_whose_data_changed(st);
        if (!info.loaded()) {
            dialogs_or_silent(st.services.dialogs)
                .message(kSearchResultWithdrawn, MessageButtons::Ok, MessageIcon::Exclamation);
            return;
        }
        const bool changed = !search_current(st);
        if (changed || sliding_surface_mark(st) != c.tentative_surface_mark) {
            // Solving what lies on the grid now would show another surface (or
            // none) as the critical surface of the search. The window stays
            // open with the best trial's values and its summary.
            c.command1_visible = false;
            info.controls_changed();
            dialogs_or_silent(st.services.dialogs)
                .message(changed ? kSearchResultWithdrawn : kTentativeSurfaceGone, MessageButtons::Ok,
                         MessageIcon::Exclamation);
            return;
        }
        solve_tentative_critical_surface(st);
        info.unload();
        return;
    }
    // Pause: only while a search runs and is not at a pause already.
    if (st.search_running == kFalse || paused(c) || !c.command1_visible || st.search_pause_requested != kFalse) return;
    st.search_pause_requested = kTrue;
    info.unload();
}

void search_info_continue(State& st) {
    set_readouts_visible(st, false);
    search_info_or_silent(st.services.search_info).unload();
}

void search_info_exit(State& st) {
    st.search_pause_requested = kFalse;
    search_info_or_silent(st.services.search_info).unload();
}

void search_info_summary(State& st) { search_info_or_silent(st.services.search_info).show_summary(); }

// ---- the commands -----------------------------------------------------------------

void run_search_from_menu(State& st, SearchKind kind, TrialEvaluator* evaluator) {
    if (st.search_running != kFalse || st.solution_running != kFalse) return;
    ScopedValue<Flag> running(st.search_running, kTrue);  // the command starts only when it is kFalse
    ViewPort& views = views_or_silent(st.services.views);
    SearchInfoPort& info = search_info_or_silent(st.services.search_info);
    DialogService& dialogs = dialogs_or_silent(st.services.dialogs);

    // Only a set-up accepted (Continue) for the project in memory is searched.
    if ((kind == SearchKind::Grid ? st.grid_search_accepted : st.auto_search_accepted) == kFalse) {
        dialogs.message(kind == SearchKind::Grid ? kGridSearchNotSetUp : kAutoSearchNotSetUp, MessageButtons::Ok,
                        MessageIcon::Exclamation);
        return;
    }

    // The data checked first: the list of errors shown modally; a fatal error
    // ends the command here, before anything of the search is shown.
    check_input_data(st);
    if (st.input_error_count > 0) {
        st.errors_show_input = kTrue;
        results_or_silent(st.services.results).show_message_list(true);
        if (st.input_error_fatal != kFalse) return;
    }
    for (const char* name : kSetupWindows) views.unload_window(name);
    // The results of the search or solution before are replaced: their lists go.
    info.search_started();
    stamp_search(st);  // the trials, the best and the history are of the project as it is now
    // The trials are built where the sliding surface of the solution on show
    // lies: that solution is no longer the project's.
    withdraw_solution(st);
    withdraw_stale_results(st);
    results_or_silent(st.services.results).close_message_list();

    // The search's settings put in the project: the band range, keep_scale,
    // view_code, the progress window's place, the fixed parts of the trial
    // ellipsoid, the row of the section (kept within the grid) and the
    // automatic search's records.
    begin_search(st, kind);
    // The search picture in front, cleared and captioned; the set-up marks hidden.
    views.show_window(ViewWindow::PicSer);
    views.bring_to_front(ViewWindow::PicSer);
    if (Canvas* c = views.canvas(ViewWindow::PicSer)) c->clear();
    views.set_window_caption(ViewWindow::PicSer,
                             kind == SearchKind::Grid ? kGridSearchResultCaption : kAutoSearchResultCaption);
    hide_search_annotations(st);
    // The progress window shown with Pause, without the summary button.
    info.show();
    {
        SearchInfoControls& c = info.controls();
        c.command1_caption = kPauseCaption;
        c.command1_visible = true;  // also in a window kept open from the search before
        c.summary_visible = false;
        info.controls_changed();
    }
    // The longitudinal section through the centre drawn, without the sliding surface.
    st.hide_sliding_surface = kTrue;
    draw_search_longitudinal_section(st);
    st.hide_sliding_surface = kFalse;
    // The search itself, with the progress window in front: on the evaluator
    // handed in (tests), or on the one made for this project.
    info.bring_to_front();
    MenuSearchObserver observer(st, info, st.services.dialogs);
    try {
        YieldPortScope yields(st);
        if (st.search_close_requested != kFalse) {
            st.search_end_reason = SearchEnd::Stopped;  // closed before the first trial
        } else if (evaluator) {
            run_engine(st, kind, *evaluator, observer);
        } else {
            const std::unique_ptr<TrialEvaluator> own = make_search_evaluator(st);
            run_engine(st, kind, *own, observer);
        }
    } catch (const std::bad_alloc&) {
        st.search_end_reason = SearchEnd::OutOfMemory;
        st.search_best_kept = kFalse;
        st.search_pause_requested = kFalse;
        st.search_stop_requested = kFalse;
        dialogs.message("Not enough memory to go on with the search: it has been stopped.", MessageButtons::Ok,
                        MessageIcon::Critical);
    } catch (const std::exception& e) {
        st.search_end_reason = SearchEnd::Stopped;
        st.search_pause_requested = kFalse;
        st.search_stop_requested = kFalse;
        dialogs.message(std::string("The search stopped: ") + e.what(), MessageButtons::Ok, MessageIcon::Critical);
    }
    // Stamped again as it ends, with all it read and left.
    stamp_search(st);
    const bool best_shown = st.search_end_reason == SearchEnd::Normal || st.search_end_reason == SearchEnd::TrialLimit;
    // The axes drawn on the search picture, in front.
    st.keep_scale = kFalse;
    views.bring_to_front(ViewWindow::PicSer);
    if (Canvas* c = views.canvas(ViewWindow::PicSer)) draw_axes(st, *c, kFalse);
    // The progress window in front when it is open; closed when the search
    // showed no best trial.
    info.bring_to_front();
    if (!best_shown && info.loaded()) info.unload();
    if (info.loaded()) info.search_ended();
    // The pointer read-outs shown again.
    set_readouts_visible(st, true);
    // The isometry of the critical surface drawn, for a three-dimensional model.
    if (best_shown && st.grid_rows > 1 && st.search_close_requested == kFalse) draw_critical_surface_isometry(st);
    // The surface that Tentative Critical Surface is to solve, as it lies now.
    if (best_shown && info.loaded()) info.controls().tentative_surface_mark = sliding_surface_mark(st);
    // Solve's items disabled: a second search needs a new set-up.
    main_window_or_silent(st.services.main_window).set_solve_menu_enabled(false);

    if (st.search_close_requested != kFalse) {
        st.search_close_requested = kFalse;
        st.search_running = kFalse;
        info.close_main_window();
    }
}

bool stop_search_for_exit(State& st) {
    if (st.search_running == kFalse) return false;
    st.search_close_requested = kTrue;
    SearchInfoPort& info = search_info_or_silent(st.services.search_info);
    if (info.loaded() && paused(info.controls())) {
        search_info_exit(st);  // the pause on display ends as with Exit
    } else {
        st.search_pause_requested = kTrue;  // seen at the search's next check
    }
    return true;
}

}  // namespace vek
