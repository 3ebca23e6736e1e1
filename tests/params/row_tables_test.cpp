// The external forces and wedge planes tables, driven as their windows drive
// them: the row list (moves, scrolling, appending on the row after the last,
// the limit), Add and Delete in the middle, the store rules, and the wedge's
// Continue for every chain that ends in it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "params/row_tables.h"
#include "params_fixture.h"
#include "platform/numtext.h"

namespace vek {
namespace {

using test::ParamsProject;

// Puts n forces into the project: force k has the components (k, 10 k) and the
// point (k, 2 k, 3 k).
void put_forces(State& st, int n) {
    st.external_force_count = static_cast<std::int16_t>(n);
    for (int k = 1; k <= n; ++k) {
        st.external_force_horizontal_component(k) = static_cast<float>(k);
        st.external_force_vertical_component(k) = 10.0f * k;
        st.external_force_point_x(k) = static_cast<float>(k);
        st.external_force_point_y(k) = 2.0f * k;
        st.external_force_point_z(k) = 3.0f * k;
    }
}

std::vector<float> horizontals(ExternalForcesTable& t) {
    std::vector<float> v;
    for (int k = 1; k <= t.list().count(); ++k) v.push_back(t.list().value(k, 1));
    return v;
}

TEST(ForcesTable, AProjectWithoutForcesShowsOneBlankForceAndStoresNone) {
    ParamsProject p;
    ExternalForcesTable t(*p.st);
    t.load();
    EXPECT_EQ(t.list().count(), 1);
    EXPECT_EQ(t.editor().item_heading_text(1), "Force  1");
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(t.editor().cell_text(c), " 0");
    EXPECT_EQ(t.editor().item_heading_text(2), "");
    t.continue_store();
    EXPECT_EQ(p.st->external_force_count, 0);
    EXPECT_TRUE(t.closed());
    for (const std::string& call : p.views.calls)
        EXPECT_EQ(call.rfind("draw", 0), std::string::npos) << "Continue redraws nothing: " << call;
}

struct StoreCase {
    const char* name;
    std::vector<std::vector<float>> rows;  // h, v, x, y, z
    int stored;
};

class ForcesStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ForcesStore, ASingleForceWithoutComponentsIsNoForce) {
    ParamsProject p;
    const StoreCase& c = GetParam();
    ExternalForcesTable t(*p.st);
    t.load();
    // Typed in, row by row, with Tab from cell to cell.
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
        for (float v : c.rows[r]) {
            t.editor().edit_changed(plain_text(v));
            t.editor().key_down(TableKey::Tab);
        }
    }
    // The Tab after the last row's last value appended a blank row: the table
    // holds it, Continue stores it as it is.
    const int typed = static_cast<int>(c.rows.size());
    ASSERT_EQ(t.list().count(), typed + 1);
    t.delete_force();
    ASSERT_EQ(t.list().count(), typed);
    t.continue_store();
    EXPECT_EQ(p.st->external_force_count, c.stored);
    for (int k = 1; k <= typed; ++k) {
        EXPECT_EQ(p.st->external_force_horizontal_component(k), c.rows[static_cast<std::size_t>(k - 1)][0]);
        EXPECT_EQ(p.st->external_force_point_z(k), c.rows[static_cast<std::size_t>(k - 1)][4]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ForcesStore,
                         ::testing::Values(StoreCase{"ZeroComponentsWithAPoint", {{0, 0, 5, 6, 7}}, 0},
                                           StoreCase{"OnlyTheHorizontalZero", {{0, 3, 5, 6, 7}}, 1},
                                           StoreCase{"OnlyTheVerticalZero", {{-2, 0, 5, 6, 7}}, 1},
                                           StoreCase{"TwoZeroForces", {{0, 0, 1, 1, 1}, {0, 0, 2, 2, 2}}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ForcesTable, DeletingTheOnlyForceShowsABlankRowAgain) {
    ParamsProject p;
    put_forces(*p.st, 1);
    ExternalForcesTable t(*p.st);
    t.load();
    t.delete_force();
    EXPECT_EQ(t.list().count(), 1);
    EXPECT_EQ(t.editor().cell_text(1), " 0");
    EXPECT_EQ(t.editor().item_heading_text(1), "Force  1");
    t.continue_store();
    EXPECT_EQ(p.st->external_force_count, 0);
}

TEST(ForcesTable, AddAndDeleteInTheMiddle) {
    ParamsProject p;
    put_forces(*p.st, 5);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().click_cell(2 * 5 + 2);  // force 3, column 2
    t.add_force();
    EXPECT_EQ(horizontals(t), (std::vector<float>{1, 2, 0, 3, 4, 5}));
    EXPECT_EQ(t.editor().current_item(), 3);
    EXPECT_EQ(t.editor().cursor_field(), 2);
    EXPECT_EQ(t.editor().edit_text(), " 0");
    EXPECT_EQ(t.list().value(4, 2), 30.0f);
    t.editor().click_cell(3 * 5 + 1);  // force 4 (the old 3)
    t.delete_force();
    EXPECT_EQ(horizontals(t), (std::vector<float>{1, 2, 0, 4, 5}));
    EXPECT_EQ(t.editor().current_item(), 4);
    EXPECT_EQ(t.editor().edit_text(), " 4");
    // Deleting the last force puts the cursor on the new last one.
    t.editor().click_cell(4 * 5 + 1);
    t.delete_force();
    EXPECT_EQ(horizontals(t), (std::vector<float>{1, 2, 0, 4}));
    EXPECT_EQ(t.editor().current_item(), 4);
}

TEST(ForcesTable, AddAndDeleteCommitTheTypedValueFirst) {
    ParamsProject p;
    put_forces(*p.st, 3);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().click_cell(5 + 1);  // force 2
    t.editor().edit_changed("77");
    t.add_force();
    EXPECT_EQ(horizontals(t), (std::vector<float>{1, 0, 77, 3}));
    EXPECT_EQ(t.editor().edit_text(), " 0") << "the edit box lies again on the new blank force";
    t.editor().edit_changed("-8");
    t.delete_force();  // the typed -8 goes with the deleted force
    EXPECT_EQ(horizontals(t), (std::vector<float>{1, 77, 3}));
    EXPECT_EQ(t.editor().edit_text(), " 77");
}

TEST(ForcesTable, DownAndTabFromTheLastForceAppendEnterOnTheLastColumnDoesNothing) {
    ParamsProject p;
    put_forces(*p.st, 2);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().key_down(TableKey::Down);
    EXPECT_EQ(t.list().count(), 2);
    t.editor().key_down(TableKey::Down);  // onto the row after the last
    EXPECT_EQ(t.list().count(), 3);
    EXPECT_EQ(t.editor().current_item(), 3);
    t.editor().go_to(3, 5);
    t.editor().edit_changed("9");
    EXPECT_TRUE(t.editor().key_down(TableKey::Enter));
    EXPECT_EQ(t.editor().cursor_field(), 5);
    EXPECT_EQ(t.list().value(3, 5), 0.0f) << "Enter on the last column commits nothing";
    t.editor().key_down(TableKey::Tab);
    EXPECT_EQ(t.list().value(3, 5), 9.0f);
    EXPECT_EQ(t.list().count(), 4);
    EXPECT_EQ(t.editor().current_item(), 4);
    EXPECT_EQ(t.editor().cursor_field(), 1);
}

TEST(ForcesTable, DownFromTheEighthRowScrollsOntoTheAppendedForce) {
    ParamsProject p;
    put_forces(*p.st, 8);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().click_cell(7 * 5 + 1);
    t.editor().key_down(TableKey::Down);
    EXPECT_EQ(t.list().count(), 9);
    EXPECT_EQ(t.editor().first_item(), 2);
    EXPECT_EQ(t.editor().current_item(), 9);
    EXPECT_EQ(t.editor().item_heading_text(8), "Force  9");
}

TEST(ForcesTable, AHundredForcesAreTheLimit) {
    ParamsProject p;
    put_forces(*p.st, 100);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().scroll_changed(93);
    t.editor().click_cell(7 * 5 + 5);  // force 100, column 5
    ASSERT_EQ(t.editor().current_item(), 100);
    for (int i = 0; i < 3; ++i) p.dialogs.expect_message("Only  100 forces allowed.");
    t.editor().key_down(TableKey::Down);
    t.editor().key_down(TableKey::Tab);
    t.add_force();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(t.list().count(), 100);
    EXPECT_EQ(t.editor().current_item(), 100);
    EXPECT_EQ(t.editor().cursor_field(), 5);
}

TEST(ForcesTable, AClickOnTheBlankRowBelowAFullListIsRefused) {
    ParamsProject p;
    p.st->max_external_forces = 3;
    put_forces(*p.st, 3);
    ExternalForcesTable t(*p.st);
    t.load();
    p.dialogs.expect_message("Only  3 forces allowed.");
    t.editor().click_cell(3 * 5 + 1);
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(t.list().count(), 3);
    EXPECT_EQ(t.editor().current_item(), 1);
}

TEST(ForcesTable, TheBarShowsFromEightForcesAndScrollingNeverAppends) {
    ParamsProject p;
    put_forces(*p.st, 9);
    ExternalForcesTable t(*p.st);
    t.load();
    EXPECT_TRUE(t.editor().scroll_bar_visible());
    EXPECT_EQ(t.editor().scroll_maximum(), 2);
    t.editor().click_cell(7 * 5 + 1);
    t.editor().scroll_changed(2);  // row 8 shows force 9, the last
    EXPECT_EQ(t.list().count(), 9);
    t.delete_force();
    EXPECT_TRUE(t.editor().scroll_bar_visible());
    EXPECT_EQ(t.editor().scroll_maximum(), 1);
    t.delete_force();
    EXPECT_FALSE(t.editor().scroll_bar_visible());
    EXPECT_EQ(t.editor().first_item(), 1);
    EXPECT_EQ(t.editor().item_heading_text(1), "Force  1");
}

TEST(ForcesTable, AClickTwoRowsBelowTheLastIsIgnored) {
    ParamsProject p;
    put_forces(*p.st, 2);
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().edit_changed("-5");
    t.editor().click_cell(3 * 5 + 2);  // row 4: nothing there
    EXPECT_EQ(t.editor().current_item(), 1);
    EXPECT_EQ(t.editor().edit_text(), "-5");
    EXPECT_EQ(t.list().count(), 2);
    t.editor().click_cell(2 * 5 + 2);  // row 3, just below the last: appends
    EXPECT_EQ(t.list().count(), 3);
    EXPECT_EQ(t.list().value(1, 1), -5.0f);
}

TEST(ForcesTable, ContinueStoresAndScalesTheArrowsCancelKeepsTheProject) {
    {
        ParamsProject p;
        put_forces(*p.st, 2);
        p.st->pending_action = kPendingNewDataSet;
        ExternalForcesTable t(*p.st);
        t.load();
        t.editor().edit_changed("-250");
        t.continue_store();
        EXPECT_EQ(p.st->external_force_count, 2);
        EXPECT_EQ(p.st->external_force_horizontal_component(1), -250.0f);
        EXPECT_EQ(p.st->largest_force, 250.0f);
        EXPECT_EQ(p.st->pending_action, kPendingNewDataSet) << "Continue leaves the chain code alone";
    }
    {
        ParamsProject p;
        put_forces(*p.st, 2);
        p.st->pending_action = kPendingNewDataSet;
        ExternalForcesTable t(*p.st);
        t.load();
        t.editor().edit_changed("-250");
        t.add_force();
        t.cancel();
        EXPECT_EQ(p.st->external_force_count, 2);
        EXPECT_EQ(p.st->external_force_horizontal_component(1), 1.0f);
        EXPECT_EQ(p.st->pending_action, kPendingNone);
        p.dialogs.expect_help(kTopicExternalForces);
        t.help();
        EXPECT_EQ(p.dialogs.verify(), "");
    }
}

// ---- wedge planes --------------------------------------------------------------

// Types a plane's six values into the current row (from column 1), Tab after each.
void type_plane(WedgePlanesTable& t, std::initializer_list<float> values) {
    for (float v : values) {
        t.editor().edit_changed(plain_text(v));
        t.editor().key_down(TableKey::Tab);
    }
}

// The blank row the window shows on a project without planes is no plane: a
// plain wedge continued without a plane typed is refused with a message and
// builds nothing (it used to store a horizontal plane at elevation 0 that the
// user never typed); a plane of zeros typed in is a plane.
TEST(WedgeTable, AProjectWithoutPlanesBuildsNoPlaneTheUserDidNotType) {
    ParamsProject p;
    WedgePlanesTable t(*p.st);
    t.load();
    EXPECT_EQ(t.editor().item_heading_text(1), "Plane  1");
    EXPECT_EQ(t.list().count(), 1);
    p.dialogs.expect_message(kNoWedgePlaneMessage);
    t.continue_build();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_FALSE(t.closed());
    EXPECT_EQ(p.st->plane_count, 0);
    EXPECT_EQ(p.st->sliding_surface_defined, kFalse);
    type_plane(t, {0, 0, 0, 0, 0, 0});
    t.continue_build();
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(p.st->plane_count, 1);
    EXPECT_EQ(p.st->surface_type, kSurfaceWedge);
    const int ns = p.st->surface_count;
    EXPECT_EQ(p.st->surface_elevation(2, 5, ns), 0.0f);
}

TEST(WedgeTable, TenPlanesAreTheLimit) {
    ParamsProject p;
    p.st->plane_count = 10;
    WedgePlanesTable t(*p.st);
    t.load();
    t.editor().scroll_changed(3);
    t.editor().click_cell(7 * 6 + 6);
    ASSERT_EQ(t.editor().current_item(), 10);
    for (int i = 0; i < 3; ++i) p.dialogs.expect_message("Only  10 wedge surfaces allowed.");
    t.editor().key_down(TableKey::Down);
    t.editor().key_down(TableKey::Tab);
    t.add_plane();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(t.list().count(), 10);
}

// Every row typed into is a plane, zeros included; the rows appended by Down
// or Tab and inserted by Add that nobody typed into are none, wherever they lie.
TEST(WedgeTable, EveryRowTypedIntoIsAPlaneZerosIncluded) {
    ParamsProject p;
    WedgePlanesTable t(*p.st);
    t.load();
    type_plane(t, {0, 0, 0, 0, 0, 0});    // plane 1, then Tab appends plane 2
    type_plane(t, {1, 2, 3, 4, 5, 0});    // plane 2, then Tab appends plane 3
    t.editor().key_down(TableKey::Down);  // appends plane 4
    t.editor().go_to(2, 1);
    t.add_plane();  // a blank plane 2, the typed one now 3
    ASSERT_EQ(t.list().count(), 5);
    t.continue_build();
    EXPECT_EQ(p.st->plane_count, 2);
    EXPECT_EQ(p.st->plane_x(1), 0.0f);
    EXPECT_EQ(p.st->plane_x(2), 1.0f);
    EXPECT_EQ(p.st->plane_dip_direction(2), 5.0f);
}

// The forces typed and the row a Tab out of the last cell appended: the
// project counts the forces typed, not the blank row (it used to count it, and
// the report listed "Force 2" of zeros); a blank force added in the middle
// and never typed into is none either. Forces loaded from the project stay,
// zeros and all.
TEST(ForcesTable, ARowTheUserNeverFilledIsNoForce) {
    ParamsProject p;
    put_forces(*p.st, 2);
    p.st->external_force_horizontal_component(2) = 0;
    p.st->external_force_vertical_component(2) = 0;
    ExternalForcesTable t(*p.st);
    t.load();
    t.editor().go_to(2, 5);
    t.editor().key_down(TableKey::Tab);  // appends force 3
    for (float v : {7.0f, 8.0f, 1.0f, 2.0f, 3.0f}) {
        t.editor().edit_changed(plain_text(v));
        t.editor().key_down(TableKey::Tab);  // the last Tab appends force 4
    }
    t.editor().go_to(1, 1);
    t.add_force();  // a blank force 1
    ASSERT_EQ(t.list().count(), 5);
    t.continue_store();
    EXPECT_EQ(p.st->external_force_count, 3);
    EXPECT_EQ(p.st->external_force_horizontal_component(1), 1.0f);
    EXPECT_EQ(p.st->external_force_point_z(2), 6.0f);
    EXPECT_EQ(p.st->external_force_horizontal_component(3), 7.0f);
    EXPECT_EQ(p.st->external_force_point_z(3), 3.0f);
}

// A composite chain needs no plane of its own: continued without one, the
// surface built before is the surface.
TEST(WedgeTable, ACompositeChainContinuedWithoutAPlaneKeepsTheSurfaceBefore) {
    ParamsProject p;
    const int ns = p.st->surface_count;
    for (int i = 1; i <= p.st->grid_rows; ++i)
        for (int j = 1; j <= p.st->grid_cols; ++j) p.st->surface_elevation(i, j, ns) = 7;
    p.st->pending_action = kPendingCompositeEllipsoid;
    WedgePlanesTable t(*p.st);
    t.load();
    t.continue_build();
    EXPECT_TRUE(t.closed());
    EXPECT_EQ(p.st->plane_count, 0);
    EXPECT_EQ(p.st->surface_type, kSurfaceCompositeEllipsoid);
    EXPECT_EQ(p.st->surface_elevation(2, 5, ns), 7.0f);
}

// The planes window follows what another window stores (the discontinuity
// field gives plane 1 a code): each value the user left as shown takes the
// project's now, in the row loaded from that plane wherever the user's own
// rows moved it; a value the user typed stays; a plane the project got since
// is shown after the window's rows. Its Continue then stores that.
TEST(WedgeTable, FollowsTheProjectInTheRowsLoadedFromIt) {
    ParamsProject p(test::GridSpec{3, 11, 0, 20, 0, 100}, 2);
    p.st->plane_count = 2;
    for (int k = 1; k <= 2; ++k) {
        p.st->plane_x(k) = 10.0f * k;
        p.st->plane_dip(k) = 20.0f * k;
    }
    WedgePlanesTable t(*p.st);
    t.load();
    // The user puts a plane of his own before plane 1 and types plane 1's dip
    // (now row 2), leaving its code as shown.
    t.add_plane();
    t.editor().go_to(1, 1);
    t.editor().edit_changed("5");
    t.editor().go_to(2, 4);
    t.editor().edit_changed("33");
    t.editor().go_to(2, 1);
    ASSERT_EQ(t.list().count(), 3);
    // Meanwhile plane 1 gets discontinuity 1 and a dip, plane 2 an X, and a
    // third plane comes.
    p.st->plane_discontinuity(1) = 1;
    p.st->plane_dip(1) = 99;
    p.st->plane_x(2) = 25;
    p.st->plane_count = 3;
    p.st->plane_x(3) = 40;
    p.st->plane_discontinuity(3) = 2;
    t.follow();
    ASSERT_EQ(t.list().count(), 4);
    const std::vector<std::vector<float>> expected = {
        {5, 0, 0, 0, 0, 0},    // the user's own plane
        {10, 0, 0, 33, 0, 1},  // plane 1: the dip typed, the code the project's now
        {25, 0, 0, 40, 0, 0},  // plane 2: as the project has it now
        {40, 0, 0, 0, 0, 2},   // plane 3, new in the project
    };
    for (int r = 1; r <= 4; ++r)
        for (int f = 1; f <= 6; ++f)
            EXPECT_EQ(t.list().value(r, f), expected[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(f - 1)])
                << "row " << r << " field " << f;
    EXPECT_EQ(t.editor().cell_text(2 * 6 + 1), " 25");
    t.continue_build();
    ASSERT_TRUE(t.closed());
    ASSERT_EQ(p.st->plane_count, 4);
    EXPECT_EQ(p.st->plane_discontinuity(2), 1.0f);
    EXPECT_EQ(p.st->plane_dip(2), 33.0f);
    EXPECT_EQ(p.st->plane_x(3), 25.0f);
}

// The blank row a window without planes shows stands for plane 1: a plane 1
// stored meanwhile (by the discontinuity field) shows there, and the
// Continue, nothing typed, keeps it.
TEST(WedgeTable, TheBlankRowOfAnEmptyListShowsAPlaneStoredMeanwhile) {
    ParamsProject p(test::GridSpec{3, 11, 0, 20, 0, 100}, 1);
    WedgePlanesTable t(*p.st);
    t.load();
    ASSERT_EQ(t.list().count(), 1);
    p.st->plane_count = 1;
    p.st->plane_y(1) = 60;
    p.st->plane_dip(1) = 30;
    p.st->plane_discontinuity(1) = 1;
    t.follow();
    EXPECT_EQ(t.list().count(), 1);
    EXPECT_EQ(t.editor().edit_text(), " 0");
    EXPECT_EQ(t.editor().cell_text(2), " 60");
    t.continue_build();
    EXPECT_EQ(p.st->plane_count, 1);
    EXPECT_EQ(p.st->plane_y(1), 60.0f);
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
}

struct CodeCase {
    const char* name;
    float code;
    bool accepted;
};

class WedgeCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(WedgeCodes, TheDiscontinuityCodeIsAWholeNumberUpToTheCount) {
    ParamsProject p(test::GridSpec{3, 11, 0, 20, 0, 100}, 2);
    p.st->plane_count = 1;
    p.st->plane_dip(1) = 7;
    p.st->pending_action = kPendingCompositeEllipsoid;
    WedgePlanesTable t(*p.st);
    t.load();
    t.editor().go_to(1, 6);
    t.editor().edit_changed(plain_text(GetParam().code));
    if (!GetParam().accepted)
        p.dialogs.expect_message(
            "Plane  1: the discontinuity code must be a whole number from 0 to  2 (the number of discontinuities).");
    t.continue_build();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(t.closed(), GetParam().accepted);
    EXPECT_EQ(p.st->plane_discontinuity(1), GetParam().accepted ? GetParam().code : 0.0f);
    EXPECT_EQ(p.st->pending_action, GetParam().accepted ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Codes, WedgeCodes,
                         ::testing::Values(CodeCase{"None", 0, true}, CodeCase{"Last", 2, true},
                                           CodeCase{"Fraction", 1.5f, false}, CodeCase{"Negative", -1, false},
                                           CodeCase{"BeyondTheCount", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two planes across the grid (Y 0..100, 10 apart): plane 1 through (0, 50, 10)
// dipping 45 degrees toward -Y (Z = Y - 40) with discontinuity 1, plane 2
// horizontal at Z 5 with none. They meet at Y 45.
void two_planes(WedgePlanesTable& t) {
    type_plane(t, {0, 50, 10, 45, 0, 1});
    type_plane(t, {0, 0, 5, 0, 0, 0});
    t.delete_plane();  // the blank row the last Tab appended
}

struct ChainCase {
    const char* name;
    std::int16_t pending_action;
    int rows;
    std::int16_t surface_type;
    bool single_trial, grid, autos;
    int rotation;  // 1 enabled, 0 disabled, -1 untouched
    const char* picser_caption;
    bool isometry;
    int help;
};

class WedgeChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(WedgeChains, ContinueBuildsTheSurfaceAndSetsTheSolveMenu) {
    const ChainCase& c = GetParam();
    ParamsProject p(test::GridSpec{c.rows, 11, 0, c.rows > 1 ? 20.0f : 0.0f, 0, 100}, 1, 30);
    const int ns = p.st->surface_count;
    // What the window before it built (ellipsoid or general surface): Z 7 everywhere.
    for (int i = 1; i <= c.rows; ++i)
        for (int j = 1; j <= 11; ++j) p.st->surface_elevation(i, j, ns) = 7;
    p.st->pending_action = c.pending_action;
    WedgePlanesTable t(*p.st);
    t.load();
    p.dialogs.expect_help(c.help);
    t.help();
    two_planes(t);
    t.continue_build();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(p.st->surface_type, c.surface_type);
    EXPECT_EQ(p.st->sliding_surface_defined, kTrue);
    EXPECT_EQ(p.st->pending_action, kPendingNone);
    EXPECT_TRUE(p.main.solve_menu_enabled);
    EXPECT_EQ(p.main.solve_single_trial_enabled, c.single_trial);
    EXPECT_EQ(p.main.menu_items["gridsearchsolv"], c.grid);
    EXPECT_EQ(p.main.menu_items["autosearchsolv"], c.autos);
    if (c.rotation < 0) {
        EXPECT_EQ(p.main.menu_items.count("Rotation_angle"), 0u);
    } else {
        EXPECT_EQ(p.main.menu_items["Rotation_angle"], c.rotation == 1);
    }
    EXPECT_EQ(p.views.window_caption(ViewWindow::PicSer), c.picser_caption);
    ASSERT_FALSE(p.views.calls.empty());
    EXPECT_EQ(p.views.calls.back(),
              c.isometry ? "draw_isometry " + std::to_string(ns) : std::string("draw_longitudinal_section"));
    if (!c.isometry) {
        EXPECT_EQ(p.views.window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
    }

    // Both sides of the planes' intersection (Y 45): Y 40 lies on the
    // horizontal plane (Z 5), Y 50 on the dipping one (Z 10) with its
    // discontinuity; far up the dip the ground (30) caps it. Over a surface
    // built before (Z 7) the composite keeps the higher of the two.
    const bool over = c.surface_type != kSurfaceWedge;
    const float at40 = over ? 7.0f : 5.0f;
    for (int i = 1; i <= c.rows; ++i) {
        EXPECT_FLOAT_EQ(p.st->surface_elevation(i, 5, ns), at40) << "row " << i;
        // Row by row the plane is level across X only to the program's value of
        // pi (3.1415 for the strike): a few ten-thousandths.
        EXPECT_NEAR(p.st->surface_elevation(i, 6, ns), 10.0f, 0.002);
        EXPECT_FLOAT_EQ(p.st->surface_elevation(i, 11, ns), 30.0f);
        EXPECT_EQ(p.st->col_discontinuity(i, 6), 1);
        if (!over) {
            EXPECT_EQ(p.st->col_discontinuity(i, 5), 0);
        }
        // Degrees become radians with pi taken as 3.14: 45 degrees is 0.785.
        EXPECT_NEAR(p.st->col_base_inclination_y(i, 6), 0.785, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WedgeChains,
    ::testing::Values(
        ChainCase{"PlainWedge3D", kPendingNone, 3, kSurfaceWedge, true, false, false, 1, "", true, kTopicWedgePlanes},
        ChainCase{"PlainWedge2D", kPendingNone, 1, kSurfaceWedge, true, false, false, -1, "", false, kTopicWedgePlanes},
        ChainCase{"CompositeSurface3D", kPendingCompositeEllipsoid, 3, kSurfaceCompositeEllipsoid, true, false, false,
                  1, "", true, kTopicCompositeSurfaces},
        ChainCase{"CompositeSurface2D", kPendingCompositeEllipsoid, 1, kSurfaceCompositeEllipsoid, true, false, false,
                  -1, "", false, kTopicCompositeSurfaces},
        ChainCase{"CompositeGeneral", kPendingCompositeGeneral, 3, kSurfaceCompositeGeneral, true, false, false, -1, "",
                  true, kTopicCompositeGeneralWedge},
        ChainCase{"CompositeGridSearch", kPendingCompositeGridSearch, 3, kSurfaceCompositeEllipsoid, false, true, false,
                  0, "COMPOSITE GRID-SEARCH", true, kTopicCompositeSurfaces},
        ChainCase{"CompositeAutoSearch", kPendingCompositeAutoSearch, 1, kSurfaceCompositeEllipsoid, false, false, true,
                  0, "COMPOSITE AUTO-SEARCH", false, kTopicCompositeSurfaces}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WedgeTable, CancelKeepsThePlanesAndTheSurface) {
    ParamsProject p;
    p.st->plane_count = 2;
    p.st->plane_dip(2) = 30;
    const int ns = p.st->surface_count;
    p.st->surface_elevation(2, 2, ns) = 12;
    p.st->pending_action = kPendingCompositeGridSearch;
    WedgePlanesTable t(*p.st);
    t.load();
    t.editor().go_to(2, 4);
    t.editor().edit_changed("60");
    t.delete_plane();
    t.cancel();
    EXPECT_EQ(p.st->plane_count, 2);
    EXPECT_EQ(p.st->plane_dip(2), 30.0f);
    EXPECT_EQ(p.st->surface_elevation(2, 2, ns), 12.0f);
    EXPECT_EQ(p.st->pending_action, kPendingNone);
}

}  // namespace
}  // namespace vek

#include "model/project_holds.h"

namespace vek {
namespace {

// Cancel and the close box in a composite chain withdraw the surface built
// before: not while a search runs (the window stays open); outside a chain
// they change nothing and close.
TEST(WedgeTable, GivingUpACompositeChainWaitsForASearch) {
    for (bool close_box : {false, true}) {
        test::ParamsProject p;
        p.st->pending_action = kPendingCompositeEllipsoid;
        p.st->sliding_surface_defined = kTrue;
        p.main.solve_menu_enabled = true;
        WedgePlanesTable t(*p.st);
        t.load();
        p.st->search_running = kTrue;
        p.dialogs.expect_message(kRefusedWhileSearching);
        if (close_box) EXPECT_FALSE(t.close_box());
        else t.cancel();
        EXPECT_FALSE(t.closed());
        EXPECT_EQ(p.st->sliding_surface_defined, kTrue);
        EXPECT_EQ(p.st->pending_action, kPendingCompositeEllipsoid);
        EXPECT_TRUE(p.main.solve_menu_enabled);
        EXPECT_TRUE(p.views.calls.empty());
        EXPECT_EQ(p.dialogs.verify(), "");
        p.st->search_running = kFalse;
        t.cancel();
        EXPECT_TRUE(t.closed());
        EXPECT_EQ(p.st->sliding_surface_defined, kFalse);
    }
    test::ParamsProject p;  // a plain wedge: Cancel changes nothing, even under a search
    WedgePlanesTable t(*p.st);
    t.load();
    p.st->search_running = kTrue;
    EXPECT_TRUE(t.close_box());
    p.st->search_running = kFalse;
    EXPECT_EQ(p.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
