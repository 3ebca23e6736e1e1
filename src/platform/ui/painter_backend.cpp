/*
 * Turns canvas primitives into QPainter calls on a device that a subclass supplies through
 * painter(), device() and painted(). Each primitive drops non-finite or out-of-box input and clips
 * to clip_box(). It then asks painter() and gives up on nullptr, sets pen and brush through the
 * caching helpers, draws, and calls painted(). The pen, brush and font caches skip settings the
 * painter already holds. painter_begun resets them, so a subclass must call it each time its
 * painter begins. The file also converts colours and copies between RasterImage and QImage.
 */
#include "platform/ui/painter_backend.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vek {

namespace {

// Largest radius or picture side handed to the painter: far beyond any picture.
constexpr double kLargest = 1.0e7;

// Uses the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4.
int whole(double v) { return static_cast<int>(std::nearbyint(v)); }

double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A value outside the listed styles gives no brush.
Qt::BrushStyle brush_style(FillStyle s) {
    switch (s) {
    case FillStyle::Solid: return Qt::SolidPattern;
    case FillStyle::Transparent: return Qt::NoBrush;
    case FillStyle::HorizontalLine: return Qt::HorPattern;
    case FillStyle::VerticalLine: return Qt::VerPattern;
    case FillStyle::UpwardDiagonal: return Qt::BDiagPattern;
    case FillStyle::DownwardDiagonal: return Qt::FDiagPattern;
    case FillStyle::Cross: return Qt::CrossPattern;
    case FillStyle::DiagonalCross: return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

}  // namespace

QColor to_qcolor(Colour c) { return QColor(colour_red(c), colour_green(c), colour_blue(c)); }

Colour from_qcolor(const QColor& c) { return rgb_colour(c.red(), c.green(), c.blue()); }

QImage to_qimage(const RasterImage& image) {
    // An empty image, or one whose pixel vector is shorter than width times height, gives a null
    // QImage instead of reading past the vector.
    if (image.empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) return {};
    QImage q(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(q.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const Colour c = image.at(x, y);
            row[x] = qRgb(colour_red(c), colour_green(c), colour_blue(c));
        }
    }
    return q;
}

RasterImage to_raster(const QImage& image) {
    RasterImage r;
    if (image.isNull()) return r;
    // Other formats are converted first, so that every scan line can be read as QRgb values.
    const QImage q = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    r.width = q.width();
    r.height = q.height();
    r.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < r.width; ++x)
            r.pixels[static_cast<std::size_t>(y) * r.width + x] =
                rgb_colour(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
    return r;
}

void PainterBackend::painter_begun(QPainter& p) {
    // Shapes are aliased so that fills and outlines meet pixel for pixel; only text is smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Pictures of drawings stay sharp and true in colour on a page (no JPEG).
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    p.setBackgroundMode(Qt::TransparentMode);
    // A new painter holds default settings, so the caches are forgotten. -1 never equals
    // font_generation_, which starts at 0 and only grows, so the next text() sets the font.
    pen_set_ = false;
    brush_set_ = false;
    painter_font_generation_ = -1;
}

void PainterBackend::use_pen(QPainter& p, Colour colour, int width) {
    // Widths 0 and 1 both draw one pixel wide but are cached apart, so switching between them sets
    // the pen again.
    if (pen_set_ && pen_colour_ == colour && pen_width_ == width) return;
    QPen pen(to_qcolor(colour));
    pen.setWidth(width < 1 ? 1 : width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    pen_set_ = true;
    pen_colour_ = colour;
    pen_width_ = width;
}

void PainterBackend::use_no_pen(QPainter& p) {
    p.setPen(Qt::NoPen);
    // Only the flag is reset, so the next use_pen sets the pen again whatever it held before.
    pen_set_ = false;
}

void PainterBackend::use_brush(QPainter& p, Colour colour, FillStyle style) {
    if (brush_set_ && brush_colour_ == colour && brush_style_ == style) return;
    p.setBrush(QBrush(to_qcolor(colour), brush_style(style)));
    brush_set_ = true;
    brush_colour_ = colour;
    brush_style_ = style;
}

const QFont& PainterBackend::qfont(const FontSpec& spec) const {
    // The last QFont is reused while every field of the spec matches. The members are mutable so
    // that the const text_extent can fill this cache.
    if (font_set_ && spec.name == font_spec_.name && spec.size == font_spec_.size && spec.bold == font_spec_.bold &&
        spec.italic == font_spec_.italic && spec.underline == font_spec_.underline)
        return font_;
    QFont f(QString::fromStdString(spec.name));
    // A name containing "Times" asks for a serif fallback. A size of zero or less becomes 8.25
    // points.
    if (spec.name.find("Times") != std::string::npos) f.setStyleHint(QFont::Serif);
    f.setPointSizeF(spec.size > 0 ? spec.size : 8.25);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    font_ = f;
    font_spec_ = spec;
    font_set_ = true;
    // text() compares this counter with painter_font_generation_ to know when the painter needs
    // setFont.
    ++font_generation_;
    return font_;
}

void PainterBackend::point(double px, double py, Colour colour, int width) {
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const PixelBox b = clip_box();
    // A point outside the clip box is dropped whole.
    if (px < b.left || px > b.right || py < b.top || py > b.bottom) return;
    QPainter* p = painter();
    if (!p) return;
    // Width 1 or less is one pixel. A wider point is a filled circle of diameter width with no
    // pen: width 4 gives radius 2 around the rounded centre.
    if (width <= 1) {
        use_pen(*p, colour, 1);
        p->drawPoint(QPoint(whole(px), whole(py)));
    } else {
        use_no_pen(*p);
        use_brush(*p, colour, FillStyle::Solid);
        p->drawEllipse(QPointF(whole(px), whole(py)), width / 2.0, width / 2.0);
    }
    painted();
}

void PainterBackend::line(double px1, double py1, double px2, double py2, Colour colour, int width) {
    // clip_line cuts the endpoints in place to the clip box and fails when nothing is left. The
    // cut coordinates are then rounded.
    if (!clip_line(px1, py1, px2, py2, clip_box())) return;
    QPainter* p = painter();
    if (!p) return;
    use_pen(*p, colour, width);
    const QPoint a(whole(px1), whole(py1)), b(whole(px2), whole(py2));
    // A segment that rounds to a single pixel is drawn as a point.
    if (a == b) p->drawPoint(a);
    else p->drawLine(a, b);
    painted();
}

// The points of a run that lies inside the clip box go to the painter as one
// polyline; a segment that must be clipped is drawn alone, as line() draws it.
void PainterBackend::polyline(const double* px, const double* py, int count, Colour colour, int width) {
    if (count < 2) return;
    const PixelBox b = clip_box();
    auto inside = [&b](double x, double y) {
        return std::isfinite(x) && std::isfinite(y) && x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
    };
    QPainter* p = painter();
    if (!p) return;
    use_pen(*p, colour, width);
    bool drew = false;
    auto flush = [&] {
        // Draws the run gathered so far: two or more points as one polyline, or a lone point as a
        // pixel.
        if (qpoints_.size() >= 2) {
            p->drawPolyline(qpoints_.constData(), static_cast<int>(qpoints_.size()));
            drew = true;
        } else if (qpoints_.size() == 1) {
            p->drawPoint(qpoints_[0]);
            drew = true;
        }
        qpoints_.clear();
    };
    qpoints_.clear();
    for (int i = 0; i < count; ++i) {
        if (inside(px[i], py[i])) {
            const QPoint q(whole(px[i]), whole(py[i]));
            // Consecutive inside points that round to the same pixel are kept once.
            if (qpoints_.isEmpty() || qpoints_.back() != q || i == 0) qpoints_.append(q);
            continue;
        }
        // The point lies outside: end the run, clip the segments that touch the point.
        flush();
        // The segment from the previous point into this outside one is clipped and drawn alone.
        // This includes a segment between two outside points that crosses the box.
        if (i > 0) {
            double x1 = px[i - 1], y1 = py[i - 1], x2 = px[i], y2 = py[i];
            if (clip_line(x1, y1, x2, y2, b)) {
                const QPoint a(whole(x1), whole(y1)), c(whole(x2), whole(y2));
                if (a == c) p->drawPoint(a);
                else p->drawLine(a, c);
                drew = true;
            }
        }
        // The segment to the next point is drawn here only when that point is inside. Otherwise
        // the next pass draws it through its own i > 0 branch, so no segment is drawn twice.
        if (i + 1 < count && inside(px[i + 1], py[i + 1])) {
            double x1 = px[i], y1 = py[i], x2 = px[i + 1], y2 = py[i + 1];
            if (clip_line(x1, y1, x2, y2, b)) {
                const QPoint a(whole(x1), whole(y1)), c(whole(x2), whole(y2));
                if (a == c) p->drawPoint(a);
                else p->drawLine(a, c);
                drew = true;
            }
        }
    }
    flush();
    // painted() is called only when something reached the painter.
    if (drew) painted();
}

void PainterBackend::box(double px1, double py1, double px2, double py2, Colour outline, int width, Colour fill_colour,
                         FillStyle fill_style) {
    if (!std::isfinite(px1) || !std::isfinite(py1) || !std::isfinite(px2) || !std::isfinite(py2)) return;
    const PixelBox b = clip_box();
    if (px1 > px2) std::swap(px1, px2);
    if (py1 > py2) std::swap(py1, py2);
    // Once the corners are ordered, a box lying wholly outside the clip box is skipped.
    if (px2 < b.left || px1 > b.right || py2 < b.top || py1 > b.bottom) return;
    // Cutting a box to the clip box keeps all of it that can be seen.
    const int x1 = whole(clamp(px1, b.left, b.right)), x2 = whole(clamp(px2, b.left, b.right));
    const int y1 = whole(clamp(py1, b.top, b.bottom)), y2 = whole(clamp(py2, b.top, b.bottom));
    QPainter* p = painter();
    if (!p) return;
    if (fill_style != FillStyle::Transparent) {
        // Filled over the corner pixels inclusive.
        p->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), QBrush(to_qcolor(fill_colour), brush_style(fill_style)));
    }
    // The outline clears the brush and forgets the cached one, so that drawRect does not fill with
    // the last brush used.
    use_pen(*p, outline, width);
    p->setBrush(Qt::NoBrush);
    brush_set_ = false;
    // A box squashed to no width or height by clamping is drawn as a line. Otherwise the rectangle
    // is given by width and height: x corners 10 and 20 give width 10.
    if (x1 == x2 || y1 == y2) p->drawLine(QPoint(x1, y1), QPoint(x2, y2));
    else p->drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
    painted();
}

void PainterBackend::ellipse(double cx, double cy, double rx, double ry, Colour outline, int width, Colour fill_colour,
                             FillStyle fill_style) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Negative radii are made positive first, and radii beyond kLargest are refused.
    if (rx > kLargest || ry > kLargest) return;
    const PixelBox b = clip_box();
    // Only the bounding box is tested. An ellipse partly outside goes to the painter uncut.
    if (cx + rx < b.left || cx - rx > b.right || cy + ry < b.top || cy - ry > b.bottom) return;
    QPainter* p = painter();
    if (!p) return;
    use_pen(*p, outline, width);
    use_brush(*p, fill_colour, fill_style);
    // The centre is rounded to a pixel, but the radii stay fractional.
    p->drawEllipse(QPointF(whole(cx), whole(cy)), rx, ry);
    painted();
}

