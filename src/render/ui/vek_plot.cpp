#include "render/ui/vek_plot.h"

#include <QTimer>

namespace vek {

vek_plot::vek_plot(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
}

void vek_plot::picture_mouse_down(const QPointF&, Qt::MouseButton) {
    // Closed once the click has been handled, not inside its own event.
    QTimer::singleShot(0, this, [this] { close(); });
}

}  // namespace vek
