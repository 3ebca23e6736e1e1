#pragma once
// vek_searchsummary ("Search Summary"): every trial of the last search in a
// read-only table, one row a trial ("Surface  n", the best one's heading in
// red) and five columns (factor of safety, centre Y and Z, radius, slide
// volume), as many rows as the history holds, taken at Load. Print prints the
// summary, Save As writes its text file (search/search_summary.h), Close closes.
#include <QAbstractTableModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <vector>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

class QPrinter;

namespace vek {

struct State;
class SearchWindows;

// The history as the table shows it, read once.
class SearchSummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchSummaryModel(const State& st, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int rows_ = 0;
    int best_ = 0;
    std::vector<QString> cells_;  // row-major, 5 a row
};

class vek_searchsummary : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::TopLevel;
    static constexpr const char* kName = window_names::kSearchSummary;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    static constexpr const char* kCaption = "Search Summary";
    static constexpr const char* kPrint = "Command1";
    static constexpr const char* kSaveAs = "Command2";
    static constexpr const char* kClose = "Command3";
    static constexpr const char* kTable = "table";

    vek_searchsummary(State& st, SearchWindows& owner, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(name); }

    // Print: the printer dialog, then the pages on the printer. A cancelled
    // dialog ends it silently; a printout that failed is reported. True when
    // printed.
    bool print();
    bool save_as();

private:
    State& st_;
    SearchWindows& owner_;
    QTableView* table_;
    SearchSummaryModel* model_;
};

}  // namespace vek
