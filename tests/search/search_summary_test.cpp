// The search summary: the text file byte for byte for a small search worked out
// by hand, the values the table shows, Save As with its failures, and the
// printed pages.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_revision.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "search/search_summary.h"
#include "support/test_support.h"

namespace vek {
namespace {

struct Trial {
    float fs, y, z, r, volume;
};

// A grid search of three trials, the second the best.
std::unique_ptr<State> three_trials(std::int16_t view_code = 9) {
    auto st = std::make_unique<State>();
    st->search_kind_code = view_code;  // the kind of search that made the history
    st->project_title = "Slope A";
    st->input_by = "Tester";
    const Trial trials[] = {{1.2f, 120.5f, 30.25f, 20.0f, 1234.567f},
                            {0.9534f, -5.0f, 12.345f, 7.125f, 0.5f},
                            {2.0f, 100.0f, 45.0f, 30.004f, 10.0f}};
    int n = 0;
    for (const Trial& t : trials) {
        ++n;
        st->trial_history_fs(n) = t.fs;
        st->trial_history_y(n) = t.y;
        st->trial_history_z(n) = t.z;
        st->trial_history_radius(n) = t.r;
        st->trial_history_volume(n) = t.volume;
    }
    st->search_history_count = 3;
    st->best_trial_number = 2;
    stamp_search(*st);  // the history of this project as it stands
    return st;
}

// Worked out by hand: PROJECT: (8 characters) and the other labels are padded
// to column 15; every value rounded (3 decimals for the factor of safety, 2 for
// the rest, halves away from zero), then written as a plain number with the
// blank of its sign: 1.200 -> " 1.2", 0.953 -> " .953", 1,234.57 -> " 1234.57",
// 12.345 -> " 12.35", 7.125 -> " 7.13", 30.00 -> " 30".
const char* const kHeader =
    "PROJECT:      Slope A\r\n"
    "Input By:     Tester\r\n"
    "Date:         3/4/2026\r\n"
    "\r\n"
    "Surface #, Factor of Safety, Y-coord., Z-coord., Radius, Slide Volume\r\n";
const char* const kTrialLines =
    "Surface  1, 1.2, 120.5, 30.25, 20, 1234.57\r\n"
    "Surface  2, .953,-5, 12.35, 7.13, .5\r\n"
    "Surface  3, 2, 100, 45, 30, 10\r\n";

TEST(SearchSummary, FileOfASmallSearchByteForByte) {
    struct Case {
        std::int16_t view_code;
        const char* first_lines;
    };
    for (const Case& k :
         {Case{9, "GRID SEARCH SUMMARY\r\n\r\n"}, Case{10, "AUTO SEARCH SUMMARY\r\n\r\n"}, Case{3, "\r\n"}}) {
        auto st = three_trials(k.view_code);
        EXPECT_EQ(summary_file_text(*st, "3/4/2026"), std::string(k.first_lines) + kHeader + kTrialLines)
            << k.view_code;
    }
    auto none = three_trials();
    none->search_history_count = 0;
    EXPECT_EQ(summary_file_text(*none, "3/4/2026"), std::string("GRID SEARCH SUMMARY\r\n\r\n") + kHeader)
        << "no trial: the seven heading lines only";
}

// A search that ran out of memory stopped short: the file says so and why
// after its trials; every other end leaves the file as it was.
TEST(SearchSummary, ASearchStoppedShortForWantOfMemorySaysSo) {
    const std::string stopped =
        "\r\nTHE SEARCH STOPPED: NOT ENOUGH MEMORY FOR THE SOLUTION OF A TRIAL. NO CRITICAL SURFACE IS GIVEN:"
        " THE TRIALS LEFT OUT COULD HOLD A LOWER FACTOR OF SAFETY\r\n";
    const struct {
        SearchEnd end;
        bool says;
    } cases[] = {{SearchEnd::None, false},     {SearchEnd::Normal, false},     {SearchEnd::Stopped, false},
                 {SearchEnd::NoResult, false}, {SearchEnd::TrialLimit, false}, {SearchEnd::OutOfMemory, true}};
    for (const auto& c : cases) {
        auto st = three_trials();
        st->search_end_reason = c.end;
        EXPECT_EQ(summary_file_text(*st, "3/4/2026"), std::string("GRID SEARCH SUMMARY\r\n\r\n") + kHeader +
                                                          kTrialLines + (c.says ? stopped : std::string()))
            << static_cast<int>(c.end);
    }
}

TEST(SearchSummary, TableValuesAsShown) {
    auto st = three_trials();
    EXPECT_EQ(summary_row_heading(1), "Surface  1");
    EXPECT_EQ(summary_row_heading(32767), "Surface  32767");
    struct Case {
        int n, column;
        const char* text;
    };
    // 3 decimals for the factor of safety, 2 for Y, Z and the radius, the
    // volume a whole number; no trailing zeros.
    for (const Case& k :
         {Case{1, 0, " 1.2"}, Case{1, 1, " 120.5"}, Case{1, 4, " 1235"}, Case{2, 0, " .953"}, Case{2, 1, "-5"},
          Case{2, 2, " 12.35"}, Case{2, 3, " 7.13"}, Case{2, 4, " 1"}, Case{3, 3, " 30"}})
        EXPECT_EQ(summary_cell_text(*st, k.n, k.column), k.text) << k.n << " " << k.column;
    EXPECT_FLOAT_EQ(summary_cell_value(*st, 1, 4), 1235.0f);
}

struct SaveFixture {
    SaveFixture() {
        st->services.dialogs = &dialogs;
        st->services.clock = &clock;
        st->services.pointer = &pointer;
    }
    ~SaveFixture() { st->services = Services{}; }
    std::unique_ptr<State> st = three_trials();
    ScriptedDialogs dialogs;
    FixedClock clock{Date{2026, 3, 4}};
    RecordedPointer pointer;
};

TEST(SearchSummary, SaveAsWritesTheChosenFile) {
    SaveFixture f;
    test::TempDir dir;
    f.dialogs.expect_save_file((dir / "summary.txt").string());
    EXPECT_TRUE(save_search_summary(*f.st));
    EXPECT_EQ(f.dialogs.verify(), "");
    const ShownDialog& d = f.dialogs.shown().at(0);
    EXPECT_EQ(d.request.filter, "Text Files (*.txt)|*.txt");
    EXPECT_TRUE(d.request.ask_before_overwrite);
    EXPECT_EQ(test::read_file(dir / "summary.txt"), std::string("GRID SEARCH SUMMARY\r\n\r\n") + kHeader + kTrialLines);
    EXPECT_EQ(f.pointer.busy_calls, 1);
    EXPECT_FALSE(f.pointer.is_busy());
}

TEST(SearchSummary, CancelIsSilentAndFailuresAreReported) {
    {
        SaveFixture f;
        f.dialogs.expect_save_file(std::nullopt);
        EXPECT_FALSE(save_search_summary(*f.st));
        EXPECT_EQ(f.dialogs.verify(), "");
    }
    {
        SaveFixture f;
        test::TempDir dir;
        f.dialogs.expect_save_file((dir / "missing" / "s.txt").string());
        f.dialogs.expect_message("Error # 76 occured: ");
        EXPECT_FALSE(save_search_summary(*f.st));
        EXPECT_EQ(f.dialogs.verify(), "");
        EXPECT_EQ(f.dialogs.shown().at(1).icon, MessageIcon::Critical);
        EXPECT_FALSE(f.pointer.is_busy());
    }
    {
        // The disk fills half way (the file-size limit stands in for it): the
        // failure is reported and the summary saved there before stays whole.
        SaveFixture f;
        test::TempDir dir;
        const std::string target = (dir / "summary.txt").string();
        const std::string earlier = "an earlier summary\r\n";
        test::write_file(target, earlier);
        f.st->search_history_count = 100;  // more than the limit
        f.dialogs.expect_save_file(target);
        f.dialogs.expect_message("occured: ");
        bool written = true;
        {
            test::FileSizeLimit limit(512);
            ASSERT_TRUE(limit.ok());
            written = save_search_summary(*f.st);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(f.dialogs.verify(), "");
        EXPECT_EQ(test::read_file(target), earlier);
    }
}

// The printed pages on a recording printer of 96 pixels an inch, whose text is
// 1.25 em a line: a line of the 8-point font is 0.13889 inch, of the 6-point
// font 0.10417 inch.
constexpr double kLine8 = 8.0 / 72 * 1.25;
constexpr double kLine6 = 6.0 / 72 * 1.25;

std::vector<CanvasRecord> texts_on_page(const RecordingCanvas& c, int page, const std::string& text) {
    std::vector<CanvasRecord> out;
    int p = 1;
    for (const CanvasRecord& r : c.records()) {
        if (r.op == CanvasOp::NewPage) ++p;
        if (p == page && r.op == CanvasOp::Text && r.text == text) out.push_back(r);
    }
    return out;
}

TEST(SearchSummary, PrintedPages) {
    auto st = three_trials();
    FixedClock clock{Date{2026, 3, 4}};
    st->services.clock = &clock;
    // 50 trials: the third the best.
    for (int n = 1; n <= 50; ++n) {
        st->trial_history_fs(n) = 1.0f + n / 100.0f;
        st->trial_history_y(n) = 1000.0f + n;
        st->trial_history_z(n) = 20.0f;
        st->trial_history_radius(n) = 10.0f;
        st->trial_history_volume(n) = 1234.5f;
    }
    st->search_history_count = 50;
    st->best_trial_number = 3;
    RecordingCanvas paper(816, 1056, 96, true);
    print_search_summary(*st, paper);

    // The title block.
    const auto title = texts_on_page(paper, 1, "GRID SEARCH SUMMARY");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].x1, 3.375, 1e-6);
    EXPECT_NEAR(title[0].y1, 0.7, 1e-6);
    EXPECT_TRUE(title[0].font.bold && title[0].font.underline);
    EXPECT_EQ(title[0].font.name, "Times New Roman");
    const double project_y = 0.7 + 2 * kLine8;
    const auto project = texts_on_page(paper, 1, "Slope A");
    ASSERT_EQ(project.size(), 1u);
    EXPECT_NEAR(project[0].x1, 2.25, 1e-6);
    EXPECT_NEAR(project[0].y1, project_y, 1e-6);
    const auto date = texts_on_page(paper, 1, "3/4/2026");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_NEAR(date[0].y1, project_y + 3 * kLine8, 1e-6);
    EXPECT_FALSE(date[0].font.bold);

