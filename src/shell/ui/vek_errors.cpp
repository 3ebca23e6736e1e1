/*
 * Builds the warning and error list dialog: a fixed-size window with a pale yellow background,
 * holding a ReadOnlyTable whose look comes from three label templates (column heading, row
 * heading, cell). The constructor then loads it in a set order: it takes the message count, gives
 * the table a text lookup over entries_, copies the messages into entries_ and only then fills the
 * rows, so the lookup finds them. Wheel turns over the dialog or its labels go to the table's
 * scroll bar while that bar is shown and enabled.
 */
#include "shell/ui/vek_errors.h"

#include <QCoreApplication>
#include <QFont>
#include <QScrollBar>

#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "shell/message_list.h"

namespace vek {

namespace {

// A single black border (and the colours of the cell, when given).
void bordered(QLabel* l, const char* colours = "") {
    // The colours text goes inside the braces after the border; with the empty default only the
    // border is set.
    l->setStyleSheet(QString("QLabel { border: 1px solid black; %1 }").arg(colours));
}

// Rows shown at once; build_table gets it with a single column.
constexpr int kVisibleRows = 8;

}  // namespace

vek_errors::vek_errors(State& st, QWidget* parent) : QDialog(parent), st_(st), table_(new ReadOnlyTable(this)) {
    setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    set_window_background(*this, QColor(255, 255, 192));  // &HC0FFFF
    const QSize client(twips_to_pixels(8070), twips_to_pixels(3675));
    setFixedSize(client);
    centre_on_screen(*this);

    // The templates as laid out.
    QFont heading_font("MS Sans Serif");
    heading_font.setStyleHint(QFont::SansSerif);
    heading_font.setPointSizeF(9.75);
    QLabel* colnum = table_->column_heading_template();
    colnum->setGeometry(twips_rect(600, 105, 7095, 375));
    colnum->setText("Warning / Error Message");
    colnum->setFont(heading_font);
    colnum->setAlignment(Qt::AlignCenter);
    bordered(colnum);
    QLabel* linum = table_->row_heading_template();
    linum->setGeometry(twips_rect(60, 480, 495, 375));
    linum->setFont(heading_font);
    linum->setAlignment(Qt::AlignCenter);
    bordered(linum);
    QLabel* cell = table_->cell_template();
    cell->setGeometry(twips_rect(600, 480, 7095, 375));
    cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cell->setIndent(3);
    // Background &HC0C000, text &HC00000.
    bordered(cell, "background-color: rgb(0, 192, 192); color: rgb(0, 0, 192);");

    // Load: the caption, the table, the list read once.
    setWindowTitle(QString::fromStdString(message_list_caption(st)));
    init_message_table();
    build_message_cells();
    load_message_table();
    fill_message_rows();
    move_message_cursor();
    // The wheel over a row or a heading scrolls the list.
    for (QLabel* label : findChildren<QLabel*>()) label->installEventFilter(this);
}

void vek_errors::init_message_table() { count_ = message_list_count(st_); }

void vek_errors::build_message_cells() {
    // The lookup is 1-based: item 1 reads entries_[0], and any item outside 1..size, such as 0 or
    // count_+1, gives an empty text, so rows past a shorter list stay blank.
    table_->set_items(count_, [this](int item, int) {
        return item >= 1 && item <= static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(item - 1)]
                                                                      : QString();
    });
    table_->build_table(kVisibleRows, 1);
}

void vek_errors::load_message_table() {
    entries_.clear();
    for (const std::string& e : message_list_entries(st_)) entries_.push_back(QString::fromStdString(e));
}

void vek_errors::fill_message_rows() { table_->fill_rows(); }

// The edit box stays hidden; it is only laid over the current cell.
void vek_errors::move_message_cursor() { table_->lay_edit_box(1, false); }

bool vek_errors::scroll_by_wheel(QWheelEvent* event) {
    QScrollBar* bar = table_->scroll_bar();
    // False leaves the event to QDialog, so nothing scrolls while the bar is missing, hidden or
    // disabled.
    if (!bar || bar->isHidden() || !bar->isEnabled()) return false;
    QCoreApplication::sendEvent(bar, event);
    return true;
}

bool vek_errors::eventFilter(QObject* watched, QEvent* event) {
    // The wheel is consumed only when it was passed to the bar; otherwise the base filter sees it.
    if (event->type() == QEvent::Wheel && scroll_by_wheel(static_cast<QWheelEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void vek_errors::wheelEvent(QWheelEvent* event) {
    if (!scroll_by_wheel(event)) QDialog::wheelEvent(event);
}

}  // namespace vek
