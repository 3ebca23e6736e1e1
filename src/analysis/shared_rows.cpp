/*
 * Splits a row range into bands claimed through one counter, and decides whether sharing is worth
 * it. share_rows either does all the rows itself or offers a SharedRows to the helpers. It then
 * works through bands itself until none is left and withdraws the offer, which returns once no
 * helper is still inside a band.
 */
#include "analysis/shared_rows.h"

#include <algorithm>
#include <new>

namespace vek {

SharedRows::SharedRows(int first_row, int last_row, int band_rows, RowBands::Work& work)
    : work_(work),
      first_row_(first_row),
      last_row_(last_row),
      band_rows_(std::max(band_rows, 1)),
      bands_(last_row < first_row ? 0 : (last_row - first_row) / std::max(band_rows, 1) + 1) {}

int SharedRows::help() {
    int done = 0;
    for (;;) {
        // The offer and its withdrawal order what the bands write against what
        // the others read: the counter only hands the bands out.
        const int band = next_.fetch_add(1, std::memory_order_relaxed);
        // next_ keeps growing past bands_ as each late caller adds one; each such caller simply
        // returns.
        if (band >= bands_) return done;
        const int first = first_row_ + band * band_rows_;
        const int last = std::min(first + band_rows_ - 1, last_row_);
        work_.rows(first, last);
        done += last - first + 1;
    }
}

void share_rows(RowHelp* help, int first_row, int last_row, long long nodes, RowBands::Work& work,
                long long band_nodes) {
    if (first_row > last_row) return;
    const long long rows = static_cast<long long>(last_row) - first_row + 1;
    if (help == nullptr || rows < 2 || nodes < kNodesWorthSharing) {
        work.rows(first_row, last_row);
        return;
    }
    const long long per_row = std::max(nodes / rows, 1LL);
    // Example: 10000 nodes over 50 rows gives 200 per row, so (2048 + 199) / 200 = 11 rows per
    // band and 5 bands.
    const auto band_rows = static_cast<int>(std::clamp((std::max(band_nodes, 1LL) + per_row - 1) / per_row, 1LL, rows));
    SharedRows bands(first_row, last_row, band_rows, work);
    try {
        help->offer(bands);
    } catch (const std::bad_alloc&) {
        work.rows(first_row, last_row);  // no room to offer them: done here
        return;
    }
    bands.help();
    // Once the caller's own help returns, every band has been claimed; withdraw waits out helpers
    // still in theirs, so every row is done on return.
    help->withdraw(bands);
}

}  // namespace vek
