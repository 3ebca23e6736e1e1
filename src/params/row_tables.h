#pragma once
// The external forces window (vek_ext) and the wedge planes window (vek_wedg)
// without their widgets: two row lists (editors/row_list.h) over the project's
// force and plane arrays, with their Continue, Cancel and Help.
//
// External forces: Continue stores the list (a row the user never typed into
// is no force, nor is a single force whose two components are both zero: the
// blank row the window always shows) and recomputes the scale of the force
// arrows.
// Wedge planes: Continue checks the discontinuity codes, stores every row the
// user typed into or that was loaded as a plane (a plain wedge without one is
// refused), and builds the sliding surface: the planes alone (the plain wedge), or
// over the surface the window before it built (the composite chains, by
// pending_action), then sets the surface type and the Solve menu and draws.
// Cancel in a composite chain leaves the surface built before it undefined and
// the Solve menu disabled: it was never made ready as a surface of its own.
// Both follow the project (RowList::follow): their Continue stores what the
// user changed, and the values left as shown are the project's now. The wedge
// planes' Continue names the codes it stores (kPlaneCodes): the discontinuity
// field window, which gives plane 1 discontinuity 1, refuses it while open.
#include <string>

#include "editors/row_list.h"
#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {

struct State;

class ExternalForcesTable {
public:
    static constexpr const char* kName = window_names::kExternalForces;
    static constexpr int kFields = 5;

    explicit ExternalForcesTable(State& st);
    void load();

    RowList& list() { return list_; }
    CellTableEditor& editor() { return list_.editor(); }
    bool closed() const { return closed_; }

    void add_force() {
        if (!closed_) list_.add_at_cursor();
    }
    void delete_force() {
        if (!closed_) list_.delete_at_cursor();
    }
    void continue_store();
    void cancel();
    void close_box();
    void help();
    // Another window or a command stored forces: each value the user left as
    // shown takes the project's value now.
    void follow();

private:
    State& st_;
    RowList list_;
    bool closed_ = false;
};

// Continue of a plain wedge without a plane typed in.
inline constexpr const char* kNoWedgePlaneMessage =
    "No wedge plane was given: type the reference point, dip, dip direction and discontinuity code of at least one "
    "plane, or choose Cancel.";

class WedgePlanesTable {
public:
    static constexpr const char* kName = window_names::kWedgePlanes;
    static constexpr int kFields = 6;

    explicit WedgePlanesTable(State& st);
    void load();
    // Shown again by an item or a chain while open: it ends the chain in
    // force now (pending_action).
    void opened();

    RowList& list() { return list_; }
    CellTableEditor& editor() { return list_.editor(); }
    bool closed() const { return closed_; }

    void add_plane() {
        if (!closed_) list_.add_at_cursor();
    }
    void delete_plane() {
        if (!closed_) list_.delete_at_cursor();
    }
    void continue_build();
    void cancel();
    // Another window stored into the planes (the discontinuity field gives
    // plane 1 discontinuity 1): each value the user left as shown takes the
    // project's value now.
    void follow();
    // The close box: false when refused (a composite chain given up under a
    // run); the window stays open.
    bool close_box();
    void help();
    int help_context() const;

    // The refusal of a plane's discontinuity code, or "" when every code is a
    // whole number from 0 to the number of discontinuities.
    std::string code_refusal() const;

private:
    State& st_;
    RowList list_;
    bool closed_ = false;
    // The chain it ends (pending_action at its load or when shown again):
    // another window's menu item sets its own meanwhile.
    std::int16_t chain_ = 0;
    // Its copy of the planes (discontinuity codes included), from the load to
    // the close: the discontinuities are not renumbered under it.
    ProjectHold hold_;
};

}  // namespace vek
