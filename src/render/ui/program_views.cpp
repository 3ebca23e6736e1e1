#include "render/ui/program_views.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "model/state.h"
#include "platform/ui/control_text_sink.h"
#include "platform/ui/window_registry.h"
#include "render/isometry.h"
#include "render/plan_view.h"
#include "render/sections.h"
#include "render/ui/drawing_window.h"
#include "render/ui/vek_pic.h"
#include "render/ui/vek_pic3.h"
#include "render/ui/vek_picxray.h"
#include "render/ui/vek_plot.h"
#include "search/ui/vek_picser.h"
#include "shell/ui/vek_picsol.h"

namespace vek {

ProgramViews::ProgramViews(State& st, QMdiArea* area) : st_(st), area_(area) {
    register_window(ViewWindow::Pic, [](State& s) { return new vek_pic(s); });
    register_window(ViewWindow::PicSol, [](State& s) { return new vek_picsol(s); });
    register_window(ViewWindow::PicSer, [](State& s) { return new vek_picser(s); });
    register_window(ViewWindow::Pic3, [](State& s) { return new vek_pic3(s); });
    register_window(ViewWindow::PicXray, [](State& s) { return new vek_picxray(s); });
    register_window(ViewWindow::Plot, [](State& s) { return new vek_plot(s); });
    longitudinal_section = [this] { vek::draw_longitudinal_section(st_); };
    lateral_section = [this] { vek::draw_lateral_section(st_); };
    isometry = [this](int surface) { vek::draw_isometry(st_, surface); };
    if (area_) connect(area_, &QMdiArea::subWindowActivated, this, &ProgramViews::on_activated);
}

ProgramViews::~ProgramViews() = default;

void ProgramViews::register_window(ViewWindow w, Factory factory) { factories_[w] = std::move(factory); }

DrawingWindow* ProgramViews::existing(ViewWindow w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second.data();
}

DrawingWindow* ProgramViews::window(ViewWindow w) {
    if (DrawingWindow* d = existing(w)) return d;
    auto f = factories_.find(w);
    if (f == factories_.end() || !area_) return nullptr;
    DrawingWindow* d = f->second(st_);
    if (w == ViewWindow::Plot) {
        // A separate window of its own size over the main window.
        d->setParent(area_->window(), Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
        windows_[w] = d;
        d->sync_picture_size();
        return d;
    }
    // Load: the window fills the main window's inner area.
    QMdiSubWindow* sub = area_->addSubWindow(d, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setGeometry(QRect(QPoint(0, 0), area_->viewport()->size()));
    windows_[w] = d;
    // A child of the main window is on display as soon as it exists.
    sub->show();
    d->sync_picture_size();
    return d;
}

vek_pic* ProgramViews::pic() { return static_cast<vek_pic*>(window(ViewWindow::Pic)); }

QMdiSubWindow* ProgramViews::frame_of(DrawingWindow* window) const {
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

void ProgramViews::on_activated(QMdiSubWindow* sub) {
    if (!sub) return;
    QPointer<DrawingWindow> d = qobject_cast<DrawingWindow*>(sub->widget());
    if (!d) return;
    // The activation handler runs once the command that raised the window has
    // finished drawing, so that it reads the window as that command leaves it.
    QTimer::singleShot(0, this, [this, d] {
        if (d && area_ && area_->activeSubWindow() == frame_of(d)) d->activated();
    });
}

// ---- redraws ----

void ProgramViews::draw_longitudinal_section() {
    if (longitudinal_section) longitudinal_section();
}

void ProgramViews::draw_lateral_section() {
    if (lateral_section) lateral_section();
}

void ProgramViews::draw_plan_view() { vek::draw_plan_view(st_); }

void ProgramViews::draw_isometry(int surface) {
    if (isometry) isometry(surface);
}

void ProgramViews::unload_window(const std::string& name) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (name != view_window_name(it->first)) continue;
        if (DrawingWindow* d = it->second) {
            // Closed and gone: the next use makes the window again from its layout.
            QMdiSubWindow* sub = frame_of(d);
            if (sub) {
                sub->close();
                sub->deleteLater();
            } else {
                d->close();
                d->deleteLater();
            }
        }
        windows_.erase(it);
        return;
    }
    // Any other window of the program.
    windows().unload(QString::fromStdString(name));
}

// ---- windows ----

bool ProgramViews::window_loaded(ViewWindow w) { return existing(w) != nullptr; }

bool ProgramViews::window_visible(ViewWindow w) {
    DrawingWindow* d = existing(w);
    if (!d || d->isHidden()) return false;
    QMdiSubWindow* sub = frame_of(d);
    return !sub || !sub->isHidden();
}

Canvas* ProgramViews::canvas(ViewWindow w) {
    DrawingWindow* d = window(w);
    if (!d) return nullptr;
    d->sync_picture_size();
    return &d->canvas();
}

void ProgramViews::show_window(ViewWindow w) {
    DrawingWindow* d = window(w);
    if (!d) return;
    QMdiSubWindow* sub = frame_of(d);
    if (sub) sub->show();
    d->show();
    bring_to_front(w);
}

void ProgramViews::bring_to_front(ViewWindow w) {
    DrawingWindow* d = window(w);
    if (!d) return;
    if (QMdiSubWindow* sub = frame_of(d)) {
        if (!sub->isVisible()) sub->show();
        sub->raise();
        if (area_) area_->setActiveSubWindow(sub);
    } else {
        d->raise();
    }
}

void ProgramViews::set_window_caption(ViewWindow w, const std::string& caption) {
    if (DrawingWindow* d = window(w)) d->set_caption(QString::fromStdString(caption));
}

std::string ProgramViews::window_caption(ViewWindow w) {
    DrawingWindow* d = window(w);
    return d ? d->caption().toStdString() : std::string();
}

QWidget* ProgramViews::control(ViewWindow w, const std::string& name) {
    DrawingWindow* d = window(w);
    return d ? d->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

void ProgramViews::set_control_visible(ViewWindow w, const std::string& name, bool visible) {
    if (QWidget* c = control(w, name)) {
        c->setVisible(visible);
        if (visible) c->raise();  // over the picture
    }
}

bool ProgramViews::control_visible(ViewWindow w, const std::string& name) {
    QWidget* c = control(w, name);
    return c && !c->isHidden();
}

void ProgramViews::set_control_text(ViewWindow w, const std::string& name, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(control(w, name))) l->setText(QString::fromStdString(text));
}

std::string ProgramViews::control_text(ViewWindow w, const std::string& name) {
    auto* l = qobject_cast<QLabel*>(control(w, name));
    return l ? l->text().toStdString() : std::string();
}

// Moves by the program never act as the user's: no change event, and no pending
// skip of a change is left for the user's next scroll.
void ProgramViews::set_scroll_range(ViewWindow w, const std::string& name, int min, int max) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control(w, name))) {
        const QSignalBlocker block(s);
        s->setRange(min, max);
    }
    st_.skip_scroll_change = kFalse;
}

