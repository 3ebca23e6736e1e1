/*
 * Implements Canvas by mapping world coordinates to device pixels through a scale box and handing
 * every primitive to the CanvasBackend in pixels. In User mode the box is stored in
 * left_/top_/width_/height_. In the other modes it is computed from the device's pixel size and
 * pixels_per_inch on every read, so a device resize changes those boxes at once. Each primitive
 * updates the current position in pixels (cur_px_, cur_py_), which line_to and the text printers
 * continue from. Colours given per call are masked to 24 bits here, and the pen width is
 * draw_width_.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vek {

namespace {

// An extent counts as usable when it is finite and non-zero. Negative values pass, because that is
// how world y grows upward, so only zero and NaN/infinity are kept out of the divisions.
bool usable_extent(double v) { return std::isfinite(v) && v != 0.0; }

}  // namespace

// ---- scale ----

double Canvas::units_per_inch(ScaleMode mode) const {
    // Pixel and User fall through to the device's own pixels_per_inch. Example: Twip at 96 dpi on
    // an 800-pixel device gives 800 * 1440 / 96 = 12000 twips wide.
    switch (mode) {
    case ScaleMode::Twip: return 1440.0;
    case ScaleMode::Point: return 72.0;
    case ScaleMode::Inch: return 1.0;
    case ScaleMode::Millimetre: return 25.4;
    case ScaleMode::Centimetre: return 2.54;
    case ScaleMode::Pixel:
    case ScaleMode::User: break;
    }
    return backend_->pixels_per_inch();
}

bool Canvas::set_scale(double left, double top, double right, double bottom) {
    // Every value is checked before any field changes, so a refused call leaves the previous box
    // and mode as they were.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return false;
    const double width = right - left;
    const double height = bottom - top;
    // Example: (0, 100)-(200, 0) gives width 200 and height -100, which is accepted, while equal
    // left and right gives width 0, which is refused.
    if (!usable_extent(width) || !usable_extent(height)) return false;
    mode_ = ScaleMode::User;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    return true;
}

void Canvas::set_scale_mode(ScaleMode mode) {
    if (mode == ScaleMode::User) {
        // Keep the box now in force as the user's box.
        if (mode_ != ScaleMode::User) {
            const double w = scale_width();
            const double h = scale_height();
            // A zero-pixel device or a ppi of zero or less gives a zero width or height here, and
            // the call is then ignored with the old mode kept.
            if (usable_extent(w) && usable_extent(h)) {
                left_ = 0;
                top_ = 0;
                width_ = w;
                height_ = h;
                mode_ = ScaleMode::User;
            }
        }
        return;
    }
    // The stored User fields are left as they are, but set_scale_mode(User) does not restore them
    // later: it replaces them with the device box.
    mode_ = mode;
}

// Device modes always put the origin at (0, 0).
double Canvas::scale_left() const { return mode_ == ScaleMode::User ? left_ : 0.0; }
double Canvas::scale_top() const { return mode_ == ScaleMode::User ? top_ : 0.0; }

// Example: Millimetre at 96 dpi on 960 pixels gives 960 * 25.4 / 96 = 254. A ppi of zero or less
// yields 0, which the mappings treat as no box.
double Canvas::scale_width() const {
    if (mode_ == ScaleMode::User) return width_;
    const double pw = backend_->pixel_width();
    if (mode_ == ScaleMode::Pixel) return pw;
    const double ppi = backend_->pixels_per_inch();
    return ppi > 0 ? pw * units_per_inch(mode_) / ppi : 0.0;
}

double Canvas::scale_height() const {
    if (mode_ == ScaleMode::User) return height_;
    const double ph = backend_->pixel_height();
    if (mode_ == ScaleMode::Pixel) return ph;
    const double ppi = backend_->pixels_per_inch();
    return ppi > 0 ? ph * units_per_inch(mode_) / ppi : 0.0;
}

bool Canvas::set_scale_left(double v) {
    if (!std::isfinite(v)) return false;
    // The other three values are read from whatever mode is current, so in a device mode this
    // freezes the device box and then moves its origin.
    const double t = scale_top(), w = scale_width(), h = scale_height();
    // This is checked here as well because a device mode can yield a zero extent, for example on a
    // zero-pixel device.
    if (!usable_extent(w) || !usable_extent(h)) return false;
    return set_scale(v, t, v + w, t + h);
}

bool Canvas::set_scale_top(double v) {
    if (!std::isfinite(v)) return false;
    const double l = scale_left(), w = scale_width(), h = scale_height();
    if (!usable_extent(w) || !usable_extent(h)) return false;
    return set_scale(l, v, l + w, v + h);
}

// Unlike the left/top setters, this writes the fields directly, so the value is stored exactly as
// given; left and top come from the current mode.
bool Canvas::set_scale_width(double v) {
    if (!usable_extent(v)) return false;
    const double l = scale_left(), t = scale_top(), h = scale_height();
    if (!usable_extent(h)) return false;
    mode_ = ScaleMode::User;
    left_ = l;
    top_ = t;
    width_ = v;
    height_ = h;
    return true;
}

bool Canvas::set_scale_height(double v) {
    if (!usable_extent(v)) return false;
    const double l = scale_left(), t = scale_top(), w = scale_width();
    if (!usable_extent(w)) return false;
    mode_ = ScaleMode::User;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = v;
    return true;
}

// ---- mapping ----

double Canvas::to_pixel_dx(double dx) const {
    // Example: box width 200 on 800 pixels maps dx 25 to 100 pixels. A negative box width flips
    // the sign, and a zero width maps everything to 0.
    const double w = scale_width();
    return w != 0.0 ? dx * backend_->pixel_width() / w : 0.0;
}

double Canvas::to_pixel_dy(double dy) const {
    const double h = scale_height();
    return h != 0.0 ? dy * backend_->pixel_height() / h : 0.0;
}

double Canvas::to_world_dx(double dpx) const {
    // This is guarded on the device size rather than the box, so a zero-pixel device turns every
    // pixel distance into 0 and to_world_x returns scale_left.
    const int pw = backend_->pixel_width();
    return pw > 0 ? dpx * scale_width() / pw : 0.0;
}

double Canvas::to_world_dy(double dpy) const {
    const int ph = backend_->pixel_height();
    return ph > 0 ? dpy * scale_height() / ph : 0.0;
}

// Positions are offsets from the box's left/top edge. Example: box (0,100)-(200,0) on 800x400
// pixels maps y = 75 to (75 - 100) * 400 / -100 = 100.
double Canvas::to_pixel_x(double x) const { return to_pixel_dx(x - scale_left()); }
double Canvas::to_pixel_y(double y) const { return to_pixel_dy(y - scale_top()); }
double Canvas::to_world_x(double px) const { return scale_left() + to_world_dx(px); }
double Canvas::to_world_y(double py) const { return scale_top() + to_world_dy(py); }

// ---- drawing ----

void Canvas::clear() {
    // The position goes to world (0, 0) of the current box, which is pixel (0, 0) only when the
    // box's corner is the world origin.
    backend_->clear(back_);
    cur_px_ = to_pixel_x(0.0);
    cur_py_ = to_pixel_y(0.0);
}

void Canvas::point(double x, double y) { point(x, y, fore_); }

void Canvas::point(double x, double y, Colour colour) {
    cur_px_ = to_pixel_x(x);
    cur_py_ = to_pixel_y(y);
    // Masking keeps any upper byte of a per-call colour from reaching the back end.
    backend_->point(cur_px_, cur_py_, colour & 0xFFFFFF, pen());
}

void Canvas::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_); }

void Canvas::line(double x1, double y1, double x2, double y2, Colour colour) {
    const double px1 = to_pixel_x(x1), py1 = to_pixel_y(y1);
    cur_px_ = to_pixel_x(x2);
    cur_py_ = to_pixel_y(y2);
    backend_->line(px1, py1, cur_px_, cur_py_, colour & 0xFFFFFF, pen());
}

void Canvas::line_to(double x, double y) { line_to(x, y, fore_); }

void Canvas::line_to(double x, double y, Colour colour) {
    // The start is the stored pixel position, so after a scale change the line still begins at the
    // same spot of the picture.
    const double px1 = cur_px_, py1 = cur_py_;
    cur_px_ = to_pixel_x(x);
    cur_py_ = to_pixel_y(y);
    backend_->line(px1, py1, cur_px_, cur_py_, colour & 0xFFFFFF, pen());
}

template <typename T>
void Canvas::polyline_of(const T* xs, const T* ys, int count, Colour colour) {
    // Null arrays or fewer than two points draw nothing and leave the current position where it
    // was.
    if (xs == nullptr || ys == nullptr || count < 2) return;
    const std::size_t n = static_cast<std::size_t>(count);
    // The buffers only grow and are reused. Entries left past count by an earlier, longer call are
    // not drawn, because only count is passed on.
    if (poly_px_.size() < n) {
        poly_px_.resize(n);
        poly_py_.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        poly_px_[i] = to_pixel_x(xs[i]);
        poly_py_[i] = to_pixel_y(ys[i]);
    }
    cur_px_ = poly_px_[n - 1];
    cur_py_ = poly_py_[n - 1];
    backend_->polyline(poly_px_.data(), poly_py_.data(), count, colour & 0xFFFFFF, pen());
}

void Canvas::polyline(const float* xs, const float* ys, int count, Colour colour) {
    polyline_of(xs, ys, count, colour);
}

void Canvas::polyline(const double* xs, const double* ys, int count, Colour colour) {
    polyline_of(xs, ys, count, colour);
}

void Canvas::box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, fore_); }

void Canvas::box(double x1, double y1, double x2, double y2, Colour colour) {
    const double px1 = to_pixel_x(x1), py1 = to_pixel_y(y1);
    cur_px_ = to_pixel_x(x2);
    cur_py_ = to_pixel_y(y2);
    backend_->box(px1, py1, cur_px_, cur_py_, colour & 0xFFFFFF, pen(), fill_colour_, fill_style_);
}

void Canvas::filled_box(double x1, double y1, double x2, double y2, Colour colour) {
    const double px1 = to_pixel_x(x1), py1 = to_pixel_y(y1);
    cur_px_ = to_pixel_x(x2);
    cur_py_ = to_pixel_y(y2);
    // Outline and inside share one masked colour in Solid style, so fill_colour_ and fill_style_
    // are ignored here.
    const Colour c = colour & 0xFFFFFF;
    backend_->box(px1, py1, cur_px_, cur_py_, c, pen(), c, FillStyle::Solid);
}

void Canvas::circle(double x, double y, double radius) { circle(x, y, radius, fore_); }

void Canvas::circle(double x, double y, double radius, Colour colour) {
    cur_px_ = to_pixel_x(x);
    cur_py_ = to_pixel_y(y);
    // The radius uses the horizontal scale only and is made positive, so the circle stays round in
    // pixels even with a negative box width.
    const double r = std::fabs(to_pixel_dx(radius));
    // Nothing is drawn for a non-finite centre or radius, but the current position has already
    // moved to the centre.
    if (!std::isfinite(r) || !std::isfinite(cur_px_) || !std::isfinite(cur_py_)) return;
    backend_->ellipse(cur_px_, cur_py_, r, r, colour & 0xFFFFFF, pen(), fill_colour_, fill_style_);
}

void Canvas::print_text(const std::string& text) {
    // Empty text is not drawn, yet the back end's width for the empty string is still added.
    if (!text.empty()) backend_->text(cur_px_, cur_py_, text, font_, fore_);
    cur_px_ += backend_->text_extent(text, font_).width;
}

void Canvas::print_line(const std::string& text) {
    if (!text.empty()) backend_->text(cur_px_, cur_py_, text, font_, fore_);
    // Even empty text moves down by the back end's line height, so print_line() gives a blank
    // line.
    cur_px_ = 0.0;
    cur_py_ += backend_->text_extent(text, font_).height;
}

void Canvas::print_wrapped(const std::string& text) {
    // Room is measured from the current x to the device's pixel width, so the first line's room
    // depends on the current position; later lines start at 0 because print_line resets x.
    const auto fits = [this](const std::string& t) {
        return cur_px_ + backend_->text_extent(t, font_).width <= static_cast<double>(pixel_width());
    };
    // indent is the count of leading blanks. For an all-blank text, find_first_not_of returns npos
    // and min clamps it to the text's length.
    const std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
    const std::string lead = text.substr(0, indent);
    std::string rest = text;
    // Each pass prints one line; every line takes at least one character.
    while (!fits(rest)) {
        std::size_t cut = std::string::npos;
        // A blank qualifies when it lies past the indent, follows some non-blank, and the text
        // before it fits. cut keeps the last qualifying blank, and the scan stops at the first
        // failure after a success. Example: "ab cd ef" where "ab cd" fits but the whole does not:
        // blanks at 2 and 5 both fit, so cut = 5.
        for (std::size_t b = rest.find(' ', lead.size()); b != std::string::npos; b = rest.find(' ', b + 1)) {
            if (b > lead.size() && rest.find_first_not_of(' ', lead.size()) < b && fits(rest.substr(0, b))) cut = b;
            else if (cut != std::string::npos) break;
        }
        std::size_t next = cut;
        if (cut == std::string::npos) {
            // No blank fits: the longest run of whole characters that does.
            std::size_t n = rest.find_first_not_of(' ', lead.size());
            if (n == std::string::npos) break;
            std::size_t end = n;
            // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are skipped, so a prefix
            // never ends inside a multibyte character. i == rest.size() tests the whole string.
            for (std::size_t i = n + 1; i <= rest.size(); ++i) {
                if (i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) continue;
                if (!fits(rest.substr(0, i))) break;
                end = i;
            }
            if (end == n) {  // not even one character fits: it stands alone
                end = n + 1;
                while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
            }
            // Here the break is not a blank, so the next line starts right at it with nothing to
            // skip.
            cut = next = end;
        }
        print_line(rest.substr(0, cut));
        // Blanks after the break are dropped. If only blanks remain, wrapping ends without
        // printing them.
        const std::size_t from = std::min(rest.find_first_not_of(' ', next), rest.size());
        if (from >= rest.size()) return;
        // from always lies beyond the indent, so rest gets shorter on every pass and the loop
        // ends.
        rest = lead + rest.substr(from);
    }
    print_line(rest);
}

double Canvas::text_width(const std::string& text) const {
    // The extent comes back in pixels and goes through the box, so the height takes the sign of
    // the box height.
    return to_world_dx(backend_->text_extent(text, font_).width);
}

double Canvas::text_height(const std::string& text) const {
    return to_world_dy(backend_->text_extent(text, font_).height);
}

void Canvas::fill_polygon_pixels(const PixelPoint* points, int count) {
    // The points are already pixels and go to the back end unconverted; the current position is
    // not touched.
    if (points == nullptr || count < 2) return;
    backend_->polygon(points, count, fore_, pen(), fill_colour_, fill_style_);
}

void Canvas::paint_picture(const RasterImage& image, double x, double y, double w, double h) {
    // The image must hold at least width * height pixels, with the product computed in size_t.
    if (image.empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) return;
    double px1 = to_pixel_x(x), py1 = to_pixel_y(y);
    double px2 = to_pixel_x(x + w), py2 = to_pixel_y(y + h);
    // Sorting the corners handles a negative w or h or an upward y box. Example: a box height of
    // -100 on 400 px maps h = 10 to py2 = py1 - 40, and the two are swapped.
    if (px2 < px1) std::swap(px1, px2);
    if (py2 < py1) std::swap(py1, py2);
    const double pw = px2 - px1, ph = py2 - py1;
    // A zero, negative or non-finite pixel size draws nothing.
    if (!std::isfinite(pw) || !std::isfinite(ph) || pw <= 0 || ph <= 0) return;
    backend_->image(image, px1, py1, pw, ph);
}

bool Canvas::new_page() {
    // A device without pages returns false and the position stays; only a successful new page
    // resets it to world (0, 0).
    if (!backend_->new_page()) return false;
    cur_px_ = to_pixel_x(0.0);
    cur_py_ = to_pixel_y(0.0);
    return true;
}

}  // namespace vek
