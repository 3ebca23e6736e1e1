// The report commands without windows: which drawing the chooser finds for each
// option, the text-file command with its dialog, its cancel and its failures, and
// the printed document from page 1.
#include <string>

#include <gtest/gtest.h>

#include "model/project_revision.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "shell/report_commands.h"
#include "shell/report_fixture.h"
#include "shell/report_pages.h"
#include "shell/report_text.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::ReportServices;

struct GraphicCase {
    const char* name;
    int rows;
    // Captions set on the windows (an empty text: the window was never opened).
    const char* pic;
    const char* pic3;
    const char* picsol;
    const char* picser;
    const char* picxray;
    ReportGraphic option;
    std::optional<ViewWindow> found;
};

class ReportGraphicChoice : public ::testing::TestWithParam<GraphicCase> {};

TEST_P(ReportGraphicChoice, FindsTheWindowByItsExactCaption) {
    const GraphicCase& c = GetParam();
    auto st = test::listed_project(1, 0);
    st->grid_rows = static_cast<std::int16_t>(c.rows);
    ReportServices s;
    s.attach(*st);
    // The results on show are of the project as it stands, on its sliding surface.
    stamp_solution(*st);
    stamp_search(*st);
    st->sliding_surface_defined = kTrue;
    const std::pair<ViewWindow, const char*> captions[] = {{ViewWindow::Pic, c.pic},
                                                           {ViewWindow::Pic3, c.pic3},
                                                           {ViewWindow::PicSol, c.picsol},
                                                           {ViewWindow::PicSer, c.picser},
                                                           {ViewWindow::PicXray, c.picxray}};
    for (const auto& [w, caption] : captions)
        if (*caption) s.views.set_window_caption(w, caption);
    EXPECT_EQ(find_report_graphic(*st, c.option), c.found);
    // Asking makes no window.
    for (const auto& [w, caption] : captions) EXPECT_EQ(s.views.window_loaded(w), *caption != '\0');
}

using VW = ViewWindow;
using RG = ReportGraphic;
INSTANTIATE_TEST_SUITE_P(
    Options, ReportGraphicChoice,
    ::testing::Values(
        // Right after opening a project: the isometry of the ground surface only.
        GraphicCase{"fresh_3d", 5, "", "TOP SURFACE OF LAYER 3", "", "", "", RG::SlidingSurface, std::nullopt},
        GraphicCase{"isometry_3d", 5, "", "SLIDING SURFACE", "", "", "", RG::SlidingSurface, VW::Pic3},
        // Several rows: the longitudinal section does not count.
        GraphicCase{"section_3d", 5, "LONGITUDINAL SECTION", "", "", "", "", RG::SlidingSurface, std::nullopt},
        GraphicCase{"section_2d", 1, "LONGITUDINAL SECTION", "", "", "", "", RG::SlidingSurface, VW::Pic},
        GraphicCase{"section_2d_first", 1, "LONGITUDINAL SECTION", "SLIDING SURFACE", "", "", "", RG::SlidingSurface,
                    VW::Pic},
        // A lateral section or a plan: the isometry of the sliding surface, if any.
        GraphicCase{"lateral_2d", 1, "LATERAL SECTION", "", "", "", "", RG::SlidingSurface, std::nullopt},
        GraphicCase{"plan_2d", 1, "PLAN VIEW", "SLIDING SURFACE", "", "", "", RG::SlidingSurface, VW::Pic3},
        GraphicCase{"columns", 5, "", "", "PLAN OF ACTIVE COLUMNS", "", "", RG::ActiveColumns, VW::PicSol},
        GraphicCase{"no_columns", 5, "", "", "", "", "", RG::ActiveColumns, std::nullopt},
        GraphicCase{"auto", 5, "", "", "", "AUTO SEARCH RESULT", "", RG::AutoSearch, VW::PicSer},
        GraphicCase{"auto_is_not_grid", 5, "", "", "", "AUTO SEARCH RESULT", "", RG::GridSearch, std::nullopt},
        GraphicCase{"grid", 5, "", "", "", "GRID SEARCH RESULT", "", RG::GridSearch, VW::PicSer},
        GraphicCase{"set_up_is_no_result", 5, "", "", "", "ELLIPSOIDAL SURFACE", "", RG::AutoSearch, std::nullopt},
        GraphicCase{"xray", 5, "", "", "", "", "X-RAY", RG::XrayView, VW::PicXray},
        GraphicCase{"caption_exactly", 5, "", "", "", "", "X-RAY VIEW", RG::XrayView, std::nullopt}),
    [](const ::testing::TestParamInfo<GraphicCase>& info) { return std::string(info.param.name); });

