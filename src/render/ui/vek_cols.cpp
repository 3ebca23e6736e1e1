/*
 * Builds the colour editor: per slot a layer box and a piezo box, boxes for the sliding surface
 * and the selected layer, a sampler grid redrawn for the scroll bar's blue step, and three
 * buttons. A click on the sampler sets the chosen colour shown in Label1, and a click on any box
 * copies that colour into it. load fills the boxes from editor_colours and resets the chosen
 * colour and the scroll bar. save_and_exit writes every box back, redraws the open views and
 * closes. The window deletes itself on close, so each opening starts from the stored colours.
 */
#include "render/ui/vek_cols.h"

#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "model/config_file.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/ui/painter_backend.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "render/view_options.h"

namespace vek {

namespace {

constexpr const char* kBackground = "#FFFFC0";  // pale yellow, &HC0FFFF

// Parented to the window, so the label is deleted with it.
QLabel* caption_label(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    return l;
}

// Row i starts at kRowTop + (i - 1) * kRowHeight, so slot 3 starts at 360 + 2 * 375 = 1110.
constexpr int kRowTop = 360;
constexpr int kRowHeight = 375;

}  // namespace

// ---- ColourBox ----------------------------------------------------------------------

ColourBox::ColourBox(QWidget* parent) : QLabel(parent) { set_colour(kWhite); }

void ColourBox::set_colour(Colour c) {
    // Only the low 24 bits are kept, so 0x01FF0000 is stored as 0xFF0000.
    colour_ = c & 0xFFFFFF;
    setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid black; }").arg(to_qcolor(colour_).name()));
}

void ColourBox::mousePressEvent(QMouseEvent* event) {
    // Accepted, so the press does not travel on to the parent window.
    event->accept();
    emit clicked();
}

// ---- ColourSampler ------------------------------------------------------------------

ColourSampler::ColourSampler(QWidget* parent) : QWidget(parent) { set_window_background(*this, Qt::white); }

// No range check is made here; the scroll bar alone keeps the step within 0..10.
void ColourSampler::set_blue_step(int b) {
    blue_ = b;
    update();
}

// x grows to the right from kSamplerLeft and y falls downward from kSamplerTop, with the widget
// spanning kSamplerSize world units on both axes; pixel_at is the inverse mapping.
QPointF ColourSampler::world_at(const QPointF& pixel) const {
    return QPointF(kSamplerLeft + pixel.x() * kSamplerSize / width(),
                   kSamplerTop - pixel.y() * kSamplerSize / height());
}

QPointF ColourSampler::pixel_at(const QPointF& world) const {
    return QPointF((world.x() - kSamplerLeft) * width() / kSamplerSize,
                   (kSamplerTop - world.y()) * height() / kSamplerSize);
}

void ColourSampler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double half = kSamplerStep / 2.0;
    // Box (i, j) is centred on (kSamplerStep * i, kSamplerStep * j) in world units and reaches
    // half a step each way, so neighbouring boxes meet without gaps.
    for (int i = 0; i < kSamplerBoxes; ++i) {
        for (int j = 0; j < kSamplerBoxes; ++j) {
            const double x = kSamplerStep * i;
            const double y = kSamplerStep * j;
            const QPointF top_left = pixel_at(QPointF(x - half, y + half));
            const QPointF bottom_right = pixel_at(QPointF(x + half, y - half));
            painter.fillRect(QRectF(top_left, bottom_right), to_qcolor(sampler_box_colour(i, j, blue_)));
        }
    }
}

void ColourSampler::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPointF w = world_at(event->position());
    // The pick is taken at the world point, not at the box index, together with the current blue
    // step.
    emit picked(sampler_pick(w.x(), w.y(), blue_));
}

// ---- vek_cols ------------------------------------------------------------------------

