#pragma once
// Small project files for the file-command and main-window tests: a project of two
// layers on a grid of `rows` rows (X = 0..20) and 4 columns (Y = 0..30), both
// layer tops given by straight lines on the two cross-sections, so that opening
// it rebuilds the surfaces without a question. The data set title names the file,
// so a test can tell which project is in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "model/data_file.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"

namespace vek::test {

inline std::unique_ptr<State> small_project(const std::string& title, int rows = 3) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    st->layer_count = 2;
    st->piezo_surface_count = 0;
    st->discontinuity_count = 0;
    st->material_count = 2;
    st->layer_piezo_count = 2;
    st->surface_count = 3;
    st->section_count = 2;
    st->section_x(1) = 0;
    st->section_x(2) = 20;
    set_grid(*st, GridSpec{rows, 4, 0, 20, 0, 30});
    for (int s = 1; s <= 2; ++s) {
        set_line(*st, s, 1, {{0, 2}, {30, 5}});
        set_line(*st, s, 2, {{0, 6}, {30, 12}});
    }
    st->project_title = "Project " + title;
    st->data_set_title = title;
    st->input_by = "Tester";
    st->material_names(1) = "Clay";
    st->material_names(2) = "Sand";
    st->material_unit_weight(1) = 18;
    st->material_unit_weight(2) = 19;
    st->material_friction_angle(1) = 25;
    st->material_friction_angle(2) = 32;
    return st;
}

// Writes the small project titled `title` to path; fails the test when it cannot.
inline void write_small_project(const std::filesystem::path& path, const std::string& title, int rows = 3) {
    auto st = small_project(title, rows);
    const FileStatus status = write_data_file(*st, path);
    if (!status.ok()) throw std::runtime_error("cannot write the test project: " + status.message());
}

}  // namespace vek::test
