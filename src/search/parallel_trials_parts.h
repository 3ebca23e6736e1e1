#pragma once
// What the parts of ParallelTrialEvaluator share, and nothing else: the
// evaluator's nested types, the constants of its speculation and the
// comparisons of trials. Included only by the evaluator's own files:
//
//   trial_contexts.cpp           the workers' trial contexts and the worker
//                                threads (made, run, stopped), the thread count
//                                and memory cost of a search, make_search_evaluator
//   parallel_trials_pool.cpp     sleeping and waking workers, the job a worker
//                                picks next
//   parallel_trials_jobs.cpp     the jobs laid out ahead, found, forgotten, and
//                                the keep of spare trials
//   parallel_trials_descents.cpp what a centre's trials tell, and the guesses of
//                                its probes and descent (how likely each job is
//                                to be asked for)
//   parallel_trials_passes.cpp   an automatic search's passes guessed ahead
//   parallel_trials.cpp          the search's side: its trials handed over in
//                                its own order, as if evaluated one by one
//   parallel_trials_end.cpp      the end of the search done ahead, and bands of
//                                rows done side by side
//
// Everything under mutex_ (the members the public header marks so) is read and
// written with mutex_ held, whichever file the code lies in.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/column_model.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"

namespace vek {

namespace parallel_trials_parts {

inline constexpr int kLastDescentStep = 32767;  // the step counter is a 2-byte integer

// The speculation's odds: a descent step beyond the next one needed is wanted
// if every step before it improves, each as likely as the steps of the search
// so far improved; a pass is guessed only while the guess is at least
// kLeastOdds likely, and no trial further than that is evaluated ahead. Each
// centre of a pass still open may yet change where the search goes next,
// about this likely to leave it as guessed.
inline constexpr double kLeastOdds = 0.05;
inline constexpr double kOpenCentreKeepsGuess = 0.6;
// How many sleeping workers one waker wakes at a time.
inline constexpr int kWakeFanOut = 2;
// How many passes are guessed ahead of the one the search makes.
inline constexpr std::size_t kPassesAhead = 2;
// How many trials evaluated and not asked for are kept in case they are laid
// out again.
inline constexpr std::size_t kSpareJobs = 64;
// How many ended descents are remembered to guess where others end.
inline constexpr std::size_t kDescentEndsKept = 512;
// How likely a descent is to go the way the nearest known one went.
inline constexpr double kDirectionKept = 0.75;

inline bool same_trial(float y1, float z1, float r1, float y2, float z2, float r2) {
    return std::bit_cast<std::uint32_t>(y1) == std::bit_cast<std::uint32_t>(y2) &&
           std::bit_cast<std::uint32_t>(z1) == std::bit_cast<std::uint32_t>(z2) &&
           std::bit_cast<std::uint32_t>(r1) == std::bit_cast<std::uint32_t>(r2);
}

inline bool same_centre(const ExpectedCentre& a, const ExpectedCentre& b) {
    return same_trial(a.centre_y, a.centre_z, a.radius, b.centre_y, b.centre_z, b.radius) &&
           a.descends == b.descends && a.position == b.position &&
           same_trial(a.descent_origin, a.spacing, 0.0f, b.descent_origin, b.spacing, 0.0f);
}

// The radius of descent step n (2, 3, ...) at a centre, as the search takes it.
inline float descent_radius(const ExpectedCentre& c, int step, int direction) {
    const auto nd = static_cast<std::int16_t>(step * direction);
    return c.descent_origin + static_cast<float>(nd) * c.spacing;
}

}  // namespace parallel_trials_parts

// ---------------------------------------------------------------------------
// Jobs and centres

struct ParallelTrialEvaluator::Job {
    int centre = -1;  // index into the expected centres; -1 for a trial nobody expected
    int slot = 0;     // 0 the base trial, 1 and 2 the probes (+, -), n + 1 descent step n
    float y = 0, z = 0, r = 0;
    enum class Stage { Pending, Running, Done } stage = Stage::Pending;
    bool dropped = false;  // nobody will ask for it: freed when done
    bool wanted = false;   // the search waits for it
    bool error = false;    // the evaluation could not be made (out of memory)
    TrialStatus status = TrialStatus::CheckFailed;
    TrialSolution solution{};
    // The trial's sliding surface along the section row, where it is not the ground.
    int first_col = 1, last_col = 0;
    std::vector<float> trace;
    ColumnReach box;  // the nodes the trial can reach

    bool before(const Job& o) const { return centre != o.centre ? centre < o.centre : slot < o.slot; }
};

struct ParallelTrialEvaluator::Centre {
    // The base trial and the probes, as they are known.
    bool known[3] = {false, false, false};
    TrialStatus status[3] = {TrialStatus::CheckFailed, TrialStatus::CheckFailed, TrialStatus::CheckFailed};
    float fs[3] = {0, 0, 0};
    int direction = 2;   // of the descent: +1, -1, 0 none; 2 not known yet
    float chain_fs = 0;  // the factor of safety the next descent step has to beat
    int confirmed = 1;   // the descent steps through this one improved (1: the probes)
    int laid_out = 1;    // the last descent step laid out
    bool ended = false;  // a step did not improve: no more steps
    int guessed_direction = 0;   // while `direction` is not known: the way guessed (0 none)
    double guessed_from = -1;    // the squared distance to the centre the guess comes from
    int predicted_end = 0;       // the step the descent is expected to end at (0: no guess yet)
    double predicted_from = 0;   // the squared distance to the centre the guess comes from
    double odds = 1;     // how likely the search is to come to this centre
};

// Where a descent ended: its centre, the depth of the end step's radius below
// the centre, and which way it went.
struct ParallelTrialEvaluator::DescentEnd {
    float y = 0, z = 0, depth = 0;
    int direction = 0;
};

// The way the descent at a centre went.
struct ParallelTrialEvaluator::DirectionSeen {
    float y = 0, z = 0;
    int direction = 0;
};

// A pass of an automatic search: its centres in the plan, and the best trial
// kept before it (for a guessed pass, as far as the pass before tells).
struct ParallelTrialEvaluator::Pass {
    int first = 0, count = 0;
    int parent = -1;  // a guessed pass: the centre of the pass before that it moves to
    bool kept = false;
    float best_fs = 0;
};

// Where a pass is expected to take the search: the centre it moves to (-1: it
// ends the search, or nothing can be said yet), with the factor of safety kept
// there as far as known, and how likely.
struct ParallelTrialEvaluator::Guess {
    int winner = -1;
    float fs = 0;
    double odds = 0;
};

}  // namespace vek
