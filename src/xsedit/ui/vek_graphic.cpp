/*
 * A Qt window that hosts the cross-section editor. It builds a menu bar, a draggable point-table
 * panel, a cursor read-out, a bottom prompt bar and some hidden labels, and implements the
 * GraphicPort calls through which the xsedit_* functions drive all of these by name. Menu items,
 * their commands, their enable rules and the controls sit in name-keyed maps, so string names are
 * the only link between editor and widgets. Mouse and key events from the picture, the panel and
 * the table's edit box are turned into drawing coordinates and editor codes and handed to the
 * xsedit_* handlers. open_cross_section_editor remakes the window, shows it and then calls load();
 * loaded_ and unloaded_ gate redraws and follow, and remaking_ keeps a remake from counting as a
 * close by the user.
 */
#include "xsedit/ui/vek_graphic.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/ui/picture_file.h"
#include "platform/ui/twips.h"
#include "xsedit/background_image.h"
#include "xsedit/commands.h"
#include "xsedit/editor.h"
#include "xsedit/point_table.h"
#include "xsedit/ui/vek_scale.h"
#include "xsedit/ui/vek_scale2.h"

namespace vek {

namespace {

// Converts through fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The panel frame, the prompt bar and the table headings all use this one style, so they share the
// same colour.
const char* const kPanelStyle = "background-color: rgb(255, 255, 192);";  // pale yellow
const char* const kReadoutStyle = "QLabel { background-color: white; border: 1px solid black; }";

// Keyboard state of a mouse event as the editor takes it: 1 for SHIFT alone.
int shift_state(Qt::KeyboardModifiers mods) {
    // Other modifiers such as keypad or meta are masked out first. No modifier gives 0, Shift
    // alone gives kShiftOnly, and any other mix (Shift+Ctrl, say) gives -1.
    mods &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return mods == Qt::ShiftModifier ? kShiftOnly : (mods == Qt::NoModifier ? 0 : -1);
}

// The copy item a key stands for: Ctrl+A Copy Above, Ctrl+B Copy Below.
const char* copy_item_of(const QKeyEvent* e) {
    // The same three-modifier mask is used, so Ctrl+Shift+A is not Ctrl alone and yields no copy
    // item.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::ControlModifier) return nullptr;
    if (e->key() == Qt::Key_A) return xs::kCopyAbove;
    if (e->key() == Qt::Key_B) return xs::kCopyBelow;
    return nullptr;
}

// Only one button is reported for a press or release; buttons other than these three map to 0.
int button_code(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
    }
}

// During a move several buttons can be held, so the codes are ORed: left and right held give
// kLeftButton | kRightButton.
int buttons_code(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? kLeftButton : 0) | (b & Qt::RightButton ? kRightButton : 0) |
           (b & Qt::MiddleButton ? kMiddleButton : 0);
}

// The pan pointer: a four-way arrow, black edged in white, 32 x 32 with its
// hot spot in the middle, and a small open square at its centre. Should the
// image not be made, the window system's move pointer stands in.
QCursor pan_cursor() {
    QPixmap pix(32, 32);
    if (pix.isNull()) return QCursor(Qt::SizeAllCursor);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow({{16, 1},  {22, 8},  {18, 8},  {18, 14}, {24, 14}, {24, 10}, {31, 16}, {24, 22},
                           {24, 18}, {18, 18}, {18, 24}, {22, 24}, {16, 31}, {10, 24}, {14, 24}, {14, 18},
                           {8, 18},  {8, 22},  {1, 16},  {8, 10},  {8, 14},  {14, 14}, {14, 8},  {10, 8}});
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13.5, 13.5, 5, 5));
    p.end();
    return QCursor(pix, 16, 16);
}

