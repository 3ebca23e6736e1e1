#pragma once
// Who may change the project while windows and runs hold parts of it.
//
// A run or a window that holds something of the project declares it for as long
// as it holds it:
//   - a solution or a search running (solution_running, search_running, set by
//     the runs themselves for their whole length);
//   - every window that keeps something of the project: each window class
//     states it in its type (WindowHolds, below), the window registry opens
//     no window that does not, and follows each window's hold from that
//     statement: a copy's hold is declared at the window's load and released
//     at its close; the material editor, the wedge planes and the
//     cross-section editor, whose logic also runs without a window, hold by
//     themselves. The inventory (holder_entries()) says for each holder what
//     its copy holds, what it refuses meanwhile, and how refusals name it.
//     A window that holds nothing says why (it only shows, tells or sets how
//     the drawings look).
//
// Every command that would change the project names what it changes and asks
// first, through the one routine below:
//
//     if (!may_change(st, kRenumberSurfaces | kRenumberMaterials)) return;  // refused, the user was told
//
// The answer comes from one table (hold_answer): a run refuses every change; a
// window refuses the changes to what it holds, and the message names the
// window and how to release it (Continue or Cancel). A refused command changes
// nothing. The menu commands name theirs in shell/menu_commands.h, asked by the
// main window before it runs one.
//
// A hold belongs to the project it was declared on: once File > New or Open
// has replaced that project, the hold refuses nothing (hold_replaced), and the
// window kept on screen stores nothing of the old project: every window
// remembers the project it was loaded on, and the registry's gate closes it at
// its first command (or it finds out at its Continue itself, checks_replaced).
// Opened again from its menu, it is opened anew on the project in memory.
//
// A part that two windows copy (kSharedParts: the ellipsoid's tangent
// elevation and aspect ratio, copied by the single ellipsoid and both search
// set-ups) is held by one window at a time: the second is not opened, and the
// refusal names the first (may_hold).
//
// What a window shows, as well as what it holds: each window class states the
// parts of the project it shows and keeps (WindowShows, below: its cells, its
// working copy, what its edit box lies on), and the inventory names them for
// each holder (shown_by); the registry does not compile a window class without
// the statement, nor one whose statement differs from the inventory. A window
// stores at its Continue only what its user changed in it: every value it
// shows that its user did not change is the project's as it is now. It follows
// what other windows and commands store into the parts it shows (its follow():
// each value its user left as it was shown takes the project's value now, what
// its user typed stays), at its own Continue and whenever it is opened again
// from its menu; the registry also has every open window whose parts a command
// changed follow at the end of that command (model/project_parts.h tells which
// parts changed). Where following could put a user's typing on the wrong
// record (rows renumbered under the window) the window holds that part
// instead, and the store is refused naming it.
#include <cstdint>
#include <string>

