// solve-dump: solves the benchmark projects, and variants of them that reach
// every branch of the column model, by every method and prints every result of
// each solution: the scalar results with all their digits, the solution
// messages, and a checksum of the bytes of every grid array (the built surface
// included). check.sh builds it against two source trees at two optimisation
// levels and compares the printouts line by line.
//
//   solve-dump [--large] [--values]
//                             the printout (--large adds 300 x 300 and
//                             1000 x 1000 grids; --values prints each grid's
//                             values summed up instead of a checksum)
//   solve-dump --write N FILE writes a project file of an N x N grid whose
//                             surfaces are cross-sections and whose stored
//                             ellipsoid is the benchmark sphere (for vek-solve),
//                             with a grid of 8 x 8 centres and an automatic
//                             search about it (for vek-search)
//   solve-dump --write N FILE L  the same with L layers (2 to 49; the default 2),
//                             the layers below the ground spread evenly over
//                             the 8 below it, alternately of the two materials
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/solution_port.h"
#include "analysis/spencer.h"
#include "bench_projects.h"
#include "model/data_file.h"
#include "model/state.h"

namespace {

using vek::State;

std::uint64_t fnv(std::uint64_t h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) {
        h ^= b[k];
        h *= 1099511628211ull;
    }
    return h;
}

// With --values a grid is printed as the count of its values that are not
// zero, their sum, the sum of their magnitudes and the largest magnitude (for
// comparisons within a tolerance), not as a checksum of its bytes.
bool print_values = false;

struct ValueSummary {
    long nonzero = 0;
    double sum = 0, magnitude = 0, largest = 0;
    void add(double v) {
        if (v != 0.0) ++nonzero;
        sum += v;
        magnitude += std::fabs(v);
        if (std::fabs(v) > largest) largest = std::fabs(v);
    }
    void print(const char* name) const {
        std::printf("  %s %ld %.17g %.17g %.17g\n", name, nonzero, sum, magnitude, largest);
    }
};

template <typename G>
void column_hash(const char* name, const G& g) {
    std::uint64_t h = 1469598103934665603ull;
    ValueSummary values;
    for (int i = 0; i <= g.rows(); ++i)
        for (int j = 0; j <= g.cols(); ++j) {
            const auto v = g(i, j);
            h = fnv(h, &v, sizeof v);
            values.add(static_cast<double>(v));
        }
    if (print_values) values.print(name);
    else std::printf("  %s %016" PRIx64 "\n", name, h);
}

template <typename G>
void row_hash(const char* name, const G& g) {
    std::uint64_t h = 1469598103934665603ull;
    ValueSummary values;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const auto v = g(static_cast<int>(i));
        h = fnv(h, &v, sizeof v);
        values.add(static_cast<double>(v));
    }
    if (print_values) values.print(name);
    else std::printf("  %s %016" PRIx64 "\n", name, h);
}

