/*
 * Builds the surface input windows (layer surfaces, piezometric surfaces, the general sliding
 * surface) and the cross-section positions window. Each SurfaceWindow owns a SurfaceTable
 * controller and shows that controller's CellTableEditor through a CellTable, next to per-row
 * controls the window makes itself: a method list, a grid file cell, a depth cell and a Change
 * button. A derived window's constructor adds its menu items and headings, then calls
 * build_table(), then shifts columns if it needs to. After every table refresh, and after every
 * command the window runs, sync_rows() copies the controller's rows into those controls. Each
 * destructor deletes the table before the controller goes, and install_surface_windows() registers
 * the four openers with the main window.
 */
#include "editors/ui/surface_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/general_surface.h"
#include "editors/section_positions.h"
#include "editors/surface_tables.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/window_placement.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "platform/ui/window_openers.h"

namespace vek {

namespace {

// A cell that applies to its surface is teal; one that does not, pale yellow.
QString cell_style(bool applies) {
    // The border repeats the CellTable's default border, so cells styled here match the grid cells
    // beside them; the text is always black, whichever background is chosen.
    return QString("QLabel { border: 1px solid black; background-color: %1; color: rgb(0, 0, 0); }")
        .arg(style_rgb(applies ? kCellUnselectColour : kEditorBackground));
}

// Makes a bold, word-wrapped, centred caption label at a fixed place on the parent, which owns it;
// with `cyan` it also gets a light cyan fill and a black border, as the method column's heading
// does.
QLabel* heading(QWidget* parent, const char* name, const char* caption, const QRect& place, bool cyan = false) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setFont(sans_font(9.75, true));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    if (cyan) l->setStyleSheet("QLabel { background-color: rgb(192, 255, 255); border: 1px solid black; }");
    return l;
}

// Columns of the surface windows, in pixels.
constexpr int kHeadingLeft = 8, kHeadingWidth = 104;
// Only the layer window's name column uses this width; build_table() leaves it out when the layout
// has no names.
constexpr int kNameWidth = 168;
constexpr int kMethodWidth = 176, kFileWidth = 168, kDepthWidth = 84, kChangeWidth = 60;
// The piezometric window's heading column holds the edit box: it is wider.
constexpr int kPiezoExtra = 76;
// The first row starts at 52 so that the 40-pixel-high headings placed at y 8 end at 48 and leave
// a 4-pixel gap above the grid.
constexpr int kRowHeight = 26, kFirstRowTop = 52, kGap = 4;

}  // namespace

// ---- the surface windows ------------------------------------------------------------

SurfaceWindow::SurfaceWindow(State& st, std::unique_ptr<SurfaceTable> controller, const Layout& layout)
    : st_(st),
      owned_(std::move(controller)),
      controller_(*owned_),
      layout_(layout),
      menu_(new QMenuBar(this)),
      client_(new QWidget(this)) {
    // The background is painted on both the window and the client widget; lay_menu_over_client()
    // puts the menu bar above the client, which holds every control built later.
    setWindowTitle(layout.caption);
    paint_editor_background(this);
    lay_menu_over_client(this, menu_, client_);
    paint_editor_background(client_);
}

// Members are destroyed before the QWidget base deletes its children, so without this delete the
// controller and its editor would go before the table that displays them.
SurfaceWindow::~SurfaceWindow() {
    // The table shows the controller's editor: it goes first.
    delete table_;
}

// The object name set here is what item() later finds with findChild.
QAction* SurfaceWindow::add_menu_item(const char* name, const char* caption) {
    QAction* a = menu_->addAction(caption);
    a->setObjectName(name);
    return a;
}

