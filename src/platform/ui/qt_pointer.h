#pragma once
// The busy (hourglass) mouse pointer over the whole program. Showing it while it
// is already shown changes nothing, so one restore always brings the default
// pointer back.
#include "platform/pointer.h"

namespace vek {

class QtBusyPointer final : public BusyPointer {
public:
    ~QtBusyPointer() override;
    void show_busy() override;
    void restore() override;
    bool is_busy() const override { return busy_; }

private:
    bool busy_ = false;
};

}  // namespace vek
