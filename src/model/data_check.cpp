#include "model/data_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/grid_file.h"
#include "model/physical_bounds.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/work_threads.h"

namespace vek {

namespace {

void add_error(State& st, std::string text, bool fatal) {
    if (fatal) st.input_error_fatal = kTrue;
    if (st.input_error_count >= kMaxInputErrors) return;
    ++st.input_error_count;
    st.input_error_messages(st.input_error_count) = std::move(text);
}

// The unit weight of water and the loads: the earthquake acceleration, and the
// tension crack where its mode uses it.
void check_loads(State& st) {
    const auto out = [&st](const char* what, float v, const ValueBound& b) {
        if (std::isfinite(v) && !b.holds(v)) add_error(st, out_of_bound_text(what, v, b) + "!", true);
    };
    out("The unit weight of water", st.water_unit_weight, kNotNegativeBound);
    out("The earthquake acceleration", st.earthquake_acceleration, kEarthquakeBound);
    if (st.tension_crack_mode == kCrackAtY || st.tension_crack_mode == kCrackByDepth)
        out("The water in the tension crack", st.tension_crack_water_percent, kCrackWaterBound);
    if (st.tension_crack_mode == kCrackByDepth)
        out("The depth of the tension crack", st.tension_crack_depth, kNotNegativeBound);
}

// A negative pore-pressure value stands for minus a piezometric surface number;
// it must name one of the project's surfaces, or the solvers would read pore
// pressures from a surface that is not there.
bool names_missing_piezometric_surface(float pore_pressure, int piezo_count) {
    if (!(pore_pressure < 0.0f)) return false;
    const float surface = -pore_pressure;
    return !(surface == std::floor(surface) && surface >= 1.0f && surface <= static_cast<float>(piezo_count));
}

// The strength type a material is checked as: a type not yet chosen (0) as
// Coulomb, which the solutions take it for; 0 for a code no type has.
int checked_type(int code) {
    if (code == kMaterialNotChosen) return kCoulomb;
    return code >= kCoulomb && code <= kWater ? code : 0;
}

void check_materials(State& st) {
    const int nl = st.layer_count;
    const int nm = std::min<int>(st.layer_count + st.discontinuity_count, 100);
    for (int m = 1; m <= nm; ++m) {
        const int type = checked_type(st.material_type(m));
        const float c = st.material_cohesion(m);
        const float cv = st.material_cohesion_vertical(m);
        const float phi = st.material_friction_angle(m);
        const float phiv = st.material_friction_angle_vertical(m);
        // A code no strength type has: no strength the solutions could use.
        int failed = type == 0 ? 1 : 0;
        if (m <= nl && (type == kCoulomb || type == kAnisotropic || type == kNonLinear) &&
            st.material_unit_weight(m) <= 0.0f) {
            ++failed;
        }
        if (type == kCoulomb) {
            if (c < 0.0f || phi < 0.0f) ++failed;
            if (c == 0.0f && phi == 0.0f) ++failed;
        }
        if (type == kAnisotropic) {
            if (c < 0.0f || cv < 0.0f || phi < 0.0f || phiv < 0.0f) ++failed;
            if ((c == 0.0f || cv == 0.0f) && (phi == 0.0f || phiv == 0.0f)) ++failed;
        }
        if (type == kNonLinear && st.material_uniaxial_strength(m) <= 0.0f) ++failed;
        if (names_missing_piezometric_surface(st.material_pore_pressure(m), st.piezo_surface_count)) ++failed;
        for (int n = 0; n < failed; ++n) {
            add_error(st, "Material #" + number_text(m) + ": properties incorrect!", true);
        }
    }
}

// Values no soil, rock or load can have (physical_bounds.h), each a fatal
// finding that names the material or discontinuity and the value. What the
// sign tests of check_materials report already is not reported twice.
void check_physical_bounds(State& st) {
    const auto out = [&st](const std::string& who, const char* what, float v, const ValueBound& b) {
        // A value that is no finite number has been reported already.
        if (std::isfinite(v) && !b.holds(v)) add_error(st, who + ": " + out_of_bound_text(what, v, b) + "!", true);
    };
    const int nl = st.layer_count;
    const int nm = std::min<int>(st.layer_count + st.discontinuity_count, 100);
    for (int m = 1; m <= nm; ++m) {
        const bool layer = m <= nl;
        const std::string who = layer ? "Material #" + number_text(m) : "Discontinuity #" + number_text(m - nl);
        const int type = checked_type(st.material_type(m));
        // The sign tests already cover these: Coulomb's cohesion and friction
        // angle, all four values of an Anisotropic material.
        const bool signs_h = type == kCoulomb || type == kAnisotropic;
        const bool signs_v = type == kAnisotropic;
        // Below 0 only where no sign test looked; above 90 everywhere. Every
        // type's friction angle counts: above 80 a layer is hard, whatever its
        // type, and the vertical values of every layer enter the lateral
        // strength.
        const auto angle = [&](const char* what, float v, bool signed_already) {
            if (signed_already && v < 0.0f) return;
            out(who, what, v, kFrictionAngleBound);
        };
        angle("the friction angle", st.material_friction_angle(m), signs_h);
        angle("the vertical friction angle", st.material_friction_angle_vertical(m), signs_v);
        if (!signs_h) out(who, "the cohesion", st.material_cohesion(m), kNotNegativeBound);
        if (!signs_v) out(who, "the vertical cohesion", st.material_cohesion_vertical(m), kNotNegativeBound);
        // A soil's unit weight must be positive (check_materials); a hard or
        // water layer's may be 0 but not negative. A discontinuity has none.
        if (layer && (type == kHardLayer || type == kWater))
            out(who, "the unit weight", st.material_unit_weight(m), kNotNegativeBound);
        const float pp = st.material_pore_pressure(m);
        if (pp >= 0.0f) out(who, "the pore pressure ratio", pp, kPoreRatioBound);
    }
    check_loads(st);
}

void check_sections(State& st) {
    const int sections = st.grid_rows == 1 ? std::min<int>(st.section_count, 1) : std::min<int>(st.section_count, 26);
    const int surfaces = std::min<int>(st.layer_count + st.piezo_surface_count, 100);
    for (int s = 1; s <= sections; ++s) {
        for (int k = 1; k <= surfaces; ++k) {
            if (st.surface_input_method(k) != kInputCrossSections) continue;
            const int n = st.section_point_count(s, k);
            if (n <= 0) {
                add_error(st, "No points in section " + number_text(s) + ", layer " + number_text(k) + ".", false);
                continue;
            }
            const int last = std::min(n, 301);
            if (st.section_point_y(s, 1, k) > st.grid_ymin) {
                add_error(
                    st,
                    "Layer " + number_text(k) + " in section " + number_text(s) + " does not extend to left boundary.",
                    false);
            }
            if (st.section_point_y(s, last, k) < st.grid_ymax) {
                add_error(
                    st,
                    "Layer " + number_text(k) + " in section " + number_text(s) + " does not extend to right boundary.",
                    false);
            }
        }
    }
}

void check_piezometric_surfaces(State& st) {
    const int nm = std::min<int>(st.layer_count + st.discontinuity_count, 100);
    for (int j = 1; j <= st.piezo_surface_count; ++j) {
        bool used = false;
        for (int m = 1; m <= nm && !used; ++m) used = st.material_pore_pressure(m) == static_cast<float>(-j);
        if (!used) {
            add_error(st, "Piezo Surface #" + number_text(j) + " is not associated with any material or discontinuity.",
                      false);
        }
    }
}

void check_discontinuities(State& st) {
    const int planes = std::min<int>(st.plane_count, 100);
    for (int d = 1; d <= st.discontinuity_count; ++d) {
        bool used = false;
        for (int n = 1; n <= planes && !used; ++n) used = st.plane_discontinuity(n) == static_cast<float>(d);
        if (!used) {
            add_error(st,
                      "Discontinuity #" + number_text(d) + " is not associated with any part of the sliding surface.",
                      false);
        }
    }
}

// A layer top or piezometric surface given by a grid file that was not read
// would take part in the solution at elevation 0 (or at what it held before).
void check_grid_files(State& st) {
    const int surfaces = std::min<int>(st.layer_count + st.piezo_surface_count, 100);
    for (int k = 1; k <= surfaces; ++k) {
        if (st.surface_input_method(k) != kInputGridFile || st.surface_grd_unread(k) == kFalse) continue;
        add_error(st,
                  surface_heading(st, k) + ": the grid file " + st.surface_grd_file(k) +
                      " was not read. Use 'Edit Stratigraphic Layer Surfaces' to correct.",
                  true);
    }
}

// Every value of the project that a solution reads, and the elevations on the
// grid, must be a finite number: an infinity or a NaN (a value beyond what a
// 4-byte float holds) would give a wrong factor of safety without a word.
// Each one found is a fatal error naming where it lies.
class FiniteCheck {
public:
    explicit FiniteCheck(State& st) : st_(st) {}

