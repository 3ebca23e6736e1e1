/*
 * Turns pointer presses, moves and releases on the search picture into edits of the set-up
 * records. SetupDrag keeps one bit per DragItem caught by press, plus an anchor for moving the
 * whole grid box. move serves the caught drag: the ellipsoid and automatic drags rewrite their
 * record and redraw the whole set-up, while a grid drag changes the record through
 * move_grid_record and places only the grid marks again. release then settles the grid tangent and
 * redraws view 7 before clearing the bits. hover chooses the pointer shape from the same hit
 * tests, which compare heights in model units by dividing by the vertical exaggeration.
 */
#include "search/setup_drag.h"

#include <cmath>

#include "model/setup_records.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "search/search_setup.h"
#include "search/setup_drawings.h"
#include "search/setup_view.h"

namespace vek {

namespace {

// Once the left edge has moved, its Y may not pass the right edge's Y.
void hold_left(Fixed1<float, 12>& r) {
    if (r(kGridUpperLeftY) >= r(kGridLowerRightY)) r(kGridUpperLeftY) = r(kGridLowerRightY);
}
void hold_right(Fixed1<float, 12>& r) {
    if (r(kGridLowerRightY) <= r(kGridUpperLeftY)) r(kGridLowerRightY) = r(kGridUpperLeftY);
}
// Z runs upward, so the top edge's Z is held at or above the bottom edge's Z.
void hold_top(Fixed1<float, 12>& r) {
    if (r(kGridUpperLeftZ) <= r(kGridLowerRightZ)) r(kGridUpperLeftZ) = r(kGridLowerRightZ);
}
void hold_bottom(Fixed1<float, 12>& r) {
    if (r(kGridLowerRightZ) >= r(kGridUpperLeftZ)) r(kGridLowerRightZ) = r(kGridUpperLeftZ);
}

// Every drag that moves a box edge or corner, used by grid_box_drag.
constexpr DragItem kBoxDrags[] = {DragItem::LeftEdge,   DragItem::RightEdge, DragItem::TopEdge,
                                  DragItem::BottomEdge, DragItem::UpperLeft, DragItem::UpperRight,
                                  DragItem::LowerRight, DragItem::LowerLeft, DragItem::WholeBox};

// The grid drags in the order a move serves them.
constexpr DragItem kGridMoveOrder[] = {DragItem::LeftEdge,        DragItem::RightEdge, DragItem::TopEdge,
                                       DragItem::BottomEdge,      DragItem::UpperLeft, DragItem::UpperRight,
                                       DragItem::LowerRight,      DragItem::LowerLeft, DragItem::GridTangent,
                                       DragItem::GridCommonPoint, DragItem::WholeBox};

// Edges and the tangent line get two-way arrows along their axis, and corners get diagonal arrows.
// The whole box, the common point and any other item get the move pointer.
DragPointer grid_pointer(DragItem item) {
    switch (item) {
    case DragItem::LeftEdge:
    case DragItem::RightEdge: return DragPointer::WestEast;
    case DragItem::TopEdge:
    case DragItem::BottomEdge:
    case DragItem::GridTangent: return DragPointer::NorthSouth;
    case DragItem::UpperLeft:
    case DragItem::LowerRight: return DragPointer::NorthWestSouthEast;
    case DragItem::UpperRight:
    case DragItem::LowerLeft: return DragPointer::NorthEastSouthWest;
    default: return DragPointer::Move;
    }
}

}  // namespace

// Maps the eight box handle shapes to their drags. Any other shape number gives DragItem::Count,
// which is not a real drag.
DragItem handle_drag(int shape_number) {
    switch (shape_number) {
    case kShapeUpperLeftHandle: return DragItem::UpperLeft;
    case kShapeTopHandle: return DragItem::TopEdge;
    case kShapeUpperRightHandle: return DragItem::UpperRight;
    case kShapeRightHandle: return DragItem::RightEdge;
    case kShapeLowerRightHandle: return DragItem::LowerRight;
    case kShapeBottomHandle: return DragItem::BottomEdge;
    case kShapeLowerLeftHandle: return DragItem::LowerLeft;
    case kShapeLeftHandle: return DragItem::LeftEdge;
    default: return DragItem::Count;
    }
}

// The pointer's world height y is divided by v, so for positive v the test is |y - v*pz| < tol.
// For example, with v = 2, tol = 0.5 and pz = 5, the point is at height 10: y = 10.2 hits (0.1 <
// 0.25) and y = 10.6 misses (0.3).
bool point_hit(double x, double y, double py, double pz, double tol, double v) {
    return std::fabs(x - py) < tol && std::fabs(y / v - pz) < tol / v;
}

bool handle_hit(const ShapeMark& handle, double x, double y, double tol, double v) {
    // The handle's centre lies half its height below its top, since y runs upward.
    const double cx = handle.left + handle.width / 2.0;
    const double cy = handle.top - handle.height / 2.0;
    return std::fabs(x - cx) < tol && std::fabs(y - cy) / v < tol / v;
}

bool tangent_line_hit(double x, double y, double line_y, const ShapeMark& grip, double tol, double v) {
    // The width is taken as an absolute value, so a grip placed with a negative width still spans
    // left to left + |width|.
    return std::fabs(y - line_y) / v < tol / v && grip.left <= x && x <= grip.left + std::fabs(grip.width);
}

// The corner drags set two cells and apply both limits that touch them. The tangent and
// common-point drags apply no limits. Any item not listed leaves the record unchanged.
void move_grid_record(Fixed1<float, 12>& r, DragItem item, float y, float z, DragAnchor& anchor) {
    switch (item) {
    case DragItem::LeftEdge:
        r(kGridUpperLeftY) = y;
        hold_left(r);
        break;
    case DragItem::RightEdge:
        r(kGridLowerRightY) = y;
        hold_right(r);
        break;
    case DragItem::TopEdge:
        r(kGridUpperLeftZ) = z;
        hold_top(r);
        break;
    case DragItem::BottomEdge:
        r(kGridLowerRightZ) = z;
        hold_bottom(r);
        break;
    case DragItem::UpperLeft:
        r(kGridUpperLeftY) = y;
        r(kGridUpperLeftZ) = z;
        hold_left(r);
        hold_top(r);
        break;
    case DragItem::UpperRight:
        r(kGridLowerRightY) = y;
        r(kGridUpperLeftZ) = z;
        hold_right(r);
        hold_top(r);
        break;
    case DragItem::LowerRight:
        r(kGridLowerRightY) = y;
        r(kGridLowerRightZ) = z;
        hold_right(r);
        hold_bottom(r);
        break;
    case DragItem::LowerLeft:
        r(kGridUpperLeftY) = y;
        r(kGridLowerRightZ) = z;
        hold_left(r);
        hold_bottom(r);
        break;
    case DragItem::GridTangent: r(kGridTangentElevation) = z; break;
    case DragItem::GridCommonPoint:
        r(kGridCommonPointY) = y;
        r(kGridCommonPointZ) = z;
        break;
    case DragItem::WholeBox: {
        // Moves the box by the pointer's step since the last move. For example, with the anchor at
        // (10, 5) and the pointer at (12, 4), every Y gains 2 and every Z loses 1, and the anchor
        // becomes (12, 4). A shift keeps the corners in order, so no limit is needed.
        const float dy = y - anchor.y;
        const float dz = z - anchor.z;
        r(kGridUpperLeftY) += dy;
        r(kGridLowerRightY) += dy;
        r(kGridUpperLeftZ) += dz;
        r(kGridLowerRightZ) += dz;
        anchor = {y, z};
        break;
    }
    default: break;
    }
}

// Exactly one group is placed per call: the tangent line wins over the common-point cross, and the
// cross wins over the box.
void place_grid_drag_marks(State& st, SetupMarks& marks, bool tangent, bool common_point) {
    const PictureScale s = search_picture_scale(st);
    const double v = st.vertical_exaggeration;
    const auto& r = st.grid_search_record;
    auto show = [](auto& mark, const auto& placed) {
        mark = placed;
        mark.visible = true;
    };
    if (tangent) {
        show(marks.line(kLineTangent), tangent_plane_line(s.left, s.width, r(kGridTangentElevation), v));
        // The handle keeps its current left edge and moves only to the new height of the line.
        ShapeMark grip = marks.shape(kShapeTangentHandle);
        show(marks.shape(kShapeTangentHandle),
             handle_on_line(grip.left, marks.line(kLineTangent).y1, s.handle_w, s.handle_h));
    } else if (common_point) {
        const Cross c = common_point_cross(r(kGridCommonPointY), r(kGridCommonPointZ), v, s.width);
        show(marks.line(kLineTangent), c.horizontal);
        show(marks.line(kLineCommonPointDown), c.vertical);
        // The handle is centred where the cross's upright meets its arm.
        show(marks.shape(kShapeTangentHandle),
             handle_centred_on(c.vertical.x1, c.horizontal.y1, s.handle_w, s.handle_h));
    } else {
        const auto edges =
            centre_box_edges(r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY), r(kGridLowerRightZ), v);
        for (int k = 0; k < 4; ++k) show(marks.box_edge(k), edges[static_cast<std::size_t>(k)]);
        const auto handles = centre_box_handles(r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY),
                                                r(kGridLowerRightZ), v, s.handle_w, s.handle_h);
        for (int n = kShapeFirstBoxHandle; n <= kShapeLastBoxHandle; ++n)
            show(marks.shape(n), handles[static_cast<std::size_t>(n - kShapeFirstBoxHandle)]);
    }
    // Tells the marks owner that the marks changed, so the window can repaint them.
    marks.changed();
}

