#pragma once
// The summary of the last search: every trial of the search history with its
// factor of safety, centre, radius and slide volume, the best one marked. The
// same summary is listed in vek_searchsummary, written as a text file (Save As
// there, and `vek-search --summary FILE`) and printed.
#include <array>
#include <filesystem>
#include <string>

namespace vek {

class Canvas;
struct State;

inline constexpr int kSummaryVisibleRows = 8;
inline constexpr int kSummaryColumns = 5;
inline constexpr std::array<const char*, kSummaryColumns> kSummaryHeadings = {
    "Factor of Safety:", "Y - Coord.:", "Z - Coord.:", "Radius:", "Slide Volume:"};

// "GRID SEARCH SUMMARY" or "AUTO SEARCH SUMMARY" by the kind of the last search
// (search_kind_code), whatever view is on show; "" before any search.
std::string summary_title(const State& st);

// The heading of trial n's row: "Surface" and the number text of n ("Surface  5").
std::string summary_row_heading(int n);

// Trial n's value in a column (0 factor of safety, 1 centre Y, 2 centre Z,
// 3 radius, 4 slide volume) as the table shows it: rounded to 3 decimals, 2
// decimals, and the volume to a whole number, then written as number text.
float summary_cell_value(const State& st, int n, int column);
std::string summary_cell_text(const State& st, int n, int column);

// The whole text file, lines ended by CR LF: the title (when the view is a
// search), an empty line, the project, the author and `date`, an empty line, the
// column line and one line per trial ("Surface  1, 1.2, 120.5, ...", each value
// rounded as printed and written as number text). A search that stopped
// because a trial's solution ran out of memory adds, after an empty line, the
// line that says so (search_end_message).
std::string summary_file_text(const State& st, const std::string& date);

// Writes the summary file with today's date (the state's clock) through a safe
// save: a file that cannot be written throws FileError and leaves any file of
// that name as it was.
void write_search_summary(const State& st, const std::filesystem::path& path);

// Save As: the save dialog ("Text Files (*.txt)|*.txt", asking before a file is
// replaced), then the file. A cancelled dialog ends it silently; a failure is
// reported as "Error #" number " occured: " cause. True when written.
bool save_search_summary(State& st);

// The printed pages on a printer canvas (8.5 x 11 inches): the title block, the
// column headings, a row per trial (the best trial's label in red), a new page
// with the headings again whenever the rows pass 10.3 inches, and a closing
// rule. The caller ends the document.
void print_search_summary(const State& st, Canvas& device);
// The block of column headings at the device's current Y.
void print_summary_heading(Canvas& device);

// The message when the printed summary did not reach the printer.
inline constexpr const char* kSummaryNotPrintedMessage = "The search summary could not be printed.";

}  // namespace vek
