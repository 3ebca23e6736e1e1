/*
 * Adapts a QPrinter to the painter backend. The painter begins on the printer only when first
 * asked for, and a failure sticks, so later calls return null or false. end_document ends the
 * painter, which finishes the output.
 */
#include "platform/ui/printer_canvas.h"

#include <QPageLayout>
#include <QPageSize>

namespace vek {

PrinterBackend::PrinterBackend(QPrinter& printer) : printer_(printer) { printer_.setFullPage(true); }

PrinterBackend::~PrinterBackend() {
    if (painter_.isActive()) painter_.end();
}

int PrinterBackend::pixel_width() const { return printer_.width(); }
int PrinterBackend::pixel_height() const { return printer_.height(); }
double PrinterBackend::pixels_per_inch() const { return printer_.resolution(); }

// Once begin has failed, later calls return null without trying again; painter_begun runs only
// after a successful begin.
QPainter* PrinterBackend::painter() {
    if (painter_.isActive()) return &painter_;
    if (failed_) return nullptr;
    if (!painter_.begin(&printer_)) {
        failed_ = true;
        return nullptr;
    }
    painter_begun(painter_);
    return &painter_;
}

// Asking for the painter first means a page break before anything was drawn still starts the
// document.
bool PrinterBackend::new_page() {
    QPainter* p = painter();
    if (!p) return false;
    if (!printer_.newPage()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool PrinterBackend::end_document() {
    if (painter_.isActive() && !painter_.end()) failed_ = true;
    return !failed_;
}

void set_up_pdf_printer(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // At 600 dots an inch, a letter sheet is 8.5 × 600 = 5100 by 11 × 600 = 6600 pixels.
    printer.setResolution(600);
    printer.setColorMode(QPrinter::Color);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

}  // namespace vek
