// The one rule for who may change the project: the table of holders against
// changes, and the routine the commands ask.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/project_holds.h"
#include "model/state.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

constexpr Changes kEveryChange[] = {kEditProject,       kRebuildSurfaces, kRenumberSurfaces, kRenumberSections,
                                    kRenumberMaterials, kChangeNames,     kReplaceProject,   kRenumberDiscontinuities};
constexpr int kChangeCount = static_cast<int>(std::size(kEveryChange));

const char* name_of(Changes c) {
    switch (c) {
    case kEditProject: return "edit";
    case kRebuildSurfaces: return "rebuild";
    case kRenumberSurfaces: return "renumber surfaces";
    case kRenumberSections: return "renumber sections";
    case kRenumberMaterials: return "renumber materials";
    case kChangeNames: return "names";
    case kReplaceProject: return "replace";
    case kRenumberDiscontinuities: return "renumber discontinuities";
    }
    return "?";
}

// Holders against changes, in the order of kEveryChange: the refusal, or null
// where the change is allowed. A run refuses every change; each window refuses
// what would leave its copy stale, and nothing else.
constexpr const char* S = kRefusedWhileSearching;
constexpr const char* R = kRefusedWhileRunning;
constexpr const char* M = kMaterialCopyHeldMessage;
constexpr const char* N = kMaterialNamesHeldMessage;
constexpr const char* X = kSectionCopyHeldMessage;
constexpr const char* W = kWedgeCopyHeldMessage;
// The field names discontinuity 1 as its own and wedge plane 1's.
constexpr const char* F =
    "The Discontinuity Field window is open. Close it with Continue or Cancel before deleting or inserting "
    "discontinuities between others.";
struct Row {
    Holder holder;
    const char* refusal[kChangeCount];
};
//                       edit     rebuild  surfaces sections materials names  replace  discont.
const Row kTable[] = {
    {Holder::Search, {S, S, S, S, S, S, S, S}},
    {Holder::Solution, {R, R, R, R, R, R, R, R}},
    // The material editor's Continue finds a replaced project and stores nothing;
    // it makes the discontinuities' renumbering itself.
    {Holder::MaterialEditor, {nullptr, nullptr, nullptr, nullptr, M, N, nullptr, nullptr}},
    // The cross-section editor closes with a replaced project.
    {Holder::SectionEditor, {nullptr, nullptr, X, X, nullptr, nullptr, nullptr, nullptr}},
    {Holder::WedgePlanes, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, W}},
    // The other windows hold parts none of these changes touch (the geometry
    // that Mirror moves, the sliding surface): see project_inventory_test.cpp.
    {Holder::SlidingSurfaceEditor, {}},
    {Holder::ExternalForces, {}},
    {Holder::TensionCrack, {}},
    {Holder::Interpolation, {}},
    {Holder::ControlParameters, {}},
    {Holder::SingleEllipsoid, {}},
    {Holder::GridSearchSetup, {}},
    {Holder::AutoSearchSetup, {}},
    {Holder::SectionPositions, {}},
    {Holder::RotationAngle, {}},
    {Holder::DiscontinuityField, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, F}},
    {Holder::LayerSurfaces, {}},
    {Holder::PiezoSurfaces, {}},
    {Holder::GeneralSurface, {}},
};

TEST(ProjectHolds, TheTableOfHoldersAgainstChanges) {
    static_assert(std::size(kTable) == kHolderCount);
    for (const Row& r : kTable)
        for (int k = 0; k < kChangeCount; ++k) {
            const Changes change = kEveryChange[k];
            const char* refusal = r.refusal[k];
            SCOPED_TRACE(std::string("holder ") + std::to_string(static_cast<int>(r.holder)) + ", " + name_of(change));
            const bool refused = refusal != nullptr;
            EXPECT_EQ(hold_answer(r.holder, change), refused ? HoldAnswer::Refused : HoldAnswer::Allowed);
            EXPECT_EQ(refusal_message(r.holder, change), refused ? refusal : "");

            // The routine: the holder in force alone.
            auto st = std::make_unique<State>();
            ScriptedDialogs dialogs;
            st->services.dialogs = &dialogs;
            EXPECT_TRUE(may_change(*st, change));  // nothing held
            declare_hold(*st, r.holder);
            EXPECT_TRUE(holds(*st, r.holder));
            if (refused) dialogs.expect_message(refusal);
            EXPECT_EQ(may_change(*st, change), !refused);
            EXPECT_EQ(may_change_quietly(*st, change), !refused);
            EXPECT_EQ(dialogs.verify(), "");
            release_hold(*st, r.holder);
            EXPECT_TRUE(may_change(*st, change));
            st->services = Services{};
        }
}

TEST(ProjectHolds, ACommandNamingSeveralChangesIsRefusedByAnyHolderOfOne) {
    EXPECT_EQ(hold_answer(Holder::SectionEditor, kRenumberSurfaces | kRenumberMaterials), HoldAnswer::Refused);
    EXPECT_EQ(hold_answer(Holder::MaterialEditor, kRenumberSurfaces | kRenumberMaterials), HoldAnswer::Refused);
    EXPECT_EQ(refusal_message(Holder::MaterialEditor, kRenumberMaterials | kChangeNames), kMaterialCopyHeldMessage);
    for (Holder h :
         {Holder::Search, Holder::Solution, Holder::MaterialEditor, Holder::SectionEditor, Holder::WedgePlanes})
        EXPECT_EQ(hold_answer(h, 0), HoldAnswer::Allowed);  // a command that changes nothing
}

TEST(ProjectHolds, ARunIsNamedBeforeAWindowAndOneMessageIsShown) {
    auto st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    declare_hold(*st, Holder::SectionEditor);
    declare_hold(*st, Holder::MaterialEditor);
    st->search_running = kTrue;
    dialogs.expect_message(kRefusedWhileSearching, MessageButtons::Ok, MessageAnswer::Ok);
    EXPECT_FALSE(may_change(*st, kRenumberSurfaces | kRenumberMaterials));
    st->search_running = kFalse;
    dialogs.expect_message(kMaterialCopyHeldMessage);
    EXPECT_FALSE(may_change(*st, kRenumberSurfaces | kRenumberMaterials));
    EXPECT_EQ(dialogs.verify(), "");
    st->services = Services{};
}

TEST(ProjectHolds, AWindowsHoldLastsFromItsMakingToItsRelease) {
    auto st = std::make_unique<State>();
    {
        ProjectHold hold(*st, Holder::MaterialEditor);
        EXPECT_TRUE(holds(*st, Holder::MaterialEditor));
        EXPECT_FALSE(may_change_quietly(*st, kRenumberMaterials));
        hold.release();
        EXPECT_FALSE(holds(*st, Holder::MaterialEditor));
        EXPECT_TRUE(may_change_quietly(*st, kRenumberMaterials));
    }
    {
        ProjectHold hold(*st, Holder::SectionEditor);
        EXPECT_TRUE(holds(*st, Holder::SectionEditor));
    }
    EXPECT_FALSE(holds(*st, Holder::SectionEditor));  // released when it goes
    {
        ProjectHold hold(*st, Holder::WedgePlanes, false);  // declared later, at the window's load
        EXPECT_FALSE(holds(*st, Holder::WedgePlanes));
        hold.declare();
        EXPECT_TRUE(holds(*st, Holder::WedgePlanes));
    }
    EXPECT_FALSE(holds(*st, Holder::WedgePlanes));
}

}  // namespace
}  // namespace vek