// The label is parented and named here; the callers register it in controls_ themselves.
QLabel* make_label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// The bar is a child widget rather than a native menu bar, so its height belongs to this window
// and lay_out can offset the picture by it. The menus and controls must exist before lay_out,
// which reads frame_ and controls_.
vek_graphic::vek_graphic(State& st, QWidget* parent)
    : DrawingWindow(st, xs::kWindow, parent), bar_(new QMenuBar(this)) {
    bar_->setObjectName("menu_bar");
    bar_->setNativeMenuBar(false);
    // The back colour is set before the clear, so the picture starts out filled with white.
    picture()->canvas().set_back_colour(kWhite);
    picture()->canvas().clear();
    build_menus();
    build_controls();
    lay_out();
}

// The menus, controls and table are Qt children of this window and are destroyed with it.
vek_graphic::~vek_graphic() = default;

// ---- layout ------------------------------------------------------------------------

QMenu* vek_graphic::add_menu(const QString& name, const QString& caption, QMenu* parent) {
    // With no parent the menu goes on the bar, otherwise it becomes a submenu. Its menuAction is
    // also stored in items_, so the enable, visible and caption calls by name reach submenus too.
    QMenu* m = parent ? parent->addMenu(caption) : bar_->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    items_.insert(name, m->menuAction());
    return m;
}

QAction* vek_graphic::add_item(QMenu* parent, const QString& name, const QString& caption,
                               std::function<void()> command, const QKeySequence& key) {
    // A null parent puts the action straight on the bar as a top-level command.
    QAction* a = parent ? parent->addAction(caption) : bar_->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    items_.insert(name, a);
    // An empty command is not stored, so the item ends up disabled through apply_enabled.
    if (command) commands_.insert(name, std::move(command));
    connect(a, &QAction::triggered, this, [this, name] {
        auto it = commands_.constFind(name);
        // The command is looked up by name when the item is triggered. A later insert under the
        // same name replaces it, and the new command is the one that runs.
        if (it != commands_.cend()) windows().run_command(this, name, [&] { (*it)(); });
    });
    // Applied at once, so a rule set through set_menu_enabled before the item existed takes
    // effect.
    apply_enabled(name);
    return a;
}

// An item is enabled when the editor has it so and its command is part of the
// program (a submenu always is).
void vek_graphic::apply_enabled(const QString& name) {
    // Names without a rule default to enabled. The spacer item has neither a command nor a menu,
    // so it is never enabled.
    QAction* a = items_.value(name);
    if (!a) return;
    const bool present = a->menu() != nullptr || commands_.contains(name);
    a->setEnabled(rules_.value(name, true) && present);
}

// The index is captured by value, so every element item runs its own command. An unknown array
// yields an empty function.
std::function<void()> vek_graphic::element_command(const QString& array, int index) {
    if (array == QLatin1String(xs::kGotoSectionArray)) return [this, index] { xsedit_goto_section(st_, *this, index); };
    if (array == QLatin1String(xs::kGotoLineArray)) return [this, index] { xsedit_goto_line(st_, *this, index); };
    if (array == QLatin1String(xs::kCopyLayerArray)) return [this, index] { xsedit_copy_layer(st_, *this, index); };
    if (array == QLatin1String(xs::kCopySectionArray)) return [this, index] { xsedit_copy_section(st_, *this, index); };
    return {};
}

