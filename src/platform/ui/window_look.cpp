/*
 * Helpers for building windows with Qt: naming array elements, writing colours for style sheets,
 * painting backgrounds, making boxed read-out labels and fitting a caption's font to its width.
 */
#include "platform/ui/window_look.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace vek {

QString element_name(const char* array, int index) { return QString("%1(%2)").arg(array).arg(index); }

QString style_rgb(const QColor& colour) {
    return QString("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void set_window_background(QWidget& window, const QColor& colour) {
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, colour);
    window.setPalette(pal);
    // The palette's window colour is painted behind the children only when automatic filling is
    // on.
    window.setAutoFillBackground(true);
}

QLabel* readout_label(QWidget* parent, const char* name, const QRect& place, const char* background) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    if (background)
        l->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid black; }").arg(background));
    else l->setStyleSheet("QLabel { border: 1px solid black; }");
    l->hide();
    return l;
}

void shrink_font_to_fit(QWidget& w, const QString& text, int room) {
    QFont f = w.font();
    // From 10 points the loop takes at most 16 quarter-point steps to reach 6; a font sized in
    // pixels reports -1 points and is left as it is.
    while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text) > room)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    w.setFont(f);
}

}  // namespace vek
