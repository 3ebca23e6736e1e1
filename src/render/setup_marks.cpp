/*
 * Keeps the set-up marks of the search picture in fixed arrays indexed by mark number, and
 * computes their world geometry with free functions that read no window or picture state. Each
 * accessor routes a number outside its valid set to one shared spare mark, so a caller can write
 * through any number without leaving the arrays. Writes to the spare persist, but they belong to
 * no numbered mark. The geometry functions scale every vertical coordinate by the vertical
 * exaggeration v and leave horizontal ones in world units.
 */
#include "render/setup_marks.h"

#include <cmath>

namespace vek {

namespace {

// Shape slots 0, 2 and 3 exist in shapes_ but are never handed out by shape().
bool is_shape_number(int n) { return n == kShapeTrialEllipse || (n >= kShapeFirstSample && n <= kShapeCentreHandle); }
bool is_line_number(int n) {
    return n == kLineCentreAcross || n == kLineCentreUp || n == kLineTangent || n == kLineCommonPointDown;
}

}  // namespace

// Both overloads share one spare, so two invalid numbers alias the same mark.
ShapeMark& SetupMarks::shape(int n) { return is_shape_number(n) ? shapes_[static_cast<std::size_t>(n)] : spare_shape_; }
const ShapeMark& SetupMarks::shape(int n) const {
    return is_shape_number(n) ? shapes_[static_cast<std::size_t>(n)] : spare_shape_;
}
LineMark& SetupMarks::line(int n) { return is_line_number(n) ? lines_[static_cast<std::size_t>(n)] : spare_line_; }
const LineMark& SetupMarks::line(int n) const {
    return is_line_number(n) ? lines_[static_cast<std::size_t>(n)] : spare_line_;
}
LineMark& SetupMarks::box_edge(int k) { return k >= 0 && k < 4 ? box_[static_cast<std::size_t>(k)] : spare_line_; }
const LineMark& SetupMarks::box_edge(int k) const {
    return k >= 0 && k < 4 ? box_[static_cast<std::size_t>(k)] : spare_line_;
}

void SetupMarks::hide_all() {
    for (ShapeMark& s : shapes_) s.visible = false;
    for (LineMark& l : lines_) l.visible = false;
    for (LineMark& l : box_) l.visible = false;
}

// Scans the unused slots too, but not the spares, so a visible spare never makes this true.
bool SetupMarks::any_visible() const {
    for (const ShapeMark& s : shapes_)
        if (s.visible) return true;
    for (const LineMark& l : lines_)
        if (l.visible) return true;
    for (const LineMark& l : box_)
        if (l.visible) return true;
    return false;
}

std::string shape_mark_name(int n) { return "Shape" + std::to_string(n); }
std::string line_mark_name(int n) { return "Line" + std::to_string(n); }
// No range check: box_edge_name(7) still gives "Line10(7)".
std::string box_edge_name(int k) { return "Line10(" + std::to_string(k) + ")"; }

ShapeMark trial_ellipse(double y, double z, double r, double v) {
    // The negated test also catches NaN: r = -2 or NaN becomes 0, giving a zero box with left y
    // and top v*z.
    if (!(r > 0.0)) r = 0.0;  // also a radius that is not a number
    ShapeMark m;
    m.left = y - r;
    m.top = v * (z + r);
    m.width = 2.0 * r;
    // Example: y = 10, z = 5, r = 2, v = 3 gives left 8, top 21, width 4, height 12.
    m.height = std::fabs(2.0 * v * r);
    return m;
}

LineMark tangent_plane_line(double sl, double sw, double t, double v) {
    LineMark l;
    l.x1 = sl;
    l.y1 = v * t;
    l.x2 = sl + sw;
    l.y2 = v * t;
    return l;
}

// Example: sw = 110 gives an arm of 2; fabs makes a negative width give the same arm.
double cross_arm(double sw) { return std::fabs(sw) / 55.0; }

Cross centre_cross(double y, double z, double v, double sw) {
    const double d = cross_arm(sw);
    Cross c;
    // y - d + 2d is y + d. The vertical arm's half-length d is not multiplied by v, so both arms
    // have the same world length.
    c.horizontal = {y - d, v * z, y - d + 2.0 * d, v * z, false};
    c.vertical = {y, v * z - d, y, v * z - d + 2.0 * d, false};
    return c;
}

Cross common_point_cross(double y, double z, double v, double sw) {
    const double d = cross_arm(sw);
    Cross c;
    c.horizontal = {y - d, v * z, y + d, v * z, false};
    // Same arms as the centre cross, but the vertical one runs from v*z + d down to v*z - d.
    c.vertical = {y, v * z + d, y, v * z - d, false};
    return c;
}

ShapeMark handle_centred_on(double x, double y, double w, double h) {
    ShapeMark m;
    m.left = x - w / 2.0;
    // Top sits h/2 above the centre because the box extends downward from its top.
    m.top = y + h / 2.0;
    m.width = w;
    m.height = h;
    return m;
}

ShapeMark handle_on_line(double left, double y, double w, double h) {
    ShapeMark m;
    m.left = left;
    // Only the vertical position is centred: y = 20, h = 4 gives top 22, so the box spans 18..22.
    m.top = y + h / 2.0;
    m.width = w;
    m.height = h;
    return m;
}

// Elevations zul and zlr are scaled by v; the y ends are not.
std::array<LineMark, 4> centre_box_edges(double yul, double zul, double ylr, double zlr, double v) {
    return {{
        {yul, v * zul, ylr, v * zul, false},  // top
        {ylr, v * zul, ylr, v * zlr, false},  // right
        {yul, v * zlr, ylr, v * zlr, false},  // bottom
        {yul, v * zul, yul, v * zlr, false},  // left
    }};
}

std::array<ShapeMark, 8> centre_box_handles(double yul, double zul, double ylr, double zlr, double v, double w,
                                            double h) {
    // zm equals v*(zul + zlr)/2, already scaled: zul = 10, zlr = 4, v = 2 gives zm = 14.
    const double ym = yul + (ylr - yul) / 2.0;
    const double zm = v * (zul - zlr) / 2.0 + v * zlr;
    auto at = [w, h](double left, double top) { return ShapeMark{left, top, w, h, false}; };
    // Upper corners span v*zul to v*zul + h, and lower ones hang below v*zlr. Each corner touches
    // the box from outside, and edge handles straddle the edge by h/2.
    return {{
        at(yul - w, v * zul + h),             // Shape6: upper-left corner
        at(ym - w / 2.0, v * zul + h / 2.0),  // Shape7: middle of the top edge
        at(ylr, v * zul + h),                 // Shape8: upper-right corner
        at(ylr - w / 2.0, zm + h / 2.0),      // Shape9: middle of the right edge
        at(ylr, v * zlr),                     // Shape10: lower-right corner
        at(ym - w / 2.0, v * zlr + h / 2.0),  // Shape11: middle of the bottom edge
        at(yul - w, v * zlr),                 // Shape12: lower-left corner
        at(yul - w / 2.0, zm + h / 2.0),      // Shape13: middle of the left edge
    }};
}

}  // namespace vek
