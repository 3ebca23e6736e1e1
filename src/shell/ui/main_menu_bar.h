#pragma once
// The main window's menu bar, made from the menu table (shell/menu_commands.h):
// every menu, item and separator in the table's order, with its caption, key
// and first look, and the rules that enable them.
//
// An item is enabled when its rule says so (the main window's port sets the
// rules: set_rule for one item, set_rules for every entry of a need) and, for
// an item that opens a window of another part of the program, once that window
// is given (set_window_opener). A click on an item hands its name to the gate.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "shell/menu_commands.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vek {

class MainMenuBar : public QObject {
public:
    using Run = std::function<void(const QString& item)>;

    // Builds every entry of the table on `bar`; a click on an item calls `run`.
    MainMenuBar(QMenuBar* bar, Run run, QObject* parent = nullptr);

    // An item (a submenu by its menu action) or a menu by its name; null when
    // there is none.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;

    void set_rule(const QString& name, bool enabled);
    // The rule of every entry that has one of `needs`.
    void set_rules(Needs needs, bool enabled);

    // The window of another part of the program: the items that open it are
    // enabled by their rules from now on.
    void set_window_opener(const QString& window, std::function<void()> open);
    bool has_window(const QString& window) const { return openers_.contains(window); }
    // Its opener, or null when it has none.
    const std::function<void()>* opener(const QString& window) const;

    // An element of an array made at run time (the surface items), and one
    // taken away again.
    QAction* add_element(QMenu* menu, const char* array, int index, const QString& caption);
    void remove_element(const QString& name);

private:
    QMenu* add_menu(QMenu* parent, const QString& name, const QString& caption);
    QAction* add_item(QMenu* parent, const QString& name, const QString& caption, const QString& key = {});
    void apply_enabled(const QString& name);

    QMenuBar* bar_;
    Run run_;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, bool> rules_;     // enabled by the menu rules
    QHash<QString, QString> needs_;  // item -> the window it opens
    QHash<QString, std::function<void()>> openers_;
};

}  // namespace vek
