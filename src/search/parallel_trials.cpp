#include "search/parallel_trials.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/free_memory.h"
#include "platform/pointer.h"
#include "platform/thread_slice.h"

namespace vek {

namespace {

constexpr int kLastDescentStep = 32767;  // the step counter is a 2-byte integer

// The speculation's odds: a descent step beyond the next one needed is wanted
// if every step before it improves, each as likely as the steps of the search
// so far improved; a pass is guessed only while the guess is at least
// kLeastOdds likely, and no trial further than that is evaluated ahead. Each
// centre of a pass still open may yet change where the search goes next,
// about this likely to leave it as guessed.
constexpr double kLeastOdds = 0.05;
constexpr double kOpenCentreKeepsGuess = 0.6;
// How many sleeping workers one waker wakes at a time.
constexpr int kWakeFanOut = 2;
// How many passes are guessed ahead of the one the search makes.
constexpr std::size_t kPassesAhead = 2;
// How many trials evaluated and not asked for are kept in case they are laid
// out again.
constexpr std::size_t kSpareJobs = 64;
// How many ended descents are remembered to guess where others end.
constexpr std::size_t kDescentEndsKept = 512;
// How likely a descent is to go the way the nearest known one went.
constexpr double kDirectionKept = 0.75;

bool same_trial(float y1, float z1, float r1, float y2, float z2, float r2) {
    return std::bit_cast<std::uint32_t>(y1) == std::bit_cast<std::uint32_t>(y2) &&
           std::bit_cast<std::uint32_t>(z1) == std::bit_cast<std::uint32_t>(z2) &&
           std::bit_cast<std::uint32_t>(r1) == std::bit_cast<std::uint32_t>(r2);
}

bool same_centre(const ExpectedCentre& a, const ExpectedCentre& b) {
    return same_trial(a.centre_y, a.centre_z, a.radius, b.centre_y, b.centre_z, b.radius) &&
           a.descends == b.descends && a.position == b.position &&
           same_trial(a.descent_origin, a.spacing, 0.0f, b.descent_origin, b.spacing, 0.0f);
}

// The radius of descent step n (2, 3, ...) at a centre, as the search takes it.
float descent_radius(const ExpectedCentre& c, int step, int direction) {
    const auto nd = static_cast<std::int16_t>(step * direction);
    return c.descent_origin + static_cast<float>(nd) * c.spacing;
}

// Waits until `done`, yielding to the event loop through the project's
// solution window (as a trial's solver does) whenever `interval` passes
// without news. Meanwhile `work` (called without the lock, a short step at a
// time, while `has_work`) uses the time.
template <typename Done, typename HasWork, typename Work>
void wait_yielding(std::condition_variable& news, std::unique_lock<std::mutex>& lock,
                   std::chrono::milliseconds interval, State& project, Done done, HasWork has_work, Work work) {
    auto since = std::chrono::steady_clock::now();
    while (!done()) {
        if (has_work()) {
            lock.unlock();
            work();
            const auto now = std::chrono::steady_clock::now();
            if (now - since >= interval) {
                solution_or_silent(project.services.solution).process_events();
                since = std::chrono::steady_clock::now();
            }
            lock.lock();
            continue;
        }
        if (news.wait_for(lock, interval) == std::cv_status::timeout) {
            lock.unlock();
            solution_or_silent(project.services.solution).process_events();
            since = std::chrono::steady_clock::now();
            lock.lock();
        }
    }
}

// Grid nodes the calling thread works through in one step of the end's work
// done ahead (a few tens of microseconds).
constexpr long kEndWorkNodesPerStep = 16384;

int rows_per_step(const ColumnReach& box) {
    const long cols = std::max(box.last_col - box.first_col + 1, 1);
    return static_cast<int>(std::max(kEndWorkNodesPerStep / cols, 1L));
}

bool same_reach(const ColumnReach& a, const ColumnReach& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return a.first_row == b.first_row && a.last_row == b.last_row && a.first_col == b.first_col &&
           a.last_col == b.last_col;
}

// The per-column results of row i cleared over the columns of `box` that
// `done` (within it) does not hold there.
void clear_row_beyond(State& st, int i, const ColumnReach& box, const ColumnReach& done) {
    if (!box.holds_row(i)) return;
    if (done.empty() || !done.holds_row(i)) {
        clear_column_results(st, ColumnReach{i, i, box.first_col, box.last_col});
        return;
    }
    clear_column_results(st, ColumnReach{i, i, box.first_col, done.first_col - 1});
    clear_column_results(st, ColumnReach{i, i, done.last_col + 1, box.last_col});
}

// The first column at or behind a tension crack placed at its Y, as the
// preparation finds it; 0 when nothing is cut.
int crack_column(const State& st) {
    const double ymin = st.grid_ymin;
    const double dy = st.grid_dy;
    const double crack_y = st.tension_crack_y;
    if (ymin + 2.0 * dy > crack_y) return 0;
    for (int j = 1; j <= st.grid_cols; ++j)
        if (ymin + static_cast<double>(j) * dy >= crack_y) return j;
    return 0;
}

// What the first trials of a search reach: the nodes of them all, and the
// most nodes one of them reaches (as many active columns as it can have).
struct SearchReach {
    ColumnReach box;
    long long most_nodes = 0;
};

// The reach of the trials a search of `st` (set up by begin_search) makes
// first: a grid search's centres, an automatic search's first pass, each at
// the larger probe radius where the radius is searched. The trial parameters
// of `st` are used to find the boxes, and put back.
SearchReach first_trials_reach(State& st) {
    std::vector<ExpectedCentre> centres;
    if (st.view_code == static_cast<std::int16_t>(SearchKind::Grid)) {
        const int last = std::min(static_cast<int>(st.search_centre_last), st.search_centre_y.upper());
        for (int k = 0; k <= last; ++k) centres.push_back(grid_search_centre(st, k));
    } else if (st.view_code == static_cast<std::int16_t>(SearchKind::Automatic)) {
        auto_search_passes(st).centres(st.auto_search_record(2), st.auto_search_record(3), 0, centres);
    }
    const float held_y = st.trial_centre_y, held_z = st.trial_centre_z, held_r = st.trial_radius;
    SearchReach reach;
    for (const auto& c : centres) {
        const float r = c.radius + (c.descends ? std::fabs(c.spacing) : 0.0f);
        if (!(r > 0.0f) || !std::isfinite(r)) continue;
        st.trial_centre_y = c.centre_y;
        st.trial_centre_z = c.centre_z;
        st.trial_radius = r;
        const ColumnReach box = ellipsoid_reach(st);
        if (box.empty()) continue;
        reach.box.add(box);
        reach.most_nodes = std::max(reach.most_nodes, static_cast<long long>(box.last_row - box.first_row + 1) *
                                                          static_cast<long long>(box.last_col - box.first_col + 1));
    }
    st.trial_centre_y = held_y;
    st.trial_centre_z = held_z;
    st.trial_radius = held_r;
    return reach;
}

// The copy of the project's values the contexts are made from, without the
// large arrays no trial reads (the cross-section points the surfaces were
// made from, the search's centres and history): left as never written, they
// cost the contexts nothing.
void leave_out_what_trials_never_read(State& values) {
    const auto fresh = [](auto& a) { a = std::remove_reference_t<decltype(a)>{}; };
    fresh(values.section_point_y);
    fresh(values.section_point_z);
    fresh(values.search_centre_y);
    fresh(values.search_centre_z);
    fresh(values.trial_history_fs);
    fresh(values.trial_history_y);
    fresh(values.trial_history_z);
    fresh(values.trial_history_radius);
    fresh(values.trial_history_volume);
}

}  // namespace

bool trials_run_side_by_side(const State& st) {
    return trial_box_applies(st) && st.tension_crack_mode != 2 && st.grid_rows >= 1 && st.grid_cols >= 1 &&
           st.surface_elevation.rows() == st.grid_rows && st.surface_elevation.cols() == st.grid_cols &&
           st.surface_count >= 1 && st.layer_count >= 1 && st.surface_count <= st.surface_elevation.surfaces();
}

int parse_search_threads(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > kMaxSearchThreads) return 0;
    return static_cast<int>(n);
}

int default_search_threads(const State& project) {
    if (const int n = parse_search_threads(std::getenv("VEK_SEARCH_THREADS")); n > 0) return n;
    if (project.grid_rows <= 1) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0) return 1;
    return static_cast<int>(std::min<unsigned>(cores, kMaxSearchThreads));
}