    // `where` is made only for a value that fails.
    template <typename Where>
    void value(float v, Where&& where) {
        if (!std::isfinite(v)) add_error(st_, std::string(where()) + " is not a finite number!", true);
    }
    void named(float v, const char* what) {
        value(v, [what] { return std::string(what); });
    }

    void run() {
        named(st_.water_unit_weight, "The unit weight of water");
        named(st_.grid_ymin, "The least Y of the grid");
        named(st_.grid_ymax, "The greatest Y of the grid");
        named(st_.grid_xmin, "The least X of the grid");
        named(st_.grid_xmax, "The greatest X of the grid");
        named(st_.axisymmetric_axis_x, "The X of the axisymmetric axis");
        named(st_.axisymmetric_axis_y, "The Y of the axisymmetric axis");
        materials();
        sections();
        grid_surfaces();
        named(st_.base_z, "The base elevation");
        named(st_.ellipsoid_centre_x, "The X of the ellipsoid's centre");
        named(st_.ellipsoid_centre_y, "The Y of the ellipsoid's centre");
        named(st_.ellipsoid_centre_z, "The Z of the ellipsoid's centre");
        named(st_.tangent_plane_elevation, "The elevation of the tangent plane");
        named(st_.ellipsoid_aspect_ratio, "The aspect ratio of the ellipsoid");
        named(st_.ellipsoid_radius, "The radius of the ellipsoid");
        named(st_.grid_search_upper_left_y, "The upper left Y of the grid search");
        named(st_.grid_search_upper_left_z, "The upper left Z of the grid search");
        named(st_.grid_search_lower_right_y, "The lower right Y of the grid search");
        named(st_.grid_search_lower_right_z, "The lower right Z of the grid search");
        named(st_.grid_search_tangent_spacing, "The tangent-plane spacing of the grid search");
        named(st_.grid_search_points_y, "The number of grid search centres along Y");
        named(st_.grid_search_points_z, "The number of grid search centres along Z");
        named(st_.common_point_y, "The Y of the common point");
        named(st_.common_point_z, "The Z of the common point");
        named(st_.auto_search_start_y, "The starting Y of the automatic search");
        named(st_.auto_search_start_z, "The starting Z of the automatic search");
        named(st_.auto_search_centre_spacing, "The centre spacing of the automatic search");
        named(st_.auto_search_tangent_spacing, "The tangent-plane spacing of the automatic search");
        planes();
        forces();
        named(st_.tension_crack_y, "The Y of the tension crack");
        named(st_.tension_crack_depth, "The depth of the tension crack");
        named(st_.tension_crack_water_percent, "The water in the tension crack");
        named(st_.earthquake_acceleration, "The earthquake acceleration");
        named(st_.rotation_angle, "The rotation angle");
    }

private:
    void materials() {
        const int nm = std::min<int>(st_.layer_count + st_.discontinuity_count, 100);
        for (int m = 1; m <= nm; ++m) {
            const auto of = [m](const char* what) {
                return [m, what] { return std::string(what) + " of material #" + number_text(m); };
            };
            value(st_.material_unit_weight(m), of("The unit weight"));
            value(st_.material_cohesion(m), of("The cohesion"));
            value(st_.material_cohesion_vertical(m), of("The vertical cohesion"));
            value(st_.material_friction_angle(m), of("The friction angle"));
            value(st_.material_friction_angle_vertical(m), of("The vertical friction angle"));
            value(st_.material_coefficient_a(m), of("Coefficient A"));
            value(st_.material_coefficient_b(m), of("Coefficient B"));
            value(st_.material_uniaxial_strength(m), of("The uniaxial strength"));
            value(st_.material_coefficient_d(m), of("Coefficient D"));
            value(st_.material_pore_pressure(m), of("The pore pressure"));
            value(st_.material_bbar(m), of("B-bar"));
        }
    }

