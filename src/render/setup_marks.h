#pragma once
// The set-up marks of the search picture vek_picser: outline ellipses, lines and
// small square handles that lie over the picture and are never drawn into it (the
// persistent picture, which the report and the printer take, never shows them).
// A set-up drawing places them in the world units of the picture's current scale
// (Y across, elevation times the vertical exaggeration up); the window paints
// them over its picture; the drag handling moves them.
//
//   Shape1          trial ellipse of the single ellipsoid and the automatic search
//   Shape4, Shape5  the two sample ellipses of the grid search
//   Shape6..Shape13 handles at the corners and edge middles of the box of centres
//   Shape14         handle on the tangent-plane line or on the common point
//   Shape15         handle on the centre of rotation
//   Line2, Line3    horizontal and vertical arm of the centre cross
//   Line8           tangent-plane line, or horizontal arm of the common-point cross
//   Line9           vertical arm of the common-point cross
//   Line10(0..3)    top, right, bottom and left edge of the box of centres
//
// A handle is a square of kHandlePixels on the screen at every zoom: its size in
// world units is read from the picture's scale each time it is placed, and the
// window paints it with its pixel size from its top-left corner.
//
// The geometry of the marks is a set of pure functions below, without windows.
#include <array>
#include <functional>
#include <string>

namespace vek {

// The numbers of the marks (SetupMarks::shape(n), line(n)).
inline constexpr int kShapeTrialEllipse = 1;  // Shape1: the trial ellipse
inline constexpr int kShapeFirstSample = 4;   // Shape4: the grid search's first sample ellipse
inline constexpr int kShapeSecondSample = 5;  // Shape5: its second
// Shape6..Shape13: the handles of the box of centres, at its corners and the
// middles of its edges.
inline constexpr int kShapeUpperLeftHandle = 6;
inline constexpr int kShapeTopHandle = 7;
inline constexpr int kShapeUpperRightHandle = 8;
inline constexpr int kShapeRightHandle = 9;
inline constexpr int kShapeLowerRightHandle = 10;
inline constexpr int kShapeBottomHandle = 11;
inline constexpr int kShapeLowerLeftHandle = 12;
inline constexpr int kShapeLeftHandle = 13;
inline constexpr int kShapeFirstBoxHandle = kShapeUpperLeftHandle;
inline constexpr int kShapeLastBoxHandle = kShapeLeftHandle;
inline constexpr int kShapeTangentHandle = 14;  // Shape14: on the tangent-plane line or the common point
inline constexpr int kShapeCentreHandle = 15;   // Shape15: on the centre of rotation
inline constexpr int kLineCentreAcross = 2;     // Line2: the centre cross's horizontal arm
inline constexpr int kLineCentreUp = 3;         // Line3: its vertical arm
inline constexpr int kLineTangent = 8;          // Line8: the tangent plane, or the common-point cross's horizontal arm
inline constexpr int kLineCommonPointDown = 9;  // Line9: the common-point cross's vertical arm

// A mark placed by its box: left edge, top edge (the higher vertical world
// coordinate), width and height (never negative; the box extends to the right
// and downward).
struct ShapeMark {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
};

// A line placed by its two end points.
struct LineMark {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
};

class SetupMarks {
public:
    // 135 twips: 9 pixels of a 96-dpi screen.
    static constexpr int kHandlePixels = 9;

    // Shapes by their number (1, 4 to 15) and lines by theirs (2, 3, 8, 9); the
    // box edges Line10(k), k = 0..3. Any other number gives a spare mark that no
    // drawing shows.
    ShapeMark& shape(int n);
    const ShapeMark& shape(int n) const;
    LineMark& line(int n);
    const LineMark& line(int n) const;
    LineMark& box_edge(int k);
    const LineMark& box_edge(int k) const;

    // Every mark hidden (their places kept).
    void hide_all();
    bool any_visible() const;

    // Called by the drawings when they have placed, shown or hidden marks: the
    // window repaints them.
    void set_on_change(std::function<void()> f) { on_change_ = std::move(f); }
    void changed() const {
        if (on_change_) on_change_();
    }

private:
    std::array<ShapeMark, 16> shapes_{};  // by number; 0, 2, 3 spare
    std::array<LineMark, 10> lines_{};    // by number; others spare
    std::array<LineMark, 4> box_{};
    ShapeMark spare_shape_{};
    LineMark spare_line_{};
    std::function<void()> on_change_;
};

// The names the marks carry ("Shape14", "Line10(2)").
std::string shape_mark_name(int n);
std::string line_mark_name(int n);
std::string box_edge_name(int k);

// ---- geometry (v = vertical exaggeration; SL, SW the picture's left edge and
// width in world units) ----

// The trial ellipse of centre (y, z) and radius r: the circle in which the
// ellipsoid cuts the longitudinal section, stretched by v. A negative radius
// (a centre below the tangent plane that a drawing has not put right yet) gives
// a box of zero size at the centre.
ShapeMark trial_ellipse(double y, double z, double r, double v);

// The tangent-plane line at elevation t across the whole width of the picture.
LineMark tangent_plane_line(double sl, double sw, double t, double v);

// Half the length of a cross's arm: a fifty-fifth of the visible width, so the
// cross keeps its size on the screen at every zoom.
double cross_arm(double sw);

struct Cross {
    LineMark horizontal;
    LineMark vertical;
};
// The centre cross (vertical arm drawn upward) and the common-point cross
// (vertical arm drawn downward) at the point (y, z).
Cross centre_cross(double y, double z, double v, double sw);
Cross common_point_cross(double y, double z, double v, double sw);

// A handle of world size w x h centred on the point (x, y) of the picture.
ShapeMark handle_centred_on(double x, double y, double w, double h);
// A handle centred on a horizontal line at height y: its left edge is kept.
ShapeMark handle_on_line(double left, double y, double w, double h);

// The box of grid-search centres, upper-left (yul, zul) and lower-right
// (ylr, zlr): edges top, right, bottom, left, and the eight handles Shape6 to
// Shape13 (corners outside the box, touching it; edge middles straddling them).
std::array<LineMark, 4> centre_box_edges(double yul, double zul, double ylr, double zlr, double v);
std::array<ShapeMark, 8> centre_box_handles(double yul, double zul, double ylr, double zlr, double v, double w,
                                            double h);

}  // namespace vek
