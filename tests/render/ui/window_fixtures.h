#pragma once
// The program's main window with its drawing windows, wired into a project's
// services as the running program has them (shell/ui/program.h), for the
// window tests.
#include <memory>

#include <gtest/gtest.h>

#include "model/state.h"
#include "platform/pointer.h"
#include "render/ui/program_views.h"
#include "shell/ui/program.h"
#include "shell/ui/vek_amain.h"
#include "support/ui_events.h"

namespace vek::test {

class ProgramWindowsTest : public ::testing::Test {
protected:
    // Opens the main window (1024 x 768) and its drawing windows on the
    // project `st`, which the test has built.
    void open_windows() {
        program.make(*st);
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
    Program program;
    std::unique_ptr<vek_AMain>& main = program.main;
    std::unique_ptr<ProgramViews>& views = program.views;
    RecordedPointer pointer;
};

}  // namespace vek::test
