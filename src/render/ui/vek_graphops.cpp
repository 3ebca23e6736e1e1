/*
 * Builds and runs the Graphics Options window: two text boxes, each paired with a SpinBar, three
 * fill-style options and a sample picture of the isometric ground plane. A spinner's change
 * rewrites its box, and the angle spinner also rotates the sample. The event filter commits a box
 * back to its spinner on Enter or loss of focus, and it drops keys that cannot be part of a
 * number. The fill style goes to the settings as soon as an option is checked, while the ratio and
 * the angle reach them only in ok(), which first commits both boxes. The window deletes itself
 * when closed.
 */
#include "render/ui/vek_graphops.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"

namespace vek {

namespace {

constexpr const char* kBackground = "#FFFFC0";  // pale yellow, &HC0FFFF

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Makes a white text box placed by its twips rectangle. Together with the key check in
// eventFilter, this leaves typing as the user's only way to put text in.
QLineEdit* text_box(QWidget* parent, const char* name, const QRect& place) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setGeometry(place);
    // Only typed characters reach the box: no pasting by menu or dragging.
    t->setContextMenuPolicy(Qt::NoContextMenu);
    t->setDragEnabled(false);
    t->setAcceptDrops(false);
    t->setStyleSheet("QLineEdit { background: white; }");
    return t;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, const QRect& place) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    f->setGeometry(place);
    return f;
}

}  // namespace

// ---- SpinBar ----------------------------------------------------------------------

SpinBar::SpinBar(int top_value, int small_change, QWidget* parent) : QScrollBar(Qt::Vertical, parent), top_(top_value) {
    // The bar's own value runs 0..top_value, and the spin value is top_value minus it. The up
    // arrow lowers the bar's value, so it raises the spin value. Both steps are small_change, so a
    // page click moves as far as an arrow.
    setRange(0, top_value);
    setSingleStep(small_change);
    setPageStep(small_change);
    // A bar that has just been made stands at 0, its bottom.
    setValue(top_value);
    // Connected after the first setValue, so making the bar emits no spin_changed. Every later
    // change of the bar's value is sent as a spin value: with top 90 and a bar value of 60, it
    // emits 30.
    connect(this, &QScrollBar::valueChanged, this, [this](int v) { emit spin_changed(top_ - v); });
}

// Clamps to 0..top before turning the value round. With top 90, set_spin_value(120) puts the bar
// at 0 and gives a spin value of 90, and set_spin_value(-3) gives 0.
void SpinBar::set_spin_value(int v) {
    if (v < 0) v = 0;
    if (v > top_) v = top_;
    setValue(top_ - v);
}

// ---- IsometrySamplePicture -----------------------------------------------------------

IsometrySamplePicture::IsometrySamplePicture(QWidget* parent) : QWidget(parent), sample_(design_sample()) {
    set_window_background(*this, Qt::white);
}

void IsometrySamplePicture::set_sample(const IsometrySample& s) {
    sample_ = s;
    update();
}

void IsometrySamplePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // Adjusting by -1 keeps the right and bottom edges of the border inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QPen red(QColor(255, 0, 0), 1);
    red.setCosmetic(true);  // one pixel wide whatever the scale
    painter.setPen(red);
    // Fifteen twips make one pixel, so after this scale the twips coordinates of the lines land on
    // pixels: x 1500 falls at pixel 100.
    painter.scale(1.0 / 15.0, 1.0 / 15.0);  // the picture's scale is in twips
    for (const SampleLine* l : {&sample_.line2, &sample_.line3, &sample_.line4, &sample_.line5})
        painter.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
}

// ---- vek_graphops -------------------------------------------------------------------

