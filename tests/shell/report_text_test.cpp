// The report text file: a small solved project against its golden file worked
// out column by column from the layout, and the rules of each block (which lines
// appear, the number forms, the print zones).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/textfile.h"
#include "shell/report_fixture.h"
#include "shell/report_text.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::ReportServices;

// Splits on CRLF only, so a bare LF stays inside a line. A last piece with no CRLF after it gets
// "<no line end>" added, so a file that does not end in CRLF fails any comparison. Text ending in
// CRLF adds no empty last line, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A label followed, from the 1-based column, by the value.
std::string at_column(const std::string& label, int column, const std::string& value) {
    // Pads the label with spaces so the value begins at the 1-based column. For example,
    // "PROJECT:" (8 characters) at column 15 gets 6 spaces, and the value starts at index 14. The
    // sizes are unsigned, so the label must be at most column - 1 characters long.
    return label + std::string(static_cast<std::size_t>(column - 1) - label.size(), ' ') + value;
}

// Returns the index of the first exact match, or lines.size() when there is none; callers compare
// with lines.size() to test presence.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return lines.size();
}

// rfind with position 0 only matches at the start, which makes it a prefix test.
bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return true;
    return false;
}

TEST(ReportText, SmallSolvedProjectMatchesItsGoldenFile) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    const std::string golden = test::read_file(std::string(VEK_TEST_DATA) + "/report_small_project.txt");
    // The comparison covers the whole text, CRLFs included, so a wrong pad width or line end
    // anywhere fails here.
    EXPECT_EQ(report_text(*st, report_solution_shown(*st)), golden);
    // The hard layer is counted in no list.
    EXPECT_EQ(st->coulomb_material_count, 1);
    // These counts are read after report_text has run, so they show what the state holds once the
    // report is built.
    EXPECT_EQ(st->anisotropic_material_count, 1);
    EXPECT_EQ(st->nonlinear_material_count, 1);
}

TEST(ReportText, SavedFileIsTheReportUnderTheNameAsGiven) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    s.show_solution();
    test::TempDir dir;
    // No extension is added to a name typed without one.
    saveprvw(*st, dir / "quarry report");
    EXPECT_EQ(test::read_file(dir / "quarry report"),
              test::read_file(std::string(VEK_TEST_DATA) + "/report_small_project.txt"));
    // The busy pointer is set once for the save and is no longer busy when saveprvw returns.
    EXPECT_EQ(s.pointer.busy_calls, 1);
    EXPECT_FALSE(s.pointer.is_busy());
    // An existing file of that name is replaced whole.
    st->project_title = "Second";
    saveprvw(*st, dir / "quarry report");
    EXPECT_EQ(lines_of(test::read_file(dir / "quarry report"))[0], at_column("PROJECT:", 15, "Second"));
}

TEST(ReportText, FileThatCannotBeWrittenFailsAndRestoresThePointer) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    test::TempDir dir;
    // The parent folder does not exist, so the write fails with FileError.
    EXPECT_THROW(saveprvw(*st, dir / "missing" / "r.txt"), FileError);
    // The pointer is checked after the throw: it must not stay busy on the failing path either.
    EXPECT_FALSE(s.pointer.is_busy());
}

TEST(ReportText, WithoutTheSolutionTheDateLineIsFollowedByThreeEmptyLines) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    // The solution window was never opened, or is hidden.
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "hidden" : "never opened");
        if (opened) {
            s.show_solution();
            s.views.hidden_windows.insert(ViewWindow::PicSol);
        }
        const auto lines = lines_of(report_text(*st, report_solution_shown(*st)));
        ASSERT_GE(lines.size(), 7u);
        // "Date: " keeps its trailing space, so 9 spaces of padding put the date at column 15.
        EXPECT_EQ(lines[2], at_column("Date: ", 15, "3/7/2026"));
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], "");
        EXPECT_EQ(lines[5], "");
        EXPECT_EQ(lines[6], "List of Materials:");
        EXPECT_FALSE(has_line_starting(lines, "Sliding Surface:"));
        EXPECT_FALSE(has_line_starting(lines, "Factor of Safety:"));
    }
}

TEST(ReportText, ProjectWithoutListsGivesTheHeadingAndTheResultOnly) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    // With one hard layer and one water layer, and no discontinuities, forces or crack, no list
    // has a row.
    st->layer_count = 2;
    st->material_type(1) = kHardLayer;
    st->material_type(2) = kWater;
    st->discontinuity_count = 0;
    st->external_force_count = 0;
    st->tension_crack_mode = kCrackNone;
    record_solved_conditions(*st);  // solved so
    // Without the result, only the three heading lines and one empty line remain.
    EXPECT_EQ(
        lines_of(report_text(*st, false)),
        (std::vector<std::string>{at_column("PROJECT:", 15, "Quarry North Slope"),
                                  at_column("Input By: ", 15, "J. Smith"), at_column("Date: ", 15, "3/7/2026"), ""}));
    const auto shown = lines_of(report_text(*st, true));
    ASSERT_EQ(shown.size(), 23u);  // block A (4 lines) and block B (19 lines)
    // The number form drops the leading zero and puts a space on each side, so 0.15 prints as "
    // .15 ".
    EXPECT_EQ(shown.back(), at_column("Hor. Earthquake Accel.:", 29, " .15 "));
}

