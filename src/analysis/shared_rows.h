#pragma once
// Work over rows, each row independent of the others, shared with the threads
// that help (RowHelp): the rows are offered in bands, and whoever is there,
// the caller among them, claims band after band with one atomic counter (no
// lock and no wake-up per band); the caller withdraws the offer when no band
// is left and returns when every band is done.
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
// otherwise at once here. Returns when all the rows are done.
void share_rows(RowHelp* help, int first_row, int last_row, long long nodes, RowBands::Work& work);

}  // namespace vek
