/*
 * Builds the content of the report and writes it out as a text file. mattypes stores material
 * counts by type in the State, and report_list_present reads those counts, so the counts must be
 * fresh before any list is chosen; report_text therefore calls mattypes first. Each table list is
 * described by report_list_rows (which rows), report_list_fields (which columns), report_row_name
 * and report_field_value, and the paged layout uses the same functions. report_text writes the
 * heading, then the result block when asked, then the lists in code order, then the tension crack;
 * saveprvw wraps this with the busy pointer and saves the file.
 */
#include "shell/report_text.h"

#include <algorithm>

#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"
#include "render/view_port.h"

namespace vek {

namespace {

// Upper bound on material numbers. last_layer clamps layer_count into 0..100, so a negative count
// gives no materials and a count above 100 stops at 100.
constexpr int kMaterialSlots = 100;

// Materials 1..layer_count, kept within the table.
int last_layer(const State& st) { return std::clamp<int>(st.layer_count, 0, kMaterialSlots); }

// Pattern number: the value rounded by the pattern and written as number text.
std::string pn(float v, const char* pattern) { return pattern_number(v, pattern); }

// The busy pointer for the length of a scope, back to the default however it ends.
const char* list_heading(ReportList list) {
    // Column headings of a table list: the name column, then one heading for each field of
    // report_list_fields, in the same order. The tension crack and None get an empty string.
    switch (list) {
    case ReportList::Materials:
        return "Name, Unit Weight, Cohesion, Friction Angle, Piezo #, Press. Ratio, B-bar Coeff.";
    case ReportList::Discontinuities: return "Name, Cohesion, Friction Angle, Piezo #, Press. Ratio, B-bar Coeff.";
    case ReportList::Anisotropic:
        return "Name, Unit Weight, Cohesion, Cohesion Vert., Friction Angle, Fi Angle Vert., Piezo #, Press. Ratio, "
               "B-bar Coeff.";
    case ReportList::NonLinear:
        return "Name, Unit Weight, Piezo #, Press. Ratio, B-bar Coeff., Coeff. A, Coeff. B, Uniaxial Strength, "
               "Coeff. D";
    case ReportList::ExternalForces:
        return "Name, Horizontal Force, Vertical Force, X-Coordinate, Y-Coordinate, Z-Coordinate";
    default: return "";
    }
}

// One row of a table list as the text file writes it: the fields joined by ","
// with nothing between them, each number bringing only its own leading blank.
std::string text_row(const State& st, ReportList list, int n) {
    // The row starts with its name and adds one field per column. A Coulomb material, for example,
    // gets six fields: unit weight and cohesion rounded by "####0.00", and friction angle, Piezo
    // #, Press. Ratio and B-bar written by number_text. A list without fields yields the name
    // alone.
    std::string row = report_row_name(st, list, n);
    for (ReportField f : report_list_fields(list)) {
        const float v = report_field_value(st, f, n);
        row += ',';
        row += report_field_two_decimals(f) ? pn(v, "####0.00") : number_text(v);
    }
    return row;
}

// A label and, in the next print zone, a pattern number (a numeric item).
void value_line(TextWriter& w, const char* label, float value, const char* pattern) {
    // pattern_value rounds the value by the pattern, and num writes the result as a numeric item
    // after the zone separator; it is not written as preformatted text.
    w.text(label).comma().num(pattern_value(value, pattern)).end_line();
}

}  // namespace

void mattypes(State& st) {
    // The counts are reset first so that repeated calls do not pile up. Types other than the three
    // named cases (Hard Layer, Water) fall to default and are counted nowhere.
    st.coulomb_material_count = 0;
    st.anisotropic_material_count = 0;
    st.nonlinear_material_count = 0;
    for (int m = 1; m <= last_layer(st); ++m) {
        switch (st.material_type(m)) {
        case kCoulomb: ++st.coulomb_material_count; break;
        case kAnisotropic: ++st.anisotropic_material_count; break;
        case kNonLinear: ++st.nonlinear_material_count; break;
        default: break;
        }
    }
}

bool report_solution_shown(State& st) {
    // Both conditions must hold: the solution must match the project as it is now, and the PicSol
    // window must be visible.
    return solution_current(st) && views_or_silent(st.services.views).window_visible(ViewWindow::PicSol);
}

std::string report_date_text(const State& st) { return short_date_text(clock_or_system(st.services.clock).today()); }

const char* report_list_title(ReportList list) {
    switch (list) {
    case ReportList::Materials: return "List of Materials:";
    case ReportList::Discontinuities: return "List of Discontinuities:";
    case ReportList::Anisotropic: return "List of Anisotropic Materials:";
    case ReportList::NonLinear: return "List of Non-Linear Materials:";
    case ReportList::ExternalForces: return "List of External Forces:";
    case ReportList::TensionCrack: return "Tension Crack:";
    default: return "";
    }
}

// The three material lists depend on the counts from mattypes and read zero or stale values
// without them. Discontinuities and forces are tested with != 0, so a negative count passes here;
// report_list_rows then returns no rows, and only the title and headings are printed.
bool report_list_present(const State& st, ReportList list) {
    switch (list) {
    case ReportList::Materials: return st.coulomb_material_count > 0;
    case ReportList::Discontinuities: return st.discontinuity_count != 0;
    case ReportList::Anisotropic: return st.anisotropic_material_count > 0;
    case ReportList::NonLinear: return st.nonlinear_material_count > 0;
    case ReportList::ExternalForces: return st.external_force_count != 0;
    case ReportList::TensionCrack: return st.tension_crack_mode != kCrackNone;
    default: return false;
    }
}

std::vector<int> report_list_rows(const State& st, ReportList list) {
    std::vector<int> rows;
    // The literals 1, 2 and 3 are the material type codes for Coulomb, Anisotropic and Non-linear,
    // in the order of the three material lists.
    auto of_type = [&](int type) {
        for (int m = 1; m <= last_layer(st); ++m)
            if (st.material_type(m) == type) rows.push_back(m);
    };
    switch (list) {
    case ReportList::Materials: of_type(1); break;
    case ReportList::Anisotropic: of_type(2); break;
    case ReportList::NonLinear: of_type(3); break;
    case ReportList::Discontinuities: {
        // Discontinuities are numbered after the layers, capped at material 100. With layer_count
        // 4 and discontinuity_count 3 the rows are 5, 6 and 7; with layer_count 98 and 5
        // discontinuities only 99 and 100 remain.
        const int last = std::min(kMaterialSlots, st.layer_count + std::max<int>(st.discontinuity_count, 0));
        for (int m = std::max<int>(st.layer_count, 0) + 1; m <= last; ++m) rows.push_back(m);
        break;
    }
    case ReportList::ExternalForces: {
        // Force numbers run from 1 to the count, clamped into 0..100, so a negative count gives no
        // rows.
        const int last = std::clamp<int>(st.external_force_count, 0, 100);
        for (int k = 1; k <= last; ++k) rows.push_back(k);
        break;
    }
    default: break;
    }
    return rows;
}

std::string report_surface_kind_text(const State& st) {
    // Only a single trial names its surface shape, and an unrecognised surface type reads as
    // "Composite surface". An unknown origin gives "", which leaves an empty line in the report.
    switch (st.solved_surface_origin) {
    case kOriginSingleTrial:
        switch (st.solved_conditions.surface_type) {
        case kSurfaceEllipsoid: return "Single ellipsoidal sliding surface";
        case kSurfaceWedge: return "Multi-planar wedge surface";
        case kSurfaceGeneral: return "General sliding surface";
        default: return "Composite surface";
        }
    case kOriginGridSearch: return "Critical surface by grid search";
    case kOriginAutoSearch: return "Critical surface by auto search";
    default: return "";
    }
}

std::string report_method_text(const State& st) {
    switch (st.solved_conditions.method) {
    case kAnalysisBishop: return "Bishop's Method";
    case kAnalysisJanbu: return "Janbu Method";
    case kAnalysisSpencer: return "Spencer's Method";
    case kAnalysisMorgensternPrice: return "Morgenstern-Price Method";
    default: return "";
    }
}

std::span<const ReportField> report_list_fields(ReportList list) {
    using F = ReportField;
    // The arrays are static, so the returned spans stay valid after the call. None and
    // TensionCrack get an empty span, which means a row carries only its name.
    static constexpr F materials[] = {F::UnitWeight,  F::Cohesion,      F::FrictionAngle,
                                      F::PiezoNumber, F::PressureRatio, F::Bbar};
    static constexpr F discontinuities[] = {F::Cohesion, F::FrictionAngle, F::PiezoNumber, F::PressureRatio, F::Bbar};
    static constexpr F anisotropic[] = {
        F::UnitWeight,    F::Cohesion, F::CohesionVertical, F::FrictionAngle, F::FrictionAngleVertical, F::PiezoNumber,
        F::PressureRatio, F::Bbar};
    static constexpr F nonlinear[] = {F::UnitWeight,   F::PiezoNumber,  F::PressureRatio,    F::Bbar,
                                      F::CoefficientA, F::CoefficientB, F::UniaxialStrength, F::CoefficientD};
    static constexpr F forces[] = {F::ForceHorizontal, F::ForceVertical, F::ForceX, F::ForceY, F::ForceZ};
    switch (list) {
    case ReportList::Materials: return materials;
    case ReportList::Discontinuities: return discontinuities;
    case ReportList::Anisotropic: return anisotropic;
    case ReportList::NonLinear: return nonlinear;
    case ReportList::ExternalForces: return forces;
    default: return {};
    }
}

std::string report_row_name(const State& st, ReportList list, int n) {
    // The force number is written as a 16-bit integer; any n up to the cap of 100 fits.
    if (list == ReportList::ExternalForces) return "Force " + number_text(static_cast<std::int16_t>(n));
    return st.material_names(n);
}

float report_field_value(const State& st, ReportField field, int n) {
    switch (field) {
    case ReportField::UnitWeight: return st.material_unit_weight(n);
    case ReportField::Cohesion: return st.material_cohesion(n);
    case ReportField::CohesionVertical: return st.material_cohesion_vertical(n);
    case ReportField::FrictionAngle: return st.material_friction_angle(n);
    case ReportField::FrictionAngleVertical: return st.material_friction_angle_vertical(n);
    case ReportField::PiezoNumber: return report_piezo_number(st, n);
    case ReportField::PressureRatio: return report_pressure_ratio(st, n);
    case ReportField::Bbar: return st.material_bbar(n);
    case ReportField::CoefficientA: return st.material_coefficient_a(n);
    case ReportField::CoefficientB: return st.material_coefficient_b(n);
    case ReportField::UniaxialStrength: return st.material_uniaxial_strength(n);
    case ReportField::CoefficientD: return st.material_coefficient_d(n);
    case ReportField::ForceHorizontal: return st.external_force_horizontal_component(n);
    case ReportField::ForceVertical: return st.external_force_vertical_component(n);
    case ReportField::ForceX: return st.external_force_point_x(n);
    case ReportField::ForceY: return st.external_force_point_y(n);
    case ReportField::ForceZ: return st.external_force_point_z(n);
    }
    // Reached only for a value outside the enumerators listed above.
    return 0.0f;
}

bool report_field_two_decimals(ReportField field) {
    switch (field) {
    case ReportField::UnitWeight:
    case ReportField::Cohesion:
    case ReportField::CohesionVertical:
    case ReportField::ForceHorizontal:
    case ReportField::ForceVertical:
    case ReportField::ForceX:
    case ReportField::ForceY:
    case ReportField::ForceZ: return true;
    default: return false;
    }
}

ReportCrack report_crack(const State& st, bool solution_shown) {
    ReportCrack c;
    // While the result is printed, the crack comes from the conditions the solution was solved
    // with, so it matches the figures above it. Otherwise the project's current crack is used.
    if (solution_shown) {
        const SolvedConditions& solved = st.solved_conditions;
        c.mode = solved.crack_mode;
        c.y = solved.crack_y;
        c.depth = solved.crack_depth;
        c.water_percent = solved.crack_water_percent;
    } else {
        c.mode = st.tension_crack_mode;
        c.y = st.tension_crack_y;
        c.depth = st.tension_crack_depth;
        c.water_percent = st.tension_crack_water_percent;
    }
    return c;
}

float report_piezo_number(const State& st, int m) {
    // The sign of the pore pressure picks the column. For example, -2 gives Piezo # 2 and Press.
    // Ratio 0, 0.35 gives Piezo # 0 and Press. Ratio 0.35, and 0 gives 0 in both.
    const float p = st.material_pore_pressure(m);
    return p < 0 ? -p : 0.0f;
}

float report_pressure_ratio(const State& st, int m) {
    const float p = st.material_pore_pressure(m);
    return p > 0 ? p : 0.0f;
}

std::string report_text(State& st, bool solution_shown) {
    // This must run before Block C, because report_list_present reads the counts it fills.
    mattypes(st);
    TextWriter w(NumberForm::ForPeople);

    // Block A: the heading.
    w.text("PROJECT:").comma().text(st.project_title).end_line();
    w.text("Input By: ").comma().text(st.input_by).end_line();
    w.text("Date: ").comma().text(report_date_text(st)).end_line();
    w.end_line();

    // Block B: the result of the solution on display, under the conditions
    // it was solved with.
    if (solution_shown) {
        const SolvedConditions& solved = st.solved_conditions;
        w.line("Sliding Surface:");
        w.line(report_surface_kind_text(st));
        w.line(report_method_text(st));
        w.end_line();
        value_line(w, "Factor of Safety:", st.factor_of_safety, "####0.00");
        value_line(w, "Slide Volume:", st.slide_volume, "####0.00");
        value_line(w, "Slide Weight:", st.slide_weight, "####0.00");
        value_line(w, "Unbalanced Force:", st.unbalanced_lateral_force, "####0.00");
        value_line(w, "Sliding Surface Area:", st.sliding_surface_area, "####0.00");
        // The lambda line is written only when the shown solution was solved with Spencer's
        // method.
        if (solved.method == kAnalysisSpencer) value_line(w, "Coefficient Lambda:", st.lambda_coefficient, "####0.000");
        w.text("No. of Active Columns:").comma().num(st.active_column_count).end_line();
        w.text("Rotation angle:").comma().num(solved.rotation_angle).end_line();
        value_line(w, "Centre Y:", st.moment_centre_y, "####0.00");
        value_line(w, "Centre Z:", st.moment_centre_z, "####0.00");
        w.line("Negative normal stresses in " + pattern_text(st.negative_normal_percent, "##0") + "% of weight");
        // Each water thrust line appears only when that thrust is nonzero, so the length of the
        // result block varies.
        if (st.toe_water_thrust != 0)
            value_line(w, "Total water thrust (toe submergence):", st.toe_water_thrust, "####0.00");
        if (st.crack_water_thrust != 0)
            value_line(w, "Total water thrust (tension crack):", st.crack_water_thrust, "####0.00");
        w.end_line();
        // The unit weight line is written only when the value equals one of the two float literals
        // exactly; any other unit weight writes no line at all.
        if (solved.water_unit_weight == 9.81f) w.line("Unit Weight of Water: 9.81 (kN/cu.m)");
        else if (solved.water_unit_weight == 62.4f) w.line("Unit Weight of Water: 62.4  (pcf)");
        if (solved.earthquake_acceleration != 0)
            value_line(w, "Hor. Earthquake Accel.:", solved.earthquake_acceleration, "####0.00");
    }

    // Block C: the lists.
    for (int code = 1; code <= 5; ++code) {
        const auto list = static_cast<ReportList>(code);
        if (!report_list_present(st, list)) continue;
        w.end_line().end_line();
        w.line(report_list_title(list));
        w.line(list_heading(list));
        for (int n : report_list_rows(st, list)) w.line(text_row(st, list, n));
    }

    // Block D: the tension crack.
    if (const ReportCrack crack = report_crack(st, solution_shown); crack.mode != kCrackNone) {
        w.end_line().end_line();
        w.line(report_list_title(ReportList::TensionCrack));
        if (crack.mode == kCrackAtY) w.line("Y-coordinate: " + pattern_text(crack.y, "####0.00"));
        if (crack.mode == kCrackByDepth) w.line("Depth: " + pattern_text(crack.depth, "####0.00"));
        if (crack.mode == kCrackAtY || crack.mode == kCrackByDepth)
            w.line("% Filled by Water: " + pattern_text(crack.water_percent, "####0.00"));
    }
    return w.take();
}

void saveprvw(State& st, const std::filesystem::path& path) {
    // The scope puts the default pointer back however the function ends, including when
    // save_text_file throws.
    BusyPointerScope busy(pointer_or_silent(st.services.pointer));
    // Whether the solution counts as shown is decided at the moment of saving, so the file matches
    // what the screen shows then.
    const std::string content = report_text(st, report_solution_shown(st));
    // All or nothing: a file that cannot be written leaves the one there intact.
    save_text_file(path, content);
}

}  // namespace vek