// The columns from left to right: heading, name (layers), method list, grid
// file, depth, Change; the rows from kFirstRowTop down (or up, bottom_up).
void SurfaceWindow::build_table() {
    // Worked example with names and depths both set: name_left 8 + 104 = 112, method_left 112 +
    // 168 + 4 = 284, file_left 464, depth_left 636, change_left 724, scroll_left 788. Without
    // names, method_left is 116; without depths, the Change column takes the depth column's place.
    const int rows = layout_.rows;
    const int name_left = kHeadingLeft + kHeadingWidth;
    const int method_left = name_left + (layout_.names ? kNameWidth : 0) + kGap;
    const int file_left = method_left + kMethodWidth + kGap;
    const int depth_left = file_left + kFileWidth + kGap;
    const int change_left = layout_.depths ? depth_left + kDepthWidth + kGap : depth_left;
    const int scroll_left = change_left + kChangeWidth + kGap;
    // With 5 rows, lowest_top is 52 + 4 × 26 = 156; bottom-up, row 1 sits at 156 and row 2 at 130,
    // otherwise row 1 sits at 52 and row 2 at 78.
    const int lowest_top = kFirstRowTop + (rows - 1) * kRowHeight;
    auto row_top = [&](int i) {
        return layout_.bottom_up ? lowest_top - (i - 1) * kRowHeight : kFirstRowTop + (i - 1) * kRowHeight;
    };

    // The layer window's own names: Label1 the heading, Label2 the name.
    table_ =
        layout_.names ? new CellTable(client_, CellTableNames{"Label2", "Label1", "colnum"}) : new CellTable(client_);
    // Bottom-up has to be set before build(), which places the rows; blanking past the last item
    // paints empty rows in the window's background.
    table_->set_bottom_up(layout_.bottom_up);
    table_->set_blank_past_last(true);
    QLabel* cell = table_->cell_template();
    QLabel* linum = table_->row_heading_template();
    // The templates lie on the top row of the grid.
    if (layout_.names) {
        cell->setGeometry(name_left, kFirstRowTop, kNameWidth, kRowHeight);
        cell->setFont(sans_font(9.75));
        cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        cell->setIndent(4);
        linum->setGeometry(kHeadingLeft, kFirstRowTop, kHeadingWidth, kRowHeight);
        linum->setFont(sans_font(9.75, true));
        linum->setAlignment(Qt::AlignCenter);
    } else {
        // The edit box lies on the heading: the value cell is the heading.
        cell->setGeometry(kHeadingLeft, kFirstRowTop, kHeadingWidth + kPiezoExtra, kRowHeight);
        cell->setFont(sans_font(9.75, true));
        cell->setAlignment(Qt::AlignCenter);
        // Here the row heading template is shrunk to a one-pixel strip at the window's left edge;
        // each built heading is hidden further down.
        linum->setGeometry(0, kFirstRowTop, 1, kRowHeight);
    }
    CellTableEditor& grid = controller_.editor();
    // The grid's size comes from the editor, while the per-row controls below are made for
    // layout_.rows rows.
    table_->build(grid.screen_rows(), grid.screen_columns());
    for (int i = 1; i <= rows; ++i) {
        const int top = row_top(i);
        if (!layout_.names) table_->row_heading(i)->hide();
        auto* list = new QComboBox(client_);
        // Each list is named as element i of the method list control array, so the window layout
        // can address it by index.
        list->setObjectName(element_name(kMethodList, i));
        // Only the first layout_.methods method texts are offered.
        for (int m = 0; m < layout_.methods; ++m)
            list->addItem(input_method::kMethodTexts[static_cast<std::size_t>(m)]);
        list->setGeometry(method_left, top, kMethodWidth, kRowHeight);
        list->setFont(sans_font(8.25));
        // activated fires only on a user's choice, so sync_rows() setting the index does not loop
        // back here. The command runs through windows().run_command under the list's name; focus
        // goes back to the edit box only while the controller is still open.
        connect(list, &QComboBox::activated, this, [this, i](int index) {
            // Refused, the list shows the method in force again.
            windows().run_command(this, QString::fromLatin1(kMethodList), [&] { controller_.method_chosen(i, index); });
            if (!controller_.closed()) table_->edit_box()->setFocus();
            sync_rows();
        });
        lists_.push_back(list);
        auto* file = new QLabel(client_);
        file->setObjectName(element_name(kFileCell, i));
        file->setGeometry(file_left, top, kFileWidth, kRowHeight);
        file->setFont(sans_font(8.25));
        file->setIndent(4);
        files_.push_back(file);
        // The depth cell is always made, so the row vectors stay the same length, but it is shown
        // only when the layout has depths.
        auto* depth = new QLabel(client_);
        depth->setObjectName(element_name(kDepthCell, i));
        depth->setGeometry(depth_left, top, kDepthWidth, kRowHeight);
        depth->setFont(sans_font(9.75));
        depth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        depth->setIndent(4);
        depth->setVisible(layout_.depths);
        depths_.push_back(depth);
        // The button sits 2 pixels inside its row and is 4 pixels shorter. With no focus, a click
        // leaves keyboard focus in the edit box.
        auto* change = new QPushButton("Change", client_);
        change->setObjectName(element_name(kChangeButton, i));
        change->setGeometry(change_left, top + 2, kChangeWidth, kRowHeight - 4);
        change->setFont(sans_font(8.25));
        change->setFocusPolicy(Qt::NoFocus);
        connect(change, &QPushButton::clicked, this, [this, i] {
            windows().run_command(this, QString::fromLatin1(kChangeButton), [&] { controller_.change_clicked(i); });
            if (!controller_.closed()) table_->edit_box()->setFocus();
            sync_rows();
        });
        changes_.push_back(change);
    }
    // The row headings (layers) and the per-row cells and lists follow every refresh.
    table_->attach(grid);
    QScrollBar* bar = table_->scroll_bar();
    // The bar sits right of the Change column, from the first row's top, over all rows: 5 rows
    // give 130 pixels.
    bar->setGeometry(scroll_left, kFirstRowTop, bar->sizeHint().width(), rows * kRowHeight);
    // The layers' bar runs upward like its rows: its top end the highest layers.
    table_->set_scroll_reversed(layout_.bottom_up);
    // This is connected only after attach(), so load() syncs the rows itself for the first
    // display.
    connect(table_, &CellTable::refreshed, this, &SurfaceWindow::sync_rows);
    // The width leaves an 8-pixel margin right of the bar; the 34 pixels below the last row hold
    // the window's note.
    client_->setFixedSize(scroll_left + bar->sizeHint().width() + 8, kFirstRowTop + rows * kRowHeight + 34);
}

