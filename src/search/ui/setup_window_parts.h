#pragma once
// The pieces the ellipsoid window and the grid-search and automatic-search
// set-up windows share: the cell table of captions, the placing in the
// bottom-right corner of the search picture, keeping the window in front after a
// redraw, the zoom commands and the opening of the window in a fixed frame.
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editors/cell_table_editor.h"
#include "search/setup_view.h"

class QAction;
class QMenuBar;
class QVBoxLayout;

namespace vek {

struct State;
class CellTable;

// The cell number of a control name "Label1(k)" with 1 <= k <= cells, 0 for any
// other name.
int setup_cell_of_name(const QString& name, int cells);

// A fixed list of `cells` numeric rows showing the captions caption(1) to
// caption(cells); a commit stores the text as the caption and hands it to `store`.
CellTableConfig setup_table_config(std::function<QString&(int)> caption, int cells,
                                   std::function<void(int, const std::string&)> store);

// The names of the set-up windows' menu items.
inline constexpr const char* kSetupContinue = "continue";
inline constexpr const char* kSetupExtremities = "Extremities";
inline constexpr const char* kSetupZoomIn = "zoomin";
inline constexpr const char* kSetupZoomOut = "zoomout";
inline constexpr const char* kSetupCancel = "cancel";
inline constexpr const char* kSetupHelp = "help";

// What the items of a set-up window's menu bar run; Extremities is left out
// when it runs nothing.
struct SetupMenuItems {
    std::function<void()> continue_clicked, extremities, zoom_in, zoom_out, cancel, help;
};

// The menu bar of a set-up window ("menu"), laid at the top of `layout`:
// Continue, Extremities, Zoom In (disabled until the view has been zoomed out),
// Zoom Out, Cancel, Help; each item passes the registry's gate (gated()).
QMenuBar* make_setup_menu_bar(QWidget* window, QVBoxLayout* layout, const SetupMenuItems& items);

// The content area under the menu bar, of the editor background colour.
QWidget* make_setup_content(QWidget* parent, int width, int height);

// The small italic mesh label, right-aligned, at the given place.
QLabel* make_mesh_label(QWidget* content, const char* name, const QRect& geometry);

// The window's frame in the bottom-right corner of the area it stands in.
void place_bottom_right(QWidget* window);

// After a redraw: the window in front of the picture it draws on, and the edit
// box with the keyboard and its whole value selected.
void keep_setup_in_front(QWidget* window, CellTable& table);

// The menu's zoom items enabled as the zoom allows.
void set_setup_zoom_items(const EllipsoidZoom& zoom, QAction* zoom_in, QAction* zoom_out);

// Zoom Out and Zoom In on the search picture; `redraw` draws the set-up again.
void setup_zoom_out(State& st, EllipsoidZoom& zoom, const std::function<void()>& redraw);
void setup_zoom_in(State& st, EllipsoidZoom& zoom, const std::function<void()>& redraw);

// A set-up window's record following the project (model/project_holds.h,
// WindowShows). The record's slots 1..n are the window's working copy (what the
// user typed or dragged, and what the set-up drawing filled in); `base` holds
// what the window showed of each slot as the project had it. `read_and_draw`
// puts the project's values now into the record and draws the set-up as the
// window's load does (defaults for a record never set, the cells written).
// Each slot whose value is still its base takes the project's value now; the
// user's own values go back into the record and the set-up is drawn again
// with them. `base` becomes what the project shows now.
void follow_setup_record(std::vector<float>& base, int n, const std::function<float&(int)>& slot,
                         const std::function<void()>& read_and_draw, const std::function<void()>& draw);
// Whether the set-up window is the active window: its drawing brings the
// search picture and the window itself to the front, so a window that is not
// follows the project only once it is made active again (follow_when_active).
bool setup_window_active(QWidget* window);
// Runs `follow` each time the window's frame becomes the active window.
void follow_when_active(QWidget* window, std::function<void()> follow);

// What the window shows of the record when it has just been loaded and drawn:
// slots 1..n (slot 0 unused).
std::vector<float> setup_record_shown(int n, const std::function<float&(int)>& slot);

// The program's windows of their own that lie over the set-up window (the
// progress window of a search that has ended) are moved out of its way: beside
// it on the left, or else above it, within the main window. Called once the
// set-up window is in its place.
void keep_setup_uncovered(QWidget* window);

}  // namespace vek
