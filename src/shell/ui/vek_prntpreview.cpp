/*
 * Shows the report one page at a time on a PictureWidget inside a scroll area, with the buttons
 * laid over the page's top edge. The shown page lives in st_.report_page, which the report code
 * also reads. draw_page clears the canvas, has printrep draw that page and keep its page count,
 * then clamps the page and updates the page buttons. fit_page scales the canvas to the window
 * times zoom_ and redraws. Resizing, the zoom buttons, Ctrl keys and Ctrl with the wheel all lead
 * to fit_page.
 */
#include "shell/ui/vek_prntpreview.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/state.h"
#include "platform/pointer.h"
#include "platform/ui/image_canvas.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/twips.h"
#include "shell/report_pages.h"
#include "shell/ui/report_windows.h"

namespace vek {

namespace {

// Every button is 375 twips high on the top edge; page buttons are bold and start hidden, and
// draw_page shows them only when the report has more than one page.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int width,
                         bool page_button) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(twips_rect(left, 0, width, 375));
    if (page_button) {
        QFont f = b->font();
        f.setBold(true);
        f.setPointSizeF(9.75);
        b->setFont(f);
        b->hide();
    }
    return b;
}

// The page as the window first shows it: 6105 by 7620 twips.
QSize base_page_size() { return QSize(twips_to_pixels(6105), twips_to_pixels(7620)); }

constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 1.0;
// Eight zoom-in steps of kZoomStep from kZoomMin reach this bound; zoom_in and zoom_out clamp to
// these two limits.
constexpr double kZoomMax = 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25;  // 5.96

}  // namespace

vek_prntpreview::vek_prntpreview(State& st, ReportWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(st), windows_(windows) {
    setObjectName(kName);
    setWindowTitle("Print Preview");
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(8.25);
    setFont(font);
    const QSize size = base_page_size();
    resize(size);
    setMinimumSize(size / 2);
    centre_on_screen(*this);

    // The page fills the window (scrolling once zoomed beyond it); the buttons
    // lie over its top edge.
    area_ = new QScrollArea(this);
    area_->setObjectName("page_area");
    area_->setFrameShape(QFrame::NoFrame);
    area_->setAlignment(Qt::AlignCenter);
    area_->setGeometry(0, 0, size.width(), size.height());
    area_->setBackgroundRole(QPalette::Dark);
    picture_ = new PictureWidget;
    picture_->setObjectName("vek_prntpreview_page");
    picture_->resize(size);
    // Only an image canvas is sized to the picture before the first drawing; any other canvas is
    // left as it is.
    if (auto* image = dynamic_cast<ImageCanvas*>(&canvas())) image->resize(size.width(), size.height());
    area_->setWidget(picture_);
    // The filter on the viewport lets eventFilter see Ctrl+wheel before the scroll area uses the
    // wheel to scroll.
    area_->viewport()->installEventFilter(this);
    canvas().set_back_colour(kWhite);
    canvas().clear();

    command1_ = make_button(this, "Command1", "Print", 0, 855, false);
    command2_ = make_button(this, "Command2", "Cancel", 840, 855, false);
    command3_ = make_button(this, "Command3", "<", 1680, 495, true);
    command4_ = make_button(this, "Command4", ">", 2160, 495, true);
    zoom_in_ = make_button(this, "zoom_in", "+", 2640, 375, false);
    zoom_out_ = make_button(this, "zoom_out", "-", 3000, 375, false);
    zoom_in_->setToolTip("Zoom in (Ctrl++)");
    zoom_out_->setToolTip("Zoom out (Ctrl+-)");
    connect(command1_, &QPushButton::clicked, this, &vek_prntpreview::print_clicked);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command3_, &QPushButton::clicked, this, &vek_prntpreview::previous_page);
    connect(command4_, &QPushButton::clicked, this, &vek_prntpreview::next_page);
    connect(zoom_in_, &QPushButton::clicked, this, &vek_prntpreview::zoom_in);
    connect(zoom_out_, &QPushButton::clicked, this, &vek_prntpreview::zoom_out);
    // Zoom starts at 1, the minimum, so there is nothing to zoom out from yet.
    zoom_out_->setEnabled(false);

    // Load: page 1.
    BusyPointer& pointer = pointer_or_silent(st_.services.pointer);
    pointer.show_busy();
    st_.report_page = 1;
    draw_page();
    pointer.restore();
}

