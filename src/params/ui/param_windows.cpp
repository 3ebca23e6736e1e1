/*
 * Builds the three parameter windows on one shared frame. ParamWindow makes the menu bar with
 * Continue, Cancel and Help, the client area and an empty CellTable; each subclass constructor
 * then lays out its own headings and cells inside the client, hands the cells to the table with
 * use_cells, attaches the controller's table and sets the controller's changed and close_window
 * callbacks. load, follow and reopened ask the controller to read or follow the project, then call
 * sync, which copies the controller's state into the widgets. The menu actions reach the pure
 * virtual click handlers, which each subclass forwards to its controller or to unload_window.
 */
#include "params/ui/param_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editors/ui/cell_table.h"
#include "editors/ui/window_placement.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/axis_windows.h"
#include "params/control_parameters.h"
#include "params/ui/param_pictures.h"
#include "platform/ui/window_look.h"
#include "platform/ui/window_openers.h"

namespace vek {

// ---- the frame ---------------------------------------------------------------------

ParamWindow::ParamWindow(const char* name, const char* caption, const char* continue_name, const char* cancel_name,
                         QWidget* parent)
    : QWidget(parent), menu_(new QMenuBar(this)), client_(new QWidget(this)) {
    setObjectName(name);
    setWindowTitle(caption);
    paint_editor_background(this);
    // Each action takes its object name from the caller, so item() can find it again with
    // findChild. vek_tencrack passes lower-case names where the others use kContinue and kCancel.
    QAction* c = menu_->addAction("&Continue");
    c->setObjectName(continue_name);
    connect(c, &QAction::triggered, this, gated(this, "continue", [this] { continue_clicked(); }));
    QAction* x = menu_->addAction("Cance&l");
    x->setObjectName(cancel_name);
    connect(x, &QAction::triggered, this, gated(this, "cancel", [this] { cancel_clicked(); }));
    QAction* h = menu_->addAction("&Help");
    h->setObjectName(kHelp);
    connect(h, &QAction::triggered, this, gated(this, "help", [this] { help_clicked(); }));
    // The client is placed under the menu bar and painted like the frame. The table is made inside
    // it last.
    lay_menu_over_client(this, menu_, client_);
    paint_editor_background(client_);
    // The table is created here with no cells and no editor. Each subclass fills cells_, then
    // calls use_cells and attach at the end of its own constructor.
    table_ = new CellTable(client_);
}

ParamWindow::~ParamWindow() {
    // The table shows the controller's editor: it goes first.
    delete table_;
    // Clearing table_ after the delete makes any later cell() call return nullptr instead of
    // reaching the deleted table.
    table_ = nullptr;
}

// Returns nullptr, as findChild does, when no action carries that name.
QAction* ParamWindow::item(const char* name) const { return menu_->findChild<QAction*>(name); }

// Yields nullptr while table_ is null. Otherwise the table decides what cell k is.
QLabel* ParamWindow::cell(int k) const { return table_ ? table_->cell(k) : nullptr; }

// Headings are found only by the name element_name("linum", k). A heading made under another name,
// such as the control window's Label6 or Label2, is not returned here.
QLabel* ParamWindow::heading(int k) const { return client_->findChild<QLabel*>(element_name("linum", k)); }

// Cells are appended to cells_ in creation order, and that list is what use_cells later gives the
// table. The order of the make_cell calls therefore sets the order the table receives.
QLabel* ParamWindow::make_cell(int k, const QRect& place, double points) {
    auto* c = new QLabel(client_);
    c->setObjectName(element_name("Label1", k));
    c->setGeometry(place);
    c->setFont(sans_font(points));
    c->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c->setIndent(4);
    cells_.push_back(c);
    return c;
}

// Unlike cells, headings are not kept in a list. heading() finds them again through the name given
// here.
QLabel* ParamWindow::make_heading(const QString& name, const QString& text, const QRect& place, double points) {
    auto* h = new QLabel(text, client_);
    h->setObjectName(name);
    h->setGeometry(place);
    h->setFont(sans_font(points, true));
    h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return h;
}

// ---- vek_control -------------------------------------------------------------------

namespace {
// Rows of the control parameters, in pixels.
constexpr int kHeadLeft = 4, kHeadWidth = 268, kCellLeft = 278, kCellWidth = 120, kWideWidth = 330;
// kPitch is the step between rows that follow each other directly in kRowTop, for example 8, 36,
// 64, 92.
constexpr int kRowHeight = 24, kPitch = 28;
// The top of each cell's row (the unit list has a row of its own between the
// date and the acceleration; the grid part starts below the line).
constexpr int kRowTop[kControlCells + 1] = {0, 8, 36, 64, 92, 148, 176, 204, 232, 300, 328, 356, 384, 412, 440, 478};
// kUnitTop is 92 + kPitch = 120. That is the slot left free between kRowTop[4] = 92 and kRowTop[5]
// = 148. The separator line and the grid label sit in the gap between kRowTop[8] = 232 and
// kRowTop[9] = 300.
constexpr int kUnitTop = 120, kLineTop = 264, kGridLabelTop = 270;
}  // namespace

vek_control::vek_control(State& st)
    : ParamWindow(kName, kControlCaption, kContinue, kCancel, nullptr),
      controller_(std::make_unique<ControlParameters>(st)) {
    for (int k = 1; k <= kControlCells; ++k) {
        // Cells up to kCellInputBy are title cells: kWideWidth wide with 9.75-point text. Every
        // later cell is kCellWidth wide with 12-point text.
        const bool title = k <= kCellInputBy;
        make_cell(k, QRect(kCellLeft, kRowTop[k], title ? kWideWidth : kCellWidth, kRowHeight), title ? 9.75 : 12);
        // kControlHeadings is indexed from 0, while cells are numbered from 1.
        const char* text = kControlHeadings[k - 1];
        // The acceleration and the base have headings of their own names.
        const QString name = k == kCellEarthquake ? QString("Label6")
                             : k == kCellBaseZ    ? QString("Label2")
                                                  : element_name("linum", k);
        make_heading(name, text, QRect(kHeadLeft, kRowTop[k], kHeadWidth, kRowHeight));
    }
    auto* units = new QLabel("Unit Weight of Water:   ", client_);
    units->setObjectName(element_name("linum", 5));
    units->setGeometry(kHeadLeft, kUnitTop, kHeadWidth, kRowHeight);
    units->setFont(sans_font(9.75, true));
    units->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    units->setStyleSheet("QLabel { background-color: rgb(0, 0, 128); color: white; }");
    unit_ = new QComboBox(client_);
    unit_->setObjectName(kUnitList);
    unit_->setGeometry(kCellLeft, kUnitTop, 170, kRowHeight);
    unit_->setFont(sans_font(9.75));
    // The filter routes the list's key presses through eventFilter below, which drops typed
    // characters.
    unit_->installEventFilter(this);
    // Every index change reaches choose_unit. For that reason load and follow block the list's
    // signals while they set the index themselves.
    connect(unit_, &QComboBox::currentIndexChanged, this, [this](int i) { controller_->choose_unit(i); });

    auto* line = new QFrame(client_);
    line->setObjectName("Line1");
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(kHeadLeft, kLineTop, kCellLeft + kWideWidth, 2);
    auto* grid = new QLabel("Grid extent and density:", client_);
    grid->setObjectName("Label4");
    grid->setGeometry(kHeadLeft, kGridLabelTop, 300, kRowHeight);
    grid->setFont(sans_font(9.75, true));

    note_ = new QLabel("Two-dimensional ", client_);
    note_->setObjectName(kTwoDimensional);
    // The two-dimensional note lies across the Xmax row, covering its heading and cell. It stays
    // hidden until sync finds the controller asks for it, and sync then raises it above what it
    // covers.
    note_->setGeometry(kHeadLeft, kRowTop[kCellXmax], kHeadWidth + kCellWidth + 6, kRowHeight);
    note_->setFont(sans_font(9.75, true));
    note_->setAlignment(Qt::AlignCenter);
    note_->setStyleSheet("QLabel { background-color: rgb(0, 0, 128); color: white; }");
    note_->setToolTip("For 3D, make Number of Rows > 1");
    note_->hide();

    switch_ = new QPushButton(kSwitchTo2d, client_);
    switch_->setObjectName(kSwitch);
    switch_->setGeometry(kCellLeft + kCellWidth + 12, kRowTop[kCellRows] - 2, 120, kRowHeight + 4);
    // With no focus policy, clicking the switch leaves the keyboard focus where it was, for
    // example in the table's edit box.
    switch_->setFocusPolicy(Qt::NoFocus);
    connect(switch_, &QPushButton::clicked, this, gated(this, kSwitch, [this] {
                controller_->switch_clicked();
                // sync runs straight after the controller switches, so the button caption and the
                // note follow the new mode at once.
                sync();
            }));

    auto* picture = new QLabel(client_);
    picture->setObjectName(kPicture);
    picture->setGeometry(630, 8, 300, 230);
    // The picture is drawn once, at the size of its label, and never redrawn.
    picture->setPixmap(slope_grid_picture(300, 230));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* note_head = new QLabel("NOTE:", client_);
    note_head->setObjectName("Label5");
    note_head->setGeometry(630, 246, 60, 20);
    note_head->setFont(sans_font(9.75, true, true));
    note_head->setStyleSheet("QLabel { color: rgb(255, 0, 0); }");
    auto* note_text = new QLabel("Each grid intersection represents the centre of a column.", client_);
    note_text->setObjectName("Label3");
    note_text->setGeometry(690, 246, 240, 40);
    note_text->setWordWrap(true);
    note_text->setFont(sans_font(9.75, false, true));

    // The client ends 12 pixels below the base row: kRowTop[kCellBaseZ] + kRowHeight + 12.
    client_->setFixedSize(942, kRowTop[kCellBaseZ] + kRowHeight + 12);
    table_->use_cells(cells_);
    // The table gets its labels first and the controller's editor second. After that, the
    // controller can refresh the window through changed and close it through close_window.
    table_->attach(controller_->table());
    controller_->changed = [this] { sync(); };
    controller_->close_window = [this] { unload_window(this); };
    adjustSize();
    // Fixing the window at its size hint, menu plus fixed client, keeps the user from resizing it.
    setFixedSize(sizeHint());
}

vek_control::~vek_control() {
    delete table_;
    table_ = nullptr;
}

void vek_control::load() {
    {
        const QSignalBlocker quiet(unit_);
        unit_->clear();
        // The list is refilled inside its own blocker, so clearing and adding items does not call
        // choose_unit before the controller has loaded.
        unit_->addItems({kWaterUnitItems[0], kWaterUnitItems[1]});
    }
    controller_->load();
    const QSignalBlocker quiet(unit_);
    // The stored unit is shown under a second blocker, so showing it does not store it back.
    unit_->setCurrentIndex(controller_->unit_index());
    sync();
}

void vek_control::sync() {
    switch_->setText(QString::fromStdString(controller_->switch_caption()));
    note_->setVisible(controller_->two_dimensional_note());
    if (note_->isVisible()) note_->raise();
    // The edit box is raised last so that it stays above the cells and the note.
    table_->edit_box()->raise();
}

bool vek_control::eventFilter(QObject* watched, QEvent* event) {
    // Typing into the unit list is ignored: only the selection counts.
    if (watched == unit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that carry printable text are swallowed. Arrow and other navigation keys have
        // empty or non-printable text and pass on, so the selection can still be changed from the
        // keyboard.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) return true;
    }
    return ParamWindow::eventFilter(watched, event);
}

void vek_control::continue_clicked() { controller_->continue_clicked(); }

// Unlike OptionWindow, Cancel here closes the window directly without going through the
// controller.
void vek_control::cancel_clicked() { unload_window(this); }

void vek_control::help_clicked() { controller_->help_clicked(); }

// ---- the option windows --------------------------------------------------------------

OptionWindow::OptionWindow(const char* name, const char* caption, const char* continue_name, const char* cancel_name,
                           std::unique_ptr<TwoCellWindow> controller)
    : ParamWindow(name, caption, continue_name, cancel_name, nullptr), controller_(std::move(controller)) {}

OptionWindow::~OptionWindow() {
    // This is the same order as in ParamWindow: the table goes before the controller it shows.
    delete table_;
    table_ = nullptr;
}

QRadioButton* OptionWindow::option(int n) const {
    // Options are numbered from 1. Any n outside 1 to options_.size(), including 0, gives nullptr.
    return n >= 1 && n <= static_cast<int>(options_.size()) ? options_[static_cast<std::size_t>(n - 1)] : nullptr;
}

void OptionWindow::load() {
    controller_->load();
    sync();
}

void OptionWindow::sync() {
    TwoCellWindow& c = *controller_;
    for (int n = 1; n <= static_cast<int>(options_.size()); ++n) {
        // Blocking the button's signals keeps this refresh from emitting toggled.
        const QSignalBlocker quiet(option(n));
        // Only the button whose number equals selected_option is checked. A number outside the
        // range leaves all of them unchecked.
        option(n)->setChecked(n == c.selected_option());
    }
    // Greyed cells disable headings 1 and 2, cells 1 and 2 and the note together.
    const bool enabled = !c.cells_greyed();
    for (int k = 1; k <= 2; ++k) {
        if (QLabel* h = heading(k)) h->setEnabled(enabled);
        if (QLabel* l = cell(k)) l->setEnabled(enabled);
    }
    if (note_) note_->setEnabled(enabled);
    QLineEdit* ed = table_->edit_box();
    // The table is told whether its box is shown, and the box itself is shown or hidden to match.
    table_->set_edit_box_shown(c.edit_box_visible());
    ed->setVisible(c.edit_box_visible());
    ed->setEnabled(c.edit_box_enabled());
    // The box takes the focus with its text selected only when it is both shown and enabled.
    if (ed->isVisible() && ed->isEnabled()) {
        ed->setFocus();
        ed->selectAll();
    } else if (QRadioButton* chosen = option(c.selected_option())) {
        // Without the edit box the focus stays in this window, on the option
        // chosen: hidden, the box would hand the focus on to another window,
        // which would then come in front of this one.
        chosen->setFocus();
    }
}

void OptionWindow::continue_clicked() { controller_->continue_clicked(); }

void OptionWindow::cancel_clicked() { controller_->cancel_clicked(); }

void OptionWindow::help_clicked() { controller_->help_clicked(); }

namespace {

QRadioButton* add_option(QWidget* frame, int n, const char* text, const QRect& place) {
    auto* o = new QRadioButton(text, frame);
    // Parentheses in the element name are removed for option buttons.
    o->setObjectName(element_name("Option", n).remove('(').remove(')'));
    o->setGeometry(place);
    o->setFont(sans_font(9.75, true));
    return o;
}

}  // namespace

vek_interp::vek_interp(State& st)
    : OptionWindow(kName, kInterpolationCaption, kContinue, kCancel, std::make_unique<InterpolationMethod>(st)) {
    auto* frame = new QGroupBox(client_);
    frame->setObjectName("Frame1");
    frame->setGeometry(8, 4, 600, 300);
    const char* options[3] = {"Orthogonal", "Oblique", "Axisymmetric"};
    const char* texts[3] = {
        "Interpolation between cross-sections is made in a direction parallel with the coordinate axes (Default)",
        "Interpolation occurs between adjacent pairs of input points.  Each line must have the same number of input "
        "points (good for corners)",
        "The first input cross-section is rotated around a vertical axis, whose coordinates are entered below.  "
        "Other cross-sections are ignored.  The axis should be located outside the mesh."};
    // Each picture gets its own height, and it is drawn at that height.
    const int image_heights[3] = {92, 85, 81};
    for (int n = 1; n <= 3; ++n) {
        // Option blocks are 97 pixels apart, with tops at 8, 105 and 202. Each button sits 30
        // below its block's top.
        const int top = 8 + (n - 1) * 97;
        QRadioButton* o = add_option(frame, n, options[n - 1], QRect(10, top + 30, 120, 24));
        options_.push_back(o);
        // n is captured by value, so each button reports its own number to option_clicked.
        connect(o, &QRadioButton::clicked, this, [this, n] {
            // Refused, the buttons show the stored option again.
            windows().run_command(this, QStringLiteral("option"), [&] { controller_->option_clicked(n); });
            sync();
        });
        auto* l = new QLabel(texts[n - 1], frame);
        l->setObjectName(QString("Label%1").arg(n + 2));
        l->setGeometry(136, top + 4, 350, 84);
        l->setWordWrap(true);
        l->setFont(sans_font(9.75));
        auto* img = new QLabel(frame);
        img->setObjectName(QString("Image%1").arg(n));
        img->setGeometry(500, top, 85, image_heights[n - 1]);
        img->setPixmap(interpolation_picture(n, 85, image_heights[n - 1]));
    }
    // The first option is checked until load's sync shows the stored one.
    options_[0]->setChecked(true);
    note_ = new QLabel("Coordinates of the vertical axis of rotation:", client_);
    note_->setObjectName("Label2");
    note_->setGeometry(8, 312, 400, 22);
    note_->setFont(sans_font(9.75, true));
    const char* heads[2] = {"Y-coordinate", "X-coordinate"};
    for (int k = 1; k <= 2; ++k) {
        // The two cell rows are 32 pixels apart, with tops at 340 and 372.
        const int top = 340 + (k - 1) * 32;
        make_heading(element_name("linum", k), heads[k - 1], QRect(8, top, 130, 26));
        QLabel* c = make_cell(k, QRect(146, top, 130, 26), 12);
        c->setAlignment(Qt::AlignCenter);
    }
    client_->setFixedSize(616, 408);
    table_->use_cells(cells_);
    table_->attach(controller_->table());
    controller_->changed = [this] { sync(); };
    controller_->close_window = [this] { unload_window(this); };
    adjustSize();
    setFixedSize(sizeHint());
}

// This cast relies on controller_ holding the InterpolationMethod made in the constructor.
InterpolationMethod& vek_interp::controller() { return static_cast<InterpolationMethod&>(*controller_); }

vek_tencrack::vek_tencrack(State& st)
    : OptionWindow(kName, kTensionCrackCaption, kContinueItem, kCancelItem, std::make_unique<TensionCrack>(st)) {
    auto* frame = new QGroupBox(client_);
    frame->setObjectName("Frame1");
    frame->setGeometry(8, 4, 300, 96);
    const char* options[3] = {"No tension crack", "Specified by Y-coordinate", "Specified by depth"};
    for (int n = 1; n <= 3; ++n) {
        // Button tops are 8, 36 and 64.
        QRadioButton* o = add_option(frame, n, options[n - 1], QRect(12, 8 + (n - 1) * 28, 260, 24));
        options_.push_back(o);
        connect(o, &QRadioButton::clicked, this, [this, n] {
            // Refused, the buttons show the stored option again.
            windows().run_command(this, QStringLiteral("option"), [&] { controller_->option_clicked(n); });
            sync();
        });
    }
    options_[0]->setChecked(true);
    make_heading(element_name("linum", 1), kCrackYHeading, QRect(8, 112, 250, 26));
    // Cell 1 sits on the heading's row, 264 pixels in.
    make_cell(1, QRect(264, 112, 110, 26), 12)->setAlignment(Qt::AlignCenter);
    note_ = new QLabel(client_);
    note_->setObjectName("Label2");
    note_->setGeometry(8, 140, 366, 20);
    note_->setFont(sans_font(8.25, false, true));
    note_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    make_heading(element_name("linum", 2), kCrackWaterHeading, QRect(8, 164, 250, 26));
    make_cell(2, QRect(264, 164, 110, 26), 12)->setAlignment(Qt::AlignCenter);
    client_->setFixedSize(386, 202);
    table_->use_cells(cells_);
    table_->attach(controller_->table());
    controller_->changed = [this] { sync(); };
    controller_->close_window = [this] { unload_window(this); };
    adjustSize();
    setFixedSize(sizeHint());
}

// This cast relies on controller_ holding the TensionCrack made in the constructor.
TensionCrack& vek_tencrack::controller() { return static_cast<TensionCrack&>(*controller_); }

void vek_tencrack::sync() {
    // Heading 1 and the note are taken from the controller each time, because they change with the
    // chosen option. The base sync then sets the buttons, the enabling and the focus.
    heading(1)->setText(QString::fromStdString(controller().first_heading()));
    heading(2)->setText(kCrackWaterHeading);
    note_->setText(QString::fromStdString(controller().note()));
    OptionWindow::sync();
}

void vek_control::follow() {
    controller_->follow();
    // As in load, the unit is shown with signals blocked, so following the project does not store
    // it again through choose_unit.
    const QSignalBlocker quiet(unit_);
    unit_->setCurrentIndex(controller_->unit_index());
    sync();
}

void OptionWindow::follow() {
    controller_->follow();
    sync();
}

void vek_control::reopened() {
    // The project is loaded afresh only when it was replaced while the window stayed open.
    // Otherwise the window keeps what it shows.
    if (controller().project_replaced()) load();
}

void OptionWindow::reopened() {
    // This is the same check as vek_control's reopened, made through the shared TwoCellWindow.
    if (two_cells().project_replaced()) load();
}

// ---- opening -------------------------------------------------------------------------

// A window kept open while its project was replaced starts again from the
// project now held.
vek_control& show_control_parameters(State& st) { return windows().open<vek_control>(st); }

vek_interp& show_interpolation_method(State& st) { return windows().open<vek_interp>(st); }

vek_tencrack& show_tension_crack(State& st) { return windows().open<vek_tencrack>(st); }

// Each opener captures st by reference, so the State must outlive the openers given to main.
void install_param_windows(State& st, WindowOpeners& main) {
    main.set_window_opener(window_names::kControlParameters, [&st] { show_control_parameters(st); });
    main.set_window_opener(window_names::kInterpolation, [&st] { show_interpolation_method(st); });
    main.set_window_opener(window_names::kTensionCrack, [&st] { show_tension_crack(st); });
}

}  // namespace vek