vek_graphops::vek_graphops(State& st, QWidget* parent) : QWidget(parent, Qt::Window), st_(st) {
    setObjectName(kName);
    setWindowTitle("Graphics Options");
    setStyleSheet(QString("vek_graphops, QGroupBox, QRadioButton { background-color: %1; }").arg(kBackground));
    setAttribute(Qt::WA_DeleteOnClose);
    // 4335 x 5610 twips at 15 twips per pixel gives 289 x 374 pixels after integer division.
    resize(4335 / 15, 5610 / 15);
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    QGroupBox* f1 = frame(this, "Frame1", "Vertical Exaggeration", twips_rect(120, 60, 4095, 1035));
    auto* label1 = new QLabel("Vertical exaggeration ratio:", f1);
    label1->setObjectName("Label1");
    label1->setWordWrap(true);
    label1->setGeometry(twips_rect(180, 330, 2295, 555));
    text1_ = text_box(f1, "Text1", twips_rect(2520, 390, 975, 375));
    text1_->setText("1");
    // The exaggeration spinner counts hundredths of the ratio in steps of 10, so one arrow click
    // changes the ratio by 0.1; the angle spinner below steps one whole degree.
    vscroll1_ = new SpinBar(kExaggerationSpinTop, 10, f1);
    vscroll1_->setObjectName("VScroll1");
    vscroll1_->setGeometry(twips_rect(3495, 330, 255, 495));

    QGroupBox* f2 = frame(this, "Frame2", "Section Drawing (fill style)", twips_rect(120, 1200, 4095, 1380));
    option1_ = new QRadioButton("   Full Colour", f2);
    option1_->setObjectName("Option1");
    option1_->setGeometry(twips_rect(360, 330, 3300, 300));
    option2_ = new QRadioButton("   Vertical Hatching", f2);
    option2_->setObjectName("Option2");
    option2_->setGeometry(twips_rect(360, 690, 3300, 300));
    option3_ = new QRadioButton("   Lines Only", f2);
    option3_->setObjectName("Option3");
    option3_->setGeometry(twips_rect(360, 1050, 3300, 300));

    QGroupBox* f3 = frame(this, "Frame3", "Rotation Angle (for isometry)", twips_rect(120, 2700, 4095, 2130));
    picture1_ = new IsometrySamplePicture(f3);
    picture1_->setObjectName("Picture1");
    picture1_->setGeometry(twips_rect(1200, 300, 1740, 1005));
    auto* label2 = new QLabel("Angle between y axis and horizontal:", f3);
    label2->setObjectName("Label2");
    label2->setWordWrap(true);
    label2->setGeometry(twips_rect(180, 1410, 2295, 555));
    text2_ = text_box(f3, "Text2", twips_rect(2520, 1500, 975, 375));
    text2_->setText("30");
    vscroll2_ = new SpinBar(kAngleSpinTop, 1, f3);
    vscroll2_->setObjectName("VScroll2");
    vscroll2_->setGeometry(twips_rect(3495, 1440, 255, 495));

    command2_ = new QPushButton("OK", this);
    command2_->setObjectName("Command2");
    command2_->setGeometry(twips_rect(120, 4980, 1215, 435));
    command3_ = new QPushButton("Cancel", this);
    command3_->setObjectName("Command3");
    command3_->setGeometry(twips_rect(1560, 4980, 1215, 435));
    command1_ = new QPushButton("Default...", this);
    command1_->setObjectName("Command1");
    command1_->setGeometry(twips_rect(3000, 4980, 1215, 435));

    // Filtered so that focus changes, Enter and typed keys reach eventFilter before the boxes see
    // them.
    for (QLineEdit* t : {text1_, text2_}) t->installEventFilter(this);

    // ---- events ----
    connect(vscroll1_, &SpinBar::spin_changed, this, [this](int v) { text1_->setText(qs(exaggeration_spin_text(v))); });
    // Only the angle spinner redraws the sample; the exaggeration spinner just rewrites Text1.
    connect(vscroll2_, &SpinBar::spin_changed, this, [this](int v) {
        text2_->setText(qs(angle_spin_text(v)));
        rotate1();
    });
    // Option n stores style n-1 once it becomes checked. The toggled(false) of the option losing
    // its check stores nothing, so only the newly checked one writes.
    const std::int16_t styles[3] = {0, 1, 2};
    QRadioButton* options[3] = {option1_, option2_, option3_};
    for (int n = 0; n < 3; ++n) {
        const std::int16_t style = styles[n];
        connect(options[n], &QRadioButton::toggled, this, [this, style](bool on) {
            if (on) st_.section_fill_style = style;
        });
    }
    connect(command2_, &QPushButton::clicked, this, [this] { ok(); });
    connect(command3_, &QPushButton::clicked, this, [this] { close(); });
    connect(command1_, &QPushButton::clicked, this, [this] { defaults(); });

    // ---- Load ----
    text1_->setText(qs(setting_text(st_.vertical_exaggeration)));
    // A stored style other than 0, 1 or 2 leaves no option checked. Checking one here fires
    // toggled, which writes the same style back.
    if (st_.section_fill_style == 1) option2_->setChecked(true);
    else if (st_.section_fill_style == 2) option3_->setChecked(true);
    else if (st_.section_fill_style == 0) option1_->setChecked(true);
    // Text1 is set first, then the spinner from its number. If that moves the spinner,
    // spin_changed rewrites Text1 from the spinner, so a ratio of 1.237 ends as spinner value 124
    // and the text of 124/100. A ratio that leaves the spinner at 0 keeps its own text.
    vscroll1_->set_spin_value(exaggeration_spin_value(box_number(ss(text1_->text())).value_or(0)));
    // The rounded angle is written to the settings here, so it stays rounded even if the window is
    // then cancelled.
    st_.isometry_angle = whole_degrees(st_.isometry_angle);
    text2_->setText(qs(setting_text(st_.isometry_angle)));
    vscroll2_->set_spin_value(angle_spin_value(box_number(ss(text2_->text())).value_or(0)));
    // Called outright because the spinner emits nothing when the angle is 0, its starting value,
    // yet the sample must still be drawn.
    rotate1();

    centre_on_screen(*this);
}