void print_results(const State& st) {
    const auto f = [](const char* name, double v) { std::printf("  %s %.17g\n", name, v); };
    f("factor_of_safety", st.factor_of_safety);
    f("janbu_factor_of_safety", st.janbu_factor_of_safety);
    f("lambda_coefficient", st.lambda_coefficient);
    f("iteration_count", st.iteration_count);
    f("solution_iteration_total", st.solution_iteration_total);
    f("active_column_count", st.active_column_count);
    f("slide_volume", st.slide_volume);
    f("slide_weight", st.slide_weight);
    f("sliding_surface_area", st.sliding_surface_area);
    f("unbalanced_lateral_force", st.unbalanced_lateral_force);
    f("deepest_section_thrust", st.deepest_section_thrust);
    f("negative_normal_force", st.negative_normal_force);
    f("resisting_moment", st.resisting_moment);
    f("lateral_shear_force", st.lateral_shear_force);
    f("lateral_balancing", st.lateral_balancing);
    f("zero_lateral_slope_weight", st.zero_lateral_slope_weight);
    f("positive_lateral_slope_weight", st.positive_lateral_slope_weight);
    f("negative_lateral_slope_weight", st.negative_lateral_slope_weight);
    f("external_force_vertical", st.external_force_vertical);
    f("external_force_horizontal", st.external_force_horizontal);
    f("toe_water_thrust", st.toe_water_thrust);
    f("crack_water_thrust", st.crack_water_thrust);
    f("moment_of_resisting_forces", st.moment_of_resisting_forces);
    f("moment_of_driving_forces", st.moment_of_driving_forces);
    f("thrust_ratio_average", st.thrust_ratio_average);
    f("thrust_ratio_min", st.thrust_ratio_min);
    f("thrust_ratio_max", st.thrust_ratio_max);
    f("thrust_acceptable_percent", st.thrust_acceptable_percent);
    f("thrust_middle_third_percent", st.thrust_middle_third_percent);
    f("thrust_negative_percent", st.thrust_negative_percent);
    f("vertical_strength_exceeded_percent", st.vertical_strength_exceeded_percent);
    f("rotation_angle", st.rotation_angle);
    f("node_y", st.node_y);
    for (int n = 1; n <= st.external_force_count; ++n)
        std::printf("  force %d skipped %d %d\n", n, st.external_force_vertical_skipped(n),
                    st.external_force_horizontal_skipped(n));
    for (int k = 1; k <= st.solution_message_count; ++k) std::printf("  message %s\n", st.solution_messages(k).c_str());
    std::uint64_t h = 1469598103934665603ull;
    const auto& z = st.surface_elevation;
    for (int k = 0; k <= z.surfaces(); ++k)
        for (int i = 0; i <= z.rows(); ++i)
            for (int j = 0; j <= z.cols(); ++j) {
                const float v = z(i, j, k);
                h = fnv(h, &v, sizeof v);
            }
    std::printf("  surface_elevation %016" PRIx64 "\n", h);
    column_hash("col_local_fs", st.col_local_fs);
    column_hash("col_internal_strength_ratio", st.col_internal_strength_ratio);
    column_hash("col_normal_stress", st.col_normal_stress);
    column_hash("col_base_material", st.col_base_material);
    column_hash("col_discontinuity", st.col_discontinuity);
    column_hash("col_base_inclination_x", st.col_base_inclination_x);
    column_hash("col_base_inclination_y", st.col_base_inclination_y);
    column_hash("col_normal_component_x", st.col_normal_component_x);
    column_hash("col_moment_arm_y", st.col_moment_arm_y);
    column_hash("col_weight", st.col_weight);
    column_hash("col_interslice_force", st.col_interslice_force);
    column_hash("col_cohesion", st.col_cohesion);
    column_hash("col_base_area", st.col_base_area);
    column_hash("col_pore_pressure", st.col_pore_pressure);
    column_hash("col_friction_angle", st.col_friction_angle);
    column_hash("col_base_dip_cosine", st.col_base_dip_cosine);
    row_hash("row_toe_thrust", st.row_toe_thrust);
    row_hash("row_toe_thrust_z", st.row_toe_thrust_z);
    row_hash("row_toe_thrust_y", st.row_toe_thrust_y);
    row_hash("row_crack_thrust", st.row_crack_thrust);
    row_hash("row_crack_thrust_z", st.row_crack_thrust_z);
    row_hash("row_toe_thrust_height", st.row_toe_thrust_height);
    row_hash("row_balance_coefficient", st.row_balance_coefficient);
}

// Variants of the benchmark project, each reaching a branch of the solvers.
struct Variant {
    const char* name;
    std::function<void(State&)> change;
    bool shown = false;  // solved as a single trial, answering Yes to balancing
};

void with_discontinuity(State& st, float cohesion, float friction, float below_y) {
    // A third surface slot is taken by the piezometric surface: the
    // discontinuity material follows the layers.
    st.discontinuity_count = 1;
    st.material_count = 3;
    st.material_type(3) = 1;
    st.material_unit_weight(3) = 19;
    st.material_cohesion(3) = cohesion;
    st.material_friction_angle(3) = friction;
    st.material_pore_pressure(3) = 0.1f;
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int j = 1; j <= st.grid_cols; ++j)
            if (st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy < below_y) st.col_discontinuity(i, j) = 1;
}

