#pragma once
// vek_prntpreview: "Print Preview", the report one page at a time on an 8.5 by
// 12 inch page that fills the window, with "Print", "Cancel" and the page
// buttons "<" and ">" along the top edge. The page buttons show when the report
// has more than one page and step through every page. Not modal.
//
// The window can be resized and maximised: the page is scaled to fit it, text
// and all. The zoom buttons "+" and "-" (also Ctrl++, Ctrl+- and Ctrl with the
// mouse wheel) enlarge the page beyond the window, which then scrolls; zoom 1
// fits the page to the window again.
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"

class QPushButton;
class QScrollArea;

namespace vek {

struct State;
class ReportWindows;
class PictureWidget;
class Canvas;

class vek_prntpreview : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kPrintPreview;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    // Load: page 1 drawn with the busy pointer showing.
    vek_prntpreview(State& st, ReportWindows& windows, QWidget* parent = nullptr);

    QPushButton* command1() const { return command1_; }  // Print
    QPushButton* command2() const { return command2_; }  // Cancel
    QPushButton* command3() const { return command3_; }  // <
    QPushButton* command4() const { return command4_; }  // >
    QPushButton* zoom_in_button() const { return zoom_in_; }
    QPushButton* zoom_out_button() const { return zoom_out_; }
    PictureWidget* page_picture() const { return picture_; }
    // The zoom over the page fitted to the window (1 = fitted).
    double zoom() const { return zoom_; }
    void zoom_in();
    void zoom_out();
    Canvas& canvas();

    // The page shown and the pages of the report as last drawn.
    int page() const;
    int page_count() const { return page_count_; }

    // The buttons.
    void print_clicked();
    void next_page();
    void previous_page();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw_page();
    // The page's picture sized to the window and the zoom, and drawn again.
    void fit_page();

    State& st_;
    ReportWindows& windows_;
    QScrollArea* area_ = nullptr;
    PictureWidget* picture_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* zoom_in_ = nullptr;
    QPushButton* zoom_out_ = nullptr;
    int page_count_ = 1;
    double zoom_ = 1.0;
};

}  // namespace vek
