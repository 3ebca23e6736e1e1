// The workers of ParallelTrialEvaluator and their trial contexts: how many
// threads a search runs on and what each one's context costs, the evaluator
// made (make_search_evaluator), each worker's context made, filled as its
// trials reach further and given back, the jobs and the project's pages made
// ready before the workers start, the worker threads started, run (work: a
// worker's life) and stopped, and a context's solver room lent to the end of
// the search.
//
// The contexts and the threads are a part of their own (Workers, defined at
// the end of this file beside TrialContext). A worker reads the project
// only where the trials read it (the surfaces below the sliding surface) and
// writes only its own context and the job it runs; what it evaluates, and
// what a result tells the guesses, it leaves to the evaluator's parts (pick_job
// and job_done, in parallel_trials_pool.cpp), and the result is handed to the
// search by the calling thread (parallel_trials.cpp).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/node_layers.h"
#include "analysis/shared_rows.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/setup_records.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/free_memory.h"
#include "platform/pointer.h"
#include "platform/thread_slice.h"
#include "search/parallel_trials.h"

namespace vek {

using namespace parallel_trials_parts;
namespace {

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
    double columns = 0;  // the active columns of the first trials, as many as their boxes can hold
};

// What a centre's trials are expected to be: its base trial, the probes and
// a step or two of descent where the radius is searched; and the passes of an
// automatic search (its first pass only is known ahead).
constexpr double kTrialsPerDescendingCentre = 4;
constexpr double kAutoSearchPasses = 4;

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
        auto_search_passes(st).centres(st.auto_search_record(kAutoStartY), st.auto_search_record(kAutoStartZ), 0,
                                       centres);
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
        const long long nodes = static_cast<long long>(box.last_row - box.first_row + 1) *
                                static_cast<long long>(box.last_col - box.first_col + 1);
        reach.most_nodes = std::max(reach.most_nodes, nodes);
        // The active columns of a trial lie within its ellipse, pi / 4 of its box.
        reach.columns += 0.785 * static_cast<double>(nodes) * (c.descends ? kTrialsPerDescendingCentre : 1.0);
    }
    if (st.view_code == static_cast<std::int16_t>(SearchKind::Automatic)) reach.columns *= kAutoSearchPasses;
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

// Whether the evaluators made from now on check their contexts.
std::atomic<bool> g_check_contexts{false};

}  // namespace

void check_trial_contexts(bool on) { g_check_contexts.store(on, std::memory_order_relaxed); }
bool trial_contexts_checked() { return g_check_contexts.load(std::memory_order_relaxed); }

bool trials_run_side_by_side(const State& st) {
    return trial_box_applies(st) && st.tension_crack_mode != kCrackByDepth && st.grid_rows >= 1 && st.grid_cols >= 1 &&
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

// The active columns a search is expected to solve for each worker it runs
// on: a worker pays for itself (its context made as its trials reach the
// grid, the hand-over of its trials) when it has about a tenth of a second's
// work of one processor.
constexpr double kColumnsPerWorker = 250000;

}  // namespace

double expected_search_columns(State& project) { return first_trials_reach(project).columns; }

int search_threads_for_work(State& project, int threads) {
    if (threads <= 1) return std::max(threads, 1);
    const double paid = std::floor(expected_search_columns(project) / kColumnsPerWorker);
    return static_cast<int>(std::clamp(paid, 1.0, static_cast<double>(threads)));
}

namespace {

// The room the solvers keep for one active column, Bishop's or Spencer's
// (a bound: the fields of either, rounded up).
constexpr std::size_t kWorkspaceBytesPerColumn = 112;
// Memory made ready for a context's trials is made in parts shared with the
// idle workers: about this many nodes of the grid arrays (a band of rows), or
// bytes of the solver's room, a part.
constexpr long long kNodesPerReadyBand = 32768;
constexpr std::size_t kBytesPerReadyPart = std::size_t{2} << 20;
// A thread's stack, and what else a context maps beside its arrays (the
// fixed arrays of its copy of the project's values).
constexpr std::size_t kThreadStackBytes = std::size_t{8} << 20;
constexpr std::size_t kContextValuesMapped = std::size_t{64} << 20;
// What the trial contexts of a search may write together in any case.
constexpr std::size_t kContextsAlwaysAllowed = std::size_t{256} << 20;

}  // namespace

