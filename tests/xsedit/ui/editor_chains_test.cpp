// The chains that end in the cross-section editor, driven as a user drives
// them: a new project whose layers are given by cross-sections, from File > New
// through the editor to Continue, then saved, opened again and solved against
// the same project written by hand; and the general sliding surface given by
// cross-sections (pending_action 7, and 4 through the wedge planes window).
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/control_parameters.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "shell/solve_command.h"
#include "shell/ui/editor_windows.h"
#include "support/command_project.h"
#include "support/program_fixture.h"
#include "support/table_input.h"
#include "support/ui_events.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/xsedit_project.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;
constexpr auto fill = test::fill_cell;

using Points = test::LinePoints;

// The slope of every project here, on a grid of 21 rows (X 0..100) by 41
// columns (Y 0..80): rock rising from 4 to 8, the ground from 10 (Y 0..20) up
// to 30 (Y 60..80) on section 1 (X 0), up to 32 on section 2 (X 100).
const Points kRock = {{0, 4}, {80, 8}};
const Points kGround1 = {{0, 10}, {20, 10}, {60, 30}, {80, 30}};
const Points kGround2 = {{0, 10}, {20, 10}, {60, 32}, {80, 32}};
// The ground half way between them.
const Points kGroundMiddle = {{0, 10}, {20, 10}, {60, 31}, {80, 31}};
// The general sliding surface: through the slope on a section at X 50, above
// the ground (so on it) on the sections at X 0 and 100.
const Points kSliding = {{0, 12}, {10, 10}, {30, 6}, {50, 14}, {70, 32}, {80, 35}};
const Points kAboveGround = {{0, 40}, {80, 40}};

// What a section holds: its X and the lines of rock, ground and sliding surface.
struct SectionLines {
    float x;
    Points rock, ground, sliding;
};
const std::vector<SectionLines> kTwoSections = {{0, kRock, kGround1, {}}, {100, kRock, kGround2, {}}};

class EditorChains : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        set_default_data(*st);
        start_program();
        install_editor_windows(*st, *main);
        main->set_window_opener(window_names::kSectionEditor, [this] { open_cross_section_editor(*st); });
        show_program(1100, 800);
    }

    static QString num(float v) { return QString::number(static_cast<double>(v)); }

    vek_graphic* editor() { return registry.find<vek_graphic>(); }

    // The points of line `line` typed into the editor's point table, over
    // whatever the line held: the first Y clicked, then Y, Tab, Z, Tab, ...
    // (a Tab from the Z of the last point makes the next one), Return after the last.
    void type_line(const Points& pts) {
        vek_graphic* w = editor();
        CellTable& t = *w->table();
        QLineEdit* ed = t.edit_box();
        mouse_click(t.cell(1), QPoint(4, 4));
        for (std::size_t i = 0; i < pts.size(); ++i) {
            for (int field = 1; field <= 2; ++field) {
                ed->selectAll();
                key_click(ed, Qt::Key_Backspace);
                for (QChar c : num(field == 1 ? pts[i].first : pts[i].second)) key_click(ed, 0, QString(c));
                key_click(ed, i + 1 < pts.size() || field == 1 ? Qt::Key_Tab : Qt::Key_Return);
            }
        }
    }
    Points line_of(int k) const { return test::line_points(*st, k); }
    Points section_line(int s, int k) const {
        Points out;
        for (int i = 1; i <= st->section_point_count(s, k); ++i)
            out.emplace_back(st->section_point_y(s, i, k), st->section_point_z(s, i, k));
        return out;
    }

    // The factor of safety vek-solve finds for a project file.
    static std::string solved(const std::filesystem::path& file, bool general) {
        std::vector<std::string> args{file.string()};
        if (general) args.insert(args.end(), {"--surface", "file"});
        const test::ToolRun r = test::run_tool(run_solve_command, "vek-solve", args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const auto it = r.values.find("factor_of_safety");
        return it == r.values.end() ? "none: " + r.out : it->second;
    }

    // The project written by hand: two layers (rock, sand) and the sliding
    // surface by cross-sections, the single ellipsoid of the chain.
    void write_by_hand(const std::filesystem::path& path, const std::vector<SectionLines>& sections) {
        std::ofstream o(path, std::ios::binary);
        o << "Chain\r\nEntered\r\nTester\r\n";
        o << " 9.81 2 0 0\r\n 0 80 0 100\r\n 41 21 " << sections.size() << "\r\n 1 0 0\r\n";
        o << "Rock\r\n 20 1 10 0 30 0\r\n 0 0 0 0 0 0 0 0\r\n";
        o << "Sand\r\n 19 1 5 0 28 0\r\n 0 0 0 0 0 0 0 0\r\n";
        o << " 0 0 *.GRD\r\n 0 0 *.GRD\r\n 0 0 *.GRD\r\n";
        const auto put = [&o](const Points& pts) {
            o << " " << pts.size() << "\r\n";
            for (const auto& p : pts) o << " " << p.first << " " << p.second << "\r\n";
        };
        for (const SectionLines& sec : sections) {
            o << " " << sec.x << "\r\n";
            put(sec.rock);
            put(sec.ground);
            put(sec.sliding);
        }
        o << " 0\r\n 50 40 50 12 1.5 38\r\n 0 0 0 0 0 0 0 0 0\r\n 0 0 0 0\r\n 0\r\n 0\r\n 0 0 0 0\r\n 0\r\n";
    }

    // The slope on three sections (X 0, 50, 100) without a sliding surface
    // line, opened, and the editor on its sliding surface alone as the general
    // surface window leaves it for the chain `chain` (7 or 4).
    vek_graphic* open_editor_on_sliding_surface(int chain) {
        const auto start = dir / "start.VEK";
        write_by_hand(start, {{0, kRock, kGround1, {}}, {50, kRock, kGroundMiddle, {}}, {100, kRock, kGround2, {}}});
        dialogs.expect_open_file(start.string());
        if (!main->click("File_open")) return nullptr;
        settle();
        EXPECT_EQ(st->surface_count, 3);
        EXPECT_EQ(st->section_count, 3);
        st->pending_action = static_cast<std::int16_t>(chain);
        st->surface_input_method(3) = kInputCrossSections;
        st->surface_type = kSurfaceGeneral;
        st->sliding_surface_defined = kTrue;
        st->edit_sliding_surface_only = kTrue;
        st->current_section = 1;
        if (!main->show_data_window(window_names::kSectionEditor)) return nullptr;
        settle();
        return editor();
    }
};

