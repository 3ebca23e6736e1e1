/*
 * Gives each drawing window a picture child that always covers the whole window and reports
 * pointer events in world units. The constructor makes the window the picture's event filter.
 * eventFilter turns mouse moves, presses and releases into calls to the virtual picture_mouse_*
 * hooks that subclasses override. resizeEvent and sync_picture_size keep the picture's geometry
 * equal to the window's size.
 */
#include "render/ui/drawing_window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>

namespace vek {

DrawingWindow::DrawingWindow(State& st, const QString& name, QWidget* parent)
    : QWidget(parent), st_(st), picture_(new PictureWidget(this)) {
    setObjectName(name);
    picture_->setObjectName(name + "_picture");
    // Without tracking, MouseMove reaches the filter only while a button is held.
    picture_->setMouseTracking(true);
    picture_->installEventFilter(this);
    // Lowered to the bottom of the child stack so every control of the window is drawn over the
    // picture.
    picture_->lower();
}

void DrawingWindow::sync_picture_size() {
    const QSize s = size();
    picture_->setGeometry(0, 0, s.width(), s.height());
    const QSize now(canvas().pixel_width(), canvas().pixel_height());
    // The event carries the canvas's pixel size as the old size; a window of 800x600 over a canvas
    // of 640x480 sends one, and an equal canvas sends none.
    if (now != s) {
        QResizeEvent e(s, now);
        QCoreApplication::sendEvent(picture_, &e);
    }
}

void DrawingWindow::resizeEvent(QResizeEvent* event) {
    picture_->setGeometry(0, 0, event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

bool DrawingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            picture_mouse_move(picture_->world_at(e->position()), e->buttons());
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            picture_mouse_down(picture_->world_at(e->position()), e->button());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            picture_mouse_up(picture_->world_at(e->position()), e->button());
            break;
        }
        default: break;
        }
    }
    // Events are never consumed here, so the picture still handles every one it gets.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vek