const Variant kVariants[] = {
    {"plain", [](State&) {}},
    {"earthquake", [](State& st) { st.earthquake_acceleration = 0.15f; }},
    {"nonlinear",
     [](State& st) {
         st.material_type(2) = 3;
         st.material_uniaxial_strength(2) = 500;
         st.material_coefficient_a(2) = 0.6f;
         st.material_coefficient_b(2) = 0.7f;
         st.material_coefficient_d(2) = 0.01f;
     }},
    {"anisotropic",
     [](State& st) {
         st.material_type(1) = 2;
         st.material_cohesion_vertical(1) = 25;
         st.material_friction_angle_vertical(1) = 36;
         st.material_cohesion_vertical(2) = 12;
         st.material_friction_angle_vertical(2) = 30;
         st.material_bbar(1) = 0.3f;
         st.material_pore_pressure(2) = 0.2f;
     }},
    {"forces",
     [](State& st) {
         st.external_force_count = 3;
         const float fx[] = {50, 40, 500};
         const float fy[] = {40, 70, 40};
         for (int n = 1; n <= 3; ++n) {
             st.external_force_horizontal_component(n) = 300.0f * static_cast<float>(n);
             st.external_force_vertical_component(n) = 2000.0f + 100.0f * static_cast<float>(n);
             st.external_force_point_x(n) = st.grid_rows > 1 ? fx[n - 1] : 0.0f;
             st.external_force_point_y(n) = fy[n - 1];
             st.external_force_point_z(n) = 10.0f + 0.5f * fy[n - 1];
         }
     }},
    {"discontinuity", [](State& st) { with_discontinuity(st, 4, 18, 45); }},
    {"toe-water", [](State& st) { with_discontinuity(st, 0, 0, 12); }},
    {"crack",
     [](State& st) {
         for (int i = 1; i <= st.grid_rows; i += 3) {
             st.row_crack_thrust(i) = 120.0f + static_cast<float>(i % 7);
             st.row_crack_thrust_z(i) = 50.0f;
         }
     }},
    {"rotated", [](State& st) { st.rotation_angle = 12; }, true},
    {"balanced",
     [](State& st) {
         // Ground also falling across X: a lateral resultant to balance.
         for (int i = 1; i <= st.grid_rows; ++i)
             for (int j = 1; j <= st.grid_cols; ++j) {
                 const float x = static_cast<float>(i - 1) * st.grid_dx;
                 for (int k = 1; k <= 3; ++k) st.surface_elevation(i, j, k) += 0.05f * x;
             }
         st.trial_centre_z += 2.5f;
         vek::clear_sliding_surface(st);
         vek::build_ellipsoid_surface(st);
     },
     true},
};

const char* const kMethods[] = {"", "bishop", "janbu", "spencer", "morgenstern-price"};

void run(int rows, int cols, const Variant& v, int method) {
    auto st = vek::bench::sloped_sphere_project(rows, cols, static_cast<std::int16_t>(method));
    v.change(*st);
    vek::RecordedSolution window;
    for (int k = 0; k < 200; ++k) window.answers.push_back(true);
    st->services.solution = &window;
    // Twice in one project: the second solve must not depend on what the
    // first one left behind.
    for (int pass = 1; pass <= 2; ++pass) {
        std::printf("%d x %d %s %s solve %d\n", rows, cols, v.name, kMethods[method], pass);
        st->solution_message_count = 0;
        st->show_solution = v.shown ? vek::kTrue : vek::kFalse;
        if (method >= 3) vek::solve_spencer_morgenstern_price(*st);
        else vek::solve_bishop_janbu(*st);
        print_results(*st);
        std::printf("  drawn %zu printed %zu questions %zu\n", window.boxes.size(), window.printed.size(),
                    window.questions.size());
    }
}

