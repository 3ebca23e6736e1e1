#include "search/parallel_trials.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/pointer.h"

namespace vek {

namespace {

constexpr int kLastDescentStep = 32767;  // the step counter is a 2-byte integer

bool same_trial(float y1, float z1, float r1, float y2, float z2, float r2) {
    return std::bit_cast<std::uint32_t>(y1) == std::bit_cast<std::uint32_t>(y2) &&
           std::bit_cast<std::uint32_t>(z1) == std::bit_cast<std::uint32_t>(z2) &&
           std::bit_cast<std::uint32_t>(r1) == std::bit_cast<std::uint32_t>(r2);
}

// The radius of descent step n (2, 3, ...) at a centre, as the search takes it.
float descent_radius(const ExpectedCentre& c, int step, int direction) {
    const auto nd = static_cast<std::int16_t>(step * direction);
    return c.descent_origin + static_cast<float>(nd) * c.spacing;
}

// Waits until `done`, yielding to the event loop through the project's
// solution window (as a trial's solver does) whenever `interval` passes
// without news.
template <typename Done>
void wait_yielding(std::condition_variable& news, std::unique_lock<std::mutex>& lock,
                   std::chrono::milliseconds interval, State& project, Done done) {
    while (!done()) {
        if (news.wait_for(lock, interval) == std::cv_status::timeout) {
            lock.unlock();
            solution_or_silent(project.services.solution).process_events();
            lock.lock();
        }
    }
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

}  // namespace

bool trials_run_side_by_side(const State& st) {
    return trial_reach_applies(st) && st.tension_crack_mode != 2 && st.grid_rows >= 1 && st.grid_cols >= 1 &&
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

std::unique_ptr<TrialEvaluator> make_search_evaluator(State& project, int threads) {
    if (threads <= 0) threads = default_search_threads(project);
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
    explicit Context(const State& project) : project_(project) {}

    // The context: its copy of `values` (the project's values without its
    // grid arrays), its grid arrays, empty at the project's size, and what
    // every trial reads outside its own box. Reads the project and the values
    // only, and touches nothing the calling thread writes, so the workers make
    // their contexts side by side; throws std::bad_alloc when there is no room.
    void make(const State& values) {
        st_ = std::make_unique<State>(values);
        st_->services = Services{};
        st_->services.pointer = &pointer_;
        if (!allocate_grid_arrays_checked(*st_, false)) throw std::bad_alloc();
        use_small_pages(*st_);
        // Small arrays (the heap's, under a megabyte each) are written through
        // now, as the first trials would: memory is slow to touch the first
        // time, and this runs beside the other workers before the search
        // starts. Large ones fill only where the trials reach.
        constexpr std::size_t kSmallBlock = std::size_t{1} << 20;
        for (const auto& [first, bytes] : grid_array_blocks(*st_))
            if (bytes < kSmallBlock) std::memset(first, 0, bytes);
        evaluator_ = std::make_unique<StateTrialEvaluator>(*st_);
        evaluator_->assume_ground_outside();
        // A crack placed at its Y reads the surface in the column before it
        // on every row.
        if (st_->tension_crack_mode == 1) {
            const int jc = crack_column(*st_);
            if (jc >= 1) copy_nodes(1, st_->grid_rows, jc - 1, jc - 1);
        }
    }

    // Gives back what make made (the worker does, side by side with the others).
    void unmake() {
        evaluator_.reset();
        st_.reset();
        have_ = ColumnReach{};
    }

    State& state() { return *st_; }
    bool busy = false;  // its worker is evaluating a trial (guarded by the evaluator's mutex)
    StateTrialEvaluator& evaluator() { return *evaluator_; }

    // Fills the nodes of `box` that no trial has reached yet from the project.
    void cover(const ColumnReach& box) {
        if (box.empty()) return;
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
    // The surfaces of the project at the nodes, the ground as the sliding
    // surface. Only the surfaces below the sliding surface are read from the
    // project (nothing writes them while a search runs); the sliding surface
    // and the slot above it are the context's own.
    void copy_nodes(int first_row, int last_row, int first_col, int last_col) {
        const int ns = st_->surface_count;
        const int nl = st_->layer_count;
        first_row = std::max(first_row, 0);
        last_row = std::min(last_row, static_cast<int>(st_->grid_rows));
        first_col = std::max(first_col, 0);
        last_col = std::min(last_col, static_cast<int>(st_->grid_cols));
        if (first_col > last_col) return;
        const std::size_t bytes = static_cast<std::size_t>(last_col - first_col + 1) * sizeof(float);
        const auto& from = project_.surface_elevation;
        auto& to = st_->surface_elevation;
        for (int k = 0; k <= ns && k <= to.surfaces(); ++k)
            for (int i = first_row; i <= last_row; ++i)
                std::memcpy(to.row(k, i) + first_col, from.row(k == ns ? nl : k, i) + first_col, bytes);
    }

    const State& project_;
    std::unique_ptr<State> st_;
    RecordedPointer pointer_;
    std::unique_ptr<StateTrialEvaluator> evaluator_;
    ColumnReach have_;  // the nodes filled so far (empty at first)
};

// ---------------------------------------------------------------------------
// Jobs and centres

struct ParallelTrialEvaluator::Job {
    int centre = -1;  // index into the expected centres; -1 for a trial nobody expected
    int slot = 0;     // 0 the base trial, 1 and 2 the probes (+, -), n + 1 descent step n
    float y = 0, z = 0, r = 0;
    enum class Stage { Pending, Running, Done } stage = Stage::Pending;
    bool dropped = false;  // nobody will ask for it: freed when done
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
    bool probes_laid_out = false;
    TrialStatus status[3] = {TrialStatus::CheckFailed, TrialStatus::CheckFailed, TrialStatus::CheckFailed};
    float fs[3] = {0, 0, 0};
    int direction = 2;   // of the descent: +1, -1, 0 none; 2 not known yet
    float chain_fs = 0;  // the factor of safety the next descent step has to beat
    int confirmed = 1;   // the descent steps through this one improved (1: the probes)
    int laid_out = 1;    // the last descent step laid out
    bool ended = false;  // a step did not improve: no more steps
};

// ---------------------------------------------------------------------------

ParallelTrialEvaluator::ParallelTrialEvaluator(State& project, int threads, std::chrono::milliseconds yield_interval)
    : project_(project), main_(project, yield_interval), yield_interval_(yield_interval) {
    threads = std::clamp(threads, 1, kMaxSearchThreads);
    section_row_ = std::clamp(static_cast<int>(project.current_section), 1, static_cast<int>(project.grid_rows));
    window_ = 4 * threads + 4;
    descent_depth_ = 1;
    idle_descent_depth_ = threads;
    drawn_first_col_ = 1;
    drawn_last_col_ = project.grid_cols;
    // The project's values are copied once here (its grid arrays are set
    // aside meanwhile), and that copy by each worker for its context.
    const std::unique_ptr<State> values = copy_without_grid_arrays(project);
    for (int k = 0; k < threads; ++k) contexts_.push_back(std::make_unique<Context>(project));
    cold_ = grid_array_blocks(project);
    context_values_ = values.get();
    start_workers();
    context_values_ = nullptr;
}

// Starts a worker per context; each makes its context first, side by side
// with the others. Returns when all are ready; throws (with no worker left
// running) when a thread or a context cannot be had.
void ParallelTrialEvaluator::start_workers() {
    bool failed = false;
    try {
        for (auto& c : contexts_) workers_.emplace_back([this, ctx = c.get()] { work(*ctx); });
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

void ParallelTrialEvaluator::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
}

ParallelTrialEvaluator::~ParallelTrialEvaluator() { stop_workers(); }

long long ParallelTrialEvaluator::trials_evaluated() const {
    std::lock_guard lock(mutex_);
    return evaluated_;
}

// --- Jobs (with mutex_ held) -------------------------------------------------

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::new_job(int centre, int slot, float y, float z, float r) {
    Job* job;
    if (free_jobs_.empty()) {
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
    job->error = false;
    live_jobs_.push_back(job);
    return job;
}

void ParallelTrialEvaluator::release(Job* job) {
    live_jobs_.erase(std::find(live_jobs_.begin(), live_jobs_.end(), job));
    free_jobs_.push_back(job);
}

void ParallelTrialEvaluator::drop_jobs_before(int centre) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre >= 0 && job->centre < centre && !job->dropped) {
            if (job->stage == Job::Stage::Running) {
                job->dropped = true;
            } else {
                release(job);
                continue;
            }
        }
        ++k;
    }
}

void ParallelTrialEvaluator::drop_all_jobs() {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->stage == Job::Stage::Running) {
            job->dropped = true;
            ++k;
        } else {
            release(job);
        }
    }
}

void ParallelTrialEvaluator::materialize(int centre) {
    const ExpectedCentre& c = plan_[static_cast<std::size_t>(centre)];
    centres_[static_cast<std::size_t>(centre)] = Centre{};
    new_job(centre, 0, c.centre_y, c.centre_z, c.radius);
}

// The probes of a centre: asked for only after a usable base trial, so they
// are laid out when the base trial turns out usable, or ahead of it when there
// is nothing else to do.
bool ParallelTrialEvaluator::lay_out_probes(int centre) {
    const ExpectedCentre& c = plan_[static_cast<std::size_t>(centre)];
    Centre& at = centres_[static_cast<std::size_t>(centre)];
    if (!c.descends || at.probes_laid_out) return false;
    at.probes_laid_out = true;
    new_job(centre, 1, c.centre_y, c.centre_z, c.descent_origin + c.spacing);
    new_job(centre, 2, c.centre_y, c.centre_z, c.descent_origin - c.spacing);
    return true;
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
    }
    if (c.direction == 0) return;
    for (;;) {
        const int step = c.confirmed + 1;
        if (step > c.laid_out) break;
        const Job* found = nullptr;
        for (const Job* job : live_jobs_)
            if (job->centre == centre && job->slot == step + 1 && !job->dropped) found = job;
        if (found == nullptr || found->stage != Job::Stage::Done) break;
        if (found->status == TrialStatus::Solved && found->solution.factor_of_safety < c.chain_fs) {
            c.chain_fs = found->solution.factor_of_safety;
            c.confirmed = step;
        } else {
            c.ended = true;
            return;
        }
    }
    while (c.laid_out < c.confirmed + descent_depth_ && c.laid_out < kLastDescentStep) {
        const int step = c.laid_out + 1;
        new_job(centre, step + 1, plan.centre_y, plan.centre_z, descent_radius(plan, step, c.direction));
        c.laid_out = step;
    }
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::pick_job() {
    while (next_centre_ < static_cast<int>(plan_.size()) && next_centre_ <= current_centre_ + window_)
        materialize(next_centre_++);
    Job* best = nullptr;
    for (Job* job : live_jobs_)
        if (job->stage == Job::Stage::Pending && (best == nullptr || job->before(*best))) best = job;
    if (best != nullptr) return best;
    // Nothing else to do: the probes of a base trial not known yet or a
    // descent further ahead, the earliest first.
    for (int centre = current_centre_; centre < next_centre_; ++centre) {
        const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
        Centre& c = centres_[static_cast<std::size_t>(centre)];
        if (!c.known[0] && lay_out_probes(centre)) return pick_job();
        if (!plan.descends || c.ended || (c.direction != 1 && c.direction != -1)) continue;
        if (c.laid_out >= kLastDescentStep || c.laid_out >= c.confirmed + idle_descent_depth_) continue;
        const int step = c.laid_out + 1;
        c.laid_out = step;
        return new_job(centre, step + 1, plan.centre_y, plan.centre_z, descent_radius(plan, step, c.direction));
    }
    return nullptr;
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::find_job(float y, float z, float r) {
    const auto match = [&]() -> Job* {
        Job* best = nullptr;
        for (Job* job : live_jobs_)
            if (!job->dropped && (job->centre < 0 || job->centre >= current_centre_) &&
                same_trial(job->y, job->z, job->r, y, z, r) && (best == nullptr || job->before(*best)))
                best = job;
        return best;
    };
    if (Job* job = match()) return job;
    // A centre not laid out yet: lay out the centres up to it.
    const int plan_size = static_cast<int>(plan_.size());
    const int last = std::min(plan_size - 1, next_centre_ + window_);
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

void ParallelTrialEvaluator::work(Context& ctx) {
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
        Job* job = nullptr;
        const std::uint64_t made_before = jobs_made_;
        try {
            job = pick_job();
        } catch (const std::bad_alloc&) {
            job = nullptr;  // no room to lay out more: the search asks for what it needs
        }
        if (job == nullptr) {
            work_ready_.wait(lock);
            continue;
        }
        // More than this one laid out: work for the others.
        if (jobs_made_ > made_before + 1) work_ready_.notify_all();
        job->stage = Job::Stage::Running;
        ctx.busy = true;
        ++evaluated_;
        const float y = job->y, z = job->z, r = job->r;
        lock.unlock();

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
            release(job);
        } else if (job->centre >= 0) {
            Centre& c = centres_[static_cast<std::size_t>(job->centre)];
            if (job->slot <= 2) {
                c.known[job->slot] = true;
                c.status[job->slot] = status;
                c.fs[job->slot] = solution.factor_of_safety;
            }
            const std::size_t before = live_jobs_.size();
            try {
                if (job->slot == 0 && status == TrialStatus::Solved) lay_out_probes(job->centre);
                advance_descent(job->centre);
            } catch (const std::bad_alloc&) {
            }
            if (live_jobs_.size() > before) work_ready_.notify_all();
        }
        if (job == awaited_) job_done_.notify_all();
    }
}

// --- The search's side ---------------------------------------------------------

void ParallelTrialEvaluator::expect_centres(const ExpectedCentre* centres, int count) {
    {
        std::lock_guard lock(mutex_);
        drop_all_jobs();
        plan_.assign(centres, centres + std::max(count, 0));
        centres_.assign(plan_.size(), Centre{});
        current_centre_ = 0;
        next_centre_ = 0;
    }
    work_ready_.notify_all();
}

void ParallelTrialEvaluator::forget_expected() {
    // What the workers are evaluating is thrown away when it is done; they
    // touch nothing of the project that the search goes on to change.
    std::lock_guard lock(mutex_);
    drop_all_jobs();
    plan_.clear();
    centres_.clear();
    current_centre_ = 0;
    next_centre_ = 0;
}

TrialStatus ParallelTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    std::unique_lock lock(mutex_);
    const std::uint64_t made_before = jobs_made_;
    Job* job = find_job(centre_y, centre_z, radius);
    if (job == nullptr) job = new_job(-1, 0, centre_y, centre_z, radius);
    const bool moved = job->centre > current_centre_;
    if (moved) {
        drop_jobs_before(job->centre);
        current_centre_ = job->centre;
    }
    // Waiting workers are woken only when there is more to do: trials laid
    // out, or centres further on that may be laid out now.
    if (moved || jobs_made_ != made_before) work_ready_.notify_all();
    awaited_ = job;
    // Reading the project in, the thread yields as it does while it waits:
    // when a yield interval passes without the trial.
    for (auto since = std::chrono::steady_clock::now(); job->stage != Job::Stage::Done && cold_block_ < cold_.size();) {
        lock.unlock();
        warm_project_some();
        if (const auto now = std::chrono::steady_clock::now(); now - since >= yield_interval_) {
            solution_or_silent(project_.services.solution).process_events();
            since = now;
        }
        lock.lock();
    }
    wait_yielding(job_done_, lock, yield_interval_, project_, [&] { return job->stage == Job::Stage::Done; });
    awaited_ = nullptr;
    const TrialStatus status = job->status;
    out = job->solution;
    const bool error = job->error;
    lock.unlock();

