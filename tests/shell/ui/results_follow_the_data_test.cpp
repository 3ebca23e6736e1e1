// The property: a result is current while the data it was computed from are
// unchanged, and Solve solves the project as it is. After a single-trial
// solution (by each method) and after a grid search, every action reachable
// from the menus is tried on the result: every item of the menu bar the
// program enables (found by walking the menus, not from a list), and for each
// window an item opens: the window left by Cancel, by its close box, by
// Continue with nothing typed, and by Continue with a value typed in every
// field; for each item that asks to save the changes: Cancel there, No and
// Cancel in the file dialog, No and on; and the changes the issue names (the
// tension crack in each mode, the rotation angle, a material's friction made a
// hard layer, the unit weight of water, a cohesion). After each:
//   - every window that shows the result and the report agree: all keep it,
//     or none does;
//   - a result kept is the project's own: vek-solve (vek-search after a
//     search) on a copy saved with File > Save As at that moment gives the
//     factor shown, and the conditions the report prints are the project's;
//   - where nothing solved changed (the project as saved, the sliding surface
//     on the grid, the method and the rotation angle as they were), the result
//     is kept;
//   - Solve, where the menu offers it, gives vek-solve's factor on a copy
//     saved at that moment, and the report prints the conditions solved.
// A window or a menu item added later is tried without a line written for it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/sliding_surface.h"
#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/vek_mat.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/window_names.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "platform/numtext.h"
#include "search/search_command.h"
#include "search/ui/search_setup_windows.h"
#include "shell/main_commands.h"
#include "shell/menu_commands.h"
#include "support/results_program_fixture.h"
#include "support/table_input.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

// What the result is made by before each action.
struct Start {
    const char* name;
    bool search;                      // a grid search; otherwise a single trial
    const char* method;               // the method menu's caption
    std::int16_t crack = kCrackNone;  // the project's tension crack (at Y 40 half full, or 3 deep and full)
};

// The method as vek-solve and vek-search name it, and as the report prints it.
const char* tool_method(std::int16_t m) {
    switch (m) {
    case kAnalysisJanbu: return "janbu";
    case kAnalysisSpencer: return "spencer";
    case kAnalysisMorgensternPrice: return "morgenstern-price";
    default: return "bishop";
    }
}
const char* report_method(std::int16_t m) {
    switch (m) {
    case kAnalysisBishop: return "Bishop's Method";
    case kAnalysisJanbu: return "Janbu Method";
    case kAnalysisSpencer: return "Spencer's Method";
    case kAnalysisMorgensternPrice: return "Morgenstern-Price Method";
    default: return "";
    }
}

