/*
 * Builds four more parameter windows. vek_ext and vek_wedg derive from RowListWindow. That base
 * makes the menu bar and client; its build_table lays out a CellTable from templates sized by the
 * controller's editor, with column headings, two group titles and a footnote, and connect_items
 * binds five menu items to controller calls. vek_Field lays out a fixed four-row table the same
 * way, with only Continue and Cancel. vek_rotation is a dialog with a text box, a spin bar and a
 * painted plan whose geometry comes from its controller. load, follow, the menu actions and the
 * title bar's close box are all forwarded to the controller.
 */
#include "params/ui/surface_param_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editors/ui/cell_table.h"
#include "editors/ui/window_placement.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/discontinuity_field.h"
#include "params/rotation_angle.h"
#include "params/row_tables.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_openers.h"

namespace vek {

namespace {

// Every label made here wraps its words. A caller that needs a single line turns wrapping off
// afterwards, as the code-number heading does.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& place, const QFont& font,
              Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setFont(font);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}

// run is moved into the gated handler, so each action owns its callback. name serves as both the
// action's object name and the gate's name.
QAction* menu_item(QMenuBar* menu, const char* name, const char* caption, QWidget* context, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, context, gated(context, name, [run = std::move(run)] { run(); }));
    return a;
}

// The client is named "client" and placed under the menu bar. The caller keeps the returned
// pointer as client_.
QWidget* framed_client(QWidget* window, QMenuBar* menu) {
    auto* client = new QWidget(window);
    client->setObjectName("client");
    paint_editor_background(client);
    lay_menu_over_client(window, menu, client);
    return client;
}

// Cells are 104 by 26 pixels. The first row starts at 72, just below the column headings, which
// start at 34 and are 34 tall and so end at 68.
constexpr int kCellWidth = 104, kCellHeight = 26, kTableLeft = 96, kHeadingTop = 34, kFirstTop = 72;

}  // namespace

// ---- the row-list windows ------------------------------------------------------------

RowListWindow::RowListWindow(const char* caption) : menu_(new QMenuBar(this)), client_(nullptr) {
    setWindowTitle(caption);
    paint_editor_background(this);
    // client_ can only be made once the menu exists, so it starts as nullptr in the initialiser
    // list and is set here.
    client_ = framed_client(this, menu_);
}

