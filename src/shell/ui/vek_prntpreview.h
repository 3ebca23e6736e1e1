#pragma once
// vek_prntpreview: "Print Preview", the report one page at a time on an 8.5 by
// 12 inch page that fills the window, with "Print", "Cancel" and the page
// buttons "<" and ">" along the top edge. The page buttons show when the report
// has more than one page and step through every page. Not modal.
#include <QWidget>

class QPushButton;

namespace vek {

struct State;
class ReportWindows;
class PictureWidget;
class Canvas;

class vek_prntpreview : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = "vek_prntpreview";
    // Load: page 1 drawn with the busy pointer showing.
    vek_prntpreview(State& st, ReportWindows& windows, QWidget* parent = nullptr);

    QPushButton* command1() const { return command1_; }  // Print
    QPushButton* command2() const { return command2_; }  // Cancel
    QPushButton* command3() const { return command3_; }  // <
    QPushButton* command4() const { return command4_; }  // >
    PictureWidget* page_picture() const { return picture_; }
    Canvas& canvas();

    // The page shown and the pages of the report as last drawn.
    int page() const;
    int page_count() const { return page_count_; }

    // The buttons.
    void print_clicked();
    void next_page();
    void previous_page();

private:
    void draw_page();

    State& st_;
    ReportWindows& windows_;
    PictureWidget* picture_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    QPushButton* command4_;
    int page_count_ = 1;
};

}  // namespace vek
