#pragma once
// Work over rows, each row independent of the others, shared with the threads
// that help (RowHelp): the rows are offered in bands, and whoever is there,
// the caller among them, claims band after band with one atomic counter (no
// lock and no wake-up per band); the caller withdraws the offer when no band
// is left and returns when every band is done.
#include <atomic>

#include "analysis/row_bands.h"
#include "analysis/row_help.h"

namespace vek {

// Work of fewer nodes than this (or of one row) is done by the caller alone:
// it is done before a helper would wake.
inline constexpr long long kNodesWorthSharing = 4096;
// About this many nodes make a band.
inline constexpr long long kNodesPerSharedBand = 2048;

// Does `work` over rows first_row..last_row, each row once, `nodes` nodes in
// all: offered to `help` (nullptr: nobody) and done side by side with the
// threads that take bands of it when it is worth it (kNodesWorthSharing),
// otherwise at once here; a band about `band_nodes` nodes. Returns when all
// the rows are done.
void share_rows(RowHelp* help, int first_row, int last_row, long long nodes, RowBands::Work& work,
                long long band_nodes = kNodesPerSharedBand);

// The same as RowBands for work over rows `nodes_per_row` nodes wide.
class SharedRowBands final : public RowBands {
public:
    SharedRowBands(RowHelp* help, long long nodes_per_row) : help_(help), nodes_per_row_(nodes_per_row) {}
    void share(int first_row, int last_row, Work& work) override {
        share_rows(help_, first_row, last_row,
                   last_row < first_row ? 0 : (static_cast<long long>(last_row) - first_row + 1) * nodes_per_row_,
                   work);
    }

private:
    RowHelp* help_;
    long long nodes_per_row_;
};

// The rows share_rows offers: rows first_row..last_row of `work` in bands of
// `band_rows` rows, handed out by an atomic counter to whoever calls help().
class SharedRows final : public RowHelp::Rows {
public:
    SharedRows(int first_row, int last_row, int band_rows, RowBands::Work& work);
    // Does bands until none is left; returns the rows done.
    int help() override;

private:
    RowBands::Work& work_;
    const int first_row_, last_row_, band_rows_, bands_;
    alignas(64) std::atomic<int> next_{0};
};

}  // namespace vek
