#include "model/project_holds.h"

#include <algorithm>
#include <iterator>

#include "model/state.h"
#include "model/window_names.h"
#include "platform/dialogs.h"

namespace vek {

namespace {

constexpr Changes kRuns = kAllChanges;

// The inventory, in the order of Holder. What each copy holds is what would
// leave it stale, and so what it refuses while it is held.
constexpr HolderEntry kEntries[kHolderCount] = {
    {Holder::Search, "", "A search", kRuns, "the whole project", false},
    {Holder::Solution, "", "A solution", kRuns, "the whole project", false},
    {Holder::MaterialEditor, window_names::kMaterialEditor, "The Material / Discontinuity Editor",
     kRenumberMaterials | kChangeNames, "every material and discontinuity record and the layer names", true},
    {Holder::SectionEditor, window_names::kSectionEditor, "The cross-section editor",
     kRenumberSurfaces | kRenumberSections | kGeometry, "the lines of the section on show, by surface number", false},
    {Holder::WedgePlanes, window_names::kWedgePlanes, "The Wedge Planes window", kRenumberDiscontinuities | kGeometry,
     "the planes and their discontinuity codes", false},
    {Holder::SlidingSurfaceEditor, window_names::kSectionEditor, "The cross-section editor on the sliding surface",
     kSlidingSurface, "the sliding surface it is building from the sections", false},
    {Holder::ExternalForces, window_names::kExternalForces, "The External Forces window", kGeometry,
     "the external forces", false},
    {Holder::TensionCrack, window_names::kTensionCrack, "The Tension Crack window", kGeometry, "the tension crack",
     true},
    {Holder::Interpolation, window_names::kInterpolation, "The Interpolation Method window", kGeometry,
     "the interpolation method and its axis", true},
    {Holder::ControlParameters, window_names::kControlParameters, "The Control Parameters window", kGeometry,
     "the grid, the counts and the titles", true},
    {Holder::SingleEllipsoid, window_names::kSingleEllipsoid, "The Ellipsoidal Sliding Surface window",
     kGeometry | kEllipsoidSetup, "the ellipsoid of the sliding surface", false},
    {Holder::GridSearchSetup, window_names::kGridSearchSetup, "The Grid Search window", kGeometry | kEllipsoidSetup,
     "the grid search set-up", false},
    {Holder::AutoSearchSetup, window_names::kAutoSearchSetup, "The Automatic Search window",
     kGeometry | kEllipsoidSetup, "the automatic search set-up", false},
    // Its Continue, Add, Insert and Delete store into the project in memory
    // without asking which project the list was read from: the gate closes it.
    {Holder::SectionPositions, window_names::kSectionPositions, "The cross-section positions window", 0,
     "the cross-section positions (no other command moves them)", false},
    {Holder::RotationAngle, window_names::kRotationAngle, "The Rotation Angle window", 0,
     "the rotation angle (no other command changes it)", false},
    // It marks its columns with discontinuity 1 and gives wedge plane 1 that
    // code: a discontinuity renumbered, or the codes stored by the wedge
    // planes window, would leave it naming another.
    {Holder::DiscontinuityField, window_names::kDiscontinuityField, "The Discontinuity Field window",
     kGeometry | kRenumberDiscontinuities | kPlaneCodes,
     "the rectangle of the discontinuity field in plan, and discontinuity 1 as the field's and wedge plane 1's", false},
    // What is typed in a cell is stored when the cell is left or at Continue:
    // until then it is a copy of the old value, however short-lived.
    {Holder::LayerSurfaces, window_names::kLayerSurfaces, "The Stratigraphic Layer Surfaces window", 0,
     "the name or depth typed and not yet stored (no other command changes it)", false},
    {Holder::PiezoSurfaces, window_names::kPiezoSurfaces, "The Piezometric Surfaces window", 0,
     "the depth typed and not yet stored (no other command changes it)", false},
    // Its Continue reads its grid file again when the surface read from it is
    // gone, and offers to take the Y range of the grid from the file: that
    // range would undo a Mirror made meanwhile.
    {Holder::GeneralSurface, window_names::kGeneralSurface, "The General Sliding Surface window", kGeometry,
     "the input method of the sliding surface and the grid file it reads", false},
};

// The windows that keep no copy of the project: they only show, report or set
// options.
constexpr const char* kHoldNothing[] = {
    window_names::kHelp,          window_names::kSearchInfo,    window_names::kSearchPicture,
    window_names::kSearchSummary, window_names::kSolution,      window_names::kSolutionPrintout,
    window_names::kStart,         window_names::kErrors,        window_names::kPrintPreview,
    window_names::kTitle,         window_names::kReportChooser, window_names::kGraphOptions,
    window_names::kXray,          window_names::kSectionView,   window_names::kColumns,
    window_names::kIsometry,      window_names::kPlot,          window_names::kScale,
    window_names::kScale2,
};

// Every name here is a window of the program; the windows are named once.
constexpr bool every_name_known() {
    for (const HolderEntry& e : kEntries)
        if (*e.window && !window_names::is_window_name(e.window)) return false;
    for (const char* n : kHoldNothing)
        if (!window_names::is_window_name(n)) return false;
    return true;
}
static_assert(every_name_known(), "the inventory names only windows of model/window_names.h");

// "The Wedge Planes window" -> "the Wedge Planes window".
std::string lowered_caption(Holder h) {
    std::string c = holder_entry(h).caption;
    if (c.rfind("The ", 0) == 0) c[0] = 't';
    return c;
}

bool is_run(Holder h) { return h == Holder::Search || h == Holder::Solution; }

int index_of(Holder h) { return static_cast<int>(h); }

Flag* flag_of(State& st, Holder h) {
    switch (h) {
    case Holder::Search: return &st.search_running;
    case Holder::Solution: return &st.solution_running;
    case Holder::MaterialEditor: return &st.material_copy_held;
    case Holder::SectionEditor: return &st.section_copy_held;
    case Holder::WedgePlanes: return &st.wedge_copy_held;
    default: return nullptr;
    }
}

bool declared(const State& st, Holder h) {
    if (const Flag* f = flag_of(const_cast<State&>(st), h)) return *f != kFalse;
    return (st.window_holds >> index_of(h)) & 1u;
}

// What the change does, in words, for a refusal.
const char* doing(Changes c) {
    if (c & kGeometry) return kBeforeMirroring;
    if (c & kEllipsoidSetup) return kBeforeEllipsoidSetup;
    if (c & kRenumberDiscontinuities) return kBeforeRenumberingDiscontinuities;
    if (c & kPlaneCodes) return kBeforeStoringPlaneCodes;
    if (c & kSlidingSurface) return kBeforeSlidingSurface;
    return kBeforeChanging;
}

}  // namespace

static_assert(kHolderCount <= 32, "one bit and one generation per holder");
static_assert(std::size(EditorsState{}.hold_generation) == 32);

const HolderEntry& holder_entry(Holder h) { return kEntries[index_of(h)]; }

const HolderEntry* holder_entries() { return kEntries; }

const HolderEntry* holder_of_window(const std::string& window) {
    if (!window_names::is_window_name(window)) return nullptr;
    for (const HolderEntry& e : kEntries)
        if (window == e.window) return &e;
    return nullptr;
}

bool window_holds_nothing(const std::string& window) {
    if (!window_names::is_window_name(window)) return false;  // not a window of the program: not known to hold nothing
    return std::any_of(std::begin(kHoldNothing), std::end(kHoldNothing), [&](const char* n) { return window == n; });
}

bool window_command_only_shows(const std::string& command) {
    static constexpr const char* kShows[] = {"help", "zoom", "zoomin", "zoomout", "fittoscreen"};
    return std::any_of(std::begin(kShows), std::end(kShows), [&](const char* n) { return command == n; });
}

// A name that is not a window of the program, or a window the inventory does
// not list either way, may change anything.
bool window_changes_project(const std::string& window) {
    return holder_of_window(window) != nullptr || !window_holds_nothing(window);
}

HoldAnswer hold_answer(Holder h, Changes c) {
    return (c & holder_entry(h).holds) ? HoldAnswer::Refused : HoldAnswer::Allowed;
}

std::string refusal_message(Holder h, Changes c) {
    if (hold_answer(h, c) != HoldAnswer::Refused) return {};
    switch (h) {
    case Holder::Search: return kRefusedWhileSearching;
    case Holder::Solution: return kRefusedWhileRunning;
    case Holder::MaterialEditor: return (c & kRenumberMaterials) ? kMaterialCopyHeldMessage : kMaterialNamesHeldMessage;
    case Holder::SectionEditor:
        if (c & (kRenumberSurfaces | kRenumberSections)) return kSectionCopyHeldMessage;
        break;
    case Holder::WedgePlanes:
        if (c & kRenumberDiscontinuities) return kWedgeCopyHeldMessage;
        break;
    default: break;
    }
    // Named by what of the change the holder refuses.
    return std::string(holder_entry(h).caption) + " is open. Close it with Continue or Cancel before " +
           doing(c & holder_entry(h).holds) + ".";
}

std::string replaced_hold_message(Holder h) {
    return "The project was replaced while " + lowered_caption(h) +
           " was open: it is closed, and nothing of it is stored.";
}

bool holds(const State& st, Holder h) {
    if (!declared(st, h)) return false;
    return is_run(h) || !hold_replaced(st, h);
}

bool hold_replaced(const State& st, Holder h) {
    if (is_run(h) || !declared(st, h)) return false;
    return st.hold_generation[index_of(h)] != st.data_set_generation;
}

bool may_change_quietly(const State& st, Changes c) {
    for (const HolderEntry& e : kEntries)
        if (holds(st, e.holder) && hold_answer(e.holder, c) == HoldAnswer::Refused) return false;
    return true;
}

namespace {

// The runs first, whose refusal covers every change; then the windows in the
// order of the inventory.
bool ask(State& st, Changes c, const Holder* asking) {
    for (const HolderEntry& e : kEntries) {
        const Holder h = e.holder;
        if (asking && *asking == h) continue;
        if (!holds(st, h) || hold_answer(h, c) != HoldAnswer::Refused) continue;
        dialogs_or_silent(st.services.dialogs)
            .message(refusal_message(h, c), MessageButtons::Ok,
                     is_run(h) ? MessageIcon::Exclamation : MessageIcon::None);
        return false;
    }
    return true;
}

}  // namespace

bool may_hold(State& st, Holder h) {
    const Changes shared = holder_entry(h).holds & kSharedParts;
    if (shared == 0) return true;
    for (const HolderEntry& e : kEntries) {
        if (e.holder == h || !holds(st, e.holder) || (e.holds & shared) == 0) continue;
        dialogs_or_silent(st.services.dialogs).message(refusal_message(e.holder, shared), MessageButtons::Ok);
        return false;
    }
    return true;
}

bool refuse_while_running(State& st) { return !may_change(st, kEditProject); }

bool may_change(State& st, Changes c) { return ask(st, c, nullptr); }

bool may_change(State& st, Changes c, Holder asking) { return ask(st, c, &asking); }

void declare_hold(State& st, Holder h) {
    st.hold_generation[index_of(h)] = st.data_set_generation;
    if (Flag* f = flag_of(st, h)) *f = kTrue;
    else st.window_holds |= 1u << index_of(h);
}

void release_hold(State& st, Holder h) {
    if (Flag* f = flag_of(st, h)) *f = kFalse;
    else st.window_holds &= ~(1u << index_of(h));
}

void declare_window_hold(State& st, const std::string& window) {
    if (const HolderEntry* e = holder_of_window(window)) declare_hold(st, e->holder);
}

void release_window_hold(State& st, const std::string& window) {
    if (!holder_of_window(window)) return;
    for (const HolderEntry& e : kEntries)
        if (window == e.window) release_hold(st, e.holder);
}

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