void PainterBackend::polygon(const PixelPoint* points, int count, Colour outline, int width, Colour fill_colour,
                             FillStyle fill_style) {
    if (points == nullptr || count < 2) return;
    const PixelBox b = clip_box();
    qpoints_.clear();
    // When every point lies in the box, the integer points go as they are. Otherwise clip_polygon
    // cuts the polygon into clipped_, whose points are then rounded.
    if (polygon_inside(points, count, b)) {
        for (int i = 0; i < count; ++i) qpoints_.append(QPoint(points[i].x, points[i].y));
    } else {
        clip_polygon(points, count, b, clipped_, scratch_);
        for (const PixelPointF& q : clipped_) qpoints_.append(QPoint(whole(q.x), whole(q.y)));
    }
    // A polygon clipped to fewer than two points is not drawn.
    if (qpoints_.size() < 2) return;
    QPainter* p = painter();
    if (!p) return;
    use_pen(*p, outline, width);
    use_brush(*p, fill_colour, fill_style);
    // Odd-even fill leaves the overlaps of a self-crossing polygon unfilled.
    p->drawPolygon(qpoints_.constData(), static_cast<int>(qpoints_.size()), Qt::OddEvenFill);
    painted();
}

void PainterBackend::text(double px, double py, const std::string& text, const FontSpec& font, Colour colour) {
    if (text.empty() || !std::isfinite(px) || !std::isfinite(py)) return;
    const PixelBox b = clip_box();
    // Text is placed by its top-left corner, so it may start left of or above the box and still
    // reach into it. Only text starting past the right or bottom edge, or more than kLargest
    // before the left or top edge, is dropped.
    if (px > b.right || py > b.bottom || px < b.left - kLargest || py < b.top - kLargest) return;
    QPainter* p = painter();
    if (!p) return;
    const QFont& f = qfont(font);
    // setFont is called only when qfont has built a new font since the painter last got one.
    if (painter_font_generation_ != font_generation_) {
        p->setFont(f);
        painter_font_generation_ = font_generation_;
    }
    use_pen(*p, colour, 1);
    // Metrics come from device() so that the ascent matches the device's resolution. py is the top
    // of the text, and the baseline lies one ascent below it.
    const QFontMetricsF fm(f, const_cast<QPaintDevice*>(device()));
    p->drawText(QPointF(px, py + fm.ascent()), QString::fromStdString(text));
    painted();
}

