/*
 * Gives each drawing window its program name, implements RecordedViews, and holds the shared
 * helpers that choose and redraw views. RecordedViews writes each action into `calls` and keeps
 * captions, control states, scroll bars and timers in maps keyed by "name.control". A window
 * enters `loaded_` through load(), which the picture, show, front, caption and set-up mark calls
 * make; unload_window takes it out by name. views_or_silent gives the port in force, or a static
 * recorder with pictures off, so callers can draw without checking for a port.
 */
#include "render/view_port.h"

#include "model/main_window_port.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/recording_canvas.h"
#include "platform/scoped_value.h"
#include "render/section_window.h"
#include "render/setup_marks.h"

namespace vek {

// unload_window and named_window_loaded compare against these names; a value outside the enum
// gives the empty string.
const char* view_window_name(ViewWindow w) {
    switch (w) {
    case ViewWindow::Pic: return window_names::kSectionView;
    case ViewWindow::Pic3: return window_names::kIsometry;
    case ViewWindow::PicXray: return window_names::kXray;
    case ViewWindow::PicSol: return window_names::kSolution;
    case ViewWindow::PicSer: return window_names::kSearchPicture;
    case ViewWindow::Graphic: return window_names::kSectionEditor;
    case ViewWindow::Plot: return window_names::kPlot;
    }
    return "";
}

RecordedViews::RecordedViews() = default;
RecordedViews::~RecordedViews() = default;

// The search picture is marked loaded before the marks exist. One SetupMarks is made on the first
// call, and the same pointer is returned after that.
SetupMarks* RecordedViews::setup_marks() {
    load(ViewWindow::PicSer);
    if (!marks_) marks_ = std::make_unique<SetupMarks>();
    return marks_.get();
}

std::string RecordedViews::key(ViewWindow w, const std::string& control) {
    return std::string(view_window_name(w)) + "." + control;
}

bool RecordedViews::named_window_loaded(const std::string& name) {
    for (const ViewWindow w : loaded_)
        if (name == view_window_name(w)) return true;
    return false;
}

// The unload is recorded even when no loaded window has that name; in that case nothing else
// changes.
void RecordedViews::unload_window(const std::string& name) {
    calls.push_back("unload " + name);
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
        if (name != view_window_name(*it)) continue;
        // The next use makes the window again from its layout (the recording
        // picture is kept for the test to read).
        captions_.erase(*it);
        loaded_.erase(it);
        return;
    }
}

// The window is loaded before the enable check, so with canvases off it counts as loaded but gets
// no picture. The size is read only when a picture is first made.
RecordingCanvas* RecordedViews::recording(ViewWindow w) {
    load(w);
    if (!canvases_enabled) return nullptr;
    std::unique_ptr<RecordingCanvas>& c = canvases_[w];
    if (!c) c = std::make_unique<RecordingCanvas>(picture_width, picture_height);
    return c.get();
}

Canvas* RecordedViews::canvas(ViewWindow w) { return recording(w); }

void RecordedViews::show_window(ViewWindow w) {
    load(w);
    hidden_windows.erase(w);
    calls.push_back(std::string("show ") + view_window_name(w));
}

void RecordedViews::bring_to_front(ViewWindow w) {
    load(w);
    hidden_windows.erase(w);
    calls.push_back(std::string("front ") + view_window_name(w));
}

void RecordedViews::set_window_caption(ViewWindow w, const std::string& caption) {
    load(w);
    captions_[w] = caption;
}

// Reading a caption does not load the window; a window that was never captioned, or was unloaded
// since, reads as empty.
std::string RecordedViews::window_caption(ViewWindow w) {
    auto it = captions_.find(w);
    return it == captions_.end() ? std::string() : it->second;
}

void RecordedViews::set_control_visible(ViewWindow w, const std::string& control, bool visible) {
    visible_[key(w, control)] = visible;
}

bool RecordedViews::control_visible(ViewWindow w, const std::string& control) {
    auto it = visible_.find(key(w, control));
    return it != visible_.end() && it->second;
}

