/*
 * Builds the main window's menu bar from the menu table in one pass, then keeps each item's
 * enabled state. Every menu and item is filed by name in menus_ and items_, which later table
 * entries, item() and menu() look up. An item's enabled state combines two maps: rules_, set
 * through set_rule and set_rules, and needs_, the window an item opens, which counts only once
 * set_window_opener has given that window; apply_enabled recomputes it for one name whenever
 * either changes.
 */
#include "shell/ui/main_menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <utility>

#include "platform/ui/window_look.h"

namespace vek {

namespace {

// The name of an entry's item: an array's first element.
QString entry_item(const MenuCommand& e) { return e.array ? element_name(e.id, 0) : QString::fromLatin1(e.id); }

}  // namespace

MainMenuBar::MainMenuBar(QMenuBar* bar, Run run, QObject* parent) : QObject(parent), bar_(bar), run_(std::move(run)) {
    for (const MenuCommand* e = menu_bar_entries(); e != menu_bar_entries() + menu_bar_entry_count(); ++e) {
        // The parent menu is looked up among the menus built so far, so a menu's entry must come
        // before the entries placed in it; with no menu field, in is null, which add_menu takes to
        // mean the bar.
        QMenu* in = e->menu ? menus_.value(e->menu, nullptr) : nullptr;
        switch (e->entry) {
        case MenuEntry::Menu: add_menu(in, e->id, QString::fromLatin1(e->caption)); break;
        case MenuEntry::Separator: in->addSeparator()->setObjectName(e->id); break;
        case MenuEntry::Spacer: {
            // The blank that sets the method menu apart from the others.
            QAction* spacer = bar_->addAction(QString(61, ' '));
            spacer->setObjectName(e->id);
            spacer->setEnabled(false);
            items_.insert(e->id, spacer);
            break;
        }
        case MenuEntry::Command: {
            const QStringList captions =
                e->array ? QString::fromLatin1(e->caption).split('|') : QStringList{QString::fromLatin1(e->caption)};
            for (int i = 0; i < captions.size(); ++i) {
                const QString name = e->array ? element_name(e->id, i) : QString::fromLatin1(e->id);
                QAction* a = add_item(in, name, captions[i], QString::fromLatin1(e->key));
                if ((e->look & kHidden) || i > 0) a->setVisible(false);
                if (e->look & kChecked) {
                    a->setCheckable(true);
                    a->setChecked(true);
                }
                if (e->needs & kStartsOff) rules_.insert(name, false);
                if (e->window) needs_.insert(name, e->window);
            }
            break;
        }
        }
    }
    // Run once everything exists: an item that needs a window starts disabled because no opener is
    // registered yet, and a kStartsOff item starts disabled by its rule.
    for (auto it = needs_.cbegin(); it != needs_.cend(); ++it) apply_enabled(it.key());
    for (auto it = rules_.cbegin(); it != rules_.cend(); ++it) apply_enabled(it.key());
}

QMenu* MainMenuBar::add_menu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : bar_->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    items_.insert(name, m->menuAction());
    return m;
}

QAction* MainMenuBar::add_item(QMenu* parent, const QString& name, const QString& caption, const QString& key) {
    QAction* a = parent->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
    items_.insert(name, a);
    // name is captured by value, so each action hands run_ its own name, element index included.
    connect(a, &QAction::triggered, this, [this, name] { run_(name); });
    return a;
}

QAction* MainMenuBar::add_element(QMenu* menu, const char* array, int index, const QString& caption) {
    return add_item(menu, element_name(array, index), caption);
}

void MainMenuBar::remove_element(const QString& name) {
    // take drops the name from items_ before the action is deleted, so item() cannot return it
    // afterwards; an unknown name does nothing.
    if (QAction* a = items_.take(name)) delete a;
}

QAction* MainMenuBar::item(const QString& name) const { return items_.value(name, nullptr); }

QMenu* MainMenuBar::menu(const QString& name) const { return menus_.value(name, nullptr); }

void MainMenuBar::set_rule(const QString& name, bool enabled) {
    rules_.insert(name, enabled);
    apply_enabled(name);
}

void MainMenuBar::set_rules(Needs needs, bool enabled) {
    for (const MenuCommand* e = menu_bar_entries(); e != menu_bar_entries() + menu_bar_entry_count(); ++e)
        if (e->needs & needs) set_rule(entry_item(*e), enabled);
}

void MainMenuBar::apply_enabled(const QString& name) {
    QAction* a = item(name);
    if (!a) return;
    // No rule counts as allowed and no need as present; an item needing a window without an opener
    // stays disabled even after set_rule(name, true).
    const bool rule = rules_.value(name, true);
    const auto need = needs_.constFind(name);
    const bool present = need == needs_.cend() || openers_.contains(need.value());
    a->setEnabled(rule && present);
}

void MainMenuBar::set_window_opener(const QString& window, std::function<void()> open) {
    openers_.insert(window, std::move(open));
    for (auto it = needs_.cbegin(); it != needs_.cend(); ++it)
        if (it.value() == window) apply_enabled(it.key());
}

const std::function<void()>* MainMenuBar::opener(const QString& window) const {
    const auto it = openers_.constFind(window);
    return it == openers_.cend() ? nullptr : &it.value();
}

}  // namespace vek
