#pragma once
// vek_errors: the warning and error list. One message a row in a read-only
// scrolled cell table (eight rows, one column "Warning / Error Message", the
// entry number beside each row, VScroll1 from eight messages on). At its load
// it reads the list that errors_show_input chooses (the input data errors, or
// the solution messages) and captions itself with their number. It has no menu
// and no button; its close box closes (unloads) it. Shown modally with exec(),
// without blocking with show().
#include <QDialog>
#include <QString>
#include <QWheelEvent>
#include <vector>

#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {

struct State;
class ReadOnlyTable;

class vek_errors : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kErrors;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyTells);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);

    explicit vek_errors(State& st, QWidget* parent = nullptr);

    ReadOnlyTable& table() { return *table_; }
    const std::vector<QString>& entries() const { return entries_; }

protected:
    // The wheel turned over the list (its rows and headings pass it on here)
    // scrolls the list as the scroll bar would.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Passes the wheel to the scroll bar; false when the list has none to scroll.
    bool scroll_by_wheel(QWheelEvent* event);

    // Load, in this order.
    void init_message_table();
    void build_message_cells();
    void load_message_table();
    void fill_message_rows();
    void move_message_cursor();

    State& st_;
    int count_ = 0;                 // rows of the list
    std::vector<QString> entries_;  // the working copy, entries 1..count at 0..count-1
    ReadOnlyTable* table_;
};

}  // namespace vek
