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
//              static constexpr const char* kName = window_names::kMaterialEditor;
//              // Its controls' names, once, for the code and the tests:
//              static constexpr const char* kContinue = "continue";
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
//      closed; the constructor needs neither a parent nor a name. The name is
//      one of model/window_names.h: the<W>() does not compile for a class
//      without a name, or with a name that is not the name of a window of the
//      program.
//
//      A window that fills itself from the project (its load()) says how it is
//      framed and when it is shown:
//              static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
//              void load();
//      and may run a step each time it is opened (opened()), or when it was open
//      already (reopened()).
//
//   2. Reach it only through the registry; keep no pointer to it:
//          windows().open<VEK_MAT>(st);          // made if need be (st passed to the
//                                                // constructor), framed, shown and
//                                                // loaded; to the front when open
//          windows().show<W>(...);               // made if need be, shown, to the front
//          windows().the<VEK_MAT>(st);           // the instance, made if need be
//          windows().find<VEK_MAT>()             // the instance, or null; never makes it
//          windows().loaded<VEK_MAT>()           // loaded now?
//          windows().bring_to_front<VEK_MAT>()   // when loaded (else null); never makes it
//          windows().unload<VEK_MAT>()           // close it (the window may refuse)
//      A question about a window (its caption, a control) asks find<W>() and
//      never makes the window. A window that acts on another one finds it here
//      each time.
//
//   3. Menu items open it through the main window: the area that owns the window
//      gives the main window an opener (WindowOpeners::set_window_opener,
//      platform/ui/window_openers.h), which calls windows().open<W>(...) or
//      windows().show<W>(...). The drawing windows the core reaches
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
//
//   6. Every window states, as part of its type, what it holds of the project
//      from its load to its close (model/project_holds.h, WindowHolds):
//          static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
//      or that it holds nothing and why (holds_nothing(kOnlyShows)). the<W>()
//      does not compile for a class without it. The registry keeps the
//      statement and the project each window was loaded on, tells the
//      watcher at the load and the close (the one path where a copy's hold is
//      declared and released), and hands both to the gate: each command that
//      may change the project is connected through gated(this, "name", ...),
//      where a running solution or search refuses it and a window loaded on a
//      project since replaced is closed. A window the registry did not make
//      is refused there.
//
//   7. Every window also states what it shows of the project and keeps
//      (model/project_holds.h, WindowShows), the same as the inventory says
//      for its holder:
//          static constexpr WindowShows kShows = shows(kPartForces);
//      or that it keeps nothing of it (shows_afresh(kDrawnAfresh)). A window
//      that keeps something has a follow(): each value its user left as shown
//      takes the project's value now. the<W>() does not compile without the
//      statement, with one the inventory does not agree with, or without
//      follow(). The registry has a window follow when it is opened again
//      from its menu (open<W>()), and every open window whose parts a command
//      changed at the end of that command (gated() and the main window's menu
//      commands run as commands: RunningCommand; the watcher tells which
//      parts changed).
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/project_holds.h"
#include "model/window_names.h"

