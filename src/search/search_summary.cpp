/*
 * Builds the search summary from the state's trial history in three forms: table cells, a
 * comma-separated text file, and printed pages on a canvas. Each form reads the same five values
 * per trial through history_value and rounds them by a per-column pattern. The table uses one set
 * of patterns and the file and printout use another. save_search_summary first withdraws results
 * whose data changed and refuses when the search is no longer current; only then does it open the
 * save dialog and write the file. Printing draws a title block and the column headings, then rows
 * that break onto new pages with the headings repeated.
 */
#include "search/search_summary.h"

#include <optional>

#include "model/project_revision.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"
#include "search/search_engine.h"
#include "search/search_progress.h"
#include "shell/result_revision.h"

namespace vek {

namespace {

// The patterns of the table and of the file and printout, by column.
constexpr std::array<const char*, kSummaryColumns> kTablePatterns = {"####0.000", "####0.00", "####0.00", "####0.00",
                                                                     "####0"};
// These patterns carry thousands separators and give the volume two decimals, while the table
// pattern rounds the volume to a whole number.
constexpr std::array<const char*, kSummaryColumns> kPrintPatterns = {"##,##0.000", "##,##0.00", "##,##0.00",
                                                                     "##,##0.00", "##,##0.00"};
// Where the printed columns stand (inches).
constexpr std::array<double, kSummaryColumns> kPrintColumnX = {3.0, 3.9375, 5.0, 5.75, 6.65};
constexpr std::array<const char*, kSummaryColumns> kPrintHeadings = {"Factor of Safety", "Y-coord.", "Z-coord.",
                                                                     "Radius", "Slide Volume"};
constexpr double kPageWidth = 8.5;
constexpr double kPageHeight = 11.0;
constexpr double kLeft = 1.25;
// 1.25 + 8.5 - 2.5 leaves a right margin of 1.25 inches, equal to the left one.
constexpr double kRight = kLeft + kPageWidth - 2.5;  // 7.25
constexpr double kTop = 0.7;
// A printed row advances 3/16 inch.
constexpr double kRowStep = 0.1875;
constexpr Colour kRed = 0x0000FF;

// Columns 0 to 3 pick their own history series; every other column, out-of-range ones included,
// falls to the slide volume.
float history_value(const State& st, int n, int column) {
    switch (column) {
    case 0: return st.trial_history_fs(n);
    case 1: return st.trial_history_y(n);
    case 2: return st.trial_history_z(n);
    case 3: return st.trial_history_radius(n);
    default: return st.trial_history_volume(n);
    }
}

// Today's date comes from the state's clock service through clock_or_system and is formatted as
// short date text.
std::string today_text(const State& st) { return short_date_text(clock_or_system(st.services.clock).today()); }

}  // namespace

// The stored int16 code is compared with each SearchKind value. Any other code gives "", which
// every caller tests so it can skip the title line.
std::string summary_title(const State& st) {
    if (st.search_kind_code == static_cast<std::int16_t>(SearchKind::Grid)) return "GRID SEARCH SUMMARY";
    if (st.search_kind_code == static_cast<std::int16_t>(SearchKind::Automatic)) return "AUTO SEARCH SUMMARY";
    return {};
}

std::string summary_row_heading(int n) { return "Surface " + number_text(n); }

// The raw history value is rounded by the table pattern of its column. For example, 1.23456 under
// "####0.000" gives 1.235.
float summary_cell_value(const State& st, int n, int column) {
    return pattern_value(history_value(st, n, column), kTablePatterns[static_cast<std::size_t>(column)]);
}

std::string summary_cell_text(const State& st, int n, int column) {
    return number_text(summary_cell_value(st, n, column));
}

// The date is a parameter, so this text never reads the clock. Rows run for trials 1 to
// search_history_count, so a count of zero leaves only the header block and the column line.
std::string summary_file_text(const State& st, const std::string& date) {
    TextWriter w(NumberForm::ForPeople);
    const std::string title = summary_title(st);
    if (!title.empty()) w.line(title);
    w.end_line();
    w.text("PROJECT:").comma().text(st.project_title).end_line();
    w.text("Input By: ").comma().text(st.input_by).end_line();
    w.text("Date: ").comma().text(date).end_line();
    w.end_line();
    w.line("Surface #, Factor of Safety, Y-coord., Z-coord., Radius, Slide Volume");
    for (int n = 1; n <= st.search_history_count; ++n) {
        w.text(summary_row_heading(n));
        for (int c = 0; c < kSummaryColumns; ++c)
            w.text(",").text(pattern_number(history_value(st, n, c), kPrintPatterns[static_cast<std::size_t>(c)]));
        w.end_line();
    }
    // A search that ran out of memory stopped short: its table is not that of
    // a finished search, and the file says so after the last trial.
    if (st.search_end_reason == SearchEnd::OutOfMemory) {
        w.end_line();
        w.line(search_end_message(SearchEnd::OutOfMemory, 0));
    }
    return w.str();
}

// Today's date is taken here, and the text is built before save_text_file gets it.
void write_search_summary(const State& st, const std::filesystem::path& path) {
    save_text_file(path, summary_file_text(st, today_text(st)));
}

bool save_search_summary(State& st) {
    // Withdrawing first lets a search whose input data changed count as no longer current in the
    // test below.
    withdraw_results_whose_data_changed(st);  // the data may have changed since the search
    if (!search_current(st)) {
        dialogs_or_silent(st.services.dialogs)
            .message(kSearchResultWithdrawn, MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    // The writer runs only for a path chosen in the dialog, and its result is the dialog save's
    // result.
    return save_text_file_as(dialogs_or_silent(st.services.dialogs), [&st](const std::string& path) {
        // The busy pointer lasts as long as the write and is restored when the scope ends.
        BusyPointerScope busy(pointer_or_silent(st.services.pointer));
        write_search_summary(st, path);
    });
}

// Draws a 2-wide rule, then the headings in 6-point italics at the column positions, then a 1-wide
// rule below them. The font size is left at 6, so callers set it again afterwards.
void print_summary_heading(Canvas& d) {
    d.set_font_italic(true);
    d.set_draw_width(2);
    double y = d.current_y();
    d.line(kLeft, y, kRight, y);
    // Lowers the text 0.0125 inch so the headings do not sit on the rule.
    y += 0.0125;
    d.set_current_y(y);
    d.set_font_size(6);
    d.set_current_x(kLeft);
    d.print_line();
    for (int c = 0; c < kSummaryColumns; ++c) {
        d.set_current(kPrintColumnX[static_cast<std::size_t>(c)], y);
        // Every heading but the last uses print_text and leaves Y in place. The last one uses
        // print_line, which moves the current Y below the heading row.
        if (c + 1 < kSummaryColumns) d.print_text(kPrintHeadings[static_cast<std::size_t>(c)]);
        else d.print_line(kPrintHeadings[static_cast<std::size_t>(c)]);
    }
    d.print_line();
    d.set_font_italic(false);
    d.set_draw_width(1);
    y = d.current_y();
    d.line(kLeft, y, kRight, y);
}

void print_search_summary(const State& st, Canvas& d) {
    // Maps the canvas to inches with the origin at the top left, so every position below is in
    // inches.
    d.set_scale(0, 0, kPageWidth, kPageHeight);
    FontSpec font = d.font();
    font.name = "Times New Roman";
    font.size = 8;
    font.bold = true;
    font.underline = true;
    font.italic = false;
    d.set_font(font);
    d.set_fore_colour(kBlack);

    // The title starts at 8.5 / 4 + 1.25 = 3.375 inches.
    d.set_current(kPageWidth / 4 + 1.25, kTop);
    const std::string title = summary_title(st);
    // Without a search's title the empty line stays, as in the file.
    if (!title.empty()) d.print_line(title);
    d.print_line();
    d.set_current_x(kLeft);
    d.print_text("PROJECT:");
    d.set_current_x(2.25);
    d.print_line(st.project_title);
    // Bold and underline apply only to the title and project lines.
    d.set_font_bold(false);
    d.set_font_underline(false);
    d.print_line();
    const std::string date = today_text(st);
    // Each label is paired with a pointer to its value, so both lines share x positions 1.25 and
    // 2.25. The date string lives in this scope, so its pointer stays valid through the loop.
    const std::pair<const char*, const std::string*> block[] = {{"Input By:", &st.input_by}, {"Date:", &date}};
    for (const auto& [label, value] : block) {
        d.set_current_x(kLeft);
        d.print_text(label);
        d.set_current_x(2.25);
        d.print_line(*value);
    }
    d.print_line();
    d.print_line();

    print_summary_heading(d);
    d.set_font_size(8);
    // Rows begin 1/16 inch under the headings. Their Y is tracked here and not read back from the
    // canvas, because print_text leaves the current Y in place.
    double y = d.current_y() + 0.0625;
    for (int n = 1; n <= st.search_history_count; ++n) {
        // The test reads the canvas Y, which each row's last print_line advances. A row that would
        // start past 11 - 0.7 = 10.3 inches goes to a new page, and the headings are printed again
        // there.
        if (d.current_y() > kPageHeight - 0.7) {
            d.new_page();
            d.set_current_y(kTop);
            print_summary_heading(d);
            d.set_font_size(8);
            y = d.current_y() + 0.0625;
        }
        d.set_current(kLeft, y);
        // Only the best trial's row heading is red. The colour is black again before its values.
        if (n == st.best_trial_number) d.set_fore_colour(kRed);
        d.print_text(summary_row_heading(n));
        d.set_fore_colour(kBlack);
        for (int c = 0; c < kSummaryColumns; ++c) {
            d.set_current(kPrintColumnX[static_cast<std::size_t>(c)], y);
            const std::string text = pattern_text(history_value(st, n, c), kPrintPatterns[static_cast<std::size_t>(c)]);
            if (c + 1 < kSummaryColumns) d.print_text(text);
            else d.print_line(text);
        }
        y += kRowStep;
    }
    // The closing rule sits one row step below the last row, or under the headings when there are
    // no trials.
    d.set_draw_width(2);
    d.line(kLeft, y, kRight, y);
}

}  // namespace vek
