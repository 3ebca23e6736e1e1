/*
 * Sizes and runs the core's side-by-side steps. threads_for_work turns a node-visit estimate into
 * a thread count, capped by services.work_threads or the processor count. run_side_by_side runs
 * one part per index, with part 0 and any part whose thread fails to start run on the caller. It
 * records each part's exception and, after every thread has joined, rethrows the lowest-numbered
 * one. A process-wide relaxed counter tallies the threads actually started.
 */
#include "platform/work_threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/services.h"

namespace vek {

namespace {

std::atomic<std::uint64_t> g_threads_started{0};

}  // namespace

std::uint64_t side_by_side_threads_started() noexcept { return g_threads_started.load(std::memory_order_relaxed); }

int threads_for_work(const Services& services, double work) {
    int most = services.work_threads;
    if (most <= 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        most = cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, 256));
    }
    // NaN or non-positive work gives one thread. Otherwise, for example, 1.2e6 visits floor to 2
    // threads, then are clamped to 1..most.
    if (!(work > 0)) return 1;
    const double paid = std::floor(work / kNodeVisitsPerThread);
    return static_cast<int>(std::clamp(paid, 1.0, static_cast<double>(most)));
}

void run_side_by_side(int threads, const std::function<void(int)>& part) {
    threads = std::max(threads, 1);
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(threads));
    const auto guarded = [&](int t) {
        try {
            part(t);
        } catch (...) {
            failed[static_cast<std::size_t>(t)] = std::current_exception();
        }
    };
    std::vector<std::thread> started;
    std::vector<int> left;  // parts whose thread could not be started
    started.reserve(static_cast<std::size_t>(threads - 1));
    left.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            started.emplace_back(guarded, t);
            g_threads_started.fetch_add(1, std::memory_order_relaxed);
        } catch (const std::system_error&) {
            left.push_back(t);
        }
    }
    guarded(0);
    for (const int t : left) guarded(t);
    // Joining before any rethrow is needed: destroying a still-joinable std::thread would call
    // std::terminate.
    for (std::thread& th : started) th.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

}  // namespace vek
