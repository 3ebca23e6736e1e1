#pragma once
// Opening a data-entry child window: placed at a point of the main window's
// client area with its own fixed size, or, when it is open, brought to the front.
// Also the pieces the data-entry windows share: their font, their background,
// and the menu bar standing over the client area.
#include <QFont>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPalette>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include "editors/ui/cell_table.h"
#include "platform/ui/window_registry.h"

namespace vek {

// The windows' MS Sans Serif font.
inline QFont sans_font(double points, bool bold = false, bool italic = false) {
    QFont f("MS Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The windows' pale yellow background.
inline void paint_editor_background(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kEditorBackground);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The window laid out as its menu bar over its client area, the client named "client".
inline void lay_menu_over_client(QWidget* window, QMenuBar* menu, QWidget* client) {
    auto* box = new QVBoxLayout(window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setMenuBar(menu);
    box->addWidget(client);
    client->setObjectName("client");
}

// Escape typed in the window closes it as its close box does.
inline void close_on_escape(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        if (QWidget* frame = windows().frame_of(window)) frame->close();
    });
}

// Places a newly adopted child window at (left, top) of the client area, framed
// with a title bar and a close box (which the title bar draws beside its system
// menu only: every such window has one; Ctrl+F4 is its Close), of its own fixed
// size, and shows it.
template <class W>
W& place_and_show(W* w, int left, int top, bool /*system_menu*/ = false) {
    WindowRegistry& reg = windows();
    reg.adopt(w);
    QWidget* frame = reg.frame_of(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        const Qt::WindowFlags flags =
            Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        sub->setWindowFlags(flags);
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
        sub->move(left, top);
    } else {
        w->move(left, top);
    }
    reg.show(w);
    return *w;
}

// A window closed by its own command: unloaded through the registry when it is
// the registered one, else closed.
template <class W>
void unload_window(W* w) {
    if (windows().find<W>() == w) windows().unload<W>();
    else w->close();
}

// The open window shown, in front and active (null when it is not open).
template <class W>
W* bring_to_front() {
    W* open = windows().find<W>();
    if (open) windows().show(open);
    return open;
}

}  // namespace vek