namespace vek {

// A window class states what it holds of the project (model/project_holds.h).
template <class W>
concept StatesWhatItHolds = requires {
    { W::kHolds } -> std::convertible_to<WindowHolds>;
};
// A window class states what it shows of the project and keeps
// (model/project_holds.h).
template <class W>
concept StatesWhatItShows = requires {
    { W::kShows } -> std::convertible_to<WindowShows>;
};
// What a window of the inventory states it shows is what the inventory says
// its holder's window shows; a window that holds nothing keeps nothing of what
// it shows.
template <class W>
constexpr bool shows_as_the_inventory_says() {
    if constexpr (W::kHolds.holds_something()) return W::kShows.parts == shown_by(W::kHolds.holder);
    else return !W::kShows.keeps_something();
}
// A window that keeps something of what it shows follows the project.
template <class W>
concept FollowsWhatItKeeps = !W::kShows.keeps_something() || requires(W & w) {
    w.follow();
};
// A window class is named by one of the program's window names
// (model/window_names.h).
template <class W>
concept NamedAsAWindowOfTheProgram = requires {
    { W::kName } -> std::convertible_to<const char*>;
    requires window_names::is_window_name(W::kName);
};

enum class WindowRole { TopLevel, MdiChild, Drawing };

// How open<W>() frames a window it makes and when it shows it. A class declares
// its own as kPlacement; without one it stands as its role puts it and is shown
// before its load.
struct WindowPlacement {
    enum class Frame : std::uint8_t {
        AsRole,     // as its role puts it
        Fixed,      // a child framed with a title bar, its system menu and a close box
                    // (drawn only beside the system menu), of its own fixed size, at
                    // (left, top) of the client area
        SetUp,      // a child framed with a title bar, its system menu and a close box
                    // only; it places itself when it loads
        OwnWindow,  // a window of its own
    };
    enum class Show : std::uint8_t {
        BeforeLoad,  // shown and brought to the front, then loaded
        ByLoad,      // its load shows it
        AfterLoad,   // loaded, then shown
    };
    Frame frame = Frame::AsRole;
    int left = 0, top = 0;  // pixels, for the fixed frames
    Show show = Show::BeforeLoad;
    bool escape_closes = false;  // Escape typed in it closes it as its close box does
};

// What the program follows of its windows: each window's load and close (a
// window that copies part of the project holds it from one to the other), and
// each command a window runs (the one gate where a running solution or search
// refuses a window's change). The main window is the watcher when it is one.
class WindowWatcher {
public:
    virtual ~WindowWatcher() = default;
    virtual void window_loaded(const QString& name, const WindowHolds& holds) = 0;
    virtual void window_closed(const QString& name, const WindowHolds& holds) = 0;
    // The project in memory now (its generation): a window remembers the one
    // it was loaded on.
    virtual std::uint32_t project() const = 0;
    // False, after telling the user, when the command may not run now: a
    // window that states what it holds, loaded on project `loaded_on`.
    virtual bool command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                                 std::uint32_t loaded_on) = 0;
    // A command begins, and ends (the outermost of commands run one inside
    // another): at its end the watcher has the registry's open windows follow
    // the parts of the project the command changed (WindowRegistry::follow).
    virtual void command_begins() {}
    virtual void command_ends() {}
    // A command of `window` let through runs now, and is over (run_command).
    virtual void command_begun(const QString& window, const QString& command) = 0;
    virtual void command_done(const QString& window, const QString& command) = 0;
};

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
    // The framed child windows on display (the data and set-up windows) over
    // every drawing, in the order they stand among themselves: a drawing that
    // comes to the front (drawn, raised by the program, activated by a click)
    // comes in front of the other drawings only, and never hides a window left
    // open. The registry and the client area call it; the active window stays
    // what it is.
    void keep_framed_windows_in_front();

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
    bool keeping_in_front_ = false;
};

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    void set_main_window(MdiMainWindow* main);
    void set_watcher(WindowWatcher* watcher) { watcher_ = watcher; }
    WindowWatcher* watcher() const { return watcher_; }

    // The gate every window command passes: true when the command of `window`
    // may run now (the watcher asked; always without one).
    bool dispatch(const QWidget* window, const QString& command);
    // Runs `f` as the command of `window` when the gate lets it through, and
    // tells the watcher when it begins and when it is over (whatever `f` did
    // to the window meanwhile). False when it was refused.
    template <class F>
    bool run_command(const QWidget* window, const QString& command, F&& f) {
        if (!dispatch(window, command)) return false;
        // A command of the program (begin_command, end_command) that the
        // watcher is told of as the window's.
        struct Ends {
            WindowRegistry* registry;
            ~Ends() { registry->end_command(); }
        };
        begin_command();
        const Ends ends{this};
        const CommandUnderWay under_way(watcher_, loaded_name(window), command);
        f();
        return true;
    }
    MdiMainWindow* main_window() const { return main_; }

    // The instance, loaded (made with `args`, not shown) when it is not.
    template <class W, class... Args>
    W& the(Args&&... args) {
        static_assert(StatesWhatItHolds<W>,
                      "a window states what it holds of the project: static constexpr WindowHolds kHolds");
        static_assert(NamedAsAWindowOfTheProgram<W>,
                      "a window is named by model/window_names.h: static constexpr const char* kName = "
                      "window_names::k...");
        static_assert(StatesWhatItShows<W>,
                      "a window states what it shows of the project: static constexpr WindowShows kShows");
        static_assert(shows_as_the_inventory_says<W>(),
                      "a window shows what the inventory says its holder's window shows (shown_by)");
        static_assert(FollowsWhatItKeeps<W>, "a window that keeps what it shows follows the project: void follow()");
        if (W* w = find<W>()) return *w;
        W* w = new W(std::forward<Args>(args)...);
        std::function<void()> follow;
        if constexpr (W::kShows.keeps_something()) follow = [w] { w->follow(); };
        add(std::type_index(typeid(W)), w, role_of<W>(), name_of<W>(), W::kHolds, W::kShows, std::move(follow));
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
    // Opens a window that loads itself (its load() fills it from the project) as
    // a menu item does. Loaded already: shown and brought to the front, its
    // reopened() run when it has one (nothing is made or loaded again), and it
    // follows the project (what it shows is the project as it is now, what its
    // user typed kept). Otherwise made with `args`, framed by W::kPlacement,
    // shown and loaded in the order it says. Either way its opened() runs last
    // when it has one.
    template <class W, class... Args>
    W& open(Args&&... args) {
        if (W* w = find<W>()) {
            show(w);
            if constexpr (requires { w->reopened(); }) w->reopened();
            if constexpr (W::kShows.keeps_something()) w->follow();
            if constexpr (requires { w->opened(); }) w->opened();
            return *w;
        }
        constexpr WindowPlacement placement = placement_of<W>();
        W& w = the<W>(std::forward<Args>(args)...);
        place(&w, placement);
        if (placement.show == WindowPlacement::Show::BeforeLoad) show(&w);
        w.load();
        if (placement.show == WindowPlacement::Show::AfterLoad) w.show();
        if constexpr (requires { w.opened(); }) w.opened();
        return w;
    }
    // The window, raised and made the active one, when it is loaded; null when it
    // is not (nothing is made).
    template <class W>
    W* bring_to_front() {
        W* w = find<W>();
        if (w) bring_to_front(w);
        return w;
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
    // Raises a loaded window and makes it the active one. A drawing (a
    // frameless child filling the client area) comes in front of the other
    // drawings; the framed child windows open stay over it.
    void bring_to_front(QWidget* window);
    // Closes every loaded window but `keep`; false when one refused.
    bool unload_all_except(QWidget* keep = nullptr);

    // A command of the program runs (a menu command, a window's command
    // through gated()): from its beginning to its end (the outermost one when
    // one runs inside another), the watcher is told, and at the end every open
    // window that shows a part the command changed follows the project.
    void begin_command();
    void end_command();
    // Every open window that keeps a part of `changed` follows the project
    // (the watcher tells, at the end of a command).
    void follow(Parts changed);

    // What a loaded window states it holds, and the project it was loaded on;
    // null and 0 for a window the registry did not make.
    const WindowHolds* holds_of(const QWidget* window) const;
    // What a loaded window states it shows; null for a window the registry
    // did not make.
    const WindowShows* shows_of(const QWidget* window) const;
    std::uint32_t loaded_on(const QWidget* window) const;
    // Whether the loaded window was loaded on a project since replaced.
    bool loaded_on_replaced_project(const QWidget* window) const;

    // The loaded windows in the order they were loaded, and their names.
    QList<QWidget*> loaded_windows() const;
    QStringList loaded_names() const;
    // The frame the window lives in: its MDI sub-window, or the window itself.
    QWidget* frame_of(QWidget* window) const;

    // Puts a window's frame over the whole client area of the main window.
    void fill_client_area(QWidget* window);
    // Frames a loaded window as `placement` says (open<W>() does it).
    void place(QWidget* window, const WindowPlacement& placement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        std::type_index type;
        QPointer<QWidget> window;
        QPointer<QWidget> frame;
        QString name;
        WindowHolds holds;             // as its class states it
        WindowShows shows;             // as its class states it
        std::function<void()> follow;  // its follow(), for a window that keeps what it shows
        std::uint32_t project = 0;     // the project it was loaded on
        bool closing = false;          // its close event is being handled
        bool closed = false;           // closed, deleted at the next turn of the event loop
        bool told_closed = false;      // the watcher was told it closed
        bool active = false;           // the active child window when its close began
    };

    template <class W>
    static constexpr WindowRole role_of() {
        if constexpr (requires { W::kRole; }) return W::kRole;
        else return WindowRole::TopLevel;
    }
    template <class W>
    static constexpr WindowPlacement placement_of() {
        if constexpr (requires { W::kPlacement; }) return W::kPlacement;
        else return WindowPlacement{};
    }
    template <class W>
    static QString name_of() {
        return QString::fromLatin1(W::kName);
    }

    // Tells the watcher of a command from its start to its end.
    class CommandUnderWay {
    public:
        CommandUnderWay(WindowWatcher* watcher, QString window, QString command)
            : watcher_(watcher), window_(std::move(window)), command_(std::move(command)) {
            if (watcher_) watcher_->command_begun(window_, command_);
        }
        ~CommandUnderWay() {
            if (watcher_) watcher_->command_done(window_, command_);
        }
        CommandUnderWay(const CommandUnderWay&) = delete;
        CommandUnderWay& operator=(const CommandUnderWay&) = delete;

    private:
        WindowWatcher* watcher_;
        QString window_, command_;
    };
    // The name a loaded window was made under ("" for one the registry did not make).
    QString loaded_name(const QWidget* window) const;

    QWidget* find(std::type_index type) const;
    void add(std::type_index type, QWidget* window, WindowRole role, const QString& name, const WindowHolds& holds,
             const WindowShows& shows, std::function<void()> follow);
    bool live(const Entry& e) const;
    void forget(QObject* gone);
    void tell_closed(Entry& e);

    std::vector<Entry> entries_;
    QPointer<MdiMainWindow> main_;
    WindowWatcher* watcher_ = nullptr;
    int commands_ = 0;        // commands running, one inside another
    bool following_ = false;  // windows are following the project
};

// The program's registry: the one installed by the program, or one made on first
// use.
WindowRegistry& windows();
void install_window_registry(WindowRegistry* registry);

template <class W, class... Args>
W& the(Args&&... args) {
    return windows().the<W>(std::forward<Args>(args)...);
}

// A command of the program from its beginning to its end
// (WindowRegistry::begin_command, end_command).
class RunningCommand {
public:
    explicit RunningCommand(WindowRegistry& registry) : registry_(registry) { registry_.begin_command(); }
    ~RunningCommand() { registry_.end_command(); }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    WindowRegistry& registry_;
};

// A window's command, for connect(): runs `f` when the registry's gate lets
// the command of `window` through, as a command of the program (the open
// windows that show what it changed follow the project at its end). Every
// handler of a window that keeps a copy of the project is connected through it:
//     connect(item, &QAction::triggered, this, gated(this, "continue", [this] { ... }));
template <class F>
auto gated(QWidget* window, const char* command, F f) {
    return [window, command = QString::fromLatin1(command), f = std::move(f)]() mutable {
        windows().run_command(window, command, f);
    };
}

}  // namespace vek