// Only element 1 of each array is made here; further elements come through add_menu_element.
void vek_graphic::build_menus() {
    State& st = st_;
    add_item(nullptr, xs::kContinue, "&Continue", [this, &st] { xsedit_continue(st, *this); });
    add_item(nullptr, xs::kInsertPoint, "&Insert Point", [this, &st] { xsedit_arm_insert(st, *this); });
    add_item(nullptr, xs::kDeletePoint, "&Delete Point", [this, &st] { xsedit_arm_delete(st, *this); });
    QMenu* copy = add_menu(xs::kCopy, "Co&py");
    add_item(
        copy, xs::kCopyAbove, "Copy &Above", [this, &st] { xsedit_copy_above(st, *this); }, QKeySequence("Ctrl+A"));
    add_item(
        copy, xs::kCopyBelow, "Copy &Below", [this, &st] { xsedit_copy_below(st, *this); }, QKeySequence("Ctrl+B"));
    copy->addSeparator();
    QMenu* copy_layer = add_menu(xs::kCopyLayer, "Copy &Layer", copy);
    add_item(copy_layer, q(xs::element(xs::kCopyLayerArray, 1)), xs::kCopyLayer1,
             element_command(xs::kCopyLayerArray, 1));
    // The separator is kept in items_ so that set_menu_visible can hide it by name.
    QAction* sep3 = copy->addSeparator();
    sep3->setObjectName(xs::kSep3);
    items_.insert(xs::kSep3, sep3);
    QMenu* copy_section = add_menu(xs::kCopySection, "Copy &Section", copy);
    add_item(copy_section, q(xs::element(xs::kCopySectionArray, 1)), xs::kCopySection1,
             element_command(xs::kCopySectionArray, 1));
    QMenu* layer = add_menu(xs::kLayer, "La&yer");
    add_item(layer, q(xs::element(xs::kGotoLineArray, 1)), xs::kGotoLine1, element_command(xs::kGotoLineArray, 1));
    QMenu* section = add_menu(xs::kSection, "&Section");
    add_item(section, q(xs::element(xs::kGotoSectionArray, 1)), xs::kGotoSection1,
             element_command(xs::kGotoSectionArray, 1));
    QMenu* zoom = add_menu(xs::kZoom, "&Zoom");
    add_item(zoom, xs::kZoomIn, "Zoom &In", [this, &st] { xsedit_zoom_in(st, *this); });
    add_item(zoom, xs::kZoomOut, "Zoom &Out", [this, &st] { xsedit_zoom_out(st, *this); });
    zoom->addSeparator();
    add_item(zoom, xs::kFitToScreen, "Fit to &Screen", [this, &st] { xsedit_fit_to_screen(st, *this); });
    QMenu* image = add_menu(xs::kImage, "I&mage");
    add_item(image, xs::kLoadImage, "&Load Image...", [this, &st] { xsedit_load_image(st, *this); });
    add_item(image, xs::kUnloadImage, "&Unload Image", [this, &st] { xsedit_unload_image(st, *this); });
    add_item(image, xs::kRescaleImage, "&Re-scale image", [this, &st] { xsedit_rescale_image(st, *this); });
    // The rule is stored after the item was made, so it has to be applied again explicitly.
    rules_.insert(xs::kRescaleImage, false);
    apply_enabled(xs::kRescaleImage);
    add_item(nullptr, xs::kCancel, "Cance&l", [this, &st] { xsedit_cancel(st, *this); });
    add_item(nullptr, xs::kHelp, "&Help", [&st] { xsedit_help(st); });
    // A caption of 29 spaces with no command: a disabled gap that sits on the bar before the
    // Clusters and Snap items.
    add_item(nullptr, xs::kSpacer, QString(29, QLatin1Char(' ')));
    add_item(nullptr, xs::kClusters, xs::kClustersOn, [this, &st] { xsedit_toggle_clusters(st, *this); });
    add_item(nullptr, xs::kSnap, xs::kSnappingOn, [this, &st] { xsedit_toggle_snapping(st, *this); });
}

