#pragma once
// The evaluator a search's trials run on, made for a project: on worker
// threads side by side (ParallelTrialEvaluator, parallel_trials.h) or one by
// one in the project (StateTrialEvaluator, trial_evaluator.h). What a caller
// that only runs a search needs; the evaluator's parts are not seen from here.
#include <memory>

namespace vek {

struct State;
struct MemoryRoom;
class TrialEvaluator;

// Whether the trials of a search of `st` can be evaluated on worker threads with
// contexts that hold only what the trials reach: a single ellipsoid or an
// ellipsoid with wedge planes, with hard layers or not (the trials' own box then
// holds all a trial changes; see trial_box_applies), and no tension
// crack placed by its depth (whose place a trial takes from the one before when
// it finds none, so the trials are not independent).
bool trials_run_side_by_side(const State& st);

// The number of threads a search of `project` runs on when nothing else is
// asked: the VEK_SEARCH_THREADS environment variable when it holds a whole
// number from 1 to kMaxSearchThreads; otherwise one on a one-row grid (a trial
// there takes microseconds, less than handing it to another thread costs) and
// the machine's processors on any other (1 when unknown).
inline constexpr int kMaxSearchThreads = 256;
int default_search_threads(const State& project);
// A thread count read from text: a whole number from 1 to kMaxSearchThreads,
// or 0 when the text is not one.
int parse_search_threads(const char* text);

// The evaluator of a search's trials in `project` (made after begin_search):
// on `threads` worker threads (0: default_search_threads(project), and no
// more than the work pays for unless VEK_SEARCH_THREADS asks), fewer when
// their contexts would not fit in the memory the process can have (`room`;
// nullptr: memory_room() now), when that is more than one, the trials allow it
// (trials_run_side_by_side) and the contexts and threads can be had; otherwise
// the trials run one by one in the project.
std::unique_ptr<TrialEvaluator> make_search_evaluator(State& project, int threads = 0,
                                                      const MemoryRoom* room = nullptr);

// What an evaluator made by make_search_evaluator has done: the trials the
// search asked for and solved, their active columns (work thrown away is not
// counted), and the threads it ran on.
struct SearchWorkDone {
    long long trials_solved = 0;
    double active_columns = 0;
    int threads = 1;
};
SearchWorkDone search_work_done(const TrialEvaluator& evaluator);

}  // namespace vek
