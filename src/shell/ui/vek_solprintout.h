#pragma once
// vek_solprintout: the solution printout, a small window of its own (not a
// child of the main window) with a fixed border, centred on the screen, white,
// without controls. Each time it is activated (or shown by the program) it
// writes, from the results of the last solution, the lateral-equilibrium totals
// or the solution acceptability indices, with a left margin of 8 % of its width.
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"
#include "platform/canvas.h"

namespace vek {

struct State;
class PictureWidget;
struct PrintoutText;

class vek_solprintout : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kSolutionPrintout;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);

    explicit vek_solprintout(State& st, QWidget* parent = nullptr);

    // Clears the window and writes the text of the last solution.
    void write_text();
    PictureWidget* picture() const { return picture_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    State& st_;
    PictureWidget* picture_;
    FontSpec base_font_;  // the window's own font; a long table is written smaller
};

}  // namespace vek