TEST_F(EditorChains, NewProjectByCrossSectionsFromFileNewToTheGroundThenSavedReopenedAndSolved) {
    // File > New: the control parameters.
    ASSERT_TRUE(main->click("file_new"));
    settle();
    vek_control* control = registry.find<vek_control>();
    ASSERT_NE(control, nullptr);
    CellTable& ct = control->table();
    fill(ct, kCellProject, "Chain");
    fill(ct, kCellDataSet, "Entered");
    fill(ct, kCellInputBy, "Tester");
    fill(ct, kCellLayers, "2");
    fill(ct, kCellPiezos, "0");
    test::fill_chain_grid(ct);
    control->item(vek_control::kContinue)->trigger();
    settle();
    // The interpolation method as it is.
    vek_interp* interp = registry.find<vek_interp>();
    ASSERT_NE(interp, nullptr);
    interp->item(vek_interp::kContinue)->trigger();
    settle();
    // The materials.
    VEK_MAT* mat = registry.find<VEK_MAT>();
    ASSERT_NE(mat, nullptr);
    CellTable& mt = mat->table();
    test::fill_rock_and_sand(mt);
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    // The layer surfaces: both by cross-sections, as they start.
    vek_inputm* layers = registry.find<vek_inputm>();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(st->surface_input_method(1), kInputCrossSections);
    EXPECT_EQ(st->surface_input_method(2), kInputCrossSections);
    layers->item(vek_inputm::kContinue)->trigger();
    settle();
    // The cross-section positions: X 0 and 100.
    vek_sections* sections = registry.find<vek_sections>();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    CellTable& stab = sections->table();
    fill(stab, 1, "0");
    fill(stab, 2, "100");
    save_shot("chain_sections.png");
    sections->item(vek_sections::kContinue)->trigger();
    settle();
    ASSERT_FALSE(registry.loaded<vek_sections>());
    ASSERT_EQ(st->section_count, 2);

    // The editor on section 1, line 1 (the rock): typed into the table.
    vek_graphic* w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->current_section, 1);
    EXPECT_EQ(st->current_line, 1);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    type_line(kRock);
    EXPECT_EQ(line_of(1), kRock);
    // The ground: digitised with the mouse, four clicks from left to right...
    mouse_click(static_cast<QPushButton*>(w->control("Command1")), QPoint(5, 5));
    ASSERT_EQ(st->current_line, 2);
    QWidget* pic = w->picture();
    for (const auto& p : kGround1) mouse_click(pic, w->pixel_at(p.first, p.second + 0.3));
    ASSERT_EQ(st->line_point_count(2), 4);
    for (int i = 1; i <= 4; ++i) {
        const auto& p = kGround1[static_cast<std::size_t>(i - 1)];
        EXPECT_NEAR(st->line_point_y(2, i), p.first, 0.3);
        EXPECT_NEAR(st->line_point_z(2, i), p.second + 0.3, 0.3);
    }
    save_shot("chain_editor_digitised.png");
    // ... then its numbers put right in the table.
    type_line(kGround1);
    EXPECT_EQ(line_of(2), kGround1);
    save_shot("chain_editor_section1.png");

    // Section 2: Copy Section 1 (an empty section: no question), the ground's
    // third and fourth points raised to 32.
    mouse_click(static_cast<QPushButton*>(w->control("Command3")), QPoint(5, 5));
    settle();
    w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->current_section, 2);
    EXPECT_EQ(section_line(1, 1), kRock);
    EXPECT_EQ(section_line(1, 2), kGround1);
    ASSERT_TRUE(w->click("copy_section(1)"));
    EXPECT_EQ(line_of(1), kRock);
    ASSERT_TRUE(w->click("goto_line(2)"));
    type_line(kGround2);
    EXPECT_EQ(line_of(2), kGround2);
    save_shot("chain_editor_section2.png");

    // Continue: the sections stored, the surfaces rebuilt, the ground drawn.
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_EQ(section_line(2, 2), kGround2);
    EXPECT_NE(views->existing(ViewWindow::Pic3), nullptr);
    // The ground at Y 40 (column 21): half way up the slope, 20 on section 1
    // (row 1), 21 on section 2 (row 21), 20.5 half way between (row 11).
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 21, 2), 20.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(21, 21, 2), 21.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 21, 2), 20.5f);
    // The rock at Y 40: 4 + 4 x 40 / 80 = 6.
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 21, 1), 6.0f);
    save_shot("chain_ground.png");

    // The single ellipsoid, saved, opened again and solved; against the
    // project written by hand.
    test::set_chain_ellipsoid(*st);
    const auto saved = dir / "entered.VEK";
    ASSERT_NO_FATAL_FAILURE(save_as_and_open_again(saved));
    EXPECT_EQ(st->project_title, "Chain");
    EXPECT_EQ(section_line(2, 2), kGround2);
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 21, 2), 20.5f);
    const auto by_hand = dir / "by_hand.VEK";
    write_by_hand(by_hand, kTwoSections);
    const std::string fs = solved(saved, false);
    EXPECT_EQ(fs, solved(by_hand, false));
    EXPECT_EQ(fs.rfind("1.", 0), 0u) << fs;
}

