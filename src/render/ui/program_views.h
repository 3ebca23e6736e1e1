#pragma once
// The drawing windows of the running program behind the views port: each window
// has one instance, made on its first use (a picture asked for, a caption or a
// control read or set, shown, raised) as a frameless child of the main window's
// area that fills the area, and made again after it was closed.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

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
    using Factory = std::function<DrawingWindow*(State&)>;

    ProgramViews(State& st, QMdiArea* area);
    ~ProgramViews() override;

    // How a window is made; vek_pic, vek_pic3, vek_picxray, vek_plot, vek_picsol and
    // vek_picser are known from the start. vek_plot is a separate window; the others
    // are frameless children of the main window's area.
    void register_window(ViewWindow w, Factory factory);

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

    // The window, made when it does not exist; null when no factory is known.
    DrawingWindow* window(ViewWindow w);
    // The window when it exists, without making it.
    DrawingWindow* existing(ViewWindow w) const;
    vek_pic* pic();

private:
    QMdiSubWindow* frame_of(DrawingWindow* window) const;
    QWidget* control(ViewWindow w, const std::string& name);
    void on_activated(QMdiSubWindow* sub);

    State& st_;
    QPointer<QMdiArea> area_;
    std::map<ViewWindow, Factory> factories_;
    std::map<ViewWindow, QPointer<DrawingWindow>> windows_;
};

}  // namespace vek