vek_graphops::~vek_graphops() {
    // The boxes lose their focus as the window goes: no commit then.
    for (QLineEdit* t : {text1_, text2_}) t->removeEventFilter(this);
}

void vek_graphops::rotate1() {
    // Works on a copy of the current sample so its stored lengths carry over. A Text2 with no
    // number falls back to the spinner's angle. The text's angle is used as it stands, though
    // after a commit it is at most the spinner's top.
    IsometrySample s = picture1_->sample();
    const std::optional<double> angle = box_number(ss(text2_->text()));
    rotate_sample(s, angle ? *angle : vscroll2_->spin_value());
    picture1_->set_sample(s);
}

// Text1 committed by Enter or by leaving the box. A box that holds no number takes
// back the value of its spinner.
void vek_graphops::commit_text1() {
    std::optional<double> n = box_number(ss(text1_->text()));
    if (!n) {
        text1_->setText(qs(exaggeration_spin_text(vscroll1_->spin_value())));
        return;
    }
    // The limit is the spinner's top over 100; a larger number is cut to it in the box as well.
    // Setting the spinner can then rewrite the box through spin_changed, rounding it to
    // hundredths.
    const double limit = vscroll1_->top() / 100.0;
    if (*n > limit) {
        text1_->setText(qs(exaggeration_spin_text(vscroll1_->top())));
        n = limit;
    }
    vscroll1_->set_spin_value(exaggeration_spin_value(*n));
}

void vek_graphops::commit_text2() {
    std::optional<double> n = box_number(ss(text2_->text()));
    if (!n) {
        text2_->setText(qs(angle_spin_text(vscroll2_->spin_value())));
        rotate1();
        return;
    }
    // Works like commit_text1, but the limit is the spinner's top itself, in whole degrees. Each
    // path ends with rotate1, so the sample always matches what the box now holds.
    if (*n > vscroll2_->top()) {
        text2_->setText(qs(angle_spin_text(vscroll2_->top())));
        n = vscroll2_->top();
    }
    vscroll2_->set_spin_value(angle_spin_value(*n));
    rotate1();
}

bool vek_graphops::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Events for any other watched object go on to the base filter untouched.
    if (box != text1_ && box != text2_) return QWidget::eventFilter(watched, event);
    auto commit = [this, box] { box == text1_ ? commit_text1() : commit_text2(); };
    switch (event->type()) {
    case QEvent::FocusIn:
        // The whole text is selected (after the click that brought the focus).
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    // Leaving a box commits it, also when the focus moves to OK or Cancel.
    case QEvent::FocusOut: commit(); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is handled here and not passed on, so the box itself never receives it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commit();
            return true;  // consumed
        }
        const QString typed = key->text();
        if (typed.isEmpty()) break;  // movement and editing keys
        // Only the first code point of the typed text is checked, and it is checked against the
        // box's whole current text. A refused key is swallowed by returning true. Backspace, Tab
        // and Return carry the text codes 8, 9 and 13 and are let through.
        const char32_t c = typed.toUcs4().value(0);
        if (!options_key_passes(c, ss(box->text()))) return true;
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void vek_graphops::ok() {
    // Both boxes are committed first, so the values read below are already limited and matched to
    // their spinners.
    commit_text1();
    commit_text2();
    const double ratio = box_number(ss(text1_->text())).value_or(0);
    // The negated test also refuses a ratio that is not a number. The window stays open with the
    // focus on Text1.
    if (!(ratio > 0)) {
        dialogs_or_silent(st_.services.dialogs)
            .message("The vertical exaggeration ratio must be greater than 0.", MessageButtons::Ok,
                     MessageIcon::Exclamation);
        text1_->setFocus();
        return;
    }
    st_.vertical_exaggeration = static_cast<float>(ratio);
    // The angle comes from Text2, or from the spinner when Text2 holds no number. Both values are
    // stored as float before the open views are redrawn with them.
    st_.isometry_angle = static_cast<float>(box_number(ss(text2_->text())).value_or(vscroll2_->spin_value()));
    redraw_open_views(st_);
    close();
}

void vek_graphops::defaults() {
    // The question defaults to No, and any answer other than Yes changes nothing.
    const MessageAnswer a = dialogs_or_silent(st_.services.dialogs)
                                .message("Are you sure you want to default all values?", MessageButtons::YesNo,
                                         MessageIcon::None, "", MessageAnswer::No);
    if (a != MessageAnswer::Yes) return;
    text1_->setText("1");
    // Each box is set before its spinner, so a spinner that moves rewrites its box with the same
    // value.
    vscroll1_->set_spin_value(100);
    text2_->setText("30");
    vscroll2_->set_spin_value(30);
    option1_->setChecked(true);
    // Stored outright because setChecked emits no toggled when Option1 is already checked. The
    // ratio and the angle still wait for OK, like any other edit.
    st_.section_fill_style = 0;
    // Redraws the sample even when the angle spinner was already at 30 and emitted nothing.
    rotate1();
}

}  // namespace vek
