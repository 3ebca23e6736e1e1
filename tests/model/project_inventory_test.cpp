// The inventory of the windows that keep a copy of the project: what each one
// holds, what it refuses while it holds it, and that a replaced project voids
// every window's hold.
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/project_holds.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

// Worked out from what each window's copy holds: the windows whose copy has a Y
// coordinate (Mirror moves every Y), the one window that builds a sliding
// surface of its own from the sections, and the holds kept from before.
struct Expected {
    Holder holder;
    const char* window;
    Changes refuses;
};
const Expected kExpected[] = {
    {Holder::Search, "", kAllChanges},
    {Holder::Solution, "", kAllChanges},
    {Holder::MaterialEditor, window_names::kMaterialEditor, kRenumberMaterials | kChangeNames},
    {Holder::SectionEditor, window_names::kSectionEditor, kRenumberSurfaces | kRenumberSections | kGeometry},
    {Holder::WedgePlanes, window_names::kWedgePlanes, kRenumberDiscontinuities | kGeometry},
    {Holder::SlidingSurfaceEditor, window_names::kSectionEditor, kSlidingSurface},
    {Holder::ExternalForces, window_names::kExternalForces, kGeometry},
    {Holder::TensionCrack, window_names::kTensionCrack, kGeometry},
    {Holder::Interpolation, window_names::kInterpolation, kGeometry},
    {Holder::ControlParameters, window_names::kControlParameters, kGeometry},
    {Holder::SingleEllipsoid, window_names::kSingleEllipsoid, kGeometry | kEllipsoidSetup},
    {Holder::GridSearchSetup, window_names::kGridSearchSetup, kGeometry | kEllipsoidSetup},
    {Holder::AutoSearchSetup, window_names::kAutoSearchSetup, kGeometry | kEllipsoidSetup},
    {Holder::SectionPositions, window_names::kSectionPositions, 0},
    {Holder::RotationAngle, window_names::kRotationAngle, 0},
    // Discontinuity 1 is the field's and wedge plane 1's: not renumbered, nor
    // its code stored by the wedge planes window, under it.
    {Holder::DiscontinuityField, window_names::kDiscontinuityField, kGeometry | kRenumberDiscontinuities | kPlaneCodes},
    // What is typed in a cell is a copy until the cell is left.
    {Holder::LayerSurfaces, window_names::kLayerSurfaces, 0},
    {Holder::PiezoSurfaces, window_names::kPiezoSurfaces, 0},
    // Its Continue reads its grid file again, Y range and all.
    {Holder::GeneralSurface, window_names::kGeneralSurface, kGeometry},
};

constexpr Changes kEachChange[] = {kEditProject,       kRebuildSurfaces, kRenumberSurfaces, kRenumberSections,
                                   kRenumberMaterials, kChangeNames,     kReplaceProject,   kRenumberDiscontinuities,
                                   kGeometry,          kSlidingSurface,  kEllipsoidSetup,   kPlaneCodes};

TEST(ProjectInventory, EveryHolderWithWhatItHoldsAndRefuses) {
    static_assert(std::size(kExpected) == kHolderCount);
    for (int i = 0; i < kHolderCount; ++i) {
        const Expected& x = kExpected[i];
        const HolderEntry& e = holder_entries()[i];
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.holder, x.holder);
        EXPECT_EQ(&holder_entry(x.holder), &e);
        EXPECT_STREQ(e.window, x.window);
        EXPECT_EQ(e.holds, x.refuses);
        EXPECT_NE(std::string(e.what), "");
        for (Changes c : kEachChange) {
            const bool refused = (x.refuses & c) != 0;
            EXPECT_EQ(hold_answer(x.holder, c), refused ? HoldAnswer::Refused : HoldAnswer::Allowed) << c;
            const std::string message = refusal_message(x.holder, c);
            EXPECT_EQ(message.empty(), !refused) << c;
            // A window's refusal names it and how to release it.
            if (refused && *x.window)
                EXPECT_NE(message.find("Close it with Continue or Cancel"), std::string::npos) << message;
        }
        // A project replaced is no change a window refuses: its hold goes with it.
        if (*x.window) EXPECT_EQ(hold_answer(x.holder, kReplaceProject), HoldAnswer::Allowed);
    }
}

