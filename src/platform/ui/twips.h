#pragma once
// Window layouts are given in twips: 15 to a pixel of a 96-dpi screen.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace vek {

constexpr int twips_to_pixels(int twips) { return (twips + 7) / 15; }

// A control's place laid out in twips (left, top, width, height), in pixels.
inline QRect twips_rect(int left, int top, int width, int height) {
    return QRect(twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height));
}

// Places a window of its final size in the middle of the primary screen's
// available area (left where it is when there is no screen).
inline void centre_on_screen(QWidget& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.left() + (area.width() - window.width()) / 2,
                    area.top() + (area.height() - window.height()) / 2);
    }
}

}  // namespace vek
