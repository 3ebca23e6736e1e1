#include "render/view_port.h"

namespace vek {

ViewPort& views_or_silent(ViewPort* port) {
    static RecordedViews silent;
    silent.calls.clear();
    return port ? *port : silent;
}

}  // namespace vek
