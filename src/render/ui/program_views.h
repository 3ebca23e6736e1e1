#pragma once
// The drawing windows of the running program behind the views port. Each window
// is a class of its own that the window registry makes on its first use (a
// picture asked for, a caption or a control set, shown, raised) as a frameless
// child of the main window's area that fills the area, and makes again after it
// was closed. Reading a caption or a control never makes the window.
//
// The port knows a window by the class registered for it at start-up:
//     ProgramViews views(*st, main.mdi_area());
//     register_drawing_windows(views);     // shell/ui/program_windows.h
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "platform/ui/window_registry.h"
#include "render/view_port.h"

class QMdiArea;
class QMdiSubWindow;

namespace vek {

struct State;
class DrawingWindow;
class vek_pic;

class ProgramViews : public QObject, public ViewPort {
    Q_OBJECT
public:
    ProgramViews(State& st, QMdiArea* area);
    ~ProgramViews() override;

    // The window class W (a DrawingWindow with kName and kRole) stands for `w`:
    // the registry makes it, with this project, on first use.
    template <class W>
    void register_window(ViewWindow w) {
        kinds_[w] = Kind{[this]() -> DrawingWindow* { return &windows().the<W>(st_); },
                         []() -> DrawingWindow* { return windows().find<W>(); }};
    }

    // The drawings behind the redraw requests of the port: the plan, and by default
    // the section and isometry routines of the drawing core (which the program may
    // replace).
    std::function<void()> longitudinal_section;
    std::function<void()> lateral_section;
    std::function<void(int)> isometry;

    void draw_longitudinal_section() override;
    void draw_lateral_section() override;
    void draw_plan_view() override;
    void draw_isometry(int surface) override;
    void unload_window(const std::string& name) override;
    bool named_window_loaded(const std::string& name) override;

    bool window_loaded(ViewWindow w) override;
    bool window_visible(ViewWindow w) override;
    Canvas* canvas(ViewWindow w) override;
    void show_window(ViewWindow w) override;
    void bring_to_front(ViewWindow w) override;
    void set_window_caption(ViewWindow w, const std::string& caption) override;
    std::string window_caption(ViewWindow w) override;
    void set_control_visible(ViewWindow w, const std::string& control, bool visible) override;
    bool control_visible(ViewWindow w, const std::string& control) override;
    void set_control_text(ViewWindow w, const std::string& control, const std::string& text) override;
    std::string control_text(ViewWindow w, const std::string& control) override;
    void set_scroll_range(ViewWindow w, const std::string& control, int min, int max) override;
    void set_scroll_value(ViewWindow w, const std::string& control, int value) override;
    int scroll_value(ViewWindow w, const std::string& control) override;
    void set_timer_enabled(ViewWindow w, const std::string& timer, bool enabled) override;
    bool timer_enabled(ViewWindow w, const std::string& timer) override;
    void bring_window_to_front(const std::string& name) override;
    void set_window_control_text(const std::string& window, const std::string& control,
                                 const std::string& text) override;
    SetupMarks* setup_marks() override;

    // The window, made when it does not exist; null when no class is registered.
    DrawingWindow* window(ViewWindow w);
    // The window when it exists, without making it.
    DrawingWindow* existing(ViewWindow w) const;
    vek_pic* pic();

    // Lays every drawing window of the main window's area over the whole area
    // again, and draws again at the new size what can be drawn again (the
    // sections, the plan, the isometry); a picture that only a solution or a
    // search draws keeps what it holds.
    void fit_to_area();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Kind {
        std::function<DrawingWindow*()> make;  // the instance, loaded if need be
        std::function<DrawingWindow*()> find;  // the loaded instance, or null
    };

    QMdiSubWindow* frame_of(DrawingWindow* window) const;
    void redraw(ViewWindow w);
    // A control of the window; `load` makes the window when it is not open.
    QWidget* control(ViewWindow w, const std::string& name, bool load = true);
    void on_activated(QMdiSubWindow* sub);
    // The main caption names what the drawing in front of the others shows
    // (its shown_under_active_window), or only the project when none is left.
    void caption_follows_drawing_on_show();

    State& st_;
    QPointer<QMdiArea> area_;
    std::map<ViewWindow, Kind> kinds_;
    bool fit_pending_ = false;
    bool caption_pending_ = false;
};

}  // namespace vek
