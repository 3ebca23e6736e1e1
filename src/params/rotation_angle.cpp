/*
 * Computes the rotation window's plan picture and keeps its angle text, spin value and arrow in
 * step. load and follow read the project's angle and grid extents. place_plan takes the arrow
 * geometry from the laid-out box, then reshapes the box to the grid's proportions. rotate turns
 * the arrow to the text's angle. The spin value counts tenths of a degree: limit_step clamps the
 * text to ±20 degrees and moves the spin to match, and ok stores the text's number. After ok or
 * cancel, follow, limit_step, ok and cancel do nothing until load.
 */
#include "params/rotation_angle.h"

#include <algorithm>
#include <cmath>

#include "model/shown_values.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

ArrowGeometry arrow_geometry(const Box& box, const Segment& shaft, double barb_end_x, double barb_end_y) {
    ArrowGeometry g;
    g.centre_x = box.left + std::abs(box.width) / 2.0;
    g.centre_y = box.top + std::abs(box.height) / 2.0;
    g.half_length = std::abs((shaft.x2 - shaft.x1) / 2.0);
    g.barb_radius = std::sqrt((barb_end_y - g.centre_y) * (barb_end_y - g.centre_y) +
                              (barb_end_x - g.centre_x) * (barb_end_x - g.centre_x));
    // The barb angle is measured at the centre from the shaft's height. With the laid-out numbers
    // the centre is (1162.5, 3772.5) and the radius is about 365.7, so s = 90/365.7 ≈ 0.246 and
    // the angle ≈ 0.249 rad. The clamp keeps asin defined when rounding pushes s past ±1, and a
    // zero radius gives 0.
    const double s = g.barb_radius > 0 ? (shaft.y1 - barb_end_y) / g.barb_radius : 0.0;
    g.barb_angle = std::asin(std::clamp(s, -1.0, 1.0));
    return g;
}

ArrowLines rotated_arrow(const ArrowGeometry& g, double angle_degrees) {
    const double t = angle_degrees * kRotationPi / 180.0;
    ArrowLines a;
    // The first end lies on the minus side of the centre, so at 0 degrees the tip is the left end
    // (x = centre_x − half_length).
    a.shaft = {g.centre_x - g.half_length * std::cos(t), g.centre_y - g.half_length * std::sin(t),
               g.centre_x + g.half_length * std::cos(t), g.centre_y + g.half_length * std::sin(t)};
    // Both barbs end at barb_radius from the centre on the tip's side, at t ± barb_angle. At 0
    // degrees barb1 ends near (808, 3682).
    a.barb1 = {a.shaft.x1, a.shaft.y1, g.centre_x - g.barb_radius * std::cos(t + g.barb_angle),
               g.centre_y - g.barb_radius * std::sin(t + g.barb_angle)};
    a.barb2 = {a.shaft.x1, a.shaft.y1, g.centre_x - g.barb_radius * std::cos(t - g.barb_angle),
               g.centre_y - g.barb_radius * std::sin(t - g.barb_angle)};
    a.head = {a.barb1.x2, a.barb1.y2, a.barb2.x2, a.barb2.y2};
    return a;
}

Box plan_box(const Box& laid_out, double length_x, double length_y) {
    Box b = laid_out;
    const double cx = laid_out.left + std::abs(laid_out.width) / 2.0;
    const double cy = laid_out.top + std::abs(laid_out.height) / 2.0;
    // The negated form also catches NaN lengths, so a grid without positive X and Y extents keeps
    // the laid-out box.
    if (!(length_x > 0) || !(length_y > 0)) return b;  // no plan to follow
    // Y runs across and X runs down. For X 200 and Y 100, the height 1095 is kept and the width
    // becomes 1095 × 100/200 = 547.5, with left 1162.5 − 273.75 = 888.75. Equal lengths take this
    // branch and give a square of the laid-out height.
    if (!(length_y > length_x)) {
        b.width = b.height * length_y / length_x;
        b.left = cx - std::abs(b.width) / 2.0;
    } else {
        b.height = b.width * length_x / length_y;
        b.top = cy - std::abs(b.height) / 2.0;
    }
    return b;
}

