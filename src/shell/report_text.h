#pragma once
// The report of a project: its content and the text file.
//
// The report sums up the project (title, author, date, the material,
// discontinuity, external-force and tension-crack lists) and, while the solution
// picture window is on display, the result of that solution, with the
// conditions it was solved under (method, surface, rotation angle, tension
// crack, unit weight of water, earthquake: solved_conditions). The same content is
// laid out on pages by report_pages.h; this file fixes which blocks appear, their
// words and the exact layout of the text file.
//
// Material lists: layer materials of type 1 (Coulomb), 2 (Anisotropic) and 3
// (Non-linear) each have a list of their own; Hard Layer and Water materials are
// in none. Discontinuities and external forces have their lists, the tension
// crack a short block. The derived values of a material m:
//   Piezo #       minus material_pore_pressure(m) when that is negative (it holds
//                 minus a piezometric surface number), else 0;
//   Press. Ratio  material_pore_pressure(m) when that is positive, else 0.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vek {

struct State;

// The lists of the report, in their order. The codes are those of the page
// starts (report_page_start).
enum class ReportList : std::int16_t {
    None = 0,
    Materials = 1,
    Discontinuities = 2,
    Anisotropic = 3,
    NonLinear = 4,
    ExternalForces = 5,
    TensionCrack = 6,
};
inline constexpr int kReportListCount = 6;

// Counts the layer materials by kind into coulomb_material_count,
// anisotropic_material_count and nonlinear_material_count (discontinuities and
// Hard Layer or Water layers are counted nowhere).
void mattypes(State& st);

// True while the solution picture window is on display with a solution of the
// project as it is now (model/project_revision.h): the report then carries the
// result block. Nothing else counts as a solution.
bool report_solution_shown(State& st);

// Today's date as the report prints it (through the clock service).
std::string report_date_text(const State& st);

// Title of a list as both forms of the report write it.
const char* report_list_title(ReportList list);
// Whether a list is written (by the counts of mattypes and the project).
bool report_list_present(const State& st, ReportList list);
// The rows of a table list, in order: material numbers for the three material
// lists and the discontinuities, force numbers for the external forces. Empty for
// the tension crack.
std::vector<int> report_list_rows(const State& st, ReportList list);

// The columns of a table list after the row's name, in order, as both forms of
// the report (the text file and the printed pages) write them.
enum class ReportField : std::int8_t {
    UnitWeight,
    Cohesion,
    CohesionVertical,
    FrictionAngle,
    FrictionAngleVertical,
    PiezoNumber,
    PressureRatio,
    Bbar,
    CoefficientA,
    CoefficientB,
    UniaxialStrength,
    CoefficientD,
    ForceHorizontal,
    ForceVertical,
    ForceX,
    ForceY,
    ForceZ,
};
std::span<const ReportField> report_list_fields(ReportList list);
// The name that begins row n: the material's name, or "Force n".
std::string report_row_name(const State& st, ReportList list, int n);
// The value of a field in row n (material or force number).
float report_field_value(const State& st, ReportField field, int n);
// Whether the text file writes the field to two decimals ("####0.00").
bool report_field_two_decimals(ReportField field);

// Line 6 and line 7 of the result block: the kind of sliding surface (by
// solved_surface_origin and the surface type solved) and the method solved
// (solved_conditions); "" where the report leaves an empty line.
std::string report_surface_kind_text(const State& st);
std::string report_method_text(const State& st);

// The tension crack the report lists: the one the shown solution was solved
// with while its result is printed (solved_conditions), the project's
// otherwise.
struct ReportCrack {
    std::int16_t mode = 0;
    float y = 0, depth = 0, water_percent = 0;
};
ReportCrack report_crack(const State& st, bool solution_shown);

// Piezo # and Press. Ratio of material m.
float report_piezo_number(const State& st, int m);
float report_pressure_ratio(const State& st, int m);

// The whole text file, lines ended by CR LF. Calls mattypes.
std::string report_text(State& st, bool solution_shown);

// Writes the report to `path` (used as given, no extension added), replacing a
// file of that name. The busy pointer shows meanwhile. Throws FileError when the
// file cannot be written; a file already there is then left as it was.
void saveprvw(State& st, const std::filesystem::path& path);

}  // namespace vek
