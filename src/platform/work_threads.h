#pragma once
// The core's own large steps (the surfaces interpolated when a project is read,
// the line-crossing correction, the check of the elevations) worked side by side
// on a few threads when their work pays for them.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vek {

struct Services;

// Work (node visits) that pays for one thread: about a millisecond's work, far
// more than starting a thread costs.
inline constexpr double kNodeVisitsPerThread = 500000;

// How many threads a step of `work` node visits runs on: one per
// kNodeVisitsPerThread visits, at least one, and no more than
// services.work_threads asks (when above 0) or than the machine's processors.
int threads_for_work(const Services& services, double work);

// Runs part(t) for every t in 0..threads-1 and returns when all are done: part 0
// on the calling thread, the others on threads of their own. A thread that cannot
// be started has its part run on the calling thread; an exception a part throws
// is thrown again here (the first by part number) once every part has ended. The
// parts must write nothing another part reads or writes.
void run_side_by_side(int threads, const std::function<void(int)>& part);

// The threads run_side_by_side has started in this process so far.
std::uint64_t side_by_side_threads_started() noexcept;

// The first and one past the last of `count` items that part t of `threads`
// takes: contiguous runs of nearly equal length, in order.
inline std::size_t share_begin(std::size_t count, int t, int threads) {
    return count * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
}

}  // namespace vek