void RowListWindow::build_table(const Layout& layout, RowList& list) {
    table_ = new CellTable(client_);
    // The cell, row heading and column heading templates are placed and styled before build is
    // called with the editor's screen rows and columns.
    QLabel* cell = table_->cell_template();
    cell->setGeometry(kTableLeft, kFirstTop, kCellWidth, kCellHeight);
    cell->setFont(sans_font(11));
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setIndent(4);
    QLabel* linum = table_->row_heading_template();
    linum->setGeometry(4, kFirstTop, kTableLeft - 8, kCellHeight);
    linum->setFont(sans_font(9.75, true));
    linum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* colnum = table_->column_heading_template();
    colnum->setGeometry(kTableLeft, kHeadingTop, kCellWidth, 34);
    colnum->setFont(sans_font(9, true));
    colnum->setAlignment(Qt::AlignCenter);
    colnum->setWordWrap(true);
    CellTableEditor& grid = list.editor();
    table_->build(grid.screen_rows(), grid.screen_columns());
    // Column headings are set for columns 1 to layout.fields from layout.columns, which is indexed
    // from 0.
    for (int j = 1; j <= layout.fields; ++j) table_->column_heading(j)->setText(layout.columns[j - 1]);
    table_->attach(grid);
    const QFont group = sans_font(9.75, true);
    // The first group title spans group1_span columns from the table's left. The second spans the
    // remaining fields. For the forces, with a span of 2 out of 5, the titles are 208 and 312
    // pixels wide, and the second starts at 96 + 208 = 304.
    label(client_, "Label6", layout.group1, QRect(kTableLeft, 6, layout.group1_span * kCellWidth, 24), group);
    label(client_, "Label5", layout.group2,
          QRect(kTableLeft + layout.group1_span * kCellWidth, 6, (layout.fields - layout.group1_span) * kCellWidth, 24),
          group);
    // The footnotes are placed below eight cell rows, at 72 + 8 * 26 = 280, whatever the editor's
    // row count.
    const int bottom = kFirstTop + 8 * kCellHeight;
    // For five fields the width is 96 + 5 * 104 + 30 = 646; for six fields it is 750.
    const int width = kTableLeft + layout.fields * kCellWidth + 30;
    // With a right-hand note, two one-line notes sit side by side, the second starting three cells
    // in. Without one, the single footnote spans the width, wrapped and centred in 40 pixels.
    if (layout.footnote_right) {
        label(client_, kFootnote, layout.footnote, QRect(kTableLeft, bottom + 6, 2 * kCellWidth + 40, 22),
              sans_font(9, false, true), Qt::AlignLeft | Qt::AlignVCenter);
        label(client_, "Label2b", layout.footnote_right,
              QRect(kTableLeft + 3 * kCellWidth, bottom + 6, 2 * kCellWidth, 22), sans_font(9, false, true),
              Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        label(client_, kFootnote, layout.footnote, QRect(8, bottom + 6, width - 16, 40), sans_font(9, false, true));
    }
    // The client's height is bottom + 50, which is 330.
    client_->setFixedSize(width, bottom + 50);
}

RowListWindow::~RowListWindow() {
    // The table shows the controller's editor: it goes first.
    delete table_;
    // Clearing table_ after the delete keeps the later destructors from reaching the deleted
    // table.
    table_ = nullptr;
}

QAction* RowListWindow::item(const char* name) const { return menu_->findChild<QAction*>(name); }

void RowListWindow::connect_items(std::function<void()> cont, std::function<void()> add, std::function<void()> del,
                                  std::function<void()> cancel, std::function<void()> help) {
    // The items appear in the menu in this order. Add and Delete start with no caption, and each
    // subclass sets their text afterwards through item().
    menu_item(menu_, kContinue, "&Continue", this, std::move(cont));
    menu_item(menu_, kAdd, "", this, std::move(add));
    menu_item(menu_, kDelete, "", this, std::move(del));
    menu_item(menu_, kCancel, "Cance&l", this, std::move(cancel));
    menu_item(menu_, kHelp, "&Help", this, std::move(help));
}

namespace {

// The sixth entry is empty because the force list uses only five columns.
const char* const kForceColumns[] = {
    "Horiz. Comp.: *", "Vert. Comp.: **", "X - Coord.:", "Y - Coord.:", "Z - Coord.:", ""};
const char* const kPlaneColumns[] = {"X - Coord.:", "Y - Coord.:", "Z - Coord.:", "Dip:", "Dip Dir.*:", "Disc. Code:"};

}  // namespace

vek_ext::vek_ext(State& st)
    : RowListWindow("List of external forces"), controller_(std::make_unique<ExternalForcesTable>(st)) {
    // build_table reads controller_->list(). controller_ is a member, so its initialiser has
    // already run before this body.
    build_table(Layout{"List of external forces",
                       "&Add Force",
                       "&Delete Force",
                       {kForceColumns[0], kForceColumns[1], kForceColumns[2], kForceColumns[3], kForceColumns[4], ""},
                       5,
                       "Force Components:",
                       2,
                       "Application Point Coordinates:",
                       "* Positive in the Y-direction",
                       "** Positive down"},
                controller_->list());
    setObjectName(kName);
    connect_items([this] { controller_->continue_store(); }, [this] { controller_->add_force(); },
                  [this] { controller_->delete_force(); }, [this] { controller_->cancel(); },
                  [this] { controller_->help(); });
    // Setting the captions must follow connect_items, since the Add and Delete actions do not
    // exist before it.
    item(kAdd)->setText("&Add Force");
    item(kDelete)->setText("&Delete Force");
}

vek_ext::~vek_ext() {
    delete table_;
    table_ = nullptr;
}

void vek_ext::load() { controller_->load(); }

void vek_ext::follow() { controller_->follow(); }

void vek_ext::closeEvent(QCloseEvent* event) {
    // The close box goes to the controller only while the controller has not closed. The event is
    // accepted either way, so the window always closes.
    if (!controller_->closed()) controller_->close_box();
    event->accept();
}

vek_wedg::vek_wedg(State& st)
    : RowListWindow("Multi-Planar Wedge Surface"), controller_(std::make_unique<WedgePlanesTable>(st)) {
    build_table(Layout{"Multi-Planar Wedge Surface",
                       "&Add Plane",
                       "&Delete Plane",
                       {kPlaneColumns[0], kPlaneColumns[1], kPlaneColumns[2], kPlaneColumns[3], kPlaneColumns[4],
                        kPlaneColumns[5]},
                       6,
                       "Reference Point to Position Plane:",
                       3,
                       "Plane characteristics:",
                       "* Dip direction, measured from the negative Y-direction (the direction of sliding).  Positive "
                       "clock-wise.",
                       nullptr},
                controller_->list());
    setObjectName(kName);
    connect_items([this] { controller_->continue_build(); }, [this] { controller_->add_plane(); },
                  [this] { controller_->delete_plane(); }, [this] { controller_->cancel(); },
                  [this] { controller_->help(); });
    item(kAdd)->setText("&Add Plane");
    item(kDelete)->setText("&Delete Plane");
}

vek_wedg::~vek_wedg() {
    delete table_;
    table_ = nullptr;
}

void vek_wedg::load() { controller_->load(); }

void vek_wedg::follow() { controller_->follow(); }

// This forwards to the controller's opened().
void vek_wedg::opened() { controller_->opened(); }

void vek_wedg::closeEvent(QCloseEvent* event) {
    // Unlike the other windows, a close_box that returns false keeps this window open by ignoring
    // the event.
    if (!controller_->closed() && !controller_->close_box()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- the discontinuity field ---------------------------------------------------------

vek_Field::vek_Field(State& st)
    : controller_(std::make_unique<DiscontinuityFieldTable>(st)), menu_(new QMenuBar(this)) {
    // Only Continue and Cancel exist here, so item() finds no Add, Delete or Help action in this
    // window.
    setObjectName(kName);
    setWindowTitle("Discontinuity Field on General Sliding Surface");
    paint_editor_background(this);
    menu_item(menu_, kContinue, "&Continue", this, [this] { controller_->continue_field(); });
    menu_item(menu_, kCancel, "Cance&l", this, [this] { controller_->cancel(); });
    client_ = framed_client(this, menu_);
    auto* note = label(client_, "Label2",
                       "Set Discontinuity Field:  Define field by entering the limits of a rectangle.  The properties "
                       "of the sliding surface wthin the rectangle will be those corresponding to the discontinuity "
                       "code No. 1.  (This includes the piezo surface or Ru).  IMPORTANT NOTE:  The field assignment "
                       "is not recorded in the data file and the field must be re-set every time the general surface "
                       "is assembled or the file is read.  Check detailed column output to ensure field is defined "
                       "correctly.  X-low and x-high are ignored in 2D.",
                       QRect(8, 6, 400, 150), sans_font(9, false, true), Qt::AlignLeft | Qt::AlignTop);
    note->setStyleSheet("QLabel { color: rgb(255, 0, 0); }");
    label(client_, "Label3", "Discontinuity Code Number", QRect(8, 164, 200, 22), sans_font(9.75, true),
          Qt::AlignRight | Qt::AlignVCenter)
        ->setWordWrap(false);
    // The code number is fixed text. The field always applies to code 1.
    label(client_, "Label4", "1", QRect(216, 164, 40, 22), sans_font(9.75, true), Qt::AlignLeft | Qt::AlignVCenter);
    table_ = new CellTable(client_);
    QLabel* cell = table_->cell_template();
    cell->setGeometry(216, 196, 120, kCellHeight);
    cell->setFont(sans_font(11));
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setIndent(4);
    CellTableEditor& grid = controller_->editor();
    // The table's size comes from the controller's editor, as in build_table.
    table_->build(grid.screen_rows(), grid.screen_columns());
    table_->attach(grid);
    const char* const headings[] = {"X-Coord. Low", "X-Coord.-High", "Y-Coord.-Low", "Y-Coord.-High"};
    // Row headings use the table's own row tops, so they line up with its cells whatever spacing
    // row_top gives.
    for (int i = 1; i <= 4; ++i)
        label(client_, QString("Label5(%1)").arg(i), headings[i - 1], QRect(8, table_->row_top(i), 200, kCellHeight),
              sans_font(9.75, true), Qt::AlignRight | Qt::AlignVCenter);
    // The height is 196 + 4 * 26 + 16 = 316, leaving room for four cell rows below the table's
    // top.
    client_->setFixedSize(416, 196 + 4 * kCellHeight + 16);
}

vek_Field::~vek_Field() {
    delete table_;
    table_ = nullptr;
}

QAction* vek_Field::item(const char* name) const { return menu_->findChild<QAction*>(name); }

void vek_Field::load() { controller_->load(); }

void vek_Field::follow() { controller_->follow(); }

void vek_Field::closeEvent(QCloseEvent* event) {
    if (!controller_->closed()) controller_->close_box();
    event->accept();
}

// ---- the rotation angle ----------------------------------------------------------------

namespace {

// The plan and its arrow, drawn in the window's laid-out units.
class RotationPicture : public QWidget {
public:
    RotationPicture(QWidget* parent, const RotationAngleWindow& w) : QWidget(parent), w_(w) {}

protected:
    // The controller gives its geometry in twips, and px divides by 15. For example, a box left
    // edge of 1800 twips is drawn at 120 pixels.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        auto px = [](double twips) { return twips / 15.0; };
        auto line = [&](const Segment& s) { p.drawLine(QPointF(px(s.x1), px(s.y1)), QPointF(px(s.x2), px(s.y2))); };
        const Box& b = w_.box();
        p.fillRect(QRectF(px(b.left), px(b.top), px(b.width), px(b.height)), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(px(b.left), px(b.top), px(b.width), px(b.height)));
        const Triangle& t = w_.triangle();
        line(t.line1);
        line(t.line2);
        line(t.line3);
        // The arrow is drawn last, in red, so it lies over the box and the triangle.
        p.setPen(QPen(Qt::red, 2));
        const ArrowLines a = w_.arrow();
        line(a.shaft);
        line(a.barb1);
        line(a.barb2);
        line(a.head);
    }

private:
    // This refers to the controller owned by vek_rotation; the picture only reads from it.
    const RotationAngleWindow& w_;
};

}  // namespace

vek_rotation::vek_rotation(State& st) : controller_(std::make_unique<RotationAngleWindow>(st)) {
    setObjectName(kName);
    setWindowTitle("Rotation Angle");
    const char* const texts[][2] = {
        {"Label1", "The equilibrium equations will be solved"},    {"Label2", "in a direction rotated by this angle "},
        {"Label3", "respective to the negative Y-direction."},     {"Label6", "(Minimum: -20 deg.  Maximum: 20 deg.)"},
        {"Label4", "Will apply to the next single surface only,"}, {"Label5", "then re-set to zero.  "}};
    // Each label row is 22 pixels below the one before. After the six texts, top is 8 + 6 * 22 =
    // 140, so the limitation labels start at 144 and 164.
    int top = 8;
    for (const auto& t : texts) {
        label(this, t[0], t[1], QRect(8, top, 304, 20), sans_font(9.75));
        top += 22;
    }
    auto* l8 = label(this, "Label8", "LIMITATIONS: ", QRect(8, top + 4, 304, 20), sans_font(9.75, true, true));
    auto* l9 = label(this, "Label9", "Can be used only with 3D Bishop or Janbu methods. Cannot be used with searches.",
                     QRect(8, top + 24, 304, 36), sans_font(9, false, true));
    for (QLabel* l : {l8, l9}) l->setStyleSheet("QLabel { color: rgb(255, 0, 0); }");
    picture_ = new RotationPicture(this, *controller_);
    picture_->setObjectName(kPicture);
    picture_->setGeometry(0, 0, 320, 320);
    // The plan fills the whole 320-pixel square behind everything else. The labels and controls
    // made before and after it are drawn on top.
    picture_->lower();
    // The remaining controls are placed in twips and converted by twips_rect.
    label(this, "Label7", "Y", twips_rect(1800, 4160, 200, 260), sans_font(9.75, true),
          Qt::AlignLeft | Qt::AlignVCenter);
    text_ = new QLineEdit(this);
    text_->setObjectName(kText);
    text_->setGeometry(twips_rect(2250, 3570, 900, 330));
    text_->installEventFilter(this);
    // textEdited fires only for the user's edits, not for setText. The text that show_state writes
    // back therefore does not reach text_changed again.
    connect(text_, &QLineEdit::textEdited, this,
            [this](const QString& s) { controller_->text_changed(s.toStdString()); });
    spin_ = new QScrollBar(Qt::Vertical, this);
    spin_->setObjectName(kSpin);
    spin_->setGeometry(twips_rect(3165, 3600, 180, 270));
    // The bar's value is minus the spin value: its upper arrow adds a degree.
    spin_->setRange(RotationAngleWindow::kSpinBottom, RotationAngleWindow::kSpinTop);
    spin_->setSingleStep(RotationAngleWindow::kSpinStep);
    spin_->setPageStep(RotationAngleWindow::kSpinStep);
    // syncing_ is set while show_state moves the bar itself. That stops the move from being fed
    // back to the controller as a user change.
    connect(spin_, &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_) return;
        controller_->spin_changed(-v);
        show_state();
    });
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(kOk);
    ok->setGeometry(twips_rect(2250, 4000, 1100, 360));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(kCancel);
    cancel->setGeometry(twips_rect(3450, 4000, 1100, 360));
    connect(ok, &QPushButton::clicked, this, gated(this, kOk, [this] {
                controller_->ok();
                // close() leads to closeEvent, which calls cancel only while the controller
                // reports it is not closed.
                close();
            }));
    connect(cancel, &QPushButton::clicked, this, gated(this, kCancel, [this] {
                controller_->cancel();
                close();
            }));
    // The dialog is sized to 4800 by 4600 twips, converted to pixels.
    resize(twips_to_pixels(4800), twips_to_pixels(4600));
}

