#pragma once
// vek_picser: the search picture window, on which the set-up windows and the
// searches draw their longitudinal section. So far only the window and its
// activation caption; the set-up marks, read-outs, clicks and drags come with the
// search windows.
#include "render/ui/drawing_window.h"

namespace vek {

class vek_picser : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = "vek_picser";
    explicit vek_picser(State& st, QWidget* parent = nullptr);
    void activated() override;
};

}  // namespace vek
