#pragma once
// The common part of the drawing windows (vek_pic, vek_picsol, vek_picser, ...):
// a child of the main window without border or caption bar whose whole area is a
// persistent picture; child controls lie over it. The window's caption is not
// shown: it names what is on display, and other windows read it.
#include <QPointF>
#include <QString>
#include <QWidget>

#include "platform/ui/picture_widget.h"
#include "platform/ui/window_registry.h"

namespace vek {

struct State;
class SetupMarks;

class DrawingWindow : public QWidget {
    Q_OBJECT
public:
    DrawingWindow(State& st, const QString& name, QWidget* parent = nullptr);

    PictureWidget* picture() { return picture_; }
    Canvas& canvas() { return picture_->canvas(); }

    QString caption() const { return windowTitle(); }
    void set_caption(const QString& caption) { setWindowTitle(caption); }

    // Makes the picture as large as the window now, also while the window's own
    // resize is still pending (a window not yet on screen).
    void sync_picture_size();

    // The window has become the active child of the main window.
    virtual void activated() {}
    // The window is the drawing on show (the one in front of the other drawings)
    // while a window that is no drawing is active: the main caption names what it
    // shows; nothing else changes (no focus, no view code).
    virtual void shown_under_active_window() {}
    // The set-up marks painted over the picture (the search picture's), or null.
    virtual SetupMarks* setup_marks() { return nullptr; }

protected:
    // Pointer events over the picture, in the world units of its current scale.
    virtual void picture_mouse_move(const QPointF& /*world*/, Qt::MouseButtons) {}
    virtual void picture_mouse_down(const QPointF& /*world*/, Qt::MouseButton) {}
    virtual void picture_mouse_up(const QPointF& /*world*/, Qt::MouseButton) {}

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    State& st_;

private:
    PictureWidget* picture_;
};

}  // namespace vek
