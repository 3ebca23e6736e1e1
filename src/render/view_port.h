#pragma once
// The drawing windows as the core reaches them: the routines of the model and the
// solvers that end in a redraw call these, and the drawing routines find here the
// picture of the window they draw on. The program implements them with the view
// routines and windows; tests record the calls. Add a method here when a routine
// needs another window action, with a recorded stand-in in RecordedViews.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vek {

class Canvas;
class RecordingCanvas;
class SetupMarks;

// The drawing windows, by the name each carries in the program.
enum class ViewWindow {
    Pic,      // vek_pic: sections and plan
    Pic3,     // vek_pic3: isometry
    PicXray,  // vek_picxray: x-ray view
    PicSol,   // vek_picsol: plan of active columns
    PicSer,   // vek_picser: search picture
    Graphic,  // vek_graphic: cross-section editor
    Plot,     // vek_plot: critical-surface isometry
};

const char* view_window_name(ViewWindow w);

class ViewPort {
public:
    virtual ~ViewPort() = default;
    virtual void draw_longitudinal_section() = 0;
    virtual void draw_lateral_section() = 0;
    virtual void draw_plan_view() = 0;
    virtual void draw_isometry(int surface) = 0;
    // Closes (unloads) a window by its name (model/window_names.h).
    virtual void unload_window(const std::string& name) = 0;
    // True while the window of that name exists; asking does not make it. A
    // port that cannot tell says true, so that a caller closes it to be sure.
    virtual bool named_window_loaded(const std::string& /*name*/) { return true; }

    // ---- the drawing windows themselves ----
    // The picture of a window, which is created (loaded) by this first use. Null
    // when the window has no picture (no window system): the drawing then does nothing.
    virtual Canvas* canvas(ViewWindow) { return nullptr; }
    // True while the window exists (made in this run and not closed since); asking
    // does not make it. A window that does not exist is not visible.
    virtual bool window_loaded(ViewWindow) { return false; }
    // True while the window exists and is on display (not hidden), in front or not.
    virtual bool window_visible(ViewWindow) { return false; }
    // Shows the window without blocking and brings it to the front.
    virtual void show_window(ViewWindow) {}
    virtual void bring_to_front(ViewWindow) {}
    // The window's own caption (the drawing windows have no caption bar: the caption
    // names what is on display and other windows read it).
    virtual void set_window_caption(ViewWindow, const std::string&) {}
    virtual std::string window_caption(ViewWindow) { return {}; }
    // Controls of a window by their names ("HScroll1", "Label1", ...).
    virtual void set_control_visible(ViewWindow, const std::string& /*control*/, bool) {}
    virtual bool control_visible(ViewWindow, const std::string& /*control*/) { return false; }
    virtual void set_control_text(ViewWindow, const std::string& /*control*/, const std::string&) {}
    virtual std::string control_text(ViewWindow, const std::string& /*control*/) { return {}; }
    // A scroll bar's range and value. A move by the program is not the user's: it
    // raises no change event (no redraw) and leaves skip_scroll_change False, so
    // that the user's next scroll is never swallowed.
    virtual void set_scroll_range(ViewWindow, const std::string& /*control*/, int /*min*/, int /*max*/) {}
    virtual void set_scroll_value(ViewWindow, const std::string& /*control*/, int /*value*/) {}
    virtual int scroll_value(ViewWindow, const std::string& /*control*/) { return 0; }
    // A timer of a window ("Timer2"): enabled it ticks at its interval.
    virtual void set_timer_enabled(ViewWindow, const std::string& /*timer*/, bool) {}
    virtual bool timer_enabled(ViewWindow, const std::string& /*timer*/) { return false; }
    // Brings a window that is not a drawing window (window_names::kGridSearchSetup, ...) to the
    // front when it is open; a closed window stays closed.
    virtual void bring_window_to_front(const std::string& /*name*/) {}
    // The caption of a control of a window that is not a drawing window (a cell
    // "Label1(3)" of "vek_ellipsoid", its edit box "ed"), set while that window
    // is open; a closed window is not opened by it.
    virtual void set_window_control_text(const std::string& /*window*/, const std::string& /*control*/,
                                         const std::string& /*text*/) {}
    // The set-up marks that lie over the search picture vek_picser (the window is
    // made by this first use); null when there is no such window.
    virtual SetupMarks* setup_marks() { return nullptr; }
};

