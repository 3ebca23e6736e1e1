#pragma once
// Helpers for the window tests: letting the event loop run, looking at a
// picture, and input sent to a widget as the window system delivers it.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <set>

namespace vek::test {

// Lets the event loop run until what is posted, deleted windows included, is
// done.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs `act` at the first turn of the event loop at which `ready` holds (a
// turn inside a search or a modal window included); a timer of `parent`
// looks at every turn until then.
inline void when(QObject* parent, std::function<bool()> ready, std::function<void()> act) {
    auto* timer = new QTimer(parent);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (!ready()) return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

// Distinct colours in an image (every second pixel each way): a blank picture
// has one.
inline std::size_t colours_in(const QImage& img) {
    std::set<QRgb> seen;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) seen.insert(img.pixel(x, y));
    return seen.size();
}

// Pixels of a colour in an image, alpha aside.
inline int count_colour(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// Keeps a picture for a person to look at, as NAME.png in the folder that the
// environment variable VEK_SCREENSHOT_DIR names; without it nothing is written.
inline void keep_screenshot(const QImage& image, const QString& name) {
    if (const char* dir = std::getenv("VEK_SCREENSHOT_DIR")) image.save(QString("%1/%2.png").arg(dir, name));
}
inline void keep_screenshot(const QPixmap& shot, const QString& name) { keep_screenshot(shot.toImage(), name); }

// A press and a release of a mouse button at a point of the widget.
inline void mouse_click(QWidget* w, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// One mouse event (press, move or release) at a point of the widget.
inline void mouse_event(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent e(type, local, global, button, held, mods);
    QApplication::sendEvent(w, &e);
}

// A drag with the button held: a press at `from`, `steps` moves along the
// straight line to `to`, and a release there.
inline void mouse_drag(QWidget* w, const QPoint& from, const QPoint& to, int steps = 4,
                       Qt::MouseButton button = Qt::LeftButton) {
    mouse_event(w, QEvent::MouseButtonPress, from, button, button);
    for (int i = 1; i <= steps; ++i) {
        const QPointF at(from.x() + (to.x() - from.x()) * i / double(steps),
                         from.y() + (to.y() - from.y()) * i / double(steps));
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    mouse_event(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// A press and a release of a key, with the text it types.
inline void key_click(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Where a part of a scroll bar (an arrow, the trough beside the thumb) stands
// on it, as its style lays it out.
inline QRect scroll_bar_part(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Saves a picture of the widget as NAME.png in the folder VEK_SCREENSHOT_DIR
// names, when it is set (to look at; tests never leave files otherwise).
inline void save_screenshot(QWidget* w, const char* name) { keep_screenshot(w->grab(), name); }

}  // namespace vek::test
