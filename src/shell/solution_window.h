#pragma once
// The solution picture window vek_picsol as a shown solution uses it: the
// solvers reach it through the solution port (analysis/solution_port.h), which
// this class implements on the views port (the window's own surface, its
// labels) and the result windows port (its text panels, the printout, the
// event loop), with the balancing question in a message box.
#include "analysis/solution_port.h"

namespace vek {

struct State;

// Names of the controls of vek_picsol.
inline constexpr const char* kSummaryPanel = "Picture2";
inline constexpr const char* kColumnPanel = "Picture1";
inline constexpr const char* kColumnHint = "Label5";
inline constexpr const char* kReadoutX = "Label1";
inline constexpr const char* kReadoutY = "Label2";
inline constexpr const char* kColumnHintText = "CLICK IMAGE TO OBTAIN DETAILED OUTPUT FOR A SINGLE COLUMN";
inline constexpr const char* kActiveColumnsCaption = "PLAN OF ACTIVE COLUMNS";

// Prepares vek_picsol for a new solution (loading it when need be): clears the
// two panels Picture2 and Picture1 (not the window's own surface), shows the
// hint Label5 and hides the read-outs Label1 and Label2.
void clear_solution_window(State& st);

class SolutionWindow final : public SolutionPort {
public:
    explicit SolutionWindow(State& st) : st_(st) {}

    void clear_solution_window() override;
    void draw_active_columns_frame() override;
    double scale_height() const override;
    void draw_column(double y1, double x1, double y2, double x2, long colour) override;
    void print_iteration(const std::vector<std::string>& lines) override;
    bool ask_balance_lateral_forces(const std::string& text) override;
    void show_solution_printout() override;
    void process_events() override;

private:
    State& st_;
};

}  // namespace vek