namespace {

// The room the solvers keep for one active column, Bishop's or Spencer's
// (a bound: the fields of either, rounded up).
constexpr std::size_t kWorkspaceBytesPerColumn = 112;
// A thread's stack, and what else a context maps beside its arrays (the
// fixed arrays of its copy of the project's values).
constexpr std::size_t kThreadStackBytes = std::size_t{8} << 20;
constexpr std::size_t kContextValuesMapped = std::size_t{64} << 20;

}  // namespace

SearchContextCost search_context_cost(State& project) {
    SearchContextCost cost;
    const std::size_t rows = static_cast<std::size_t>(std::max<int>(project.grid_rows, 0));
    const std::size_t cols = static_cast<std::size_t>(std::max<int>(project.grid_cols, 0));
    const std::size_t nodes = (rows + 1) * (cols + 1);
    const bool rigorous = project.analysis_method == 3 || project.analysis_method == 4;
    const int ns = std::max<int>(project.surface_count, 0);
    const int top = std::max(project.surface_elevation.surfaces(), ns + 1);
    const std::size_t own_surfaces = static_cast<std::size_t>(top - ns + 1);
    const std::size_t per_node = column_grid_bytes_per_node();
    const std::size_t values = sizeof(State) + (std::size_t{1} << 20);
    const std::size_t row_room = (rows + 2) * (2 * sizeof(double) + row_grid_bytes_per_row()) + cols * 64;

    // Written: what the first trials reach, and as far again as half their
    // box on every side for the trials after them, the rows of a box at
    // least a page of each grid wide.
    const SearchReach reach = first_trials_reach(project);
    std::size_t box_rows = 0, box_cols = 0;
    if (!reach.box.empty()) {
        const int h = reach.box.last_row - reach.box.first_row + 1;
        const int w = reach.box.last_col - reach.box.first_col + 1;
        box_rows = std::min(rows, static_cast<std::size_t>(2 * h));
        box_cols = std::min(cols + 1, static_cast<std::size_t>(2 * w) + 1024);
    }
    const std::size_t written_per_node = per_node + sizeof(float) * (rigorous ? 2 : 1);
    cost.written = values + row_room + box_rows * box_cols * written_per_node +
                   static_cast<std::size_t>(reach.most_nodes) * kWorkspaceBytesPerColumn;
    // Mapped: every grid array at the grid's size.
    cost.mapped = values + kContextValuesMapped + kThreadStackBytes + row_room +
                  nodes * (per_node + own_surfaces * sizeof(float)) +
                  static_cast<std::size_t>(reach.most_nodes) * kWorkspaceBytesPerColumn;
    return cost;
}

int search_threads_that_fit(State& project, int threads, const MemoryRoom& room) {
    if (threads <= 1) return std::max(threads, 1);
    const SearchContextCost cost = search_context_cost(project);
    // Three quarters of the room at most: the rest is left to the end of the
    // search (which solves in the project) and to the rest of the machine.
    const auto fit = [](std::size_t have, std::size_t each) -> std::size_t {
        if (have == static_cast<std::size_t>(-1) || each == 0) return static_cast<std::size_t>(-1);
        return have / 4 * 3 / each;
    };
    const std::size_t n = std::min(fit(room.writable, cost.written), fit(room.mappable, cost.mapped));
    return static_cast<int>(std::clamp<std::size_t>(n, 1, static_cast<std::size_t>(threads)));
}

std::unique_ptr<TrialEvaluator> make_search_evaluator(State& project, int threads, const MemoryRoom* room) {
    if (threads <= 0) threads = default_search_threads(project);
    if (threads > 1 && trials_run_side_by_side(project))
        threads = search_threads_that_fit(project, threads, room != nullptr ? *room : memory_room());
    if (threads > 1 && trials_run_side_by_side(project)) {
        try {
            return std::make_unique<ParallelTrialEvaluator>(project, threads);
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
        }
    }
    return std::make_unique<StateTrialEvaluator>(project);
}

// ---------------------------------------------------------------------------
// A worker's trial context

class ParallelTrialEvaluator::Context {
public:
    Context(const State& project, const SearchReach& reach) : project_(project), reach_(reach) {}

    // The context: its copy of `values` (the project's values without its
    // grid arrays), its grid arrays, empty at the project's size, and what
    // every trial reads outside its own box. Reads the project and the values
    // only, and touches nothing the calling thread writes, so the workers make
    // their contexts side by side; throws std::bad_alloc when there is no room.
    void make(const State& values) {
        st_ = std::make_unique<State>(values);
        st_->services = Services{};
        st_->services.pointer = &pointer_;
        // The context's solution window is silent; its trials hand it a
        // yield once per few thousand columns (see kYieldWork), not once per
        // row, so that its throttle seldom reads the clock.
        st_->services.ticker = &ticker_;
        // The grid arrays with no more than the sliding surface's two slots
        // of elevations (the count is put back at once): the surfaces below
        // are lent by the project.
        const std::int16_t surfaces = st_->surface_count;
        st_->surface_count = 0;
        const bool allocated = allocate_grid_arrays_checked(*st_, false);
        st_->surface_count = surfaces;
        if (!allocated) throw std::bad_alloc();
        // The layers, the piezometric surfaces and the ground are read where
        // the project holds them (nothing writes them while a search runs);
        // the sliding surface and the slot above it are the context's own.
        st_->surface_elevation.lend_surfaces_below(project_.surface_elevation, st_->surface_count);
        use_small_pages(*st_);
        evaluator_ = std::make_unique<StateTrialEvaluator>(*st_);
        evaluator_->assume_ground_outside();
        // A crack placed at its Y reads the surface in the column before it
        // on every row.
        if (st_->tension_crack_mode == 1) {
            const int jc = crack_column(*st_);
            if (jc >= 1) copy_nodes(1, st_->grid_rows, jc - 1, jc - 1);
        }
        make_ready();
    }

    // Gives back what make made (the worker does, side by side with the others).
    void unmake() {
        evaluator_.reset();
        st_.reset();
        have_ = ColumnReach{};
        edge_rows_ = {1, 0};
        edge_cols_ = {1, 0};
    }

    State& state() { return *st_; }
    bool busy = false;  // its worker is evaluating a trial (guarded by the evaluator's mutex)
    StateTrialEvaluator& evaluator() { return *evaluator_; }

    // Fills the nodes of `box` that no trial has reached yet from the project,
    // and the nodes on the grid's edges that the check of a trial in `box`
    // reads (see cover_edges).
    void cover(const ColumnReach& box) {
        if (box.empty()) return;
        cover_edges(box);
        if (!have_.empty() && box.first_row >= have_.first_row && box.last_row <= have_.last_row &&
            box.first_col >= have_.first_col && box.last_col <= have_.last_col)
            return;
        ColumnReach all = have_;
        all.add(box);
        for (int i = all.first_row; i <= all.last_row; ++i) {
            if (!have_.empty() && have_.holds_row(i)) {
                if (all.first_col < have_.first_col) copy_nodes(i, i, all.first_col, have_.first_col - 1);
                if (all.last_col > have_.last_col) copy_nodes(i, i, have_.last_col + 1, all.last_col);
            } else {
                copy_nodes(i, i, all.first_col, all.last_col);
            }
        }
        have_ = all;
    }

private:
    // The check of a trial whose box meets an edge of the grid compares the
    // sliding surface with the ground along that edge, in the rows (or
    // columns) of the box, also outside the box: those nodes hold the ground
    // too, as in the project.
    void cover_edges(const ColumnReach& box) {
        const int rows = st_->grid_rows;
        const int cols = st_->grid_cols;
        if (box.first_col <= 1 || box.last_col >= cols)
            extend(edge_rows_, std::max(box.first_row, 1), std::min(box.last_row, rows), [&](int i) {
                copy_nodes(i, i, 1, 1);
                copy_nodes(i, i, cols, cols);
            });
        if (box.first_row <= 1 || box.last_row >= rows)
            extend(edge_cols_, std::max(box.first_col, 1), std::min(box.last_col, cols), [&](int j) {
                copy_nodes(1, 1, j, j);
                copy_nodes(rows, rows, j, j);
            });
    }