Canvas& vek_prntpreview::canvas() { return picture_->canvas(); }

int vek_prntpreview::page() const { return st_.report_page; }

void vek_prntpreview::draw_page() {
    canvas().clear();
    // printrep draws the page in st_.report_page onto the canvas, and its result is kept as the
    // report's page count.
    page_count_ = printrep(st_, canvas(), kReportOnPreview);
    // The report may have fewer pages than when the page was chosen.
    st_.report_page = static_cast<std::int16_t>(std::clamp<int>(st_.report_page, 1, page_count_));
    // For example, if a 5-page report now has 3 pages, page 5 becomes page 3, and ">" is disabled
    // while "<" stays enabled.
    const bool paged = page_count_ > 1;
    command3_->setVisible(paged);
    command4_->setVisible(paged);
    command3_->setEnabled(st_.report_page > 1);
    command4_->setEnabled(st_.report_page < page_count_);
}

// The page keeps its 6105 by 7620 proportions and is scaled as a whole, its text
// with it: drawn at more pixels to the inch rather than stretched.
void vek_prntpreview::fit_page() {
    const QSize base = base_page_size();
    const QSize room = area_->size();
    const double fit =
        std::min(static_cast<double>(room.width()) / base.width(), static_cast<double>(room.height()) / base.height());
    // A viewport twice the base width and 1.5 times its height gives fit 1.5; at zoom 1.25, m is
    // 1.875, so the page outgrows the window and scrolls. The 0.1 floor keeps a tiny window from
    // shrinking the page to nothing.
    const double m = std::max(fit, 0.1) * zoom_;
    const QSize page(std::max(1, static_cast<int>(std::lround(base.width() * m))),
                     std::max(1, static_cast<int>(std::lround(base.height() * m))));
    if (auto* image = dynamic_cast<ImageCanvas*>(&canvas())) {
        // The resolution grows with m, so printrep lays out the same page in inches at more
        // pixels.
        image->set_pixels_per_inch(ImageBackend::kPixelsPerInch * m);
        image->resize(page.width(), page.height());  // now, not when the widget next shows
    }
    picture_->resize(page);
    draw_page();
    // The tolerances absorb rounding from repeated multiplying and dividing, so each button
    // disables exactly at its bound.
    zoom_in_->setEnabled(zoom_ < kZoomMax * 0.999);
    zoom_out_->setEnabled(zoom_ > kZoomMin * 1.001);
}

void vek_prntpreview::zoom_in() {
    if (zoom_ >= kZoomMax * 0.999) return;
    zoom_ = std::min(zoom_ * kZoomStep, kZoomMax);
    fit_page();
}

void vek_prntpreview::zoom_out() {
    if (zoom_ <= kZoomMin * 1.001) return;
    zoom_ = std::max(zoom_ / kZoomStep, kZoomMin);
    fit_page();
}

void vek_prntpreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resize events that come before the constructor has built the scroll area are ignored.
    if (!area_) return;
    area_->setGeometry(rect());
    fit_page();
}

void vek_prntpreview::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Key_Equal also zooms in, so Ctrl with the unshifted plus/equals key works.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            zoom_in();
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            zoom_out();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool vek_prntpreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0) zoom_in();
            else if (wheel->angleDelta().y() < 0) zoom_out();
            // Ctrl+wheel is consumed so the page does not also scroll; without Ctrl the wheel
            // falls through and scrolls the page.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void vek_prntpreview::next_page() {
    // At either end the call returns without redrawing.
    if (st_.report_page >= page_count_) return;
    ++st_.report_page;
    draw_page();
}

void vek_prntpreview::previous_page() {
    if (st_.report_page <= 1) return;
    --st_.report_page;
    draw_page();
}

void vek_prntpreview::print_clicked() {
    // The printed report starts at page 1; the preview keeps the page it shows.
    const std::int16_t shown = st_.report_page;
    const bool printed = windows_.print_whole_report();
    st_.report_page = shown;
    // After a cancelled or failed print the preview stays open on its page; only a successful
    // print restores the pointer and closes the window.
    if (!printed) return;
    pointer_or_silent(st_.services.pointer).restore();
    close();
}

}  // namespace vek
