#pragma once
// Axes of the drawing windows: grey ticks and labels along the bottom and the left
// edge of a picture, in the world coordinates of its current scale box, the
// vertical labels in true elevations (the scale's heights divided by the vertical
// exaggeration while the axes are drawn).
#include "model/arrays.h"

namespace vek {

struct State;
class Canvas;

inline constexpr unsigned kAxisGrey = 8421504;      // red, green and blue 128
inline constexpr unsigned kAxisMagenta = 16711935;  // the editor's Y limits

// The tick spacing for an extent: the first row of the ladder that matches
// (0.25 below 3, 0.5 up to 5, 1 up to 10, ... 100000 up to 1000000, then 500000).
double tick_spacing(double extent);

// The first tick candidate for an edge at `edge` with spacing `spacing`: a multiple
// of the spacing taken from the edge rounded halves to even (to tenths for 0.5, to
// hundredths for 0.25), the quotient truncated toward zero. In double precision:
// no overflow at large coordinates.
double first_tick(double edge, double spacing);

// Draws the axes on `canvas` (the picture the caller has just drawn). `editor` is
// True for the cross-section editor: with the Options > Grid item checked the ticks
// become grid lines across the picture, and two magenta lines mark grid_ymin and
// grid_ymax. The scale box, fore colour and picture scale are those of before the
// call; the draw width is left at 1. Each axis draws a bounded number of ticks, so
// no scale, however large or small, keeps the routine from ending. A vertical
// exaggeration of 0 or less is not divided by: the labels are then those of an
// exaggeration of 1.
void draw_axes(State& st, Canvas& canvas, Flag editor);

// The most ticks drawn along one axis.
inline constexpr int kMaxTicksPerAxis = 2000;

}  // namespace vek
