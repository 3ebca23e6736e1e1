/*
 * Shows a frameless, fixed-size title window centred over the main window. A TitlePicture paints
 * the artwork across the whole window, and the title and release labels sit above it. A left click
 * on the picture, or any key press, calls dismiss, which closes the window and emits dismissed
 * only once.
 */
#include "shell/ui/vek_title.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "shell/ui/title_artwork.h"

namespace vek {

namespace {

// Colours of the layout: cyan background, red title, blue release line.
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Each label is filled with the cyan background, so its box hides the artwork beneath it, and is
// centred across the 10470-twip window width.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour,
                   int width_twips, int height_twips, int top_twips) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kCyan);
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    // The box of the layout, widened (and deepened) only when the font the system
    // gives for the one asked is too large for the text; centred across the window.
    const QFontMetrics metrics(label->font());
    // The + 4 adds slack beyond the measured text: a 300-pixel box with text measuring 320 becomes
    // 324 wide, placed at (window width − 324) / 2.
    const int w = std::max(twips_to_pixels(width_twips), metrics.horizontalAdvance(text) + 4);
    const int h = std::max(twips_to_pixels(height_twips), metrics.height());
    label->setGeometry((twips_to_pixels(10470) - w) / 2, twips_to_pixels(top_twips), w, h);
    return label;
}

}  // namespace

TitlePicture::TitlePicture(QWidget* parent) : QWidget(parent) { setObjectName("Image1"); }

void TitlePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_title_artwork(p, QRectF(rect()));
}

void TitlePicture::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the click; any other press disarms it.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TitlePicture::mouseReleaseEvent(QMouseEvent* e) {
    // The click counts only when a left press on the picture is released inside it; dragging off
    // before release cancels it.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (click) emit clicked();
}

VEK_Title::VEK_Title(QWidget* main_window) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    set_window_background(*this, kCyan);
    const QSize size(twips_to_pixels(10470), twips_to_pixels(8475));
    setFixedSize(size);

    // Centred on the main window.
    QRect over;
    // Centred on the main window's frame when there is one, otherwise on the primary screen's
    // available area; with neither, the window keeps its default position.
    if (main_window) {
        over = main_window->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    if (over.isValid()) {
        move(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
    }

    // The picture covers the whole window, behind the labels.
    image1_ = new TitlePicture(this);
    image1_->setGeometry(0, 0, size.width(), size.height());
    connect(image1_, &TitlePicture::clicked, this, &VEK_Title::dismiss);

    // Times New Roman, or a face with its measures where the system lacks it.
    const QStringList serif{"Times New Roman", "Liberation Serif", "Tinos", "Nimbus Roman"};
    QFont title_font;
    title_font.setFamilies(serif);
    title_font.setStyleHint(QFont::Serif);
    title_font.setPointSizeF(48);
    title_font.setBold(true);
    label1_ = make_label(this, "Label1", "BREVA-W", title_font, kRed, 4695, 1095, 2280);

    QFont release_font;
    release_font.setFamilies(serif);
    release_font.setStyleHint(QFont::Serif);
    release_font.setPointSizeF(14.25);
    label2_ = make_label(this, "Label2", "Version 1, Release 3, August, 2006", release_font, kBlue, 5625, 375, 4080);
    // Lowered so the labels stay above the picture.
    image1_->lower();
}

void VEK_Title::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Activation and focus let the first key press reach keyPressEvent.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void VEK_Title::keyPressEvent(QKeyEvent* e) {
    // Any key dismisses, whatever it is.
    e->accept();
    dismiss();
}

void VEK_Title::dismiss() {
    // The guard keeps dismissed from being emitted twice when a click and a key press both arrive.
    if (dismissed_) return;
    dismissed_ = true;
    close();
    emit dismissed();
}

}  // namespace vek
