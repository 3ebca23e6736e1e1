#pragma once
// Opening a data-entry child window: placed at a point of the main window's
// client area with its own fixed size, or, when it is open, brought to the front.
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/ui/window_registry.h"

namespace vek {

// Places a newly adopted child window at (left, top) of the client area, framed
// with a title bar and a close box, of its own fixed size, and shows it.
template <class W>
W& place_and_show(W* w, int left, int top) {
    WindowRegistry& reg = windows();
    reg.adopt(w);
    QWidget* frame = reg.frame_of(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
        sub->move(left, top);
    } else {
        w->move(left, top);
    }
    frame->show();
    frame->raise();
    w->activateWindow();
    return *w;
}

template <class W>
W* bring_to_front() {
    WindowRegistry& reg = windows();
    W* open = reg.find<W>();
    if (!open) return nullptr;
    QWidget* frame = reg.frame_of(open);
    frame->show();
    frame->raise();
    open->activateWindow();
    return open;
}

}  // namespace vek
