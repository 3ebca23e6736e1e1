/*
 * Builds, checks and fills the node-ordered copy of the layer elevations. The constructor only
 * sizes the buffer and a per-row flag for a state that layers_fit accepts. serves compares a state
 * with what was recorded then. row fills a row lazily the first time any thread asks, with a 0/1/2
 * flag per row, so one thread copies it and the others read the finished row or get nullptr.
 */
#include "analysis/node_layers.h"

#include <new>

#include "model/state.h"

namespace vek {

namespace {

// The grid and layer count a copy can be made for: those a solution solves.
bool layers_fit(const State& st) {
    const auto& z = st.surface_elevation;
    // Accepts only grids of at least one row and column, 1 to 100 layers, and an elevation array
    // whose grid matches and has at least layer_count surfaces.
    return st.grid_rows >= 1 && st.grid_cols >= 1 && st.layer_count >= 1 && st.layer_count <= 100 && !z.empty() &&
           z.rows() == st.grid_rows && z.cols() == st.grid_cols && z.surfaces() >= st.layer_count;
}

}  // namespace

std::size_t NodeLayers::bytes_for(const State& st) {
    if (!layers_fit(st)) return 0;
    // There is one more node line than cells each way. Example: a 10 x 20 grid with 5 layers holds
    // 11 * 21 * 5 = 1155 floats.
    return static_cast<std::size_t>(st.grid_rows + 1) * static_cast<std::size_t>(st.grid_cols + 1) *
           static_cast<std::size_t>(st.layer_count) * sizeof(float);
}

bool NodeLayers::pays_for(const State& st) { return st.layer_count >= 2; }

NodeLayers::NodeLayers(const State& st) {
    // A refused state leaves nl_ at 0, which serves, row and rows_made treat as a copy never made.
    if (!layers_fit(st)) return;
    rows_ = st.grid_rows;
    cols_ = st.grid_cols;
    nl_ = st.layer_count;
    revision_ = st.project_revision;
    // Index 0 is unused so that surface k sits at sources_[k].
    sources_.assign(static_cast<std::size_t>(nl_) + 1, nullptr);
    // Recording where each surface starts lets serves notice surfaces that now lie in other
    // blocks.
    for (int k = 1; k <= nl_; ++k) sources_[static_cast<std::size_t>(k)] = st.surface_elevation.surface(k);
    const auto nodes = static_cast<std::size_t>(rows_ + 1) * static_cast<std::size_t>(cols_ + 1);
    data_ = ZeroedBuffer<float>(nodes * static_cast<std::size_t>(nl_));
    made_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(rows_) + 1);
    for (int i = 0; i <= rows_; ++i) made_[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
}

bool NodeLayers::serves(const State& st) const {
    if (nl_ == 0 || !layers_fit(st)) return false;
    if (st.grid_rows != rows_ || st.grid_cols != cols_ || st.layer_count != nl_ || st.project_revision != revision_)
        return false;
    for (int k = 1; k <= nl_; ++k)
        if (st.surface_elevation.surface(k) != sources_[static_cast<std::size_t>(k)]) return false;
    return true;
}

int NodeLayers::rows_made() const {
    int made = 0;
    // The nl_ check keeps a never-made copy from touching made_, which is then null.
    for (int i = 0; nl_ > 0 && i <= rows_; ++i)
        made += made_[static_cast<std::size_t>(i)].load(std::memory_order_acquire) == 2 ? 1 : 0;
    return made;
}

const float* NodeLayers::row(const State& st, int i) const {
    // A copy never made (the state refused) serves no row.
    if (nl_ == 0 || i < 0 || i > rows_) return nullptr;
    auto& made = made_[static_cast<std::size_t>(i)];
    const std::size_t width = static_cast<std::size_t>(cols_ + 1) * static_cast<std::size_t>(nl_);
    float* out = data_.data() + static_cast<std::size_t>(i) * width;
    std::uint8_t state = made.load(std::memory_order_acquire);
    if (state == 2) return out;
    // Only the thread whose exchange moves the flag from 0 to 1 copies the row. A row already at
    // 1, or a lost race, returns nullptr rather than waiting.
    if (state != 0 || !made.compare_exchange_strong(state, 1, std::memory_order_acq_rel)) return nullptr;
    const auto step = static_cast<std::size_t>(nl_);
    // The ground (layer nl_) goes to offset 0 of each node and layer 1 to offset nl_ - 1. Example:
    // with nl_ = 3, node j gets layers 3, 2, 1 at out[3j], out[3j+1] and out[3j+2].
    for (int k = nl_; k >= 1; --k) {
        const float* from = st.surface_elevation.row(k, i);
        float* to = out + static_cast<std::size_t>(nl_ - k);
        for (int j = 0; j <= cols_; ++j) to[static_cast<std::size_t>(j) * step] = from[j];
    }
    // The release store publishes the copied values to any thread that later loads 2 with acquire.
    made.store(2, std::memory_order_release);
    return out;
}

}  // namespace vek
