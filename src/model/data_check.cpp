#include "model/data_check.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/grid_file.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

constexpr int kCoulomb = 1;
constexpr int kAnisotropic = 2;
constexpr int kNonLinear = 3;

void add_error(State& st, std::string text, bool fatal) {
    if (fatal) st.input_error_fatal = kTrue;
    if (st.input_error_count >= kMaxInputErrors) return;
    ++st.input_error_count;
    st.input_error_messages(st.input_error_count) = std::move(text);
}

// A negative pore-pressure value stands for minus a piezometric surface number;
// it must name one of the project's surfaces, or the solvers would read pore
// pressures from a surface that is not there.
bool names_missing_piezometric_surface(float pore_pressure, int piezo_count) {
    if (!(pore_pressure < 0.0f)) return false;
    const float surface = -pore_pressure;
    return !(surface == std::floor(surface) && surface >= 1.0f && surface <= static_cast<float>(piezo_count));
}

void check_materials(State& st) {
    const int nl = st.layer_count;
    const int nm = std::min<int>(st.layer_count + st.discontinuity_count, 100);
    for (int m = 1; m <= nm; ++m) {
        const int type = st.material_type(m);
        const float c = st.material_cohesion(m);
        const float cv = st.material_cohesion_vertical(m);
        const float phi = st.material_friction_angle(m);
        const float phiv = st.material_friction_angle_vertical(m);
        int failed = 0;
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

void check_sections(State& st) {
    const int sections = st.grid_rows == 1 ? std::min<int>(st.section_count, 1) : std::min<int>(st.section_count, 26);
    const int surfaces = std::min<int>(st.layer_count + st.piezo_surface_count, 100);
    for (int s = 1; s <= sections; ++s) {
        for (int k = 1; k <= surfaces; ++k) {
            if (st.surface_input_method(k) != 0) continue;
            const int n = st.section_point_count(s, k);
            if (n <= 0) {
                add_error(st, "No points in section " + number_text(s) + ", layer " + number_text(k) + ".", false);
                continue;
            }
            const int last = std::min(n, 301);
            if (st.section_point_y(s, 1, k) > st.grid_ymin) {
                add_error(st,
                          "Layer " + number_text(k) + " in section " + number_text(s) +
                              " does not extend to left boundary.",
                          false);
            }
            if (st.section_point_y(s, last, k) < st.grid_ymax) {
                add_error(st,
                          "Layer " + number_text(k) + " in section " + number_text(s) +
                              " does not extend to right boundary.",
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
            add_error(st,
                      "Piezo Surface #" + number_text(j) + " is not associated with any material or discontinuity.",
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
        if (st.surface_input_method(k) != 1 || st.surface_grd_unread(k) == kFalse) continue;
        add_error(st,
                  surface_heading(st, k) + ": the grid file " + st.surface_grd_file(k) +
                      " was not read. Use 'Edit Stratigraphic Layer Surfaces' to correct.",
                  true);
    }
}

}  // namespace

void check_input_data(State& st) {
    st.input_error_count = 0;
    st.input_error_fatal = kFalse;
    check_materials(st);
    check_sections(st);
    check_piezometric_surfaces(st);
    check_discontinuities(st);
    check_grid_files(st);
}

}  // namespace vek
