// The one rule for who may change the project: the table of holders against
// changes, and the routine the commands ask.
#include "model/project_holds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/state.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

constexpr Changes kEveryChange[] = {kEditProject,      kRebuildSurfaces, kRenumberSurfaces, kRenumberSections,
                                    kRenumberMaterials, kChangeNames,     kReplaceProject};

const char* name_of(Changes c) {
    switch (c) {
        case kEditProject: return "edit";
        case kRebuildSurfaces: return "rebuild";
        case kRenumberSurfaces: return "renumber surfaces";
        case kRenumberSections: return "renumber sections";
        case kRenumberMaterials: return "renumber materials";
        case kChangeNames: return "names";
        case kReplaceProject: return "replace";
    }
    return "?";
}

struct Row {
    Holder holder;
    Changes change;
    const char* refusal;  // null: allowed
};

// Holders against changes: a run refuses every change; each window refuses
// what would leave its copy stale, and nothing else.
const Row kTable[] = {
    {Holder::Search, kEditProject, kRefusedWhileSearching},
    {Holder::Search, kRebuildSurfaces, kRefusedWhileSearching},
    {Holder::Search, kRenumberSurfaces, kRefusedWhileSearching},
    {Holder::Search, kRenumberSections, kRefusedWhileSearching},
    {Holder::Search, kRenumberMaterials, kRefusedWhileSearching},
    {Holder::Search, kChangeNames, kRefusedWhileSearching},
    {Holder::Search, kReplaceProject, kRefusedWhileSearching},
    {Holder::Solution, kEditProject, kRefusedWhileRunning},
    {Holder::Solution, kRebuildSurfaces, kRefusedWhileRunning},
    {Holder::Solution, kRenumberSurfaces, kRefusedWhileRunning},
    {Holder::Solution, kRenumberSections, kRefusedWhileRunning},
    {Holder::Solution, kRenumberMaterials, kRefusedWhileRunning},
    {Holder::Solution, kChangeNames, kRefusedWhileRunning},
    {Holder::Solution, kReplaceProject, kRefusedWhileRunning},
    {Holder::MaterialEditor, kEditProject, nullptr},
    {Holder::MaterialEditor, kRebuildSurfaces, nullptr},
    {Holder::MaterialEditor, kRenumberSurfaces, nullptr},
    {Holder::MaterialEditor, kRenumberSections, nullptr},
    {Holder::MaterialEditor, kRenumberMaterials, kMaterialCopyHeldMessage},
    {Holder::MaterialEditor, kChangeNames, kMaterialNamesHeldMessage},
    {Holder::MaterialEditor, kReplaceProject, nullptr},  // its Continue finds the project replaced
    {Holder::SectionEditor, kEditProject, nullptr},
    {Holder::SectionEditor, kRebuildSurfaces, nullptr},
    {Holder::SectionEditor, kRenumberSurfaces, kSectionCopyHeldMessage},
    {Holder::SectionEditor, kRenumberSections, kSectionCopyHeldMessage},
    {Holder::SectionEditor, kRenumberMaterials, nullptr},
    {Holder::SectionEditor, kChangeNames, nullptr},
    {Holder::SectionEditor, kReplaceProject, nullptr},  // the editor is closed with the old project
};

TEST(ProjectHolds, TheTableOfHoldersAgainstChanges) {
    static_assert(std::size(kTable) == kHolderCount * std::size(kEveryChange));
    for (const Row& r : kTable) {
        SCOPED_TRACE(std::string("holder ") + std::to_string(static_cast<int>(r.holder)) + ", " + name_of(r.change));
        const bool refused = r.refusal != nullptr;
        EXPECT_EQ(hold_answer(r.holder, r.change), refused ? HoldAnswer::Refused : HoldAnswer::Allowed);
        EXPECT_EQ(refusal_message(r.holder, r.change), refused ? r.refusal : "");

        // The routine: the holder in force alone.
        auto st = std::make_unique<State>();
        ScriptedDialogs dialogs;
        st->services.dialogs = &dialogs;
        EXPECT_TRUE(may_change(*st, r.change));  // nothing held
        declare_hold(*st, r.holder);
        EXPECT_TRUE(holds(*st, r.holder));
        if (refused) dialogs.expect_message(r.refusal);
        EXPECT_EQ(may_change(*st, r.change), !refused);
        EXPECT_EQ(may_change_quietly(*st, r.change), !refused);
        EXPECT_EQ(dialogs.verify(), "");
        release_hold(*st, r.holder);
        EXPECT_TRUE(may_change(*st, r.change));
        st->services = Services{};
    }
}

TEST(ProjectHolds, ACommandNamingSeveralChangesIsRefusedByAnyHolderOfOne) {
    EXPECT_EQ(hold_answer(Holder::SectionEditor, kRenumberSurfaces | kRenumberMaterials), HoldAnswer::Refused);
    EXPECT_EQ(hold_answer(Holder::MaterialEditor, kRenumberSurfaces | kRenumberMaterials), HoldAnswer::Refused);
    EXPECT_EQ(refusal_message(Holder::MaterialEditor, kRenumberMaterials | kChangeNames), kMaterialCopyHeldMessage);
    for (Holder h : {Holder::Search, Holder::Solution, Holder::MaterialEditor, Holder::SectionEditor})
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
}

}  // namespace
}  // namespace vek
