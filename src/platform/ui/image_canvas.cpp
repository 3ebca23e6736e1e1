/*
 * Keeps a drawing window's picture in a 32-bit RGB QImage, painted through one long-lived
 * QPainter. painter() begins that painter on demand, and end_painting() ends it before anything
 * that must read, resize or refill the image. changed_ makes painted() call on_change_ only once
 * between calls of image(), and image() resets it.
 */
#include "platform/ui/image_canvas.h"

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

// An inch is 0.0254 metres. 96 pixels per inch gives 96 / 0.0254 + 0.5, which truncates to 3780
// dots per metre.
int dots_per_metre(double ppi) { return static_cast<int>(ppi / 0.0254 + 0.5); }

QImage new_image(int w, int h, Colour background, double ppi) {
    // Negative sizes become zero, which gives a null image. It is not filled, and painter() later
    // returns nullptr for it.
    QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    img.setDotsPerMeterX(dots_per_metre(ppi));
    img.setDotsPerMeterY(dots_per_metre(ppi));
    if (!img.isNull()) img.fill(to_qcolor(background));
    return img;
}

}  // namespace

ImageBackend::ImageBackend(int pixel_width, int pixel_height)
    : image_(new_image(pixel_width, pixel_height, kWhite, kPixelsPerInch)) {}

void ImageBackend::set_pixels_per_inch(double ppi) {
    // A zero, negative or NaN resolution is ignored, as is one equal to the current value.
    if (!(ppi > 0) || ppi == ppi_) return;
    end_painting();  // the next painter measures fonts at the new resolution
    ppi_ = ppi;
    image_.setDotsPerMeterX(dots_per_metre(ppi));
    image_.setDotsPerMeterY(dots_per_metre(ppi));
}

ImageBackend::~ImageBackend() { end_painting(); }

void ImageBackend::end_painting() {
    if (painter_.isActive()) painter_.end();
}

QPainter* ImageBackend::painter() {
    if (painter_.isActive()) return &painter_;
    if (image_.isNull()) return nullptr;
    if (!painter_.begin(&image_)) return nullptr;
    painter_begun(painter_);
    return &painter_;
}

void ImageBackend::painted() {
    if (changed_) return;
    changed_ = true;
    if (on_change_) on_change_();
}

void ImageBackend::clear(Colour background) {
    end_painting();
    if (!image_.isNull()) image_.fill(to_qcolor(background));
    painted();
}

void ImageBackend::resize(int pixel_width, int pixel_height, Colour background) {
    pixel_width = std::max(pixel_width, 0);
    pixel_height = std::max(pixel_height, 0);
    if (pixel_width == image_.width() && pixel_height == image_.height()) return;
    end_painting();
    QImage next = new_image(pixel_width, pixel_height, background, ppi_);
    // The old picture is drawn at the top-left of the new one. Growing keeps all of it, and
    // shrinking cuts off its right and bottom.
    if (!next.isNull() && !image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
    painted();
}

const QImage& ImageBackend::image() {
    end_painting();
    changed_ = false;
    return image_;
}

RasterImage ImageBackend::snapshot() const {
    // The painter draws straight into the image's memory, so the image is current.
    return to_raster(image_);
}

}  // namespace vek