vek_rotation::~vek_rotation() = default;

void vek_rotation::load() {
    controller_->load();
    show_state();
    // The dialog is centred after loading, once its contents are filled.
    centre_on_screen(*this);
}

void vek_rotation::follow() {
    controller_->follow();
    show_state();
}

void vek_rotation::show_state() {
    syncing_ = true;
    // The text is replaced only when it differs. setText would otherwise reset the cursor and
    // selection on every refresh.
    if (text_->text().toStdString() != controller_->text()) text_->setText(QString::fromStdString(controller_->text()));
    spin_->setValue(-controller_->spin_value());
    syncing_ = false;
    // The plan is repainted to follow the new angle.
    picture_->update();
}

bool vek_rotation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_) {
        if (event->type() == QEvent::FocusIn) {
            text_->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box applies limit_step to what was typed, and show_state shows the
            // result.
            controller_->limit_step();
            show_state();
        } else if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                controller_->limit_step();
                show_state();
                // Return and Enter are consumed here, so they apply the step limit without
                // reaching the line edit.
                return true;
            }
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint()) {
                const std::u32string text = text_->text().toStdU32String();
                // A typed character replaces the selection when there is one; otherwise it goes in
                // at the cursor.
                const int start = text_->hasSelectedText() ? text_->selectionStart() : text_->cursorPosition();
                // The length is 0 when nothing is selected, so the check sees a plain insertion.
                const int length = static_cast<int>(text_->selectedText().size());
                // A character refused by the numeric rule is dropped by returning true, and the
                // text box never sees it.
                if (!character_allowed(CharRule::Numeric, t.toStdU32String().at(0), text, start, length)) return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void vek_rotation::closeEvent(QCloseEvent* event) {
    // The close box is Cancel.
    if (!controller_->closed()) controller_->cancel();
    event->accept();
}

// ---- opening ------------------------------------------------------------------------

vek_ext& show_external_forces(State& st) { return windows().open<vek_ext>(st); }

vek_wedg& show_wedge_planes(State& st) { return windows().open<vek_wedg>(st); }

vek_Field& show_discontinuity_field(State& st) { return windows().open<vek_Field>(st); }

vek_rotation& show_rotation_angle(State& st) { return windows().open<vek_rotation>(st); }

// As in install_param_windows, each opener keeps st by reference, so the State must outlive the
// openers.
void install_surface_param_windows(State& st, WindowOpeners& main) {
    main.set_window_opener(window_names::kExternalForces, [&st] { show_external_forces(st); });
    main.set_window_opener(window_names::kWedgePlanes, [&st] { show_wedge_planes(st); });
    main.set_window_opener(window_names::kDiscontinuityField, [&st] { show_discontinuity_field(st); });
    main.set_window_opener(window_names::kRotationAngle, [&st] { show_rotation_angle(st); });
}

}  // namespace vek
