#pragma once
// What the graphics options window (vek_graphops) and the colour editor (vek_cols)
// do apart from their controls: the redraw of the open views, the spinner rules of
// the two text boxes, the turning sample of the isometric ground plane, and the
// colour sampler with the storing of the edited colours.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/config_file.h"
#include "platform/canvas.h"

namespace vek {

struct State;

// ---- redraw of the open views ------------------------------------------------------
// After OK of the graphics options and "Save and Exit" of the colour editor, each
// test made on the captions as they stand at that moment:
//  1. vek_pic shows "LATERAL SECTION": the lateral section is drawn again;
//  2. vek_pic shows "LONGITUDINAL SECTION": the force scale and the longitudinal
//     section, fitted afresh (keep_scale False);
//  3. vek_pic3 has a caption (reading it makes the window when it does not exist,
//     and a new one carries its name): keep_scale False, isometry_surface 0 becomes
//     the ground surface; on a one-row grid the longitudinal section is drawn in
//     vek_pic, captioned "LONGITUDINAL SECTION"; otherwise the isometry of
//     isometry_surface.
// Each drawing runs with redraw_without_show True, which is False again afterwards.
void redraw_open_views(State& st);

// ---- graphics options --------------------------------------------------------------
// The spinner beside the exaggeration holds 100 times the ratio, 0 (bottom) to
// 32765 (top); the one beside the angle holds whole degrees, 0 to 90.
inline constexpr int kExaggerationSpinTop = 32765;
inline constexpr int kAngleSpinTop = 90;

// The number a text box holds: its leading number; none when it holds no digit
// (empty, or only a decimal point).
std::optional<double> box_number(std::string_view text);

// A typed character passes when it is a digit, a decimal point while the text holds
// none, Backspace (8), Tab (9) or Enter (13).
bool options_key_passes(char32_t key, std::string_view text);

// The spinner value of a ratio or angle: the nearest whole number (halves to the
// even one) of 100 ratio or of the angle, held within the spinner's range.
int exaggeration_spin_value(double ratio);
int angle_spin_value(double angle);
// The texts a spinner's change writes: value / 100 (8-byte) and the value, with no
// blank for the sign ("1.23", "0.5", "30").
std::string exaggeration_spin_text(int value);
std::string angle_spin_text(int value);
// The text a setting is shown with when the window loads ("1", "2.5").
std::string setting_text(float value);
// The stored angle rounded to whole degrees as the window does when it loads
// (pattern "####0": halves away from zero).
float whole_degrees(float angle);

// The sample of the isometric ground plane in the options window: four lines in
// twips, y downward. Line 2 is the isometry's Y axis at the angle above the
// horizontal, line 3 the X axis a quarter turn further; lines 4 and 5 close the plane.
struct SampleLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct IsometrySample {
    SampleLine line2{600, 885, 1320, 765};
    SampleLine line3{600, 885, 360, 765};
    SampleLine line4{360, 765, 1095, 645};
    SampleLine line5{1320, 765, 1050, 645};
    double length2 = 0;  // lengths of lines 2 and 3 at their design positions
    double length3 = 0;
};
// The design positions with their two lengths (729.93 and 268.33).
IsometrySample design_sample();
// Turns the sample to `angle` degrees (pi taken as 3.141592654): lines 2 and 3 keep
// their start points and lengths, line 4 starts at the end of line 3 and runs like
// line 2, line 5 starts at the end of line 2 and runs like line 3.
void rotate_sample(IsometrySample& sample, double angle);

// ---- colour editor -----------------------------------------------------------------
// The sampler: 11 x 11 boxes, box (i, j) centred at (25.5 i, 25.5 j) in a scale
// from (-12.5, 267.5) at the top left to (267.5, -12.5) at the bottom right, red
// growing to the right, green upward, blue with the blue bar (0..10).
inline constexpr double kSamplerLeft = -12.5;
inline constexpr double kSamplerTop = 267.5;
inline constexpr double kSamplerSize = 280.0;
inline constexpr double kSamplerStep = 25.5;
inline constexpr int kSamplerBoxes = 11;

Colour sampler_box_colour(int i, int j, int blue_step);
// The colour picked at (x, y) of the sampler's scale: red Int(x), green Int(y)
// (Int the largest whole number not above), each held within 0..255, blue
// Int(25.5 blue_step). It follows the pointer, not the box under it.
Colour sampler_pick(double x, double y, int blue_step);

// The colours the editor works on: layers and piezometric surfaces 1..15 (index 0
// is number 1), the sliding surface and the selected line.
struct EditorColours {
    std::array<Colour, kColourSlots> layer{};
    std::array<Colour, kColourSlots> piezo{};
    Colour sliding_surface = kWhite;
    Colour selected_layer = kWhite;
};
EditorColours editor_colours(const State& st);
// "Save and Exit": slots 1..15 of both tables and their copies, the sliding-surface
// and selected-line colours, each as the decimal text of its colour number.
void store_editor_colours(State& st, const EditorColours& colours);
// The decimal text of a colour number ("16711935").
std::string colour_number_text(Colour c);

}  // namespace vek
