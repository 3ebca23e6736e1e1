#include "model/project_holds.h"

#include "model/state.h"
#include "platform/dialogs.h"

namespace vek {

namespace {

// What each window's copy goes stale by.
constexpr Changes kMaterialEditorGuards = kRenumberMaterials | kChangeNames;
constexpr Changes kSectionEditorGuards = kRenumberSurfaces | kRenumberSections;
constexpr Changes kWedgePlanesGuards = kRenumberDiscontinuities;

Flag* flag_of(State& st, Holder h) {
    switch (h) {
        case Holder::Search: return &st.search_running;
        case Holder::Solution: return &st.solution_running;
        case Holder::MaterialEditor: return &st.material_copy_held;
        case Holder::SectionEditor: return &st.section_copy_held;
        case Holder::WedgePlanes: return &st.wedge_copy_held;
    }
    return nullptr;
}

// The holders in the order they are asked: the runs first, whose refusal
// covers every change.
constexpr Holder kOrder[kHolderCount] = {Holder::Search, Holder::Solution, Holder::MaterialEditor,
                                         Holder::SectionEditor, Holder::WedgePlanes};

}  // namespace

HoldAnswer hold_answer(Holder h, Changes c) {
    if (c == 0) return HoldAnswer::Allowed;
    switch (h) {
        case Holder::Search:
        case Holder::Solution: return HoldAnswer::Refused;
        case Holder::MaterialEditor: return (c & kMaterialEditorGuards) ? HoldAnswer::Refused : HoldAnswer::Allowed;
        case Holder::SectionEditor: return (c & kSectionEditorGuards) ? HoldAnswer::Refused : HoldAnswer::Allowed;
        case Holder::WedgePlanes: return (c & kWedgePlanesGuards) ? HoldAnswer::Refused : HoldAnswer::Allowed;
    }
    return HoldAnswer::Allowed;
}

std::string refusal_message(Holder h, Changes c) {
    if (hold_answer(h, c) != HoldAnswer::Refused) return {};
    switch (h) {
        case Holder::Search: return kRefusedWhileSearching;
        case Holder::Solution: return kRefusedWhileRunning;
        case Holder::MaterialEditor:
            return (c & kRenumberMaterials) ? kMaterialCopyHeldMessage : kMaterialNamesHeldMessage;
        case Holder::SectionEditor: return kSectionCopyHeldMessage;
        case Holder::WedgePlanes: return kWedgeCopyHeldMessage;
    }
    return {};
}

bool holds(const State& st, Holder h) {
    return *flag_of(const_cast<State&>(st), h) != kFalse;
}

bool may_change_quietly(const State& st, Changes c) {
    for (Holder h : kOrder)
        if (holds(st, h) && hold_answer(h, c) == HoldAnswer::Refused) return false;
    return true;
}

bool may_change(State& st, Changes c) {
    for (Holder h : kOrder) {
        if (!holds(st, h) || hold_answer(h, c) != HoldAnswer::Refused) continue;
        const bool run = h == Holder::Search || h == Holder::Solution;
        dialogs_or_silent(st.services.dialogs)
            .message(refusal_message(h, c), MessageButtons::Ok, run ? MessageIcon::Exclamation : MessageIcon::None);
        return false;
    }
    return true;
}

void declare_hold(State& st, Holder h) { *flag_of(st, h) = kTrue; }

void release_hold(State& st, Holder h) { *flag_of(st, h) = kFalse; }

ProjectHold::ProjectHold(State& st, Holder h, bool now) : st_(&st), holder_(h) {
    if (now) declare();
}

ProjectHold::~ProjectHold() { release(); }

void ProjectHold::declare() {
    declare_hold(*st_, holder_);
    held_ = true;
}

void ProjectHold::release() {
    if (held_) release_hold(*st_, holder_);
    held_ = false;
}

}  // namespace vek