    // Grows the range `have` (empty while have.first > have.second) to take in
    // first..last, calling `fill` on every index it gains.
    template <typename Fill>
    static void extend(std::pair<int, int>& have, int first, int last, Fill fill) {
        if (first > last) return;
        if (have.first > have.second) {
            for (int k = first; k <= last; ++k) fill(k);
            have = {first, last};
            return;
        }
        for (int k = first; k < have.first; ++k) fill(k);
        for (int k = have.second + 1; k <= last; ++k) fill(k);
        have = {std::min(have.first, first), std::max(have.second, last)};
    }

    // Memory is slow to touch the first time, and the more so when several
    // threads touch theirs at once. What the search's first trials reach is
    // made ready here, beside the other workers before the search starts: the
    // project's surfaces there filled in, the per-column and per-row results
    // there and the solver's room for as many active columns as one of those
    // trials can have made ready to be written. Trials that reach further fill
    // and touch the rest as they go.
    void make_ready() {
        const ColumnReach& box = reach_.box;
        if (box.empty()) return;
        cover(box);
        const bool rigorous = st_->analysis_method == 3 || st_->analysis_method == 4;
        const int spare = st_->surface_count + 1;  // written by the rigorous methods only
        make_grid_arrays_ready(*st_, box.first_row, box.last_row, box.first_col, box.last_col, spare,
                               rigorous ? spare : spare - 1, rigorous);
        // The room for as many columns as the largest box holds; the active
        // columns of a trial lie within its ellipse, which covers pi / 4 of
        // its box, and no more than that is made ready of the room Bishop's
        // and Janbu's solutions keep field by field.
        const auto columns = static_cast<std::size_t>(reach_.most_nodes);
        SolverWorkspace& ws = st_->solver_workspace.get();
        ws.make_row_room(st_->grid_rows, st_->grid_cols);
        if (rigorous)
            ws.spencer_columns.reserve(columns, true);
        else
            ws.bishop_columns.reserve(columns, columns / 5 * 4 + 64);
    }

    // The ground as the context's sliding surface at the nodes (the
    // surfaces below it are the project's own, read where they are).
    void copy_nodes(int first_row, int last_row, int first_col, int last_col) {
        const int ns = st_->surface_count;
        const int nl = st_->layer_count;
        first_row = std::max(first_row, 0);
        last_row = std::min(last_row, static_cast<int>(st_->grid_rows));
        first_col = std::max(first_col, 0);
        last_col = std::min(last_col, static_cast<int>(st_->grid_cols));
        if (first_col > last_col || ns > st_->surface_elevation.surfaces()) return;
        const std::size_t bytes = static_cast<std::size_t>(last_col - first_col + 1) * sizeof(float);
        const auto& from = project_.surface_elevation;
        auto& to = st_->surface_elevation;
        for (int i = first_row; i <= last_row; ++i)
            std::memcpy(to.row(ns, i) + first_col, from.row(nl, i) + first_col, bytes);
    }

    const State& project_;
    SearchReach reach_;
    std::unique_ptr<State> st_;
    RecordedPointer pointer_;
    ManualTicker ticker_{0, kYieldIntervalMs};  // every reading a yield interval on
    std::unique_ptr<StateTrialEvaluator> evaluator_;
    ColumnReach have_;  // the nodes filled so far (empty at first)
    std::pair<int, int> edge_rows_{1, 0}, edge_cols_{1, 0};  // and the edges' nodes filled, by row and by column
};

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

// A pass of an automatic search: its centres in the plan, and the best trial
// kept before it (for a guessed pass, as far as the pass before tells).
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

// ---------------------------------------------------------------------------

ParallelTrialEvaluator::ParallelTrialEvaluator(State& project, int threads, std::chrono::milliseconds yield_interval)
    : project_(project), main_(project, yield_interval), yield_interval_(yield_interval) {
    main_.share_rows_with(this);
    threads = std::clamp(threads, 1, kMaxSearchThreads);
    section_row_ = std::clamp(static_cast<int>(project.current_section), 1, static_cast<int>(project.grid_rows));
    window_ = 4 * threads + 4;
    max_live_jobs_ = static_cast<std::size_t>(16 * threads + 64);
    descent_depth_ = 1;
    idle_descent_depth_ = threads;
    spare_jobs_.reserve(kSpareJobs);
    descent_ends_.reserve(kDescentEndsKept);
    directions_seen_.reserve(kDescentEndsKept);
    drawn_first_col_ = 1;
    drawn_last_col_ = project.grid_cols;
    make_job_pool(threads);
    // The project's values are copied once here (its grid arrays are set
    // aside meanwhile), and that copy by each worker for its context.
    const std::unique_ptr<State> values = copy_without_grid_arrays(project);
    leave_out_what_trials_never_read(*values);
    const SearchReach reach = first_trials_reach(project);
    for (int k = 0; k < threads; ++k) contexts_.push_back(std::make_unique<Context>(project, reach));
    context_values_ = values.get();
    start_workers(reach.box);
    context_values_ = nullptr;
}

// Changing the process's memory map (a heap growing, a page met for the first
// time) stops every thread of the process for a moment on some systems (a
// virtual machine whose guest page tables the host keeps), so the jobs a
// search lays out ahead, with room for their traces, and the lists that hold
// them are made here, before the workers start, rather than by whichever
// thread lays a job out first. A search that lays out more gets them as it goes.
void ParallelTrialEvaluator::make_job_pool(int threads) {
    const std::size_t pool = max_live_jobs_ + kSpareJobs + 3 * static_cast<std::size_t>(window_ + 1) +
                             static_cast<std::size_t>(threads);
    jobs_.reserve(2 * pool);
    free_jobs_.reserve(2 * pool);
    live_jobs_.reserve(2 * pool);
    for (std::size_t k = 0; k < pool; ++k) {
        jobs_.push_back(std::make_unique<Job>());
        jobs_.back()->trace.assign(static_cast<std::size_t>(project_.grid_cols) + 1, 0.0f);
        free_jobs_.push_back(jobs_.back().get());
    }
}

// Starts a worker per context; each makes its context first, side by side
// with the others. Returns when all are ready; throws (with no worker left
// running) when a thread or a context cannot be had.
void ParallelTrialEvaluator::start_workers(const ColumnReach& project_box) {
    bool failed = false;
    try {
        idle_.reserve(contexts_.size());
        for (std::size_t k = 0; k < contexts_.size(); ++k) sleepers_.push_back(std::make_unique<Sleeper>());
        for (std::size_t k = 0; k < contexts_.size(); ++k)
            workers_.emplace_back([this, k] { work(*contexts_[k], static_cast<int>(k)); });
        make_project_ready(project_box);
        std::unique_lock lock(mutex_);
        job_done_.wait(lock, [&] { return contexts_ready_ + contexts_failed_ == static_cast<int>(workers_.size()); });
        failed = contexts_failed_ > 0;
    } catch (...) {
        stop_workers();
        throw;
    }
    if (failed) {
        stop_workers();
        throw std::bad_alloc();
    }
}

// While the workers make their contexts: the end of the search solves its
// last trial in the project, whose own pages over the first trials' reach
// (the sliding surface and the per-column results) the trials never wrote;
// they are made ready now rather than one by one at the end. The interslice
// grids too, whatever the method: the end clears what an earlier solution
// left in them over every trial's reach, and reads them to do so. The
// workers read only the surfaces below the sliding surface of the project
// meanwhile.
void ParallelTrialEvaluator::make_project_ready(const ColumnReach& box) {
    if (box.empty()) return;
    const bool rigorous = project_.analysis_method == 3 || project_.analysis_method == 4;
    const int ns = project_.surface_count;
    make_grid_arrays_ready(project_, box.first_row, box.last_row, box.first_col, box.last_col, ns,
                           rigorous ? ns + 1 : ns, true);
}

void ParallelTrialEvaluator::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& s : sleepers_) s->wake.notify_one();
    }
    for (auto& w : workers_) w.join();
    workers_.clear();
}

ParallelTrialEvaluator::~ParallelTrialEvaluator() { stop_workers(); }

long long ParallelTrialEvaluator::trials_evaluated() const {
    std::lock_guard lock(mutex_);
    return evaluated_;
}

long long ParallelTrialEvaluator::trials_thrown_away() const {
    std::lock_guard lock(mutex_);
    return thrown_away_;
}

long long ParallelTrialEvaluator::passes_guessed() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_;
}

long long ParallelTrialEvaluator::passes_guessed_right() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_right_;
}

