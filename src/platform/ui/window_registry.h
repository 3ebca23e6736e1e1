#pragma once
// The program's windows: one instance per window class, created on first use,
// unloaded (closed and deleted) when closed, and created anew by the next use.
//
//     windows().the<vek_pic>()            // the instance, loaded if need be
//     windows().loaded<vek_pic>()         // loaded now?
//     windows().unload<vek_pic>()         // close it (the window may refuse)
//
// A window class is a QWidget with a default constructor. It may declare
//     static constexpr WindowRole kRole = WindowRole::Drawing;   // where it lives
//     static constexpr const char* kName = "vek_pic";            // its name
// Drawing windows are frameless children of the main window that fill its client
// area; MdiChild windows are framed children; TopLevel windows (the default) are
// windows of their own, owned by the main window. Without a main window every
// window is a window of its own.
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace vek {

enum class WindowRole { TopLevel, MdiChild, Drawing };

// The main window: the parent of the child windows, which live in its MDI area.
class MdiMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiMainWindow(QWidget* parent = nullptr);
    QMdiArea* mdi_area() const { return area_; }

private:
    QMdiArea* area_;
};

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    void set_main_window(MdiMainWindow* main) { main_ = main; }
    MdiMainWindow* main_window() const { return main_; }

    template <class W>
    W& the() {
        if (W* w = find<W>()) return *w;
        W* w = new W();
        add(std::type_index(typeid(W)), w, role_of<W>(), name_of<W>());
        return *w;
    }
    // Takes a window that its owner made (one that needs more than a default
    // constructor) as the instance of its class: placed, named and unloaded like
    // the windows that the<W>() makes.
    template <class W>
    W& adopt(W* window) {
        add(std::type_index(typeid(W)), window, role_of<W>(), name_of<W>());
        return *window;
    }
    template <class W>
    W* find() const {
        return static_cast<W*>(find(std::type_index(typeid(W))));
    }
    template <class W>
    bool loaded() const {
        return find<W>() != nullptr;
    }
    // Closes the window; false when it refused to close (it stays loaded).
    template <class W>
    bool unload() {
        W* w = find<W>();
        return w ? unload(w) : true;
    }
    bool unload(QWidget* window);
    bool unload(const QString& name);
    // Closes every loaded window but `keep`; false when one refused.
    bool unload_all_except(QWidget* keep = nullptr);

    // The loaded windows in the order they were loaded, and their names.
    QList<QWidget*> loaded_windows() const;
    QStringList loaded_names() const;
    // The frame the window lives in: its MDI sub-window, or the window itself.
    QWidget* frame_of(QWidget* window) const;

    // Puts a window's frame over the whole client area of the main window.
    void fill_client_area(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        std::type_index type;
        QPointer<QWidget> window;
        QPointer<QWidget> frame;
        QString name;
        bool closing = false;  // its close event is being handled
        bool closed = false;   // closed, deleted at the next turn of the event loop
    };

    template <class W>
    static constexpr WindowRole role_of() {
        if constexpr (requires { W::kRole; })
            return W::kRole;
        else
            return WindowRole::TopLevel;
    }
    template <class W>
    static QString name_of() {
        if constexpr (requires { W::kName; })
            return QString::fromLatin1(W::kName);
        else
            return QString();
    }

    QWidget* find(std::type_index type) const;
    void add(std::type_index type, QWidget* window, WindowRole role, const QString& name);
    bool live(const Entry& e) const;
    void forget(QObject* gone);

    std::vector<Entry> entries_;
    QPointer<MdiMainWindow> main_;
};

// The program's registry: the one installed by the program, or one made on first
// use.
WindowRegistry& windows();
void install_window_registry(WindowRegistry* registry);

template <class W>
W& the() {
    return windows().the<W>();
}

}  // namespace vek