TextExtent PainterBackend::text_extent(const std::string& text, const FontSpec& font) const {
    const QFontMetricsF fm(qfont(font), const_cast<QPaintDevice*>(device()));
    // The width is the string's horizontal advance and the height is the font's line height, both
    // at the device's resolution.
    return TextExtent{fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

void PainterBackend::image(const RasterImage& image, double px, double py, double pw, double ph) {
    // A target size that is zero, negative, NaN or beyond kLargest draws nothing.
    if (image.empty() || !std::isfinite(px) || !std::isfinite(py) || !(pw > 0) || !(ph > 0)) return;
    if (pw > kLargest || ph > kLargest) return;
    const QImage q = to_qimage(image);
    if (q.isNull()) return;
    QPainter* p = painter();
    if (!p) return;
    // A picture shrunk for a page preview is averaged over the pixels each
    // target pixel covers, so that its one-pixel lines stay lines instead of
    // falling apart into dots; one enlarged for a printer keeps its sharp pixels.
    if (pw < q.width() || ph < q.height()) {
        // The smooth scaling aims at whole pixels, rounded up. A width of 99.2 scales to 100, and
        // the result is then drawn into the 99.2-wide rectangle.
        const int w = std::max(1, static_cast<int>(std::ceil(pw)));
        const int h = std::max(1, static_cast<int>(std::ceil(ph)));
        p->drawImage(QRectF(px, py, pw, ph), q.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        p->drawImage(QRectF(px, py, pw, ph), q);
    }
    painted();
}

}  // namespace vek
