#pragma once
// vek_picsol: the solution picture window. Its own surface carries the plan of
// active columns (the frame drawn by the view routines, the columns by the
// solvers); at its left lie the result summary Picture2 and the single-column
// panel Picture1 with the hint Label5, at its top right the read-outs Label1 (X)
// and Label2 (Y) of the model point under the pointer. A click on the plan
// prints the output of the column under it; a right click on Picture1 hides it;
// Esc while the window has the focus asks the running solution to stop.
#include <QLabel>

#include "model/window_names.h"
#include "render/ui/drawing_window.h"

namespace vek {

class vek_picsol : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kSolution;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    explicit vek_picsol(State& st, QWidget* parent = nullptr);
    void activated() override;
    void shown_under_active_window() override;

    PictureWidget* summary_panel() const { return picture2_; }
    PictureWidget* column_panel() const { return picture1_; }
    QLabel* column_hint() const { return label5_; }
    QLabel* readout_x() const { return label1_; }
    QLabel* readout_y() const { return label2_; }
    // Position of the last mouse press, in the window's current scale.
    float pointer_x() const { return pointer_x_; }
    float pointer_y() const { return pointer_y_; }

protected:
    void picture_mouse_move(const QPointF& world, Qt::MouseButtons) override;
    void picture_mouse_down(const QPointF& world, Qt::MouseButton) override;
    void picture_mouse_up(const QPointF& world, Qt::MouseButton) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void click();

    PictureWidget* picture2_;
    PictureWidget* picture1_;
    QLabel* label5_;
    QLabel* label1_;
    QLabel* label2_;
    float pointer_x_ = 0;
    float pointer_y_ = 0;
    bool pressed_ = false;
};

}  // namespace vek
