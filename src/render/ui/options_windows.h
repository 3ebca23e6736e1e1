#pragma once
// The two windows of the Options menu, one instance each: Options > Graphics
// Options... shows vek_graphops and Options > Colours... shows vek_cols. A window is
// made by the first use after it was closed (every button of both windows closes
// it), so each opening starts from the current settings and colours. Both are
// windows of their own over the main window, shown without blocking.
#include <QPointer>
#include <QWidget>

namespace vek {

struct State;
class vek_graphops;
class vek_cols;

class OptionsWindows {
public:
    OptionsWindows(State& st, QWidget* main_window) : st_(st), main_(main_window) {}

    // Shows the window (made when it is not open) and brings it to the front.
    vek_graphops& show_graphics_options();
    vek_cols& show_colour_editor();

    // The open window, or null.
    vek_graphops* graphics_options() const { return graphops_.data(); }
    vek_cols* colour_editor() const { return cols_.data(); }

private:
    State& st_;
    QPointer<QWidget> main_;
    QPointer<vek_graphops> graphops_;
    QPointer<vek_cols> cols_;
};

}  // namespace vek
