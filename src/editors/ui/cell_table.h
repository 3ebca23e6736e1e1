#pragma once
// The cell table of the data-entry and list windows, its Qt part: value cells
// Label1(k) cloned at build time from the invisible template Label1(0), row
// headings linum(i) from linum(0), column headings colnum(j) from colnum(0), the
// scroll bar (VScroll1 for items as rows, HScroll1 for items as columns), the
// colour carriers Col_select and Col_unselect and the one floating edit box ed.
// All are children of the host window and carry the names of the window
// layouts, an element of a control array with its index: "Label1(0)", "linum(3)".
// The logic (cursor, commit, keys, filter, scrolling, the add question) is the
// CellTableEditor of editors/cell_table_editor.h; this class only shows it.
//
// How a window uses it
//   CellTable* t = new CellTable(this);
//   lay out t->cell_template(), t->row_heading_template(),
//     t->column_heading_template() (geometry, font, alignment, caption; a cell
//     template's frame is drawn by the table);
//   t->build(editor.screen_rows(), editor.screen_columns());
//   set the row or column heading captions, make the window's own per-item
//     controls (column_left(), row_top() give the places);
//   t->attach(editor);    // the editor's display; keys, clicks, scrolls wired
//   (fill the working copy) editor.start();
// Variants: a fixed list laid out cell by cell gives its labels with
// use_cells() instead of build(); the layer table draws its rows bottom-up
// (set_bottom_up); the piezometric table lays the edit box over the row
// heading (set_edit_box_over_row_heading); the point table names its cells
// (CellTableNames) and leaves the current cell's colour alone
// (set_current_cell_coloured(false)); a list hides the edit box
// (set_edit_box_shown(false)).
// Cell k of row i and column j is k = (i - 1) x columns + j. Headings and
// cells take their template's look; a column heading keeps its template's
// caption and top and is centred over its column, a row heading keeps its
// template's left and is centred on its row. After every refresh the signal
// refreshed() lets the window update its per-item controls from the editor.
//
// ReadOnlyTable is the scrolled list of the warning and error list and the
// search summary: a use of the editor with items as rows, no key handling, no
// typing, the edit box always hidden; each row headed by its item number, the
// scroll bar beside the last column (Min 1, Max items - rows + 1, shown from
// `rows` items on).
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "editors/cell_table_editor.h"

namespace vek {

// The colours of the table.
inline const QColor kCellSelectColour(255, 192, 128);      // Col_select, and ed
inline const QColor kCellUnselectColour(0, 192, 192);      // Col_unselect
inline const QColor kCellTextColour(0, 0, 192);            // an editable cell's text
inline const QColor kCellGreyedTextColour(255, 255, 192);  // a greyed cell's text
inline const QColor kEditorBackground(255, 255, 192);      // the windows' background

// The names of the control arrays (the point table names its cells "gridlab").
struct CellTableNames {
    const char* cells = "Label1";
    const char* row_headings = "linum";
    const char* column_headings = "colnum";
};

class CellTable : public QObject, public CellTableDisplay {
    Q_OBJECT
public:
    explicit CellTable(QWidget* host, CellTableNames names = {});
    ~CellTable() override;

    QWidget* host() const { return host_; }

    // The templates and the single controls, made hidden with their names.
    QLabel* cell_template() const { return cell0_; }
    QLabel* row_heading_template() const { return linum0_; }
    QLabel* column_heading_template() const { return colnum0_; }
    // The scroll bar of the table: HScroll1 once an editor with items as
    // columns is attached, else VScroll1.
    QScrollBar* scroll_bar() const { return hscroll_ ? hscroll_ : vscroll_; }
    QLineEdit* edit_box() const { return ed_; }

