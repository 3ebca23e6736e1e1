#include "editors/ui/cell_table.h"

#include <algorithm>

#include "platform/numtext.h"
#include "platform/ui/window_look.h"

namespace vek {

namespace {

QLabel* make_template(QWidget* host, const char* array) {
    auto* l = new QLabel(host);
    l->setObjectName(element_name(array, 0));
    l->hide();
    return l;
}

}  // namespace

CellTable::CellTable(QWidget* host)
    : QObject(host),
      host_(host),
      cell0_(make_template(host, "Label1")),
      linum0_(make_template(host, "linum")),
      colnum0_(make_template(host, "colnum")),
      vscroll_(new QScrollBar(Qt::Vertical, host)),
      ed_(new QLineEdit(host)) {
    vscroll_->setObjectName("VScroll1");
    vscroll_->hide();
    ed_->setObjectName("ed");
    // The edit box's colour: light orange.
    ed_->setStyleSheet("QLineEdit { background-color: rgb(255, 192, 128); }");
    ed_->hide();
}

QLabel* CellTable::clone(const QLabel* from, const QString& name) {
    auto* l = new QLabel(host_);
    l->setObjectName(name);
    l->setText(from->text());
    l->setFont(from->font());
    l->setAlignment(from->alignment());
    l->setFrameStyle(from->frameStyle());
    l->setLineWidth(from->lineWidth());
    l->setPalette(from->palette());
    l->setAutoFillBackground(from->autoFillBackground());
    l->setStyleSheet(from->styleSheet());
    l->setWordWrap(from->wordWrap());
    l->setIndent(from->indent());
    l->setMargin(from->margin());
    l->resize(from->size());
    return l;
}

void CellTable::build(int rows, int columns) {
    if (built_) return;
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    const QRect t = cell0_->geometry();
    const int w = t.width(), h = t.height();
    for (int j = 1; j <= columns_; ++j) {
        QLabel* c = clone(colnum0_, element_name("colnum", j));
        c->move(t.left() + (j - 1) * w + (w - c->width()) / 2, colnum0_->y());
        c->show();
        colnum_.push_back(c);
    }
    for (int i = 1; i <= rows_; ++i) {
        QLabel* r = clone(linum0_, element_name("linum", i));
        r->move(linum0_->x(), t.top() + (i - 1) * h + (h - r->height()) / 2);
        r->show();
        linum_.push_back(r);
        for (int j = 1; j <= columns_; ++j) {
            const int k = (i - 1) * columns_ + j;
            QLabel* c = clone(cell0_, element_name("Label1", k));
            c->move(t.left() + (j - 1) * w, t.top() + (i - 1) * h);
            c->show();
            cells_.push_back(c);
        }
    }
    ed_->raise();
    built_ = true;
}

QLabel* CellTable::cell(int k) const {
    return k >= 1 && k <= static_cast<int>(cells_.size()) ? cells_[static_cast<std::size_t>(k - 1)] : nullptr;
}

QLabel* CellTable::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return nullptr;
    return cell((row - 1) * columns_ + column);
}

QLabel* CellTable::row_heading(int row) const {
    return row >= 1 && row <= static_cast<int>(linum_.size()) ? linum_[static_cast<std::size_t>(row - 1)] : nullptr;
}

QLabel* CellTable::column_heading(int column) const {
    return column >= 1 && column <= static_cast<int>(colnum_.size()) ? colnum_[static_cast<std::size_t>(column - 1)]
                                                                      : nullptr;
}

void CellTable::lay_edit_box(int k, bool show) {
    QLabel* c = cell(k);
    if (!c) return;
    ed_->setGeometry(c->geometry());
    ed_->setText(c->text());
    ed_->setVisible(show);
    if (show) {
        ed_->raise();
        ed_->setFocus();
        ed_->selectAll();
    }
}

// ---- the read-only scrolled table ----

ReadOnlyTable::ReadOnlyTable(QWidget* host) : CellTable(host) {
    connect(scroll_bar(), &QScrollBar::valueChanged, this, &ReadOnlyTable::scrolled);
}

void ReadOnlyTable::set_items(int count, CellText text) {
    count_ = std::max(count, 0);
    text_ = std::move(text);
}

void ReadOnlyTable::build_table(int rows, int columns) {
    build(rows, columns);
    const QRect t = cell_template()->geometry();
    QScrollBar* s = scroll_bar();
    s->setGeometry(t.left() + this->columns() * t.width(), t.top(), s->sizeHint().width(), this->rows() * t.height());
    {
        const QSignalBlocker quiet(s);
        s->setRange(1, std::max(1, count_ + 1 - this->rows()));
        s->setSingleStep(1);
        s->setPageStep(std::max(1, this->rows()));
        s->setValue(top_);
    }
    s->setVisible(count_ > this->rows() - 1);
    if (s->isVisible()) s->raise();
    fill_rows();
    lay_edit_box(1, false);
}

void ReadOnlyTable::scroll_to(int item) { scroll_bar()->setValue(item); }

void ReadOnlyTable::scrolled(int value) {
    top_ = value;
    fill_rows();
    lay_edit_box(1, false);
}

void ReadOnlyTable::fill_rows() {
    {
        const QSignalBlocker quiet(scroll_bar());
        scroll_bar()->setValue(top_);
    }
    for (int i = 1; i <= rows(); ++i) {
        const int n = top_ + i - 1;
        const bool item = n >= 1 && n <= count_;
        if (QLabel* h = row_heading(i)) h->setText(item ? QString::fromStdString(number_text(n)) : QString());
        for (int j = 1; j <= columns(); ++j) {
            QLabel* c = cell(i, j);
            if (!c) continue;
            const QString text = item && text_ ? text_(n, j) : QString();
            c->setText(text);
            c->setToolTip(text);
        }
    }
}

}  // namespace vek
