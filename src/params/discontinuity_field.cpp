/*
 * Edits the four plan limits of a discontinuity field and, on Continue, writes 1 into
 * col_discontinuity for each column whose node lies inside it and 0 for the rest. values_ holds
 * the limits at indexes 1 to 4, with slot 0 unused, and base_ holds the project's copy as last
 * read, so follow replaces only the limits the user left unchanged. Once closed_ is set by
 * Continue, cancel or close_box, every further call does nothing.
 */
#include "params/discontinuity_field.h"

#include <algorithm>

#include "model/interpolation.h"
#include "model/project_holds.h"
#include "model/shown_values.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

// Lower limits are exclusive and the X upper limit is inclusive: with x_low 0 and x_high 10, X =
// 10 lies in the field and X = 0 does not.
bool in_discontinuity_field(float x, float y, float x_low, float x_high, float y_low, float y_high, bool one_row) {
    const bool in_y = y_low < y && y < y_high;
    if (one_row) return in_y;
    return x_low < x && x <= x_high && in_y;
}

// The editor starts with an empty config, which is replaced once the lambdas that capture this are
// built; its dialogs are set later, in load.
DiscontinuityFieldTable::DiscontinuityFieldTable(State& st) : st_(st), editor_(CellTableConfig{}) {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = kRows;
    c.fields = 1;
    c.max_items = kRows;
    c.scrolls = false;
    c.past_last = PastLast::Stop;
    // Down or Tab on the fourth row commit and lay the edit box there again.
    c.keys = KeyMap{KeyAction::PreviousItem, KeyAction::NextItem, KeyAction::Stay,
                    KeyAction::Stay,         KeyAction::NextItem, KeyAction::Ignore};
    c.item_count = [] { return kRows; };
    c.text = [this](int item, int) { return exact_number_text(values_[static_cast<std::size_t>(item)]); };
    c.commit = [this](int item, int, const std::string& text) {
        // An item outside 1 to 4 is ignored but is still reported as stored.
        if (item >= 1 && item <= kRows)
            values_[static_cast<std::size_t>(item)] = static_cast<float>(lenient_value(text));
        return CommitResult::Stored;
    };
    editor_.config() = std::move(c);
}

std::array<float, DiscontinuityFieldTable::kRows + 1> DiscontinuityFieldTable::read_values() const {
    return {0.0f, st_.field_x_low, st_.field_x_high, st_.field_y_low, st_.field_y_high};
}

void DiscontinuityFieldTable::load() {
    closed_ = false;
    // The table's refusals (a number beyond range, a cell emptied) are told.
    editor_.set_dialogs(st_.services.dialogs);
    values_ = base_ = read_values();
    editor_.init();
    editor_.start();
}

void DiscontinuityFieldTable::follow() {
    if (closed_) return;
    follow_values(values_, base_, read_values());
    editor_.follow();
}

void DiscontinuityFieldTable::continue_field() {
    if (closed_ || refuse_while_running(st_)) return;
    follow();
    // A cell refused as it was left (emptied): the window stays open on it.
    if (!editor_.commit_current()) return;
    auto& dialogs = dialogs_or_silent(st_.services.dialogs);
    if (st_.discontinuity_count < 1) {
        dialogs.message(kNoDiscontinuityForField);
        return;
    }
    st_.field_x_low = values_[1];
    st_.field_x_high = values_[2];
    st_.field_y_low = values_[3];
    st_.field_y_high = values_[4];
    const bool one_row = st_.grid_rows == 1;
    // Both loop bounds are clamped to the array's own size, so a grid larger than
    // col_discontinuity is never indexed past its end.
    const int rows = std::min<int>(st_.grid_rows, st_.col_discontinuity.rows());
    const int cols = std::min<int>(st_.grid_cols, st_.col_discontinuity.cols());
    for (int i = 1; i <= rows; ++i) {
        const float x = grid_node_x(st_, i);
        for (int j = 1; j <= cols; ++j) {
            const float y = grid_node_y(st_, j);
            st_.col_discontinuity(i, j) = in_discontinuity_field(x, y, st_.field_x_low, st_.field_x_high,
                                                                 st_.field_y_low, st_.field_y_high, one_row)
                                              ? 1
                                              : 0;
        }
    }
    // Discontinuity 1 belongs to the sliding surface (the data check looks for
    // it among the planes); a longer plane list keeps its other planes.
    if (st_.plane_count < 1) st_.plane_count = 1;
    st_.plane_discontinuity(1) = 1;
    dialogs.message(kFieldDefinedMessage);
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

// Clears the pending action without storing any limit. close_box does not unload the window;
// cancel does so after calling it.
void DiscontinuityFieldTable::close_box() {
    if (closed_) return;
    st_.pending_action = kPendingNone;
    closed_ = true;
}

void DiscontinuityFieldTable::cancel() {
    if (closed_) return;
    close_box();
    views_or_silent(st_.services.views).unload_window(kName);
}

}  // namespace vek