void vek_graphic::build_controls() {
    State& st = st_;
    // The point-table panel.
    frame_ = new QFrame(this);
    frame_->setObjectName(xs::kFrame);
    frame_->setFrameShape(QFrame::Box);
    frame_->setAutoFillBackground(true);
    frame_->setStyleSheet(QString("QFrame#frame { %1 border: 1px solid black; }").arg(kPanelStyle));
    frame_->setToolTip("Drag me or right-click to hide");
    // The filter sends the panel's presses, moves and releases to eventFilter, which drives the
    // drag.
    frame_->installEventFilter(this);
    // Only controls entered in controls_ can be reached by the editor's set_control_* and
    // move_control calls.
    controls_.insert(xs::kFrame, frame_);

    auto* section = new QPushButton(frame_);
    section->setObjectName(xs::kSectionButton);
    section->setToolTip("Toggle between sections");
    section->setGeometry(8, 6, 292, 26);
    connect(section, &QPushButton::clicked, this,
            gated(this, xs::kSectionButton, [this, &st] { xsedit_next_section(st, *this); }));
    controls_.insert(xs::kSectionButton, section);

    auto* line = new QPushButton(frame_);
    line->setObjectName(xs::kLineButton);
    line->setToolTip("Toggle between layers and piezos");
    line->setGeometry(8, 36, 90, 26);
    connect(line, &QPushButton::clicked, this, gated(this, xs::kLineButton, [this, &st] {
                xsedit_next_line(st, *this);
                // After the line changes, focus goes back to the edit box if it is shown, so
                // typing carries on in the table.
                if (table_ && table_->edit_box()->isVisible()) table_->edit_box()->setFocus();
            }));
    controls_.insert(xs::kLineButton, line);

    QLabel* name = make_label(frame_, xs::kLineLabel);
    name->setToolTip("Selected Layer");
    name->setGeometry(104, 36, 196, 26);
    name->setStyleSheet("QLabel { background-color: white; border: 1px solid black; }");
    controls_.insert(xs::kLineLabel, name);

    QLabel* hint = make_label(frame_, xs::kHint, "Press SHIFT and drag cursor to scroll image");
    hint->setGeometry(8, 222, 292, 18);
    controls_.insert(xs::kHint, hint);
    // This is the panel's place inside the window; lay_out moves it again until it has been
    // dragged.
    frame_->setGeometry(8, 8, 308, 246);

    // The cursor read-out at the top right.
    auto* readout = new QFrame(this);
    readout->setObjectName(xs::kReadout);
    controls_.insert(xs::kReadout, readout);
    QLabel* y = make_label(readout, xs::kReadoutY);
    QLabel* z = make_label(readout, xs::kReadoutZ);
    y->setStyleSheet(kReadoutStyle);
    z->setStyleSheet(kReadoutStyle);
    y->setGeometry(0, 0, 110, 20);
    z->setGeometry(112, 0, 110, 20);
    // The read-out is sized to hold both labels side by side (110 + 2 + 110 = 222), because
    // lay_out right-aligns it by its width.
    readout->resize(222, 20);
    controls_.insert(xs::kReadoutY, y);
    controls_.insert(xs::kReadoutZ, z);

    // The prompt bar along the bottom, hidden until a mode is armed.
    auto* prompt = new QFrame(this);
    prompt->setObjectName(xs::kPromptBar);
    prompt->setAutoFillBackground(true);
    prompt->setStyleSheet(QString("QFrame#Picture2 { %1 border: 1px solid black; }").arg(kPanelStyle));
    auto* cancel = new QPushButton("Cancel", prompt);
    cancel->setObjectName(xs::kPromptCancel);
    cancel->setGeometry(6, 4, 80, 24);
    // The prompt's Cancel calls xsedit_prompt_cancel directly, without the gated wrapper the panel
    // buttons use.
    connect(cancel, &QPushButton::clicked, this, [this, &st] { xsedit_prompt_cancel(st, *this); });
    QLabel* label1 = make_label(prompt, xs::kPrompt);
    label1->setGeometry(96, 4, 600, 24);
    // The bar stays hidden until the editor shows it with set_control_visible.
    prompt->hide();
    controls_.insert(xs::kPromptBar, prompt);
    controls_.insert(xs::kPromptCancel, cancel);
    controls_.insert(xs::kPrompt, label1);

    QLabel* slope = make_label(this, xs::kSlope);
    slope->setStyleSheet("QLabel { background-color: rgb(255, 255, 192); border: 1px solid black; padding: 1px; }");
    // Clicks over the slope label pass through to the picture beneath it.
    slope->setAttribute(Qt::WA_TransparentForMouseEvents);
    slope->hide();
    controls_.insert(xs::kSlope, slope);
    QLabel* image = make_label(this, xs::kImageControl);
    image->hide();
    controls_.insert(xs::kImageControl, image);
    QLabel* circ = make_label(this, xs::kCircle);
    circ->hide();
    controls_.insert(xs::kCircle, circ);

    // This is the starting pointer; set_pointer changes it later.
    picture()->setCursor(Qt::CrossCursor);
}