// --- Jobs (with mutex_ held) -------------------------------------------------

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::new_job(int centre, int slot, float y, float z, float r) {
    if (Job* kept = take_spare(y, z, r)) {
        kept->centre = centre;
        kept->slot = slot;
        return kept;
    }
    Job* job;
    if (free_jobs_.empty()) {
        free_jobs_.reserve(jobs_.size() + 1);  // every job can be given back without room to find
        jobs_.push_back(std::make_unique<Job>());
        job = jobs_.back().get();
        job->trace.resize(static_cast<std::size_t>(project_.grid_cols) + 1);
    } else {
        job = free_jobs_.back();
        free_jobs_.pop_back();
    }
    ++jobs_made_;
    job->centre = centre;
    job->slot = slot;
    job->y = y;
    job->z = z;
    job->r = r;
    job->stage = Job::Stage::Pending;
    job->dropped = false;
    job->wanted = false;
    job->error = false;
    live_jobs_.push_back(job);
    return job;
}

void ParallelTrialEvaluator::release(Job* job) {
    live_jobs_.erase(std::find(live_jobs_.begin(), live_jobs_.end(), job));
    free_jobs_.push_back(job);
}

// A job nobody will ask for: freed now, or when its worker is done with it.
void ParallelTrialEvaluator::forget_job(Job* job) {
    if (job->stage == Job::Stage::Running) {
        job->dropped = true;
        job->centre = -1;
        return;
    }
    if (job->stage == Job::Stage::Done && !job->error) {
        keep_spare(job);
        return;
    }
    if (job->stage == Job::Stage::Done) ++thrown_away_;
    release(job);
}

// A trial evaluated and not asked for: kept, the last kSpareJobs of them, in
// case the search lays it out again (a pass guessed, thrown away, then guessed
// again or made after all); a trial is the same wherever it was evaluated.
// The oldest is thrown away to make room.
void ParallelTrialEvaluator::keep_spare(Job* job) {
    live_jobs_.erase(std::find(live_jobs_.begin(), live_jobs_.end(), job));
    job->centre = -1;
    job->dropped = false;
    job->wanted = false;
    if (spare_jobs_.size() >= kSpareJobs) {
        ++thrown_away_;
        free_jobs_.push_back(spare_jobs_.front());
        spare_jobs_.erase(spare_jobs_.begin());
    }
    spare_jobs_.push_back(job);
}

// The trial kept at (y, z, r), as a live job again; null when none is kept.
ParallelTrialEvaluator::Job* ParallelTrialEvaluator::take_spare(float y, float z, float r) {
    for (auto it = spare_jobs_.begin(); it != spare_jobs_.end(); ++it) {
        Job* job = *it;
        if (!same_trial(job->y, job->z, job->r, y, z, r)) continue;
        live_jobs_.push_back(job);
        spare_jobs_.erase(it);
        return job;
    }
    return nullptr;
}

// The trials kept are thrown away (a search ends, or another begins).
void ParallelTrialEvaluator::drop_spare() {
    thrown_away_ += static_cast<long long>(spare_jobs_.size());
    for (Job* job : spare_jobs_) free_jobs_.push_back(job);
    spare_jobs_.clear();
}

void ParallelTrialEvaluator::drop_jobs_before(int centre) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre >= 0 && job->centre < centre && !job->dropped) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

void ParallelTrialEvaluator::drop_jobs_from(int centre) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre >= centre && !job->dropped) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

void ParallelTrialEvaluator::drop_all_jobs() {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->dropped) {
            ++k;
            continue;
        }
        forget_job(job);
        if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        ++k;
    }
}

void ParallelTrialEvaluator::materialize(int centre) {
    const ExpectedCentre& c = plan_[static_cast<std::size_t>(centre)];
    centres_[static_cast<std::size_t>(centre)] = Centre{};
    Job* laid[3] = {new_job(centre, 0, c.centre_y, c.centre_z, c.radius), nullptr, nullptr};
    if (c.descends) {
        laid[1] = new_job(centre, 1, c.centre_y, c.centre_z, c.descent_origin + c.spacing);
        laid[2] = new_job(centre, 2, c.centre_y, c.centre_z, c.descent_origin - c.spacing);
        guess_direction(centre);
        predict_descent_end(centre);
    }
    // Trials kept from before are known at once.
    bool known = false;
    for (Job* job : laid)
        if (job != nullptr && job->centre == centre && job->stage == Job::Stage::Done) {
            note_result(*job);
            known = true;
        }
    if (known) advance_descent(centre);
}

// What a centre's base trial or probe told, once it is known.
void ParallelTrialEvaluator::note_result(const Job& job) {
    if (job.slot > 2) return;
    Centre& c = centres_[static_cast<std::size_t>(job.centre)];
    c.known[job.slot] = true;
    c.status[job.slot] = job.status;
    c.fs[job.slot] = job.solution.factor_of_safety;
    if (job.slot == 0) base_known(job.centre, job.status);
}

// The descent at a centre as the search will take it: its direction once the
// base trial and the probes are known, as far as the steps are known to
// improve, and the next steps laid out ahead.
void ParallelTrialEvaluator::advance_descent(int centre) {
    if (centre < current_centre_ || centre >= next_centre_) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    if (!plan.descends || c.ended) return;
    if (c.direction == 2) {
        if (!(c.known[0] && c.known[1] && c.known[2])) return;
        if (c.status[0] != TrialStatus::Solved) {
            c.direction = 0;
            c.laid_out = 1;
            return;
        }
        float reference = c.fs[0];
        int d = 0;
        if (c.status[1] == TrialStatus::Solved && c.fs[1] < reference) {
            reference = c.fs[1];
            d = 1;
        }
        if (c.status[2] == TrialStatus::Solved && c.fs[2] < reference) {
            reference = c.fs[2];
            d = -1;
        }
        c.direction = d;
        c.chain_fs = reference;
        direction_known(centre);
        if (d != c.guessed_direction) {
            // The steps laid out the other way are not wanted, nor is where
            // the descent was expected to end that way.
            if (c.laid_out > 1) end_descent(centre, 1);
            c.laid_out = 1;
            c.predicted_end = 0;
        }
        if (d != 0) predict_descent_end(centre);
    }
    if (c.direction == 0) return;
    for (;;) {
        for (;;) {
            const int step = c.confirmed + 1;
            if (step > c.laid_out) break;
            const Job* found = nullptr;
            for (const Job* job : live_jobs_)
                if (job->centre == centre && job->slot == step + 1 && !job->dropped) found = job;
            if (found == nullptr || found->stage != Job::Stage::Done) break;
            ++steps_tried_;
            if (found->status == TrialStatus::Solved && found->solution.factor_of_safety < c.chain_fs) {
                ++steps_improved_;
                c.chain_fs = found->solution.factor_of_safety;
                c.confirmed = step;
            } else {
                c.ended = true;
                end_descent(centre, step);
                descent_ended(centre, step);
                return;
            }
        }
        // Steps kept from before are known at once: the descent goes on with them.
        bool known = false;
        while (c.laid_out < c.confirmed + descent_depth_ && c.laid_out < kLastDescentStep) {
            const int step = c.laid_out + 1;
            const Job* job =
                new_job(centre, step + 1, plan.centre_y, plan.centre_z, descent_radius(plan, step, c.direction));
            c.laid_out = step;
            known = known || job->stage == Job::Stage::Done;
        }
        if (!known) return;
    }
}

// The descent at a centre ends at `last_step` (which did not improve): the
// steps laid out beyond it are not wanted.
void ParallelTrialEvaluator::end_descent(int centre, int last_step) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre == centre && job->slot > last_step + 1 && !job->dropped && !job->wanted) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

// A centre's base trial is known: the probes (and the descent) follow only a
// usable one, so those of any other are not wanted.
void ParallelTrialEvaluator::base_known(int centre, TrialStatus status) {
    ++bases_known_;
    if (status == TrialStatus::Solved) {
        ++bases_usable_;
        return;
    }
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre == centre && job->slot >= 1 && !job->dropped && !job->wanted) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

// How likely a centre's base trial is to be usable (so that its probes are
// wanted), from the base trials known so far; taken as certain until some
// are not.
double ParallelTrialEvaluator::base_usable() const {
    return (static_cast<double>(bases_usable_) + 2.0) / (static_cast<double>(bases_known_) + 2.0);
}

