#pragma once
// The printer as a canvas: the whole sheet is the drawing area (pixel 0 is the
// paper's top-left corner), so a user scale (0, 0)-(8.5, 11) places items in
// inches on a letter page. The document starts with the first thing drawn;
// new_page() starts the next page and end_document() sends the document.
#include <QPainter>
#include <QPrinter>

#include "platform/canvas.h"
#include "platform/ui/painter_backend.h"

namespace vek {

class PrinterBackend final : public PainterBackend {
public:
    explicit PrinterBackend(QPrinter& printer);
    ~PrinterBackend() override;

    int pixel_width() const override;
    int pixel_height() const override;
    double pixels_per_inch() const override;
    void clear(Colour) override {}  // paper cannot be wiped
    bool new_page() override;
    // False when the document could not be started or written.
    bool end_document() override;
    bool failed() const { return failed_; }

protected:
    QPainter* painter() override;
    const QPaintDevice* device() const override { return &printer_; }

private:
    QPrinter& printer_;
    QPainter painter_;
    bool failed_ = false;
};

class PrinterCanvas final : public Canvas {
public:
    // The printer is set to print the full sheet; its other settings are kept.
    explicit PrinterCanvas(QPrinter& printer) : Canvas(&backend_), backend_(printer) {}
    bool failed() const { return backend_.failed(); }

private:
    PrinterBackend backend_;
};

// A printer writing a PDF file: letter paper, portrait, 600 dots an inch.
void set_up_pdf_printer(QPrinter& printer, const QString& path);

}  // namespace vek