int write_project(int n, const char* path, int layers = 2, int centres = 8) {
    auto st = std::make_unique<State>();
    st->project_title = "Generated";
    st->data_set_title = "Sphere in a planar slope";
    st->input_by = "solve-dump";
    st->grid_rows = static_cast<std::int16_t>(n);
    st->grid_cols = static_cast<std::int16_t>(n);
    st->grid_xmin = 0;
    st->grid_xmax = 100;
    st->grid_ymin = 0;
    st->grid_ymax = 100;
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = 1;
    st->material_count = static_cast<std::int16_t>(layers);
    st->layer_piezo_count = static_cast<std::int16_t>(layers + 1);
    st->surface_count = static_cast<std::int16_t>(layers + 2);
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    for (int m = 1; m <= layers; ++m) {
        const bool lower = m % 2 == 1;
        st->material_names(m) = lower ? "Lower" : "Upper";
        st->material_type(m) = 1;
        st->material_pore_pressure(m) = -1;
        st->material_unit_weight(m) = lower ? 20 : 19;
        st->material_cohesion(m) = lower ? 15 : 8;
        st->material_friction_angle(m) = lower ? 32 : 28;
    }
    st->interpolation_method = 1;
    st->section_count = 2;
    st->section_x(1) = 0;
    st->section_x(2) = 100;
    // Layer k lies 8 (L - k) / (L - 1) below the ground, the water table 3.
    const auto offset = [&](int k) -> float {
        if (k > layers) return -3;
        return -8.0f * static_cast<float>(layers - k) / static_cast<float>(layers - 1);
    };
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= layers + 1; ++k) {
            st->surface_input_method(k) = 0;
            st->section_point_count(s, k) = 2;
            st->section_point_y(s, 1, k) = 0;
            st->section_point_z(s, 1, k) = 10 + offset(k);
            st->section_point_y(s, 2, k) = 100;
            st->section_point_z(s, 2, k) = 60 + offset(k);
        }
    st->surface_input_method(layers + 2) = 0;
    st->ellipsoid_centre_x = 50;
    st->ellipsoid_centre_y = 50;
    st->ellipsoid_centre_z = 71;
    st->tangent_plane_elevation = 23;
    st->ellipsoid_aspect_ratio = 1;
    st->ellipsoid_radius = 48;
    st->grid_search_upper_left_y = 5;
    st->grid_search_upper_left_z = 115;
    st->grid_search_lower_right_y = 45;
    st->grid_search_lower_right_z = 75;
    st->grid_search_points_y = static_cast<float>(centres);
    st->grid_search_points_z = static_cast<float>(centres);
    st->grid_search_tangent_spacing = 2;
    st->auto_search_start_y = 50;
    st->auto_search_start_z = 71;
    st->auto_search_centre_spacing = 3;
    st->auto_search_tangent_spacing = 2;
    const vek::FileStatus status = vek::write_data_file(*st, path);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // --write N PATH [LAYERS [CENTRES]]: the generated project of N x N nodes,
    // with LAYERS layers (2 to 49) and a grid search of CENTRES x CENTRES
    // centres (8 unless given).
    if (argc >= 4 && argc <= 6 && std::strcmp(argv[1], "--write") == 0) {
        const int layers = argc >= 5 ? std::atoi(argv[4]) : 2;
        const int centres = argc == 6 ? std::atoi(argv[5]) : 8;
        if (layers < 2 || layers > 49 || centres < 1 || centres > 50) return 2;
        return write_project(std::atoi(argv[2]), argv[3], layers, centres);
    }
    bool large = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--large") == 0) large = true;
        if (std::strcmp(argv[k], "--values") == 0) print_values = true;
    }
    const int sizes[][2] = {{1, 3000}, {1, 301}, {60, 60}, {100, 100}};
    for (const auto& size : sizes)
        for (const Variant& v : kVariants)
            for (int method = 1; method <= 4; ++method) run(size[0], size[1], v, method);
    if (large)
        for (int method = 1; method <= 4; ++method) {
            run(300, 300, kVariants[2], method);
            run(1000, 1000, kVariants[0], method);
        }
    return 0;
}
