// Discontinuities deleted or added in the material editor: the wedge planes and
// the built sliding surface keep naming the same discontinuity, so the factor
// of safety stays the one its strength gives.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis/sliding_surface.h"
#include "editors/material_editor.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "params/row_tables.h"
#include "params_fixture.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "shell/result_windows_port.h"
#include "shell/solution_window.h"
#include "shell/solve_command.h"
#include "support/test_support.h"

namespace vek {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A slope across three rows (ground flat at 10 up to Y 30, rising 1:1 to 40 at
// Y 60, flat beyond), soil c 5 phi 30, and two dry discontinuities without
// cohesion: 1 with phi 35, 2 with phi 25.
struct TwoJoints : test::ParamsProject {
    RecordedPointer pointer;
    RecordedResultWindows results;
    SolutionWindow solution;

    TwoJoints() : ParamsProject(test::GridSpec{3, 41, 0, 20, 0, 80}, 2), results(*st), solution(*st) {
        State& s = *st;
        for (int sec = 1; sec <= 2; ++sec) test::set_line(s, sec, 1, {{0, 10}, {30, 10}, {60, 40}, {80, 40}});
        s.surface_input_method(1) = kInputCrossSections;
        s.material_names(1) = "Soil";
        s.material_cohesion(1) = 5;
        s.material_cohesion_vertical(1) = 5;
        s.material_friction_angle_vertical(1) = 30;
        const float phi[2] = {35, 25};
        for (int d = 1; d <= 2; ++d) {
            const int m = 1 + d;
            s.material_names(m) = "Joint " + std::to_string(d);
            s.material_type(m) = kCoulomb;
            s.material_cohesion(m) = 0;
            s.material_cohesion_vertical(m) = 0;
            s.material_friction_angle(m) = phi[d - 1];
            s.material_friction_angle_vertical(m) = phi[d - 1];
        }
        rebuild_all_surfaces(s);
        s.services.pointer = &pointer;
        s.services.results = &results;
        s.services.solution = &solution;
        s.data_set_loaded = kTrue;
        s.analysis_method = kAnalysisJanbu;  // Janbu's simplified method, uncorrected
    }

    // One plane through the toe (Y 30, Z 10) rising at 20 degrees into the
    // slope, on discontinuity `code`: the whole base lies on it.
    void build_wedge(int code) {
        WedgePlanesTable t(*st);
        t.load();
        for (float v : {10.0f, 30.0f, 10.0f, 20.0f, 0.0f, static_cast<float>(code)}) {
            t.editor().edit_changed(plain_text(v));
            t.editor().key_down(TableKey::Tab);
        }
        t.delete_plane();  // the blank row after the last Tab
        t.continue_build();
        ASSERT_EQ(st->plane_count, 1);
    }
    float solve() {
        solve_single_trial(*st);
        return st->factor_of_safety;
    }
};

// By hand: every base on one plane of dip a, no cohesion, no water. Janbu's
// F = sum W tan phi / (cos a m_a) / sum W tan a, m_a = cos a (1 + tan a tan phi / F);
// every column alike: F tan a cos^2 a + sin^2 a tan phi = tan phi, so
// F = tan phi / tan a, whatever the weights (within the half per cent the
// columns cut by the toe and the grid's edge make).
double by_hand(double phi_degrees) { return std::tan(phi_degrees * kPi / 180.0) / std::tan(20.0 * kPi / 180.0); }

TEST(DiscontinuityRenumbering, ADeletedEarlierDiscontinuityLeavesTheBaseOnTheSameStrength) {
    TwoJoints p;
    p.build_wedge(2);
    const float before = p.solve();
    EXPECT_NEAR(before, by_hand(25), 0.005 * by_hand(25));  // 1.2812

    // Delete discontinuity 1 in the material editor, and Continue.
    MaterialEditor ed(*p.st);
    ed.load();
    ed.table().go_to(2, kRowName);  // Disc. 1
    ed.delete_discontinuity();
    ASSERT_TRUE(ed.continue_clicked());
    ASSERT_EQ(p.st->discontinuity_count, 1);
    EXPECT_EQ(p.st->material_names(2), "Joint 2");
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
    for (int i = 1; i <= p.st->grid_rows; ++i)
        for (int j = 1; j <= p.st->grid_cols; ++j)
            ASSERT_TRUE(p.st->col_discontinuity(i, j) == 0 || p.st->col_discontinuity(i, j) == 1) << i << "," << j;
    EXPECT_EQ(p.st->col_discontinuity(2, 30), 1);  // Y 58, under the slope

    const float after = p.solve();
    EXPECT_NEAR(after, by_hand(25), 0.005 * by_hand(25));
    EXPECT_EQ(after, before);
    EXPECT_EQ(p.dialogs.verify(), "");
}

TEST(DiscontinuityRenumbering, WhatUsedADeletedDiscontinuityFallsBackToTheLayerWithAMessage) {
    TwoJoints p;
    p.build_wedge(1);
    EXPECT_NEAR(p.solve(), by_hand(35), 0.005 * by_hand(35));  // 1.9238

    MaterialEditor ed(*p.st);
    ed.load();
    ed.table().go_to(2, kRowName);
    ed.delete_discontinuity();
    p.dialogs.expect_message("These deleted discontinuities were in use");
    ASSERT_TRUE(ed.continue_clicked());
    EXPECT_EQ(p.st->plane_discontinuity(1), 0.0f);
    for (int i = 1; i <= p.st->grid_rows; ++i)
        for (int j = 1; j <= p.st->grid_cols; ++j) ASSERT_EQ(p.st->col_discontinuity(i, j), 0) << i << "," << j;
    EXPECT_EQ(p.dialogs.verify(), "");
}

TEST(DiscontinuityRenumbering, ADiscontinuityInsertedBeforeAUsedOneMovesItsReferencesUp) {
    TwoJoints p;
    p.build_wedge(1);
    const float before = p.solve();
    MaterialEditor ed(*p.st);
    ed.load();
    ed.table().go_to(2, kRowName);  // on Disc. 1: the new one goes before it
    ed.add_discontinuity();
    ASSERT_TRUE(ed.continue_clicked());
    ASSERT_EQ(p.st->discontinuity_count, 3);
    EXPECT_EQ(p.st->material_names(3), "Joint 1");
    EXPECT_EQ(p.st->plane_discontinuity(1), 2.0f);
    EXPECT_EQ(p.st->col_discontinuity(2, 30), 2);
    EXPECT_EQ(p.solve(), before);
    EXPECT_EQ(p.dialogs.verify(), "");
}

// The wedge planes window writes its copy of the codes back by number: the
// discontinuities are not renumbered while it is open; a change that renumbers
// nothing goes through.
TEST(DiscontinuityRenumbering, WaitsForTheWedgePlanesWindowsCopyOfTheCodes) {
    TwoJoints p;
    p.build_wedge(2);
    WedgePlanesTable wedge(*p.st);
    wedge.load();
    MaterialEditor ed(*p.st);
    ed.load();
    ed.table().go_to(2, kRowName);
    ed.delete_discontinuity();
    p.dialogs.expect_message(kWedgeCopyHeldMessage);
    EXPECT_FALSE(ed.continue_clicked());
    EXPECT_EQ(p.st->discontinuity_count, 2);
    EXPECT_EQ(p.st->material_names(2), "Joint 1");
    EXPECT_EQ(p.dialogs.verify(), "");
    wedge.continue_build();  // its codes: discontinuity 2, as they were
    EXPECT_EQ(p.st->plane_discontinuity(1), 2.0f);
    ASSERT_TRUE(ed.continue_clicked());
    EXPECT_EQ(p.st->discontinuity_count, 1);
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(p.st->col_discontinuity(2, 30), 1);

    // A discontinuity added after the last renumbers nothing.
    WedgePlanesTable again(*p.st);
    again.load();
    MaterialEditor more(*p.st);
    more.load();
    p.dialogs.expect_message(kAddDiscontinuityQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    more.table().go_to(3, kRowName);  // past the last item: one is added there
    EXPECT_TRUE(more.continue_clicked());
    EXPECT_EQ(p.st->discontinuity_count, 2);
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(p.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
