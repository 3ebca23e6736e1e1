#pragma once
// The general sliding surface window (vek_general) without its widgets: the
// input method of the sliding surface (the project's last surface) given on its
// lines on the cross-sections or by an elevation grid file. It is the surface
// table of the layer window reduced to one row: two methods, no depth, no name,
// nothing added or deleted. The edit box lies on the surface cell and takes
// what is typed without using it.
//
// The window starts the two chains of the general surface (pending_action):
//   7  general surface: cross-section based -> the cross-section editor on the
//      sliding surface alone; grid file -> the file read ends the chain, or
//      Continue draws the surface read before;
//   4  general surface with wedge planes: cross-section based -> the editor,
//      then the wedge planes; grid file -> Continue goes on to the wedge planes
//      with the surface read before; a file read from the window ends the chain.
//
// Load clears the sliding surface unless it comes from a grid file; the surface
// is then undefined and the Solve menu disabled until a step builds a surface.
// Continue with a grid-file surface reads the file again when the slot no
// longer holds the surface read from it (an ellipsoid or a wedge built
// meanwhile). The file dialog of a surface without a file (no name, or the
// placeholder "*.GRD" a project file gives it) waits until the window is on
// screen (shown()).
#include <string>

#include "editors/surface_tables.h"
#include "model/window_names.h"

namespace vek {

struct State;

inline constexpr const char* kGeneralSurfaceHeading = "General Sliding Surface";

class GeneralSurfaceTable : public SurfaceTable {
public:
    static constexpr const char* kName = window_names::kGeneralSurface;
    static constexpr int kRows = 1;
    static constexpr int kMethods = 2;  // no constant depth
    explicit GeneralSurfaceTable(State& st);

    void load() override;
    void method_chosen(int i, int index) override;
    void change_clicked(int i) override;
    void continue_chain() override;
    int help_context() const override;
    // "Set a Discontinuity Field": the field window beside this one.
    void field();

protected:
    int item_count() const override { return 1; }
    int surface_of(int) const override;
    std::string heading_of(int) const override { return kGeneralSurfaceHeading; }
    bool ask_for_row(int i, int item) override;
    void add_at(int) override {}
    void on_closing() override {}
    Changes closing_changes() const override { return 0; }
    bool may_ask_to_add() const override { return false; }
    Holder holder() const override { return Holder::GeneralSurface; }
    bool cancel_ends_chain() const override { return false; }

private:
    // The grid-file dialog; a file read completes the surface, ends the chain
    // and closes the window. False when the dialog was cancelled.
    bool ask_file();
    // Reads the stored file again; true when the slot now holds its surface.
    bool read_file_again();
    int method() const;
    // The Solve menu for a general surface (single trial only).
    void offer_single_trial(bool rotation);
};

}  // namespace vek