    void sections() {
        const int sections = std::min<int>(st_.section_count, 26);
        // The lines of a section: the layers, the piezometric surfaces and the
        // sliding surface's line.
        const int lists =
            std::min<int>(std::max<int>(st_.surface_count, st_.layer_count + st_.piezo_surface_count), 51);
        const int surfaces = std::min<int>(st_.layer_count + st_.piezo_surface_count, 100);
        for (int k = 1; k <= surfaces; ++k)
            value(st_.surface_depth(k), [k] { return "The depth of surface" + number_text(k); });
        for (int s = 1; s <= sections; ++s) {
            value(st_.section_x(s), [s] { return "The X of section" + number_text(s); });
            for (int k = 1; k <= lists; ++k) {
                const int n = std::min<int>(st_.section_point_count(s, k), 301);
                for (int p = 1; p <= n; ++p) {
                    const auto at = [s, p, k](const char* axis) {
                        return [s, p, k, axis] {
                            return std::string(axis) + " of point" + number_text(p) + " of line" + number_text(k) +
                                   " in section" + number_text(s);
                        };
                    };
                    value(st_.section_point_y(s, p, k), at("The Y"));
                    value(st_.section_point_z(s, p, k), at("The Z"));
                }
            }
        }
    }

    // The layers and piezometric surfaces as they lie on the grid: the first
    // node of each that is not finite. A large grid is searched in bands of rows
    // side by side (each surface's rows, surface after surface, shared out in
    // runs); the first node found of each surface is then reported in order.
    void grid_surfaces() {
        const auto& g = st_.surface_elevation;
        if (g.empty()) return;
        const int rows = std::max(std::min<int>(st_.grid_rows, g.rows()), 0);
        const int cols = std::min<int>(st_.grid_cols, g.cols());
        const int surfaces = std::min<int>(st_.layer_count + st_.piezo_surface_count, g.surfaces());
        if (surfaces < 1 || rows < 1 || cols < 1) return;
        const std::size_t count = static_cast<std::size_t>(surfaces);
        const int threads =
            threads_for_work(st_.services, static_cast<double>(surfaces) * static_cast<double>(rows) * cols);
        // Per surface and thread: the first node found, as row * (cols + 1) + column (0: none).
        std::vector<std::size_t> first_found(count * static_cast<std::size_t>(threads), 0);
        const std::size_t units = count * static_cast<std::size_t>(rows);
        run_side_by_side(threads, [&](int t) {
            const std::size_t end = share_begin(units, t + 1, threads);
            for (std::size_t u = share_begin(units, t, threads); u < end;) {
                const std::size_t c = u / static_cast<std::size_t>(rows);
                const int band_last = static_cast<int>(std::min<std::size_t>(end - c * rows, rows));
                const int k = static_cast<int>(c) + 1;
                for (int i = static_cast<int>(u % static_cast<std::size_t>(rows)) + 1; i <= band_last; ++i) {
                    const float* z = g.row(k, i);
                    int j = 1;
                    while (j <= cols && std::isfinite(z[j])) ++j;
                    if (j <= cols) {
                        first_found[c * static_cast<std::size_t>(threads) + static_cast<std::size_t>(t)] =
                            static_cast<std::size_t>(i) * static_cast<std::size_t>(cols + 1) +
                            static_cast<std::size_t>(j);
                        break;
                    }
                }
                u = c * static_cast<std::size_t>(rows) + static_cast<std::size_t>(band_last);
            }
        });
        for (int k = 1; k <= surfaces; ++k) {
            for (int t = 0; t < threads; ++t) {
                const std::size_t at = first_found[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(threads) +
                                                   static_cast<std::size_t>(t)];
                if (at == 0) continue;
                const int i = static_cast<int>(at / static_cast<std::size_t>(cols + 1));
                const int j = static_cast<int>(at % static_cast<std::size_t>(cols + 1));
                value(g.row(k, i)[j], [k, i, j] {
                    return "The elevation of surface" + number_text(k) + " at grid row" + number_text(i) + ", column" +
                           number_text(j);
                });
                break;
            }
        }
    }