void vek_graphic::lay_out() {
    // The menu bar's height is the top offset. The picture fills the rest and is never less than 1
    // pixel tall.
    const int top = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), top);
    picture()->setGeometry(0, top, width(), std::max(height() - top, 1));
    // The read-out sits 4 pixels in from the right edge; on a window narrower than the read-out it
    // is clamped to x = 0.
    if (QWidget* r = controls_.value(xs::kReadout)) r->move(std::max(width() - r->width() - 4, 0), top + 4);
    // The panel starts in the picture's upper left corner; once dragged it stays
    // where it was put.
    if (frame_ && !frame_moved_) frame_->move(8, top + 8);
    // The prompt bar is a 32-pixel strip across the full width, laid over the bottom of the
    // picture.
    if (QWidget* p = controls_.value(xs::kPromptBar)) p->setGeometry(0, height() - 32, width(), 32);
}

void vek_graphic::keyPressEvent(QKeyEvent* event) {
    // The editor sees the key first; the base class then does its own handling.
    xsedit_key_down(st_, *this, shift_state(event->modifiers()));
    DrawingWindow::keyPressEvent(event);
}

void vek_graphic::keyReleaseEvent(QKeyEvent* event) {
    xsedit_key_up(st_, *this);
    DrawingWindow::keyReleaseEvent(event);
}

void vek_graphic::resizeEvent(QResizeEvent* event) {
    // The layout is redone before the redraw, so the redraw already uses the picture's new size.
    QWidget::resizeEvent(event);
    lay_out();
    // The picture changed its size under the same view: drawn again, so that
    // what shows is where the pointer reads it.
    if (loaded_ && !unloaded_) {
        st_.clear_on_redraw = true;
        xsedit_redraw(st_, *this);
    }
}

// An unknown name gives a null pointer.
QWidget* vek_graphic::control(const QString& name) const { return controls_.value(name); }

QPointF vek_graphic::world_at(const QPoint& p) const {
    // picture() is not const, hence the cast. The point is in picture pixels and comes back in
    // drawing units.
    return const_cast<vek_graphic*>(this)->picture()->world_at(QPointF(p));
}

QPoint vek_graphic::pixel_at(double x, double y) const {
    Canvas& c = const_cast<vek_graphic*>(this)->picture()->canvas();
    // std::lround rounds halves away from zero, so a pixel position of 12.5 becomes 13.
    return QPoint(static_cast<int>(std::lround(c.to_pixel_x(x))), static_cast<int>(std::lround(c.to_pixel_y(y))));
}

// An unknown name, a disabled item or a submenu returns false without running anything. The Ctrl+A
// and Ctrl+B path in eventFilter uses this.
bool vek_graphic::click(const QString& name) {
    QAction* a = item(name);
    if (!a || !a->isEnabled() || a->menu()) return false;
    a->trigger();
    return true;
}

// ---- load and close ------------------------------------------------------------------

void vek_graphic::load() {
    // The layout is done first so the picture has its size before the form load. loaded_ is set
    // only afterwards, so resizes during the load trigger no redraw.
    lay_out();
    xsedit_form_load(st_, *this);
    loaded_ = true;
}

void vek_graphic::follow() {
    // Nothing happens before load, after unload, or when the registry reports the window as loaded
    // on a replaced project.
    if (!loaded_ || unloaded_ || windows().loaded_on_replaced_project(this)) return;
    xsedit_follow(st_, *this);
}

void vek_graphic::closeEvent(QCloseEvent* event) {
    // The unloaded_ guard makes the form unload run only once. When remaking_ is set, the close is
    // not reported as the user's.
    if (!unloaded_) {
        unloaded_ = true;
        xsedit_form_unload(st_, *this);
        if (!remaking_) xsedit_closed_by_user(st_);
    }
    DrawingWindow::closeEvent(event);
}

void vek_graphic::unload() { windows().unload(this); }

void vek_graphic::close_to_remake() {
    // remaking_ is set before the unload, so the close that follows skips xsedit_closed_by_user.
    remaking_ = true;
    windows().unload(this);
}