bool SetupDrag::grid_box_drag() const {
    for (DragItem item : kBoxDrags)
        if (dragging(item)) return true;
    return false;
}

bool SetupDrag::press(State& st, const SetupMarks& marks, double x, double y, bool setup_open) {
    const int view = st.view_code;
    // Outside a set-up view, or with its window closed, the drag bits stay as they are.
    if (!setup_open || !is_setup_view(view)) return false;
    const double tol = st.pick_tolerance;
    // The pointer's x is a model Y, and its world y is a model Z times v.
    const double v = setup_exaggeration(st);
    if (view == kViewEllipsoidSetup) {
        const auto& r = st.ellipsoid_record;
        // The centre wins over the tangent line, and the line counts only while it is shown.
        if (point_hit(x, y, r(kEllipsoidCentreY), r(kEllipsoidCentreZ), tol, v)) set(DragItem::EllipsoidCentre);
        else if (marks.line(kLineTangent).visible &&
                 tangent_line_hit(x, y, marks.line(kLineTangent).y1, marks.shape(kShapeTangentHandle), tol, v))
            set(DragItem::EllipsoidTangent);
    } else if (view == kViewGridSearchSetup) {
        const auto& r = st.grid_search_record;
        const bool common = st.grid_search_common_point == 1;
        // In common-point mode the common point is tested before any handle.
        if (common && point_hit(x, y, r(kGridCommonPointY), r(kGridCommonPointZ), tol, v)) {
            set(DragItem::GridCommonPoint);
        } else {
            // The first handle hit wins. Shapes 7, 9, 11 and 13 are the edge handles and are
            // tested before the corners.
            for (int n : kHandlePressOrder) {
                if (handle_hit(marks.shape(n), x, y, tol, v)) {
                    set(handle_drag(n));
                    break;
                }
            }
            // With no handle caught, the tangent line and the box interior are tested
            // independently, so one press can set both GridTangent and WholeBox.
            if (!any()) {
                if (st.grid_search_common_point == 0 &&
                    tangent_line_hit(x, y, marks.line(kLineTangent).y1, marks.shape(kShapeTangentHandle), tol, v))
                    set(DragItem::GridTangent);
                // The interior test is in model units: Y between the box's left and right, and Z
                // between its bottom and top.
                const double z = y / v;
                if (r(kGridUpperLeftY) <= x && x <= r(kGridLowerRightY) && r(kGridLowerRightZ) <= z &&
                    z <= r(kGridUpperLeftZ)) {
                    set(DragItem::WholeBox);
                    // The anchor is the model point pressed, so the first move shifts the box by
                    // the step from there.
                    anchor_ = {static_cast<float>(x), static_cast<float>(z)};
                }
            }
        }
    } else {
        const auto& r = st.auto_search_record;
        const bool common = st.auto_search_common_point == 1;
        if (common && point_hit(x, y, r(kAutoCommonPointY), r(kAutoCommonPointZ), tol, v))
            set(DragItem::AutoCommonPoint);
        else if (point_hit(x, y, r(kAutoStartY), r(kAutoStartZ), tol, v)) set(DragItem::StartCentre);
        else if (st.auto_search_common_point == 0 &&
                 tangent_line_hit(x, y, v * r(kAutoTangentElevation), marks.shape(kShapeTangentHandle), tol, v))
            set(DragItem::AutoTangent);
    }
    // The result also counts any bits that were already set.
    return any();
}

