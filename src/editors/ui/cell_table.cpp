/*
 * Builds a table of QLabel cells, row headings and column headings, plus one scroll bar and a
 * single edit box, all on a host widget, and acts as the display of a CellTableEditor. The editor
 * decides what each cell shows and calls back into table_refreshed, edit_box_laid and
 * table_followed, which draw it. Keys typed in the edit box, clicks on cells, edits and scroll-bar
 * moves go the other way, through an event filter and signal connections. Cells must exist,
 * through build or use_cells, before attach, because attach installs the cell filters only once.
 * ReadOnlyTable owns a list editor configured so that no key or click moves a cursor.
 */
#include "editors/ui/cell_table.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "platform/numtext.h"
#include "platform/ui/window_look.h"
#include "platform/ui/window_registry.h"

namespace vek {

namespace {

// The label stays hidden. It is only the pattern that clone() copies and whose geometry build()
// lays cells out by, and it is named element 0 of its array so that the numbered clones start at
// 1.
QLabel* make_template(QWidget* host, const char* array) {
    auto* l = new QLabel(host);
    l->setObjectName(element_name(array, 0));
    l->hide();
    return l;
}

// Nothing is drawn: the hidden label only carries a colour in its palette's Window role under the
// given name.
QLabel* make_colour_carrier(QWidget* host, const char* name, const QColor& colour) {
    auto* l = new QLabel(host);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->hide();
    return l;
}

// Return and the keypad's Enter both become Enter. Any other key gives nullopt, so eventFilter
// treats it as typing.
std::optional<TableKey> table_key(int key) {
    switch (key) {
    case Qt::Key_Up: return TableKey::Up;
    case Qt::Key_Down: return TableKey::Down;
    case Qt::Key_Left: return TableKey::Left;
    case Qt::Key_Right: return TableKey::Right;
    case Qt::Key_Tab: return TableKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TableKey::Enter;
    default: return std::nullopt;
    }
}

}  // namespace

// Every widget is parented to host, so Qt deletes them with it. All stay hidden until build,
// attach or a refresh shows them.
CellTable::CellTable(QWidget* host, CellTableNames names)
    : QObject(host),
      host_(host),
      cell0_(make_template(host, names.cells)),
      linum0_(make_template(host, names.row_headings)),
      colnum0_(make_template(host, names.column_headings)),
      vscroll_(new QScrollBar(Qt::Vertical, host)),
      ed_(new QLineEdit(host)) {
    names_ = names;
    vscroll_->setObjectName("VScroll1");
    vscroll_->hide();
    ed_->setObjectName("ed");
    ed_->setFrame(false);
    ed_->setStyleSheet(QString("QLineEdit { background-color: %1; color: %2; }")
                           .arg(style_rgb(kCellSelectColour), style_rgb(kCellTextColour)));
    ed_->hide();
}

// Lets go of the editor so that it keeps no pointer to a table that is gone.
CellTable::~CellTable() { detach(); }

void CellTable::detach() {
    if (editor_ != nullptr) editor_->set_display(nullptr);
    editor_ = nullptr;
}

// Clears the pointer only when the editor going away is the attached one.
void CellTable::editor_gone(const CellTableEditor* editor) {
    if (editor == editor_) editor_ = nullptr;
}

// Copies the template's text and look, but not its position; the caller moves the copy.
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

// Runs once; a second call does nothing, and negative counts become 0. Cells are numbered row by
// row: with 3 columns, row 2 column 1 is cell (2-1)*3+1 = 4. Each column heading is centred over
// its column.
void CellTable::build(int rows, int columns) {
    if (built_) return;
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    const QRect t = cell0_->geometry();
    const int w = t.width(), h = t.height();
    for (int j = 1; j <= columns_; ++j) {
        QLabel* c = clone(colnum0_, element_name(names_.column_headings, j));
        c->move(t.left() + (j - 1) * w + (w - c->width()) / 2, colnum0_->y());
        c->show();
        colnum_.push_back(c);
    }
    for (int i = 1; i <= rows_; ++i) {
        // With bottom_up_ row 1 lies lowest: with 10 rows, row 1 has 9 rows above it and row 10
        // has none.
        const int place = bottom_up_ ? rows_ - i : i - 1;  // rows of cells above this one
        QLabel* r = clone(linum0_, element_name(names_.row_headings, i));
        r->move(linum0_->x(), t.top() + place * h + (h - r->height()) / 2);
        r->show();
        linum_.push_back(r);
        for (int j = 1; j <= columns_; ++j) {
            const int k = (i - 1) * columns_ + j;
            QLabel* c = clone(cell0_, element_name(names_.cells, k));
            c->move(t.left() + (j - 1) * w, t.top() + place * h);
            c->show();
            cells_.push_back(c);
        }
    }
    // One cached style per cell, all empty, so the first paint of each cell always sets its style
    // sheet.
    styles_.assign(cells_.size(), QString());
    // Keeps the edit box above the cells just created.
    ed_->raise();
    built_ = true;
}

// Adopts labels that already exist where they stand, with no layout. Columns are at least 1 and
// rows round up: 7 cells in 3 columns make 3 rows.
void CellTable::use_cells(const std::vector<QLabel*>& cells, int columns) {
    if (built_) return;
    columns_ = std::max(columns, 1);
    rows_ = (static_cast<int>(cells.size()) + columns_ - 1) / columns_;
    cells_ = cells;
    for (QLabel* c : cells_) c->show();
    styles_.assign(cells_.size(), QString());
    ed_->raise();
    built_ = true;
}

// Cells are numbered from 1; any number outside gives nullptr.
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

int CellTable::column_left(int column) const { return cell0_->x() + (column - 1) * cell0_->width(); }

// Mirrors the placement in build, so with bottom_up_ the last row is the top one.
int CellTable::row_top(int row) const { return cell0_->y() + (bottom_up_ ? rows_ - row : row - 1) * cell0_->height(); }

QSize CellTable::cell_size() const { return cell0_->size(); }

// Signals are blocked while the text is set, and accepted_text_ becomes what is shown, so a
// refused edit falls back to this text.
void CellTable::lay_edit_box(int k, bool show) {
    QLabel* c = cell(k);
    if (!c) return;
    {
        const QSignalBlocker quiet(ed_);
        ed_->setGeometry(c->geometry());
        ed_->setText(c->text());
    }
    accepted_text_ = ed_->text();
    ed_->setVisible(show);
    if (show) {
        ed_->raise();
        ed_->setFocus();
        ed_->selectAll();
    }
}

// ---- with an editor ----------------------------------------------------------------

void CellTable::attach(CellTableEditor& editor) {
    // Only a table whose items run along columns gets a horizontal bar. The colour carriers are
    // made once.
    editor_ = &editor;
    editor.set_display(this);
    if (editor.config().axis == ItemAxis::Columns && !hscroll_) {
        hscroll_ = new QScrollBar(Qt::Horizontal, host_);
        hscroll_->setObjectName("HScroll1");
        hscroll_->hide();
    }
    if (!col_select_) {
        col_select_ = make_colour_carrier(host_, "Col_select", kCellSelectColour);
        col_unselect_ = make_colour_carrier(host_, "Col_unselect", kCellUnselectColour);
    }
    QScrollBar* bar = scroll_bar();
    bar->setSingleStep(1);
    // A page of the bar is the visible item count, at least 1.
    bar->setPageStep(std::max(1, editor.config().visible_items));
    // Connections and event filters are made on the first attach only, so attaching again does not
    // double the events. Cells made after this point get no filter.
    if (!wired_) {
        wired_ = true;
        connect(bar, &QScrollBar::valueChanged, this, &CellTable::scroll_value);
        connect(bar, &QScrollBar::sliderReleased, this, &CellTable::thumb_released);
        connect(ed_, &QLineEdit::textEdited, this, &CellTable::edited);
        ed_->installEventFilter(this);
        for (QLabel* c : cells_) c->installEventFilter(this);
    }
    place_scroll_bar();
}

// A horizontal bar lies under the block of cells across its width. A vertical bar lies to its
// right, across its height.
void CellTable::place_scroll_bar() {
    const QRect t = cell0_->geometry();
    if (hscroll_) {
        hscroll_->setGeometry(t.left(), t.top() + rows_ * t.height(), columns_ * t.width(),
                              hscroll_->sizeHint().height());
    } else {
        vscroll_->setGeometry(t.left() + columns_ * t.width(), t.top(), vscroll_->sizeHint().width(),
                              rows_ * t.height());
    }
}

// The first visible item a value of the bar stands for (the same mapping both
// ways): the value itself, or counted from the other end of a reversed bar.
int CellTable::first_of_bar(int value) const {
    // A reversed bar counts from the other end. With scroll_maximum 5, value 1 stands for first
    // item 5 and value 5 for item 1, and the same formula maps back.
    if (!reversed_scroll_ || !editor_) return value;
    return editor_->scroll_maximum() + 1 - value;
}

// syncing_ keeps the bar's own settings in table_refreshed from echoing back to the editor. A drag
// in progress is reported as scroll_dragged, any other move as scroll_changed.
void CellTable::scroll_value(int value) {
    if (!editor_ || syncing_) return;
    const int first = first_of_bar(value);
    if (scroll_bar()->isSliderDown()) editor_->scroll_dragged(first);
    else editor_->scroll_changed(first);
}

// The thumb let go: the scroll bar's Change.
void CellTable::thumb_released() {
    // Reports the final thumb position as a change.
    if (editor_ && !syncing_) editor_->scroll_changed(first_of_bar(scroll_bar()->value()));
}

// The current cell is highlighted only when colouring is on and there is a current cell (0 means
// none). With blank_past_last_, cells of items that do not exist take the editor background.
void CellTable::paint_cell(int k) {
    QLabel* c = cell(k);
    if (!c || !editor_) return;
    const bool current = colour_current_ && k == editor_->current_cell() && editor_->current_cell() != 0;
    const bool blank = blank_past_last_ && !editor_->is_existing_item(editor_->item_of_cell(k));
    const QColor back = current ? kCellSelectColour : blank ? kEditorBackground : kCellUnselectColour;
    const QColor fore = editor_->cell_greyed(k) ? kCellGreyedTextColour : kCellTextColour;
    const QString style = QString("QLabel { border: %1; background-color: %2; color: %3; }")
                              .arg(border_, style_rgb(back), style_rgb(fore));
    QString& now = styles_[static_cast<std::size_t>(k - 1)];
    // The style sheet is set again only when it differs from the cached one.
    if (now != style) {
        c->setStyleSheet(style);
        now = style;
    }
    c->setProperty("greyed", editor_->cell_greyed(k));
}

void CellTable::show_cell(int k) {
    QLabel* c = cell(k);
    if (!c || !editor_) return;
    c->setText(QString::fromStdString(editor_->cell_text(k)));
    paint_cell(k);
}

// Gives the back colour for cell k without the blank-past-last case.
QColor CellTable::cell_back_colour(int k) const {
    if (!editor_) return kCellUnselectColour;
    return colour_current_ && k == editor_->current_cell() ? kCellSelectColour : kCellUnselectColour;
}

QColor CellTable::cell_text_colour(int k) const {
    return editor_ && editor_->cell_greyed(k) ? kCellGreyedTextColour : kCellTextColour;
}

// The bar's range, value and visibility are set with its signals blocked and syncing_ on, so the
// editor does not hear its own position back.
void CellTable::table_refreshed() {
    if (!editor_ || !built_) return;
    {
        syncing_ = true;
        QScrollBar* bar = scroll_bar();
        const QSignalBlocker quiet(bar);
        bar->setRange(1, editor_->scroll_maximum());
        bar->setValue(first_of_bar(editor_->first_item()));
        const bool shown = editor_->scroll_bar_visible();
        bar->setVisible(shown);
        if (shown) bar->raise();
        syncing_ = false;
    }
    if (editor_->has_item_headings()) {
        const bool columns = editor_->config().axis == ItemAxis::Columns;
        for (int v = 1; v <= editor_->config().visible_items; ++v) {
            QLabel* h = columns ? column_heading(v) : row_heading(v);
            if (!h) continue;
            h->setText(QString::fromStdString(editor_->item_heading_text(v)));
            // A column heading grows to fit its text, never narrower than the template, and is
            // centred again over its column.
            if (columns) {
                h->adjustSize();
                h->resize(std::max(h->width(), colnum0_->width()), colnum0_->height());
                h->move(column_left(v) + (cell0_->width() - h->width()) / 2, colnum0_->y());
            }
        }
    }
    // Every cell gets its text, and its tooltip shows that text in full.
    for (int k = 1; k <= static_cast<int>(cells_.size()); ++k) {
        show_cell(k);
        cell(k)->setToolTip(cell(k)->text());
    }
    // Lets the window redraw the controls it keeps next to the rows.
    emit refreshed();
}

void CellTable::edit_box_laid(int previous_cell) {
    if (!editor_ || !built_) return;
    // Repaints the cell the cursor left, so it loses its highlight.
    if (previous_cell != 0) show_cell(previous_cell);
    const int k = editor_->current_cell();
    QLabel* c = cell(k);
    if (!c) return;
    show_cell(k);
    // With ed_over_heading_ the box lies on the row's heading instead of the cell.
    if (ed_over_heading_) {
        if (QLabel* h = row_heading(editor_->cursor_row())) c = h;
    }
    {
        const QSignalBlocker quiet(ed_);
        ed_->setGeometry(c->geometry());
        // The edit box reads like the cell it lies on.
        ed_->setFont(c->font());
        // Only the horizontal part of the cell's alignment is used. A positive indent becomes the
        // right text margin.
        ed_->setAlignment(c->alignment() & Qt::AlignHorizontal_Mask);
        ed_->setTextMargins(0, 0, c->indent() > 0 ? c->indent() : 0, 0);
        ed_->setText(QString::fromStdString(editor_->edit_text()));
    }
    accepted_text_ = ed_->text();
    ed_->setVisible(edit_shown_);
    if (edit_shown_) {
        ed_->raise();
        ed_->setFocus();
        ed_->selectAll();
    }
}

// Redraws everything, then puts the editor's edit text into the box only when it differs, so
// unchanged text keeps the cursor where it is.
void CellTable::table_followed() {
    table_refreshed();
    if (!editor_ || !built_ || editor_->current_cell() == 0) return;
    // The edit box shows what the editor keeps there (the user's typing, or the
    // cell's value now); the focus and the selection stay where they are.
    const QString text = QString::fromStdString(editor_->edit_text());
    if (ed_->text() != text) {
        const QSignalBlocker quiet(ed_);
        ed_->setText(text);
        if (ed_->hasFocus()) ed_->selectAll();
    }
    accepted_text_ = ed_->text();
}

// The filter used is the cell's char_rule, or Numeric when no rule is set. Refused text is
// replaced by the last accepted text and the editor is told. Accepted text is forwarded and the
// current cell is redrawn.
void CellTable::edited(const QString& text) {
    if (!editor_) return;
    // Text that came by another road than a typed character (pasted, dropped)
    // keeps to the cell's filter too.
    const int item = editor_->edited_item(), field = editor_->edited_field();
    const CharRule rule = editor_->config().char_rule ? editor_->config().char_rule(item, field) : CharRule::Numeric;
    if (!text_allowed(rule, text.toStdU32String())) {
        {
            const QSignalBlocker quiet(ed_);
            ed_->setText(accepted_text_);
        }
        editor_->text_refused(text.toStdString());
        return;
    }
    accepted_text_ = text;
    editor_->edit_changed(text.toStdString());
    show_cell(editor_->current_cell());
}

// Walks up from the host to the first widget that has registered holds. The event is swallowed
// only when that window holds something, was loaded on a replaced project, its holder does not
// check this itself, and dispatching "cell" returns false.
bool CellTable::closed_by_the_gate() {
    QWidget* window = host_;
    while (window && !windows().holds_of(window)) window = window->parentWidget();
    if (!window) return false;
    const WindowHolds* holds = windows().holds_of(window);
    if (!holds->holds_something() || !windows().loaded_on_replaced_project(window)) return false;
    if (holder_entry(holds->holder).checks_replaced) return false;  // it tells the user itself
    return !windows().dispatch(window, QStringLiteral("cell"));
}

// With no editor attached, every event passes. Otherwise keys in the box and clicks on cells first
// meet the gate.
bool CellTable::eventFilter(QObject* watched, QEvent* event) {
    if (!editor_) return QObject::eventFilter(watched, event);
    const bool key_in_box = watched == ed_ && event->type() == QEvent::KeyPress;
    const bool click_on_cell = event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched) &&
                               std::find(cells_.begin(), cells_.end(), watched) != cells_.end();
    if ((key_in_box || click_on_cell) && closed_by_the_gate()) return true;
    if (watched == ed_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag do not count as modifiers, so Ctrl or Alt combinations go to
        // the line edit unchanged.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods == Qt::NoModifier) {
            if (auto k = table_key(key->key())) {
                // A table key the editor handles is swallowed. An arrow it does not handle goes on
                // to the box and moves the text cursor.
                if (editor_->key_down(*k)) return true;
                // Tab and Enter that the window leaves alone type nothing.
                if (*k == TableKey::Tab || *k == TableKey::Enter) return true;
                return false;
            }
            const QString typed = key->text();
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
                // Deleting text passes the filter; a greyed or locked cell keeps
                // its caption anyway.
                const CharRule rule = editor_->config().char_rule
                                          ? editor_->config().char_rule(editor_->edited_item(), editor_->edited_field())
                                          : CharRule::Numeric;
                // Backspace and Delete are swallowed only when the cell's rule is None.
                return rule == CharRule::None;
            }
            // Each printable character (code 32 or more, not 127) is offered to key_press with the
            // box's text and the selection's start and length. One refusal swallows the whole key.
            if (!typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127) {
                const std::u32string text = ed_->text().toStdU32String();
                const int start = ed_->hasSelectedText() ? ed_->selectionStart() : ed_->cursorPosition();
                const int length = ed_->hasSelectedText() ? static_cast<int>(ed_->selectedText().size()) : 0;
                for (char32_t ch : typed.toStdU32String())
                    if (!editor_->key_press(ch, text, start, length)) return true;
            }
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            const auto it = std::find(cells_.begin(), cells_.end(), label);
            if (it != cells_.end()) {
                // A click on a cell is forwarded as its 1-based number and goes no further.
                editor_->click_cell(static_cast<int>(it - cells_.begin()) + 1);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- the read-only scrolled table ----

ReadOnlyTable::ReadOnlyTable(QWidget* host) : CellTable(host) {}

// list_ is destroyed after this body, and the base destructor runs after that. Detaching here
// keeps the base destructor from reaching an editor already destroyed.
ReadOnlyTable::~ReadOnlyTable() {
    // The list this table owns goes with it: the table lets go of it first, so
    // that nothing is left pointing at it.
    detach();
}

// Call before build_table: max_items is fixed from count_ then, at least the row count, while
// item_count reads count_ each time.
void ReadOnlyTable::set_items(int count, CellText text) {
    count_ = std::max(count, 0);
    text_ = std::move(text);
}

void ReadOnlyTable::build_table(int rows, int columns) {
    build(rows, columns);
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = this->rows();
    c.fields = this->columns();
    c.max_items = std::max(count_, this->rows());
    c.scrolls = true;
    c.past_last = PastLast::Show;
    c.keys = KeyMap{};  // no key moves the cursor
    c.item_count = [this] { return count_; };
    c.text = [this](int item, int field) { return text_ ? text_(item, field).toStdString() : std::string(); };
    c.char_rule = [](int, int) { return CharRule::None; };
    c.item_heading = [](int item) { return number_text(item); };
    c.click_hook = [](int) { return true; };  // a click selects nothing
    list_ = std::make_unique<CellTableEditor>(std::move(c));
    // The edit box stays hidden and no cell is highlighted as current. attach must come before
    // init and start.
    set_edit_box_shown(false);
    set_current_cell_coloured(false);
    attach(*list_);
    list_->init();
    list_->start();
}

// Gives 1 before build_table has made the list.
int ReadOnlyTable::top_row() const { return list_ ? list_->first_item() : 1; }

// Setting the bar goes through scroll_value, so the list moves as if the user had scrolled.
void ReadOnlyTable::scroll_to(int item) { scroll_bar()->setValue(item); }

void ReadOnlyTable::fill_rows() {
    if (list_) list_->refresh();
}

}  // namespace vek