    void planes() {
        const int planes = std::min<int>(st_.plane_count, 100);
        for (int n = 1; n <= planes; ++n) {
            const auto of = [n](const char* what) {
                return [n, what] { return std::string(what) + " of wedge plane" + number_text(n); };
            };
            value(st_.plane_x(n), of("The X"));
            value(st_.plane_y(n), of("The Y"));
            value(st_.plane_z(n), of("The Z"));
            value(st_.plane_discontinuity(n), of("The discontinuity"));
            value(st_.plane_dip(n), of("The dip"));
            value(st_.plane_dip_direction(n), of("The dip direction"));
        }
    }

    void forces() {
        const int forces = std::min<int>(st_.external_force_count, 100);
        for (int f = 1; f <= forces; ++f) {
            const auto of = [f](const char* what) {
                return [f, what] { return std::string(what) + " of external force" + number_text(f); };
            };
            value(st_.external_force_horizontal_component(f), of("The horizontal component"));
            value(st_.external_force_vertical_component(f), of("The vertical component"));
            value(st_.external_force_point_x(f), of("The X"));
            value(st_.external_force_point_y(f), of("The Y"));
            value(st_.external_force_point_z(f), of("The Z"));
        }
    }

    State& st_;
};

}  // namespace

void check_input_data(State& st) {
    st.input_error_count = 0;
    st.input_error_fatal = kFalse;
    FiniteCheck(st).run();
    check_materials(st);
    check_physical_bounds(st);
    check_sections(st);
    check_piezometric_surfaces(st);
    check_discontinuities(st);
    check_grid_files(st);
}

}  // namespace vek
