#pragma once
// What a search paints on the search picture vek_picser, into its persistent
// picture in world coordinates (so it prints and reaches the report): the cell
// and the profile of each trial in the colour of its factor-of-safety band, the
// colour legend of the search's range, and the crosses at the grid-search
// centres. The band, its colour and the places come from search/bands.h. Each
// routine makes vek_picser when it does not exist.
namespace vek {

struct State;

// A filled box of cell_width x cell_height around the centre (elevations times
// the vertical exaggeration), outline and inside in the colour of the band whose
// flag is set first (the best trial yellow); nothing when no band flag is set.
void paint_trial_cell(State& st, const float& centre_y, const float& centre_z, const float& cell_width,
                      const float& cell_height);

// The trace of the sliding surface along the grid row the running search fixed
// at its start (search_profile_row, held within the grid), whatever section is
// on show meanwhile, from grid_ymin on in steps of grid_dy: in the band colour,
// or, for the best trial, yellow and two pixels wide. A current_section below 1
// is raised to 1.
void draw_trial_profile(State& st);
// The same trace read from the sliding surface of `context`, a project of the
// same grid in which a search builds its trials (the band flags, the row and the
// picture are those of `st`).
void draw_trial_profile(State& st, const State& context);

// The legend at the top right of the picture: "FS" and a coloured square with
// its value for each step of the search's range, the minimum in red.
void draw_safety_factor_legend(State& st);

// A cross at every grid-search centre 0..search_centre_last, in the picture's
// fore colour, arms from the spacing of the centres (at most a hundredth of the
// picture's width each way). Numbers of centres of 0 in grid_search_record become
// 1, shown in the cells of vek_gridsearch.
void mark_grid_search_centres(State& st);

}  // namespace vek
