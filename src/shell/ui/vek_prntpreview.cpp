#include "shell/ui/vek_prntpreview.h"

#include <QCoreApplication>
#include <QFont>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "model/state.h"
#include "platform/pointer.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/twips.h"
#include "shell/report_pages.h"
#include "shell/ui/report_windows.h"

namespace vek {

namespace {

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int width,
                         bool page_button) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(twips_rect(left, 0, width, 375));
    if (page_button) {
        QFont f = b->font();
        f.setBold(true);
        f.setPointSizeF(9.75);
        b->setFont(f);
        b->hide();
    }
    return b;
}

}  // namespace

vek_prntpreview::vek_prntpreview(State& st, ReportWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), st_(st), windows_(windows) {
    setObjectName(kName);
    setWindowTitle("Print Preview");
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(8.25);
    setFont(font);
    const QSize size(twips_to_pixels(6105), twips_to_pixels(7620));
    setFixedSize(size);
    centre_on_screen(*this);

    // The page fills the window; the buttons lie over its top edge.
    picture_ = new PictureWidget(this);
    picture_->setObjectName("vek_prntpreview_page");
    picture_->setGeometry(0, 0, size.width(), size.height());
    QResizeEvent resize(size, QSize(canvas().pixel_width(), canvas().pixel_height()));
    QCoreApplication::sendEvent(picture_, &resize);
    canvas().set_back_colour(kWhite);
    canvas().clear();

    command1_ = make_button(this, "Command1", "Print", 0, 855, false);
    command2_ = make_button(this, "Command2", "Cancel", 840, 855, false);
    command3_ = make_button(this, "Command3", "<", 1680, 495, true);
    command4_ = make_button(this, "Command4", ">", 2160, 495, true);
    connect(command1_, &QPushButton::clicked, this, &vek_prntpreview::print_clicked);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command3_, &QPushButton::clicked, this, &vek_prntpreview::previous_page);
    connect(command4_, &QPushButton::clicked, this, &vek_prntpreview::next_page);

    // Load: page 1.
    BusyPointer& pointer = pointer_or_silent(st_.services.pointer);
    pointer.show_busy();
    st_.report_page = 1;
    draw_page();
    pointer.restore();
}

Canvas& vek_prntpreview::canvas() { return picture_->canvas(); }

int vek_prntpreview::page() const { return st_.report_page; }

void vek_prntpreview::draw_page() {
    canvas().clear();
    page_count_ = printrep(st_, canvas(), kReportOnPreview);
    // The report may have fewer pages than when the page was chosen.
    st_.report_page = static_cast<std::int16_t>(std::clamp<int>(st_.report_page, 1, page_count_));
    const bool paged = page_count_ > 1;
    command3_->setVisible(paged);
    command4_->setVisible(paged);
    command3_->setEnabled(st_.report_page > 1);
    command4_->setEnabled(st_.report_page < page_count_);
}

void vek_prntpreview::next_page() {
    if (st_.report_page >= page_count_) return;
    ++st_.report_page;
    draw_page();
}

void vek_prntpreview::previous_page() {
    if (st_.report_page <= 1) return;
    --st_.report_page;
    draw_page();
}

void vek_prntpreview::print_clicked() {
    // The printed report starts at page 1; the preview keeps the page it shows.
    const std::int16_t shown = st_.report_page;
    const bool printed = windows_.print_whole_report();
    st_.report_page = shown;
    if (!printed) return;
    pointer_or_silent(st_.services.pointer).restore();
    close();
}

}  // namespace vek
