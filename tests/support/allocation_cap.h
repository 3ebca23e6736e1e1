#pragma once
// A cap on the memory a test program allocates, for readers that must stay
// within a budget however a file is made. It counts what malloc and its kin
// give the whole test program (everything allocates through them: new, Qt,
// the picture libraries) once they are replaced: include
// support/allocation_cap_hooks.h, which replaces them, in exactly one source
// file of a program that makes caps.
//
// While an AllocationCap is alive, a request that is larger than the cap, or
// that would take what is held beyond what was held when it was made past the
// cap, fails (malloc gives null, new throws std::bad_alloc) and is remembered:
// a test asserts that nothing was refused and looks at the most held at once.
// Nothing is counted in builds with AddressSanitizer or ThreadSanitizer, which
// keep their own allocator: available() is false there.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEK_ALLOCATION_CAP 0
#else
#define VEK_ALLOCATION_CAP 1
#endif

namespace vek::test {

namespace allocation_cap_detail {
inline std::atomic<std::int64_t> held{0};  // bytes held by the whole program
inline std::atomic<bool> armed{false};
inline std::atomic<std::int64_t> base{0};  // held when the cap was made
inline std::atomic<std::int64_t> cap{0};
inline std::atomic<std::int64_t> peak{0};      // the most held beyond base
inline std::atomic<std::uint64_t> refused{0};  // the largest request refused

// False (and remembered) when a request of `bytes` more may not be made.
inline bool allowed(std::uint64_t bytes) {
    if (!armed.load(std::memory_order_relaxed)) return true;
    const std::int64_t limit = cap.load(std::memory_order_relaxed);
    const std::int64_t over = held.load(std::memory_order_relaxed) - base.load(std::memory_order_relaxed);
    if (bytes <= static_cast<std::uint64_t>(limit) && over + static_cast<std::int64_t>(bytes) <= limit) return true;
    std::uint64_t was = refused.load(std::memory_order_relaxed);
    while (bytes > was && !refused.compare_exchange_weak(was, bytes)) {}
    errno = ENOMEM;
    return false;
}

inline void gained(void* p) {
    if (!p) return;
    const std::int64_t now = held.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                             static_cast<std::int64_t>(malloc_usable_size(p));
    if (!armed.load(std::memory_order_relaxed)) return;
    const std::int64_t over = now - base.load(std::memory_order_relaxed);
    std::int64_t was = peak.load(std::memory_order_relaxed);
    while (over > was && !peak.compare_exchange_weak(was, over)) {}
}

inline void lost(void* p) {
    if (p) held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
}
}  // namespace allocation_cap_detail

class AllocationCap {
public:
    explicit AllocationCap(std::uint64_t bytes) {
        namespace d = allocation_cap_detail;
        d::refused = 0;
        d::peak = 0;
        d::cap = static_cast<std::int64_t>(bytes);
        d::base = d::held.load();
        d::armed = true;
    }
    ~AllocationCap() { allocation_cap_detail::armed = false; }
    AllocationCap(const AllocationCap&) = delete;
    AllocationCap& operator=(const AllocationCap&) = delete;

    static constexpr bool available() { return VEK_ALLOCATION_CAP != 0; }
    // The most held at once beyond what was held when the cap was made.
    std::uint64_t peak() const { return static_cast<std::uint64_t>(allocation_cap_detail::peak.load()); }
    // The largest request refused; 0 when none was.
    std::uint64_t largest_refused() const { return allocation_cap_detail::refused.load(); }
};

}  // namespace vek::test
