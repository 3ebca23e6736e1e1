#pragma once
// A trial evaluator whose factor of safety is a function of the centre and the
// radius, and an observer that writes down what a search shows, both logging
// into one list so that tests can read the order of solves and records.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/state.h"
#include "search/search_engine.h"

namespace vek::test {

// A factor of safety the fake evaluator gives for a surface the check refuses.
inline const double kCheckFails = std::numeric_limits<double>::quiet_NaN();
// One whose solution fails (the solvers leave 0).
inline constexpr double kSolutionFails = 0.0;
// One whose solution ran out of memory.
inline constexpr double kOutOfMemory = -1.0e30;

inline std::string num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

class FakeEvaluator final : public TrialEvaluator {
public:
    using Fs = std::function<double(float y, float z, float r)>;
    FakeEvaluator(std::vector<std::string>& log, Fs fs) : log_(log), fs_(std::move(fs)) {
        ctx_ = std::make_unique<State>();
    }

    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        ++solves;
        if (log_solves) log_.push_back("solve " + num(y) + " " + num(z) + " " + num(r));
        if (on_solve) on_solve(y, z, r);
        const double f = fs_(y, z, r);
        if (std::isnan(f)) return TrialStatus::CheckFailed;
        if (f == kOutOfMemory) return TrialStatus::OutOfMemory;
        out = TrialSolution{};
        out.factor_of_safety = static_cast<float>(f);
        out.slide_volume = r * 10.0f;
        out.active_column_count = 7;
        out.solution_message_count = 3;
        out.unbalanced_lateral_force = 2;
        out.slide_weight = 40;
        return f > 0.0 ? TrialStatus::Solved : TrialStatus::SolutionFailed;
    }
    void build(float y, float z, float r) override { log_.push_back("build " + num(y) + " " + num(z) + " " + num(r)); }
    const State& context() const override { return *ctx_; }

    std::function<void(float, float, float)> on_solve;
    bool log_solves = true;
    long solves = 0;

private:
    std::vector<std::string>& log_;
    Fs fs_;
    std::unique_ptr<State> ctx_;
};

class RecordingObserver final : public SearchObserver {
public:
    RecordingObserver(std::vector<std::string>& log, State& st) : log_(log), st_(st) {}

    void show_trial_record(float fs, std::int16_t n, float y, float z, float r, float, float, float, float,
                           float) override {
        if (log_records)
            log_.push_back("record " + std::to_string(n) + " " + num(y) + " " + num(z) + " " + num(r) + " fs " +
                           num(fs));
    }
    void draw_trial_profile(const State&) override {
        if (st_.fs_band_critical) log_.push_back("critical profile");
    }
    void paint_trial_cell(float y, float z, float, float) override {
        if (st_.fs_band_critical) log_.push_back("yellow cell " + num(y) + " " + num(z));
        ++cells;
    }
    void draw_safety_factor_legend() override { log_.push_back("legend"); }
    void show_search_end_buttons() override { log_.push_back("end buttons"); }
    void wait_at_pause() override {
        log_.push_back("pause");
        if (on_pause) on_pause();
    }
    void resume_after_pause() override { log_.push_back("resume"); }
    void search_finished(SearchEnd end, int failed) override {
        ends.push_back(end);
        failed_reported = failed;
    }

    std::function<void()> on_pause;
    bool log_records = true;
    int cells = 0;
    std::vector<SearchEnd> ends;
    int failed_reported = -1;

private:
    std::vector<std::string>& log_;
    State& st_;
};

}  // namespace vek::test