TEST(ProjectInventory, TheWindowsNamedAreFoundByName) {
    std::set<std::string> names;
    for (const Expected& x : kExpected)
        if (*x.window) names.insert(x.window);
    for (const std::string& n : names) {
        const HolderEntry* e = holder_of_window(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(std::string(e->window), n);
        EXPECT_FALSE(window_holds_nothing(n)) << n;
        EXPECT_TRUE(window_changes_project(n)) << n;
    }
    for (const char* n :
         {window_names::kSectionView, window_names::kSearchPicture, window_names::kSearchInfo, window_names::kHelp}) {
        EXPECT_TRUE(window_holds_nothing(n)) << n;
        EXPECT_FALSE(window_changes_project(n)) << n;
    }
    EXPECT_EQ(holder_of_window(""), nullptr);
    EXPECT_EQ(holder_of_window("no_such_window"), nullptr);
}

// Every window of the program is either a holder of the inventory or one that
// holds nothing, never both and never neither; a name that is no window of the
// program (a misspelling) is not taken to hold nothing: it may change anything.
TEST(ProjectInventory, EveryWindowNameIsKnownOneWayAndAnUnknownNameFailsClosed) {
    for (const char* n : window_names::kAll) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(window_names::is_window_name(n));
        EXPECT_NE(holder_of_window(n) != nullptr, window_holds_nothing(n));
    }
    for (const HolderEntry* e = holder_entries(); e != holder_entries() + kHolderCount; ++e)
        if (*e->window) EXPECT_TRUE(window_names::is_window_name(e->window)) << e->window;
    std::set<std::string> distinct(std::begin(window_names::kAll), std::end(window_names::kAll));
    EXPECT_EQ(distinct.size(), std::size(window_names::kAll));
    for (const char* n : {"vek_wedgg", "VEK_mat", "vek_field", "", "vek_AMain"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(window_names::is_window_name(n));
        EXPECT_EQ(holder_of_window(n), nullptr);
        EXPECT_FALSE(window_holds_nothing(n));
        EXPECT_TRUE(window_changes_project(n));
    }
}

// Mirror while the external forces window holds its copy: refused, naming the
// window; the same window's own Continue is not refused by its own hold.
TEST(ProjectInventory, AWindowIsNamedInItsRefusalAndNotRefusedByItself) {
    auto st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    declare_window_hold(*st, window_names::kExternalForces);
    EXPECT_TRUE(holds(*st, Holder::ExternalForces));
    dialogs.expect_message(
        "The External Forces window is open. Close it with Continue or Cancel before mirroring the model.");
    EXPECT_FALSE(may_change(*st, kEditProject | kGeometry));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(may_change(*st, kEditProject | kGeometry, Holder::ExternalForces));
    release_window_hold(*st, window_names::kExternalForces);
    EXPECT_FALSE(holds(*st, Holder::ExternalForces));
    EXPECT_TRUE(may_change(*st, kGeometry));
    st->services = Services{};
}

// File > New (or Open) replaces the project: every window's hold declared on
// the old one is void (it refuses nothing of the new project, and is known to
// be replaced); a run's is not.
TEST(ProjectInventory, AReplacedProjectVoidsEveryWindowsHold) {
    for (const HolderEntry* e = holder_entries(); e != holder_entries() + kHolderCount; ++e) {
        SCOPED_TRACE(e->caption);
        auto st = std::make_unique<State>();
        declare_hold(*st, e->holder);
        EXPECT_TRUE(holds(*st, e->holder));
        EXPECT_FALSE(hold_replaced(*st, e->holder));
        clear_data_set(*st);
        const bool run = *e->window == '\0';
        EXPECT_EQ(holds(*st, e->holder), run);
        EXPECT_EQ(hold_replaced(*st, e->holder), !run);
        EXPECT_EQ(may_change_quietly(*st, kAllChanges), !run);
        // Declared again on the new project (the window loaded again), it holds.
        declare_hold(*st, e->holder);
        EXPECT_TRUE(holds(*st, e->holder));
        EXPECT_FALSE(hold_replaced(*st, e->holder));
        release_hold(*st, e->holder);
        EXPECT_FALSE(holds(*st, e->holder));
        EXPECT_FALSE(hold_replaced(*st, e->holder));
    }
}

TEST(ProjectInventory, OnlyHelpAndZoomingOnlyShow) {
    for (const char* c : {"help", "zoom", "zoomin", "zoomout", "fittoscreen"})
        EXPECT_TRUE(window_command_only_shows(c)) << c;
    for (const char* c : {"continue", "cancel", "add", "delete", "Command1", "", "Help"})
        EXPECT_FALSE(window_command_only_shows(c)) << c;
}

TEST(ProjectInventory, AReplacedHoldsMessageNamesTheWindow) {
    EXPECT_EQ(replaced_hold_message(Holder::WedgePlanes),
              "The project was replaced while the Wedge Planes window was open: it is closed, and nothing of it "
              "is stored.");
    EXPECT_EQ(replaced_hold_message(Holder::SectionEditor),
              "The project was replaced while the cross-section editor was open: it is closed, and nothing of it "
              "is stored.");
}

}  // namespace
}  // namespace vek
