#pragma once
// Which parts of the project (model/project_holds.h, Parts) a command changed:
// a digest of each part taken before the command and after it. The window
// registry has every open window that shows a part the command changed follow
// the project (its follow()), so that what the window shows, and what its
// Continue stores, is the project as it is now.
//
//     const PartDigests before = digest_parts(st);
//     ... the command ...
//     const Parts changed = changed_parts(before, digest_parts(st));
//
// A digest reads each part's values as they are stored (floats by their bits,
// texts by their characters), within the counts in force: values beyond a
// count are no part of the project. Two digests of a part differ whenever a
// value of it changed (short of a collision of the 64-bit hash).
#include <array>
#include <cstdint>

#include "model/project_holds.h"

namespace vek {

struct State;

struct PartDigests {
    std::array<std::uint64_t, kPartCount> of{};
    friend bool operator==(const PartDigests&, const PartDigests&) = default;
};

PartDigests digest_parts(const State& st);
// The parts whose digests differ.
Parts changed_parts(const PartDigests& before, const PartDigests& after);

}  // namespace vek
