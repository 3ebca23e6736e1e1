#pragma once
// The cross-section editor's background image: a scanned section loaded from a
// picture file and laid under the section's lines, so that they can be traced
// with the mouse. The picture is registered to the section's coordinates by two
// reference points: their Y and Z are typed in the reference-point window
// (vek_scale), then each is clicked on the picture, guided by the prompt
// (vek_scale2); the picture is then stretched and moved so that the two clicked
// places fall on the typed coordinates.
//
// Steps of a registration (image_locate_step):
//   -1  the reference-point window is open (a click on the drawing only brings
//       it to the front);
//    1  the next click on the drawing is reference point 1 (lower left);
//    2  the next click is reference point 2 (upper right);
//    0  none under way.
// While one is under way the picture lies in front of the lines and the
// editor's ordinary press, move and release do nothing; afterwards it lies
// behind them. Closing the editor or changing section aborts a registration;
// a registered picture stays for the run, across sections and editor loads.
//
// Nothing of it is saved with the project. Qt-free: the window reads the file
// (GraphicPort::read_picture) and shows the two small windows.
#include <array>
#include <string>

#include "editors/cell_table_editor.h"
#include "xsedit/graphic_port.h"

namespace vek {

struct State;
class Canvas;

// The file dialog's filter of Load Image.
inline constexpr const char* kImageFileFilter = "All Graphic Files (*.BMP;*.GIF;*.TIF;*.JPG)|*.BMP;*.GIF;*.TIF;*.JPG";
// The classic error of a file that holds no picture that can be read.
inline constexpr int kInvalidPictureError = 481;
inline constexpr const char* kInvalidPictureText = "Invalid picture";

inline constexpr const char* kPointsIncorrect = "Choice of points is incorrect!";
inline constexpr const char* kPoint2Misplaced = "Point 2 must be above and to the right of Point 1";
inline constexpr const char* kPoint2Title = "RUK-W";

// The registration. `image` is the picture's rectangle in drawing units as it
// lies now (left, top edge, width, height; the vertical axis points up, so the
// picture spans top - height .. top); (x1, y1) and (x2, y2) the clicks on the
// two reference points in drawing units; (ref_y1, ref_z1), (ref_y2, ref_z2)
// their typed coordinates; vex the vertical exaggeration. Returns the new
// rectangle:
//   sx = (Y2 - Y1) / (x2 - x1),   sz = (Z2 - Z1) / (y2 - y1) * vex,
//   width = sx W, height = sz H, top = vex Z1 - sz (y1 - T), left = Y1 - sx (x1 - L),
// so that the first clicked place lies at (Y1, vex Z1) and the second at
// (Y2, vex Z2). The clicks must differ in both directions.
DrawingRect register_image(const DrawingRect& image, double x1, double y1, double x2, double y2, double ref_y1,
                           double ref_z1, double ref_y2, double ref_z2, double vex);

// The prompt's text for reference point 1 or 2:
// "Locate Point 1 at Y =  10 and Z = -.5 on image and click."
std::string image_locate_prompt(int point, float y, float z);

// ---- the Image menu and Snapping ----
// Load Image: the file dialog; the picture is read first, so a file that cannot
// be read ("Error # N occured: ...") leaves the picture on show and its
// registration as they were. A picture read is laid over the whole view, in
// front of the lines, the point-table panel and the cursor read-out are hidden
// and the reference-point window opens.
void xsedit_load_image(State& st, GraphicPort& w);
// Unload Image: the picture removed (a registration under way ends), Re-scale
// disabled. The reference coordinates stay for the next picture.
void xsedit_unload_image(State& st, GraphicPort& w);
// Re-scale image: the registration again on the picture where it lies.
void xsedit_rescale_image(State& st, GraphicPort& w);
// Snapping: switches snapping_off; the item's caption names the state now in force.
void xsedit_toggle_snapping(State& st, GraphicPort& w);

// ---- what the editor's own routines call ----
// A press on the drawing while a registration is under way: true when it was
// taken (the editor's press then does nothing). Step -1 brings the reference-
// point window to the front; steps 1 and 2 take the left button's press as the
// reference point.
bool image_mouse_press(State& st, GraphicPort& w, int button, double x, double y);
// A move or a release: true when the editor's own handling is to be skipped
// (a registration is under way, or the press was taken by it).
bool image_mouse_move(State& st);
bool image_mouse_release(State& st);
// The editor loads: a registered picture is laid again where it lies on the
// section (behind the lines) and Re-scale follows it.
void image_form_load(State& st, GraphicPort& w);
// The editor closes (also to change section): a registration under way is
// aborted (a picture not yet registered is dropped) and the picture's place is kept.
void image_form_unload(State& st, GraphicPort& w);
// Draws the picture when it is shown on that side of the lines: the redraw
// calls it first with front = false and last with front = true.
void image_draw(GraphicPort& w, Canvas& c, bool front);

// ---- the reference-point window (vek_scale) ----
// Its working copy: point 1 Y and Z, point 2 Y and Z; cell (row r, column c)
// is text (r - 1) * 2 + c.
using ScaleTexts = std::array<std::string, 4>;
// The 2 x 2 table: Up and Down rows, Left and Right columns, Tab and Enter the
// next cell (from column 2 to column 1 of the next row); numeric cells.
CellTableConfig scale_table_config(ScaleTexts& texts);
// Load: the four coordinates into the texts in the plain form; step -1.
void scale_form_load(State& st, ScaleTexts& texts);
// Continue, once the cell under the edit box is committed: false (a warning
// "Choice of points is incorrect!", titled "Error") unless point 2 lies right
// of and above point 1; otherwise the coordinates are stored (lenient
// conversion), step 1 and the prompt for point 1 is shown. The window then
// closes itself. `editor`: the editor window (null when it is not open: the
// registration cannot go on and ends).
bool scale_continue(State& st, const ScaleTexts& texts, GraphicPort* editor);
// Cancel: the picture removed, step 0, the panel and the read-out shown again.
void scale_cancel(State& st, GraphicPort* editor);

}  // namespace vek
