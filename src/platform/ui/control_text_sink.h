#pragma once
// A window whose control captions the core sets by name ("Label1(3)", "ed") and
// that keeps its own copy of them: the program hands such a write to the window
// instead of setting the control directly.
#include <QString>

namespace vek {

class ControlTextSink {
public:
    virtual ~ControlTextSink() = default;
    virtual void set_control_text(const QString& control, const QString& text) = 0;
};

}  // namespace vek
