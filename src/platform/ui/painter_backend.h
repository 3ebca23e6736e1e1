#pragma once
// The pixel primitives of a canvas drawn with QPainter, shared by the picture of
// a drawing window and by the printer. Drawing is aliased, like the windows whose
// fills must meet their lines pixel for pixel; every coordinate is clipped before
// it reaches the painter.
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QVector>
#include <vector>

#include "platform/canvas.h"
#include "platform/pixel_clip.h"

class QPaintDevice;

namespace vek {

QColor to_qcolor(Colour c);
Colour from_qcolor(const QColor& c);
// A picture in memory and back; 32-bit pixels, the alpha channel ignored.
QImage to_qimage(const RasterImage& image);
RasterImage to_raster(const QImage& image);

class PainterBackend : public CanvasBackend {
public:
    void point(double px, double py, Colour colour, int width) override;
    void line(double px1, double py1, double px2, double py2, Colour colour, int width) override;
    void polyline(const double* px, const double* py, int count, Colour colour, int width) override;
    void box(double px1, double py1, double px2, double py2, Colour outline, int width, Colour fill_colour,
             FillStyle fill_style) override;
    void ellipse(double cx, double cy, double rx, double ry, Colour outline, int width, Colour fill_colour,
                 FillStyle fill_style) override;
    void polygon(const PixelPoint* points, int count, Colour outline, int width, Colour fill_colour,
                 FillStyle fill_style) override;
    void text(double px, double py, const std::string& text, const FontSpec& font, Colour colour) override;
    TextExtent text_extent(const std::string& text, const FontSpec& font) const override;
    void image(const RasterImage& image, double px, double py, double pw, double ph) override;

protected:
    // The painter on the device, begun on demand; nullptr when the device cannot
    // be painted on (a picture of no size, a printer that cannot start).
    virtual QPainter* painter() = 0;
    // The device whose resolution the fonts are measured in.
    virtual const QPaintDevice* device() const = 0;
    // Called after every primitive that painted.
    virtual void painted() {}
    // To be called by a subclass whenever it has begun its painter anew.
    void painter_begun(QPainter& p);

private:
    void use_pen(QPainter& p, Colour colour, int width);
    void use_no_pen(QPainter& p);
    void use_brush(QPainter& p, Colour colour, FillStyle style);
    const QFont& qfont(const FontSpec& spec) const;
    PixelBox clip_box() const { return clip_box_for(pixel_width(), pixel_height()); }

    // What the painter holds now, so that unchanged settings are not set again.
    bool pen_set_ = false;
    Colour pen_colour_ = 0;
    int pen_width_ = 0;
    bool brush_set_ = false;
    Colour brush_colour_ = 0;
    FillStyle brush_style_ = FillStyle::Transparent;

    mutable FontSpec font_spec_;
    mutable QFont font_;
    mutable bool font_set_ = false;
    mutable int font_generation_ = 0;   // grows whenever font_ changes
    int painter_font_generation_ = -1;  // the font the painter holds

    std::vector<PixelPointF> clipped_, scratch_;
    QVector<QPoint> qpoints_;
};

}  // namespace vek