void vek_graphic::reload() {
    // The new window comes from open_cross_section_editor.
    close_to_remake();
    open_cross_section_editor(st_);
}

void open_cross_section_editor(State& st) {
    WindowRegistry& reg = windows();
    // Any editor already open is closed as a remake, not as a user close.
    if (vek_graphic* open = reg.find<vek_graphic>()) open->close_to_remake();
    // Made anew each time (the one open is unloaded first, and never refuses).
    vek_graphic* w = &reg.the<vek_graphic>(st);
    // A child of the main window is on display from its load: the frame first,
    // so that the picture has its size when the first view is fitted.
    QWidget* frame = reg.frame_of(w);
    if (frame && frame != w) {
        frame->show();
        // The child window takes its frame's size.
        if (frame->size() != w->size()) w->resize(frame->size());
        reg.bring_to_front(w);  // the active child: the one the client area returns to
    } else {
        // A top-level window less than 200 pixels wide gets a 1000 x 700 size.
        if (w->size().width() < 200) w->resize(1000, 700);
        w->QWidget::show();
    }
    // The load comes last, once the window is shown and sized.
    w->load();
}

// Both ways of coming forward refresh the main window's caption.
void vek_graphic::activated() { xsedit_main_caption(st_); }
void vek_graphic::shown_under_active_window() { xsedit_main_caption(st_); }

// ---- GraphicPort --------------------------------------------------------------------------

Canvas* vek_graphic::canvas() { return &picture()->canvas(); }

// The width is given in pixels of the canvas, not in drawing units.
double vek_graphic::window_width() { return picture()->canvas().pixel_width(); }

double vek_graphic::window_height() { return picture()->canvas().pixel_height(); }

void vek_graphic::show() {
    // The frame is shown as well, so an MDI child appears together with its frame.
    QWidget* frame = windows().frame_of(this);
    (frame ? frame : this)->show();
    QWidget::show();
}

void vek_graphic::add_menu_element(const std::string& array, int index, const std::string& caption) {
    // An element that already exists only gets its caption changed, so a repeated index renames
    // the item and makes no duplicate.
    const QString name = q(xs::element(array.c_str(), index));
    if (QAction* a = items_.value(name)) {
        a->setText(q(caption));
        return;
    }
    QMenu* parent = nullptr;
    if (array == xs::kGotoLineArray) parent = menus_.value(xs::kLayer);
    else if (array == xs::kGotoSectionArray) parent = menus_.value(xs::kSection);
    else if (array == xs::kCopyLayerArray) parent = menus_.value(xs::kCopyLayer);
    else if (array == xs::kCopySectionArray) parent = menus_.value(xs::kCopySection);
    // An array without a known parent menu adds nothing.
    if (!parent) return;
    add_item(parent, name, q(caption), element_command(q(array), index));
}

void vek_graphic::set_menu_enabled(const std::string& item, bool enabled) {
    // The rule is stored even for an item that does not exist yet; add_item applies it when the
    // item is made.
    rules_.insert(q(item), enabled);
    apply_enabled(q(item));
}

void vek_graphic::set_menu_visible(const std::string& item, bool visible) {
    if (QAction* a = items_.value(q(item))) a->setVisible(visible);
}

void vek_graphic::set_menu_caption(const std::string& item, const std::string& caption) {
    if (QAction* a = items_.value(q(item))) a->setText(q(caption));
}

void vek_graphic::set_control_text(const std::string& control, const std::string& text) {
    QWidget* w = controls_.value(q(control));
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(q(text));
        // The slope label has no fixed geometry, so it is resized to fit its text.
        if (control == xs::kSlope) l->adjustSize();
    } else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(q(text));
}

void vek_graphic::set_control_visible(const std::string& control, bool visible) {
    if (QWidget* w = controls_.value(q(control))) w->setVisible(visible);
}

bool vek_graphic::control_visible(const std::string& control) {
    QWidget* w = controls_.value(q(control));
    // isHidden reads the control's own flag, so the answer holds even while the window itself is
    // not shown.
    return w && !w->isHidden();
}

