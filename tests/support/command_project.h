#pragma once
// For the tests of the command-line tools (vek-solve, vek-search): a project of
// one soil layer over one row of grid columns, and a tool run with its output
// taken apart into "name value" lines.
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"

namespace vek::test {

// What differs between the one-soil projects of the tool tests.
struct OneSoilProject {
    std::string project_title;
    std::string data_set_title;
    float water_unit_weight;
    int grid_cols;
    float grid_ymin, grid_ymax, grid_dy;
    float unit_weight, cohesion, friction_angle;
};

// One layer of one soil, no piezometric surface and no discontinuity; one grid
// row at X 0 with columns along Y; two cross-sections at X 0 and 1 whose ground
// is `ground` (Y, Z). The sliding surface's lines and the search set-up are left
// to the caller.
inline std::unique_ptr<State> one_soil_project(const OneSoilProject& p,
                                               std::initializer_list<std::pair<float, float>> ground) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    clear_data_set(*st);
    set_default_data(*st);
    st->project_title = p.project_title;
    st->data_set_title = p.data_set_title;
    st->input_by = "test";
    st->water_unit_weight = p.water_unit_weight;
    st->layer_count = 1;
    st->piezo_surface_count = 0;
    st->discontinuity_count = 0;
    st->material_count = 1;
    st->layer_piezo_count = 1;
    st->surface_count = 2;
    st->grid_rows = 1;
    st->grid_cols = static_cast<std::int16_t>(p.grid_cols);
    st->grid_xmin = 0;
    st->grid_xmax = 0;
    st->grid_ymin = p.grid_ymin;
    st->grid_ymax = p.grid_ymax;
    st->grid_dx = 1;
    st->grid_dy = p.grid_dy;
    st->interpolation_method = 1;
    allocate_grid_arrays(*st);
    st->material_names(1) = "Soil";
    st->material_type(1) = kCoulomb;
    st->material_unit_weight(1) = p.unit_weight;
    st->material_cohesion(1) = p.cohesion;
    st->material_cohesion_vertical(1) = p.cohesion;
    st->material_friction_angle(1) = p.friction_angle;
    st->material_friction_angle_vertical(1) = p.friction_angle;
    st->surface_input_method(1) = kInputCrossSections;
    st->surface_input_method(2) = kInputCrossSections;
    st->section_count = 2;
    st->section_x(1) = 0;
    st->section_x(2) = 1;
    for (int s = 1; s <= 2; ++s) set_line(*st, s, 1, ground);
    return st;
}

// A tool's exit status, its output whole and line by line, the values of its
// "name value" lines (the first of each name; lines starting with a blank are
// messages) and what it wrote to the error stream.
struct ToolRun {
    int status = 0;
    std::map<std::string, std::string> values;
    std::vector<std::string> lines;
    std::string out, err;
};

using ToolMain = int (*)(int, const char* const*, std::ostream&, std::ostream&);

inline ToolRun run_tool(ToolMain tool, const char* program, const std::vector<std::string>& args) {
    std::vector<const char*> argv{program};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ToolRun r;
    r.status = tool(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        r.lines.push_back(line);
        const auto blank = line.find(' ');
        if (blank != std::string::npos && blank > 0) r.values.emplace(line.substr(0, blank), line.substr(blank + 1));
    }
    return r;
}

}  // namespace vek::test