    // The headings 0.0125 below the rule that follows two empty lines; the
    // first row 0.0625 below the second rule.
    const double rule1 = project_y + 6 * kLine8;
    const double headings = rule1 + 0.0125;
    const auto fs_heading = texts_on_page(paper, 1, "Factor of Safety");
    ASSERT_EQ(fs_heading.size(), 1u);
    EXPECT_NEAR(fs_heading[0].y1, headings, 1e-6);
    EXPECT_NEAR(fs_heading[0].x1, 3.0, 1e-6);
    EXPECT_TRUE(fs_heading[0].font.italic);
    const double first_row = headings + 2 * kLine6 + 0.0625;
    const auto row1 = texts_on_page(paper, 1, "Surface  1");
    ASSERT_EQ(row1.size(), 1u);
    EXPECT_NEAR(row1[0].y1, first_row, 1e-6);
    EXPECT_NEAR(row1[0].x1, 1.25, 1e-6);
    EXPECT_EQ(row1[0].colour, kBlack);
    // The best trial's label red, its values black; thousands grouped on paper.
    const auto best = texts_on_page(paper, 1, "Surface  3");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].colour, 0x0000FFu);
    EXPECT_NEAR(best[0].y1, first_row + 2 * 0.1875, 1e-6);
    const auto value = texts_on_page(paper, 1, "1.030");
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0].colour, kBlack);
    EXPECT_EQ(texts_on_page(paper, 1, "1,003.00").size(), 1u);
    EXPECT_EQ(texts_on_page(paper, 1, "1,234.50").size(), 45u);

    // Row n stands at first_row + 0.1875 (n - 1) and leaves the print position
    // one 8-point line lower; the next row goes to a new page once that passes
    // 10.3: rows 1 to 45 on the first page (row 45 ends at 10.48).
    EXPECT_EQ(texts_on_page(paper, 1, "Surface  45").size(), 1u);
    EXPECT_EQ(texts_on_page(paper, 1, "Surface  46").size(), 0u);
    ASSERT_EQ(texts_on_page(paper, 2, "Surface  46").size(), 1u);
    // Page 2: the headings again at the top, no title block.
    EXPECT_EQ(texts_on_page(paper, 2, "GRID SEARCH SUMMARY").size(), 0u);
    const auto again = texts_on_page(paper, 2, "Factor of Safety");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(again[0].y1, 0.7 + 0.0125, 1e-6);
    const double page2_row = 0.7 + 0.0125 + 2 * kLine6 + 0.0625;
    EXPECT_NEAR(texts_on_page(paper, 2, "Surface  46")[0].y1, page2_row, 1e-6);
    // The closing rule, two pixels wide, where row 51 would stand.
    const auto lines = paper.records_of(CanvasOp::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines.back().y1, page2_row + 5 * 0.1875, 1e-6);
    EXPECT_NEAR(lines.back().x1, 1.25, 1e-6);
    EXPECT_NEAR(lines.back().x2, 7.25, 1e-6);
    EXPECT_EQ(lines.back().width, 2);
    EXPECT_EQ(paper.page(), 2);
    st->services = Services{};
}

TEST(SearchSummary, PrintedWithoutTrialsOrTitle) {
    auto st = three_trials(3);
    st->search_history_count = 0;
    RecordingCanvas paper(816, 1056, 96, true);
    print_search_summary(*st, paper);
    EXPECT_EQ(texts_on_page(paper, 1, "GRID SEARCH SUMMARY").size(), 0u);
    // Without the title its empty line stays, as in the file.
    const auto project = texts_on_page(paper, 1, "PROJECT:");
    ASSERT_EQ(project.size(), 1u);
    EXPECT_NEAR(project[0].y1, 0.7 + kLine8, 1e-6);
    const double headings = 0.7 + 7 * kLine8 + 0.0125;
    const auto lines = paper.records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 3u) << "the two rules of the headings and the closing rule";
    EXPECT_NEAR(lines[2].y1, headings + 2 * kLine6 + 0.0625, 1e-6);
    EXPECT_EQ(paper.page(), 1);
}

}  // namespace
}  // namespace vek
