/*
 * Shows the progress of a running search in a small fixed-size window and hands its four buttons
 * to the search logic. The constructor builds eight caption and value label pairs and the buttons,
 * wires each button to its search_info_* handler, and lets search_info_loaded_event fill
 * controls_. It then places the window over the search picture and shows those controls.
 * show_controls copies controls_ onto the widgets, so the search logic changes controls_ first and
 * then calls show_controls. closeEvent reports the window's offset and the picture's size back
 * through search_info_unloaded_event.
 */
#include "search/ui/vek_searchinfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <utility>

#include "model/state.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "search/ui/vek_picser.h"

namespace vek {

namespace {

// Indexed by value row k, in the same order as values_ and as the values in controls_.
constexpr const char* kCaptions[SearchInfoControls::kValues] = {
    "Factor of Safety:", "Y-Coordinate:",       "Z-Coordinate:",    "Radius:",
    "Volume:",           "Number of Columns: ", "No. of Messages:", "Unbal. Force (%):"};

QPushButton* button_at(QWidget* parent, const char* name, const QString& caption, const QRect& at) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    // With auto-default off, pressing Enter in the dialog does not click a focused button.
    b->setAutoDefault(false);
    return b;
}

// The room a caption needs in a title bar: the text in the title bar's (bold)
// font, and the close box and margins beside it.
int caption_width(const QString& caption) {
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption.trimmed()) + 96;
}

constexpr Qt::WindowFlags kFrameFlags =
    Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace

vek_searchinfo::vek_searchinfo(State& st, QWidget* parent) : QDialog(parent), st_(st) {
    setObjectName(kName);
    setWindowFlags(kFrameFlags | Qt::Tool);
    set_window_background(*this, QColor(255, 255, 192));  // &HC0FFFF
    setFixedSize(twips_to_pixels(2895), twips_to_pixels(3945));

    for (int k = 0; k < SearchInfoControls::kValues; ++k) {
        // Rows are 360 twips apart, so row 7 starts at 120 + 2520 = 2640 twips.
        const int top = 120 + 360 * k;
        auto* caption = new QLabel(kCaptions[k], this);
        // Captions count down and values count up: row 4 gives caption Label51 and value box
        // Label13.
        caption->setObjectName(QString("Label%1").arg(kFirstCaption - k));
        // Row 4 (Volume) has a shorter caption because its value box starts further left.
        caption->setGeometry(twips_rect(120, top, k == 4 ? 735 : 1440, 255));
        QFont small = caption->font();
        small.setPointSizeF(7.5);
        caption->setFont(small);
        auto* v = new QLabel(this);
        v->setObjectName(QString("Label%1").arg(kFirstValue + k));
        v->setAlignment(Qt::AlignCenter);
        QFont f = v->font();
        if (k == 0) {
            f.setPointSizeF(12);
            caption->setStyleSheet("font-weight: bold;");
            v->setStyleSheet("QLabel { background-color: rgb(192, 255, 255); border: 1px solid black; }");
        } else {
            f.setPointSizeF(9.75);
            v->setStyleSheet("QLabel { background-color: white; border: 1px solid black; }");
        }
        v->setFont(f);
        // Both box shapes end at 2775 twips (855 + 1920 and 1560 + 1215), so all boxes share a
        // right edge.
        v->setGeometry(k == 4 ? twips_rect(855, top - 30, 1920, 300) : twips_rect(1560, top - 30, 1215, 300));
        values_[static_cast<std::size_t>(k)] = v;
        // The caption ends where its value box begins.
        shrink_font_to_fit(*caption, caption->text().trimmed(), v->geometry().left() - caption->geometry().left());
    }
    // Command1 and Continue share one row: Command1 spans Continue and Exit together, and the
    // visibility flags in controls_ decide which of them show.
    summary_ = button_at(this, kSummary, kSummaryButtonCaption, twips_rect(120, 3120, 2655, 375));
    command1_ = button_at(this, kCommand1, kPauseCaption, twips_rect(120, 3480, 2655, 375));
    continue_ = button_at(this, kContinue, "Continue", twips_rect(120, 3480, 1335, 375));
    exit_ = button_at(this, kExit, "Exit", twips_rect(1440, 3480, 1335, 375));
    // The buttons keep their own margins; the longest caption fits between them.
    const int margins = summary_->sizeHint().width() - summary_->fontMetrics().horizontalAdvance(summary_->text());
    for (auto [b, caption] : {std::pair{summary_, kSummaryButtonCaption}, std::pair{command1_, kTentativeCaption}})
        shrink_font_to_fit(*b, caption, b->width() - margins);
    // Pause acts as the button goes down; the search may be inside a solver.
    connect(command1_, &QPushButton::pressed, this, [this] { search_info_command1(st_); });
    connect(continue_, &QPushButton::clicked, this, [this] { search_info_continue(st_); });
    connect(exit_, &QPushButton::clicked, this, [this] { search_info_exit(st_); });
    connect(summary_, &QPushButton::clicked, this, [this] { search_info_summary(st_); });

    // Load.
    search_info_loaded_event(st_, controls_);
    place();
    show_controls();
}

