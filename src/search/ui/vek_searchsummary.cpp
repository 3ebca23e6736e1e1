/*
 * Shows every trial of the last search in a read-only table and offers Print, Save As and Close.
 * SearchSummaryModel reads the trial count, the best trial number and each cell's text from the
 * state once, in its constructor. After that the table shows only that copy and does not follow
 * later changes to the state. Print first withdraws results whose data has changed, and it refuses
 * when the search is no longer current. Save As is handed to save_search_summary.
 */
#include "search/ui/vek_searchsummary.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>

#include "model/project_revision.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/ui/printer_canvas.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "search/search_progress.h"
#include "search/search_summary.h"
#include "search/ui/search_windows.h"
#include "shell/result_revision.h"

namespace vek {

SearchSummaryModel::SearchSummaryModel(const State& st, QObject* parent) : QAbstractTableModel(parent) {
    // A zero or negative history count gives an empty table.
    rows_ = st.search_history_count > 0 ? st.search_history_count : 0;
    best_ = st.best_trial_number;
    cells_.reserve(static_cast<std::size_t>(rows_) * kSummaryColumns);
    for (int n = 1; n <= rows_; ++n)
        for (int c = 0; c < kSummaryColumns; ++c) cells_.push_back(QString::fromStdString(summary_cell_text(st, n, c)));
}

int SearchSummaryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SearchSummaryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSummaryColumns; }

QVariant SearchSummaryModel::data(const QModelIndex& index, int role) const {
    // Row checks keep reads inside cells_, which holds exactly rows_ × kSummaryColumns strings.
    if (!index.isValid() || index.row() >= rows_) return {};
    if (role == Qt::DisplayRole)
        return cells_[static_cast<std::size_t>(index.row()) * kSummaryColumns +
                      static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SearchSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < kSummaryColumns)
            return QString(kSummaryHeadings[static_cast<std::size_t>(section)]);
        return {};
    }
    // Vertical sections are 0-based and trial numbers are 1-based: section 0 is trial 1.
    const int n = section + 1;
    if (role == Qt::DisplayRole) return QString::fromStdString(summary_row_heading(n));
    // Only the heading of the best trial turns red, and when best_ matches no row every heading is
    // black.
    if (role == Qt::ForegroundRole) return QBrush(n == best_ ? QColor(255, 0, 0) : QColor(0, 0, 0));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

vek_searchsummary::vek_searchsummary(State& st, SearchWindows& owner, QWidget* parent)
    : QDialog(parent), st_(st), owner_(owner) {
    setObjectName(kName);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    set_window_background(*this, QColor(255, 255, 192));  // &HC0FFFF
    setFixedSize(twips_to_pixels(10200), twips_to_pixels(4245));

    model_ = new SearchSummaryModel(st_, this);
    table_ = new QTableView(this);
    table_->setObjectName(kTable);
    table_->setModel(model_);
    table_->setGeometry(twips_rect(120, 120, 9960, 3480));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->setStyleSheet("QTableView { background-color: rgb(0, 192, 192); color: rgb(0, 0, 192); }");
    QFont cell_font = table_->font();
    cell_font.setPointSizeF(12);
    table_->setFont(cell_font);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The five columns share the table's width and keep no widths of their own.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(twips_to_pixels(375));
    table_->verticalHeader()->setMinimumWidth(twips_to_pixels(1095));

    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // All three buttons sit on one row, 1215 twips wide and 45 twips apart, starting at 6360,
        // 7620 and 8880.
        b->setGeometry(twips_rect(left, 3720, 1215, 375));
        b->setAutoDefault(false);
        return b;
    };
    connect(button(kPrint, "Print", 6360), &QPushButton::clicked, this, [this] { print(); });
    connect(button(kSaveAs, "Save As", 7620), &QPushButton::clicked, this, [this] { save_as(); });
    // Close goes through the window registry instead of QDialog::close.
    connect(button(kClose, "Close", 8880), &QPushButton::clicked, this, [this] { windows().unload(this); });
    centre_on_screen(*this);
}

bool vek_searchsummary::save_as() { return save_search_summary(st_); }

bool vek_searchsummary::print() {
    DialogService& dialogs = dialogs_or_silent(st_.services.dialogs);
    // The withdrawal has to come first, because search_current must see whether the data changed
    // since the search.
    withdraw_results_whose_data_changed(st_);  // the data may have changed since the search
    if (!search_current(st_)) {
        dialogs.message(kSearchResultWithdrawn, MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    // A cancelled printer choice returns false without a message.
    if (!dialogs.choose_printer()) return false;
    bool printed = false;
    {
        // The busy pointer lasts only for this block, so it is gone before any failure message
        // appears.
        BusyPointerScope busy(pointer_or_silent(st_.services.pointer));
        if (QPrinter* p = owner_.printer()) {
            PrinterCanvas canvas(*p);
            print_search_summary(st_, canvas);
            // A run counts as printed only when the document ended and the canvas recorded no
            // failure, and no printer from the owner also means not printed.
            printed = canvas.end_document() && !canvas.failed();
        }
    }
    if (!printed) dialogs.message(kSummaryNotPrintedMessage, MessageButtons::Ok, MessageIcon::Critical);
    return printed;
}

}  // namespace vek