TEST(ReportText, FactorOfSafetyIsThePatternNumberAtColumn29) {
    const struct {
        float fs;
        const char* text;
    } cases[] = {{1.5f, " 1.5 "}, {1.004f, " 1 "}, {0.987f, " .99 "}, {2.345f, " 2.35 "}, {0, " 0 "}};
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fs);
        st->factor_of_safety = c.fs;
        const auto lines = lines_of(report_text(*st, true));
        // Index 8 is the factor of safety line in the report with the solution shown.
        EXPECT_EQ(lines[8], at_column("Factor of Safety:", 29, c.text));
    }
}

TEST(ReportText, LambdaLineForSpencerOnlyAndMethodNames) {
    const struct {
        std::int16_t method;
        const char* name;
        bool lambda;
    } cases[] = {{1, "Bishop's Method", false},
                 {2, "Janbu Method", false},
                 {3, "Spencer's Method", true},
                 {4, "Morgenstern-Price Method", false},
                 {0, "", false}};
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        st->analysis_method = c.method;
        record_solved_conditions(*st);
        const auto lines = lines_of(report_text(*st, true));
        EXPECT_EQ(lines[6], c.name);
        const std::string lambda = at_column("Coefficient Lambda:", 29, " .346 ");
        // The lambda line is present only when index_of finds it before the end; with Spencer it
        // follows the area line at index 13.
        EXPECT_EQ(index_of(lines, lambda) < lines.size(), c.lambda);
        if (c.lambda) {
            EXPECT_EQ(index_of(lines, lambda), 13u);  // after the sliding surface area
        }
    }
}

TEST(ReportText, KindOfSurfaceByOriginAndSurfaceType) {
    const struct {
        std::int16_t origin, type;
        const char* text;
    } cases[] = {
        {1, 1, "Single ellipsoidal sliding surface"},
        {1, 2, "Multi-planar wedge surface"},
        {1, 3, "Composite surface"},
        {1, 4, "General sliding surface"},
        {1, 5, "Composite surface"},
        {2, 1, "Critical surface by grid search"},
        {3, 3, "Critical surface by auto search"},
        {0, 1, ""},
    };
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.origin) + "/" + std::to_string(c.type));
        st->solved_surface_origin = c.origin;
        st->surface_type = c.type;
        record_solved_conditions(*st);
        EXPECT_EQ(lines_of(report_text(*st, true))[5], c.text);
    }
}

TEST(ReportText, UnitWeightOfWaterLineKeepsItsEmptyLineBefore) {
    const struct {
        float gamma;
        const char* line;  // "" for no line
    } cases[] = {
        {9.81f, "Unit Weight of Water: 9.81 (kN/cu.m)"}, {62.4f, "Unit Weight of Water: 62.4  (pcf)"}, {10.0f, ""}};
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    // The toe thrust is zeroed so that the indices checked below hold for every case.
    st->toe_water_thrust = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamma);
        st->water_unit_weight = c.gamma;
        record_solved_conditions(*st);
        const auto lines = lines_of(report_text(*st, true));
        // "Negative normal stresses ..." is line 19 (index 18 with the lambda line).
        EXPECT_EQ(lines[18], "Negative normal stresses in 13% of weight");
        EXPECT_EQ(lines[19], "");
        // When there is no unit line, the earthquake line moves up to index 20, still after the
        // empty line at 19.
        if (*c.line) EXPECT_EQ(lines[20], c.line);
        else EXPECT_EQ(lines[20], at_column("Hor. Earthquake Accel.:", 29, " .15 "));
    }
}

TEST(ReportText, WaterThrustsAtColumn43WhenNotZero) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    st->toe_water_thrust = 0;
    // With a zero toe thrust the toe line is left out. The negative crack thrust prints with no
    // leading space at column 43, followed by a trailing space.
    st->crack_water_thrust = -12.5f;
    const auto lines = lines_of(report_text(*st, true));
    EXPECT_FALSE(has_line_starting(lines, "Total water thrust (toe"));
    EXPECT_EQ(lines[19], at_column("Total water thrust (tension crack):", 43, "-12.5 "));
}

