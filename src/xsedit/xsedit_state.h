#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
//
// The cross-section editor (vek_graphic) keeps its working copy of one section
// and its own fields here, so that they outlive the window: a field that the
// editor's load does not set keeps the value it had when the window was last
// closed. The zoom stack (zoom_left, ...) and edit_sliding_surface_only are
// project state (model_state.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/arrays.h"

namespace vek {

class CellTableEditor;  // editors/cell_table_editor.h
struct RasterImage;

// The point table's editor. It works on the open editor window: a copy of the
// state (a file read into a copy of the project) starts without one.
// (Shared, so that the state's header needs only the editor's name.)
struct PointTableSlot {
    PointTableSlot() = default;
    PointTableSlot(const PointTableSlot&) {}
    PointTableSlot& operator=(const PointTableSlot&) { return *this; }
    std::shared_ptr<CellTableEditor> editor;
};

// Slots of the working copy: lines 1..51, points 1..301 on a line.
inline constexpr int kXseditLineSlots = 51;
inline constexpr int kXseditPointSlots = 301;

struct XseditState {
    // ---- working copy of the section on show: line k is surface k ----
    Fixed2<float, kXseditLineSlots, kXseditPointSlots> line_point_y;  // (k, i): Y along the section
    Fixed2<float, kXseditLineSlots, kXseditPointSlots> line_point_z;  // (k, i): true elevation
    Fixed1<std::int16_t, 60> line_point_count;
    std::int16_t line_total = 0;  // surface_count, or surface_count - 1 without a sliding surface
    // The section the working copy was loaded from. current_section is also
    // the row the longitudinal section drawings show, which the set-up windows
    // move while the editor stays open: the copy goes back to its own section.
    std::int16_t section_on_show = 0;

    // True while the editor holds its working copy of a section's lines
    // (model/project_holds.h). Kept for the run, in no file.
    Flag section_copy_held = kFalse;

    // ---- editor state ----
    std::int16_t current_line = 0;  // 0: no line of the section can be edited
    std::int16_t current_point = 0;
    std::int16_t insert_mode = 0, delete_mode = 0;  // 1 = armed
    std::int16_t point_picked = 0;
    bool clusters_on = false;
    float snap_tolerance = 0;
    float marker_size = 0, half_marker_size = 0;
    bool clear_on_redraw = false;
    std::int16_t zoom_level = 0;
    std::int16_t zoom_pending = 0;  // 1: the next press zooms
    double view_width = 0, view_height = 0;
    bool pan_active = false;
    float pan_start_x = 0, pan_start_y = 0;
    float frame_dragging = 0;  // 1.0 while the point-table panel is dragged
    float frame_grab_x = 0, frame_grab_y = 0;
    double image_left = 0, image_top = 0, image_width = 0, image_height = 0;

    // ---- point table: the points of the current line on the cell table
    // editor, made at each load of the window ----
    PointTableSlot point_table;

    // ---- reference profiles: surfaces of the section taken from grid files or
    // constant depths, along the section's grid row, laid at load ----
    std::int16_t reference_row = 0;
    std::vector<std::int16_t> reference_lines;  // surface numbers
    std::vector<float> reference_y;             // Y of grid columns 1..grid_cols
    std::vector<float> reference_z;             // per line, grid_cols exaggerated elevations

    // The main window's caption before the editor took it over; put back when
    // the editor closes.
    std::string saved_main_caption;
    bool caption_taken = false;
    // The project (data_set_generation) whose caption it is: one since replaced
    // by File > New gets the caption of the project then in memory instead.
    std::uint32_t caption_generation = 0;

    // Editor settings kept for the run.
    bool snapping_off = false;

    // ---- background image (xsedit/background_image.h): kept for the run,
    // saved in no file ----
    float image_point1_y = 0, image_point1_z = 0;  // typed reference points
    float image_point2_y = 0, image_point2_z = 0;
    float image_click1_x = 0, image_click1_y = 0;  // where they were clicked
    float image_click2_x = 0, image_click2_y = 0;
    // -1 the reference window is open; 1, 2 the next click is that point; 0 none.
    std::int16_t image_locate_step = 0;
    bool image_click_taken = false;                    // the press took the click: its move and release do nothing
    std::shared_ptr<const RasterImage> image_picture;  // null: no picture
    bool image_registered = false;                     // the picture lies on the section's coordinates
};

}  // namespace vek
