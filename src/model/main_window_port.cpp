#include "model/main_window_port.h"

namespace vek {

MainWindowPort& main_window_or_silent(MainWindowPort* port) {
    static RecordedMainWindow silent;
    return port ? *port : silent;
}

}  // namespace vek
