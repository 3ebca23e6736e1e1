#include "search/trial_evaluator.h"

#include <cmath>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/state.h"
#include "render/force_arrows.h"

namespace vek {

bool usable_factor_of_safety(float fs) { return fs > 0.0f && std::isfinite(fs); }

// The solution window as a silent trial sees it: only the yield goes through,
// throttled by time, and an abort request that came in with it is dropped.
class StateTrialEvaluator::Port final : public SolutionPort {
public:
    Port(SolutionPort& window, State& ctx, std::chrono::milliseconds interval)
        : window_(window), ctx_(ctx), interval_(interval) {}
    void clear_solution_window() override {}
    void draw_active_columns_frame() override {}
    double scale_height() const override { return window_.scale_height(); }
    void draw_column(double, double, double, double, long) override {}
    void print_iteration(const std::vector<std::string>&) override {}
    bool ask_balance_lateral_forces(const std::string&) override { return false; }
    void show_solution_printout() override {}
    void process_events() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_) return;
        window_.process_events();
        last_ = std::chrono::steady_clock::now();
        ctx_.solution_abort_requested = kFalse;
    }

private:
    SolutionPort& window_;
    State& ctx_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Dialogs of a silent trial: nothing is shown; questions take their cancelling
// answer.
class StateTrialEvaluator::Dialogs final : public DialogService {
public:
    MessageAnswer message(const std::string&, MessageButtons buttons, MessageIcon, const std::string&) override {
        return cancelling_answer(buttons);
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override {}
};

StateTrialEvaluator::StateTrialEvaluator(State& context, std::chrono::milliseconds yield_interval)
    : ctx_(context) {
    saved_port_ = ctx_.services.solution;
    saved_dialogs_ = ctx_.services.dialogs;
    port_ = std::make_unique<Port>(solution_or_silent(saved_port_), ctx_, yield_interval);
    dialogs_ = std::make_unique<Dialogs>();
    ctx_.services.solution = port_.get();
    ctx_.services.dialogs = dialogs_.get();
}

StateTrialEvaluator::~StateTrialEvaluator() {
    ctx_.services.solution = saved_port_;
    ctx_.services.dialogs = saved_dialogs_;
}

void StateTrialEvaluator::build_surface(float centre_y, float centre_z, float radius) {
    ctx_.trial_centre_y = centre_y;
    ctx_.trial_centre_z = centre_z;
    ctx_.trial_radius = radius;
    clear_sliding_surface(ctx_);
    build_ellipsoid_surface(ctx_);
    if (ctx_.surface_type == 3) build_wedge_surface(ctx_);
    prepare_sliding_surface(ctx_);
}

TrialStatus StateTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    build_surface(centre_y, centre_z, radius);
    check_sliding_surface(ctx_);
    if (ctx_.trial_failed) return TrialStatus::CheckFailed;
    ctx_.show_solution = kFalse;
    if (ctx_.analysis_method == 3 || ctx_.analysis_method == 4)
        solve_spencer_morgenstern_price(ctx_);
    else
        solve_bishop_janbu(ctx_);
    out = trial_solution_of(ctx_);
    ++trials_solved_;
    active_columns_ += ctx_.active_column_count;
    return usable_factor_of_safety(out.factor_of_safety) ? TrialStatus::Solved : TrialStatus::SolutionFailed;
}

void StateTrialEvaluator::build(float centre_y, float centre_z, float radius) {
    build_surface(centre_y, centre_z, radius);
    compute_max_force(ctx_);
}

}  // namespace vek