void vek_graphic::set_control_enabled(const std::string& control, bool enabled) {
    // The panel being dragged keeps the mouse by the window system's grab; it is
    // not disabled meanwhile.
    if (control == xs::kFrame) return;
    if (QWidget* w = controls_.value(q(control))) w->setEnabled(enabled);
}

void vek_graphic::move_control(const std::string& control, double left, double top) {
    QWidget* w = controls_.value(q(control));
    if (!w) return;
    // left and top are drawing units; they become picture pixels and are then shifted by the
    // picture's place below the menu bar.
    const QPoint p = pixel_at(left, top) + picture()->pos();
    w->move(p);
    // Once the editor has placed the panel, lay_out stops putting it back in the corner.
    if (w == frame_) frame_moved_ = true;
}

double vek_graphic::control_width(const std::string& control) {
    QWidget* w = controls_.value(q(control));
    Canvas& c = picture()->canvas();
    if (!w || c.pixel_width() <= 0) return 0;
    // The result is in drawing units: pixels times |scale width| over the pixel width. A 308-pixel
    // panel, with a scale width of 100 over 1000 pixels, gives 30.8. With no pixels the result is
    // 0.
    return w->width() * std::fabs(c.scale_width()) / c.pixel_width();
}

double vek_graphic::control_height(const std::string& control) {
    QWidget* w = controls_.value(q(control));
    Canvas& c = picture()->canvas();
    if (!w || c.pixel_height() <= 0) return 0;
    return w->height() * std::fabs(c.scale_height()) / c.pixel_height();
}

void vek_graphic::set_pointer(int pointer) {
    switch (pointer) {
    case 2: picture()->setCursor(Qt::CrossCursor); break;
    case 5: picture()->setCursor(Qt::SizeAllCursor); break;
    case 99: picture()->setCursor(pan_cursor()); break;
    // Any other code clears the picture's own pointer.
    default: picture()->unsetCursor(); break;
    }
}

void vek_graphic::table_build() {
    // The table is built only once per window; later calls return at once.
    if (table_) return;
    CellTableNames names;
    names.cells = xs::kCellArray;
    table_ = new CellTable(frame_, names);
    const QRect cell(74, 90, 97, 25);  // 1455 x 375 twips
    QLabel* t = table_->cell_template();
    t->setGeometry(cell);
    QFont big = t->font();
    big.setPointSize(12);
    t->setFont(big);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* rows = table_->row_heading_template();
    rows->setGeometry(8, cell.top(), 64, cell.height());
    QFont small = rows->font();
    small.setPointSizeF(9.75);
    rows->setFont(small);
    rows->setStyleSheet(QString("QLabel { %1 border: 1px solid black; }").arg(kPanelStyle));
    QLabel* cols = table_->column_heading_template();
    cols->setGeometry(cell.left(), 66, cell.width(), 22);
    cols->setAlignment(Qt::AlignCenter);
    cols->setStyleSheet(rows->styleSheet());
    table_->set_current_cell_coloured(false);
    // The templates must be styled before the build, which makes 5 rows of 2 cells from them.
    table_->build(kPointTableRows, 2);
    table_->column_heading(1)->setText("Y-coordinate");
    table_->column_heading(2)->setText("Z-coordinate");
    // xsedit_table_build makes the configured editor before it calls table_build, so the table is
    // attached to that editor.
    table_->attach(xsedit_table(st_));
    QScrollBar* bar = table_->scroll_bar();
    // One point per step, also in the trough; a drag counts when let go.
    bar->setPageStep(1);
    bar->setTracking(false);
    // The edit box is filtered too, for its clicks and keys.
    table_->edit_box()->installEventFilter(this);
    // The panel grows only when the rows need it: 90 + 5 × 25 + 30 = 245, below the current 246,
    // so the height stays 246.
    frame_->resize(frame_->width(), std::max(frame_->height(), cell.top() + kPointTableRows * cell.height() + 30));
}

// ---- events -----------------------------------------------------------------------------

