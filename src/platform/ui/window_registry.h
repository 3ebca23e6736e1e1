#pragma once
// The program's windows: one instance per window class, made on first use,
// unloaded (closed and deleted) when closed, and made anew by the next use. Every
// one-instance window of the program is made, found, brought to the front and
// unloaded here, and nowhere else.
//
// How to add a window (the pattern every window follows):
//
//   1. One class per window, named as the program names the window, in the ui/
//      folder of its area. It declares where it lives and its name:
//          class VEK_MAT : public QWidget {
//          public:
//              static constexpr WindowRole kRole = WindowRole::MdiChild;
//              static constexpr const char* kName = "VEK_MAT";
//              // Its controls' names, once, for the code and the tests:
//              static constexpr const char* kSave = "Command1";
//              explicit VEK_MAT(State& st, QWidget* parent = nullptr);
//          };
//      Control names are named once: names that only the window and its tests
//      use are constants of the class (as above); names that the core also uses
//      through the views port live in the core header beside the routines that
//      drive the window (render/section_window.h: kPicSectionScroll, ...).
//      Shared look (element names "Label3(2)", backgrounds, read-out labels) is
//      in platform/ui/window_look.h, twips and centring in platform/ui/twips.h.
//      Drawing windows are frameless children of the main window that fill its
//      client area (DrawingWindow, render/ui); MdiChild windows are framed
//      children; TopLevel windows (the default) are windows of their own, owned
//      by the main window. Without a main window every window is a window of its
//      own. The registry names the window (kName) and makes it delete itself when
//      closed; the constructor needs neither a parent nor a name.
//
//   2. Reach it only through the registry; keep no pointer to it:
//          windows().show<VEK_MAT>(st);          // made if need be (st passed to the
//                                                // constructor), shown, to the front
//          windows().the<VEK_MAT>(st);           // the instance, made if need be
//          windows().find<VEK_MAT>()             // the instance, or null; never makes it
//          windows().loaded<VEK_MAT>()           // loaded now?
//          windows().bring_to_front<VEK_MAT>()   // when loaded; never makes it
//          windows().unload<VEK_MAT>()           // close it (the window may refuse)
//      A question about a window (its caption, a control) asks find<W>() and
//      never makes the window. A window that acts on another one finds it here
//      each time.
//
//   3. Menu items open it through the main window: the area that owns the window
//      gives the main window an opener (vek_AMain::set_window_opener), which
//      calls windows().show<W>(...). The drawing windows the core reaches
//      through its views port are made known to the port at start-up
//      (ProgramViews::register_window<W>(ViewWindow), in
//      shell/ui/program_windows.cpp); the core then reaches them by ViewWindow.
//
//   4. The main window closes the others, newest first, from the registry's load
//      order (loaded_windows()); a window needs no code of its own for that.
//
//   5. Tests reach the window the same way (windows().find<W>()), drive its
//      controls by the same name constants, and run with a registry of their own per
//      test (the window test programs install one).
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vek {

enum class WindowRole { TopLevel, MdiChild, Drawing };

// The main window: the parent of the child windows, which live in its MDI area.
// Made, it becomes the main window of the program's registry (windows()).
class MdiMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiMainWindow(QWidget* parent = nullptr);
    ~MdiMainWindow() override;
    QMdiArea* mdi_area() const { return area_; }
    // Puts in front, and makes active, the child window active last that is not
    // a drawing (the drawings fill the client area and would hide the others);
    // false, changing nothing, when only drawings are open.
    bool front_to_last_active_window();

protected:
    // The child window active when the main window went out of use (a dialog,
    // a window of its own) is the active one again when it comes back, whatever
    // the client area would pick by itself.
    bool event(QEvent* event) override;

private:
    QMdiArea* area_;
    QPointer<QMdiSubWindow> active_when_left_;
    QPointer<QMdiSubWindow> left_from_;  // the active child when it went out of use
    bool left_from_set_ = false;         // there was one
    bool left_ = false;
};

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    void set_main_window(MdiMainWindow* main) { main_ = main; }
    MdiMainWindow* main_window() const { return main_; }

    // The instance, loaded (made with `args`, not shown) when it is not.
    template <class W, class... Args>
    W& the(Args&&... args) {
        if (W* w = find<W>()) return *w;
        W* w = new W(std::forward<Args>(args)...);
        add(std::type_index(typeid(W)), w, role_of<W>(), name_of<W>());
        return *w;
    }
    // The instance (loaded when it is not), shown without blocking and brought to
    // the front.
    template <class W, class... Args>
    W& show(Args&&... args) {
        W& w = the<W>(std::forward<Args>(args)...);
        show(&w);
        return w;
    }
    // Brings the window to the front when it is loaded; false when it is not
    // (nothing is made).
    template <class W>
    bool bring_to_front() {
        W* w = find<W>();
        if (w) bring_to_front(w);
        return w != nullptr;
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
    // The loaded window of that name, or null.
    QWidget* find(const QString& name) const;
    // Shows a loaded window (its frame too) and brings it to the front.
    void show(QWidget* window);
    // Raises a loaded window and makes it the active one.
    void bring_to_front(QWidget* window);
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
        bool active = false;   // the active child window when its close began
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

template <class W, class... Args>
W& the(Args&&... args) {
    return windows().the<W>(std::forward<Args>(args)...);
}

}  // namespace vek