// Shifts every per-row control and the scroll bar right by dx and widens the client by the same
// amount. The table's cells are not moved, because their template was already laid out wider. Call
// it after build_table(), which placed these columns for the narrow heading.
void SurfaceWindow::widen_heading_column(int dx) {
    for (int i = 1; i <= layout_.rows; ++i)
        for (QWidget* w :
             std::initializer_list<QWidget*>{method_list(i), file_cell(i), depth_cell(i), change_button(i)})
            w->move(w->x() + dx, w->y());
    QScrollBar* bar = table_->scroll_bar();
    bar->move(bar->x() + dx, bar->y());
    client_->setFixedSize(client_->width() + dx, client_->height());
}

QAction* SurfaceWindow::item(const char* name) const { return menu_->findChild<QAction*>(name); }

namespace {
// One-based lookup in a per-row vector: with 5 rows, row 0 or row 6 gives null.
template <typename T>
T* at(const std::vector<T*>& v, int row) {
    return row >= 1 && row <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(row - 1)] : nullptr;
}
}  // namespace

QComboBox* SurfaceWindow::method_list(int row) const { return at(lists_, row); }
QLabel* SurfaceWindow::file_cell(int row) const { return at(files_, row); }
QLabel* SurfaceWindow::depth_cell(int row) const { return at(depths_, row); }
QPushButton* SurfaceWindow::change_button(int row) const { return at(changes_, row); }
// The layer window's headings are the table's row headings; elsewhere the value cell itself serves
// as the row's heading.
QLabel* SurfaceWindow::row_heading(int row) const {
    return layout_.names ? table_->row_heading(row) : table_->cell(row);
}

