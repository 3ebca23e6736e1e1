#pragma once
// The program's main window with its drawing windows and window registry, and a
// project file of a slope opened as File > Open does, for the tests of the search
// picture and the set-up windows.
//
// The slope: a grid of 5 rows (X 10..30) and 41 columns (Y 100..200), two
// layers given on two cross-sections: rock from Z 0 to 5 and the ground flat at
// Z 10 up to Y 130, rising to Z 40 at Y 170 and flat beyond; rock 24 kN/cu.m,
// c 50, phi 40; clay 19 kN/cu.m, c 10, phi 25.
#include <QImage>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "search/ui/vek_picser.h"
#include "shell/file_commands.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/vek_amain.h"
#include "support/program_fixture.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek::test {

inline std::unique_ptr<State> search_slope_project() {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    st->layer_count = 2;
    st->material_count = 2;
    st->layer_piezo_count = 2;
    st->surface_count = 3;
    st->section_count = 2;
    st->section_x(1) = 10;
    st->section_x(2) = 30;
    set_grid(*st, GridSpec{5, 41, 10, 30, 100, 200});
    for (int s = 1; s <= 2; ++s) {
        set_line(*st, s, 1, {{100, 0}, {200, 5}});
        set_line(*st, s, 2, {{100, 10}, {130, 10}, {170, 40}, {200, 40}});
    }
    st->project_title = "Search picture";
    st->data_set_title = "Slope";
    st->input_by = "Tester";
    st->material_names(1) = "Rock";
    st->material_names(2) = "Clay";
    st->material_type(1) = kCoulomb;
    st->material_type(2) = kCoulomb;
    st->material_unit_weight(1) = 24;
    st->material_unit_weight(2) = 19;
    st->material_cohesion(1) = 50;
    st->material_cohesion(2) = 10;
    st->material_friction_angle(1) = 40;
    st->material_friction_angle(2) = 25;
    return st;
}

class SearchWindowsTest : public ProgramFixture {
protected:
    void SetUp() override {
        start_program();
        st->services.pointer = &pointer;
        main->load();
        show_program(1024, 768);
        path = (dir / "slope.VEK").string();
        auto project = search_slope_project();
        ASSERT_TRUE(write_data_file(*project, path).ok());
        ASSERT_TRUE(open_project_path(*st, path, false));
        settle();
    }
    vek_picser* picser() { return qobject_cast<vek_picser*>(views->window(ViewWindow::PicSer)); }
    // Saves a picture for a look (never in the source tree).
    static void save_shot(const QImage& img, const std::string& name) {
        test::keep_screenshot(img, QString::fromStdString(name).remove(".png"));
    }

    std::string path;
    RecordedPointer pointer;
};

}  // namespace vek::test
