#pragma once
// The report laid out on pages, for the printer and for the preview window: the
// same routine draws on both, only the page height (11 inches printed, 12 on the
// preview) and the font scale (1 printed, 6.8/11 on the preview) differ.
//
// Page 1 carries the picture of the chosen drawing window (4.5 inches high,
// centred, from 0.7 inch below the top edge), the heading, the result block while
// the solution is on display, and as many lists as fit; later pages carry lists
// only, from 0.7 inch below the top edge.
//
// Page breaks are decided by counting lines: a table list counts 3 + its rows,
// the tension crack 4. Page 1 takes 19 lines without the result block, and with
// it 8, one less for the lambda line and one less for each water thrust; a later
// page takes 35. A list that does not fit what is left of a page starts the next
// page, the list that opens a page counting on it. A list longer than a whole
// page is continued on the next page, its title and column headings repeated, so
// no row ever runs past the lower edge.
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "shell/report_text.h"

namespace vek {

struct State;

// The target of printrep.
inline constexpr std::int16_t kReportOnPreview = 0;
inline constexpr std::int16_t kReportOnPrinter = 1;

// Lines of the lists that a page after the first takes.
inline constexpr int kReportLaterPageLines = 35;
// Lines of the lists that the first page takes without the result block.
inline constexpr int kReportFirstPageLines = 19;

// Rows first_row .. first_row + row_count - 1 of a list (indices into
// report_list_rows), drawn with the list's title and headings.
struct ReportChunk {
    ReportList list = ReportList::None;
    int first_row = 0;
    int row_count = 0;
};

struct ReportPage {
    // The list that opens the page (None on the first page).
    ReportList report_page_start = ReportList::None;
    // Lines of the lists counted on the page.
    int report_list_lines = 0;
    std::vector<ReportChunk> chunks;
};

struct ReportPlan {
    std::vector<ReportPage> pages;  // never empty
    int page_count() const { return static_cast<int>(pages.size()); }
};

// Lines of the lists that the first page takes: 19 without the result block;
// with it 8, or 7 with the lambda line (methods 3 and 4), less one for each
// water thrust that is not 0.
int report_first_page_lines(const State& st, bool solution_shown);

// The pages of the report as the project stands. Calls mattypes.
ReportPlan plan_report(State& st, bool solution_shown);

// The picture that heads the report: the persistent picture of
// report_graphic_window as it is now; empty when no window is chosen or the
// window is no longer open.
RasterImage report_picture(State& st);

// Where the picture goes on page 1 (inches): in its own band from 0.7 to 4.8,
// 0.1 inch above the first heading line (4.9), so that no text runs over it:
// 4.1 inches high and as wide as its width-to-height ratio makes it, centred
// across the page; a picture that would be wider than the page is scaled down to
// the page's width, keeping its ratio.
struct PictureBox {
    double left = 0, top = 0, width = 0, height = 0;
};
PictureBox report_picture_box(int pixel_width, int pixel_height);

// Draws one page of the plan on the target: the scale is set to inches, (0, 0)
// to (8.5, page height); the target is neither cleared nor given a new page.
void draw_report_page(State& st, Canvas& target, std::int16_t flag, const ReportPlan& plan, int page,
                      const RasterImage& picture, bool solution_shown);

// The report on a target. On the preview (flag kReportOnPreview) page
// report_page is drawn; on the printer (kReportOnPrinter) every page from
// report_page to the last, each after the first on a new page (drawing stops
// when the printer refuses a new page). The target is neither cleared nor its
// document ended. Returns the number of pages of the report.
int printrep(State& st, Canvas& target, std::int16_t flag);

}  // namespace vek
