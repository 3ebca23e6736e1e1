#pragma once
// The persistent picture of a drawing window: a canvas over an image that keeps
// everything drawn on it until it is cleared, shown by the window's paint event.
// 96 pixels make an inch (so 15 twips make a pixel).
#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/canvas.h"
#include "platform/ui/painter_backend.h"

namespace vek {

class ImageBackend final : public PainterBackend {
public:
    static constexpr double kPixelsPerInch = 96.0;

    ImageBackend(int pixel_width, int pixel_height);
    ~ImageBackend() override;

    // A new size: the picture keeps what fits, the rest is background.
    void resize(int pixel_width, int pixel_height, Colour background);
    // The picture as drawn so far (ends the painting in progress).
    const QImage& image();
    // Called once when the picture changes after the last call of image().
    void set_on_change(std::function<void()> f) { on_change_ = std::move(f); }

    // Pixels to the inch (kPixelsPerInch unless set): a picture drawn in inches
    // at a larger number is the same picture magnified, its text as well.
    void set_pixels_per_inch(double ppi);

    int pixel_width() const override { return image_.width(); }
    int pixel_height() const override { return image_.height(); }
    double pixels_per_inch() const override { return ppi_; }
    void clear(Colour background) override;
    RasterImage snapshot() const override;

protected:
    QPainter* painter() override;
    const QPaintDevice* device() const override { return &image_; }
    void painted() override;

private:
    void end_painting();

    double ppi_ = kPixelsPerInch;
    QImage image_;
    QPainter painter_;
    bool changed_ = false;
    std::function<void()> on_change_;
};

class ImageCanvas final : public Canvas {
public:
    ImageCanvas(int pixel_width, int pixel_height) : Canvas(&backend_), backend_(pixel_width, pixel_height) {
        backend_.clear(back_colour());
    }
    void resize(int pixel_width, int pixel_height) { backend_.resize(pixel_width, pixel_height, back_colour()); }
    void set_pixels_per_inch(double ppi) { backend_.set_pixels_per_inch(ppi); }
    const QImage& image() { return backend_.image(); }
    void set_on_change(std::function<void()> f) { backend_.set_on_change(std::move(f)); }

private:
    ImageBackend backend_;
};

}  // namespace vek