SearchContextCost search_context_cost(State& project) {
    SearchContextCost cost;
    const std::size_t rows = static_cast<std::size_t>(std::max<int>(project.grid_rows, 0));
    const std::size_t cols = static_cast<std::size_t>(std::max<int>(project.grid_cols, 0));
    const std::size_t nodes = (rows + 1) * (cols + 1);
    const bool rigorous = uses_interslice_forces(project.analysis_method);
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

int search_trial_workers(State& project, int threads) {
    if (threads <= 1) return std::max(threads, 1);
    const SearchContextCost cost = search_context_cost(project);
    if (cost.written == 0) return threads;
    const std::size_t nodes = (static_cast<std::size_t>(std::max<int>(project.grid_rows, 0)) + 1) *
                              (static_cast<std::size_t>(std::max<int>(project.grid_cols, 0)) + 1);
    const std::size_t surfaces = static_cast<std::size_t>(std::max<int>(project.surface_count, 0)) + 1;
    const std::size_t project_bytes = nodes * (column_grid_bytes_per_node() + surfaces * sizeof(float));
    const std::size_t allowed = std::max(project_bytes / 2 * 3, kContextsAlwaysAllowed);
    return static_cast<int>(std::clamp<std::size_t>(allowed / cost.written, 1, static_cast<std::size_t>(threads)));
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
    // The node-major layer copy the contexts share is made only when it takes
    // a quarter of the room at most: set aside first, out of the same room.
    const std::size_t layers = NodeLayers::pays_for(project) ? NodeLayers::bytes_for(project) : 0;
    const auto beside_layers = [layers](std::size_t have) -> std::size_t {
        if (have == static_cast<std::size_t>(-1) || layers == 0 || layers > have / 4) return have;
        return have - layers;
    };
    const std::size_t n =
        std::min(fit(beside_layers(room.writable), cost.written), fit(beside_layers(room.mappable), cost.mapped));
    return static_cast<int>(std::clamp<std::size_t>(n, 1, static_cast<std::size_t>(threads)));
}

std::unique_ptr<TrialEvaluator> make_search_evaluator(State& project, int threads, const MemoryRoom* room) {
    if (threads <= 0) {
        // As many as the work pays for, unless the environment asks for a number.
        threads = default_search_threads(project);
        if (parse_search_threads(std::getenv("VEK_SEARCH_THREADS")) == 0)
            threads = search_threads_for_work(project, threads);
    }
    if (threads > 1 && trials_run_side_by_side(project))
        threads = search_threads_that_fit(project, threads, room != nullptr ? *room : memory_room());
    if (threads > 1 && trials_run_side_by_side(project)) {
        try {
            return std::make_unique<ParallelTrialEvaluator>(project, threads);
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {}
    }
    return std::make_unique<StateTrialEvaluator>(project);
}

// ---------------------------------------------------------------------------
// A worker's trial context

class parallel_trials_parts::TrialContext {
public:
    TrialContext(const State& project, const GroundLift& lift, std::shared_ptr<const NodeLayers> layers, RowHelp& help,
                 bool checked)
        : project_(project), lift_(lift), layers_(std::move(layers)), help_(help), checked_(checked) {}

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
        // The rows of its trials' solutions are offered to the idle workers.
        st_->services.row_help = &help_;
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
        // The ground nodes a hard layer lifts, found once for every context.
        if (lift_.made) evaluator_->read_ground_lift_from(lift_);
        // The layers laid out node by node, made as the trials reach them, once
        // for every context.
        if (layers_ != nullptr) evaluator_->read_node_layers_from(layers_);
        // A crack placed at its Y reads the surface in the column before it
        // on every row.
        crack_col_ = -1;
        if (st_->tension_crack_mode == kCrackAtY) {
            const int jc = crack_column(*st_);
            if (jc >= 1) {
                crack_col_ = jc - 1;
                copy_nodes(1, st_->grid_rows, crack_col_, crack_col_);
            }
        }
        st_->solver_workspace.get().make_row_room(st_->grid_rows, st_->grid_cols);
    }
    bool made() const { return st_ != nullptr; }

    // Gives back what make made (the worker does, side by side with the others).
    void unmake() {
        evaluator_.reset();
        st_.reset();
        have_ = ColumnReach{};
        room_ = 0;
        room_made_ = nullptr;
        ready_made_ = 0;
        edge_rows_ = {1, 0};
        edge_cols_ = {1, 0};
    }

    State& state() { return *st_; }
    bool busy = false;  // its worker is evaluating a trial (guarded by the evaluator's mutex)
    StateTrialEvaluator& evaluator() { return *evaluator_; }

    // What a trial in `box` is given of the context's own arrays: the nodes
    // of the box, as its own, and the ground as the sliding surface at the
    // nodes its check and its crack read (cover fills them). It reads nothing
    // else of them: the surfaces below the sliding surface are the project's.
    void ground_nodes_read(const ColumnReach& box, std::vector<std::pair<int, int>>& nodes) const {
        const int rows = st_->grid_rows, cols = st_->grid_cols;
        const Edges e = edges(box);
        nodes.clear();
        for (int i = e.first_row; i <= e.last_row; ++i) nodes.insert(nodes.end(), {{i, 1}, {i, cols}});
        for (int j = e.first_col; j <= e.last_col; ++j) nodes.insert(nodes.end(), {{1, j}, {rows, j}});
        if (crack_col_ >= 0)
            for (int i = 1; i <= rows; ++i) nodes.push_back({i, crack_col_});
    }

    // For a checked search (check_trial_contexts): the context holds for the
    // trial in `box` what it is given and nothing else, as though it had been
    // made for this trial alone: its values as `values` has them (whatever
    // the trials before wrote), its grid arrays as ground_nodes_read says.
    void hold_only(const ColumnReach& box, const State& values) {
        GridArrays grid;
        std::swap(static_cast<GridArrays&>(*st_), grid);
        const Services services = st_->services;
        *st_ = values;
        std::swap(static_cast<GridArrays&>(*st_), grid);
        st_->services = services;
        evaluator_->assume_ground_outside();
        std::vector<std::pair<int, int>> nodes;
        ground_nodes_read(box, nodes);
        hold_grid_nodes(*st_, st_->surface_count, st_->layer_count,
                        HeldBox{box.first_row, box.last_row, box.first_col, box.last_col}, nodes, kUnheldValue);
    }
    bool checked() const { return checked_; }

    // Fills the nodes of `box` that no trial has reached yet from the project,
    // and the nodes on the grid's edges that the check of a trial in `box`
    // reads (see cover_edges); the room a trial in `box` writes made ready.
    void cover(const ColumnReach& box) {
        if (box.empty()) return;
        make_room(box);
        // The edges after the nodes of the box: they lie mostly in the pages
        // those make ready.
        if (!have_.empty() && box.first_row >= have_.first_row && box.last_row <= have_.last_row &&
            box.first_col >= have_.first_col && box.last_col <= have_.last_col) {
            cover_edges(box);
            return;
        }
        ColumnReach all = have_;
        all.add(box);
        // Memory is slow to touch the first time, page by page: what the
        // trials reach is made ready to be written in one go as they reach
        // it, the per-column and per-row results and the sliding surface,
        // by this worker and the idle ones side by side, a band of rows each.
        // Only the nodes no trial has reached: the rows above and below what
        // the trials had, and beside it the columns they add.
        struct Reach final : RowBands::Work {
            TrialContext& c;
            const ColumnReach &all, &had;
            bool rigorous;
            int spare;
            Reach(TrialContext& ctx, const ColumnReach& a, const ColumnReach& h)
                : c(ctx),
                  all(a),
                  had(h),
                  rigorous(uses_interslice_forces(ctx.st_->analysis_method)),
                  spare(ctx.st_->surface_count + 1) {}  // the spare surface: written by the rigorous methods only
            void fill(int r0, int r1, int c0, int c1) const {
                if (r0 > r1 || c0 > c1) return;
                make_grid_arrays_ready(*c.st_, r0, r1, c0, c1, spare, rigorous ? spare : spare - 1, rigorous, false);
                c.copy_nodes(r0, r1, c0, c1);
            }
            void rows(int first_row, int last_row) override {
                if (had.empty()) {
                    fill(first_row, last_row, all.first_col, all.last_col);
                    return;
                }
                fill(first_row, std::min(last_row, had.first_row - 1), all.first_col, all.last_col);
                fill(std::max(first_row, had.last_row + 1), last_row, all.first_col, all.last_col);
                const int r0 = std::max(first_row, had.first_row), r1 = std::min(last_row, had.last_row);
                fill(r0, r1, all.first_col, had.first_col - 1);
                fill(r0, r1, had.last_col + 1, all.last_col);
            }
        } reach(*this, all, have_);
        // The per-row arrays whole, once; huge pages where the new nodes lie
        // in one stretch.
        make_grid_arrays_ready(*st_, 1, 0, 1, 0, reach.spare, reach.spare - 1, false, true);
        if (have_.empty() || all.first_row < have_.first_row || all.last_row > have_.last_row) {
            const auto offer = [&](int r0, int r1) {
                if (r0 <= r1)
                    offer_grid_arrays_huge_pages(*st_, r0, r1, all.first_col, all.last_col, reach.spare,
                                                 reach.rigorous ? reach.spare : reach.spare - 1, reach.rigorous);
            };
            if (have_.empty()) {
                offer(all.first_row, all.last_row);
            } else {
                offer(all.first_row, have_.first_row - 1);
                offer(have_.last_row + 1, all.last_row);
            }
        }
        const long long nodes = static_cast<long long>(all.last_row - all.first_row + 1) *
                                static_cast<long long>(all.last_col - all.first_col + 1);
        share_rows(&help_, all.first_row, all.last_row, nodes, reach, kNodesPerReadyBand);
        have_ = all;
        cover_edges(box);
    }

private:
    // The solver's room for as many active columns as a trial in `box` can
    // have, made once for the largest box met and ready to be written: the
    // active columns of a trial lie within its ellipse, which covers pi / 4
    // of its box, and no more than that is made ready of the room Bishop's
    // and Janbu's solutions keep field by field.
    void make_room(const ColumnReach& box) {
        const auto columns = static_cast<std::size_t>(box.last_row - box.first_row + 1) *
                             static_cast<std::size_t>(box.last_col - box.first_col + 1);
        if (columns <= room_) return;
        SolverWorkspace& ws = st_->solver_workspace.get();
        // The room is made ready by this worker and the idle ones side by
        // side, a stretch of it each: `ready` bytes or columns in all, made
        // ready by `part` over [first, end).
        const auto share_ready = [&](std::size_t ready, std::size_t per_node, auto part) {
            const std::size_t step = std::max<std::size_t>(kBytesPerReadyPart / std::max<std::size_t>(per_node, 1), 1);
            RowsBy parts([&](int first, int last) {
                part(static_cast<std::size_t>(first) * step,
                     std::min(ready, (static_cast<std::size_t>(last) + 1) * step));
            });
            const auto count = static_cast<int>((ready + step - 1) / step);
            // Each part as many nodes as a band of rows of about its size.
            share_rows(&help_, 0, count - 1, static_cast<long long>(count) * kNodesPerReadyBand, parts,
                       kNodesPerReadyBand);
        };
        // What was made ready before is ready still, unless the room was made
        // afresh.
        const auto made_from = [&](const void* room) {
            if (room != room_made_) ready_made_ = 0;
            room_made_ = room;
            return ready_made_;
        };
        if (uses_interslice_forces(st_->analysis_method)) {
            SpencerColumns& room = ws.spencer_columns;
            room.reserve(columns);
            const std::size_t from = made_from(room.weight.data());
            share_ready(room.room_bytes() - from, 1,
                        [&](std::size_t first, std::size_t end) { room.make_ready(from + first, from + end); });
            ready_made_ = room.room_bytes();
        } else {
            // Room for a quarter more, up to the grid's nodes: it is only
            // mapped, and the boxes of a descent's next trials, a few columns
            // wider, then find it made (rather than all of it made afresh).
            const auto nodes = (static_cast<std::size_t>(std::max<int>(st_->grid_rows, 0)) + 1) *
                               (static_cast<std::size_t>(std::max<int>(st_->grid_cols, 0)) + 1);
            BishopColumns& room = ws.bishop_columns;
            room.reserve(std::max(columns, std::min(nodes, columns + columns / 4)));
            const std::size_t from = made_from(room.loaded_weight.data());
            const std::size_t ready = columns / 5 * 4 + 64;
            if (ready > from) {
                share_ready(ready - from, kWorkspaceBytesPerColumn,
                            [&](std::size_t first, std::size_t end) { room.make_ready(from + first, from + end); });
                ready_made_ = ready;
            }
        }
        room_ = columns;
    }

    // The check of a trial whose box meets an edge of the grid compares the
    // sliding surface with the ground along that edge, in the rows (or
    // columns) of the box, also outside the box: rows first_row..last_row of
    // the first and last columns, columns first_col..last_col of the first
    // and last rows (each empty while first > last).
    struct Edges {
        int first_row = 1, last_row = 0, first_col = 1, last_col = 0;
    };
    Edges edges(const ColumnReach& box) const {
        const int rows = st_->grid_rows;
        const int cols = st_->grid_cols;
        Edges e;
        if (box.first_col <= 1 || box.last_col >= cols) {
            e.first_row = std::max(box.first_row, 1);
            e.last_row = std::min(box.last_row, rows);
        }
        if (box.first_row <= 1 || box.last_row >= rows) {
            e.first_col = std::max(box.first_col, 1);
            e.last_col = std::min(box.last_col, cols);
        }
        return e;
    }
    // Those nodes hold the ground too, as in the project.
    void cover_edges(const ColumnReach& box) {
        const int rows = st_->grid_rows;
        const int cols = st_->grid_cols;
        const Edges e = edges(box);
        extend(edge_rows_, e.first_row, e.last_row, [&](int i) {
            copy_nodes(i, i, 1, 1);
            copy_nodes(i, i, cols, cols);
        });
        extend(edge_cols_, e.first_col, e.last_col, [&](int j) {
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
    const GroundLift& lift_;                    // the evaluator's (see its constructor)
    std::shared_ptr<const NodeLayers> layers_;  // those of the evaluator's own trials in the project
    RowHelp& help_;                             // the evaluator
    const bool checked_;                        // holds only what each trial is given (hold_only)
    int crack_col_ = -1;                        // the column a crack at its Y reads on every row (-1: none)
    std::unique_ptr<State> st_;
    RecordedPointer pointer_;
    ManualTicker ticker_{0, kYieldIntervalMs};  // every reading a yield interval on
    std::unique_ptr<StateTrialEvaluator> evaluator_;
    ColumnReach have_;                                       // the nodes filled so far (empty at first)
    std::size_t room_ = 0;                                   // the solver's room made so far, in columns
    const void* room_made_ = nullptr;                        // that room, as made ready so far:
    std::size_t ready_made_ = 0;                             // the columns (Spencer's: bytes) made ready
    std::pair<int, int> edge_rows_{1, 0}, edge_cols_{1, 0};  // and the edges' nodes filled, by row and by column
};

// ---------------------------------------------------------------------------
// The evaluator's workers and their contexts

ParallelTrialEvaluator::ParallelTrialEvaluator(State& project, int threads, std::chrono::milliseconds yield_interval)
    : project_(project),
      main_(project, yield_interval),
      checked_(trial_contexts_checked()),
      yield_interval_(yield_interval) {
    main_.share_rows_with(this);
    threads = std::clamp(threads, 1, kMaxSearchThreads);
    handed_.set_section(project);
    const int window = 4 * threads + 4;
    descents_.set_reach(window, 1, threads);
    // The jobs a search lays out ahead, with room for their traces, and the
    // lists that hold them are made here, before the workers start, rather
    // than by whichever thread lays a job out first (see Jobs::make_pool).
    const std::size_t most_live = static_cast<std::size_t>(16 * threads + 64);
    jobs_.make_pool(
        most_live + kSpareJobs + 3 * static_cast<std::size_t>(window + 1) + static_cast<std::size_t>(threads),
        project.grid_cols, most_live);
    // The project's values are copied once here (its grid arrays are set
    // aside meanwhile), and that copy by each worker for its context.
    std::unique_ptr<State> values = copy_without_grid_arrays(project);
    leave_out_what_trials_never_read(*values);
    const SearchReach reach = first_trials_reach(project);
    // The ground nodes a hard layer lifts, which composite and hard-layer
    // trials read (they do not change while the search runs): found here once
    // and read by every context.
    if (!trial_reach_applies(project) && trial_box_applies(project)) find_ground_lift(project, ground_lift_);
    workers_.make_contexts(search_trial_workers(project, threads), project, ground_lift_, main_.node_layers_to_share(),
                           *this, std::move(values), checked_);
    helps_.reserve(static_cast<std::size_t>(threads));
    start_workers(threads, reach.box);
}

// Starts the workers; a context is made by the worker that takes it first,
// for its first trial. Throws (with no worker left running) when a thread
// cannot be had.
void ParallelTrialEvaluator::start_workers(int threads, const ColumnReach& project_box) {
    try {
        sleepers_.make(static_cast<std::size_t>(threads));
        workers_.start(threads, [this](int k) { work(k); });
        // The project's own pages over the first trials' reach are made ready
        // while the search waits for its trials, once the first is in (not
        // beside the contexts' own first memory).
        project_ready_ = project_box;
        project_ready_.first_row = std::max(project_ready_.first_row, 1);
        project_ready_.last_row = std::min(project_ready_.last_row, static_cast<int>(project_.grid_rows));
        project_row_arrays_ready_ = false;
    } catch (...) {
        stop_workers();
        throw;
    }
}

// The end of the search solves its last trial in the project, whose own
// pages over the first trials' reach (the sliding surface and the per-column
// results) the trials never wrote: they are made ready while the search waits
// for its trials, a band of rows at a time, rather than one by one at the end.
// The interslice grids too, whatever the method: the end clears what an
// earlier solution left in them over every trial's reach, and reads them to
// do so. The workers read only the surfaces below the sliding surface of the
// project meanwhile.
void ParallelTrialEvaluator::make_project_ready(int first_row, int last_row, bool row_arrays) {
    const ColumnReach& box = project_ready_;
    if (box.first_col > box.last_col) return;
    const bool rigorous = uses_interslice_forces(project_.analysis_method);
    const int ns = project_.surface_count;
    make_grid_arrays_ready(project_, first_row, last_row, box.first_col, box.last_col, ns, rigorous ? ns + 1 : ns, true,
                           row_arrays);
}

void ParallelTrialEvaluator::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        sleepers_.wake_all();
    }
    workers_.join();
}

ParallelTrialEvaluator::~ParallelTrialEvaluator() { stop_workers(); }

// --- The workers ---------------------------------------------------------------

void ParallelTrialEvaluator::work(int index) {
    yield_to_waking_threads();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) {
            // The contexts given back side by side.
            while (Context* ctx = workers_.take_to_unmake()) {
                lock.unlock();
                ctx->unmake();
                lock.lock();
            }
            return;
        }
        if (int first = 0, last = 0; bands_.take(first, last)) {
            RowBands::Work& w = bands_.work();
            bands_.started();
            int taken[kWakeFanOut];
            const int woken = take_sleepers(kWakeFanOut, taken);
            lock.unlock();
            sleepers_.notify(taken, woken);
            w.rows(first, last);
            lock.lock();
            if (bands_.ended()) job_done_.notify_all();
            continue;
        }
        Job* job = nullptr;
        if (workers_.any_free()) {
            try {
                job = pick_job();
            } catch (const std::bad_alloc&) {
                job = nullptr;  // no room to lay out more: the search asks for what it needs
            }
        }
        if (job == nullptr) {
            // The rows of a trial another worker evaluates, when it offers
            // some; as a worker woken for a job does, it wakes more for the
            // rows left (an offer wakes only a few, who wake the rest).
            if (RowHelp::Rows* rows = helps_.join()) {
                int taken[kWakeFanOut];
                const int woken = take_sleepers(kWakeFanOut, taken);
                lock.unlock();
                sleepers_.notify(taken, woken);
                const int done = rows->help();
                lock.lock();
                helps_.left(*rows, done);
                if (!helps_.in_use(*rows)) job_done_.notify_all();
                continue;
            }
            // Asleep until woken for work (the last one to sleep is woken
            // first: its cache is the warmest).
            sleepers_.sleep(index, lock, stopping_);
            continue;
        }
        Context& ctx = *workers_.take();
        job->stage = Job::Stage::Running;
        // Work left for the others: this worker wakes some (who wake more).
        int taken[kWakeFanOut];
        const int woken = take_sleepers(kWakeFanOut, taken);
        jobs_.started();
        lock.unlock();
        sleepers_.notify(taken, woken);
        // A context is made for the first trial it takes, side by side with
        // the others, and kept for the trials after it.
        bool made = ctx.made();
        if (!made) {
            try {
                ctx.make(workers_.values());
                made = true;
            } catch (...) {
                ctx.unmake();
            }
        }
        if (made) {
            evaluate_job(ctx, *job);
        } else {
            // No room for the context: the search evaluates the trial in the
            // project itself, and the context is not tried again.
            job->status = TrialStatus::CheckFailed;
            job->error = true;
        }
        lock.lock();
        workers_.give_back(ctx, made);
        job->stage = Job::Stage::Done;
        job_done(*job);
        if (job == awaited_ || workers_.left() == 0) job_done_.notify_all();
    }
}