bool vek_graphic::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == picture()) {
        // The second press of a quick double click is a press like any other.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            // The position is converted to drawing units once and used for every event type.
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF at = picture()->world_at(e->position());
            const int shift = shift_state(e->modifiers());
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                xsedit_mouse_press(st_, *this, button_code(e->button()), shift, at.x(), at.y());
            else if (type == QEvent::MouseMove)
                xsedit_mouse_move(st_, *this, buttons_code(e->buttons()), shift, at.x(), at.y());
            else xsedit_mouse_release(st_, *this, button_code(e->button()), shift, at.x(), at.y());
            // Mouse events on the picture are consumed and not passed on.
            return true;
        }
        return DrawingWindow::eventFilter(watched, event);
    }
    if (watched == frame_) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            Canvas& c = picture()->canvas();
            if (type == QEvent::MouseButtonPress) {
                // The grab point from the panel's corner in drawing units (one
                // factor, the horizontal one, for both: the views keep their aspect).
                const double f = c.pixel_width() > 0 ? c.scale_width() / c.pixel_width() : 1.0;
                xsedit_frame_press(st_, *this, button_code(e->button()), e->position().x() * f, e->position().y() * f);
                return true;
            }
            // Moves and releases that reach the panel from its controls are
            // not the panel's: only a drag of the panel itself goes on here.
            if (st_.frame_dragging != 1.0f) return false;
            // The panel's events are in panel pixels; they are mapped into the window and then
            // taken relative to the picture, giving the pixels that world_at expects.
            const QPointF on_picture = frame_->mapTo(this, e->position()) - QPointF(picture()->pos());
            const QPointF at = picture()->world_at(on_picture);
            const int shift = shift_state(e->modifiers());
            if (type == QEvent::MouseMove)
                xsedit_mouse_move(st_, *this, buttons_code(e->buttons()), shift, at.x(), at.y());
            else xsedit_mouse_release(st_, *this, button_code(e->button()), shift, at.x(), at.y());
            return true;
        }
    }
    if (table_ && watched == table_->edit_box()) {
        if (type == QEvent::MouseButtonPress) {
            // The click is not consumed; after the pending insert or delete it still reaches the
            // edit box.
            xsedit_table_edit_click(st_, *this);
        } else if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Ctrl+A and Ctrl+B are the copy commands here, not the edit box's
            // own select-all: the key is taken as a key press and run.
            if (const char* copy = copy_item_of(k)) {
                if (type == QEvent::KeyPress) click(copy);
                // Accepting the ShortcutOverride keeps the menu shortcut from firing. The command
                // then runs only on the KeyPress, so it runs once.
                event->accept();
                return true;
            }
            // Other keys go to the editor and then on to the edit box as usual.
            if (type == QEvent::KeyPress) xsedit_key_down(st_, *this, shift_state(k->modifiers()));
        } else if (type == QEvent::KeyRelease) {
            xsedit_key_up(st_, *this);
        }
    }
    return DrawingWindow::eventFilter(watched, event);
}

// ---- background image -------------------------------------------------------------------

RasterImage vek_graphic::read_picture(const std::string& path) { return read_picture_file(path); }

void vek_graphic::show_scale_window() {
    WindowRegistry& reg = windows();
    // The editor stays in front of the other drawings through the registration.
    reg.bring_to_front(this);
    // A scale window that already exists is brought to the front and not loaded again.
    if (reg.bring_to_front<vek_scale>()) return;
    reg.show<vek_scale>(st_).load();
}

void vek_graphic::close_scale_window() { windows().unload<vek_scale>(); }

void vek_graphic::show_scale_prompt(const std::string& text) {
    vek_scale2& prompt = windows().the<vek_scale2>();
    prompt.set_text(q(text));
    // Shown in front without taking the focus: the clicks it asks for are the editor's.
    windows().bring_to_front(this);
    // It is shown and raised after the editor has been brought to the front.
    prompt.show();
    prompt.raise();
}

void vek_graphic::close_scale_prompt() { windows().unload<vek_scale2>(); }

}  // namespace vek
