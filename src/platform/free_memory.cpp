#include "platform/free_memory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace vek {

namespace {

constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

// A whole number of bytes read from the start of a file; kUnknown when the
// file cannot be read or holds something else ("max", say).
std::size_t number_in(const std::string& path) {
    std::ifstream in(path);
    unsigned long long v = 0;
    if (!(in >> v)) return kUnknown;
    return static_cast<std::size_t>(v);
}

// MemAvailable of /proc/meminfo, in bytes.
std::size_t available_memory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0;
    std::string unit;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:") return static_cast<std::size_t>(kb) * 1024;
    }
    return kUnknown;
}

// What the process's control group (version 2) lets it have beyond what the
// group uses now.
std::size_t group_room() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) != 0) continue;
        const std::string dir = "/sys/fs/cgroup" + line.substr(3);
        const std::size_t limit = number_in(dir + "/memory.max");
        const std::size_t used = number_in(dir + "/memory.current");
        if (limit == kUnknown || used == kUnknown) return kUnknown;
        return limit > used ? limit - used : 0;
    }
    return kUnknown;
}

// The address-space limit less the address space mapped now, and the data
// limit (private writable mappings count against it) less the data mapped now.
std::size_t mappable_room() {
    std::ifstream in("/proc/self/statm");
    unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    const bool known = static_cast<bool>(in >> size >> resident >> shared >> text >> lib >> data);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t room = kUnknown;
    const auto within = [&](int resource, unsigned long long pages) {
        rlimit lim{};
        if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return;
        const auto limit = static_cast<std::size_t>(lim.rlim_cur);
        const std::size_t mapped = known ? static_cast<std::size_t>(pages) * page : limit;
        room = std::min(room, limit > mapped ? limit - mapped : std::size_t{0});
    };
    within(RLIMIT_AS, size);
    within(RLIMIT_DATA, data);
    return room;
}

}  // namespace

MemoryRoom memory_room() {
    MemoryRoom room;
    room.writable = std::min(available_memory(), group_room());
    room.mappable = mappable_room();
    return room;
}

}  // namespace vek
