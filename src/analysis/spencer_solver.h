#pragma once
// The Spencer/Morgenstern-Price solver of spencer.h, shared by its two files:
// spencer_iteration.cpp runs the iterations (the lambda trials and the secant
// on F within each, the secant on lambda, the search for the admissible root
// and the ways a solution ends), spencer.cpp does the work on the columns (the
// walk of the grid, the row sums, the final iteration's forces and moments, and
// the help of the threads that have nothing else to do).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/acceptability.h"
#include "analysis/bases_ahead.h"
#include "analysis/column_model.h"
#include "analysis/interslice.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"

namespace vek {

struct State;

namespace spencer_parts {

// Columns whose row terms are worked out in one go, before they are added to
// the row sums one by one in the order of the columns.
constexpr std::size_t kTermBlock = kSpencerTermBlock;
// A later iteration of at least this many kept columns offers its blocks'
// terms to the threads that have nothing else to do (RowHelp), at most
// kBlocksAhead blocks ahead of the sums.
constexpr std::size_t kColumnsWorthOffering = 16384;
constexpr int kBlocksAhead = 32;
// The rows of the final iteration whose faces may be worked out ahead.
constexpr int kFaceRowsAhead = 16;

using TermBlock = SpencerTermBlock;

struct RowSums {
    double a = 0;  // -sum W e0
    double b = 0;  // -sum (U tan phi - cA) e2 / F
    double c = 0;  // sum W e1
    // Where the faces' shears differ, the row's chain marched from the toe
    // (chain_force_coefficient): the force at the head from no force at the
    // toe and k = 0, the share of the toe's force that reaches the head, and
    // the force per unit of k.
    double p = 0, h = 1, q = 0;
};

// The force chain of a row in the final iteration.
struct Chain {
    double k = 0;        // the row's coefficient from the iteration before
    double e = 0;        // running interslice force
    double y = 0;        // height of the line of thrust on the toe-side face
    double y_right = 0;  // the same on the head-side face of the last column
};

using Ending = SolutionEnding;

// The share of F by which the F of a trial of the search for the admissible
// root may still move when its final iteration is run.
constexpr double kConfinedTolerance = 1e-5;

// The share of the moments' sizes up to which a moment residual counts as
// balanced.
constexpr double kMomentTolerance = 0.01;

class SpencerSolver : private SolverBase {
public:
    explicit SpencerSolver(State& st) : SolverBase(st) {}

    void run(const ColumnReach* reach);

private:
    void start();
    Ending prepare(const ColumnReach* reach);
    Ending lambda_trial();
    double moment_residual() const;
    // How a solution whose lambda iteration ended at F = f_ with its final
    // iteration at `trial_lambda` (and lambda_ after the secant) ends: as it
    // is when that pair is admissible, else at the admissible root.
    Ending admissible_ending(float trial_lambda);
    // The solution at the admissible root (see find_admissible_lambda), or
    // not converging when there is none: then kept column `blocking` (none
    // when it is the count), not admissible at (blocking_f, blocking_lambda),
    // or one met going up from 0 below that lambda, is named as the reason.
    Ending admissible_root(std::size_t blocking, float blocking_f, float blocking_lambda);
    // The first two factors of safety of a confined trial, from those of the
    // last trial found, within the factors it keeps to.
    void confine_start();
    void start_trial();
    void first_iteration();
    void walk_row(int i, RowSurfaces& rs, ColumnBase& room, RowSums& row, double& row_weight);
    void keep(const ColumnBase& b, const LeverArms& arms, const ColumnStrength& strength, std::int32_t index,
              float f_left, float f_right, float stress);
    // The interslice function on the faces of the reach's columns
    // (ws_->spencer_faces), where the faces' values differ; false when there
    // is no room for them.
    bool lay_out_faces(const FaceFunction& faces);
    void repeat_first_iteration();
    void later_iteration();
    // A later iteration before the final one with its blocks' terms worked out
    // ahead of the sums by helpers (added in the order of the columns, as
    // later_iteration does); false when it is not offered (the final
    // iteration, no helpers, few columns, no room), and later_iteration works
    // them out itself. The final iteration's own work on each column outweighs
    // its terms: helpers would mostly wait for room ahead, spinning.
    bool later_iteration_helped();
    class TermsAhead;
    // The final iteration with the vertical strengths of the rows' faces
    // worked out ahead by helpers (each from its row's own chain of forces,
    // the same operations on the same values), on a grid of more than one row
    // (one row's faces also need its line of thrust); false when it is not
    // offered, and later_iteration works the final iteration out alone.
    bool final_iteration_helped();
    // The vertical strengths of the faces of row i's kept columns in the final
    // iteration, into out[k] for kept column k (a face only).
    // With `terms`, the row's block terms are kept there, block by block.
    void faces_of_row(int i, double* out, TermBlock* terms) const;
    double face_strength_at(int i, int j, const float* layers_row, int base_layer, float zs,
                            const FaceStress& stress) const;
    const float* layers_row_for(int i) const;
    // Also made for processors with AVX2, which run four columns at a time
    // (the same operations on the same values: the same results). Not under
    // ThreadSanitizer, whose instrumented chooser would run before it starts.
    // With kFaces, where the faces' shears differ: also the share g of each
    // column, and in the final iteration its change of interslice force with
    // no force on its toe-side face (see final_terms).
    template <bool kFinal, bool kFaces>
    VEK_NOINLINE_AVX2_CLONES void block_terms(std::size_t first, std::size_t n, double k_row, TermBlock& out) const;
    // block_terms of a later iteration before the final one, as the faces ask.
    void row_terms_of_block(std::size_t first, std::size_t n, TermBlock& out) const;
    // The final iteration's terms of kept columns first..first + n - 1 of a
    // row whose chain brings the force `e` to the first of them. Where the
    // faces' shears differ, the chain is marched through the block (each
    // column's change of force depends on the force it takes) before the
    // normal forces and moments are worked out (face_forces).
    void final_terms(std::size_t first, std::size_t n, double k_row, double e, TermBlock& out) const;
    VEK_NOINLINE_AVX2_CLONES void face_forces(std::size_t first, std::size_t n, TermBlock& out) const;
    void add_row_terms(std::size_t first, std::size_t end, RowSums& row, int i, bool warn = true);
    // Adds the terms of the block of kept columns first..first + n - 1 of row
    // i to the row sums, in their order.
    void add_row_sums(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i, bool warn);
    // add_row_sums where the faces' shears differ: the row's chain marched
    // through the block.
    void march_row(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i, bool warn);
    void final_columns(std::size_t first, std::size_t end, RowSums& row, int i);
    // The final iteration's work of the block of kept columns first..first +
    // n - 1 of row i from its terms, in their order.
    void final_sums(std::size_t first, std::size_t n, const TermBlock& t, RowSums& row, int i);
    // The final iteration's chain of row i, at its start.
    void start_chain(int i);
    int strength_material_at(int i, int j) const;
    [[gnu::noinline, gnu::cold]] void warn_m_alpha(double m_alpha, int i, int j);
    // Kept column k, whose normal-force divisor is not above zero at (fs,
    // lambda), named as the reason why the solution has no admissible pair.
    void warn_inadmissible(std::size_t k, float fs, float lambda);
    void close_row(int i, const RowSums& row, double row_weight, bool first_of_trial);
    bool update_lambda(double m, Ending& ending);
    bool moment_balanced(double m) const;
    void finish(Ending ending);

