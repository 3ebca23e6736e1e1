#pragma once
// Who may change the project while windows and runs hold parts of it.
//
// A run or a window that holds something of the project declares it for as long
// as it holds it:
//   - a solution or a search running (solution_running, search_running, set by
//     the runs themselves for their whole length);
//   - the material editor: its working copy of every material record and name;
//   - the cross-section editor: its working copy of one section's lines, which
//     it writes back by surface and section number;
//   - the wedge planes window: its working copy of the planes, whose
//     discontinuity codes it writes back by number.
// The windows declare theirs with a ProjectHold, made at their load and
// released when they close.
//
// Every command that would change the project names what it changes and asks
// first, through the one routine below:
//
//     if (!may_change(st, kRenumberSurfaces | kRenumberMaterials)) return;  // refused, the user was told
//
// The answer comes from one table (hold_answer): a run refuses every change; a
// window refuses only the changes that would leave its copy stale, and the
// message names the window and how to release it (Continue or Cancel). A
// refused command changes nothing.
#include <cstdint>
#include <string>

namespace vek {

struct State;

enum class Holder : std::uint8_t {
    Search,          // a search running
    Solution,        // a solution running
    MaterialEditor,  // the material editor's copy of the materials and names
    SectionEditor,   // the cross-section editor's copy of one section's lines
    WedgePlanes,     // the wedge planes window's copy of the planes and their codes
};
inline constexpr int kHolderCount = 5;

// What a command changes (flags; a command names every one that applies).
using Changes = unsigned;
inline constexpr Changes kEditProject = 1u << 0;         // any of the project's data
inline constexpr Changes kRebuildSurfaces = 1u << 1;     // the surfaces built again from their input
inline constexpr Changes kRenumberSurfaces = 1u << 2;    // surfaces added, inserted or deleted
inline constexpr Changes kRenumberSections = 1u << 3;    // cross-sections added, inserted or deleted
inline constexpr Changes kRenumberMaterials = 1u << 4;   // material or discontinuity records moved
inline constexpr Changes kChangeNames = 1u << 5;         // layer or material names
inline constexpr Changes kReplaceProject = 1u << 6;      // another project opened or begun
inline constexpr Changes kRenumberDiscontinuities = 1u << 7;  // discontinuities' numbers changed

enum class HoldAnswer : std::uint8_t { Allowed, Refused };

// The rule: what holder `h` answers to a command that changes `c`.
HoldAnswer hold_answer(Holder h, Changes c);
// The message of holder `h` refusing `c` ("" when it does not refuse).
std::string refusal_message(Holder h, Changes c);

// Whether `h` holds something now.
bool holds(const State& st, Holder h);

// The one routine: true when every holder in force allows the change; false,
// after telling the user why (the first holder that refuses), otherwise.
bool may_change(State& st, Changes c);
// The same question without telling the user.
bool may_change_quietly(const State& st, Changes c);

// Texts of the refusals.
inline constexpr const char* kRefusedWhileRunning =
    "A solution is running. Wait until it has ended (Esc on the solution picture stops it), then try again.";
inline constexpr const char* kRefusedWhileSearching =
    "A search is running. Pause it and choose Exit, or wait until it has ended, then try again.";
inline constexpr const char* kMaterialCopyHeldMessage =
    "The Material / Discontinuity Editor is open. Close it with Continue or Cancel before adding or deleting "
    "layers, piezometric surfaces or discontinuities.";
inline constexpr const char* kMaterialNamesHeldMessage =
    "The Material / Discontinuity Editor is open. Close it with Continue or Cancel before renaming layers.";
inline constexpr const char* kWedgeCopyHeldMessage =
    "The Wedge Planes window is open. Close it with Continue or Cancel before deleting or inserting "
    "discontinuities between others.";
inline constexpr const char* kSectionCopyHeldMessage =
    "The cross-section editor is open. Close it with Continue or Cancel before adding, inserting or deleting "
    "layers, piezometric surfaces or cross-sections.";

// A hold declared and released by hand, for a window whose load and close are
// routines of their own (the cross-section editor).
void declare_hold(State& st, Holder h);
void release_hold(State& st, Holder h);

// A window's hold: from its making (or declare()) to release() or its end.
class ProjectHold {
public:
    ProjectHold(State& st, Holder h, bool now = true);
    ~ProjectHold();
    ProjectHold(const ProjectHold&) = delete;
    ProjectHold& operator=(const ProjectHold&) = delete;
    void declare();
    void release();
    bool held() const { return held_; }

private:
    State* st_;
    Holder holder_;
    bool held_ = false;
};

}  // namespace vek