// The general sliding surface by cross-sections, on a project of three
// sections written by hand: started as the general sliding surface window's
// Continue starts it (the surface by cross-sections, general, the editor in its
// sliding-surface-only mode on section 1), typed on sections 1 and 2, copied
// from section 1 to section 3, and finished by the editor's Continue (7) or by
// the wedge planes window after it (4, no planes: the composite is the general
// surface).
// Continue with the sliding surface drawn on the first section only: nothing
// is built, the editor stays on for the missing line, and Cancel from there
// leaves the surface undefined.
TEST_F(EditorChains, ASlidingSurfaceWithoutItsLineOnEverySectionIsNotBuilt) {
    vek_graphic* w = open_editor_on_sliding_surface(7);
    ASSERT_NE(w, nullptr);
    type_line(kAboveGround);

    dialogs.expect_message(
        "The sliding surface needs a line of two or more points on every cross-section. "
        "Cross-section  2 has fewer.");
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    ASSERT_EQ(editor(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(st->pending_action, kPendingGeneralSurface);
    EXPECT_EQ(st->edit_sliding_surface_only, kTrue);
    EXPECT_FALSE(main->item("Solve")->isEnabled());
    EXPECT_EQ(section_line(1, 3), kAboveGround);
    save_shot("general_line_missing.png");

    ASSERT_TRUE(w->click("cancel"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_FALSE(main->item("Solve")->isEnabled());
    EXPECT_EQ(st->surface_elevation(11, 21, 3), 0.0f);
}

class GeneralSurfaceChain : public EditorChains, public ::testing::WithParamInterface<int> {};

TEST_P(GeneralSurfaceChain, TypedOnTheSectionsThenSolvedAsTheFileWrittenByHand) {
    const int chain = GetParam();
    vek_graphic* w = open_editor_on_sliding_surface(chain);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->current_line, 3);
    EXPECT_FALSE(w->control("Command1")->isVisible());  // no other line to go to
    EXPECT_EQ(w->item("clusters")->text(), "Cl&usters Off");
    type_line(kAboveGround);
    // Help at the chain's topic.
    dialogs.expect_help(chain == kPendingGeneralSurface ? kTopicGeneralSurface : kTopicCompositeGeneralWedge);
    ASSERT_TRUE(w->click("help"));

    mouse_click(static_cast<QPushButton*>(w->control("Command3")), QPoint(5, 5));
    settle();
    w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(section_line(1, 3), kAboveGround);
    type_line(kSliding);
    EXPECT_EQ(line_of(3), kSliding);
    save_shot(QString("general_%1_section2.png").arg(chain));

    mouse_click(static_cast<QPushButton*>(w->control("Command3")), QPoint(5, 5));
    settle();
    w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->current_section, 3);
    // The layers of section 3 have points: asked; only the sliding surface copied.
    dialogs.expect_message("Are you sure you want to replace the existing data in this section?", MessageButtons::YesNo,
                           MessageAnswer::Yes);
    ASSERT_TRUE(w->click("copy_section(1)"));
    EXPECT_EQ(line_of(3), kAboveGround);
    EXPECT_EQ(line_of(2), kGround2);
    ASSERT_TRUE(w->click("continue"));
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->edit_sliding_surface_only, kFalse);
    EXPECT_EQ(section_line(3, 3), kAboveGround);

    if (chain == 4) {
        EXPECT_EQ(st->pending_action, kPendingCompositeGeneral);
        EXPECT_FALSE(main->item("Solve")->isEnabled());
        vek_wedg* wedge = registry.find<vek_wedg>();
        ASSERT_NE(wedge, nullptr);
        wedge->item(RowListWindow::kContinue)->trigger();
        settle();
        EXPECT_EQ(st->surface_type, kSurfaceCompositeGeneral);
    } else {
        EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    }
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_TRUE(main->item("Solve")->isEnabled());
    EXPECT_NE(views->existing(ViewWindow::Pic3), nullptr);
    // At Y 40 (column 21): on section 2 (row 11, X 50) half way from (30, 6)
    // to (50, 14): 10; on section 1 (row 1) the line (40) lies above the
    // ground (20 there): on the ground.
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 21, 3), 10.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 21, 3), 20.0f);
    save_shot(QString("general_%1_drawn.png").arg(chain));

    // Solved in the program, then saved and solved from the file, and the file
    // written by hand.
    solve_single_trial(*st);
    settle();
    const float in_program = st->factor_of_safety;
    EXPECT_GT(in_program, 1.0f);
    const auto saved = dir / "general.VEK";
    dialogs.expect_save_file(saved.string());
    ASSERT_TRUE(main->click("File_save_as"));
    settle();
    const auto by_hand = dir / "general_by_hand.VEK";
    write_by_hand(by_hand, {{0, kRock, kGround1, kAboveGround},
                            {50, kRock, kGroundMiddle, kSliding},
                            {100, kRock, kGround2, kAboveGround}});
    const std::string fs = solved(saved, true);
    EXPECT_EQ(fs, solved(by_hand, true));
    EXPECT_FLOAT_EQ(std::stof(fs), in_program);
}

INSTANTIATE_TEST_SUITE_P(Chains, GeneralSurfaceChain, ::testing::Values(7, 4),
                         [](const auto& info) { return info.param == 7 ? "General" : "CompositeWithWedges"; });

}  // namespace
}  // namespace vek
