#pragma once
// A drawing surface in world coordinates: the picture of a drawing window, a page
// of the printer, or a recorder in tests. The picture semantics live here once, in
// class Canvas; a back end only draws in device pixels.
//
// Coordinates. The scale box maps the drawing area: its left edge is scale_left(),
// its top edge scale_top(), and it is scale_width() wide and scale_height() high in
// world units. A box given as (left, top)-(right, bottom) with top > bottom has a
// negative height, so world y grows upward. A world point maps to pixels as
//     px = (x - left) * pixel_width / width,   py = (y - top) * pixel_height / height
// (pixel 0 is the left / top edge of the drawing area). The scale modes Pixel, Twip,
// Point, Inch, Millimetre and Centimetre put left and top at 0 and size the box
// from the device (a twip is 1/1440 inch, so 15 twips make a pixel at 96 dpi).
//
// The current position (current_x / current_y) is kept in device pixels, so it
// stays on the same spot of the picture when the scale changes: set a point in
// world units, switch to pixels and read it back to get its pixel position.
//
// Where each primitive leaves the current position:
//   point(x, y)             at (x, y)
//   line(x1, y1, x2, y2)    at the end point (x2, y2)
//   line_to(x, y)           at (x, y)
//   box / filled_box        at the second corner (x2, y2)
//   circle(x, y, r)         at the centre (x, y)
//   print_text(t)           just behind the text: x grows by the text's width,
//                           y stays (the text's top-left corner is the position)
//   print_line(t)           at the start of the next text line: x at the left edge
//                           of the drawing area (pixel 0), y one line height lower
//   paint_picture, fill_polygon_pixels   unchanged
//   clear()                 at world (0, 0)
//   new_page()              at world (0, 0)
//
// Colours are 24-bit numbers with red in the low byte, green in the middle byte and
// blue in the high byte (255 is pure red, 0xFF0000 pure blue).
//
// A scale box of zero or non-finite width or height is refused: the old box stays
// and the setter returns false. No mapping ever divides by zero; a device of zero
// size maps every world point to pixel 0 and every pixel to the box's left / top.
#include <cstdint>
#include <string>
#include <vector>

