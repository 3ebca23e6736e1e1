#pragma once
// Small pieces of look shared by the windows: the names of control-array
// elements, a window's background colour and the boxed read-out labels.
#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace vek {

// Element `index` of a control array or menu-item array is named like "Label3(2)".
QString element_name(const char* array, int index);

// A colour as a style sheet writes it: "rgb(192, 255, 255)".
QString style_rgb(const QColor& colour);

// The window (or control) painted in `colour` behind its children.
void set_window_background(QWidget& window, const QColor& colour);

// A read-out label over a picture: centred text in a thin black box, hidden until
// a drawing shows it; `background` is a style-sheet colour ("white", "#FFFFC0"),
// or null for the window's own.
QLabel* readout_label(QWidget* parent, const char* name, const QRect& place, const char* background = nullptr);

// Makes the font of `w` smaller, a quarter point at a time (down to 6 points),
// until `text` takes no more than `room` pixels across: a caption laid out in
// twips for another system's font then reads whole instead of being cut off.
void shrink_font_to_fit(QWidget& w, const QString& text, int room);

}  // namespace vek
