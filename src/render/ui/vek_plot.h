#pragma once
// vek_plot: the plot window, a small separate window (not a child of the main
// window) with a fixed border, on which the isometry of a search's critical
// surface is drawn under the caption "SLIDING SURFACE, FS=" and the best factor
// of safety. A click anywhere closes it; the next drawing makes it again.
#include "model/window_names.h"
#include "render/ui/drawing_window.h"

namespace vek {

class vek_plot : public DrawingWindow {
    Q_OBJECT
public:
    // A window of its own over the main window.
    static constexpr WindowRole kRole = WindowRole::TopLevel;
    static constexpr const char* kName = window_names::kPlot;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    // Its inner area when first made: 5415 x 3675 twips.
    static constexpr int kClientWidth = 5415 / 15;
    static constexpr int kClientHeight = 3675 / 15;

    explicit vek_plot(State& st, QWidget* parent = nullptr);

protected:
    void picture_mouse_down(const QPointF& world, Qt::MouseButton button) override;
};

}  // namespace vek