namespace vek {

struct State;

enum class Holder : std::uint8_t {
    Search,                // a search running
    Solution,              // a solution running
    MaterialEditor,        // the material editor's copy of the materials and names
    SectionEditor,         // the cross-section editor's copy of one section's lines
    WedgePlanes,           // the wedge planes window's copy of the planes and their codes
    SlidingSurfaceEditor,  // the cross-section editor on the sliding surface alone
    ExternalForces,        // the external forces window's copy of the forces
    TensionCrack,          // the tension crack window's copy of the crack
    Interpolation,         // the interpolation window's copy of the axis
    ControlParameters,     // the control parameters window's copy of the grid and counts
    SingleEllipsoid,       // the single ellipsoid window's copy of the ellipsoid
    GridSearchSetup,       // the grid search set-up's copy of the search grid
    AutoSearchSetup,       // the automatic search set-up's copy of its start
    SectionPositions,      // the positions window's copy of the cross-section positions
    RotationAngle,         // the rotation angle window's copy of the angle
    DiscontinuityField,    // the discontinuity field window's copy of the field
    LayerSurfaces,         // the layer surfaces window's name or depth typed and not yet stored
    PiezoSurfaces,         // the piezometric surfaces window's depth typed and not yet stored
    GeneralSurface,        // the general surface window's input method and the grid file it reads
};
inline constexpr int kHolderCount = 19;

// What a command changes (flags; a command names every one that applies).
using Changes = unsigned;
inline constexpr Changes kEditProject = 1u << 0;              // any of the project's data
inline constexpr Changes kRebuildSurfaces = 1u << 1;          // the surfaces built again from their input
inline constexpr Changes kRenumberSurfaces = 1u << 2;         // surfaces added, inserted or deleted
inline constexpr Changes kRenumberSections = 1u << 3;         // cross-sections added, inserted or deleted
inline constexpr Changes kRenumberMaterials = 1u << 4;        // material or discontinuity records moved
inline constexpr Changes kChangeNames = 1u << 5;              // layer or material names
inline constexpr Changes kReplaceProject = 1u << 6;           // another project opened or begun
inline constexpr Changes kRenumberDiscontinuities = 1u << 7;  // discontinuities' numbers changed
inline constexpr Changes kGeometry = 1u << 8;                 // every Y of the model (grid, lines, planes, forces,
                                                              // crack, axis, set-ups) moved: Mirror
inline constexpr Changes kSlidingSurface = 1u << 9;           // the sliding surface built, read or cleared
inline constexpr Changes kEllipsoidSetup = 1u << 10;          // the ellipsoid's tangent elevation and aspect
                                                              // ratio, which three set-up windows copy
inline constexpr Changes kPlaneCodes = 1u << 11;              // the wedge planes' discontinuity codes stored
                                                              // by the wedge planes window
inline constexpr Changes kAllChanges = (1u << 12) - 1u;
// The parts more than one window copies: while one window holds such a part,
// another window that would copy it is not opened (may_hold).
inline constexpr Changes kSharedParts = kEllipsoidSetup;

// ---- what a window shows ------------------------------------------------------------

// The parts of the project a window shows (flags).
using Parts = std::uint32_t;
inline constexpr Parts kPartSettings = 1u << 0;         // the titles, the unit of water, the earthquake acceleration
inline constexpr Parts kPartCounts = 1u << 1;           // the numbers of layers, piezometric surfaces, discontinuities
inline constexpr Parts kPartGrid = 1u << 2;             // the grid's extent, rows and columns, the base of Z
inline constexpr Parts kPartMaterials = 1u << 3;        // every material and discontinuity record, its name included
inline constexpr Parts kPartSurfaceInputs = 1u << 4;    // each surface's input method, grid file and depth
inline constexpr Parts kPartSections = 1u << 5;         // the cross-sections: their positions and lines
inline constexpr Parts kPartInterpolation = 1u << 6;    // the interpolation method and its axis
inline constexpr Parts kPartCrack = 1u << 7;            // the tension crack
inline constexpr Parts kPartForces = 1u << 8;           // the external forces
inline constexpr Parts kPartPlanes = 1u << 9;           // the wedge planes and their discontinuity codes
inline constexpr Parts kPartField = 1u << 10;           // the discontinuity field: its rectangle, its columns
inline constexpr Parts kPartEllipsoid = 1u << 11;       // the ellipsoid of the sliding surface
inline constexpr Parts kPartSearches = 1u << 12;        // the grid and automatic search set-ups
inline constexpr Parts kPartRotation = 1u << 13;        // the rotation angle
inline constexpr Parts kPartSlidingSurface = 1u << 14;  // the kind of sliding surface and whether it is built
inline constexpr int kPartCount = 15;
inline constexpr Parts kAllParts = (1u << kPartCount) - 1u;
// The parts a drawing of the slope is made from: a set-up window draws its
// section and takes its defaults from them.
inline constexpr Parts kPartsOfTheSlope =
    kPartCounts | kPartGrid | kPartMaterials | kPartSurfaceInputs | kPartSections | kPartInterpolation | kPartCrack;

// What a window shows of the project and keeps (its cells, its working copy),
// stated by its class next to kHolds; the registry opens no window without it:
//
//     static constexpr WindowShows kShows = shows(kPartForces);
//     static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
//
// A window that keeps something of what it shows has a follow() (the registry
// does not compile one without it): each value its user left as it was shown
// takes the project's value now; what its user typed stays. A window that
// keeps nothing draws or reads the project afresh whenever it shows it.
struct WindowShows {
    Parts parts;      // the parts it shows and keeps
    const char* why;  // for a window that keeps nothing of what it shows
    constexpr bool keeps_something() const { return parts != 0; }
};
constexpr WindowShows shows(Parts p) { return {p, ""}; }
constexpr WindowShows shows_afresh(const char* why) { return {0, why}; }
inline constexpr const char* kDrawnAfresh = "it draws or lists the project afresh each time: it keeps nothing of it";
inline constexpr const char* kShowsNoPart = "it shows no part of the project";

// The inventory's column of what each holder's window shows and keeps, as the
// window's class states it (the registry checks the two agree). A run shows
// nothing.
constexpr Parts shown_by(Holder h) {
    switch (h) {
    case Holder::Search:
    case Holder::Solution: return 0;
    case Holder::MaterialEditor: return kPartMaterials | kPartCounts | kPartSettings | kPartSurfaceInputs;
    case Holder::SectionEditor:
    case Holder::SlidingSurfaceEditor:
        return kPartSections | kPartMaterials | kPartCounts | kPartGrid | kPartSurfaceInputs | kPartInterpolation;
    case Holder::WedgePlanes: return kPartPlanes | kPartCounts;
    case Holder::ExternalForces: return kPartForces;
    case Holder::TensionCrack: return kPartCrack;
    case Holder::Interpolation: return kPartInterpolation;
    case Holder::ControlParameters: return kPartSettings | kPartCounts | kPartGrid;
    case Holder::SingleEllipsoid: return kPartEllipsoid | kPartsOfTheSlope;
    case Holder::GridSearchSetup:
    case Holder::AutoSearchSetup: return kPartSearches | kPartEllipsoid | kPartsOfTheSlope;
    case Holder::SectionPositions: return kPartSections | kPartGrid;
    case Holder::RotationAngle: return kPartRotation | kPartGrid;
    case Holder::DiscontinuityField: return kPartField | kPartPlanes | kPartCounts;
    case Holder::LayerSurfaces: return kPartMaterials | kPartSurfaceInputs | kPartCounts;
    case Holder::PiezoSurfaces: return kPartSurfaceInputs | kPartCounts;
    case Holder::GeneralSurface: return kPartSurfaceInputs | kPartSlidingSurface;
    }
    return kAllParts;
}

// The inventory: every window that copies something of the project at its load
// and writes it back at its Continue (or Cancel), with what its copy holds. A
// change to any part a window holds is refused while it holds it (the message
// names the window and how to release it); a replaced project voids every
// window's hold instead (File > New or Open): the window holds nothing of the
// new project, and its Continue stores nothing.
struct HolderEntry {
    Holder holder;
    const char* window;   // the window's name (the registry's), "" for a run
    const char* caption;  // as the refusals name it
    Changes holds;        // the parts its copy holds: changes to them are refused
    const char* what;     // the parts, in words
    // The window checks at its Continue itself whether the project was
    // replaced since its load (and then stores nothing); for the others the
    // registry's gate does it before any of their commands.
    bool checks_replaced;
    // What its window shows and keeps (shown_by).
    constexpr Parts shows() const { return shown_by(holder); }
};
const HolderEntry& holder_entry(Holder h);
// Every entry, in the order of Holder.
const HolderEntry* holder_entries();
// The holder of the window of that name (model/window_names.h), or null when
// the window holds nothing of the project (the drawings and reports only read)
// or the name is no window of the program.
const HolderEntry* holder_of_window(const std::string& window);
// The windows that hold nothing of the project, named so that the inventory
// covers every window the program makes; false for a name that is no window of
// the program.
bool window_holds_nothing(const std::string& window);
// Whether a window's command of that name only changes what the window shows
// (Help, zooming): it runs under a run too.
bool window_command_only_shows(const std::string& command);
// The message of a window whose hold was declared on a project since replaced:
// it is closed and stores nothing.
std::string replaced_hold_message(Holder h);
// Whether the window's commands change the project: a window of the inventory,
// or a name the inventory does not know either way (what it is not known to
// leave alone, it may change). While a run holds the project, such a window
// runs none of its commands but Help.
bool window_changes_project(const std::string& window);

// What a window holds of the project from its load to its close, stated by
// its class as part of its type; the window registry opens no window without
// it (a compile-time check), and follows the holds from these statements:
//
//     static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
//     static constexpr WindowHolds kHolds = holds_by_itself(Holder::MaterialEditor);
//     static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
//
// A window that holds a copy has its hold declared by the registry at its load
// and released at its close; one whose logic also runs without a window (the
// material editor, the wedge planes, the cross-section editor) declares and
// releases it in that logic, and the registry does not. Either way each of its
// commands passes the registry's gate, which refuses them while a run holds
// the project and closes the window once File > New or Open has replaced the
// project it was loaded on. A window that holds nothing says why: it only
// shows, reports or sets how things are shown, and runs no command that
// changes the project.
struct WindowHolds {
    enum class Kind : std::uint8_t { Copy, ByItself, Nothing };
    Kind kind;
    Holder holder;    // for Copy and ByItself
    const char* why;  // for Nothing
    constexpr bool holds_something() const { return kind != Kind::Nothing; }
};
constexpr WindowHolds holds_copy(Holder h) { return {WindowHolds::Kind::Copy, h, ""}; }
constexpr WindowHolds holds_by_itself(Holder h) { return {WindowHolds::Kind::ByItself, h, ""}; }
constexpr WindowHolds holds_nothing(const char* why) { return {WindowHolds::Kind::Nothing, Holder::Search, why}; }
// Why a window holds nothing.
inline constexpr const char* kOnlyShows = "it only shows the project or a result";
inline constexpr const char* kSetsTheLook = "it sets how the drawings look, which is no part of the project";
inline constexpr const char* kOnlyTells = "it only tells the user something or asks where to go";

enum class HoldAnswer : std::uint8_t { Allowed, Refused };

// The rule: what holder `h` answers to a command that changes `c`.
HoldAnswer hold_answer(Holder h, Changes c);
// The message of holder `h` refusing `c` ("" when it does not refuse).
std::string refusal_message(Holder h, Changes c);

// Whether `h` holds something of the current project now (a window's hold
// declared on a project since replaced holds nothing).
bool holds(const State& st, Holder h);
// Whether `h` declared a hold on a project that has been replaced since (File >
// New kept its window): what it would write back belongs to no project now.
bool hold_replaced(const State& st, Holder h);

// The one routine: true when every holder in force allows the change; false,
// after telling the user why (the first holder that refuses), otherwise. A
// window asking for its own Continue names itself as `asking`: its own hold
// does not refuse it.
bool may_change(State& st, Changes c);
bool may_change(State& st, Changes c, Holder asking);
// Whether the window of holder `h` may take its copy now: false, after
// telling the user (naming the window that holds it), when another window
// holds a part of kSharedParts that `h` would copy too. The one opened first
// keeps it; the second is not opened.
bool may_hold(State& st, Holder h);
// The same question without telling the user.
bool may_change_quietly(const State& st, Changes c);

// True, after telling the user, while a solution or a search runs: the commands
// that would change or replace the project, or start another run, wait for it.
// Shorthand for !may_change(st, kEditProject).
bool refuse_while_running(State& st);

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
// The refusals of the other holders: "<The window> is open. Close it with
// Continue or Cancel before <what the change does>."
inline constexpr const char* kBeforeMirroring = "mirroring the model";
inline constexpr const char* kBeforeSlidingSurface = "building, reading or clearing another sliding surface";
inline constexpr const char* kBeforeChanging = "changing what it shows";
inline constexpr const char* kBeforeRenumberingDiscontinuities = "deleting or inserting discontinuities between others";
inline constexpr const char* kBeforeStoringPlaneCodes = "storing the wedge planes' discontinuity codes";
inline constexpr const char* kBeforeEllipsoidSetup =
    "opening another window on the ellipsoid's tangent elevation and aspect ratio";

// A hold declared and released by hand, for a window whose load and close are
// routines of their own (the cross-section editor), and by the registry for
// every window of the inventory from its load to its close.
void declare_hold(State& st, Holder h);
void release_hold(State& st, Holder h);

// The holds of the window of that name (the registry's load and close of a
// window of the inventory); nothing for a window that holds nothing.
void declare_window_hold(State& st, const std::string& window);
void release_window_hold(State& st, const std::string& window);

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
    // Declared on a project that has been replaced since.
    bool replaced() const { return held_ && hold_replaced(*st_, holder_); }

private:
    State* st_;
    Holder holder_;
    bool held_ = false;
};

}  // namespace vek
