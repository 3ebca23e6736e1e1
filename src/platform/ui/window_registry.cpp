#include "platform/ui/window_registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace vek {

MdiMainWindow::MdiMainWindow(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
    setCentralWidget(area_);
    // A child window that closes hands the front back to the one active before it
    // (the window that opened it, as a rule), not to the next one made.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A child window that the program makes active while the main window is out
    // of use is the one to come back to.
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (left_ && sub) active_when_left_ = sub;
        // A drawing made active (a click on it, the program) has come in front
        // of the windows left open over it: they go back over it.
        if (sub && (sub->windowFlags() & Qt::FramelessWindowHint)) keep_framed_windows_in_front();
    });
    windows().set_main_window(this);
}

bool MdiMainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Seen before the client area sees it: its active child is still set.
        if (!left_) {
            left_from_ = active_when_left_ = area_->activeSubWindow();
            left_from_set_ = !left_from_.isNull();
        }
        left_ = true;
    } else if (e->type() == QEvent::WindowActivate && left_) {
        left_ = false;
        QPointer<QMdiSubWindow> back = active_when_left_;
        // The child active when it went out of use closed meanwhile (a Continue
        // behind a message): the one active before that child, whatever was
        // redrawn meanwhile.
        const bool closed_meanwhile = left_from_set_ && (!left_from_ || left_from_->isHidden());
        if (closed_meanwhile) back = nullptr;
        left_from_ = nullptr;
        left_from_set_ = false;
        // After the client area has made its own choice.
        // Not when the user came back by clicking into a child window.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) return QMainWindow::event(e);
        QTimer::singleShot(0, this, [this, back, closed_meanwhile] {
            if (back && back->isVisible() && !back->isHidden()) {
                if (area_->activeSubWindow() != back) area_->setActiveSubWindow(back);
                back->raise();
            } else if (closed_meanwhile) {
                // It closed meanwhile: the one active before it.
                front_to_last_active_window();
            }
        });
    }
    return QMainWindow::event(e);
}

bool MdiMainWindow::front_to_last_active_window() {
    const QList<QMdiSubWindow*> history = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (!sub->isVisible() || (sub->windowFlags() & Qt::FramelessWindowHint)) continue;
        if (area_->activeSubWindow() != sub) area_->setActiveSubWindow(sub);
        sub->raise();
        return true;
    }
    return false;
}

void MdiMainWindow::keep_framed_windows_in_front() {
    if (keeping_in_front_) return;
    keeping_in_front_ = true;
    // From the bottom up, so that each keeps its place among the others.
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !(sub->windowFlags() & Qt::FramelessWindowHint)) sub->raise();
    keeping_in_front_ = false;
}

MdiMainWindow::~MdiMainWindow() {
    // The child windows close while the base class is taken down, and the client
    // area then reports activations to a window that is no longer this one.
    QObject::disconnect(area_, nullptr, this, nullptr);
    if (windows().main_window() == this) windows().set_main_window(nullptr);
}

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry() {
    // Windows of their own that nobody else owns go with the registry.
    for (Entry& e : entries_) {
        if (e.frame) e.frame->removeEventFilter(this);
        if (e.frame && !e.frame->parent() && QCoreApplication::instance()) delete e.frame.data();
    }
}

bool WindowRegistry::live(const Entry& e) const { return e.window && e.frame && !e.closed; }

QWidget* WindowRegistry::find(std::type_index type) const {
    for (const Entry& e : entries_)
        if (e.type == type && live(e)) return e.window;
    return nullptr;
}

void WindowRegistry::add(std::type_index type, QWidget* window, WindowRole role, const QString& name,
                         const WindowHolds& holds, const WindowShows& shows, std::function<void()> follow) {
    if (!name.isEmpty() && window->objectName().isEmpty()) window->setObjectName(name);
    QWidget* frame = window;
    if (main_ && role != WindowRole::TopLevel) {
        Qt::WindowFlags flags = Qt::SubWindow;
        if (role == WindowRole::Drawing) flags |= Qt::FramelessWindowHint;
        QMdiSubWindow* sub = main_->mdi_area()->addSubWindow(window, flags);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        frame = sub;
    } else {
        if (main_) window->setParent(main_, window->windowFlags() | Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    // Entries of earlier instances of this class that are gone make room.
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == type && !e.window; }),
        entries_.end());
    entries_.push_back(Entry{type, window, frame, window->objectName(), holds, shows, std::move(follow),
                             watcher_ ? watcher_->project() : 0});
    if (watcher_) watcher_->window_loaded(window->objectName(), holds);
    frame->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &WindowRegistry::forget);
    if (frame != window && role == WindowRole::Drawing) fill_client_area(window);
}

