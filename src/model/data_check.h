#pragma once
// The input data check that runs before every solution.
namespace vek {

struct State;

// Capacity of the input error list (entries 1..5000).
inline constexpr int kMaxInputErrors = 5000;

// Looks the project over and fills input_error_messages(1..input_error_count);
// input_error_fatal tells whether a value or a material is impossible, or a
// surface lacks its grid file, in which case the solve commands stop after
// showing the list. Findings, in order:
//  - "<where> is not a finite number!" (fatal) for every value of the project
//    file (the unit weight of water, the grid's extent, the materials, the
//    surfaces' depths, the sections' X and points, the base, the ellipsoid and
//    search set-ups, the wedge planes, the external forces, the tension crack,
//    the earthquake acceleration) and the rotation angle that is an infinity
//    or a NaN, and the first such node of each layer and piezometric surface
//    on the grid;
//  - "Material # m: properties incorrect!" (fatal), once per failed test: unit
//    weight of a soil layer not positive; negative or all-zero strength of a
//    Coulomb or Anisotropic material (a type not yet chosen, 0, checked as
//    Coulomb); uniaxial strength of a Non-linear material not positive; a
//    type code outside 0..5; a negative pore-pressure value that names no piezometric
//    surface of the project (minus a whole number 1..NP);
//  - "<who>: <what> <value> is out of range (<range>)!" (fatal) for every
//    value no soil, rock or load can have (physical_bounds.h), <who> as
//    "Material # m" or "Discontinuity # d": friction angles outside 0 to 90
//    degrees, negative cohesions, a negative unit weight of a hard or water
//    layer, a pore pressure ratio above 1 (what the sign tests above report
//    is not repeated); then "The unit weight of water ...", "The earthquake
//    acceleration ..." (0 to 5), and, where the crack's mode uses them, "The
//    water in the tension crack ..." (0 to 100 percent) and "The depth of the
//    tension crack ..." (not negative);
//  - lines of cross-section based surfaces that are missing on a section or do
//    not reach the grid's left or right boundary (only section 1 in a
//    two-dimensional model);
//  - piezometric surfaces that no material uses;
//  - discontinuities that no wedge plane uses;
//  - "<surface>: the grid file <name> was not read. Use 'Edit Stratigraphic
//    Layer Surfaces' to correct." (fatal) for every layer top or piezometric
//    surface given by a grid file that does not hold its file's elevations
//    (surface_grd_unread), <surface> as surface_heading names it.
// Nothing but the error list changes.
void check_input_data(State& st);

}  // namespace vek