// How likely a descent step is to improve on the one before, from the steps
// known so far (kept within bounds: a few steps tell little).
double ParallelTrialEvaluator::step_improves() const {
    const double odds = (static_cast<double>(steps_improved_) + 1.0) / (static_cast<double>(steps_tried_) + 2.0);
    return std::clamp(odds, 0.3, 0.6);
}

// How likely descent step `step` at centre `c` is to be wanted, its steps
// known to improve as far as they are: certain for the next one; for those
// beyond it, as the descents that have ended tell, where one at a centre
// nearby ended (see predict_descent_end), otherwise each as likely to improve
// as the steps so far.
double ParallelTrialEvaluator::step_wanted(const Centre& c, int step) const {
    const int beyond = step - (c.confirmed + 1);
    if (beyond <= 0) return 1.0;
    if (c.predicted_end > c.confirmed + 1) {
        // The end step is wanted too (it is the one found not to improve);
        // a prediction is off by a step either way about as often as not.
        const int from_end = step - c.predicted_end;
        if (from_end < 0) return 0.95;
        if (from_end == 0) return 0.65;
        if (from_end == 1) return 0.3;
        return 0.05;
    }
    return std::pow(step_improves(), beyond);
}

// A descent ends mostly where its surface leaves the slope or the grid (the
// check refuses it) or where the factor of safety turns, and at centres
// close together at about the same depth below the centre. The step at which
// the descent at `centre` is expected to end, from the nearest centre whose
// descent, the same way, has ended; 0 when none has.
void ParallelTrialEvaluator::predict_descent_end(int centre) {
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    const int way = descent_way(c);
    if (way == 0) return;
    for (const DescentEnd& e : descent_ends_) {
        if (e.direction != way) continue;
        const double dy = static_cast<double>(e.y) - plan.centre_y;
        const double dz = static_cast<double>(e.z) - plan.centre_z;
        const double d2 = dy * dy + dz * dz;
        if (c.predicted_end > 0 && d2 >= c.predicted_from) continue;
        const double r = static_cast<double>(plan.centre_z) - e.depth;
        const double steps = (r - plan.descent_origin) / (static_cast<double>(plan.spacing) * way);
        if (!std::isfinite(steps)) continue;
        c.predicted_end = static_cast<int>(std::clamp(std::lround(steps), 2L, static_cast<long>(kLastDescentStep)));
        c.predicted_from = d2;
    }
}