// Records every call; gives each window a recording picture of a fixed pixel size
// (when canvases are enabled) and keeps the captions, controls and scroll bars.
class RecordedViews : public ViewPort {
public:
    RecordedViews();
    ~RecordedViews() override;

    void draw_longitudinal_section() override { calls.push_back("draw_longitudinal_section"); }
    void draw_lateral_section() override { calls.push_back("draw_lateral_section"); }
    void draw_plan_view() override { calls.push_back("draw_plan_view"); }
    void draw_isometry(int surface) override { calls.push_back("draw_isometry " + std::to_string(surface)); }
    void unload_window(const std::string& name) override;
    // The drawing windows as window_loaded tells; no other window is loaded here.
    bool named_window_loaded(const std::string& name) override;

    // A window counts as loaded from its first use (picture, caption, control,
    // showing) until it is unloaded by name, and visible while loaded and not in
    // hidden_windows.
    bool window_loaded(ViewWindow w) override { return loaded_.count(w) != 0; }
    bool window_visible(ViewWindow w) override { return window_loaded(w) && hidden_windows.count(w) == 0; }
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
    void bring_window_to_front(const std::string& name) override { calls.push_back("front " + name); }
    void set_window_control_text(const std::string& window, const std::string& control,
                                 const std::string& text) override {
        window_texts[window + "." + control] = text;
    }
    SetupMarks* setup_marks() override;

    // The recording picture of a window (created on first use, as canvas() does);
    // null when canvases are disabled.
    RecordingCanvas* recording(ViewWindow w);
    // Pixel size of the pictures made from now on.
    void set_picture_size(int width, int height) {
        picture_width = width;
        picture_height = height;
    }

    struct Scroll {
        int min = 0, max = 32767, value = 0;
    };
    const Scroll& scroll(ViewWindow w, const std::string& control) { return scrolls_[key(w, control)]; }

    std::vector<std::string> calls;
    // Texts given to controls of other windows, by "window.control" ("vek_ellipsoid.Label1(3)").
    std::map<std::string, std::string> window_texts;
    std::set<ViewWindow> hidden_windows;
    bool canvases_enabled = true;
    int picture_width = 1000;
    int picture_height = 800;

private:
    static std::string key(ViewWindow w, const std::string& control);
    void load(ViewWindow w) { loaded_.insert(w); }
    std::set<ViewWindow> loaded_;
    std::map<ViewWindow, std::unique_ptr<RecordingCanvas>> canvases_;
    std::map<ViewWindow, std::string> captions_;
    std::map<std::string, bool> visible_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, Scroll> scrolls_;
    std::map<std::string, bool> timers_;
    std::unique_ptr<SetupMarks> marks_;
};

// The port in force, or a silent stand-in that gives no pictures.
ViewPort& views_or_silent(ViewPort* port);

struct State;

// Surface k shown: its isometry for a grid of several rows, otherwise the
// longitudinal section, captioned "LONGITUDINAL SECTION".
void draw_surface_view(State& st, int k);

// Brings a drawing window to the front when it is open; one that is not stays
// unmade (made only to be raised, it would show a blank picture under a
// caption it does not draw).
void bring_to_front_if_open(ViewPort& views, ViewWindow w);

// The whole model drawn afresh after it was read or changed (view_code 5): the
// isometry of the top layer surface for a grid of several rows, the
// longitudinal section otherwise.
void draw_whole_model(State& st);

// The caption of the isometry of the sliding surface (vek_pic3).
inline constexpr const char* kSlidingSurfaceIsometryCaption = "SLIDING SURFACE";

// The sliding surface has been withdrawn (sliding_surface_defined False): no
// drawing goes on showing it, nor offers it to the report. Its isometry
// closes; a section on show is drawn again, in its window, without it.
void forget_sliding_surface_drawings(State& st);

}  // namespace vek