void WindowRegistry::set_main_window(MdiMainWindow* main) {
    main_ = main;
    watcher_ = dynamic_cast<WindowWatcher*>(main);
}

bool WindowRegistry::dispatch(const QWidget* window, const QString& command) {
    if (!watcher_) return true;
    // A window the registry did not make states nothing: refused.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return window && e.window == window && live(e); });
    if (it == entries_.end()) return false;
    const Entry e = *it;
    return watcher_->command_allowed(e.name, command, e.holds, e.project);
}

void WindowRegistry::begin_command() {
    if (commands_++ == 0 && watcher_) watcher_->command_begins();
}

void WindowRegistry::end_command() {
    if (commands_ > 0 && --commands_ == 0 && watcher_) watcher_->command_ends();
}

void WindowRegistry::follow(Parts changed) {
    // A window's follow() changes no project: nothing it does follows again.
    if (following_ || changed == 0) return;
    following_ = true;
    // Each window found again by its entry: one may close while another follows.
    std::vector<QPointer<QWidget>> open;
    // A window kept from a project since replaced follows nothing of the new
    // one: its first command closes it.
    for (const Entry& e : entries_)
        if (live(e) && e.follow && (e.shows.parts & changed) != 0 && !(watcher_ && e.project != watcher_->project()))
            open.emplace_back(e.window);
    for (const QPointer<QWidget>& w : open) {
        if (!w) continue;
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.window == w; });
        if (it != entries_.end() && live(*it) && !it->closing) {
            const std::function<void()> follow = it->follow;
            follow();
        }
    }
    following_ = false;
}

const WindowShows* WindowRegistry::shows_of(const QWidget* window) const {
    for (const Entry& e : entries_)
        if (window && e.window == window) return &e.shows;
    return nullptr;
}

QString WindowRegistry::loaded_name(const QWidget* window) const {
    for (const Entry& e : entries_)
        if (window && e.window == window) return e.name;
    return {};
}

const WindowHolds* WindowRegistry::holds_of(const QWidget* window) const {
    for (const Entry& e : entries_)
        if (window && e.window == window) return &e.holds;
    return nullptr;
}

std::uint32_t WindowRegistry::loaded_on(const QWidget* window) const {
    for (const Entry& e : entries_)
        if (window && e.window == window) return e.project;
    return 0;
}

bool WindowRegistry::loaded_on_replaced_project(const QWidget* window) const {
    return watcher_ && holds_of(window) && loaded_on(window) != watcher_->project();
}

void WindowRegistry::tell_closed(Entry& e) {
    if (e.told_closed) return;
    e.told_closed = true;
    if (watcher_) watcher_->window_closed(e.name, e.holds);
}

