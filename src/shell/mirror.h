#pragma once
// Edit > Geometry Options > Mirror: the whole model reversed along the
// longitudinal (Y) axis, so that a slope entered facing +Y faces -Y, the
// direction of sliding of the analysis.
namespace vek {

struct State;

// Reflects every Y of the project about Y0 = grid_ymax (the old value) and moves
// the grid to start at Y = 0: grid_ymax becomes grid_ymax - grid_ymin and
// grid_ymin 0; every cross-section line has its points reversed (so they stay in
// increasing Y) with Y := Y0 - Y; the ellipsoid centre Y, the automatic-search
// start Y, the wedge planes' Y, the external forces' Y, the tension crack Y, the
// common point Y of the searches and the Y of the axisymmetric interpolation axis
// become Y0 - Y; the grid-search limits are reflected and exchanged (upper-left Y
// stays the smaller); each wedge plane's dip direction d becomes 180 - d when
// d > 0 and -180 - d otherwise; the horizontal force components (positive in +Y)
// change sign. X values, elevations, counts, spacings and the node values of
// surfaces read from grid files are not touched.
//
// A sliding surface already built would no longer match the model: it is cleared
// (with the discontinuity field, the base inclinations and the water thrusts of
// the last solution), sliding_surface_defined becomes False and the Solve menu is
// disabled until a sliding-surface window builds it again. Its parameters are
// reflected above and take effect at that build.
void mirror_model(State& st);

// The menu command: mirror_model under the busy pointer, then every surface
// rebuilt (rebuild_all_surfaces), view_code 5, and the model redrawn: the
// isometry of the ground surface, or on a one-row grid the longitudinal section
// with vek_pic captioned "LONGITUDINAL SECTION". Asks nothing.
void mirror_model_command(State& st);

}  // namespace vek
