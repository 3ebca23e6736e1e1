#pragma once
// The program's main window with its drawing windows, wired into a project's
// services as the running program has them, for the window tests.
#include <memory>

#include <gtest/gtest.h>

#include "model/state.h"
#include "platform/pointer.h"
#include "render/ui/program_views.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/vek_amain.h"
#include "support/ui_events.h"

namespace vek::test {

class ProgramWindowsTest : public ::testing::Test {
protected:
    // Opens the main window (1024 x 768) and its drawing windows on the
    // project `st`, which the test has built.
    void open_windows() {
        main = std::make_unique<vek_AMain>(*st);
        views = std::make_unique<ProgramViews>(*st, main->mdi_area());
        register_drawing_windows(*views);
        st->services.main_window = main.get();
        st->services.views = views.get();
        st->services.pointer = &pointer;
        main->resize(1024, 768);
        main->show();
        settle();
    }
    // Takes the windows off the project's services and closes them.
    void close_windows() {
        st->services = Services{};
        views.reset();
        main.reset();
    }

    std::unique_ptr<State> st;
    std::unique_ptr<vek_AMain> main;
    std::unique_ptr<ProgramViews> views;
    RecordedPointer pointer;
};

}  // namespace vek::test