    VerticalStrengths vertical_;

    // The solution.
    double fmax_ = 1;       // the interslice function's largest value at a node
    double face_fmax_ = 1;  // and on a face
    // The function differs from face to face (Morgenstern-Price): each
    // row's chain is marched from the toe. Spencer's f is 1 on every face.
    bool faces_differ_ = false;
    float f_ = 1.0f;       // factor of safety of the iteration
    float lambda_ = 1.0f;  // lambda of the trial
    int iterations_ = 0;   // all iterations of the solution
    int trials_ = 0;
    int trial_limit_ = kMaxLambdaTrials;  // the lambda trials a solution may run
    // The factors of safety of the first two iterations of a lambda trial.
    float first_f_ = 1.0f, second_f_ = 1.5f;
    // The factors of safety a confined trial keeps within (the search for the
    // admissible root): above f_floor_ and below f_ceiling_.
    bool confined_ = false;
    double f_floor_ = 0.0, f_ceiling_ = 0.0;
    LambdaSecant secant_;

    // The lambda trial.
    PassSums pass_;
    double applied_horizontal_ = 0;  // sum of the horizontal external forces applied (+Y)
    int trial_iterations_ = 0;
    bool final_ = false;
    AcceptabilityIndices indices_;

    // The iteration.
    double active_count_ = 0;
    double total_a_ = 0;          // sum of the row sums A
    double total_row_force_ = 0;  // sum of k_i times the row's weight
    double lateral_ = 0, negative_normal_ = 0;
    double resisting_ = 0, driving_ = 0;
    double moment_size_ = 0;                             // sum of the sizes of the moments' terms (final iteration)
    double driving_force_ = 0, driving_force_size_ = 0;  // first iteration of the trial
    Chain chain_;
    const float* zs_row_ = nullptr;
    const float* layers_row_ = nullptr;    // row i of the node-major layer tops, or nullptr
    const double* faces_ahead_ = nullptr;  // the faces' strengths of row i worked out ahead, or nullptr
    const float* zg_row_ = nullptr;

    SpencerColumns* columns_ = nullptr;  // in the workspace
    // The bases of the rows worked out ahead by threads with nothing else to
    // do, while the first iteration walks (none: the walk works them out).
    BasesAhead* ahead_ = nullptr;
    const float* base_area_ = nullptr;  // col_base_area
    // The terms of a block of columns (see block_terms).
    TermBlock block_;
    // The workspace's spencer_block_start and spencer_block_row list this
    // solution's blocks.
    bool blocks_listed_ = false;
    PassSums column_sums_;  // the pass sums of the columns, from the first trial
    double first_driving_force_ = 0, first_driving_force_size_ = 0;  // the same of the driving force
};

}  // namespace spencer_parts

}  // namespace vek