TEST(ReportText, PiezoNumberAndPressureRatioFromEachRowsOwnMaterial) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    // Each list: its row for a pore pressure of -2, then for 0.3.
    const struct {
        int m;
        const char* negative;
        const char* positive;
    } cases[] = {
        {1, "Sandstone, 24, 50, 38, 2, 0, 0", "Sandstone, 24, 50, 38, 0, .3, 0"},
        {5, "Joint set, 0, 30, 2, 0, 0", "Joint set, 0, 30, 0, .3, 0"},
        {2, "Clay, 18.5, 10, 12.35, 22, 25, 2, 0, .5", "Clay, 18.5, 10, 12.35, 22, 25, 0, .3, .5"},
        {3, "Weathered rock, 21, 2, 0, 0, .5, .75, 2500, 1.5", "Weathered rock, 21, 0, .3, 0, .5, .75, 2500, 1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        const float saved = st->material_pore_pressure(c.m);
        st->material_pore_pressure(c.m) = -2;
        auto lines = lines_of(report_text(*st, false));
        EXPECT_NE(index_of(lines, c.negative), lines.size());
        st->material_pore_pressure(c.m) = 0.3f;
        lines = lines_of(report_text(*st, false));
        EXPECT_NE(index_of(lines, c.positive), lines.size());
        // The original pore pressure is restored so the next case starts from the unchanged
        // project.
        st->material_pore_pressure(c.m) = saved;
    }
}

TEST(ReportText, TenthExternalForceIsNamedWithItsNumberText) {
    auto st = test::listed_project(0, 10);
    ReportServices s;
    s.attach(*st);
    const auto lines = lines_of(report_text(*st, false));
    // Force names pad the number after two spaces, and the first of the ten force rows is the
    // tenth line from the end.
    EXPECT_EQ(lines.back(), "Force  10, 10,-20, 1, 2, 3");
    EXPECT_EQ(lines[lines.size() - 10], "Force  1, 10,-20, 1, 2, 3");
}

TEST(ReportText, TensionCrackBlockByMode) {
    const struct {
        // Mode 1 gives the Y-coordinate, and mode 2 gives the depth, with 1.999 shown as 2.00.
        // Mode 3 gives only the title after two empty lines, and mode 0 leaves the forces as the
        // last lines.
        std::int16_t mode;
        std::vector<std::string> tail;  // the last lines of the file
    } cases[] = {
        {1, {"Tension Crack:", "Y-coordinate: 35.50", "% Filled by Water: 50.00"}},
        {2, {"Tension Crack:", "Depth: 2.00", "% Filled by Water: 50.00"}},
        {3, {"", "", "Tension Crack:"}},
        {0, {"Force  1,-50, 0, 5, 20.13, 100", "Force  2, 0, 1000.5, 0, 0, 0"}},
    };
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    st->tension_crack_depth = 1.999f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        st->tension_crack_mode = c.mode;
        const auto lines = lines_of(report_text(*st, false));
        ASSERT_GE(lines.size(), c.tail.size());
        // Only the last tail.size() lines are compared, whatever the length of the file.
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
    }
}

TEST(ReportText, SavingAgainListsAMaterialUnderItsNewTypeOnly) {
    auto st = test::small_report_project();
    ReportServices s;
    s.attach(*st);
    test::TempDir dir;
    // The first save lists the clay under its original type; the second save must not carry that
    // listing over.
    saveprvw(*st, dir / "a.txt");
    st->material_type(2) = kCoulomb;  // the clay becomes a Coulomb material
    saveprvw(*st, dir / "b.txt");
    const auto lines = lines_of(test::read_file(dir / "b.txt"));
    EXPECT_EQ(index_of(lines, "List of Anisotropic Materials:"), lines.size());
    const std::size_t materials = index_of(lines, "List of Materials:");
    ASSERT_LT(materials + 3, lines.size());
    EXPECT_EQ(lines[materials + 2], "Sandstone, 24, 50, 38, 0, 0, 0");
    // As a Coulomb row, the clay loses the 12.35 and 25 columns of its anisotropic row.
    EXPECT_EQ(lines[materials + 3], "Clay, 18.5, 10, 22, 2, 0, .5");
    // After the second save, the counts reflect the new type.
    EXPECT_EQ(st->coulomb_material_count, 2);
    EXPECT_EQ(st->anisotropic_material_count, 0);
}

TEST(ReportText, DateIsTodaysFromTheClock) {
    const struct {
        Date date;
        const char* text;
    } cases[] = {{{2026, 3, 7}, "3/7/2026"}, {{1999, 12, 31}, "12/31/1999"}, {{2030, 1, 10}, "1/10/2030"}};
    for (const auto& c : cases) {
        auto st = test::listed_project(1, 0);
        FixedClock clock(c.date);
        st->services.clock = &clock;
        EXPECT_EQ(report_date_text(*st), c.text);
        EXPECT_EQ(lines_of(report_text(*st, false))[2], at_column("Date: ", 15, c.text));
    }
}

}  // namespace
}  // namespace vek