    if (error) {
        // No room for it beside the project: evaluated in the project itself.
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

// The end of the search writes the project's grid arrays over the whole grid,
// where the trials, run in the contexts, have not touched them; the first
// touch of memory is slow (the system makes the page then), so the calling
// thread, while it waits for the first trials, reads a byte of every page of
// them, a few pages at a time.
void ParallelTrialEvaluator::warm_project_some() {
    constexpr std::size_t kPage = 4096, kStep = 16 * kPage;
    if (cold_block_ >= cold_.size()) return;
    const auto [first, bytes] = cold_[cold_block_];
    const auto* p = static_cast<const volatile unsigned char*>(first);
    const std::size_t end = std::min(bytes, cold_offset_ + kStep);
    for (std::size_t at = cold_offset_; at < end; at += kPage) (void)p[at];
    cold_offset_ = end;
    if (cold_offset_ >= bytes) {
        ++cold_block_;
        cold_offset_ = 0;
    }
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
    main_.build(centre_y, centre_z, radius);
    // The section row holds that surface now.
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
}

void ParallelTrialEvaluator::finish_trials() {
    forget_expected();
    if (settled_) return;
    settled_ = true;
    if (!any_evaluated_) return;
    // The section row back as the project had it where the trials were not
    // drawn: the ground outside the surface built in it last.
    const float* zg = project_.surface_elevation.row(project_.layer_count, section_row_);
    float* zs = project_.surface_elevation.row(project_.surface_count, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
    borrow_workspace();
    main_.settle(any_solved_ ? &last_solved_ : nullptr, last_evaluated_, solved_reach_);
    solved_reach_ = ColumnReach{};
    any_solved_ = false;
    any_evaluated_ = false;
}

}  // namespace vek
