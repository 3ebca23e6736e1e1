/*
 * Shows an ImageCanvas on screen. The canvas's change callback schedules a repaint, and a paint
 * copies the exposed part of its image and fills anything outside the image with the canvas
 * background. A resize passes the new size on to the canvas.
 */
#include "platform/ui/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>

namespace vek {

// std::max keeps each side of the canvas at 1 or more even when the widget reports a zero size.
PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent), canvas_(std::max(width(), 1), std::max(height(), 1)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    canvas_.set_on_change([this] { update(); });
}

QPointF PictureWidget::world_at(const QPointF& widget_pos) const {
    return QPointF(canvas_.to_world_x(widget_pos.x()), canvas_.to_world_y(widget_pos.y()));
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QImage& img = canvas_.image();
    p.drawImage(event->rect().topLeft(), img, event->rect());
    // Beyond the picture (never after a resize has caught up): background.
    const QRegion beyond = QRegion(event->rect()).subtracted(QRegion(img.rect()));
    for (const QRect& r : beyond) p.fillRect(r, to_qcolor(canvas_.back_colour()));
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
    canvas_.resize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

}  // namespace vek
