#pragma once
// vek_pic3: the isometry window, a child of the main window without controls on
// which the isometric view of one surface is drawn. Its caption names the surface
// on display; becoming active it puts the isometry caption back on the main window.
#include "model/window_names.h"
#include "render/ui/drawing_window.h"

namespace vek {

class vek_pic3 : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kIsometry;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    explicit vek_pic3(State& st, QWidget* parent = nullptr);
    void activated() override;
    void shown_under_active_window() override;
};

}  // namespace vek
