#pragma once
// The pieces the data-entry windows share: their font, their background, the
// menu bar standing over the client area, and their close by their own command.
// (The registry opens them: windows().open<W>(st), framed by W::kPlacement.)
#include <QFont>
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

// A window closed by its own command: unloaded through the registry when it is
// the registered one, else closed.
template <class W>
void unload_window(W* w) {
    if (windows().find<W>() == w) windows().unload<W>();
    else w->close();
}

}  // namespace vek