// A sliding surface withdrawn (Surface > General opened, a composite chain
// given up) is no graphic of the report, whatever drawing still carries its
// caption: it used to be offered as "3-d Sliding Surface".
TEST(ReportGraphicChoice, AWithdrawnSlidingSurfaceIsNone) {
    for (const int rows : {5, 1}) {
        SCOPED_TRACE(rows);
        auto st = test::listed_project(1, 0);
        st->grid_rows = static_cast<std::int16_t>(rows);
        ReportServices s;
        s.attach(*st);
        s.views.set_window_caption(ViewWindow::Pic3, "SLIDING SURFACE");
        s.views.set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
        st->sliding_surface_defined = kTrue;
        ASSERT_NE(find_report_graphic(*st, ReportGraphic::SlidingSurface), std::nullopt);
        st->sliding_surface_defined = kFalse;
        EXPECT_EQ(find_report_graphic(*st, ReportGraphic::SlidingSurface), std::nullopt);
    }
}

TEST(ReportGraphicChoice, ClosedWindowFailsItsTest) {
    auto st = test::listed_project(1, 0);
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    ASSERT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), ViewWindow::PicSol);
    s.views.unload_window(window_names::kSolution);
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), std::nullopt);
}

// A result of the project before a change is no graphic of the report, and
// the report writes no result block for it.
TEST(ReportGraphicChoice, ResultOfTheProjectBeforeAChangeIsNone) {
    auto st = test::listed_project(1, 0);
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    stamp_search(*st);
    s.views.set_window_caption(ViewWindow::PicSer, "GRID SEARCH RESULT");
    ASSERT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), ViewWindow::PicSol);
    ASSERT_EQ(find_report_graphic(*st, ReportGraphic::GridSearch), ViewWindow::PicSer);
    ASSERT_TRUE(report_solution_shown(*st));
    move_project_revision(*st);
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::ActiveColumns), std::nullopt);
    EXPECT_EQ(find_report_graphic(*st, ReportGraphic::GridSearch), std::nullopt);
    EXPECT_FALSE(report_solution_shown(*st));
    EXPECT_EQ(report_text(*st, report_solution_shown(*st)).find("Factor of Safety"), std::string::npos);
}

// ---- Save Report in .txt File... ------------------------------------------------------

struct SaveFixture {
    std::unique_ptr<State> st = test::small_report_project();
    ReportServices s;
    ScriptedDialogs dialogs;
    SaveFixture() {
        s.attach(*st);
        st->services.dialogs = &dialogs;
    }
};

TEST(SaveReport, WritesTheChosenFileWithTheBusyPointer) {
    SaveFixture f;
    test::TempDir dir;
    f.dialogs.expect_save_file((dir / "report").string());
    EXPECT_TRUE(save_report(*f.st));
    EXPECT_EQ(f.dialogs.verify(), "");
    const ShownDialog& d = f.dialogs.shown().at(0);
    EXPECT_EQ(d.request.filter, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(d.request.initial_name, "");
    EXPECT_TRUE(d.request.ask_before_overwrite);
    EXPECT_EQ(test::read_file(dir / "report"), report_text(*f.st, false));
    EXPECT_EQ(f.st->report_destination, kReportToTextFile);
    EXPECT_EQ(f.s.pointer.busy_calls, 1);
    EXPECT_FALSE(f.s.pointer.is_busy());
}

TEST(SaveReport, CancelEndsTheCommandSilently) {
    SaveFixture f;
    f.dialogs.expect_save_file(std::nullopt);
    EXPECT_FALSE(save_report(*f.st));
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.s.pointer.busy_calls, 0);
}

TEST(SaveReport, FileThatCannotBeWrittenIsReported) {
    SaveFixture f;
    test::TempDir dir;
    f.dialogs.expect_save_file((dir / "missing" / "r.txt").string());
    f.dialogs.expect_message("Error # 76 occured: ");
    EXPECT_FALSE(save_report(*f.st));
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.dialogs.shown().at(1).icon, MessageIcon::Critical);
    EXPECT_FALSE(f.s.pointer.is_busy());
}

// A disk that fills half way (the file-size limit stands in for it): reported,
// and the report saved there before is left whole.
TEST(SaveReport, WriteFailingHalfWayKeepsTheEarlierReport) {
    SaveFixture f;
    test::TempDir dir;
    const std::string target = (dir / "report.txt").string();
    const std::string earlier = "an earlier report\r\n";
    test::write_file(target, earlier);
    f.dialogs.expect_save_file(target);
    f.dialogs.expect_message("occured: ");

    bool written = true;
    {
        test::FileSizeLimit limit(512);
        ASSERT_TRUE(limit.ok());
        written = save_report(*f.st);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(test::read_file(target), earlier);
}

// ---- the printed document ---------------------------------------------------------------

TEST(PrintReport, WholeDocumentFromPageOneEvenAfterThePreviewShowedAnother) {
    auto st = test::listed_project(6, 40);
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    st->report_page = 2;  // the preview showed page 2
    RecordingCanvas printer(816, 1056, 96.0, true);
    EXPECT_TRUE(print_report_document(*st, printer));
    EXPECT_TRUE(printer.ended());
    // Page 1 (heading), 6 materials (9 lines) on page 2, 40 forces (43 lines) on 3 and 4.
    EXPECT_EQ(printer.page(), 4);
    EXPECT_EQ(printer.records_of(CanvasOp::Text).front().text, "PROJECT:");
}

}  // namespace
}  // namespace vek
