#pragma once
// The layer elevations of the grid laid out node by node: the tops of layers
// layer_count (the ground) down to 1 of a node side by side, then those of the
// next node. A column's walk down its layers (column_base_of) then reads
// one short stretch, where the surfaces' own grids (one block of a whole grid
// per surface) have it read one value from each of a dozen or more blocks far
// apart.
//
// A copy made for a search, whose trials never change the layers: it holds the
// elevations of the state it was made for, row by row as solutions first ask
// for a row, and serves a solution only while that state's layers are the same
// ones (the same blocks, grid and layer count, and the same project revision;
// see serves). Reading it or the surfaces gives the same 4-byte values.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/arrays.h"

namespace vek {

struct State;

class NodeLayers {
public:
    // For the layers of `st` as they are now; throws std::bad_alloc when there
    // is no room (only the room is made here, no row).
    explicit NodeLayers(const State& st);
    // The bytes a copy for `st` holds once every row is made.
    static std::size_t bytes_for(const State& st);
    // Whether a copy can make the solutions of `st` cheaper: not with a single
    // layer, whose only top is the ground a column reads from its row of
    // surfaces anyway (the copy would be one more stream of the same values).
    static bool pays_for(const State& st);
    NodeLayers(const NodeLayers&) = delete;
    NodeLayers& operator=(const NodeLayers&) = delete;

    // Whether this copy holds the layers of `st`: false after any change of
    // its grid, its layer count, the blocks its layers lie in or its project
    // revision, and for a state whose grid cannot be solved.
    bool serves(const State& st) const;

    // The elevations of row i of `st` (which this copy serves): those of node
    // j start at row(st, i) + j * layer_count, ground first. Made here at the
    // first call for the row; nullptr while another thread makes it (the
    // caller then reads the surfaces).
    const float* row(const State& st, int i) const;

    int layer_count() const { return nl_; }
    // How many rows are made so far.
    int rows_made() const;

private:
    int rows_ = 0, cols_ = 0, nl_ = 0;
    std::uint64_t revision_ = 0;
    std::vector<const float*> sources_;  // where surface k (1..nl) started when made
    mutable ZeroedBuffer<float> data_;
    // Per row: 0 not made, 1 being made, 2 made.
    mutable std::unique_ptr<std::atomic<std::uint8_t>[]> made_;
};

}  // namespace vek
