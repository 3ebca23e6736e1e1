#include "platform/thread_slice.h"

#if defined(__linux__)
#include <cstdint>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vek {

#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)

namespace {

// The kernel's struct sched_attr (its first version; 56 bytes).
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
    std::uint32_t sched_util_min;
    std::uint32_t sched_util_max;
};

constexpr std::uint32_t kSchedOther = 0;
// Ten times the kernel's usual slice for a thread on an eight-processor machine.
constexpr std::uint64_t kWorkerSliceNs = 30'000'000;

}  // namespace

bool yield_to_waking_threads() {
    SchedAttr attr;
    std::memset(&attr, 0, sizeof attr);
    if (syscall(SYS_sched_getattr, 0, &attr, static_cast<unsigned>(sizeof attr), 0u) != 0) return false;
    if (attr.sched_policy != kSchedOther) return false;  // leave any other policy as it is
    attr.size = sizeof attr;
    attr.sched_flags = 0;
    attr.sched_runtime = kWorkerSliceNs;
    return syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
}

#else

bool yield_to_waking_threads() { return false; }

#endif

}  // namespace vek