DragPointer SetupDrag::hover(const State& st, const SetupMarks& marks, double x, double y) const {
    const double tol = st.pick_tolerance;
    const double v = setup_exaggeration(st);
    switch (st.view_code) {
    case kViewEllipsoidSetup: {
        const auto& r = st.ellipsoid_record;
        // Unlike press, hover tests the tangent line before the centre.
        if (marks.line(kLineTangent).visible &&
            tangent_line_hit(x, y, marks.line(kLineTangent).y1, marks.shape(kShapeTangentHandle), tol, v))
            return DragPointer::NorthSouth;
        if (point_hit(x, y, r(kEllipsoidCentreY), r(kEllipsoidCentreZ), tol, v)) return DragPointer::Move;
        return DragPointer::Default;
    }
    case kViewAutoSearchSetup: {
        const auto& r = st.auto_search_record;
        const int common = st.auto_search_common_point;
        if (common == 0 &&
            tangent_line_hit(x, y, v * r(kAutoTangentElevation), marks.shape(kShapeTangentHandle), tol, v))
            return DragPointer::NorthSouth;
        if (common == 1 && point_hit(x, y, r(kAutoCommonPointY), r(kAutoCommonPointZ), tol, v))
            return DragPointer::Move;
        if (point_hit(x, y, r(kAutoStartY), r(kAutoStartZ), tol, v)) return DragPointer::Move;
        return DragPointer::Default;
    }
    case kViewGridSearchSetup: {
        for (int n : kHandlePressOrder)
            if (handle_hit(marks.shape(n), x, y, tol, v)) return grid_pointer(handle_drag(n));
        const int common = st.grid_search_common_point;
        if (common == 0 &&
            tangent_line_hit(x, y, marks.line(kLineTangent).y1, marks.shape(kShapeTangentHandle), tol, v))
            return DragPointer::NorthSouth;
        if (common == 1) {
            const LineMark& h = marks.line(kLineTangent);
            const LineMark& vl = marks.line(kLineCommonPointDown);
            // In common-point mode the cross's horizontal arm is caught within tol of its height
            // between its two ends. The upright is caught within tol of its x, between its lower
            // end y2 and its upper end y1.
            const bool on_arm = std::fabs(y - h.y1) / v < tol / v && h.x1 <= x && x <= h.x2;
            const bool on_upright = std::fabs(x - vl.x1) < tol && vl.y2 / v <= y / v && y / v <= vl.y1 / v;
            if (on_arm || on_upright) return DragPointer::Move;
        }
        // Hovering inside the grid box gives the default pointer, although a press there catches
        // the whole box.
        return DragPointer::Default;
    }
    default: return DragPointer::Default;
    }
}

