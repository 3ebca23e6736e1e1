#pragma once
// The drawing windows of the program, made known to the views port at start-up
// (the window classes live in the areas that draw on them: render, shell, search).
namespace vek {

class ProgramViews;

// vek_pic, vek_pic3, vek_picxray, vek_plot, vek_picsol and vek_picser.
void register_drawing_windows(ProgramViews& views);

}  // namespace vek
