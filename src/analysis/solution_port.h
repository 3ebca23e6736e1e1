#pragma once
// What a solution shown to the user asks of the solution picture window: prepare
// the window and the plan frame, draw the active columns, print the interim
// factor of safety of each iteration, ask whether to balance lateral forces, show
// the solution printout, and let the window system run once per grid row, or
// every 20 ms when the state has a ticker (so that Esc can set
// solution_abort_requested). The window implements it; tests
// record it; without a window the silent stand-in does nothing.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vek {

class SolutionPort {
public:
    virtual ~SolutionPort() = default;

    // Clears the result areas of the solution window (clear_solution_window).
    virtual void clear_solution_window() = 0;
    // Fits the plan grid into the window and draws its frame
    // (draw_active_columns_frame); the columns are drawn on its scale box.
    virtual void draw_active_columns_frame() = 0;
    // Scale height of the window's drawing surface, in world units.
    virtual double scale_height() const = 0;
    // A filled box from (y1, x1) to (y2, x2), plan coordinates (Y horizontal,
    // X vertical), in a colour number (red in the low byte).
    virtual void draw_column(double y1, double x1, double y2, double x2, long colour) = 0;
    // Clears the result-summary area, sets its font size to 10 and prints the
    // lines from its top-left corner.
    virtual void print_iteration(const std::vector<std::string>& lines) = 0;
    // The question whether to balance lateral forces (Yes and No, title
    // "WARNING"); true for Yes.
    virtual bool ask_balance_lateral_forces(const std::string& text) = 0;
    // Shows the solution printout window, not modal.
    virtual void show_solution_printout() = 0;
    // Lets the window system process pending events once.
    virtual void process_events() = 0;
};

// Does nothing; answers No.
class SilentSolution : public SolutionPort {
public:
    void clear_solution_window() override {}
    void draw_active_columns_frame() override {}
    double scale_height() const override { return 0.0; }
    void draw_column(double, double, double, double, long) override {}
    void print_iteration(const std::vector<std::string>&) override {}
    bool ask_balance_lateral_forces(const std::string&) override { return false; }
    void show_solution_printout() override {}
    void process_events() override {}
};

// Remembers what was asked of it; answers the questions from a queue (No when
// it is empty) and runs an optional hook at every event-loop yield.
class RecordedSolution : public SolutionPort {
public:
    struct Box {
        double y1, x1, y2, x2;
        long colour;
    };

    void clear_solution_window() override { calls.push_back("clear_solution_window"); }
    void draw_active_columns_frame() override { calls.push_back("draw_active_columns_frame"); }
    double scale_height() const override { return height; }
    void draw_column(double y1, double x1, double y2, double x2, long colour) override {
        boxes.push_back({y1, x1, y2, x2, colour});
    }
    void print_iteration(const std::vector<std::string>& lines) override { printed.push_back(lines); }
    bool ask_balance_lateral_forces(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void show_solution_printout() override { calls.push_back("show_solution_printout"); }
    void process_events() override {
        ++yields;
        if (on_yield) on_yield(yields);
    }

    double height = 100.0;              // scale height of the drawing surface
    std::deque<bool> answers;           // answers to the balancing question
    std::function<void(int)> on_yield;  // called with the number of yields so far
    std::vector<std::string> calls;
    std::vector<Box> boxes;
    std::vector<std::vector<std::string>> printed;
    std::vector<std::string> questions;
    int yields = 0;
};

SolutionPort& solution_or_silent(SolutionPort* port);

}  // namespace vek
