#pragma once
// The topics of the help page (help/VEK-HELP.html): the context number each
// window's Help and F1 open, the anchor "context-N" of the page.
namespace vek {

inline constexpr int kTopicContents = 0;                // the page's contents
inline constexpr int kTopicControlParameters = 25;      // Control parameters
inline constexpr int kTopicInterpolation = 26;          // Interpolation method
inline constexpr int kTopicMaterials = 27;              // Material properties
inline constexpr int kTopicLayerSurfaces = 29;          // Stratigraphic layer surfaces
inline constexpr int kTopicPiezometricSurfaces = 30;    // Piezometric surfaces
inline constexpr int kTopicSectionPositions = 31;       // Cross-section positions
inline constexpr int kTopicCrossSectionEditor = 34;     // Cross-section editor
inline constexpr int kTopicExternalForces = 38;         // External forces
inline constexpr int kTopicTensionCrack = 39;           // Tension crack
inline constexpr int kTopicSingleEllipsoid = 41;        // Single ellipsoidal surface
inline constexpr int kTopicGridSearch = 43;             // Grid search
inline constexpr int kTopicAutoSearch = 45;             // Automatic search
inline constexpr int kTopicWedgePlanes = 47;            // Wedge planes
inline constexpr int kTopicGeneralSurface = 48;         // General sliding surface
inline constexpr int kTopicCompositeSurfaces = 49;      // Composite surfaces
inline constexpr int kTopicCompositeGeneralWedge = 50;  // Composite general surface and wedge

}  // namespace vek