// A value as the report's text file writes a result: rounded as the pattern
// says, then as a number (no trailing zeros).
std::string reported(float v, const char* pattern) {
    std::string t = number_text(pattern_value(v, pattern));
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// vek-solve's --surface for the sliding surface built ("" the stored ellipsoid).
const char* tool_surface(std::int16_t type) {
    switch (type) {
    case kSurfaceWedge: return "wedge";
    case kSurfaceCompositeEllipsoid: return "ellipsoid-wedge";
    case kSurfaceGeneral: return "file";
    case kSurfaceCompositeGeneral: return "file-wedge";
    default: return "";
    }
}

// One thing a user does to the result.
struct Action {
    std::string name;
    std::function<void()> act;
    bool changes = false;  // known to change what is solved: the result must go
};

class ResultsFollowTheData : public test::ResultsProgramFixture, public ::testing::WithParamInterface<Start> {
protected:
    void SetUp() override {
        test::ResultsProgramFixture::SetUp();
        const char* example = GetParam().search ? "search-3d.VEK" : "slope-3d-layers.VEK";
        project_file = dir / example;
        State project;
        ASSERT_TRUE(read_data_file(project, (kExamples / example).string()).ok());
        project.tension_crack_mode = GetParam().crack;
        if (GetParam().crack == kCrackAtY) {
            project.tension_crack_y = 40;
            project.tension_crack_water_percent = 50;
        } else if (GetParam().crack == kCrackByDepth) {
            project.tension_crack_depth = 3;
            project.tension_crack_water_percent = 100;
        }
        ASSERT_TRUE(write_data_file(project, project_file.string()).ok());
    }

    // ---- the result, made afresh ----

    // Every window closed, the project opened again as it is on disk and its
    // result made: the stored ellipsoid solved by the method, its report
    // previewed; or the grid search set up as stored and run, its summary
    // shown.
    void fresh() {
        registry.unload_all_except();
        settle();
        user.save_answer = MessageAnswer::No;
        user.open_path = project_file.string();
        user.save_path.reset();
        user.inputs.clear();
        user.on_message = nullptr;
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        choose_method(GetParam().method);
        if (GetParam().search) {
            ASSERT_TRUE(main->click(cmd::kEllipsoidGridSearch));
            settle();
            auto* setup = registry.find<vek_gridsearch>();
            ASSERT_TRUE(setup);
            setup->action(SearchSetupWindow::kContinue)->trigger();
            settle();
            ASSERT_TRUE(main->click(menu_items::kSolveGridSearch));
            settle();
            ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
            auto* info = registry.find<vek_searchinfo>();
            ASSERT_TRUE(info);
            info->button(vek_searchinfo::kSummary)->click();
            settle();
            shown_best = plain_text(st->best_trial_fs);
            ASSERT_TRUE(search_on_show());
        } else {
            continue_single_ellipsoid();
            solve_from_menu();
            shown_factor = plain_text(st->factor_of_safety);
            (void)preview_texts();
            ASSERT_TRUE(solution_on_show());
        }
        before = solved_data();
        user.texts.clear();
        made = true;
    }

    // The result as fresh() leaves it, made afresh only when it is not: it
    // is current and on show, on the project as it was opened, and no window
    // that holds part of the project is open.
    void ready() {
        user.save_answer = MessageAnswer::No;
        user.open_path = project_file.string();
        user.save_path.reset();
        user.inputs.clear();
        user.on_message = nullptr;
        user.texts.clear();
        bool as_made = made && (GetParam().search ? search_current(*st) && registry.find<vek_searchsummary>() &&
                                                        registry.find<vek_searchinfo>()
                                                  : solution_current(*st) && registry.find<vek_prntpreview>() &&
                                                        views->window_visible(ViewWindow::PicSol));
        for (QWidget* w : registry.loaded_windows())
            if (registry.holds_of(w) && registry.holds_of(w)->holds_something()) as_made = false;
        if (as_made && solved_data() == before) return;
        fresh();
    }

    // What a solution or a search is made from, looked at apart from the
    // program's own digests: the project as File > Save writes it, the
    // elevations of the sliding surface on the grid, the method and the
    // rotation angle.
    std::string solved_data() {
        std::ostringstream text;
        text << saved_project_text() << "\nsurface " << st->sliding_surface_defined << " type " << st->surface_type
             << " method " << st->analysis_method << " rotation " << st->rotation_angle << "\n";
        const SurfaceGrid& z = st->surface_elevation;
        const int ns = st->surface_count;
        if (!z.empty() && ns >= 1 && ns <= z.surfaces())
            text << std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(z.surface(ns)), z.surface_stride() * sizeof(float)));
        return text.str();
    }

    // ---- the windows ----

    // A control of the window whose name or caption is `what` (any case, "&"
    // left out), enabled: an item or a button.
    static QObject* control(QWidget* w, const QString& what) {
        const auto is = [&](const QString& name, const QString& text) {
            QString caption = text;
            caption.remove('&');
            return name.compare(what, Qt::CaseInsensitive) == 0 || caption.compare(what, Qt::CaseInsensitive) == 0;
        };
        for (QAction* a : w->findChildren<QAction*>())
            if (a->isEnabled() && !a->menu() && is(a->objectName(), a->text())) return a;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isEnabled() && b->isVisible() && is(b->objectName(), b->text())) return b;
        return nullptr;
    }
    static bool press(QObject* c) {
        if (auto* a = qobject_cast<QAction*>(c)) a->trigger();
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->click();
        else return false;
        settle();
        return true;
    }
    // A marker typed into every field the window shows.
    static void type_marker(QWidget* w) {
        for (QLineEdit* ed : w->findChildren<QLineEdit*>()) {
            if (!ed->isVisible() || !ed->isEnabled() || ed->isReadOnly()) continue;
            ed->setFocus();
            ed->selectAll();
            test::key_click(ed, Qt::Key_Backspace);
            for (QChar c : QString("7.5")) test::key_click(ed, 0, QString(c));
        }
        settle();
    }
    // The window of that name, left as a user leaves it whatever state it is
    // in: Cancel, else its close box.
    void leave(const QString& name) {
        QWidget* w = registry.find(name);
        if (!w) return;
        if (QObject* cancel = control(w, "cancel")) press(cancel);
        if ((w = registry.find(name))) {
            registry.frame_of(w)->close();
            settle();
        }
    }

    // ---- what the menus offer ----

    // The names of every item of the menu bar that the program enables on
    // the result and that runs a command (File > Exit ends the program: not
    // tried).
    std::vector<QString> items_of_the_menus() {
        std::vector<QString> names;
        ready();
        for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
            const QString name = a->objectName();
            if (name.isEmpty() || a->menu() || a->isSeparator() || !a->isEnabled() || !a->isVisible()) continue;
            if (a->parent() == main->menu("window")) continue;  // the list of the windows open
            if (!find_menu_command(name.toStdString()) || name == cmd::kFileExit) continue;
            names.push_back(name);
        }
        return names;
    }
    static bool holds_a_result(const QString& name) {
        for (const char* r : {window_names::kSolution, window_names::kSolutionPrintout, window_names::kErrors,
                              window_names::kPrintPreview, window_names::kSearchInfo, window_names::kSearchSummary,
                              window_names::kPlot})
            if (name == r) return true;
        return false;
    }

    // Every item of the menus tried on the result, as it comes: clicked with
    // the questions answered as a user going on answers them, then, for an
    // item that asked to save the changes, Cancel there (and No, then Cancel
    // in its file dialog); for an item that opened a window, that window left
    // by Cancel, by its close box, by Continue with nothing typed and by
    // Continue with a value typed in every field. Each checked. How many
    // actions were tried.
    int try_the_menus() {
        int tried = 0;
        const auto run = [&](const Action& a) {
            ready();
            a.act();
            settle();
            check(a);
            ++tried;
        };
        for (const QString& name : items_of_the_menus()) {
            ready();
            if (!main->item(name)->isEnabled()) continue;
            const std::string label = name.toStdString();
            const QStringList open = registry.loaded_names();
            const int files = user.files_asked;
            if (!main->click(name)) continue;
            settle();
            const bool asked_to_save = user.said("Do you want to save changes");
            const bool asked_for_a_file = user.files_asked != files;
            QString window;
            for (QWidget* w : registry.loaded_windows())
                if (!open.contains(w->objectName()) && !holds_a_result(w->objectName())) window = w->objectName();
            if (asked_to_save) {
                check({label + ": No, and on", nullptr});
                ++tried;
                run({label + ": Cancel at the question", [this, name] {
                         user.save_answer = MessageAnswer::Cancel;
                         main->click(name);
                     }});
                if (asked_for_a_file)
                    run({label + ": No, then Cancel in the file dialog", [this, name] {
                             user.open_path.reset();
                             main->click(name);
                         }});
            } else if (!window.isEmpty()) {
                if (QWidget* w = registry.find(window))
                    if (QObject* c = control(w, "cancel")) press(c);
                leave(window);
                check({label + ": Cancel", nullptr});
                ++tried;
                const auto opened = [this, name, window]() -> QWidget* {
                    main->click(name);
                    settle();
                    return registry.find(window);
                };
                run({label + ": the close box", [this, opened, window] {
                         if (QWidget* w = opened()) registry.frame_of(w)->close();
                         settle();
                         leave(window);
                     }});
                run({label + ": Continue", [this, opened] {
                         if (QWidget* w = opened()) {
                             if (QObject* c = control(w, "continue")) press(c);
                             else if (QObject* ok = control(w, "ok")) press(ok);
                         }
                         leave_all_but_results();
                     }});
                run({label + ": a value typed, Continue", [this, opened] {
                         if (QWidget* w = opened()) {
                             type_marker(w);
                             if (QObject* c = control(w, "continue")) press(c);
                             else if (QObject* ok = control(w, "ok")) press(ok);
                         }
                         leave_all_but_results();
                     }});
            } else {
                leave_all_but_results();
                check({label, nullptr});
                ++tried;
            }
        }
        // The changes the menus reach through a value that the marker does
        // not give: the tension crack in each mode, the rotation angle, a
        // friction that makes a hard layer, the unit weight of water, a
        // cohesion.
        run({"Tension Crack by its Y", [this] { tension_crack(2, "35", "100"); }, true});
        run({"Tension Crack by its depth", [this] { tension_crack(3, "2", "50"); }, true});
        if (!GetParam().search) run({"Rotation angle", [this] { rotation_angle("10"); }, true});
        run({"a friction making layer 1 hard", [this] { material(kRowFriction, 1, "85"); }, true});
        run({"a cohesion", [this] { material(kRowCohesion, st->layer_count, "7.5"); }, true});
        run({"the unit weight of water", [this] { water_unit_weight(); }, true});
        return tried;
    }

    // The windows a Continue chained on to, left; the result windows stay.
    void leave_all_but_results() {
        for (int round = 0; round < 8; ++round) {
            QWidget* other = nullptr;
            for (QWidget* w : registry.loaded_windows())
                if (!holds_a_result(w->objectName()) && registry.holds_of(w) && registry.holds_of(w)->holds_something())
                    other = w;
            if (!other) return;
            leave(other->objectName());
        }
    }

    void tension_crack(int option, const char* first, const char* water) {
        main->click("tension_crack");
        settle();
        auto* w = registry.find<vek_tencrack>();
        ASSERT_TRUE(w);
        test::mouse_click(w->option(option), QPoint(5, 5));
        settle();
        test::fill_cell(w->table(), 1, first);
        test::fill_cell(w->table(), 2, water);
        w->item(vek_tencrack::kContinueItem)->trigger();
        settle();
    }
    void rotation_angle(const char* angle) {
        main->click("Rotation_angle");
        settle();
        auto* w = registry.find<vek_rotation>();
        ASSERT_TRUE(w);
        w->text_box()->setFocus();
        w->text_box()->selectAll();
        type(w->text_box(), angle);
        test::key_click(w->text_box(), Qt::Key_Return);
        test::mouse_click(w->findChild<QWidget*>(vek_rotation::kOk), QPoint(5, 5));
        settle();
    }
    void material(int row, int m, const char* value) {
        main->click(cmd::kMaterials);
        settle();
        auto* w = registry.find<VEK_MAT>();
        ASSERT_TRUE(w);
        test::fill_cell(w->table(), test::material_cell(row, m), value);
        w->item(VEK_MAT::kContinue)->trigger();
        settle();
        leave(window_names::kMaterialEditor);
    }
    void water_unit_weight() {
        main->click(cmd::kControlParameters);
        settle();
        auto* w = registry.find<vek_control>();
        ASSERT_TRUE(w);
        auto* units = w->findChild<QComboBox*>(vek_control::kUnitList);
        ASSERT_TRUE(units);
        choose(units, units->currentIndex() == 0 ? 1 : 0);
        press(control(w, "continue"));
        leave_all_but_results();
    }

    // ---- the checks ----

    // The report's conditions are those of the project now (that is, of the
    // result while it is kept).
    void expect_report_conditions(const std::string& report, float rotation) {
        EXPECT_NE(report.find("\r\n" + std::string(report_method(st->analysis_method)) + "\r\n"), std::string::npos)
            << "the method";
        EXPECT_EQ(report_value(report, "Rotation angle:"), plain_text(rotation));
        const std::int16_t crack = st->tension_crack_mode;
        EXPECT_EQ(report_value(report, "Y-coordinate:"),
                  crack == kCrackAtY ? pattern_text(st->tension_crack_y, "####0.00") : "");
        EXPECT_EQ(report_value(report, "Depth:"),
                  crack == kCrackByDepth ? pattern_text(st->tension_crack_depth, "####0.00") : "");
        EXPECT_EQ(report_value(report, "% Filled by Water:"),
                  crack != kCrackNone ? pattern_text(st->tension_crack_water_percent, "####0.00") : "");
        EXPECT_EQ(report_value(report, "Hor. Earthquake Accel.:"),
                  st->earthquake_acceleration != 0 ? reported(st->earthquake_acceleration, "####0.00") : "");
    }

    void check(const Action& a) {
        SCOPED_TRACE(a.name);
        const bool unchanged = solved_data() == before;
        if (GetParam().search) {
            const bool kept = search_on_show();
            EXPECT_EQ(kept, search_current(*st)) << "the windows and the search agree";
            if (kept) {
                EXPECT_FALSE(a.changes) << "the search read what was changed";
                EXPECT_EQ(plain_text(st->best_trial_fs), shown_best);
                const std::map<std::string, std::string> own = vek_search_on_a_copy();
                EXPECT_EQ(own.count("best_factor_of_safety") ? own.at("best_factor_of_safety") : "", shown_best)
                    << "a search kept is the project's own";
            }
            if (unchanged) EXPECT_TRUE(kept) << "nothing searched changed, yet the search was withdrawn";
        } else {
            const bool on_show = solution_on_show();
            const std::string report = saved_report();
            const std::string reported = report_value(report, "Factor of Safety:");
            EXPECT_EQ(on_show, !reported.empty()) << "the windows and the report agree";
            if (on_show) {
                EXPECT_FALSE(a.changes) << "the solution read what was changed";
                EXPECT_EQ(plain_text(st->factor_of_safety), shown_factor);
                expect_report_conditions(report, 0.0f);
                const test::ToolRun own = own_solution(tool_method(st->analysis_method));
                EXPECT_EQ(own.values.count("factor_of_safety") ? own.values.at("factor_of_safety") : "", shown_factor)
                    << "a solution kept is the project's own";
            }
            if (unchanged) EXPECT_TRUE(on_show) << "nothing solved changed, yet the solution was withdrawn";
        }
        // Solve, where it is offered, solves the project as it is.
        if (solve_offered()) {
            const float rotation = st->rotation_angle;
            solve_from_menu();
            const std::string solved = plain_text(st->factor_of_safety);
            const std::string report = saved_report();
            if (st->factor_of_safety > 0) {
                EXPECT_EQ(report_value(report, "Factor of Safety:"), reported(st->factor_of_safety, "####0.00"));
                expect_report_conditions(report, rotation);
            }
            // (vek-solve turns no direction of sliding. Where it finds no
            // factor of safety, there is none to compare. A surface whose
            // axis of rotation its own shape does not fix, such as a wedge of
            // one level plane, keeps the axis of the surface before it, which
            // a project just read does not have: the moments of the two are
            // taken about different axes.)
            if (rotation == 0 && shape_fixes_the_axis()) {
                const test::ToolRun own = own_solution(tool_method(st->analysis_method));
                if (own.status == 0)
                    EXPECT_EQ(own.values.count("factor_of_safety") ? own.values.at("factor_of_safety") : "", solved)
                        << "Solve gives the project's own factor";
            }
        }
    }

    // Whether the sliding surface's own shape fixes its axis of rotation (its
    // toe, middle and crest not at one level); the project is left as it was.
    bool shape_fixes_the_axis() {
        const float y = st->moment_centre_y, z = st->moment_centre_z;
        st->moment_centre_y = std::numeric_limits<float>::quiet_NaN();
        compute_rotation_axis(*st);
        const bool fixed = !std::isnan(st->moment_centre_y);
        st->moment_centre_y = y;
        st->moment_centre_z = z;
        return fixed;
    }

    // vek-solve on a copy saved with File > Save As now (its values by name);
    // a copy that says what one said before is not solved again.
    // The sliding surface is the one built now: the stored ellipsoid, the
    // wedge planes, the general surface, their composites.
    test::ToolRun own_solution(const char* method) {
        const fs::path copy = dir / ("copy" + std::to_string(++files_) + ".VEK");
        user.save_path = copy.string();
        EXPECT_TRUE(main->click(cmd::kFileSaveAs));
        settle();
        user.save_path.reset();
        std::vector<std::string> args{copy.string(), "--method", method};
        if (const char* surface = tool_surface(st->surface_type); *surface)
            args.insert(args.end(), {"--surface", surface});
        const std::string key = args.back() + method + "\n" + test::read_file(copy);
        const auto known = solved_copies.find(key);
        if (known != solved_copies.end()) return known->second;
        return solved_copies[key] = test::run_tool(run_solve_command, "vek-solve", args);
    }

    // Solve > Single Trial Surface as the menus offer it.
    bool solve_offered() {
        return st->data_set_loaded != kFalse && main->menu(cmd::kSolveMenu)->menuAction()->isEnabled() &&
               main->item(cmd::kSolveSingleTrial)->isEnabled();
    }

    std::map<std::string, std::string> vek_search_on_a_copy() {
        const fs::path copy = dir / ("search" + std::to_string(++files_) + ".VEK");
        user.save_path = copy.string();
        EXPECT_TRUE(main->click(cmd::kFileSaveAs));
        settle();
        user.save_path.reset();
        return test::run_tool(run_search_command, "vek-search",
                              {copy.string(), "--grid", "--method", tool_method(st->analysis_method)})
            .values;
    }

    fs::path project_file;
    std::string before, shown_factor, shown_best;
    bool made = false;
    std::map<std::string, test::ToolRun> solved_copies;
};

TEST_P(ResultsFollowTheData, EveryActionOfTheMenusKeepsAResultOnlyWhileItsDataStand) { EXPECT_GT(try_the_menus(), 60); }

INSTANTIATE_TEST_SUITE_P(Results, ResultsFollowTheData,
                         ::testing::Values(Start{"Bishop", false, kMethodBishop},
                                           Start{"JanbuWithACrackByItsDepth", false, kMethodJanbu, kCrackByDepth},
                                           Start{"Spencer", false, kMethodSpencer},
                                           Start{"MorgensternPriceWithACrackAtY", false, kMethodMorgensternPrice,
                                                 kCrackAtY},
                                           Start{"GridSearchWithACrackAtY", true, kMethodBishop, kCrackAtY}),
                         [](const ::testing::TestParamInfo<Start>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vek