// Evaluates `job` in the worker's context (without the lock: only the worker
// touches a running job) and keeps its result in the job.
void ParallelTrialEvaluator::evaluate_job(Context& ctx, Job& job) {
    State& st = ctx.state();
    const int section_row = handed_.section_row();
    TrialStatus status = TrialStatus::CheckFailed;
    TrialSolution solution{};
    bool error = false;
    int first_col = 1, last_col = 0;
    ColumnReach box;
    try {
        st.trial_centre_y = job.y;
        st.trial_centre_z = job.z;
        st.trial_radius = job.r;
        box = ellipsoid_reach(st);
        ctx.cover(box);
        if (ctx.checked()) ctx.hold_only(box, workers_.values());
        status = ctx.evaluator().evaluate(job.y, job.z, job.r, solution);
        // No room in this context: the search evaluates the trial again
        // in the project itself.
        if (status == TrialStatus::OutOfMemory) error = true;
        if (!box.empty() && box.holds_row(section_row)) {
            first_col = std::max(box.first_col, 1);
            last_col = std::min(box.last_col, static_cast<int>(st.grid_cols));
            const float* zs = st.surface_elevation.row(st.surface_count, section_row);
            std::copy(zs + first_col, zs + last_col + 1, job.trace.begin() + first_col);
        }
    } catch (const std::bad_alloc&) {
        error = true;
    }
    job.status = status;
    job.solution = solution;
    job.error = error;
    job.first_col = first_col;
    job.last_col = last_col;
    job.box = box;
}