vek_cols::vek_cols(State& st, QWidget* parent) : QWidget(parent, Qt::Window), st_(st) {
    setObjectName(kName);
    setWindowTitle("Colour Editor");
    setStyleSheet(QString("vek_cols { background-color: %1; }").arg(kBackground));
    // Every button ends in close(), so every exit destroys the window and drops unsaved box
    // changes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(6510 / 15, 6975 / 15);
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    caption_label(this, "Label11", "Layers:", twips_rect(480, 120, 900, 240));
    caption_label(this, "Label12", "Piezo:", twips_rect(1440, 120, 900, 240));
    // Slots count from 1; the arrays are indexed by i - 1.
    for (int i = 1; i <= kColourSlots; ++i) {
        const int top = kRowTop + (i - 1) * kRowHeight;
        caption_label(this, element_name("Label9", i), QString::fromStdString(number_text(i)),
                      twips_rect(120, top + 60, 330, 255));
        auto* layer = new ColourBox(this);
        layer->setObjectName(element_name("Label3", i));
        layer->setGeometry(twips_rect(480, top, 735, kRowHeight));
        layer_boxes_[static_cast<std::size_t>(i - 1)] = layer;
        auto* piezo = new ColourBox(this);
        piezo->setObjectName(element_name("Label10", i));
        piezo->setGeometry(twips_rect(1440, top, 735, kRowHeight));
        piezo_boxes_[static_cast<std::size_t>(i - 1)] = piezo;
    }
    // Two short lines each, beside their boxes.
    QLabel* label14 = caption_label(this, "Label14", "Sliding Surface:", twips_rect(120, 6090, 1290, 420));
    label14->setWordWrap(true);
    label13_ = new ColourBox(this);
    label13_->setObjectName("Label13");
    label13_->setGeometry(twips_rect(1440, 6120, 735, kRowHeight));
    QLabel* label16 = caption_label(this, "Label16", "Selected Layer:", twips_rect(120, 6510, 1290, 420));
    label16->setWordWrap(true);
    label15_ = new ColourBox(this);
    label15_->setObjectName("Label15");
    label15_->setGeometry(twips_rect(1440, 6510, 735, kRowHeight));

    picture1_ = new ColourSampler(this);
    picture1_->setObjectName("Picture1");
    picture1_->setGeometry(twips_rect(2760, 345, 3255, 3255));

    QLabel* label6 =
        caption_label(this, "Label6", "Less          BLUE          More", twips_rect(3000, 3840, 2900, 255));
    label6->setStyleSheet("QLabel { color: blue; }");
    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName("HScroll1");
    hscroll1_->setGeometry(twips_rect(2760, 4200, 3285, 360));
    // Single and page steps of 1 make every click on the bar move exactly one blue step.
    hscroll1_->setRange(0, 10);
    hscroll1_->setSingleStep(1);
    hscroll1_->setPageStep(1);
    hscroll1_->setTracking(true);  // the sampler follows the thumb while it is dragged

    label1_ = new ColourBox(this);
    label1_->setObjectName("Label1");
    label1_->setGeometry(twips_rect(6015, 3600, 420, 300));

    caption_label(this, "Label4", " 1)  Click on sampler to select colour", twips_rect(2760, 4920, 3600, 255));
    caption_label(this, "Label5", " 2)  Click on a box to the left to store", twips_rect(2760, 5280, 3600, 255));

    command2_ = new QPushButton("Save and Exit", this);
    command2_->setObjectName("Command2");
    command2_->setGeometry(twips_rect(2640, 5760, 2055, 495));
    command4_ = new QPushButton("Cancel", this);
    command4_->setObjectName("Command4");
    command4_->setGeometry(twips_rect(4920, 5760, 1455, 495));
    command5_ = new QPushButton("Revert to Default Colour Scheme", this);
    command5_->setObjectName("Command5");
    command5_->setGeometry(twips_rect(2640, 6360, 3735, 495));

    // ---- events ----
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int) { aaa(); });
    connect(picture1_, &ColourSampler::picked, this, [this](Colour c) { choose(c); });
    // Each box takes the chosen colour only on screen; nothing is stored before Save and Exit.
    for (ColourBox* box : layer_boxes_)
        connect(box, &ColourBox::clicked, this, [this, box] { box->set_colour(chosen_); });
    for (ColourBox* box : piezo_boxes_)
        connect(box, &ColourBox::clicked, this, [this, box] { box->set_colour(chosen_); });
    for (ColourBox* box : {label13_, label15_})
        connect(box, &ColourBox::clicked, this, [this, box] { box->set_colour(chosen_); });
    connect(command2_, &QPushButton::clicked, this, [this] { save_and_exit(); });
    connect(command4_, &QPushButton::clicked, this, [this] { close(); });
    connect(command5_, &QPushButton::clicked, this, [this] { revert(); });

    // Called after all connects, so the value set on the scroll bar already reaches the sampler.
    load();
}

void vek_cols::load() {
    // The chosen colour starts as white on every load.
    choose(kWhite);
    // Without a primary screen the window keeps its current place.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft() + QPoint(500 / 15, 500 / 15));
    const EditorColours c = editor_colours(st_);
    for (int i = 1; i <= kColourSlots; ++i) {
        layer_box(i)->set_colour(c.layer[static_cast<std::size_t>(i - 1)]);
        piezo_box(i)->set_colour(c.piezo[static_cast<std::size_t>(i - 1)]);
    }
    label13_->set_colour(c.sliding_surface);
    label15_->set_colour(c.selected_layer);
    // setValue emits valueChanged only on a change of value, so the explicit aaa() below sets the
    // sampler even when the bar already holds 5.
    hscroll1_->setValue(5);
    aaa();
}

void vek_cols::aaa() { picture1_->set_blue_step(hscroll1_->value()); }

void vek_cols::choose(Colour c) {
    chosen_ = c & 0xFFFFFF;
    label1_->set_colour(chosen_);
}

// Read back in the same slot order load uses, so slot i's boxes go to index i - 1.
void vek_cols::save_and_exit() {
    EditorColours c;
    for (int i = 1; i <= kColourSlots; ++i) {
        c.layer[static_cast<std::size_t>(i - 1)] = layer_box(i)->colour();
        c.piezo[static_cast<std::size_t>(i - 1)] = piezo_box(i)->colour();
    }
    c.sliding_surface = label13_->colour();
    c.selected_layer = label15_->colour();
    store_editor_colours(st_, c);
    // The redraw comes after the store, so the open views are drawn with the new colours.
    redraw_open_views(st_);
    close();
}

void vek_cols::revert() {
    // The default answer is No, and every answer but Yes leaves the colours as they are.
    const MessageAnswer a = dialogs_or_silent(st_.services.dialogs)
                                .message("Are you sure you want to revert to default colours?", MessageButtons::YesNo,
                                         MessageIcon::None, "", MessageAnswer::No);
    if (a != MessageAnswer::Yes) return;
    // load then reads the defaults back into every box and resets the chosen colour and the scroll
    // bar.
    set_default_colours(st_);
    // As if unloaded and shown again: every control starts afresh.
    load();
    show();
    raise();
}

}  // namespace vek
