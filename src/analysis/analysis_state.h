#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/arrays.h"

namespace vek {

class SolverWorkspace;  // analysis/solver_common.h

// Holds the solvers' workspace (the room for the kept active columns), made at
// the first solution and kept as long as the project, so that a repeated
// solution allocates nothing. A copy of the state starts without one, and an
// assignment keeps the workspace it has.
// (Its workspace is deleted through the deleter given when it is made, so that
// the state, made and copied below the solvers, needs nothing of them.)
class SolverWorkspaceSlot {
public:
    SolverWorkspaceSlot() = default;
    SolverWorkspaceSlot(const SolverWorkspaceSlot&) {}
    SolverWorkspaceSlot& operator=(const SolverWorkspaceSlot&) { return *this; }
    // The workspace, made when first asked for (may throw std::bad_alloc).
    SolverWorkspace& get();
    // The workspace, or nullptr when none was made yet.
    SolverWorkspace* find() const { return workspace_.get(); }
    // Trades workspaces with another slot (one made and grown by the solves of
    // another state serves as well as any).
    void swap(SolverWorkspaceSlot& other) noexcept { workspace_.swap(other.workspace_); }

private:
    std::unique_ptr<SolverWorkspace, void (*)(SolverWorkspace*)> workspace_{nullptr, nullptr};
};

// The sliding surface as it was read from its grid file, before it was made
// ready (rows 0..grid_rows, columns 0..grid_cols), so that a solution can make
// it ready again from what the file gave when what the preparation reads has
// changed since. It stays with the project it was read into: a copy of the
// state (a search's trial context) starts without it and an assignment from a
// copy keeps nothing, while a move (a project opened on a copy put in place)
// takes it along.
class KeptSurface {
public:
    KeptSurface() = default;
    KeptSurface(const KeptSurface&) {}
    KeptSurface& operator=(const KeptSurface& other) {
        if (this != &other) clear();
        return *this;
    }
    KeptSurface(KeptSurface&&) noexcept = default;
    KeptSurface& operator=(KeptSurface&&) noexcept = default;

    void keep(const float* values, int rows, int cols) {
        const auto n = static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1);
        values_.assign(values, values + n);
        rows_ = rows;
        cols_ = cols;
    }
    void clear() {
        std::vector<float>().swap(values_);
        rows_ = cols_ = -1;
    }
    // Whether it holds a surface of a grid of these counts.
    bool holds(int rows, int cols) const { return !values_.empty() && rows == rows_ && cols == cols_; }
    const std::vector<float>& values() const { return values_; }

private:
    std::vector<float> values_;
    int rows_ = -1, cols_ = -1;
};

struct AnalysisState {
    SolverWorkspaceSlot solver_workspace;
    KeptSurface sliding_surface_as_read;

    // Sliding-surface check: True when the surface cannot be solved.
    Flag trial_failed = kFalse;
    // The last preparation found the tension crack deeper than the slide; the
    // check passes its warning on with the solution messages.
    Flag tension_crack_too_deep = kFalse;

    // Solution control: set True by the single-trial command and the solve of a
    // search's tentative critical surface; every way out of a solver sets it False.
    Flag show_solution = kFalse;
    // Esc on the solution window; the solvers test it once per iteration.
    Flag solution_abort_requested = kFalse;
    // True when the last solution ended for lack of memory (its factor of
    // safety is then 0 like that of any other failed solution).
    Flag solution_out_of_memory = kFalse;

    // Results of the Bishop/Janbu solution beyond those of the project model.
    float janbu_factor_of_safety = 0;
    float negative_normal_force = 0;
    float deepest_section_thrust = 0;
    // The vertical shear load that the lateral balancing added to the columns
    // whose base slopes positively across X in the last converged pass (the
    // columns sloping the other way carry the same total reversed); 0 without
    // balancing.
    float lateral_shear_force = 0;
    float resisting_moment = 0;
    float zero_lateral_slope_weight = 0, positive_lateral_slope_weight = 0, negative_lateral_slope_weight = 0;
    float external_force_vertical = 0, external_force_horizontal = 0;
    float toe_water_thrust = 0, crack_water_thrust = 0;
    std::int16_t lateral_balance_answer = 0;  // 6 Yes, 7 No
    // Iterations of the last Bishop/Janbu solution, all passes together.
    std::int32_t solution_iteration_total = 0;

    // Results of the Spencer/Morgenstern-Price solution: its iterations over all
    // lambda trials, the two moment sums about the axis of rotation, and the
    // acceptability indices (per cent values are of slide_volume).
    std::int16_t iteration_count = 0;
    float moment_of_resisting_forces = 0, moment_of_driving_forces = 0;
    float thrust_ratio_average = 0;
    float thrust_ratio_min = 1e9f, thrust_ratio_max = -1e9f;
    float thrust_acceptable_percent = 0, thrust_middle_third_percent = 0;
    float thrust_negative_percent = 0, vertical_strength_exceeded_percent = 0;
};

}  // namespace vek