void ProgramViews::set_scroll_value(ViewWindow w, const std::string& name, int value) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control(w, name))) {
        const QSignalBlocker block(s);
        s->setValue(value);
    }
    st_.skip_scroll_change = kFalse;
}

int ProgramViews::scroll_value(ViewWindow w, const std::string& name) {
    auto* s = qobject_cast<QAbstractSlider*>(control(w, name));
    return s ? s->value() : 0;
}

void ProgramViews::set_timer_enabled(ViewWindow w, const std::string& name, bool enabled) {
    // Stopping the timer of a window that is not loaded has nothing to stop.
    DrawingWindow* d = enabled ? window(w) : existing(w);
    auto* t = d ? d->findChild<QTimer*>(QString::fromStdString(name)) : nullptr;
    if (!t) return;
    if (enabled) t->start();
    else t->stop();
}

bool ProgramViews::timer_enabled(ViewWindow w, const std::string& name) {
    DrawingWindow* d = existing(w);
    auto* t = d ? d->findChild<QTimer*>(QString::fromStdString(name)) : nullptr;
    return t && t->isActive();
}

void ProgramViews::bring_window_to_front(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (QWidget* window : windows().loaded_windows()) {
        if (window->objectName() != wanted) continue;
        QWidget* frame = windows().frame_of(window);
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && area_) area_->setActiveSubWindow(sub);
        return;
    }
}

void ProgramViews::set_window_control_text(const std::string& window, const std::string& control,
                                           const std::string& text) {
    const QString wanted = QString::fromStdString(window);
    for (QWidget* w : windows().loaded_windows()) {
        if (w->objectName() != wanted) continue;
        if (auto* sink = dynamic_cast<ControlTextSink*>(w)) {
            sink->set_control_text(QString::fromStdString(control), QString::fromStdString(text));
            return;
        }
        QWidget* c = w->findChild<QWidget*>(QString::fromStdString(control));
        if (auto* l = qobject_cast<QLabel*>(c)) l->setText(QString::fromStdString(text));
        else if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(QString::fromStdString(text));
        return;
    }
}

SetupMarks* ProgramViews::setup_marks() {
    auto* w = qobject_cast<vek_picser*>(window(ViewWindow::PicSer));
    return w ? &w->marks() : nullptr;
}

}  // namespace vek
