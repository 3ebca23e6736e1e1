// A grid file read into the sliding surface's slot replaces the sliding
// surface: it waits while the cross-section editor builds the sliding surface
// from the sections (or a run holds the project); a layer's file does not.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "editors/input_method.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "platform/scripted_dialogs.h"

namespace vek {
namespace {

TEST(GridFileHold, ASlidingSurfaceFileWaitsForTheEditorBuildingTheSlidingSurface) {
    auto st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    st->layer_count = 2;
    st->surface_count = 3;  // the sliding surface's slot
    st->surface_grd_file(3) = "kept.GRD";
    declare_hold(*st, Holder::SlidingSurfaceEditor);

    struct Case {
        int slot;
        bool refused;
    };
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        SCOPED_TRACE(c.slot);
        if (c.refused) dialogs.expect_message(refusal_message(Holder::SlidingSurfaceEditor, kSlidingSurface));
        else dialogs.expect_open_file(std::nullopt);  // the file dialog, cancelled
        EXPECT_FALSE(ask_grid_file(*st, c.slot));
        EXPECT_EQ(dialogs.verify(), "");
    }
    EXPECT_EQ(st->surface_grd_file(3), "kept.GRD");

    release_hold(*st, Holder::SlidingSurfaceEditor);
    dialogs.expect_open_file(std::nullopt);
    EXPECT_FALSE(ask_grid_file(*st, 3));
    EXPECT_EQ(dialogs.verify(), "");
    st->services = Services{};
}

}  // namespace
}  // namespace vek
