#pragma once
// The codes of surface_type, analysis_method, tension_crack_mode,
// solved_surface_origin, surface_input_method and material_type, as the project state holds
// them (2-byte integers), and what the program asks of them.
//
// surface_type: the kind of sliding surface set up, which decides how it is
// built and rebuilt and which searches it allows.
// analysis_method: the method of solution.
// tension_crack_mode: where the tension crack is placed.
// solved_surface_origin: what set up the surface solved last (the report's
// heading for it).
// surface_input_method: where a surface's elevations come from (the index of
// the method list the surface windows offer).
// material_type: a material's strength type.
#include <cstdint>

namespace vek {

// ---- surface_type ----
inline constexpr std::int16_t kSurfaceNone = 0;                // nothing set up yet
inline constexpr std::int16_t kSurfaceEllipsoid = 1;           // a single ellipsoid
inline constexpr std::int16_t kSurfaceWedge = 2;               // wedge planes alone
inline constexpr std::int16_t kSurfaceCompositeEllipsoid = 3;  // an ellipsoid, then wedge planes
inline constexpr std::int16_t kSurfaceGeneral = 4;             // a general surface (cross-sections or grid file)
inline constexpr std::int16_t kSurfaceCompositeGeneral = 5;    // a general surface, then wedge planes

// The general surface, alone or under wedge planes.
inline constexpr bool is_general_surface(int type) {
    return type == kSurfaceGeneral || type == kSurfaceCompositeGeneral;
}

// ---- analysis_method ----
inline constexpr std::int16_t kAnalysisBishop = 1;            // Bishop's simplified method
inline constexpr std::int16_t kAnalysisJanbu = 2;             // Janbu's simplified method
inline constexpr std::int16_t kAnalysisSpencer = 3;           // Spencer's method
inline constexpr std::int16_t kAnalysisMorgensternPrice = 4;  // the Morgenstern-Price method

// The methods that solve for the interslice forces (and their coefficient
// lambda): Spencer's and Morgenstern-Price.
inline constexpr bool uses_interslice_forces(int method) {
    return method == kAnalysisSpencer || method == kAnalysisMorgensternPrice;
}

// ---- tension_crack_mode ----
inline constexpr std::int16_t kCrackNone = 0;     // no tension crack
inline constexpr std::int16_t kCrackAtY = 1;      // placed at tension_crack_y
inline constexpr std::int16_t kCrackByDepth = 2;  // placed where the surface lies tension_crack_depth deep

// ---- solved_surface_origin ----
inline constexpr std::int16_t kOriginNone = 0;         // nothing solved yet
inline constexpr std::int16_t kOriginSingleTrial = 1;  // Solve > Single Trial Surface
inline constexpr std::int16_t kOriginGridSearch = 2;   // a grid search's critical surface
inline constexpr std::int16_t kOriginAutoSearch = 3;   // an automatic search's critical surface

// ---- surface_input_method ----
inline constexpr std::int16_t kInputCrossSections = 0;  // interpolated from the cross-sections
inline constexpr std::int16_t kInputGridFile = 1;       // read from a .GRD grid file
inline constexpr std::int16_t kInputConstantDepth = 2;  // at a constant depth below the surface above

// ---- material_type ----
inline constexpr std::int16_t kMaterialNotChosen = 0;  // none chosen yet: the solutions take it as Coulomb
inline constexpr std::int16_t kCoulomb = 1;
inline constexpr std::int16_t kAnisotropic = 2;
inline constexpr std::int16_t kNonLinear = 3;
inline constexpr std::int16_t kHardLayer = 4;
inline constexpr std::int16_t kWater = 5;

}  // namespace vek
