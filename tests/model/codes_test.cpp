// The named codes keep the integers the project state holds: the views, the
// window chains and the cells of the set-up records.
#include <string>

#include <gtest/gtest.h>

#include "model/setup_records.h"
#include "model/state.h"
#include "model/view_codes.h"

namespace vek {
namespace {

// Each entry pairs a constant with the integer the state keeps for it. The name is streamed into
// the failure message, so a mismatch points at the constant that moved.
struct Code {
    const char* name;
    int value;
    int stored;
};

// Each constant is compared with its fixed integer. View and pending codes count from 0, where 0
// means none. Record cells count from 1. Renumbering any constant, or inserting one in the middle
// of a group, fails here.
TEST(Codes, KeepTheStoredIntegers) {
    const Code codes[] = {
        // view_code
        {"no view", kViewNone, 0},
        {"longitudinal section", kViewLongitudinalSection, 1},
        {"lateral section", kViewLateralSection, 2},
        {"ellipsoid set-up", kViewEllipsoidSetup, 3},
        {"solution plot", kViewSolutionPlot, 4},
        {"isometry", kViewIsometry, 5},
        {"plan", kViewPlan, 6},
        {"grid-search set-up", kViewGridSearchSetup, 7},
        {"auto-search set-up", kViewAutoSearchSetup, 8},
        {"grid search", kViewGridSearch, 9},
        {"auto search", kViewAutoSearch, 10},
        // pending_action
        {"no chain", kPendingNone, 0},
        {"control parameters", kPendingControlParameters, 1},
        {"new data set", kPendingNewDataSet, 2},
        {"composite surface", kPendingCompositeEllipsoid, 3},
        {"composite general/wedge", kPendingCompositeGeneral, 4},
        {"composite grid search", kPendingCompositeGridSearch, 5},
        {"composite auto search", kPendingCompositeAutoSearch, 6},
        {"general surface", kPendingGeneralSurface, 7},
        // ellipsoid_record
        {"ellipsoid centre X", kEllipsoidCentreX, 1},
        {"ellipsoid centre Y", kEllipsoidCentreY, 2},
        {"ellipsoid centre Z", kEllipsoidCentreZ, 3},
        {"ellipsoid tangent plane", kEllipsoidTangentElevation, 4},
        {"ellipsoid aspect ratio", kEllipsoidAspectRatio, 5},
        // grid_search_record
        {"grid centre X", kGridCentreX, 1},
        {"grid upper-left Y", kGridUpperLeftY, 2},
        {"grid upper-left Z", kGridUpperLeftZ, 3},
        {"grid tangent plane", kGridTangentElevation, 4},
        {"grid aspect ratio", kGridAspectRatio, 5},
        {"grid lower-right Y", kGridLowerRightY, 6},
        {"grid lower-right Z", kGridLowerRightZ, 7},
        {"grid tangent spacing", kGridTangentSpacing, 8},
        {"grid points in Y", kGridPointsY, 9},
        {"grid points in Z", kGridPointsZ, 10},
        {"grid common point Y", kGridCommonPointY, 11},
        {"grid common point Z", kGridCommonPointZ, 12},
        // auto_search_record
        {"auto centre X", kAutoCentreX, 1},
        {"auto starting Y", kAutoStartY, 2},
        {"auto starting Z", kAutoStartZ, 3},
        {"auto centre spacing", kAutoCentreSpacing, 4},
        {"auto tangent plane", kAutoTangentElevation, 5},
        {"auto tangent spacing", kAutoTangentSpacing, 6},
        {"auto aspect ratio", kAutoAspectRatio, 7},
        {"auto common point Y", kAutoCommonPointY, 8},
        {"auto common point Z", kAutoCommonPointZ, 9},
    };
    // EXPECT rather than ASSERT, so a single run reports every mismatched code and does not stop
    // at the first one.
    for (const Code& c : codes) EXPECT_EQ(c.value, c.stored) << c.name;
}

// `decltype(...)::upper()` reads the top index of each record field's array type. A cell added
// without widening the array, or an array widened without a new last cell, fails here. For
// example, the grid record's last cell, kGridCommonPointZ, is 12, so its array must end at index
// 12.
TEST(Codes, TheLastCellOfEachRecordIsTheLastIndexOfItsArray) {
    EXPECT_EQ(kEllipsoidAspectRatio, decltype(State::ellipsoid_record)::upper());
    EXPECT_EQ(kGridCommonPointZ, decltype(State::grid_search_record)::upper());
    EXPECT_EQ(kAutoCommonPointZ, decltype(State::auto_search_record)::upper());
}

// Every view code from 0 to 10 and every pending action from 0 to 7 is tried. Only codes 3, 7 and
// 8 count as set-up views, which by the table above are the ellipsoid, grid-search and auto-search
// set-ups. Only actions 3 to 6, the four composite chains, count as composite. Values outside
// these ranges are not tried.
TEST(Codes, SetUpViewsAndCompositeChains) {
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(is_setup_view(code), code == 3 || code == 7 || code == 8) << "view_code " << code;
    for (int action = 0; action <= 7; ++action)
        EXPECT_EQ(is_composite_chain(action), action >= 3 && action <= 6) << "pending_action " << action;
}

}  // namespace
}  // namespace vek