// The descent at `centre` ended at `step`: what the descents still open
// expect of theirs.
void ParallelTrialEvaluator::descent_ended(int centre, int step) {
    if (descent_ends_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    const Centre& c = centres_[static_cast<std::size_t>(centre)];
    descent_ends_.push_back(
        DescentEnd{plan.centre_y, plan.centre_z, plan.centre_z - descent_radius(plan, step, c.direction), c.direction});
    const DescentEnd& e = descent_ends_.back();
    for (int k = current_centre_; k < next_centre_; ++k) {
        const Centre& other = centres_[static_cast<std::size_t>(k)];
        if (k == centre || other.ended || descent_way(other) != e.direction) continue;
        predict_descent_end(k);
    }
}

// The way the descent at a centre goes, or is guessed to go while its probes
// are not all known: +1, -1, or 0 (none, or no guess).
int ParallelTrialEvaluator::descent_way(const Centre& c) {
    if (c.direction == 1 || c.direction == -1) return c.direction;
    if (c.direction == 2) return c.guessed_direction;
    return 0;
}

// The way the descent at `centre` goes, from the nearest centre whose way is
// known (neighbouring centres mostly descend alike), so that its first steps
// can be evaluated beside its probes.
void ParallelTrialEvaluator::guess_direction(int centre) {
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    for (const DirectionSeen& e : directions_seen_) {
        const double dy = static_cast<double>(e.y) - plan.centre_y;
        const double dz = static_cast<double>(e.z) - plan.centre_z;
        const double d2 = dy * dy + dz * dz;
        if (c.guessed_from >= 0 && d2 >= c.guessed_from) continue;
        c.guessed_direction = e.direction;
        c.guessed_from = d2;
    }
}

// The way the descent at `centre` goes is known: what the centres still
// waiting for theirs guess.
void ParallelTrialEvaluator::direction_known(int centre) {
    if (directions_seen_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    directions_seen_.push_back(
        DirectionSeen{plan.centre_y, plan.centre_z, centres_[static_cast<std::size_t>(centre)].direction});
    for (int k = current_centre_; k < next_centre_; ++k) {
        Centre& other = centres_[static_cast<std::size_t>(k)];
        if (k == centre || other.direction != 2 || !plan_[static_cast<std::size_t>(k)].descends) continue;
        // Steps laid out on a guess stay as they are until the probes tell.
        if (other.laid_out > 1) continue;
        const int before = other.guessed_direction;
        guess_direction(k);
        if (other.guessed_direction != before) {
            other.predicted_end = 0;
            predict_descent_end(k);
        }
    }
}

// The end of the centres the search makes now (those of an automatic
// search's guessed passes lie beyond it).
int ParallelTrialEvaluator::given_end() const {
    if (passes_.empty()) return static_cast<int>(plan_.size());
    return passes_.front().first + passes_.front().count;
}

// How likely the search is to ask for a job's trial: the trial it waits for
// first, then the trials it will certainly ask for if it comes to their
// centre, the descent steps beyond the next one less so the further they lie.
double ParallelTrialEvaluator::job_score(const Job& job) const {
    if (job.wanted) return 3.0;
    if (job.centre < 0) return 2.0;
    const Centre& c = centres_[static_cast<std::size_t>(job.centre)];
    double odds = c.odds;
    if ((job.slot == 1 || job.slot == 2) && !c.known[0]) odds *= base_usable();
    if (job.slot >= 3) {
        odds *= step_wanted(c, job.slot - 1);
        if (c.direction == 2) odds *= guessed_way_odds(c);
    }
    return odds;
}

// How likely steps laid out on a centre's guessed way, before its probes
// tell, are to be wanted: as likely as the guess and the base trial.
double ParallelTrialEvaluator::guessed_way_odds(const Centre& c) const {
    return kDirectionKept * (c.known[0] ? 1.0 : base_usable());
}

// The centre whose next descent step not yet laid out is the likeliest to be
// wanted, and how likely (-1 and 0 when none is worth evaluating ahead).
int ParallelTrialEvaluator::likeliest_deeper_step(double& odds) const {
    int best = -1;
    odds = 0;
    if (live_jobs_.size() >= max_live_jobs_) return best;
    for (int centre = current_centre_; centre < next_centre_; ++centre) {
        const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
        const Centre& c = centres_[static_cast<std::size_t>(centre)];
        if (!plan.descends || c.ended || descent_way(c) == 0) continue;
        if (c.laid_out >= kLastDescentStep || c.laid_out >= c.confirmed + idle_descent_depth_) continue;
        double o = c.odds * step_wanted(c, c.laid_out + 1);
        if (c.direction == 2) {
            // On a guessed way, before the probes tell: as likely as the
            // guess and the base trial.
            if (c.known[0] && c.status[0] != TrialStatus::Solved) continue;
            o *= guessed_way_odds(c);
        }
        if (o >= kLeastOdds && o > odds) {
            best = centre;
            odds = o;
        }
    }
    return best;
}

// How many jobs a worker would find now, counted up to `enough`: those laid
// out and not started, the base trials and probes of the centres pick_job lays
// out next, and a descent step further ahead when one is worth it.
int ParallelTrialEvaluator::work_available(int enough) const {
    int n = 0;
    if (band_work_ != nullptr && band_next_ <= band_last_) {
        n = (band_last_ - band_next_ + band_rows_) / band_rows_;
        if (n >= enough) return enough;
    }
    for (const Job* job : live_jobs_)
        if (job->stage == Job::Stage::Pending && ++n >= enough) return n;
    const int end = std::min(static_cast<int>(plan_.size()), current_centre_ + window_ + 1);
    for (int c = next_centre_; c < end && n < enough; ++c) n += plan_[static_cast<std::size_t>(c)].descends ? 3 : 1;
    if (n >= enough) return enough;
    double odds = 0;
    if (likeliest_deeper_step(odds) >= 0) ++n;
    return n;
}

// Takes up to `most` sleeping workers for the work there is now: marks them
// woken and gives their numbers in `taken`; the caller notifies them, after
// letting go of the mutex where it can. Waking a thread costs the waker tens
// of microseconds, so a waker wakes no more than kWakeFanOut, and each worker
// woken wakes as many more, as long as there is work left, before it starts
// its own: all are at work in a few such steps, the first at once.
int ParallelTrialEvaluator::take_sleepers(int most, int* taken) {
    if (idle_.empty()) return 0;
    const int n = work_available(std::min(most, static_cast<int>(idle_.size())));
    for (int k = 0; k < n; ++k) {
        taken[k] = idle_.back();
        idle_.pop_back();
        sleepers_[static_cast<std::size_t>(taken[k])]->woken = true;
    }
    return n;
}

void ParallelTrialEvaluator::notify_sleepers(const int* taken, int count) {
    for (int k = 0; k < count; ++k) sleepers_[static_cast<std::size_t>(taken[k])]->wake.notify_one();
}

// With mutex_ held: wakes workers for the work there is now.
void ParallelTrialEvaluator::wake_workers() {
    int taken[kWakeFanOut];
    notify_sleepers(taken, take_sleepers(kWakeFanOut, taken));
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::pick_job() {
    for (;;) {
        while (next_centre_ < static_cast<int>(plan_.size()) && next_centre_ <= current_centre_ + window_)
            materialize(next_centre_++);
        Job* best = nullptr;
        double best_score = 0;
        for (Job* job : live_jobs_) {
            if (job->stage != Job::Stage::Pending) continue;
            const double score = job_score(*job);
            if (best == nullptr || score > best_score || (score == best_score && job->before(*best))) {
                best = job;
                best_score = score;
            }
        }
        // A descent step further ahead when it is likelier to be wanted (or
        // there is nothing else to do).
        double deeper_score = 0;
        const int deeper_centre = likeliest_deeper_step(deeper_score);
        if (deeper_centre < 0 || (best != nullptr && deeper_score <= best_score)) return best;
        const ExpectedCentre& plan = plan_[static_cast<std::size_t>(deeper_centre)];
        Centre& c = centres_[static_cast<std::size_t>(deeper_centre)];
        const int step = c.laid_out + 1;
        c.laid_out = step;
        Job* job = new_job(deeper_centre, step + 1, plan.centre_y, plan.centre_z,
                           descent_radius(plan, step, descent_way(c)));
        if (job->stage == Job::Stage::Pending) return job;
        // Kept from before: known at once.
        advance_descent(deeper_centre);
    }
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::find_job(float y, float z, float r) {
    const int end = given_end();
    const auto match = [&]() -> Job* {
        Job* best = nullptr;
        for (Job* job : live_jobs_)
            if (!job->dropped && (job->centre < 0 || (job->centre >= current_centre_ && job->centre < end)) &&
                same_trial(job->y, job->z, job->r, y, z, r) && (best == nullptr || job->before(*best)))
                best = job;
        return best;
    };
    if (Job* job = match()) return job;
    // A centre not laid out yet: lay out the centres up to it.
    const int last = std::min(end - 1, next_centre_ + window_);
    for (int c = next_centre_; c <= last; ++c) {
        const ExpectedCentre& e = plan_[static_cast<std::size_t>(c)];
        if (same_trial(e.centre_y, e.centre_z, 0.0f, y, z, 0.0f)) {
            while (next_centre_ <= c) materialize(next_centre_++);
            return match();
        }
    }
    return nullptr;
}

// --- The workers ---------------------------------------------------------------

void ParallelTrialEvaluator::work(Context& ctx, int index) {
    yield_to_waking_threads();
    bool made = true;
    try {
        ctx.make(*context_values_);
    } catch (...) {
        made = false;
    }
    std::unique_lock lock(mutex_);
    ++(made ? contexts_ready_ : contexts_failed_);
    job_done_.notify_all();
    if (!made) return;
    State& st = ctx.state();
    for (;;) {
        if (stopping_) {
            lock.unlock();
            ctx.unmake();
            return;
        }
        if (int first = 0, last = 0; take_band(first, last)) {
            RowBands::Work& w = *band_work_;
            ++bands_running_;
            int taken[kWakeFanOut];
            const int woken = take_sleepers(kWakeFanOut, taken);
            lock.unlock();
            notify_sleepers(taken, woken);
            w.rows(first, last);
            lock.lock();
            if (--bands_running_ == 0 && band_next_ > band_last_) job_done_.notify_all();
            continue;
        }
        Job* job = nullptr;
        try {
            job = pick_job();
        } catch (const std::bad_alloc&) {
            job = nullptr;  // no room to lay out more: the search asks for what it needs
        }
        if (job == nullptr) {
            // Asleep until woken for work (the last one to sleep is woken
            // first: its cache is the warmest).
            Sleeper& sleeper = *sleepers_[static_cast<std::size_t>(index)];
            sleeper.woken = false;
            idle_.push_back(index);
            sleeper.wake.wait(lock, [&] { return sleeper.woken || stopping_; });
            continue;
        }
        job->stage = Job::Stage::Running;
        // Work left for the others: this worker wakes some (who wake more).
        int taken[kWakeFanOut];
        const int woken = take_sleepers(kWakeFanOut, taken);
        ctx.busy = true;
        ++evaluated_;
        const float y = job->y, z = job->z, r = job->r;
        lock.unlock();
        notify_sleepers(taken, woken);

        TrialStatus status = TrialStatus::CheckFailed;
        TrialSolution solution{};
        bool error = false;
        int first_col = 1, last_col = 0;
        ColumnReach box;
        try {
            st.trial_centre_y = y;
            st.trial_centre_z = z;
            st.trial_radius = r;
            box = ellipsoid_reach(st);
            ctx.cover(box);
            status = ctx.evaluator().evaluate(y, z, r, solution);
            // No room in this context: the search evaluates the trial again
            // in the project itself.
            if (status == TrialStatus::OutOfMemory) error = true;
            if (!box.empty() && box.holds_row(section_row_)) {
                first_col = std::max(box.first_col, 1);
                last_col = std::min(box.last_col, static_cast<int>(st.grid_cols));
                const float* zs = st.surface_elevation.row(st.surface_count, section_row_);
                std::copy(zs + first_col, zs + last_col + 1, job->trace.begin() + first_col);
            }
        } catch (const std::bad_alloc&) {
            error = true;
        }

        lock.lock();
        ctx.busy = false;
        job->stage = Job::Stage::Done;
        job->status = status;
        job->solution = solution;
        job->error = error;
        job->first_col = first_col;
        job->last_col = last_col;
        job->box = box;
        if (job->dropped) {
            if (error) {
                ++thrown_away_;
                release(job);
            } else {
                keep_spare(job);
            }
        } else if (job->centre >= 0) {
            try {
                note_result(*job);
                advance_descent(job->centre);
                plan_ahead();
            } catch (const std::bad_alloc&) {
            }
            // What is worth evaluating ahead may have changed: this worker
            // looks next, and wakes others for what it leaves.
        }
        if (job == awaited_) job_done_.notify_all();
    }
}

// --- The search's side ---------------------------------------------------------

void ParallelTrialEvaluator::expect_centres(const ExpectedCentre* centres, int count) {
    {
        std::lock_guard lock(mutex_);
        drop_all_jobs();
        drop_spare();
        descent_ends_.clear();
        directions_seen_.clear();
        passes_.clear();
        plan_.assign(centres, centres + std::max(count, 0));
        centres_.assign(plan_.size(), Centre{});
        current_centre_ = 0;
        next_centre_ = 0;
        wake_workers();
    }
}

void ParallelTrialEvaluator::expect_auto_pass(const ExpectedCentre* centres, int count,
                                              const AutoSearchPasses& passes) {
    count = std::max(count, 0);
    {
        std::lock_guard lock(mutex_);
        pass_rule_ = passes;
        try {
            if (!adopt_guessed_pass(centres, count)) {
                drop_all_jobs();
                passes_.clear();
                plan_.assign(centres, centres + count);
                centres_.assign(plan_.size(), Centre{});
                current_centre_ = 0;
                next_centre_ = 0;
                passes_.push_back(Pass{0, count, -1, passes.kept, passes.best_fs});
                while (next_centre_ < count) materialize(next_centre_++);
            }
            passes_.front().kept = passes.kept;
            passes_.front().best_fs = passes.best_fs;
            plan_ahead();
        } catch (const std::bad_alloc&) {
            // No room to work ahead: the search asks for what it needs.
            drop_all_jobs();
            drop_spare();
            descent_ends_.clear();
            directions_seen_.clear();
            passes_.clear();
            plan_.clear();
            centres_.clear();
            current_centre_ = 0;
            next_centre_ = 0;
        }
        wake_workers();
    }
}

// When the pass the search starts is the one guessed after the pass it ends,
// that pass becomes the one the search makes, with whatever was evaluated for
// it; everything of the pass before is thrown away.
bool ParallelTrialEvaluator::adopt_guessed_pass(const ExpectedCentre* centres, int count) {
    if (passes_.size() < 2) return false;
    const Pass next = passes_[1];
    if (next.count != count) return false;
    for (int k = 0; k < count; ++k)
        if (!same_centre(plan_[static_cast<std::size_t>(next.first + k)], centres[k])) return false;
    const int shift = next.first;
    drop_jobs_before(shift);
    for (Job* job : live_jobs_)
        if (!job->dropped && job->centre >= 0) job->centre -= shift;
    plan_.erase(plan_.begin(), plan_.begin() + shift);
    centres_.erase(centres_.begin(), centres_.begin() + shift);
    passes_.erase(passes_.begin());
    for (Pass& p : passes_) {
        p.first -= shift;
        p.parent -= shift;
    }
    passes_.front().parent = -1;
    current_centre_ = 0;
    next_centre_ = std::max(next_centre_ - shift, 0);
    ++passes_guessed_right_;
    return true;
}

void ParallelTrialEvaluator::drop_passes_from(std::size_t pass) {
    if (pass >= passes_.size()) return;
    const int first = passes_[pass].first;
    drop_jobs_from(first);
    plan_.resize(static_cast<std::size_t>(first));
    centres_.resize(static_cast<std::size_t>(first));
    next_centre_ = std::min(next_centre_, first);
    passes_.resize(pass);
}

// Where a pass will take the search, from what its centres' trials have told
// so far: each centre kept as the search keeps it (the first usable one when
// none was kept before, then any lower), the best of a centre that still
// descends taken as it stands; a centre not known yet or still descending may
// change the outcome.
ParallelTrialEvaluator::Guess ParallelTrialEvaluator::guess_pass(std::size_t pass) const {
    const Pass& p = passes_[pass];
    bool kept = p.kept;
    float best = p.best_fs;
    int winner = -1;
    bool winner_open = false;
    int open = 0;
    for (int i = p.first; i < p.first + p.count; ++i) {
        const ExpectedCentre& e = plan_[static_cast<std::size_t>(i)];
        const Centre& c = centres_[static_cast<std::size_t>(i)];
        if (!c.known[0]) {
            ++open;
            continue;
        }
        if (c.status[0] != TrialStatus::Solved) {
            if (!kept && open == 0) return Guess{};  // the search ends without a result
            continue;
        }
        float fs = c.fs[0];
        bool settled = true;
        if (e.descends) {
            if (c.direction == 2) {
                if (c.known[1] && c.status[1] == TrialStatus::Solved && c.fs[1] < fs) fs = c.fs[1];
                if (c.known[2] && c.status[2] == TrialStatus::Solved && c.fs[2] < fs) fs = c.fs[2];
                settled = false;
            } else {
                fs = c.chain_fs;
                settled = c.direction == 0 || c.ended;
            }
        }
        if (!kept || fs < best) {
            if (winner_open) ++open;
            kept = true;
            best = fs;
            winner = i;
            winner_open = !settled;
        } else if (!settled) {
            ++open;
        }
    }
    if (winner < 0 || plan_[static_cast<std::size_t>(winner)].position <= 0) return Guess{};
    return Guess{winner, best, std::pow(kOpenCentreKeepsGuess, open)};
}

// The passes guessed after the one the search makes, as far as they are
// likely enough: kept while the pass before still points to them, otherwise
// thrown away with their trials and guessed anew.
void ParallelTrialEvaluator::plan_ahead() {
    if (passes_.empty()) return;
    double odds = 1;
    for (std::size_t p = 0; p < passes_.size(); ++p) {
        const Pass& pass = passes_[p];
        for (int i = pass.first; i < pass.first + pass.count; ++i) centres_[static_cast<std::size_t>(i)].odds = odds;
        if (p >= kPassesAhead) {
            drop_passes_from(p + 1);
            break;
        }
        const Guess guess = guess_pass(p);
        const double next_odds = odds * guess.odds;
        const bool wanted = guess.winner >= 0 && next_odds >= kLeastOdds;
        if (p + 1 < passes_.size()) {
            Pass& next = passes_[p + 1];
            if (wanted && next.parent == guess.winner) {
                next.kept = true;
                next.best_fs = guess.fs;
                odds = next_odds;
                continue;
            }
            drop_passes_from(p + 1);
        }
        if (!wanted || next_centre_ < static_cast<int>(plan_.size()) || live_jobs_.size() + 27 > max_live_jobs_)
            break;
        const ExpectedCentre& w = plan_[static_cast<std::size_t>(guess.winner)];
        pass_rule_.centres(w.centre_y, w.centre_z, w.position, guessed_);
        // Room first, so that running out of it leaves the plan as it was.
        plan_.reserve(plan_.size() + guessed_.size());
        centres_.reserve(plan_.size() + guessed_.size());
        passes_.reserve(passes_.size() + 1);
        Pass next;
        next.first = static_cast<int>(plan_.size());
        next.count = static_cast<int>(guessed_.size());
        next.parent = guess.winner;
        next.kept = true;
        next.best_fs = guess.fs;
        plan_.insert(plan_.end(), guessed_.begin(), guessed_.end());
        centres_.resize(plan_.size());
        passes_.push_back(next);
        while (next_centre_ < static_cast<int>(plan_.size())) materialize(next_centre_++);
        ++passes_guessed_;
        odds = next_odds;
    }
}

void ParallelTrialEvaluator::forget_expected() {
    // What the workers are evaluating is thrown away when it is done; they
    // touch nothing of the project that the search goes on to change.
    std::lock_guard lock(mutex_);
    drop_all_jobs();
    drop_spare();
    descent_ends_.clear();
    directions_seen_.clear();
    passes_.clear();
    plan_.clear();
    centres_.clear();
    current_centre_ = 0;
    next_centre_ = 0;
}

TrialStatus ParallelTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    if (!end_work_begun_) begin_end_work();
    std::unique_lock lock(mutex_);
    Job* job = find_job(centre_y, centre_z, radius);
    if (job == nullptr) job = new_job(-1, 0, centre_y, centre_z, radius);
    job->wanted = true;
    if (job->centre > current_centre_) {
        drop_jobs_before(job->centre);
        current_centre_ = job->centre;
    }
    // Workers that wait are woken when there is more to do now; the others
    // take what there is when they are done.
    wake_workers();
    awaited_ = job;
    wait_yielding(
        job_done_, lock, yield_interval_, project_, [&] { return job->stage == Job::Stage::Done; },
        [&] { return end_work_left(); }, [&] { end_work_step(); });
    awaited_ = nullptr;
    const TrialStatus status = job->status;
    out = job->solution;
    const bool error = job->error;
    lock.unlock();

    if (error) {
        // No room for it beside the project: evaluated in the project itself,
        // on the ground everywhere else (the section row too), where its
        // results are cleared again at the end.
        finish_end_work();
        restore_drawn_section();
        const TrialStatus own = main_.evaluate(centre_y, centre_z, radius, out);
        drawn_first_col_ = 1;
        drawn_last_col_ = project_.grid_cols;
        lock.lock();
        release(job);
        lock.unlock();
        any_evaluated_ = true;
        settled_ = false;
        last_evaluated_ = {centre_y, centre_z, radius};
        if (own != TrialStatus::CheckFailed) {
            any_solved_ = true;
            solved_reach_ = whole_grid(project_.grid_rows, project_.grid_cols);
            cleared_ = ColumnReach{};
            sweep_ = ColumnReach{};
            last_solved_ = last_evaluated_;
            ++trials_solved_;
            active_columns_ += out.active_column_count;
        }
        return own;
    }

    commit(*job);
    lock.lock();
    release(job);
    return status;
}

// The solves of the end of the search in the project use the workspace of a
// context whose worker is idle, made and grown by the trials already, rather
// than growing the project's own (new memory, slow to touch first).
void ParallelTrialEvaluator::borrow_workspace() {
    std::lock_guard lock(mutex_);
    for (auto& c : contexts_)
        if (!c->busy) {
            project_.solver_workspace.swap(c->state().solver_workspace);
            return;
        }
}

// The project as the search reads and draws it after a trial: the trial's
// sliding surface along the section row, its solution's totals.
void ParallelTrialEvaluator::commit(const Job& job) {
    const int ns = project_.surface_count;
    const int nl = project_.layer_count;
    float* zs = project_.surface_elevation.row(ns, section_row_);
    const float* zg = project_.surface_elevation.row(nl, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    for (int j = job.first_col; j <= job.last_col; ++j) zs[j] = job.trace[static_cast<std::size_t>(j)];
    drawn_first_col_ = job.first_col;
    drawn_last_col_ = job.last_col;

    any_evaluated_ = true;
    settled_ = false;
    last_evaluated_ = {job.y, job.z, job.r};
    if (job.status == TrialStatus::CheckFailed) return;
    any_solved_ = true;
    last_solved_ = last_evaluated_;
    solved_reach_.add(job.box);
    ++trials_solved_;
    active_columns_ += job.solution.active_column_count;
    project_.factor_of_safety = job.solution.factor_of_safety;
    project_.slide_volume = job.solution.slide_volume;
    project_.active_column_count = job.solution.active_column_count;
    project_.unbalanced_lateral_force = job.solution.unbalanced_lateral_force;
    project_.slide_weight = job.solution.slide_weight;
}

void ParallelTrialEvaluator::build(float centre_y, float centre_z, float radius) {
    finish_end_work();
    main_.build(centre_y, centre_z, radius);
    // The section row holds that surface now.
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
}

void ParallelTrialEvaluator::finish_trials() {
    forget_expected();
    if (settled_) return;
    settled_ = true;
    finish_end_work();
    end_work_begun_ = false;
    cleared_ = ColumnReach{};
    if (!any_evaluated_) return;
    restore_drawn_section();
    borrow_workspace();
    // The results of the trials solved are cleared already.
    main_.settle(any_solved_ ? &last_solved_ : nullptr, last_evaluated_, ColumnReach{});
    solved_reach_ = ColumnReach{};
    any_solved_ = false;
    any_evaluated_ = false;
}

// The section row back as the project had it where the trials were not
// drawn: the ground outside the surface built in it last.
void ParallelTrialEvaluator::restore_drawn_section() {
    const float* zg = project_.surface_elevation.row(project_.layer_count, section_row_);
    float* zs = project_.surface_elevation.row(project_.surface_count, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
}

// --- The end made ready while the search runs ------------------------------------
//
// The end of the search leaves the project as the trials evaluated one by one
// in it would: the ground as the sliding surface wherever the last trial
// built does not reach, and the per-column results cleared wherever a trial
// was solved, before the last trial solved is solved over the whole grid.
// Neither depends on which trial comes last, and the trials never read or
// write those nodes of the project (only the section row of its sliding
// surface, which commit draws in), so both are done while the search runs,
// as soon as the search asks for its first trial (a search that asks for
// none leaves the project as it was), and the end does what is left.

void ParallelTrialEvaluator::begin_end_work() {
    end_work_begun_ = true;
    settled_ = false;
    ground_ = main_.ground_to_restore();
    ground_.first_row = std::max(ground_.first_row, 1);
    ground_.last_row = std::min(ground_.last_row, static_cast<int>(project_.grid_rows));
    ground_.first_col = std::max(ground_.first_col, 1);
    ground_.last_col = std::min(ground_.last_col, static_cast<int>(project_.grid_cols));
    ground_left_ = !ground_.empty();
    ground_row_ = ground_.first_row;
    // The section row at once: nothing is drawn in it before the first trial.
    if (ground_left_ && ground_.holds_row(section_row_))
        restore_ground_nodes(project_, ColumnReach{section_row_, section_row_, ground_.first_col, ground_.last_col});
    if (!ground_left_) main_.assume_ground_outside();
    sweep_ = ColumnReach{};
    cleared_ = ColumnReach{};
}

bool ParallelTrialEvaluator::end_work_left() const {
    return ground_left_ || !sweep_.empty() || !same_reach(cleared_, solved_reach_);
}

// One step of the end's work; false when none was left.
bool ParallelTrialEvaluator::end_work_step() {
    if (ground_left_) {
        const int last = std::min(ground_.last_row, ground_row_ + rows_per_step(ground_) - 1);
        for (int i = ground_row_; i <= last; ++i)
            if (i != section_row_)
                restore_ground_nodes(project_, ColumnReach{i, i, ground_.first_col, ground_.last_col});
        ground_row_ = last + 1;
        if (ground_row_ > ground_.last_row) {
            ground_left_ = false;
            main_.assume_ground_outside();
        }
        return true;
    }
    if (sweep_.empty()) {
        if (same_reach(cleared_, solved_reach_)) return false;
        // The nodes solved so far, of which those of cleared_ are done.
        sweep_ = solved_reach_;
        sweep_row_ = sweep_.first_row;
    }
    const int last = std::min(sweep_.last_row, sweep_row_ + rows_per_step(sweep_) - 1);
    for (int i = sweep_row_; i <= last; ++i) clear_row_beyond(project_, i, sweep_, cleared_);
    sweep_row_ = last + 1;
    if (sweep_row_ > sweep_.last_row) {
        cleared_ = sweep_;
        sweep_ = ColumnReach{};
    }
    return true;
}

// What is left of the end's work at row i (the workers do rows side by side).
void ParallelTrialEvaluator::end_work_row(int i) {
    if (ground_left_ && i >= ground_row_ && ground_.holds_row(i) && i != section_row_)
        restore_ground_nodes(project_, ColumnReach{i, i, ground_.first_col, ground_.last_col});
    if (!sweep_.empty() && i < sweep_row_ && sweep_.holds_row(i))
        clear_row_beyond(project_, i, solved_reach_, sweep_);
    else
        clear_row_beyond(project_, i, solved_reach_, cleared_);
}

void ParallelTrialEvaluator::finish_end_work() {
    if (!end_work_begun_) return;
    int first = project_.grid_rows + 1, last = 0;
    const auto rows_of = [&](int from, int to) {
        first = std::min(first, std::max(from, 1));
        last = std::max(last, std::min(to, static_cast<int>(project_.grid_rows)));
    };
    if (ground_left_) rows_of(ground_row_, ground_.last_row);
    if (!same_reach(cleared_, solved_reach_) || !sweep_.empty()) rows_of(solved_reach_.first_row, solved_reach_.last_row);
    if (first <= last) {
        struct Rest final : RowBands::Work {
            ParallelTrialEvaluator& owner;
            explicit Rest(ParallelTrialEvaluator& o) : owner(o) {}
            void rows(int first_row, int last_row) override {
                for (int i = first_row; i <= last_row; ++i) owner.end_work_row(i);
            }
        } rest(*this);
        share(first, last, rest);
    }
    if (ground_left_) {
        ground_left_ = false;
        main_.assume_ground_outside();
    }
    cleared_ = solved_reach_;
    sweep_ = ColumnReach{};
}

// --- Bands of rows done side by side -----------------------------------------------

namespace {

// Grid nodes in a band handed to a worker (some tens of microseconds of
// work); fewer than two bands' worth are done on the calling thread alone.
constexpr long kBandNodes = 2048;

}  // namespace

void ParallelTrialEvaluator::share(int first_row, int last_row, RowBands::Work& work) {
    if (last_row < first_row) return;
    const long cols = std::max(static_cast<long>(project_.grid_cols), 1L);
    if (static_cast<long>(last_row - first_row + 1) * cols < 2 * kBandNodes || workers_.empty()) {
        work.rows(first_row, last_row);
        return;
    }
    std::unique_lock lock(mutex_);
    band_work_ = &work;
    band_next_ = first_row;
    band_last_ = last_row;
    band_rows_ = static_cast<int>(std::max(kBandNodes / cols, 1L));
    wake_workers();
    for (int first = 0, last = 0; take_band(first, last);) {
        lock.unlock();
        work.rows(first, last);
        lock.lock();
    }
    job_done_.wait(lock, [&] { return bands_running_ == 0; });
    band_work_ = nullptr;
}

// With mutex_ held: the next band left, if any.
bool ParallelTrialEvaluator::take_band(int& first, int& last) {
    if (band_work_ == nullptr || band_next_ > band_last_) return false;
    first = band_next_;
    last = std::min(band_last_, first + band_rows_ - 1);
    band_next_ = last + 1;
    return true;
}

}  // namespace vek