SetupDrag::Move SetupDrag::move(State& st, SetupMarks& marks, double x, double y) {
    Move m;
    const double v = setup_exaggeration(st);
    // World x is the model Y, and the world height divided by v is the model Z.
    const float fy = static_cast<float>(x);
    const float fz = static_cast<float>(y / v);
    // Each ellipsoid or automatic drag writes its record and redraws the whole set-up, which also
    // writes the window's cells. The first dragged item found is served and returns at once.
    if (dragging(DragItem::EllipsoidCentre)) {
        st.ellipsoid_record(kEllipsoidCentreY) = fy;
        st.ellipsoid_record(kEllipsoidCentreZ) = fz;
        draw_ellipsoid_setup(st);
        return {DragPointer::Move, true};
    }
    if (dragging(DragItem::EllipsoidTangent)) {
        st.ellipsoid_record(kEllipsoidTangentElevation) = fz;
        draw_ellipsoid_setup(st);
        return {DragPointer::NorthSouth, true};
    }
    if (dragging(DragItem::StartCentre)) {
        st.auto_search_record(kAutoStartY) = fy;
        st.auto_search_record(kAutoStartZ) = fz;
        // The start centre drag redraws with the common-point drawing when that mode is on.
        if (st.auto_search_common_point == 1) draw_auto_search_setup_common(st);
        else draw_auto_search_setup(st);
        return {DragPointer::Move, true};
    }
    if (dragging(DragItem::AutoTangent)) {
        st.auto_search_record(kAutoTangentElevation) = fz;
        draw_auto_search_setup(st);
        return {DragPointer::NorthSouth, true};
    }
    if (dragging(DragItem::AutoCommonPoint)) {
        st.auto_search_record(kAutoCommonPointY) = fy;
        st.auto_search_record(kAutoCommonPointZ) = fz;
        draw_auto_search_setup_common(st);
        return {DragPointer::Move, true};
    }
    // This pointer is returned only when no grid drag is in progress either.
    m.pointer = hover(st, marks, x, y);
    // Only the first caught drag in kGridMoveOrder is served on each move, and only the grid marks
    // are placed again.
    for (DragItem item : kGridMoveOrder) {
        if (!dragging(item)) continue;
        move_grid_record(st.grid_search_record, item, fy, fz, anchor_);
        place_grid_drag_marks(st, marks, item == DragItem::GridTangent, item == DragItem::GridCommonPoint);
        return {grid_pointer(item), true};
    }
    return m;
}

bool SetupDrag::release(State& st) {
    bool redrawn = false;
    // Only view 7 redraws on release, and only after a drag.
    if (st.view_code == kViewGridSearchSetup && any()) {
        auto& r = st.grid_search_record;
        const bool box = grid_box_drag();
        // A tangent drag that came with no box drag is kept at or below the reference edge. The
        // reference is the lower-right Z when the lower extremity is shown, and the upper-left Z
        // otherwise. For example, a reference of 50 pulls a tangent left at 55 back to 50, and a
        // value that fails the < test is also set to 50.
        if (st.grid_search_common_point == 0 && !box && dragging(DragItem::GridTangent)) {
            const float reference = st.lower_extremity_shown != kFalse ? r(kGridLowerRightZ) : r(kGridUpperLeftZ);
            if (!(r(kGridTangentElevation) < reference)) r(kGridTangentElevation) = reference;
        }
        // The section, the set-up and the centres from the record.
        redraw_grid_search_setup(st, setup_cell_text(r(kGridCentreX)));
        redrawn = true;
    }
    // The bits are cleared in every view. The anchor keeps its last value until the next box
    // press.
    flags_ = 0;
    return redrawn;
}

}  // namespace vek
