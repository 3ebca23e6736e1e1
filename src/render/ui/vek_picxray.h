#pragma once
// vek_picxray: the x-ray window, a child of the main window whose timer Timer2
// draws one slice of the x-ray view per tick (every 100 ms while enabled); Stop
// (Command1) and Continue (Command2) lie at the same place and pause and resume
// the animation. Closing the window stops the timer before anything else.
#include <QPushButton>
#include <QTimer>

#include "model/window_names.h"
#include "render/ui/drawing_window.h"

namespace vek {

class vek_picxray : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kXray;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    explicit vek_picxray(State& st, QWidget* parent = nullptr);
    ~vek_picxray() override;

    QPushButton* command1() { return command1_; }
    QPushButton* command2() { return command2_; }
    QTimer* timer2() { return timer2_; }

    void activated() override;
    void shown_under_active_window() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* command1_;
    QPushButton* command2_;
    QTimer* timer2_;
};

}  // namespace vek