void WindowRegistry::forget(QObject* gone) {
    for (Entry& e : entries_)
        if (e.window.isNull() || e.window.data() == gone) tell_closed(e);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.window.isNull() || e.window.data() == gone; }),
                   entries_.end());
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
    // A close that goes through hides the frame right after its close event; a
    // refused close leaves it as it was. A closed window counts as unloaded at
    // once, although it is deleted only at the next turn of the event loop.
    const QEvent::Type t = event->type();
    // A drawing raised by any way (a click on the one already active) comes
    // in front of the other drawings only.
    if (t == QEvent::ZOrderChange && main_) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (sub && sub->mdiArea() == main_->mdi_area() && (sub->windowFlags() & Qt::FramelessWindowHint) &&
            sub->isVisible())
            main_->keep_framed_windows_in_front();
    }
    if (t == QEvent::Close || t == QEvent::Hide || t == QEvent::Show) {
        for (Entry& e : entries_) {
            if (e.frame.data() != watched) continue;
            if (t == QEvent::Close) {
                e.closing = true;
                auto* sub = qobject_cast<QMdiSubWindow*>(e.frame.data());
                e.active = sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
                QPointer<QWidget> frame = e.frame;
                QTimer::singleShot(0, this, [this, frame] {
                    for (Entry& x : entries_)
                        if (x.frame == frame) x.closing = false;
                });
            } else if (t == QEvent::Hide) {
                if (e.closing) {
                    e.closed = true;
                    tell_closed(e);
                    // The active child window closed: once the command that closed
                    // it is done (it may have redrawn a drawing), the window active
                    // before it comes to the front again, not the drawing.
                    auto* sub = qobject_cast<QMdiSubWindow*>(e.frame.data());
                    const bool framed = sub && !(sub->windowFlags() & Qt::FramelessWindowHint);
                    if (framed && e.active && main_ && sub->mdiArea() == main_->mdi_area()) {
                        QPointer<MdiMainWindow> main = main_;
                        QTimer::singleShot(0, this, [main] {
                            if (main) main->front_to_last_active_window();
                        });
                    }
                }
            } else {
                e.closing = false;
                e.closed = false;
                if (e.told_closed) {
                    // Shown again after a close: loaded again, on the project now.
                    e.told_closed = false;
                    if (watcher_) {
                        e.project = watcher_->project();
                        watcher_->window_loaded(e.name, e.holds);
                    }
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowRegistry::unload(QWidget* window) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.window == window; });
    if (it == entries_.end() || !live(*it)) return true;
    QPointer<QWidget> frame = it->frame;
    const bool closed = frame->close();
    // The entry may have been forgotten meanwhile; look it up again.
    for (Entry& e : entries_) {
        if (e.frame != frame) continue;
        e.closed = closed;
        e.closing = false;
        if (closed) tell_closed(e);
    }
    return closed;
}

bool WindowRegistry::unload(const QString& name) {
    for (QWidget* w : loaded_windows())
        if (w->objectName() == name) return unload(w);
    return true;
}

bool WindowRegistry::unload_all_except(QWidget* keep) {
    bool all = true;
    for (QWidget* w : loaded_windows())
        if (w != keep && !unload(w)) all = false;
    return all;
}

QWidget* WindowRegistry::find(const QString& name) const {
    for (const Entry& e : entries_)
        if (live(e) && e.window->objectName() == name) return e.window;
    return nullptr;
}

void WindowRegistry::place(QWidget* window, const WindowPlacement& placement) {
    using Frame = WindowPlacement::Frame;
    auto* sub = qobject_cast<QMdiSubWindow*>(frame_of(window));
    switch (placement.frame) {
    case Frame::AsRole: break;
    case Frame::Fixed:
        if (sub) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint);
            sub->adjustSize();
            sub->setFixedSize(sub->sizeHint());
            sub->move(placement.left, placement.top);
        } else {
            window->move(placement.left, placement.top);
        }
        break;
    case Frame::SetUp:
        if (sub)
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        break;
    case Frame::OwnWindow: window->setWindowFlag(Qt::Window, true); break;
    }
    if (placement.escape_closes) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, window, [this, window] {
            if (QWidget* frame = frame_of(window)) frame->close();
        });
    }
}

void WindowRegistry::show(QWidget* window) {
    QWidget* frame = frame_of(window);
    if (frame && frame != window) frame->show();
    window->show();
    bring_to_front(window);
}

void WindowRegistry::bring_to_front(QWidget* window) {
    QWidget* frame = frame_of(window);
    if (!frame) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (!sub->isVisible()) sub->show();
        sub->raise();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        if (main_ && sub->mdiArea() == main_->mdi_area() && (sub->windowFlags() & Qt::FramelessWindowHint))
            main_->keep_framed_windows_in_front();
    } else {
        frame->raise();
        frame->activateWindow();
    }
}

QList<QWidget*> WindowRegistry::loaded_windows() const {
    QList<QWidget*> out;
    for (const Entry& e : entries_)
        if (live(e)) out << e.window.data();
    return out;
}

QStringList WindowRegistry::loaded_names() const {
    QStringList out;
    for (QWidget* w : loaded_windows()) out << w->objectName();
    return out;
}

QWidget* WindowRegistry::frame_of(QWidget* window) const {
    for (const Entry& e : entries_)
        if (e.window == window) return e.frame;
    return window;
}

void WindowRegistry::fill_client_area(QWidget* window) {
    QWidget* frame = frame_of(window);
    if (!frame) frame = window;
    if (main_ && frame->parentWidget()) {
        frame->move(0, 0);
        frame->resize(main_->mdi_area()->viewport()->size());
    }
}

namespace {
WindowRegistry* installed_registry = nullptr;
}

void install_window_registry(WindowRegistry* registry) { installed_registry = registry; }

WindowRegistry& windows() {
    // Made on first use and kept to the end of the process, so that no window
    // outlives the registry that knows it.
    if (!installed_registry) installed_registry = new WindowRegistry();
    return *installed_registry;
}

}  // namespace vek
