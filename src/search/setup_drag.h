#pragma once
// Dragging the set-up marks on the search picture vek_picser: the single
// ellipsoid (view 3), the grid search (view 7) and the automatic search
// (view 8). A drag writes straight into the set-up's record and places the marks
// again; the set-up drawing echoes the record into the set-up window's cells.
//
// While the pointer moves only the marks are placed (the section under them is
// not drawn again: the window keeps its picture); on release in view 7 the
// section, the set-up and the centres are drawn again from the record.
#include <cstdint>

#include "model/arrays.h"
#include "render/setup_marks.h"

namespace vek {

struct State;

enum class DragItem : int {
    EllipsoidCentre,
    EllipsoidTangent,
    LeftEdge,         // Shape13: grid cell 2
    RightEdge,        // Shape9: cell 6
    TopEdge,          // Shape7: cell 3
    BottomEdge,       // Shape11: cell 7
    UpperLeft,        // Shape6: cells 2, 3
    UpperRight,       // Shape8: cells 6, 3
    LowerRight,       // Shape10: cells 6, 7
    LowerLeft,        // Shape12: cells 2, 7
    GridTangent,      // cell 4
    GridCommonPoint,  // cells 11, 12
    WholeBox,         // cells 2, 3, 6, 7
    StartCentre,      // auto cells 2, 3
    AutoTangent,      // auto cell 5
    AutoCommonPoint,  // auto cells 8, 9
    Count
};

// The pointer shown over the picture.
enum class DragPointer { Default, Move, NorthSouth, WestEast, NorthWestSouthEast, NorthEastSouthWest };

// The handle shape of a box drag (Shape6..Shape13), and the drag a handle starts.
DragItem handle_drag(int shape_number);
// The order in which a press tests the handles of the box.
inline constexpr int kHandlePressOrder[8] = {7, 9, 11, 13, 6, 8, 10, 12};

// ---- hit tests (world x across, y up; tol the pick tolerance; v the vertical
// exaggeration) ----
// The point (py, pz) of the model is hit: |x - py| < tol and |y/v - pz| < tol/v.
bool point_hit(double x, double y, double py, double pz, double tol, double v);
// A handle is hit at its centre (left + width/2, top - height/2).
bool handle_hit(const ShapeMark& handle, double x, double y, double tol, double v);
// The tangent-plane line at world height line_y, within the width of its grip.
bool tangent_line_hit(double x, double y, double line_y, const ShapeMark& grip, double tol, double v);

// The move of a grid-search drag applied to its record (cells 1..12) for the
// pointer at model (y, z): the edge and corner limits keep the upper-left
// corner from passing the lower-right one; the whole box moves by the pointer's
// step from the anchor, which then follows the pointer.
struct DragAnchor {
    float y = 0, z = 0;
};
void move_grid_record(Fixed1<float, 12>& r, DragItem item, float y, float z, DragAnchor& anchor);

class SetupDrag {
public:
    // Button down at world (x, y). Acts only in views 3, 7 and 8 while the set-up
    // window of the view is open (`setup_open`); false when nothing was caught.
    bool press(State& st, const SetupMarks& marks, double x, double y, bool setup_open);
    // Pointer move: the drag in progress served (the record changed, the marks
    // placed again, the cells written), or with none the pointer that a press
    // would catch. `marks_moved` tells the window to repaint its marks.
    struct Move {
        DragPointer pointer = DragPointer::Default;
        bool marks_moved = false;
    };
    Move move(State& st, SetupMarks& marks, double x, double y);
    // Button up: the drag ended. True when the section was drawn again (view 7
    // after a drag); the flags are cleared in every view.
    bool release(State& st);

    bool dragging(DragItem item) const { return (flags_ & bit(item)) != 0; }
    bool any() const { return flags_ != 0; }
    void clear() { flags_ = 0; }

private:
    static std::uint32_t bit(DragItem item) { return 1u << static_cast<int>(item); }
    void set(DragItem item) { flags_ |= bit(item); }
    bool grid_box_drag() const;
    DragPointer hover(const State& st, const SetupMarks& marks, double x, double y) const;

    std::uint32_t flags_ = 0;
    DragAnchor anchor_;
};

// Places the grid-search marks of a drag in progress from the record: the
// tangent-plane line, the common-point cross, or the box with its handles.
void place_grid_drag_marks(State& st, SetupMarks& marks, bool tangent, bool common_point);

}  // namespace vek
