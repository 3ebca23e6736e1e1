#pragma once
// vek_picser: the search picture. The set-up windows draw on it the longitudinal
// section of the model, and the searches their trial cells, profiles and legend,
// into its persistent picture. Over the picture lie the set-up marks (ellipses,
// lines and handles, render/setup_marks.h), painted by an overlay that follows
// the picture's scale and is never part of the picture itself, and the pointer
// read-outs Label3 and Label4 at the top right.
//
// Mouse: a move shows the pointer's Y and Z in the read-outs; a click brings the
// open set-up or progress window of the current view to the front. While the
// set-up window of the view is open, the marks are dragged (search/setup_drag.h):
// a move places only the marks over the kept picture; the release draws again.
#include <QLabel>

#include "model/window_names.h"
#include "render/setup_marks.h"
#include "render/ui/drawing_window.h"
#include "search/setup_drag.h"

namespace vek {

class MarksOverlay;

class vek_picser : public DrawingWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kSearchPicture;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    static constexpr const char* kLabel3 = "Label3";
    static constexpr const char* kLabel4 = "Label4";
    static constexpr const char* kMarks = "marks";

    explicit vek_picser(State& st, QWidget* parent = nullptr);

    SetupMarks& marks() { return marks_; }
    SetupMarks* setup_marks() override { return &marks_; }
    const SetupDrag& drag() const { return drag_; }
    QLabel* label3() { return label3_; }
    QLabel* label4() { return label4_; }
    // The picture with the marks painted over it, as the screen shows it.
    QImage screen_image();

    void activated() override;
    void shown_under_active_window() override;

protected:
    void picture_mouse_move(const QPointF& world, Qt::MouseButtons buttons) override;
    void picture_mouse_down(const QPointF& world, Qt::MouseButton button) override;
    void picture_mouse_up(const QPointF& world, Qt::MouseButton button) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_readouts();

    SetupMarks marks_;
    SetupDrag drag_;
    MarksOverlay* overlay_;
    QLabel* label3_;
    QLabel* label4_;
};

}  // namespace vek
