#pragma once
// How much memory this process can still have: what the system has free, within
// the memory limit of the process's control group and its address-space limit.
#include <cstddef>

namespace vek {

struct MemoryRoom {
    // Bytes the process can still fill with data it writes (the machine's
    // available memory, within its control group's limit); SIZE_MAX when not
    // known.
    std::size_t writable = static_cast<std::size_t>(-1);
    // Bytes of address space it can still map (its address-space limit less
    // what it maps now); SIZE_MAX without a limit.
    std::size_t mappable = static_cast<std::size_t>(-1);
};

MemoryRoom memory_room();

}  // namespace vek
