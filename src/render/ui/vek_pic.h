#pragma once
// vek_pic: the section and plan window. The plan, the longitudinal section (one
// grid row, Y across) and the lateral section (one grid column, X across) are drawn
// on its picture; it carries the position label Label1 with the scroll bar HScroll1
// that steps the section, and the pointer read-outs Label3 and Label4. All four are
// hidden when the window is made; the drawings show and hide them.
#include <QLabel>
#include <QScrollBar>

#include "model/window_names.h"
#include "render/ui/drawing_window.h"

namespace vek {

class vek_pic : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kSectionView;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    explicit vek_pic(State& st, QWidget* parent = nullptr);

    QLabel* label1() { return label1_; }
    QScrollBar* hscroll1() { return hscroll1_; }
    QLabel* label3() { return label3_; }
    QLabel* label4() { return label4_; }

    void activated() override;
    void shown_under_active_window() override;

protected:
    void picture_mouse_move(const QPointF& world, Qt::MouseButtons buttons) override;
    void picture_mouse_up(const QPointF& world, Qt::MouseButton button) override;

private:
    QLabel* label1_;
    QScrollBar* hscroll1_;
    QLabel* label3_;
    QLabel* label4_;
};

}  // namespace vek
