#pragma once
// The cell table of the data-entry and list windows, its display part: value
// cells Label1(k) cloned at build time from the invisible template Label1(0),
// row headings linum(i) from linum(0), column headings colnum(j) from colnum(0),
// the vertical scroll bar VScroll1 and the one floating edit box ed. All are
// children of the host window and carry the names of the window layouts, an
// element of a control array with its index: "Label1(0)", "linum(3)".
//
// A window lays out its templates (geometry, font, colours, caption), then
// builds the grid; cell k of row i and column j is k = (i - 1) x columns + j.
// Headings and cells take their template's look; a column heading keeps its
// template's caption and top and is centred over its column, a row heading
// keeps its template's left and is centred on its row.
//
// ReadOnlyTable adds the scrolled list of the warning and error list and the
// search summary: a number of items shown a page of rows at a time from a top
// row, each row headed by its item number, the scroll bar beside the last
// column (Min 1, Max items - rows + 1, shown from `rows` items on), and the edit
// box always hidden.
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QScrollBar>
#include <QString>
#include <functional>
#include <vector>

namespace vek {

class CellTable : public QObject {
    Q_OBJECT
public:
    explicit CellTable(QWidget* host);

    QWidget* host() const { return host_; }

    // The templates and the single controls, made hidden with their names.
    QLabel* cell_template() const { return cell0_; }
    QLabel* row_heading_template() const { return linum0_; }
    QLabel* column_heading_template() const { return colnum0_; }
    QScrollBar* scroll_bar() const { return vscroll_; }
    QLineEdit* edit_box() const { return ed_; }

    // Creates, places and shows rows x columns cells with their row and column
    // headings (once; a second build does nothing).
    void build(int rows, int columns);
    bool built() const { return built_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Elements 1.. of the arrays; null outside them.
    QLabel* cell(int k) const;
    QLabel* cell(int row, int column) const;
    QLabel* row_heading(int row) const;
    QLabel* column_heading(int column) const;

    // Lays the edit box over cell k (its left, top, width and height) with the
    // cell's caption as its text; shows it only when `show` is true.
    void lay_edit_box(int k, bool show);

private:
    QLabel* clone(const QLabel* from, const QString& name);

    QWidget* host_;
    QLabel* cell0_;
    QLabel* linum0_;
    QLabel* colnum0_;
    QScrollBar* vscroll_;
    QLineEdit* ed_;
    std::vector<QLabel*> cells_;     // index k - 1
    std::vector<QLabel*> linum_;     // index row - 1
    std::vector<QLabel*> colnum_;    // index column - 1
    int rows_ = 0;
    int columns_ = 0;
    bool built_ = false;
};

class ReadOnlyTable : public CellTable {
    Q_OBJECT
public:
    // The text of a cell: item 1.., column 1...
    using CellText = std::function<QString(int item, int column)>;

    explicit ReadOnlyTable(QWidget* host);

    // The items shown (their number and their texts), read again by every fill.
    void set_items(int count, CellText text);
    int item_count() const { return count_; }

    // Builds the grid, places the scroll bar beside the last column, over the
    // rows' height, with its range, and fills the rows from the top row.
    void build_table(int rows, int columns);

    int top_row() const { return top_; }
    // Scrolls so that `item` is in the first row (through the scroll bar, as the
    // user's scroll would).
    void scroll_to(int item);
    // Fills every visible row from the top row: the item number as number text
    // in its heading and the item's texts in its cells; rows past the last item
    // are empty.
    void fill_rows();

private:
    void scrolled(int value);

    int count_ = 0;
    int top_ = 1;
    CellText text_;
};

}  // namespace vek