void RecordedViews::set_control_text(ViewWindow w, const std::string& control, const std::string& text) {
    texts_[key(w, control)] = text;
}

std::string RecordedViews::control_text(ViewWindow w, const std::string& control) {
    auto it = texts_.find(key(w, control));
    return it == texts_.end() ? std::string() : it->second;
}

// Narrowing the range pulls the value to the nearest bound (value 50 with range 0..20 becomes 20),
// and this clamp is not recorded.
void RecordedViews::set_scroll_range(ViewWindow w, const std::string& control, int min, int max) {
    Scroll& s = scrolls_[key(w, control)];
    s.min = min;
    s.max = max;
    if (s.value < min) s.value = min;
    if (s.value > max) s.value = max;
}

// The value is clamped to the stored range; a bar never given a range has 0..32767, so -5 becomes
// 0, and the log shows the clamped value.
void RecordedViews::set_scroll_value(ViewWindow w, const std::string& control, int value) {
    Scroll& s = scrolls_[key(w, control)];
    s.value = value < s.min ? s.min : (value > s.max ? s.max : value);
    calls.push_back("scroll " + key(w, control) + " " + std::to_string(s.value));
}

int RecordedViews::scroll_value(ViewWindow w, const std::string& control) { return scrolls_[key(w, control)].value; }

void RecordedViews::set_timer_enabled(ViewWindow w, const std::string& timer, bool enabled) {
    timers_[key(w, timer)] = enabled;
    calls.push_back(std::string(enabled ? "start " : "stop ") + key(w, timer));
}

bool RecordedViews::timer_enabled(ViewWindow w, const std::string& timer) {
    auto it = timers_.find(key(w, timer));
    return it != timers_.end() && it->second;
}

// Every caller without a port shares this one recorder. Each request turns its pictures off and
// empties its log, so it never yields a canvas. Its loaded windows and captions are kept.
ViewPort& views_or_silent(ViewPort* port) {
    static RecordedViews silent;
    silent.canvases_enabled = false;
    silent.calls.clear();
    return port ? *port : silent;
}

// k is used only for a grid of more than one row; the caption written otherwise is what
// redraw_open_views tests later.
void draw_surface_view(State& st, int k) {
    ViewPort& views = views_or_silent(st.services.views);
    if (st.grid_rows > 1) {
        views.draw_isometry(k);
    } else {
        views.draw_longitudinal_section();
        views.set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    }
}

void draw_whole_model(State& st) {
    st.view_code = kViewIsometry;
    draw_surface_view(st, st.layer_count);
}

void bring_to_front_if_open(ViewPort& views, ViewWindow w) {
    if (views.window_loaded(w)) views.bring_to_front(w);
}

void forget_sliding_surface_drawings(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    // Only an isometry captioned as the sliding surface closes; an isometry of a layer surface
    // stays.
    if (views.window_loaded(ViewWindow::Pic3) &&
        views.window_caption(ViewWindow::Pic3) == kSlidingSurfaceIsometryCaption)
        views.unload_window(view_window_name(ViewWindow::Pic3));
    // A missing vek_pic, or one showing a plan, is left alone.
    if (!views.window_loaded(ViewWindow::Pic)) return;
    const std::string caption = views.window_caption(ViewWindow::Pic);
    const bool longitudinal = caption == kPicLongitudinal, lateral = caption == kPicLateral;
    if (!longitudinal && !lateral) return;
    // Drawn where it is, at the scale it has, without coming to the front or
    // naming itself in the main caption.
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    // The main caption is read first and written back after the block, so the redraw leaves it as
    // it was.
    const std::string main_caption = main.caption();
    {
        const ScopedValue<Flag> unseen(st.redraw_without_show, kTrue);
        const ScopedValue<Flag> scale(st.keep_scale, kTrue);
        if (longitudinal) views.draw_longitudinal_section();
        else views.draw_lateral_section();
    }
    main.set_caption(main_caption);
}

}  // namespace vek
