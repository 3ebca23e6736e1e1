#pragma once
// The report commands of the Results menu and what the report chooser and the
// preview window do with the project, without windows:
//   Results > Preview Report      report_destination 0, then the chooser
//   Results > Print Report        report_destination 1, then the chooser
//   Results > Save Report in .txt File...   save_report (no chooser)
// The chooser's Continue finds the chosen drawing with find_report_graphic; the
// windows themselves are in shell/ui/report_windows.h.
#include <cstdint>
#include <optional>
#include <string>

#include "render/view_port.h"

namespace vek {

struct State;

// The destinations of report_destination.
inline constexpr std::int16_t kReportToPreview = 0;
inline constexpr std::int16_t kReportToPrinter = 1;
inline constexpr std::int16_t kReportToTextFile = 2;

// The graphics the chooser offers (its options 1 to 5).
enum class ReportGraphic : std::int16_t {
    SlidingSurface = 1,  // "3-d Sliding Surface" ("2-d Sliding Surface" on a one-row grid)
    ActiveColumns = 2,   // "Plan of Active Columns"
    AutoSearch = 3,      // "Auto Search Result"
    GridSearch = 4,      // "Grid Search Result"
    XrayView = 5,        // "X-ray View"
};

// The message when the chosen graphic does not exist (title "Error").
inline constexpr const char* kGraphicMissingMessage = "This graphic has not been created yet.";

// The drawing window that holds the chosen graphic: the window must be open and
// carry its caption exactly (a window not opened in this run fails). The
// sliding surface is the longitudinal section of vek_pic on a one-row grid while
// vek_pic shows one, otherwise the isometry of the sliding surface in vek_pic3;
// none while no sliding surface is defined (withdrawn, or never built). No
// window is made by asking.
std::optional<ViewWindow> find_report_graphic(State& st, ReportGraphic graphic);

// Prints the whole report on a printer target from page 1, with the picture of
// report_graphic_window, and ends the document. False when the printer failed.
bool print_report_document(State& st, Canvas& printer);

// Results > Save Report in .txt File...: the save dialog (filter "Text Files
// (*.txt)|*.txt", no name, asking before replacing a file), then the report
// written to the chosen name as typed. A cancelled dialog ends the command
// silently; a file that cannot be written is reported ("Error #" number
// " occured: " cause) and leaves any file of that name as it was. True when the
// file was written.
bool save_report(State& st);

}  // namespace vek
