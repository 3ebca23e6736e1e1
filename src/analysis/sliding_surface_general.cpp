// The general surface: made ready for a solution once built from the
// cross-sections or read from its grid file.
#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/view_codes.h"

namespace vek {

void ready_general_surface(State& st) {
    st.surface_type = kSurfaceGeneral;
    prepare_sliding_surface(st);
    compute_base_inclinations(st);
    compute_rotation_axis(st);
}

void ready_sliding_surface_from_grid_file(State& st) {
    rebuild_surfaces_below_sliding_surface(st);
    // What the file gave, before the preparation cuts and lifts it.
    const int ns = st.surface_count;
    if (ns >= 1 && !st.surface_elevation.empty() && ns <= st.surface_elevation.surfaces())
        st.sliding_surface_as_read.keep(st.surface_elevation.surface(ns), st.surface_elevation.rows(),
                                        st.surface_elevation.cols());
    ready_general_surface(st);
    st.sliding_surface_defined = kTrue;
    st.sliding_surface_from_grid_file = kTrue;
    st.pending_action = kPendingNone;
}

}  // namespace vek
