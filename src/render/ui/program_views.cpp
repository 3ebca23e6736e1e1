#include "render/ui/program_views.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <vector>

#include "model/state.h"
#include "platform/ui/control_text_sink.h"
#include "platform/ui/window_registry.h"
#include "render/fitting.h"
#include "render/isometry.h"
#include "render/plan_view.h"
#include "render/section_window.h"
#include "render/sections.h"
#include "render/ui/drawing_window.h"
#include "render/ui/vek_pic.h"

namespace vek {

ProgramViews::ProgramViews(State& st, QMdiArea* area) : st_(st), area_(area) {
    longitudinal_section = [this] { vek::draw_longitudinal_section(st_); };
    lateral_section = [this] { vek::draw_lateral_section(st_); };
    isometry = [this](int surface) { vek::draw_isometry(st_, surface); };
    if (area_) {
        connect(area_, &QMdiArea::subWindowActivated, this, &ProgramViews::on_activated);
        // The drawing windows follow the area when the main window is resized.
        area_->viewport()->installEventFilter(this);
    }
}

bool ProgramViews::eventFilter(QObject* watched, QEvent* event) {
    // A drawing closed (its own frame hidden, not the main window minimised):
    // once the command that closed it is done, the main caption names the
    // drawing now on show, or nothing.
    auto* frame = qobject_cast<QMdiSubWindow*>(watched);
    if (event->type() == QEvent::Hide && frame && frame->isHidden() && !caption_pending_) {
        caption_pending_ = true;
        QTimer::singleShot(0, this, [this] {
            caption_pending_ = false;
            caption_follows_drawing_on_show();
        });
    }
    if (area_ && watched == area_->viewport() && event->type() == QEvent::Resize && !fit_pending_) {
        // Once the resizing of this turn of the event loop is over.
        fit_pending_ = true;
        QTimer::singleShot(0, this, [this] {
            fit_pending_ = false;
            fit_to_area();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ProgramViews::fit_to_area() {
    if (!area_) return;
    const QRect area(QPoint(0, 0), area_->viewport()->size());
    std::vector<ViewWindow> resized;
    for (auto& [w, kind] : kinds_) {
        DrawingWindow* d = kind.find();
        QMdiSubWindow* sub = frame_of(d);
        if (!d || !sub || w == ViewWindow::Plot) continue;
        if (sub->geometry() == area) continue;
        sub->setGeometry(area);
        d->sync_picture_size();
        resized.push_back(w);
    }
    // Nothing is drawn while a solution or a search works with the drawings.
    if (st_.solution_running != kFalse) return;
    for (const ViewWindow w : resized) redraw(w);
}

void ProgramViews::redraw(ViewWindow w) {
    DrawingWindow* d = existing(w);
    if (!d) return;
    const std::string caption = d->caption().toStdString();
    const Flag keep_scale = st_.keep_scale;
    st_.keep_scale = kFalse;  // fitted to the new size
    st_.redraw_without_show = kTrue;
    if (w == ViewWindow::Pic) {
        if (caption == kPicLongitudinal) draw_longitudinal_section();
        else if (caption == kPicLateral) draw_lateral_section();
        else if (caption == kPicPlan) draw_plan_view();
    } else if (w == ViewWindow::Pic3 && !caption.empty() && st_.grid_rows >= 2) {
        draw_isometry(st_.isometry_surface);
    }
    st_.redraw_without_show = kFalse;
    st_.keep_scale = keep_scale;
}

ProgramViews::~ProgramViews() = default;

DrawingWindow* ProgramViews::existing(ViewWindow w) const {
    auto it = kinds_.find(w);
    return it == kinds_.end() ? nullptr : it->second.find();
}

DrawingWindow* ProgramViews::window(ViewWindow w) {
    auto it = kinds_.find(w);
    if (it == kinds_.end()) return nullptr;
    if (DrawingWindow* d = it->second.find()) return d;
    // Load: a child fills the main window's inner area and is on display as soon
    // as it exists; a window of its own (vek_plot) waits to be shown.
    DrawingWindow* d = it->second.make();
    if (QMdiSubWindow* sub = frame_of(d)) {
        sub->show();
        sub->installEventFilter(this);
    }
    d->sync_picture_size();
    return d;
}

vek_pic* ProgramViews::pic() { return static_cast<vek_pic*>(window(ViewWindow::Pic)); }

QMdiSubWindow* ProgramViews::frame_of(DrawingWindow* window) const {
    return window ? qobject_cast<QMdiSubWindow*>(windows().frame_of(window)) : nullptr;
}

void ProgramViews::caption_follows_drawing_on_show() {
    if (!area_) return;
    const auto stack = area_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto* shown = qobject_cast<DrawingWindow*>((*it)->widget());
        if (!shown || !(*it)->isVisible()) continue;
        // The project alone, unless the drawing names what it shows.
        set_view_main_caption(st_, "");
        shown->shown_under_active_window();
        return;
    }
    // No drawing left: the caption names the project alone.
    set_view_main_caption(st_, "");
}

void ProgramViews::on_activated(QMdiSubWindow* sub) {
    if (!sub) return;
    QPointer<DrawingWindow> d = qobject_cast<DrawingWindow*>(sub->widget());
    if (!d) {
        // A window that is no drawing: the main caption names the drawing in
        // front of the others, which may have changed just before.
        QPointer<QMdiSubWindow> active = sub;
        QTimer::singleShot(0, this, [this, active] {
            if (!active || !area_ || area_->activeSubWindow() != active) return;
            const auto stack = area_->subWindowList(QMdiArea::StackingOrder);
            for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
                auto* shown = qobject_cast<DrawingWindow*>((*it)->widget());
                if (!shown || !(*it)->isVisible()) continue;
                shown->shown_under_active_window();
                return;
            }
        });
        return;
    }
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
    // Closed and gone: the next use makes the window again from its layout.
    windows().unload(QString::fromStdString(name));
}

bool ProgramViews::named_window_loaded(const std::string& name) {
    return windows().find(QString::fromStdString(name)) != nullptr;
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
    if (DrawingWindow* d = window(w)) windows().show(d);
}

void ProgramViews::bring_to_front(ViewWindow w) {
    if (DrawingWindow* d = window(w)) windows().bring_to_front(d);
}

void ProgramViews::set_window_caption(ViewWindow w, const std::string& caption) {
    if (DrawingWindow* d = window(w)) d->set_caption(QString::fromStdString(caption));
}

// Reading never loads a window: a window that is not open has no caption.
std::string ProgramViews::window_caption(ViewWindow w) {
    DrawingWindow* d = existing(w);
    return d ? d->caption().toStdString() : std::string();
}

QWidget* ProgramViews::control(ViewWindow w, const std::string& name, bool load) {
    DrawingWindow* d = load ? window(w) : existing(w);
    return d ? d->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

void ProgramViews::set_control_visible(ViewWindow w, const std::string& name, bool visible) {
    if (QWidget* c = control(w, name)) {
        c->setVisible(visible);
        if (visible) c->raise();  // over the picture
    }
}

bool ProgramViews::control_visible(ViewWindow w, const std::string& name) {
    QWidget* c = control(w, name, false);
    return c && !c->isHidden();
}

void ProgramViews::set_control_text(ViewWindow w, const std::string& name, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(control(w, name))) l->setText(QString::fromStdString(text));
}

std::string ProgramViews::control_text(ViewWindow w, const std::string& name) {
    auto* l = qobject_cast<QLabel*>(control(w, name, false));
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
    auto* s = qobject_cast<QAbstractSlider*>(control(w, name, false));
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
    // A window that is not open stays closed.
    if (QWidget* w = windows().find(QString::fromStdString(name))) windows().bring_to_front(w);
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
    DrawingWindow* w = window(ViewWindow::PicSer);
    return w ? w->setup_marks() : nullptr;
}

}  // namespace vek
