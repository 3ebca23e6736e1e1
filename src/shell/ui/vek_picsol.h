#pragma once
// vek_picsol: the solution picture window. Its own surface carries the plan of
// active columns (the frame drawn by the view routines, the columns by the solvers).
// So far only the window and its activation caption; the result panels, read-outs,
// column clicks and the Esc abort come with the single-trial solve command.
#include "render/ui/drawing_window.h"

namespace vek {

class vek_picsol : public DrawingWindow {
    Q_OBJECT
public:
    explicit vek_picsol(State& st, QWidget* parent = nullptr);
    void activated() override;
};

}  // namespace vek
