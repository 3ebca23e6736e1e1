#pragma once
// The rotation angle window (vek_rotation) without its widgets: the angle text,
// the spin button (its value is the angle times 10, from -200 to 200), the limit
// step, OK and Cancel, and the geometry of the little plan with its arrow.
//
// Coordinates are the window's laid-out units (twips), Y growing downward.
// A text that is not a number ("", "-", ".") counts as the angle 0 wherever the
// window reads it, without a message.
#include <string>

#include "model/window_names.h"

namespace vek {

struct State;

struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// What the arrow is drawn from, taken from the laid-out picture.
struct ArrowGeometry {
    double centre_x = 0, centre_y = 0;
    double half_length = 0;  // of the shaft
    double barb_radius = 0;  // centre to each barb's end
    double barb_angle = 0;   // radians, between the shaft and centre-to-barb
};

// The arrow turned by an angle: the shaft (its first end the tip), the two barbs
// from the tip and the line closing the head.
struct ArrowLines {
    Segment shaft, barb1, barb2, head;
};

// The laid-out picture.
inline constexpr Box kRotationBox{555, 3225, 1215, 1095};
inline constexpr Segment kRotationShaft{630, 3765, 1830, 3765};
inline constexpr double kRotationBarbEndX = 810, kRotationBarbEndY = 3675;
inline constexpr Segment kRotationTriangleEdge{1575, 4215, 1755, 4300};  // Line3 as laid out

inline constexpr double kRotationPi = 3.141592654;

ArrowGeometry arrow_geometry(const Box& box, const Segment& shaft, double barb_end_x, double barb_end_y);
ArrowLines rotated_arrow(const ArrowGeometry& g, double angle_degrees);
// The box with the proportions of the plan (Y across, X down), keeping its centre
// and one of its laid-out sides.
Box plan_box(const Box& laid_out, double length_x, double length_y);
// The Y triangle on the box's lower-right corner: Line1, Line2, Line3.
struct Triangle {
    Segment line1, line2, line3;
};
Triangle y_triangle(const Box& box, const Segment& laid_out_edge);

class RotationAngleWindow {
public:
    static constexpr const char* kName = window_names::kRotationAngle;
    static constexpr int kSpinTop = 200;      // the scroll bar's minimum (at the top)
    static constexpr int kSpinBottom = -200;  // its maximum (at the bottom)
    static constexpr int kSpinStep = 10;

    explicit RotationAngleWindow(State& st);

    // Load: the stored angle as text, the spin button at 0, the plan box.
    void load();

    const std::string& text() const { return text_; }
    int spin_value() const { return spin_; }
    const ArrowGeometry& geometry() const { return geometry_; }
    const Box& box() const { return box_; }
    const Triangle& triangle() const { return triangle_; }
    // The angle the arrow shows now (the text as a number, 0 when it is none).
    double shown_angle() const { return arrow_angle_; }
    ArrowLines arrow() const { return rotated_arrow(geometry_, arrow_angle_); }
    bool closed() const { return closed_; }

    // The text box changed by typing (the arrow does not turn).
    void text_changed(const std::string& text) { text_ = text; }
    // Enter in the text box, or the box losing the focus.
    void limit_step();
    // The spin button's value changed (a click on an arrow, or the limit step).
    void spin_changed(int value);
    void spin_up() { set_spin(spin_ + kSpinStep); }
    void spin_down() { set_spin(spin_ - kSpinStep); }
    void ok();
    void cancel();
    // Another window or a command stored into what the window shows (a
    // solution sets the angle back to 0, the grid changes): the angle, unless
    // the user typed one, and the plan are the project's now.
    void follow();

    // The angle a text stands for: the whole text as a number, 0 when it is none.
    static double angle_of(const std::string& text);

private:
    void set_spin(int value);
    void rotate();

    void place_plan();

    State& st_;
    std::string text_;
    std::string base_text_;  // the project's angle as last read
    int spin_ = 0;
    double arrow_angle_ = 0;
    ArrowGeometry geometry_;
    Box box_ = kRotationBox;
    Triangle triangle_;
    bool closed_ = false;
};

}  // namespace vek
