// The discontinuity field (which nodes lie in it, Continue and Cancel) and the
// rotation angle window (the arrow's geometry, the limit step and its
// half-even spin value, OK and Cancel).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/view_codes.h"
#include "params/discontinuity_field.h"
#include "params/rotation_angle.h"
#include "params_fixture.h"

namespace vek {
namespace {

using test::GridSpec;
using test::ParamsProject;

// ---- the field ----------------------------------------------------------------------

struct NodeCase {
    float x, y;
    bool one_row;
    bool in;
};

TEST(FieldBoundary, LowerLimitsAndTheUpperYAreExclusiveTheUpperXInclusive) {
    // The field X 0..20, Y 0..20.
    const NodeCase cases[] = {
        {10, 10, false, true}, {0, 10, false, false},  {20, 10, false, true},     {21, 10, false, false},
        {10, 0, false, false}, {10, 20, false, false}, {10, 19.99f, false, true}, {-5, 10, true, true},
        {-5, 20, true, false}, {-5, 0, true, false},
    };
    // Each case uses the field X 0..20, Y 0..20. On one row X -5 still counts as inside, so only Y
    // decides there, and the same Y bounds hold: 0 and 20 are out.
    for (const NodeCase& c : cases)
        EXPECT_EQ(in_discontinuity_field(c.x, c.y, 0, 20, 0, 20, c.one_row), c.in)
            << "X " << c.x << " Y " << c.y << (c.one_row ? " one row" : "");
}

// Types the four limits (X low, X high, Y low, Y high), Down after each.
void type_limits(DiscontinuityFieldTable& t, std::initializer_list<const char*> texts) {
    // Each text goes into the current cell and Down moves on, so the texts fill cells 1 to 4 in
    // order. Fewer texts fill only the first cells.
    for (const char* text : texts) {
        t.editor().edit_changed(text);
        t.editor().key_down(TableKey::Down);
    }
}

// Sums the codes rather than counting nonzero ones. The sum equals the node count only while every
// code is 0 or 1.
int nodes_in_field(const State& st) {
    int n = 0;
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int j = 1; j <= st.grid_cols; ++j) n += st.col_discontinuity(i, j);
    return n;
}

TEST(FieldTable, OnAThreeByThreeGridTwoNodesLieInTheField) {
    ParamsProject p(GridSpec{3, 3, 0, 20, 0, 20}, 1);
    p.st->col_discontinuity(1, 1) = 1;  // an older assignment, replaced
    DiscontinuityFieldTable t(*p.st);
    t.load();
    type_limits(t, {"0", "20", "0", "20"});
    EXPECT_EQ(t.editor().current_item(), 4) << "Down on the fourth row stays there";
    p.dialogs.expect_message(kFieldDefinedMessage);
    t.continue_field();
    EXPECT_EQ(p.dialogs.verify(), "");
    // Nodes lie at 0, 10 and 20 on each axis. X 10 and 20 pass the (0, 20] test and only Y 10
    // passes (0, 20), so two nodes are in. The earlier code at (1,1), which is X 0, Y 0, is
    // cleared.
    EXPECT_EQ(nodes_in_field(*p.st), 2);
    EXPECT_EQ(p.st->col_discontinuity(2, 2), 1);  // X 10, Y 10
    EXPECT_EQ(p.st->col_discontinuity(3, 2), 1);  // X 20, Y 10
    // Continue also leaves one plane, on discontinuity 1, and stores the typed limits.
    EXPECT_EQ(p.st->plane_count, 1);
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(p.st->field_x_high, 20.0f);
    EXPECT_TRUE(t.closed());
}

// Limits at map coordinates show whole in their cells (seven digits would
// show 5123400 and 345600.2) and a Continue with nothing typed keeps them.
TEST(FieldTable, MapCoordinateLimitsShowWholeAndStayAsTheyWere) {
    ParamsProject p(GridSpec{3, 3, 5123400.5f, 5123420.5f, 345600.25f, 345620.25f}, 1);
    p.st->field_x_low = 5123400.5f;
    p.st->field_x_high = 5123410.5f;
    p.st->field_y_low = 345600.25f;
    p.st->field_y_high = 345610.75f;
    DiscontinuityFieldTable t(*p.st);
    t.load();
    // A cell shows the full value. A non-negative value gets a leading space, while the "-1" below
    // has none.
    EXPECT_EQ(t.editor().cell_text(1), " 5123400.5");
    EXPECT_EQ(t.editor().cell_text(2), " 5123410.5");
    EXPECT_EQ(t.editor().cell_text(3), " 345600.25");
    EXPECT_EQ(t.editor().cell_text(4), " 345610.75");
    // Nothing is typed, so Continue reads back the loaded texts, and each limit compares equal to
    // the float it started as.
    p.dialogs.expect_message(kFieldDefinedMessage);
    t.continue_field();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_EQ(p.st->field_x_low, 5123400.5f);
    EXPECT_EQ(p.st->field_x_high, 5123410.5f);
    EXPECT_EQ(p.st->field_y_low, 345600.25f);
    EXPECT_EQ(p.st->field_y_high, 345610.75f);
}

TEST(FieldTable, OnOneRowTheXLimitsAreIgnored) {
    ParamsProject p(GridSpec{1, 5, 0, 0, 0, 40}, 1);
    DiscontinuityFieldTable t(*p.st);
    t.load();
    type_limits(t, {"50", "60", "5", "30"});  // Y 10, 20 and 30: 30 is out
    p.dialogs.expect_message(kFieldDefinedMessage);
    t.continue_field();
    // The X limits 50..60 exclude X 0, yet two nodes count, so X is not tested on one row. Columns
    // 2 and 3 (Y 10 and 20) pass the exclusive (5, 30) test; Y 30 does not.
    EXPECT_EQ(nodes_in_field(*p.st), 2);
    EXPECT_EQ(p.st->col_discontinuity(1, 2), 1);
    EXPECT_EQ(p.st->col_discontinuity(1, 3), 1);
}

TEST(FieldTable, TheDefaultLimitsGiveNoFieldAndALongerPlaneListStays) {
    ParamsProject p(GridSpec{3, 3, 0, 20, 0, 20}, 2);
    p.st->plane_count = 3;
    p.st->plane_discontinuity(1) = 2;
    p.st->plane_dip(1) = 40;
    p.st->col_discontinuity(2, 2) = 2;
    DiscontinuityFieldTable t(*p.st);
    // Nothing is typed. The loaded limits select no node, and the old code 2 at (2,2) is cleared.
    t.load();
    p.dialogs.expect_message(kFieldDefinedMessage);
    t.continue_field();
    EXPECT_EQ(nodes_in_field(*p.st), 0);
    // Only plane 1's discontinuity is rewritten, to 1. plane_count stays 3 and plane 1 keeps its
    // dip of 40.
    EXPECT_EQ(p.st->plane_count, 3);
    EXPECT_EQ(p.st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(p.st->plane_dip(1), 40.0f);
}

TEST(FieldTable, WithoutADiscontinuityContinueIsRefused) {
    ParamsProject p(GridSpec{3, 3, 0, 20, 0, 20}, 0);
    p.st->col_discontinuity(2, 2) = 0;
    DiscontinuityFieldTable t(*p.st);
    t.load();
    type_limits(t, {"0", "20", "0", "20"});
    // With no discontinuity, Continue shows the refusal and the window stays open. Nodes, planes
    // and limits are all left unset.
    p.dialogs.expect_message(kNoDiscontinuityForField);
    t.continue_field();
    EXPECT_EQ(p.dialogs.verify(), "");
    EXPECT_FALSE(t.closed());
    EXPECT_EQ(nodes_in_field(*p.st), 0);
    EXPECT_EQ(p.st->plane_count, 0);
    EXPECT_EQ(p.st->field_x_high, 0.0f);
}

TEST(FieldTable, CancelKeepsTheRectangleAndEndsTheChain) {
    ParamsProject p(GridSpec{3, 3, 0, 20, 0, 20}, 1);
    p.st->field_x_low = -1;
    p.st->field_y_high = 15;
    p.st->pending_action = kPendingGeneralSurface;
    DiscontinuityFieldTable t(*p.st);
    t.load();
    EXPECT_EQ(t.editor().cell_text(1), "-1");
    EXPECT_EQ(t.editor().cell_text(4), " 15");
    type_limits(t, {"3", "4"});
    t.cancel();
    // Neither typed 3 nor 4 is stored. Cancel also sets pending_action to kPendingNone, which ends
    // the chain.
    EXPECT_EQ(p.st->field_x_low, -1.0f);
    EXPECT_EQ(p.st->field_x_high, 0.0f);
    EXPECT_EQ(p.st->pending_action, kPendingNone);
    // A fresh window loads the stored rectangle, which Cancel left unchanged.
    DiscontinuityFieldTable again(*p.st);
    again.load();
    EXPECT_EQ(again.editor().cell_text(1), "-1");
}

// ---- the rotation arrow ------------------------------------------------------------

const ArrowGeometry kLaidOut = arrow_geometry(kRotationBox, kRotationShaft, kRotationBarbEndX, kRotationBarbEndY);

TEST(RotationArrow, GeometryFromTheLaidOutPicture) {
    EXPECT_DOUBLE_EQ(kLaidOut.centre_x, 1162.5);
    EXPECT_DOUBLE_EQ(kLaidOut.centre_y, 3772.5);
    EXPECT_DOUBLE_EQ(kLaidOut.half_length, 600);
    // The barb end (810, 3675) lies 352.5 left of and 97.5 above the centre.
    EXPECT_NEAR(kLaidOut.barb_radius, std::sqrt(352.5 * 352.5 + 97.5 * 97.5), 1e-9);
    EXPECT_NEAR(kLaidOut.barb_radius, 365.74, 0.005);
    // The barb angle is the one whose sine is 90 over the barb radius, so each barb end sits 90
    // off the shaft line: asin(90 / 365.74) is about 14.25 degrees.
    EXPECT_NEAR(kLaidOut.barb_angle, std::asin(90.0 / 365.7355), 1e-6);
    EXPECT_NEAR(kLaidOut.barb_angle * 180 / 3.141592654, 14.25, 0.01);
}

TEST(RotationArrow, AtZeroTheTipPointsTowardNegativeY) {
    const ArrowLines a = rotated_arrow(kLaidOut, 0);
    // At angle 0 the shaft runs level from 1162.5 - 600 to 1162.5 + 600. The barbs start at x1,
    // the tip end, and the head line joins their two ends.
    EXPECT_NEAR(a.shaft.x1, 562.5, 1e-9);
    EXPECT_NEAR(a.shaft.y1, 3772.5, 1e-9);
    EXPECT_NEAR(a.shaft.x2, 1762.5, 1e-9);
    // Barb ends: r cos b = sqrt(r^2 - 90^2) left of the centre, 90 above and below.
    const double back = std::sqrt(352.5 * 352.5 + 97.5 * 97.5 - 90.0 * 90.0);
    EXPECT_NEAR(back, 354.49, 0.005);
    EXPECT_NEAR(a.barb1.x2, 1162.5 - back, 1e-6);
    EXPECT_NEAR(a.barb1.y2, 3772.5 - 90, 1e-6);
    EXPECT_NEAR(a.barb2.x2, 1162.5 - back, 1e-6);
    EXPECT_NEAR(a.barb2.y2, 3772.5 + 90, 1e-6);
    EXPECT_DOUBLE_EQ(a.barb1.x1, a.shaft.x1);
    EXPECT_DOUBLE_EQ(a.head.x1, a.barb1.x2);
    EXPECT_DOUBLE_EQ(a.head.y2, a.barb2.y2);
}

TEST(RotationArrow, APositiveAngleTurnsTheTipUpward) {
    const ArrowLines a = rotated_arrow(kLaidOut, 90);
    EXPECT_NEAR(a.shaft.x1, 1162.5, 1e-6);
    EXPECT_NEAR(a.shaft.y1, 3772.5 - 600, 1e-6);
    // At 90 degrees the tip moves to 600 above the centre, straight over it. At 20 degrees it
    // rises by 600 sin 20, which is about 205.2, so y1 is smaller than the centre's y.
    const ArrowLines b = rotated_arrow(kLaidOut, 20);
    EXPECT_NEAR(b.shaft.y1, 3772.5 - 600 * std::sin(20 * 3.141592654 / 180), 1e-9);
    EXPECT_LT(b.shaft.y1, 3772.5);
}

TEST(RotationArrow, ThePlanBoxKeepsItsCentreAndOneSide) {
    // With extents 50 and 100 the box takes the full width 1215 and a height of 1215 * 50 / 100 =
    // 607.5, centred on y 3772.5. That puts its top at 3468.75 and its left at 1162.5 - 607.5 =
    // 555.
    const Box longer_y = plan_box(kRotationBox, 50, 100);
    EXPECT_DOUBLE_EQ(longer_y.width, 1215);
    EXPECT_DOUBLE_EQ(longer_y.height, 607.5);
    EXPECT_DOUBLE_EQ(longer_y.top, 3772.5 - 303.75);
    EXPECT_DOUBLE_EQ(longer_y.left, 555);
    // With the extents swapped it takes the full height 1095 and a width of 1095 * 50 / 100 =
    // 547.5, centred on x 1162.5.
    const Box longer_x = plan_box(kRotationBox, 100, 50);
    EXPECT_DOUBLE_EQ(longer_x.height, 1095);
    EXPECT_DOUBLE_EQ(longer_x.width, 547.5);
    EXPECT_DOUBLE_EQ(longer_x.left, 1162.5 - 273.75);
    // The triangle's tip is the box's bottom-right corner (1770, 4076.25). Its base stands 180 to
    // the left and spans 85 above and below the bottom edge.
    const Triangle t = y_triangle(longer_y, kRotationTriangleEdge);
    EXPECT_DOUBLE_EQ(t.line3.x2, 1770);
    EXPECT_DOUBLE_EQ(t.line3.y2, 3468.75 + 607.5);
    EXPECT_DOUBLE_EQ(t.line3.x1, 1770 - 180);
    EXPECT_DOUBLE_EQ(t.line3.y1, 4076.25 - 85);
    EXPECT_DOUBLE_EQ(t.line2.y1, 4076.25 + 85);
    EXPECT_DOUBLE_EQ(t.line1.y2, t.line2.y1);
}

// ---- the rotation window ---------------------------------------------------------------

struct LimitCase {
    // The text typed, then the spin value, text and angle expected after limit_step.
    const char* typed;
    int spin;
    const char* shown;
    double angle;
};

TEST(RotationWindow, TheLimitStepRoundsTheSpinValueHalvesToEven) {
    const LimitCase cases[] = {
        {"25", 200, "20", 20},
        {"-30", -200, "-20", -20},
        {"2.25", 22, "2.2", 2.2},
        {"2.75", 28, "2.8", 2.8},
        {"0.04", 0, "0.04", 0.04},
        {"-0.05", 0, "-0.05", -0.05},
        {"", 0, "", 0},
        {"-", 0, "-", 0},
        {".", 0, ".", 0},
        {"20", 200, "20", 20},
        {"-1.5", -15, "-1.5", -1.5},
    };
    // Spin values are tenths of a degree. 25 is clamped to 20, giving spin 200. 2.25 gives 22.5
    // tenths, rounded half to even to 22, and the text becomes 2.2; 2.75 gives 27.5, rounded to
    // 28. Where the spin comes out 0 (0.04, -0.05, empty, a lone sign or point) the text stays as
    // typed, and its angle stays as typed too, 0 for the texts with no number.
    for (const LimitCase& c : cases) {
        ParamsProject p;
        RotationAngleWindow w(*p.st);
        w.load();
        w.text_changed(c.typed);
        EXPECT_EQ(w.shown_angle(), 0) << "typing alone does not turn the arrow";
        w.limit_step();
        EXPECT_EQ(w.spin_value(), c.spin) << c.typed;
        EXPECT_EQ(w.text(), c.shown) << c.typed;
        EXPECT_NEAR(w.shown_angle(), c.angle, 1e-6) << c.typed;
        w.ok();
        // OK stores the shown angle as a float, and no message appears for any case.
        EXPECT_NEAR(p.st->rotation_angle, static_cast<float>(c.angle), 1e-6) << c.typed;
        EXPECT_EQ(p.dialogs.verify(), "") << "no message for " << c.typed;
    }
}

TEST(RotationWindow, TheSpinButtonStepsOneDegreeWithinTheLimits) {
    ParamsProject p;
    RotationAngleWindow w(*p.st);
    w.load();
    w.spin_up();
    EXPECT_EQ(w.text(), "1");
    EXPECT_EQ(w.shown_angle(), 1);
    // One spin_up moves 10 tenths, so 26 steps would reach 260. The value stops at the limit of
    // 200, shown as 20.
    for (int i = 0; i < 25; ++i) w.spin_up();
    EXPECT_EQ(w.spin_value(), 200);
    EXPECT_EQ(w.text(), "20");
    // Forty-five steps down from 200 would reach -250, but the value stops at -200. spin_changed
    // then sets -5 tenths directly.
    for (int i = 0; i < 45; ++i) w.spin_down();
    EXPECT_EQ(w.text(), "-20");
    w.spin_changed(-5);
    EXPECT_EQ(w.text(), "-0.5");
}

TEST(RotationWindow, AStoredAngleShowsWithTheSpinButtonAtZero) {
    ParamsProject p;
    p.st->rotation_angle = 5;
    RotationAngleWindow w(*p.st);
    w.load();
    // The stored 5 shows with a leading space, but the spin button starts at 0. Its first step
    // down gives -1, not 4.
    EXPECT_EQ(w.text(), " 5");
    EXPECT_EQ(w.spin_value(), 0);
    EXPECT_EQ(w.shown_angle(), 5);
    w.spin_down();
    EXPECT_EQ(w.text(), "-1");
    // Cancel leaves the stored 5, even though the text shows -1.
    w.cancel();
    EXPECT_EQ(p.st->rotation_angle, 5.0f);
}

TEST(RotationWindow, OkWithTheLoadedZeroStoresZero) {
    ParamsProject p;
    RotationAngleWindow w(*p.st);
    w.load();
    EXPECT_EQ(w.text(), " 0");
    // The loaded " 0" reads back as 0 when OK is pressed, and OK closes the window.
    w.ok();
    EXPECT_EQ(p.st->rotation_angle, 0.0f);
    EXPECT_TRUE(w.closed());
}

TEST(RotationWindow, TheBoxTakesThePlansProportions) {
    ParamsProject p(GridSpec{3, 11, 0, 50, 0, 100});
    RotationAngleWindow w(*p.st);
    w.load();
    // The grid's X extent (0..50) and Y extent (0..100) give the same box and triangle as plan_box
    // with 50 and 100 above.
    EXPECT_DOUBLE_EQ(w.box().width, 1215);
    EXPECT_DOUBLE_EQ(w.box().height, 607.5);
    EXPECT_DOUBLE_EQ(w.triangle().line3.x2, 1770);
}

}  // namespace
}  // namespace vek