Triangle y_triangle(const Box& box, const Segment& edge) {
    const double right = box.left + std::abs(box.width);
    const double bottom = box.top + std::abs(box.height);
    const double a = std::abs(edge.x2 - edge.x1);
    const double c = std::abs(edge.y2 - edge.y1);
    Triangle t;
    // line3 keeps the laid-out edge's size (180 across, 85 down) and ends on the box's lower-right
    // corner. line2 mirrors it below that corner, and line1 joins their far ends.
    t.line3 = {right - a, bottom - c, right, bottom};
    t.line2 = {right - a, bottom + c, right, bottom};
    t.line1 = {t.line3.x1, t.line3.y1, t.line2.x1, t.line2.y1};
    return t;
}

RotationAngleWindow::RotationAngleWindow(State& st) : st_(st) {}

double RotationAngleWindow::angle_of(const std::string& text) {
    const std::optional<double> v = strict_value(text);
    // Infinities read as 0 as well, so the arrow and the clamps in limit_step always get a finite
    // angle.
    return v && std::isfinite(*v) ? *v : 0.0;
}

void RotationAngleWindow::load() {
    closed_ = false;
    // base_text_ keeps the angle as read, so that follow_value can be given both the text now and
    // the text first shown.
    text_ = base_text_ = exact_number_text(st_.rotation_angle);
    spin_ = 0;
    place_plan();
    rotate();
}

void RotationAngleWindow::place_plan() {
    box_ = kRotationBox;
    // The geometry comes from the laid-out box before plan_box reshapes it, so the arrow's size
    // and centre do not depend on the grid. plan_box keeps that centre.
    geometry_ = arrow_geometry(box_, kRotationShaft, kRotationBarbEndX, kRotationBarbEndY);
    box_ = plan_box(kRotationBox, static_cast<double>(st_.grid_xmax) - st_.grid_xmin,
                    static_cast<double>(st_.grid_ymax) - st_.grid_ymin);
    triangle_ = y_triangle(box_, kRotationTriangleEdge);
}

void RotationAngleWindow::follow() {
    if (closed_) return;
    follow_value(text_, base_text_, exact_number_text(st_.rotation_angle));
    place_plan();
    rotate();
}

void RotationAngleWindow::rotate() { arrow_angle_ = angle_of(text_); }

void RotationAngleWindow::limit_step() {
    if (closed_) return;
    // The text is clamped to ±20.0 degrees first: "25" becomes "20".
    const double top = kSpinTop / 10.0, bottom = kSpinBottom / 10.0;
    if (angle_of(text_) > top) text_ = plain_text(top);
    if (angle_of(text_) < bottom) text_ = plain_text(bottom);
    // For "12.34", the scaled value 123.4 rounds to 123. If the spin was not already 123,
    // spin_changed rewrites the text as "12.3". If it was, "12.34" stays as typed.
    const double scaled = round_half_even(angle_of(text_) * 10.0);
    const int value =
        static_cast<int>(std::clamp(scaled, static_cast<double>(kSpinBottom), static_cast<double>(kSpinTop)));
    if (value != spin_) spin_changed(value);
    rotate();
}

void RotationAngleWindow::set_spin(int value) {
    // The clamp makes spin_up at 200 or spin_down at −200 a no-op, and the text is rewritten only
    // when the value really changes.
    value = std::clamp(value, kSpinBottom, kSpinTop);
    if (value != spin_) spin_changed(value);
}

void RotationAngleWindow::spin_changed(int value) {
    spin_ = std::clamp(value, kSpinBottom, kSpinTop);
    text_ = exact_plain_text(static_cast<float>(spin_) / 10.0f);
    rotate();
}

void RotationAngleWindow::ok() {
    if (closed_) return;
    // follow runs first, so that a value left as shown becomes the project's before the text is
    // clamped and stored.
    follow();
    limit_step();
    st_.rotation_angle = static_cast<float>(lenient_value(text_));
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

void RotationAngleWindow::cancel() {
    if (closed_) return;
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

}  // namespace vek
