#pragma once
// What the search picture vek_picser does on its events, apart from the window
// itself: the pointer read-outs and the click that brings the window in control
// of the picture to the front. The window calls these; tests call them too.
namespace vek {

struct State;

// Pointer at world (x, y): Label3 " Y = " and Label4 " Z = " of vek_picser, each
// Int(10 v + 1) / 10 as number text, Z in true elevation (y divided by the
// vertical exaggeration; left as it is while the exaggeration is 0 or less).
void search_picture_pointer_moved(State& st, float x, float y);

// A click (or double click) on the picture: by view_code the set-up window
// (3 vek_ellipsoid, 7 vek_gridsearch, 8 vek_autosearch) or the progress window
// (9, 10 vek_searchinfo) comes to the front while it is open. A closed window
// stays closed: a click never opens a set-up or progress window of its own.
void search_picture_clicked(State& st);

// The window in control of the picture for a view code, or null.
const char* search_picture_controller(int view_code);

}  // namespace vek
