/*
 * Replaces malloc, free, calloc, realloc, memalign, aligned_alloc, posix_memalign, valloc and
 * pvalloc for the whole program. Each allocating call first asks allowed() whether the request
 * fits the cap, then calls the glibc __libc_ entry point of the same name and passes the block to
 * gained(); free passes it to lost() before releasing it. Sizes are counted as malloc_usable_size,
 * so held tracks what the allocator really hands out rather than what was asked.
 */
#pragma once
// malloc and its kin replaced for the whole test program, so that an
// AllocationCap (support/allocation_cap.h) counts and caps what they give:
// include this in exactly one source file of a program that makes caps.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#include "support/allocation_cap.h"

#if VEK_ALLOCATION_CAP
extern "C" {
// The __libc_ names are glibc's own allocator entry points; calling them lets the replacements
// reach the real allocator instead of recursing into themselves.
void* __libc_malloc(std::size_t) noexcept;
void __libc_free(void*) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void* __libc_valloc(std::size_t) noexcept;
void* __libc_pvalloc(std::size_t) noexcept;

void* malloc(std::size_t n) noexcept {
    if (!vek::test::allocation_cap_detail::allowed(n)) return nullptr;
    void* p = __libc_malloc(n);
    vek::test::allocation_cap_detail::gained(p);
    return p;
}
void free(void* p) noexcept {
    vek::test::allocation_cap_detail::lost(p);
    __libc_free(p);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    // The product is checked for wrapping before it reaches allowed(): with size 2 and n =
    // SIZE_MAX / 2 + 1, n * size wraps to 0 and would pass any cap.
    if (size != 0 && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    if (!vek::test::allocation_cap_detail::allowed(n * size)) return nullptr;
    void* p = __libc_calloc(n, size);
    vek::test::allocation_cap_detail::gained(p);
    return p;
}
void* realloc(void* old, std::size_t n) noexcept {
    namespace d = vek::test::allocation_cap_detail;
    // Only growth is weighed against the cap: a block of usable size 48 grown to 100 asks for 52
    // more, and shrinking is never refused.
    const std::size_t had = old ? malloc_usable_size(old) : 0;
    if (n > had && !d::allowed(n - had)) return nullptr;
    // The old block's size is dropped before realloc, since realloc may free or move it; the new
    // block is then added.
    d::lost(old);
    void* p = __libc_realloc(old, n);
    if (p) d::gained(p);
    else if (old && n != 0) d::gained(old);  // the old block stays
    return p;
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    if (!vek::test::allocation_cap_detail::allowed(n)) return nullptr;
    void* p = __libc_memalign(alignment, n);
    vek::test::allocation_cap_detail::gained(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept { return memalign(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    // The alignment must be a power of two and at least the size of a pointer; otherwise EINVAL is
    // returned without allocating.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, n);
    // A null result for a request of 0 bytes counts as success.
    if (!p && n != 0) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t n) noexcept {
    if (!vek::test::allocation_cap_detail::allowed(n)) return nullptr;
    void* p = __libc_valloc(n);
    vek::test::allocation_cap_detail::gained(p);
    return p;
}
void* pvalloc(std::size_t n) noexcept {
    if (!vek::test::allocation_cap_detail::allowed(n)) return nullptr;
    void* p = __libc_pvalloc(n);
    vek::test::allocation_cap_detail::gained(p);
    return p;
}
}
#endif
