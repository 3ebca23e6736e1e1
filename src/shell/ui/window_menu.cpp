#include "shell/ui/window_menu.h"

#include <QAction>
#include <QChildEvent>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

namespace vek {

namespace {

// A window's caption as the Window menu lists it. A window that has no caption of
// its own (or only its program name, which means nothing to a user) is listed by
// what it shows.
QString window_list_caption(const QWidget* w) {
    static const struct {
        const char* name;
        const char* caption;
    } kListed[] = {
        {window_names::kSectionEditor, "Cross-section Editor"},
        {window_names::kSearchPicture, "Search Picture"},
        {window_names::kSectionView, "Section View"},
        {window_names::kIsometry, "Isometry"},
        {window_names::kXray, "X-ray"},
        {window_names::kSolution, "Solution"},
    };
    const QString title = w->windowTitle().trimmed();
    const QString name = w->objectName();
    if (!title.isEmpty() && title != name) return w->windowTitle();
    for (const auto& l : kListed)
        if (name == QLatin1String(l.name)) return QString::fromLatin1(l.caption);
    return title.isEmpty() ? name : title;
}

}  // namespace

WindowMenu::WindowMenu(QMainWindow* main, QMdiArea* area, QMenu* menu)
    : QObject(main), main_(main), area_(area), menu_(menu) {
    connect(menu_, &QMenu::aboutToShow, this, &WindowMenu::rebuild);
    // The list follows the windows as they come, go and take turns, so that the
    // menu holds it before it opens: a menu bar may not open a menu that is
    // empty, and then would never ask for its items.
    connect(area_, &QMdiArea::subWindowActivated, this, &WindowMenu::rebuild);
    area_->viewport()->installEventFilter(this);
}

WindowMenu::~WindowMenu() {
    disconnect(area_, nullptr, this, nullptr);
    area_->viewport()->removeEventFilter(this);
    for (QMdiSubWindow* sub : area_->subWindowList()) sub->removeEventFilter(this);
}

// The open child windows, the active one checked.
void WindowMenu::rebuild() {
    menu_->clear();
    int n = 0;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->widget()) continue;
        const QString title = window_list_caption(sub->widget());
        QAction* a = menu_->addAction(QString("&%1 %2").arg(++n).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == area_->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        QMdiArea* area = area_;
        connect(a, &QAction::triggered, this, [area, target] {
            if (target) area->setActiveSubWindow(target);
        });
    }
    // Then the windows of their own the program has on screen (the search
    // progress and summary, the solution printout, the warning list, Help).
    for (QWidget* w : windows().loaded_windows()) {
        if (w == main_ || !w->isWindow() || !w->isVisible()) continue;
        QAction* a = menu_->addAction(QString("&%1 %2").arg(++n).arg(window_list_caption(w)));
        a->setCheckable(true);
        a->setChecked(w->isActiveWindow());
        QPointer<QWidget> target = w;
        connect(a, &QAction::triggered, this, [target] {
            if (target) windows().show(target);
        });
    }
    // Never empty: a menu bar that was asked to open an empty menu may not open
    // that menu again, even once it has items.
    if (n == 0) menu_->addAction(kNoWindowOpen)->setEnabled(false);
}

// The child windows of the client area are children of its viewport: each one is
// followed as it comes, goes and is captioned anew, and the menu follows once the
// command at work is done.
bool WindowMenu::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    bool changed = false;
    if (watched == area_->viewport()) {
        if (t == QEvent::ChildAdded || t == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(e)->child();
            if (t == QEvent::ChildAdded && qobject_cast<QMdiSubWindow*>(child)) child->installEventFilter(this);
            changed = true;
        }
    } else if (qobject_cast<QMdiSubWindow*>(watched)) {
        changed = t == QEvent::Show || t == QEvent::Hide || t == QEvent::WindowTitleChange;
    }
    if (changed && !pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            rebuild();
        });
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace vek
