#include "shell/ui/vek_solprintout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

#include "model/state.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/twips.h"
#include "shell/solution_printout.h"

namespace vek {

namespace {

// The window keeps the size it was laid out for. A line wider than the room
// from the margin to a small margin at the right edge would be cut off there;
// the font is made smaller instead, a quarter point at a time, until the
// longest line fits.
void fit_font_to_lines(Canvas& c, const PrintoutText& text) {
    const double room = c.scale_left() + c.scale_width() * 0.98;  // from x = 0
    const auto widest = [&] {
        double w = 0;
        for (const PrintoutLine& line : text.lines) {
            c.set_font_bold(line.heading);
            w = std::max(w, c.text_width(line.text));
        }
        c.set_font_bold(false);
        return w;
    };
    while (c.font().size > 6.0 && widest() > room) c.set_font_size(c.font().size - 0.25);
}

}  // namespace

vek_solprintout::vek_solprintout(State& st, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), st_(st), picture_(new PictureWidget(this)) {
    setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(twips_to_pixels(6810), twips_to_pixels(4200));
    setFixedSize(size);
    picture_->setObjectName("vek_solprintout_picture");
    picture_->setGeometry(0, 0, size.width(), size.height());
    centre_on_screen(*this);
    // The picture takes its size now, although the window is not on screen yet.
    QResizeEvent resized(size, QSize(picture_->canvas().pixel_width(), picture_->canvas().pixel_height()));
    QCoreApplication::sendEvent(picture_, &resized);
    // Load: cleared, white, the origin of x 8 % of the width in from the left edge.
    Canvas& c = picture_->canvas();
    c.set_back_colour(kWhite);
    c.clear();
    const double w = size.width(), h = size.height();
    c.set_scale(-0.08 * w, 0, 0.92 * w, h);
    base_font_ = c.font();
}

void vek_solprintout::write_text() {
    const PrintoutText text = solution_printout_text(st_);
    Canvas& c = picture_->canvas();
    c.clear();
    if (!text.caption.empty()) setWindowTitle(QString::fromStdString(text.caption));
    if (text.lines.empty()) return;
    c.set_font(base_font_);
    fit_font_to_lines(c, text);
    // The text position to the top-left corner, where a black point is set.
    c.point(c.scale_left(), c.scale_top(), kBlack);
    c.set_current(c.scale_left(), c.scale_top());
    for (const PrintoutLine& line : text.lines) {
        c.set_font_bold(line.heading);
        c.print_line(line.text);
        c.set_current_x(0);  // the lines after the first start at x = 0
    }
    c.set_font_bold(false);
}

void vek_solprintout::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) write_text();
}

void vek_solprintout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    write_text();
}

}  // namespace vek
