/*
 * Implements the recording result windows that tests install, and the fallback that gives a
 * do-nothing port when none is set. The recorder owns two recording canvases sized like the two
 * panels, and logs every call in order. Each message list it shows is also stored with the caption
 * and entries read from the state at that moment.
 */
#include "shell/result_windows_port.h"

#include "model/state.h"
#include "platform/recording_canvas.h"
#include "shell/message_list.h"

namespace vek {

// Picture2 is 3375 by 5535 twips and Picture1 3135 by 3735: 15 twips a pixel.
RecordedResultWindows::RecordedResultWindows(State& st)
    : st_(st),
      summary_(std::make_unique<RecordingCanvas>(225, 369)),
      column_(std::make_unique<RecordingCanvas>(209, 249)) {
    // The two panels get different back colours, as each panel of the solution picture has its
    // own.
    summary_->set_back_colour(kWhite);
    column_->set_back_colour(0xC0FFFF);
}

RecordedResultWindows::~RecordedResultWindows() = default;

Canvas* RecordedResultWindows::summary_panel() { return summary_.get(); }
Canvas* RecordedResultWindows::column_panel() { return column_.get(); }
RecordingCanvas& RecordedResultWindows::summary() { return *summary_; }
RecordingCanvas& RecordedResultWindows::column() { return *column_; }

void RecordedResultWindows::show_message_list(bool modal) {
    // The call is logged before the list is read, and on_message_list runs only after the list is
    // stored, so a hook already finds it at the back of lists.
    calls.push_back(modal ? "message_list modal" : "message_list");
    ShownList l;
    l.modal = modal;
    l.input_errors = st_.errors_show_input != 0;
    l.caption = message_list_caption(st_);
    l.entries = message_list_entries(st_);
    lists.push_back(std::move(l));
    if (on_message_list) on_message_list();
}

ResultWindowsPort& results_or_silent(ResultWindowsPort* port) {
    // One static silent instance serves every null port for the whole run; callers get a reference
    // and never own it.
    static SilentResultWindows silent;
    return port != nullptr ? *port : silent;
}

}  // namespace vek