// A Tool window stays above its parent, which is the main window whenever it is kept above.
bool vek_searchinfo::kept_above() const { return windowType() == Qt::Tool; }

void vek_searchinfo::set_kept_above(bool above) {
    if (above == kept_above()) return;
    // setParent hides the widget and can move it, so the position and the visibility are saved
    // first and restored afterwards.
    const QPoint at = pos();
    const bool shown = isVisible();
    if (above) setParent(windows().main_window(), kFrameFlags | Qt::Tool);
    else setParent(nullptr, kFrameFlags | Qt::Window);
    move(at);
    if (shown) show();
}

QPushButton* vek_searchinfo::button(const char* name) const { return findChild<QPushButton*>(name); }

void vek_searchinfo::show_controls() {
    const QString caption = QString::fromStdString(controls_.caption);
    // The width is recomputed only when the caption changes, so repeated calls with the same
    // caption leave it alone.
    if (caption != windowTitle()) {
        setWindowTitle(caption);
        // Wide enough for its whole caption beside the title bar's buttons.
        setFixedWidth(std::max(twips_to_pixels(2895), caption_width(caption)));
    }
    for (int k = 0; k < SearchInfoControls::kValues; ++k)
        values_[static_cast<std::size_t>(k)]->setText(
            QString::fromStdString(controls_.values[static_cast<std::size_t>(k)]));
    command1_->setText(QString::fromStdString(controls_.command1_caption));
    command1_->setVisible(controls_.command1_visible);
    continue_->setVisible(controls_.continue_exit_visible);
    exit_->setVisible(controls_.continue_exit_visible);
    summary_->setVisible(controls_.summary_visible);
}

// At the ratios of the search picture's size, from the picture's top-left corner.
void vek_searchinfo::place() {
    vek_picser* picture = windows().find<vek_picser>();
    // Without a search picture the window stays wherever it is.
    if (!picture) return;
    const QPoint origin = picture->mapToGlobal(QPoint(0, 0));
    // For example, a left ratio of 0.25 on a picture 800 pixels wide puts the window 200 pixels
    // right of the picture's left edge.
    move(origin.x() + static_cast<int>(st_.search_info_left_ratio * picture->width()),
         origin.y() + static_cast<int>(st_.search_info_top_ratio * picture->height()));
}

void vek_searchinfo::closeEvent(QCloseEvent* event) {
    // When no search picture is open, all four values are passed as zero.
    double left = 0, top = 0, width = 0, height = 0;
    if (vek_picser* picture = windows().find<vek_picser>()) {
        const QPoint origin = picture->mapToGlobal(QPoint(0, 0));
        // The offsets are measured from the picture's top-left corner on the screen, the same
        // origin that place() uses.
        left = x() - origin.x();
        top = y() - origin.y();
        width = picture->width();
        height = picture->height();
    }
    search_info_unloaded_event(st_, left, top, width, height);
    event->accept();
    // Emitted only after the state has recorded the close.
    emit unloaded();
}

}  // namespace vek
