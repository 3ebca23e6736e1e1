/*
 * Builds the material editor window and hands each of its commands to a MaterialEditor, which owns
 * the working copy and the grid's contents. The constructor lays out the menu bar, the fixed
 * labels and the cell table's templates, then one colour swatch and one type list per column, and
 * finally attaches the table to the editor's grid. Each time the table refreshes, refresh_columns
 * repaints the swatches and refills the lists from editor_->column(i). Closing goes through
 * close_window, which sets closing_by_command_ so that closeEvent cancels only when the title-bar
 * close box was used.
 */
#include "editors/ui/vek_mat.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/window_placement.h"
#include "model/state.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "platform/ui/window_openers.h"
#include "render/colour_text.h"

namespace vek {

namespace {

// The grid: template cell Label1(0) at (L, T), W x H twips.
constexpr int kL = 2880, kT = 1500, kW = 1560, kH = 360;
// Grid left edge, plus one cell width per column, plus a 120-twip margin; with 4 columns, for
// example, this is 2880 + 4 * 1560 + 120 = 9240 twips.
constexpr int kClientWidth = kL + kMaterialColumns * kW + 120;
// Grid top plus one cell height per row, with 375 twips (255 + 120) left below the last row.
constexpr int kClientHeight = kT + kMaterialRows * kH + 255 + 120;

// The packed colour is read with red in the low byte, green in the next and blue in the third; for
// example, 0xFF0000 gives blue 255 with red and green 0.
QColor qt_colour(const std::string& text) {
    const Colour c = colour_from_text(text);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

VEK_MAT::VEK_MAT(State& st, QWidget* parent)
    : QWidget(parent),
      st_(st),
      editor_(std::make_unique<MaterialEditor>(st)),
      menu_(new QMenuBar(this)),
      client_(new QWidget(this)),
      table_(nullptr) {
    setObjectName(kName);
    setWindowTitle(kMaterialEditorCaption);
    // The editor closes the window through close_window, so closeEvent treats that close as done
    // by a command and does not cancel.
    editor_->close_window = [this] { close_window(); };
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kEditorBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    // The menu bar: five commands.
    struct Item {
        const char* name;
        const char* caption;
        void (VEK_MAT::*run)();
    };
    // Each item's name becomes its action's object name, and that is how item() finds it later.
    const Item items[] = {{kContinue, "&Continue", &VEK_MAT::continue_clicked},
                          {kAdd, "&Add Discontinuity", &VEK_MAT::add_clicked},
                          {kDelete, "&Delete Discontinuity", &VEK_MAT::delete_clicked},
                          {kCancel, "Cance&l", &VEK_MAT::cancel_clicked},
                          {kHelp, "&Help", &VEK_MAT::help_clicked}};
    for (const Item& i : items) {
        QAction* a = menu_->addAction(i.caption);
        a->setObjectName(i.name);
        // The lambda captures the item's member pointer by value, so each action runs its own
        // command after the loop's Item is gone.
        connect(a, &QAction::triggered, this, gated(this, i.name, [this, run = i.run] { (this->*run)(); }));
    }
    lay_menu_over_client(this, menu_, client_);
    client_->setFixedSize(twips_to_pixels(kClientWidth), twips_to_pixels(kClientHeight));
    client_->setPalette(pal);
    client_->setAutoFillBackground(true);

    // Fixed labels.
    auto* label4 = new QLabel("Materials numbered from the  bottom up", client_);
    label4->setObjectName("Label4");
    label4->setGeometry(twips_rect(120, 60, 4200, 300));
    QFont italic = sans_font(8.25);
    italic.setItalic(true);
    label4->setFont(italic);
    label4->setStyleSheet("QLabel { color: rgb(255, 0, 0); border: 1px solid black; }");
    label4->setAlignment(Qt::AlignCenter);
    auto* label3 = new QLabel("Colour:", client_);
    label3->setObjectName("Label3");
    label3->setGeometry(twips_rect(120, 450, 2640, 285));
    label3->setFont(sans_font(9.75, true));
    label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label2 = new QLabel("Material Type >", client_);
    label2->setObjectName("Label2");
    label2->setGeometry(twips_rect(120, 1110, 2640, 315));
    label2->setFont(sans_font(9.75, true));
    label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label2->setStyleSheet("QLabel { background-color: rgb(192, 255, 255); border: 1px solid black; }");

    // The table's templates.
    table_ = new CellTable(client_);
    // column_left and cell_size, used below to place the swatches and lists, are taken from these
    // template geometries.
    QLabel* cell = table_->cell_template();
    cell->setGeometry(twips_rect(kL, kT, kW, kH));
    cell->setFont(sans_font(12));
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setIndent(4);
    QLabel* linum = table_->row_heading_template();
    linum->setGeometry(twips_rect(120, kT, 2640, 285));
    linum->setFont(sans_font(9.75, true));
    linum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* colnum = table_->column_heading_template();
    colnum->setGeometry(twips_rect(kL, 780, 1440, 285));
    colnum->setFont(sans_font(9.75, true));
    colnum->setAlignment(Qt::AlignCenter);
    // The colour swatches' and type lists' templates.
    auto* swatch0 = new QLabel(client_);
    // The index-0 swatch and list are hidden patterns: the real controls 1..kMaterialColumns copy
    // their size and height on screen.
    swatch0->setObjectName(element_name("colnum1", 0));
    swatch0->setGeometry(twips_rect(kL, 450, 900, 285));
    swatch0->hide();
    auto* list0 = new QComboBox(client_);
    list0->setObjectName(element_name("Combo1", 0));
    list0->setGeometry(twips_rect(kL, 1110, kW, 315));
    list0->hide();

    // Build.
    CellTableEditor& grid = editor_->table();
    // The table gets the editor grid's screen size, not the number of materials, because its
    // columns scroll.
    table_->build(grid.screen_rows(), grid.screen_columns());
    for (int i = 1; i <= kMaterialColumns; ++i) {
        auto* s = new QLabel(client_);
        s->setObjectName(element_name("colnum1", i));
        s->resize(swatch0->size());
        // Centres the swatch in its column: a 1560-twip cell with a 900-twip swatch puts it 330
        // twips in from the column's left.
        s->move(table_->column_left(i) + (table_->cell_size().width() - s->width()) / 2, swatch0->y());
        s->setAutoFillBackground(true);
        s->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatches_.push_back(s);
        auto* c = new QComboBox(client_);
        c->setObjectName(element_name("Combo1", i));
        c->setGeometry(table_->column_left(i), list0->y(), list0->width(), list0->height());
        c->setFont(sans_font(8.25));
        c->setStyleSheet(
            "QComboBox { background-color: rgb(0, 0, 128); color: white; }"
            "QComboBox QAbstractItemView { background-color: rgb(0, 0, 128); color: white; }");
        // activated fires only on a user choice, so the programmatic refills in refresh_columns
        // never reach choose_type; focus then goes back to the edit box.
        connect(c, &QComboBox::activated, this, [this, i](int index) {
            editor_->choose_type(i, index);
            table_->edit_box()->setFocus();
        });
        lists_.push_back(c);
    }
    // Rows are numbered from 1, so row j takes caption j - 1.
    for (int j = 1; j <= kMaterialRows; ++j) table_->row_heading(j)->setText(kMaterialRowCaptions[j - 1]);
    // The name row in a smaller font.
    for (int i = 1; i <= kMaterialColumns; ++i) table_->cell(1, i)->setFont(sans_font(8));
    table_->attach(grid);
    // The connection is made after attach, so the first refresh_columns call runs on a table that
    // is already filled.
    connect(table_, &CellTable::refreshed, this, &VEK_MAT::refresh_columns);
    adjustSize();
    setFixedSize(sizeHint());
}

VEK_MAT::~VEK_MAT() {
    // The editor's hold ends with the window at the latest.
    editor_->release();
}

void VEK_MAT::load() { editor_->load(); }

void VEK_MAT::follow() {
    editor_->follow();
    refresh_columns();
}

// A window kept open from a replaced project reloads; otherwise reopening leaves the user's edits
// as they are.
void VEK_MAT::reopened() {
    if (editor_->project_replaced()) editor_->reload();
}

QAction* VEK_MAT::item(const char* name) const { return menu_->findChild<QAction*>(name); }

// Columns are 1-based; any column outside 1..size gives nullptr.
QComboBox* VEK_MAT::type_list(int column) const {
    return column >= 1 && column <= static_cast<int>(lists_.size()) ? lists_[static_cast<std::size_t>(column - 1)]
                                                                    : nullptr;
}

QLabel* VEK_MAT::swatch(int column) const {
    return column >= 1 && column <= static_cast<int>(swatches_.size()) ? swatches_[static_cast<std::size_t>(column - 1)]
                                                                       : nullptr;
}

// The swatch and the type list of every column, for the item it shows now.
void VEK_MAT::refresh_columns() {
    for (int i = 1; i <= kMaterialColumns; ++i) {
        const MaterialColumnLook look = editor_->column(i);
        QLabel* s = swatch(i);
        QPalette p = s->palette();
        // A column with no colour takes the window palette's button colour.
        p.setColor(QPalette::Window, look.colour ? qt_colour(*look.colour) : palette().color(QPalette::Button));
        s->setPalette(p);
        s->setVisible(true);
        QComboBox* c = type_list(i);
        // The blocker keeps the clear, addItems and setCurrentIndex calls from emitting
        // index-change signals.
        const QSignalBlocker quiet(c);
        QStringList entries;
        for (const std::string& t : look.types) entries << QString::fromStdString(t);
        QStringList now;
        for (int e = 0; e < c->count(); ++e) now << c->itemText(e);
        // The list is rebuilt only when its entries differ, so an unchanged list keeps its items.
        if (now != entries) {
            c->clear();
            c->addItems(entries);
        }
        c->setCurrentIndex(look.type_index);
        // The list is usable only when the column shows an item (nonzero) and that item has more
        // than one type to choose from.
        c->setEnabled(look.item != 0 && look.types.size() > 1);
    }
}

void VEK_MAT::continue_clicked() {
    // When the editor refuses, the window stays open with nothing discarded.
    if (!editor_->continue_clicked()) return;
    // The window is unloaded before go_on, so the next step of the chain starts with this window
    // gone.
    close_window();
    editor_->go_on();
}

void VEK_MAT::add_clicked() { editor_->add_discontinuity(); }

void VEK_MAT::delete_clicked() { editor_->delete_discontinuity(); }

// Cancel runs here once; the flag set by close_window stops closeEvent from running it a second
// time.
void VEK_MAT::cancel_clicked() {
    editor_->cancel_clicked();
    close_window();
}

void VEK_MAT::help_clicked() { editor_->help_clicked(); }

void VEK_MAT::close_window() {
    closing_by_command_ = true;
    unload_window(this);
}

void VEK_MAT::closeEvent(QCloseEvent* event) {
    // The close box is Cancel. Closed by the program (a project opened or
    // begun), the copy is only discarded: the program's chain goes on.
    WindowOpeners* main = window_openers_of(windows().main_window());
    // When no main window openers are found, the close counts as not unloading, so the close box
    // still cancels.
    if (!closing_by_command_ && !(main && main->unloading_windows())) editor_->cancel_clicked();
    editor_->release();
    event->accept();
}

// The registry either brings an open VEK_MAT to the front or makes a new one.
VEK_MAT& show_material_editor(State& st) { return windows().open<VEK_MAT>(st); }

}  // namespace vek