void SurfaceWindow::sync_rows() {
    // Refreshes and commands can arrive before build_table() has made the table; nothing is synced
    // then.
    if (!table_) return;
    for (int i = 1; i <= layout_.rows; ++i) {
        // For each row: the heading is teal when the row holds a surface, the list shows no choice
        // (index -1) for an empty row, and the list is enabled only for a filled row while the
        // controller is open.
        const SurfaceRow& r = controller_.row(i);
        if (layout_.names) {
            QLabel* h = table_->row_heading(i);
            h->setStyleSheet(cell_style(!r.empty));
        }
        QComboBox* list = method_list(i);
        {
            // The blocker stops the programmatic index change from emitting signals.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(r.empty ? -1 : r.method);
        }
        list->setEnabled(!r.empty && !controller_.closed());
        list->setStyleSheet(QString("QComboBox { background-color: %1; }")
                                .arg(style_rgb(r.empty ? kEditorBackground : kCellUnselectColour)));
        QLabel* file = file_cell(i);
        file->setText(QString::fromStdString(r.file));
        // The tooltip repeats the full file text, which may be wider than the 168-pixel cell.
        file->setToolTip(file->text());
        file->setStyleSheet(cell_style(r.file_applies));
        QLabel* depth = depth_cell(i);
        depth->setText(QString::fromStdString(r.depth));
        depth->setStyleSheet(cell_style(r.depth_applies));
        // The button's visibility comes only from the controller's row; nothing here hides or
        // disables it otherwise.
        change_button(i)->setVisible(r.change_visible);
    }
}

void SurfaceWindow::load() {
    controller_.load();
    sync_rows();
    // The questions of the first refresh wait until the window is on screen
    // and its opening has ended.
    QTimer::singleShot(0, this, [this] {
        controller_.shown();
        sync_rows();
    });
}

void SurfaceWindow::follow() {
    controller_.follow();
    sync_rows();
}

void SurfaceWindow::continue_clicked() {
    controller_.continue_chain();
    sync_rows();
}

// No sync follows a cancel, unlike the other commands.
void SurfaceWindow::cancel_clicked() { controller_.cancel(); }

void SurfaceWindow::help_clicked() { controller_.help(); }

