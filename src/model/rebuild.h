#pragma once
// The surface rebuild: every surface's grid elevations brought up to date from its
// definition after the geometry changed.
namespace vek {

struct State;

// In order: the busy pointer; every cross-section based surface interpolated
// (sliding surface included when it is one); the blank nodes of grid-file surfaces
// given base_z; the layer tops and piezometric surfaces at constant depth derived
// from the surface above them; the Solve menu disabled when no sliding surface is
// defined; layer tops that rise above a higher layer top lowered to it (grid-file
// layers are never lowered), with one message per corrected layer that has points
// on cross-section 1; the default pointer.
void rebuild_all_surfaces(State& st);

// The same for the layer tops and piezometric surfaces only, shown to nobody: no
// pointer, no message, no menu change, and the sliding surface is not touched.
// The grid-file reader runs it before it prepares a sliding surface, so that the
// surface is clipped to the current ground and hard layers.
void rebuild_surfaces_below_sliding_surface(State& st);

}  // namespace vek
