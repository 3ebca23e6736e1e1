#pragma once
// What the single-trial solve command, the result summary and the single-column
// output ask of the result windows: the two text panels of the solution picture
// (Picture2, the summary; Picture1, the single-column output), the warning and
// error list vek_errors, the solution printout vek_solprintout, and one turn of
// the window system's event loop. The program implements it with its windows;
// tests record it; without windows the silent stand-in does nothing.
//
// The rest of the solution picture (its own surface, its caption, the read-out
// labels Label1 and Label2, the hint Label5 and the visibility of Picture1) is
// reached through the views port (render/view_port.h, window ViewWindow::PicSol).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vek {

class Canvas;
class RecordingCanvas;
struct State;

class ResultWindowsPort {
public:
    virtual ~ResultWindowsPort() = default;

    // The text panels of vek_picsol (the window is loaded by this use); null
    // when there is no window.
    virtual Canvas* summary_panel() = 0;  // Picture2
    virtual Canvas* column_panel() = 0;   // Picture1

    // Shows vek_errors with the list that errors_show_input chooses, read now:
    // modal (returns when the user has closed it) or not.
    virtual void show_message_list(bool modal) = 0;
    // Closes vek_errors when it is loaded: a command that replaces the results
    // it lists without a list of its own (a solution without messages, a
    // search begun) leaves no list of results that are gone on screen.
    virtual void close_message_list() {}
    // Shows vek_solprintout without blocking; its text is written from the
    // results of the last solution.
    virtual void show_solution_printout() = 0;
    // Brings vek_solprintout to the front when it is on display (its text
    // written afresh); when it is not loaded nothing is made: asking about a
    // window never makes one.
    virtual void bring_solution_printout_to_front() = 0;
    // Lets the window system process its pending events once.
    virtual void process_events() = 0;
};

// Does nothing; no panels.
class SilentResultWindows : public ResultWindowsPort {
public:
    Canvas* summary_panel() override { return nullptr; }
    Canvas* column_panel() override { return nullptr; }
    void show_message_list(bool) override {}
    void show_solution_printout() override {}
    void bring_solution_printout_to_front() override {}
    void process_events() override {}
};

// Remembers what was asked of it. The panels are recording pictures of the
// layout's sizes (Picture2 225 x 369 pixels, Picture1 209 x 249). A list shown
// is kept as the window would read it at its load: caption and entries.
class RecordedResultWindows : public ResultWindowsPort {
public:
    explicit RecordedResultWindows(State& st);
    ~RecordedResultWindows() override;

    Canvas* summary_panel() override;
    Canvas* column_panel() override;
    void show_message_list(bool modal) override;
    void close_message_list() override { calls.push_back("close_message_list"); }
    void show_solution_printout() override { calls.push_back("show_solution_printout"); }
    void bring_solution_printout_to_front() override { calls.push_back("bring_solution_printout_to_front"); }
    void process_events() override {
        ++yields;
        if (on_yield) on_yield(yields);
    }

    RecordingCanvas& summary();
    RecordingCanvas& column();

    struct ShownList {
        bool modal = false;
        bool input_errors = false;  // errors_show_input at the show
        std::string caption;
        std::vector<std::string> entries;
    };

    std::vector<std::string> calls;  // in order, with "message_list modal" / "message_list"
    std::vector<ShownList> lists;
    std::function<void(int)> on_yield;      // called with the number of yields so far
    std::function<void()> on_message_list;  // called while a list is on display
    int yields = 0;

private:
    State& st_;
    std::unique_ptr<RecordingCanvas> summary_;
    std::unique_ptr<RecordingCanvas> column_;
};

ResultWindowsPort& results_or_silent(ResultWindowsPort* port);

}  // namespace vek