// close_box() is asked only while the controller is open; once it has closed, the close is
// accepted without asking.
void SurfaceWindow::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; after Continue or Cancel the table has closed
    // already. Refused (a run holds the project), the window stays open.
    if (!controller_.closed() && !controller_.close_box()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Each menu action runs through gated() under its own name. The headings are placed with the same
// column arithmetic build_table() uses when names are set, at y 8 and 40 pixels high.
vek_inputm::vek_inputm(State& st)
    : SurfaceWindow(st, std::make_unique<LayerSurfacesTable>(st),
                    Layout{LayerSurfacesTable::kRows, true, true,
                           "Assignment of Stratigraphic Layer Name and Top Surface Input Method"}) {
    setObjectName(kName);
    connect(add_menu_item(kContinue, "&Continue"), &QAction::triggered, this,
            gated(this, kContinue, [this] { continue_clicked(); }));
    connect(add_menu_item(kAdd, "&Add Layer"), &QAction::triggered, this, gated(this, kAdd, [this] { add_clicked(); }));
    connect(add_menu_item(kInsert, "&Insert Layer"), &QAction::triggered, this,
            gated(this, kInsert, [this] { insert_clicked(); }));
    connect(add_menu_item(kDelete, "&Delete Layer"), &QAction::triggered, this,
            gated(this, kDelete, [this] { delete_clicked(); }));
    connect(add_menu_item(kCancel, "Cance&l"), &QAction::triggered, this,
            gated(this, kCancel, [this] { cancel_clicked(); }));
    connect(add_menu_item(kHelp, "&Help"), &QAction::triggered, this, gated(this, kHelp, [this] { help_clicked(); }));
    const int name_left = kHeadingLeft + kHeadingWidth;
    const int method_left = name_left + kNameWidth + kGap;
    const int file_left = method_left + kMethodWidth + kGap;
    const int depth_left = file_left + kFileWidth + kGap;
    heading(client_, "label9", "Surface*:", QRect(kHeadingLeft, 8, kHeadingWidth, 40));
    heading(client_, "Label5", "Material Below Surface:", QRect(name_left, 8, kNameWidth, 40));
    heading(client_, "Label6", "Surface Input Method:", QRect(method_left, 8, kMethodWidth, 40), true);
    heading(client_, "Label7", "*.GRD File:", QRect(file_left, 8, kFileWidth, 40));
    heading(client_, "Label8", "Depth:", QRect(depth_left, 8, kDepthWidth, 40));
    build_table();
    auto* note = new QLabel("* NOTE: Layers are numbered from the bottom up.  ", client_);
    note->setObjectName("Label10");
    QFont italic = sans_font(9.75);
    italic.setItalic(true);
    note->setFont(italic);
    note->setStyleSheet("QLabel { color: rgb(128, 0, 0); }");
    // The note lies 6 pixels below the last row, inside the 34 pixels build_table() added below
    // the grid.
    note->setGeometry(kHeadingLeft, kFirstRowTop + LayerSurfacesTable::kRows * kRowHeight + 6, 500, 22);
}

// controller_ refers to the LayerSurfacesTable this constructor handed to the base, so the
// downcast matches the object.
LayerSurfacesTable& vek_inputm::controller() { return static_cast<LayerSurfacesTable&>(controller_); }

void vek_inputm::add_clicked() {
    controller().add_layer();
    sync_rows();
}

void vek_inputm::insert_clicked() {
    controller().insert_layer();
    sync_rows();
}

void vek_inputm::delete_clicked() {
    controller().delete_layer();
    sync_rows();
}

vek_piezom::vek_piezom(State& st)
    : SurfaceWindow(st, std::make_unique<PiezoSurfacesTable>(st),
                    Layout{PiezoSurfacesTable::kRows, false, false, "Assignment of Piezometric Surface Input Method"}) {
    setObjectName(kName);
    connect(add_menu_item(kContinue, "&Continue"), &QAction::triggered, this,
            gated(this, kContinue, [this] { continue_clicked(); }));
    connect(add_menu_item(kAdd, "&Add Piezo"), &QAction::triggered, this, gated(this, kAdd, [this] { add_clicked(); }));
    connect(add_menu_item(kDelete, "&Delete Piezo"), &QAction::triggered, this,
            gated(this, kDelete, [this] { delete_clicked(); }));
    connect(add_menu_item(kCancel, "Cance&l"), &QAction::triggered, this,
            gated(this, kCancel, [this] { cancel_clicked(); }));
    connect(add_menu_item(kHelp, "&Help"), &QAction::triggered, this, gated(this, kHelp, [this] { help_clicked(); }));
    const int method_left = kHeadingLeft + kHeadingWidth + kGap;
    const int file_left = method_left + kMethodWidth + kGap;
    const int depth_left = file_left + kFileWidth + kGap;
    // Only the surface heading goes in before build_table(); it already spans the widened heading
    // column.
    heading(client_, "label9", "Surface:", QRect(kHeadingLeft, 8, kHeadingWidth + kPiezoExtra, 40));
    build_table();
    // The other columns follow the wider heading column.
    heading(client_, "Label6", "Surface Input Method:", QRect(method_left + kPiezoExtra, 8, kMethodWidth, 40), true);
    heading(client_, "Label7", "*.GRD File:", QRect(file_left + kPiezoExtra, 8, kFileWidth, 40));
    heading(client_, "Label8", "Thickness:", QRect(depth_left + kPiezoExtra, 8, kDepthWidth, 40));
    widen_heading_column(kPiezoExtra);
    // 20 more pixels leave room for the note's second line.
    client_->setFixedSize(client_->width(), client_->height() + 20);
    auto* note = new QLabel(
        "Important:  No piezometric surface will be used in the analysis, unless associated with a material or "
        "discontinuity.",
        client_);
    note->setObjectName("Label5");
    note->setWordWrap(true);
    note->setFont(sans_font(8.25, true));
    // The note spans the widened client less 8 pixels on each side.
    note->setGeometry(kHeadingLeft, kFirstRowTop + PiezoSurfacesTable::kRows * kRowHeight + 6, client_->width() - 16,
                      40);
}

PiezoSurfacesTable& vek_piezom::controller() { return static_cast<PiezoSurfacesTable&>(controller_); }

void vek_piezom::add_clicked() {
    controller().add_piezo();
    sync_rows();
}

void vek_piezom::delete_clicked() {
    controller().delete_piezo();
    sync_rows();
}

vek_general::vek_general(State& st)
    : SurfaceWindow(
          st, std::make_unique<GeneralSurfaceTable>(st),
          Layout{GeneralSurfaceTable::kRows, false, false, "Assignment of General Sliding Surface Input Method",
                 GeneralSurfaceTable::kMethods, false}) {
    setObjectName(kName);
    connect(add_menu_item(kContinue, "&Continue"), &QAction::triggered, this,
            gated(this, kContinue, [this] { continue_clicked(); }));
    // Kept from the surface tables, hidden: one surface is neither added nor deleted.
    add_menu_item(kAdd, "&Add Surface")->setVisible(false);
    add_menu_item(kDelete, "&Delete Surface")->setVisible(false);
    connect(add_menu_item(kCancel, "Cance&l"), &QAction::triggered, this,
            gated(this, kCancel, [this] { cancel_clicked(); }));
    connect(add_menu_item(kHelp, "&Help"), &QAction::triggered, this, gated(this, kHelp, [this] { help_clicked(); }));
    // The spacer entry is both disabled and hidden.
    QAction* space = add_menu_item(kSpace, "          ");
    space->setEnabled(false);
    space->setVisible(false);
    connect(add_menu_item(kField, "&Set a Discontinuity Field"), &QAction::triggered, this,
            gated(this, kField, [this] { controller().field(); }));
    // These headings go in before build_table(), so their left positions already include
    // kPiezoExtra; the per-row controls catch up through widen_heading_column().
    const int method_left = kHeadingLeft + kHeadingWidth + kGap + kPiezoExtra;
    const int file_left = method_left + kMethodWidth + kGap;
    heading(client_, "label9", "Surface:", QRect(kHeadingLeft, 8, kHeadingWidth + kPiezoExtra, 40));
    heading(client_, "Label6", "Surface Input Method:", QRect(method_left, 8, kMethodWidth, 40), true);
    heading(client_, "Label7", "*.GRD File:", QRect(file_left, 8, kFileWidth, 40));
    build_table();
    widen_heading_column(kPiezoExtra);
    // One row: the scroll bar stays hidden and takes no room.
    table_->scroll_bar()->hide();
    // The client is shrunk by the hidden bar's width, undoing the room build_table() reserved for
    // it.
    client_->setFixedSize(client_->width() - table_->scroll_bar()->width(), client_->height());
}

GeneralSurfaceTable& vek_general::controller() { return static_cast<GeneralSurfaceTable&>(controller_); }

// ---- the cross-section positions --------------------------------------------------------

vek_sections::vek_sections(State& st)
    : st_(st),
      controller_(std::make_unique<SectionPositionsTable>(st)),
      menu_(new QMenuBar(this)),
      client_(new QWidget(this)) {
    setObjectName(kName);
    setWindowTitle("Input cross-section locations");
    paint_editor_background(this);
    // Each menu item pairs a control name and caption with the controller method it runs; the
    // action calls that member through the pointer, gated under the item's name.
    struct Item {
        const char* name;
        const char* caption;
        void (SectionPositionsTable::*run)();
    };
    const Item items[] = {{kContinue, "&Continue", &SectionPositionsTable::continue_chain},
                          {kAdd, "&Add Section", &SectionPositionsTable::add_section},
                          {kInsert, "&Insert Section", &SectionPositionsTable::insert_section},
                          {kDelete, "&Delete Section", &SectionPositionsTable::delete_section},
                          {kCancel, "Cance&l", &SectionPositionsTable::cancel},
                          {kHelp, "&Help", &SectionPositionsTable::help}};
    for (const Item& i : items) {
        QAction* a = menu_->addAction(i.caption);
        a->setObjectName(i.name);
        connect(a, &QAction::triggered, this, gated(this, i.name, [this, run = i.run] { ((*controller_).*run)(); }));
    }
    lay_menu_over_client(this, menu_, client_);
    paint_editor_background(client_);

    // A single-column table: the X-Coordinate heading sits above value cells that start at x 112,
    // with right-aligned row headings in the 100 pixels to their left.
    table_ = new CellTable(client_);
    QLabel* cell = table_->cell_template();
    cell->setGeometry(112, 40, 120, kRowHeight);
    cell->setFont(sans_font(12));
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setIndent(4);
    QLabel* linum = table_->row_heading_template();
    linum->setGeometry(8, 40, 100, kRowHeight);
    linum->setFont(sans_font(9.75, true));
    linum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* colnum = table_->column_heading_template();
    colnum->setText("X-Coordinate");
    colnum->setGeometry(112, 12, 120, 22);
    colnum->setFont(sans_font(9.75, true));
    colnum->setAlignment(Qt::AlignCenter);
    CellTableEditor& grid = controller_->editor();
    table_->build(grid.screen_rows(), grid.screen_columns());
    table_->attach(grid);
    // The bottom of the grid; the extent label lies 8 pixels below it.
    const int bottom = 40 + SectionPositionsTable::kRows * kRowHeight;
    auto* extent = new QLabel(client_);
    extent->setObjectName(kExtent);
    QFont italic = sans_font(9.75);
    italic.setItalic(true);
    extent->setFont(italic);
    extent->setAlignment(Qt::AlignCenter);
    extent->setGeometry(4, bottom + 8, 300, 22);
    // Wide enough for the whole menu bar.
    client_->setFixedSize(480, bottom + 38);
}

// Same order as in SurfaceWindow: members go before Qt deletes children, so the table is deleted
// first, while the controller's editor still exists.
vek_sections::~vek_sections() {
    // The table shows the controller's editor: it goes first.
    delete table_;
}

QAction* vek_sections::item(const char* name) const { return menu_->findChild<QAction*>(name); }

// The extent text is set before the controller loads, and again on every follow.
void vek_sections::load() {
    client_->findChild<QLabel*>(kExtent)->setText(QString::fromStdString(controller_->extent_text()));
    controller_->load();
}

void vek_sections::follow() {
    client_->findChild<QLabel*>(kExtent)->setText(QString::fromStdString(controller_->extent_text()));
    controller_->follow();
}

void vek_sections::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; after Continue or Cancel the table has closed
    // already. Closed by the program (a project opened or begun), nothing is
    // asked; refused otherwise, the window stays open.
    WindowOpeners* main = window_openers_of(windows().main_window());
    // While the main window is unloading its windows, the controller's changes are discarded and
    // the close is never refused.
    if (main && main->unloading_windows()) {
        controller_->discard();
    } else if (!controller_->closed() && !controller_->close_box()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- opening ------------------------------------------------------------------------

vek_inputm& show_layer_surfaces(State& st) { return windows().open<vek_inputm>(st); }

vek_piezom& show_piezo_surfaces(State& st) { return windows().open<vek_piezom>(st); }

vek_general& show_general_surface(State& st) { return windows().open<vek_general>(st); }

vek_sections& show_section_positions(State& st) { return windows().open<vek_sections>(st); }

// Each opener captures `st` by reference, so the State must outlive these registered openers.
void install_surface_windows(State& st, WindowOpeners& main) {
    main.set_window_opener(window_names::kLayerSurfaces, [&st] { show_layer_surfaces(st); });
    main.set_window_opener(window_names::kPiezoSurfaces, [&st] { show_piezo_surfaces(st); });
    main.set_window_opener(window_names::kGeneralSurface, [&st] { show_general_surface(st); });
    main.set_window_opener(window_names::kSectionPositions, [&st] { show_section_positions(st); });
}

}  // namespace vek
