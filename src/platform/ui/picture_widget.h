#pragma once
// A window's drawing surface: a widget that owns the persistent picture and shows
// it. Drawing goes through canvas(); the widget repaints by itself afterwards.
// The picture follows the widget's size (what fits is kept).
#include <QImage>
#include <QWidget>

#include "platform/ui/image_canvas.h"

namespace vek {

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    Canvas& canvas() { return canvas_; }
    // A copy of the persistent picture (what was drawn, not the child widgets).
    QImage picture() { return canvas_.image().copy(); }
    // A widget position in the world units of the canvas.
    QPointF world_at(const QPointF& widget_pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageCanvas canvas_;
};

}  // namespace vek