// The solves of the end of the search in the project use the workspace of a
// context whose worker is idle, made and grown by the trials already, rather
// than growing the project's own (new memory, slow to touch first).
void ParallelTrialEvaluator::borrow_workspace() {
    std::lock_guard lock(mutex_);
    if (Context* c = workers_.idle_made()) project_.solver_workspace.swap(c->state().solver_workspace);
}

// ---------------------------------------------------------------------------
// Workers

namespace parallel_trials_parts {

Workers::Workers() = default;
Workers::~Workers() = default;

void Workers::make_contexts(int count, const State& project, const GroundLift& lift,
                            const std::shared_ptr<const NodeLayers>& layers, RowHelp& help,
                            std::unique_ptr<State> values, bool checked) {
    values_ = std::move(values);
    for (int k = 0; k < count; ++k) {
        contexts_.push_back(std::make_unique<TrialContext>(project, lift, layers, help, checked));
        free_.push_back(contexts_.back().get());
    }
    left_ = count;
}

void Workers::join() {
    for (auto& w : threads_) w.join();
    threads_.clear();
}

TrialContext* Workers::take() {
    if (free_.empty()) return nullptr;
    TrialContext* c = free_.back();
    free_.pop_back();
    c->busy = true;
    return c;
}

void Workers::give_back(TrialContext& context, bool made) {
    context.busy = false;
    if (made) free_.push_back(&context);
    else --left_;
}

TrialContext* Workers::take_to_unmake() {
    if (free_.empty()) return nullptr;
    TrialContext* c = free_.back();
    free_.pop_back();
    return c;
}

TrialContext* Workers::idle_made() const {
    for (const auto& c : contexts_)
        if (!c->busy && c->made()) return c.get();
    return nullptr;
}

}  // namespace parallel_trials_parts

}  // namespace vek