namespace vek {

using Colour = std::uint32_t;  // red in the low byte, blue in the high byte

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

inline constexpr Colour rgb_colour(int red, int green, int blue) {
    return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline constexpr int colour_red(Colour c) { return static_cast<int>(c & 0xFF); }
inline constexpr int colour_green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int colour_blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Units of the scale box. User: the box set by set_scale or the scale setters.
enum class ScaleMode { User = 0, Twip = 1, Point = 2, Pixel = 3, Inch = 5, Millimetre = 6, Centimetre = 7 };

// How boxes, circles and polygons are filled (their outline is drawn anyway).
enum class FillStyle {
    Solid = 0,
    Transparent = 1,
    HorizontalLine = 2,
    VerticalLine = 3,
    UpwardDiagonal = 4,
    DownwardDiagonal = 5,
    Cross = 6,
    DiagonalCross = 7,
};

struct FontSpec {
    std::string name = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A point of a polygon in device pixels: two 4-byte signed integers, x then y.
struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A picture held in memory: rows from the top, each pixel a Colour.
struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // width * height entries
    bool empty() const { return width <= 0 || height <= 0; }
    Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct TextExtent {
    double width = 0;   // device pixels
    double height = 0;  // device pixels: the height of one text line
};

// What a device does, in pixels. Every coordinate is a device pixel (fractions
// allowed except for polygons); widths are whole pixels, at least 1.
class CanvasBackend {
public:
    virtual ~CanvasBackend() = default;

    virtual int pixel_width() const = 0;
    virtual int pixel_height() const = 0;
    virtual double pixels_per_inch() const = 0;

    virtual void clear(Colour background) = 0;
    // A dot of the given diameter centred on the pixel.
    virtual void point(double px, double py, Colour colour, int width) = 0;
    virtual void line(double px1, double py1, double px2, double py2, Colour colour, int width) = 0;
    // An open polyline through points (px[i], py[i]), i = 0..count-1 (count >= 2), in
    // one call; the same pixels as the lines between consecutive points. The default
    // draws those lines one by one.
    virtual void polyline(const double* px, const double* py, int count, Colour colour, int width) {
        for (int i = 1; i < count; ++i) line(px[i - 1], py[i - 1], px[i], py[i], colour, width);
    }
    // A box with corners (px1, py1) and (px2, py2) in any order: outline in `outline`,
    // the inside filled by fill_style in fill_colour.
    virtual void box(double px1, double py1, double px2, double py2, Colour outline, int width, Colour fill_colour,
                     FillStyle fill_style) = 0;
    virtual void ellipse(double cx, double cy, double rx, double ry, Colour outline, int width, Colour fill_colour,
                         FillStyle fill_style) = 0;
    // A closed polygon of `count` points (the ring closes from the last to the first),
    // filled with alternate filling; fewer than 2 points draw nothing.
    virtual void polygon(const PixelPoint* points, int count, Colour outline, int width, Colour fill_colour,
                         FillStyle fill_style) = 0;
    // Text with its top-left corner at (px, py).
    virtual void text(double px, double py, const std::string& text, const FontSpec& font, Colour colour) = 0;
    virtual TextExtent text_extent(const std::string& text, const FontSpec& font) const = 0;
    // The image stretched into the box (px, py, pw, ph), pw and ph positive.
    virtual void image(const RasterImage& image, double px, double py, double pw, double ph) = 0;

    // Printer devices: a new page (false when the device has no pages) and the end
    // of the document.
    virtual bool new_page() { return false; }
    virtual bool end_document() { return false; }

    // The persistent picture, as drawn so far (an empty image when the device keeps none).
    virtual RasterImage snapshot() const { return {}; }
};

class Canvas {
public:
    // The back end must outlive the canvas; the constructor does not touch it.
    explicit Canvas(CanvasBackend* backend) : backend_(backend) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas() = default;

    CanvasBackend& backend() { return *backend_; }
    const CanvasBackend& backend() const { return *backend_; }

    // ---- scale ----
    // Sets the box (left, top)-(right, bottom) and the User mode; false (nothing
    // changed) when a value is not finite or the width or height would be zero.
    bool set_scale(double left, double top, double right, double bottom);
    void set_scale_mode(ScaleMode mode);
    ScaleMode scale_mode() const { return mode_; }
    double scale_left() const;
    double scale_top() const;
    double scale_width() const;
    double scale_height() const;
    // Each setter switches to the User mode keeping the other three values; a
    // non-finite value or a zero width or height is refused (false).
    bool set_scale_left(double v);
    bool set_scale_top(double v);
    bool set_scale_width(double v);
    bool set_scale_height(double v);

    int pixel_width() const { return backend_->pixel_width(); }
    int pixel_height() const { return backend_->pixel_height(); }

    // World <-> device pixels through the current box.
    double to_pixel_x(double x) const;
    double to_pixel_y(double y) const;
    double to_world_x(double px) const;
    double to_world_y(double py) const;
    // A horizontal / vertical world distance in pixels and back (sign kept).
    double to_pixel_dx(double dx) const;
    double to_pixel_dy(double dy) const;
    double to_world_dx(double dpx) const;
    double to_world_dy(double dpy) const;

    // ---- current position (world units of the current box) ----
    double current_x() const { return to_world_x(cur_px_); }
    double current_y() const { return to_world_y(cur_py_); }
    void set_current_x(double x) { cur_px_ = to_pixel_x(x); }
    void set_current_y(double y) { cur_py_ = to_pixel_y(y); }
    void set_current(double x, double y) {
        set_current_x(x);
        set_current_y(y);
    }

    // ---- pen, colours, fill ----
    void set_draw_width(int pixels) { draw_width_ = pixels < 1 ? 1 : pixels; }
    int draw_width() const { return draw_width_; }
    void set_fore_colour(Colour c) { fore_ = c & 0xFFFFFF; }
    Colour fore_colour() const { return fore_; }
    void set_back_colour(Colour c) { back_ = c & 0xFFFFFF; }
    Colour back_colour() const { return back_; }
    void set_fill_colour(Colour c) { fill_colour_ = c & 0xFFFFFF; }
    Colour fill_colour() const { return fill_colour_; }
    void set_fill_style(FillStyle s) { fill_style_ = s; }
    FillStyle fill_style() const { return fill_style_; }

    // ---- font ----
    void set_font(const FontSpec& f) { font_ = f; }
    const FontSpec& font() const { return font_; }
    void set_font_name(const std::string& name) { font_.name = name; }
    void set_font_size(double points) {
        if (points > 0) font_.size = points;
    }
    void set_font_bold(bool b) { font_.bold = b; }
    void set_font_italic(bool b) { font_.italic = b; }
    void set_font_underline(bool b) { font_.underline = b; }

    // ---- drawing (world units) ----
    void clear();
    void point(double x, double y);  // in the fore colour
    void point(double x, double y, Colour colour);
    void line(double x1, double y1, double x2, double y2);  // in the fore colour
    void line(double x1, double y1, double x2, double y2, Colour colour);
    void line_to(double x, double y);  // from the current position, fore colour
    void line_to(double x, double y, Colour colour);
    // The lines between consecutive points (xs[i], ys[i]), i = 0..count-1, handed to
    // the device at once: a surface line of a section in one call. The current
    // position ends at the last point; fewer than 2 points draw nothing.
    void polyline(const float* xs, const float* ys, int count, Colour colour);
    void polyline(const double* xs, const double* ys, int count, Colour colour);
    // Outline in the colour (fore colour when not given), inside by the fill style.
    void box(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, Colour colour);
    // Outline and inside in the colour, whatever the fill style.
    void filled_box(double x1, double y1, double x2, double y2, Colour colour);
    // A round circle; the radius is measured along the horizontal axis.
    void circle(double x, double y, double radius);
    void circle(double x, double y, double radius, Colour colour);
    // Text in the fore colour at the current position.
    void print_text(const std::string& text);
    void print_line(const std::string& text = "");
    // The text as print_line prints it, broken into as many lines as it needs
    // to lie within the device's width from the current position: at the last
    // blank that fits (within a word that alone is too wide, at the last
    // character that fits), each further line indented as the text is (its
    // leading blanks). A text that fits is one print_line.
    void print_wrapped(const std::string& text);
    // Size of a text in world units; the height is negative when y grows upward.
    double text_width(const std::string& text) const;
    double text_height(const std::string& text = "") const;
    // The polygon given in device pixels, outlined with the fore colour and draw
    // width and filled by the fill style in the fill colour; the ring closes from
    // the last point to the first. Fewer than 2 points draw nothing.
    void fill_polygon_pixels(const PixelPoint* points, int count);
    // The image stretched into the box with its top-left corner at (x, y), width w
    // and height h in world units (the box is normalised, the image never mirrored).
    void paint_picture(const RasterImage& image, double x, double y, double w, double h);

    // ---- printer ----
    bool new_page();
    bool end_document() { return backend_->end_document(); }

    RasterImage snapshot() const { return backend_->snapshot(); }

private:
    double units_per_inch(ScaleMode mode) const;
    int pen() const { return draw_width_; }
    template <typename T>
    void polyline_of(const T* xs, const T* ys, int count, Colour colour);

    CanvasBackend* backend_;
    ScaleMode mode_ = ScaleMode::Pixel;
    // The User box; the other modes compute theirs from the device.
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    double cur_px_ = 0, cur_py_ = 0;
    std::vector<double> poly_px_, poly_py_;  // room of the last polyline, reused
    int draw_width_ = 1;
    Colour fore_ = kBlack;
    Colour back_ = kWhite;
    Colour fill_colour_ = kBlack;
    FillStyle fill_style_ = FillStyle::Transparent;
    FontSpec font_;
};

}  // namespace vek
