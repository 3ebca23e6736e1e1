#pragma once
// The drawing windows as the core reaches them: the routines of the model and the
// solvers that end in a redraw call these. The program implements them with the
// view routines and windows; tests record the calls. Add a method here when a
// routine needs another window action, with a no-op in RecordedViews.
#include <string>
#include <vector>

namespace vek {

class ViewPort {
public:
    virtual ~ViewPort() = default;
    virtual void draw_longitudinal_section() = 0;
    virtual void draw_lateral_section() = 0;
    virtual void draw_plan_view() = 0;
    virtual void draw_isometry(int surface) = 0;
    // Closes (unloads) a window by its name, such as "vek_general".
    virtual void unload_window(const std::string& name) = 0;
};

class RecordedViews : public ViewPort {
public:
    void draw_longitudinal_section() override { calls.push_back("draw_longitudinal_section"); }
    void draw_lateral_section() override { calls.push_back("draw_lateral_section"); }
    void draw_plan_view() override { calls.push_back("draw_plan_view"); }
    void draw_isometry(int surface) override { calls.push_back("draw_isometry " + std::to_string(surface)); }
    void unload_window(const std::string& name) override { calls.push_back("unload " + name); }
    std::vector<std::string> calls;
};

ViewPort& views_or_silent(ViewPort* port);

}  // namespace vek