    // Creates, places and shows rows x columns cells with their row and column
    // headings (once; a second build does nothing).
    void build(int rows, int columns);
    // A fixed list laid out by its window: its own labels become cells 1..n
    // (row-major, `columns` to a row) instead of clones; no headings are made.
    // The labels keep their place, font and alignment.
    void use_cells(const std::vector<QLabel*>& cells, int columns = 1);
    // Rows drawn from the bottom up (the layer table: row 1 at the bottom).
    // Set before build().
    void set_bottom_up(bool bottom_up) { bottom_up_ = bottom_up; }
    // The edit box lies over the row heading of the current row instead of
    // the cell (a table whose edit box only marks the row).
    void set_edit_box_over_row_heading(bool over) { ed_over_heading_ = over; }
    bool built() const { return built_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Elements 1.. of the arrays; null outside them.
    QLabel* cell(int k) const;
    QLabel* cell(int row, int column) const;
    QLabel* row_heading(int row) const;
    QLabel* column_heading(int column) const;

    // Places of the grid: the left of screen column j and the top of screen row
    // i (from the cell template, j and i from 1), the size of a cell.
    int column_left(int column) const;
    int row_top(int row) const;
    QSize cell_size() const;

    // Lays the edit box over cell k (its left, top, width and height) with the
    // cell's caption as its text; shows it only when `show` is true.
    void lay_edit_box(int k, bool show);

    // ---- with an editor ----
    // Makes this table the editor's display and wires the edit box, the cells
    // and the scroll bar to it. Build first. Whichever of the two goes first
    // lets go of the other: an editor destroyed before the table leaves it
    // without one (editor() null, nothing shown afresh).
    void attach(CellTableEditor& editor);
    CellTableEditor* editor() const { return editor_; }
    // Lets go of the editor: no longer its display.
    void detach();
    // The scroll bar under the grid (items as columns) or beside it (items as
    // rows), over the grid's width or height. attach() places it so.
    void place_scroll_bar();
    // Whether the edit box is shown (a read-only list hides it).
    void set_edit_box_shown(bool shown) { edit_shown_ = shown; }
    // Whether the current cell takes the Col_select colour (the point table
    // leaves it as it is).
    void set_current_cell_coloured(bool coloured) { colour_current_ = coloured; }
    // The border drawn around every cell ("1px solid black" by default).
    // Whether the cells of rows or columns past the last item take the
    // window's background instead of the Col_unselect colour (the layer and
    // piezometric surface windows show their empty rows so).
    void set_blank_past_last(bool blank) { blank_past_last_ = blank; }
    // A reversed scroll bar stands for the last first-visible item at its top
    // (left) end and for item 1 at its bottom (right) end: the layer window's
    // rows run upward, and so does its bar.
    void set_scroll_reversed(bool reversed) { reversed_scroll_ = reversed; }

    // CellTableDisplay
    void table_refreshed() override;
    void edit_box_laid(int previous_cell) override;
    void editor_gone(const CellTableEditor* editor) override;
    void table_followed() override;

    // The colours a cell shows (for tests and windows).
    QColor cell_back_colour(int k) const;
    QColor cell_text_colour(int k) const;

signals:
    void refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window of the table was loaded on a project since replaced, and the
    // registry's gate closed it (with the replaced-project message): true, and
    // the key or click goes nowhere. A window that finds this out itself
    // (CellTableConfig::closed_as_replaced) is let through to do so.
    bool closed_by_the_gate();
    QLabel* clone(const QLabel* from, const QString& name);
    void paint_cell(int k);
    void show_cell(int k);
    void edited(const QString& text);
    void scroll_value(int value);
    void thumb_released();
    int first_of_bar(int value) const;

    QWidget* host_;
    QLabel* cell0_;
    QLabel* linum0_;
    QLabel* colnum0_;
    QScrollBar* vscroll_;
    QScrollBar* hscroll_ = nullptr;
    QLabel* col_select_ = nullptr;
    QLabel* col_unselect_ = nullptr;
    QLineEdit* ed_;
    std::vector<QLabel*> cells_;   // index k - 1
    std::vector<QLabel*> linum_;   // index row - 1
    std::vector<QLabel*> colnum_;  // index column - 1
    std::vector<QString> styles_;  // the style each cell has now
    int rows_ = 0;
    int columns_ = 0;
    bool built_ = false;
    CellTableEditor* editor_ = nullptr;
    bool edit_shown_ = true;
    bool bottom_up_ = false;
    bool ed_over_heading_ = false;
    CellTableNames names_;
    bool colour_current_ = true;
    bool wired_ = false;
    bool syncing_ = false;  // the table sets the scroll bar or the edit box itself
    const QString border_ = "1px solid black";
    bool blank_past_last_ = false;
    bool reversed_scroll_ = false;
    QString accepted_text_;  // the edit box's text that the filter last let through
};

class ReadOnlyTable : public CellTable {
    Q_OBJECT
public:
    // The text of a cell: item 1.., column 1...
    using CellText = std::function<QString(int item, int column)>;

    explicit ReadOnlyTable(QWidget* host);
    ~ReadOnlyTable() override;

    // The items shown (their number and their texts), read again by every fill.
    void set_items(int count, CellText text);
    int item_count() const { return count_; }

    // Builds the grid, places the scroll bar beside the last column, over the
    // rows' height, with its range, and fills the rows from the top row.
    void build_table(int rows, int columns);

    int top_row() const;
    // Scrolls so that `item` is in the first row (through the scroll bar, as the
    // user's scroll would).
    void scroll_to(int item);
    // Fills every visible row from the top row: the item number as number text
    // in its heading and the item's texts in its cells; rows past the last item
    // are empty.
    void fill_rows();

    CellTableEditor& list() { return *list_; }

private:
    int count_ = 0;
    CellText text_;
    std::unique_ptr<CellTableEditor> list_;
};

}  // namespace vek
