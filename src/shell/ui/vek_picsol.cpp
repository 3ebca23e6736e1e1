#include "shell/ui/vek_picsol.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "model/state.h"
#include "platform/numtext.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "render/fitting.h"
#include "shell/solution_summary.h"
#include "shell/solution_window.h"

namespace vek {

namespace {

PictureWidget* panel(QWidget* parent, const char* name, Colour background, const QSize& size) {
    auto* p = new PictureWidget(parent);
    p->setObjectName(name);
    p->resize(size);
    // The panel's picture takes its size at once (the window is not on screen yet).
    QResizeEvent e(size, QSize(p->canvas().pixel_width(), p->canvas().pixel_height()));
    QCoreApplication::sendEvent(p, &e);
    p->canvas().set_back_colour(background);
    p->canvas().clear();
    return p;
}

}  // namespace

vek_picsol::vek_picsol(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {
    // Background: the system's window colour.
    canvas().set_back_colour(rgb_colour(240, 240, 240));
    canvas().clear();
    setFocusPolicy(Qt::StrongFocus);

    const QRect summary = twips_rect(120, 120, 3375, 5535);
    picture2_ = panel(this, kSummaryPanel, kWhite, summary.size());
    picture2_->move(summary.topLeft());

    picture1_ =
        panel(this, kColumnPanel, rgb_colour(255, 255, 192), QSize(twips_to_pixels(3135), twips_to_pixels(3735)));
    picture1_->setToolTip("Right-click to hide");
    picture1_->setFocusPolicy(Qt::StrongFocus);
    picture1_->installEventFilter(this);

    label5_ = new QLabel(kColumnHintText, picture1_);
    label5_->setObjectName(kColumnHint);
    label5_->setGeometry(twips_rect(240, 840, 2535, 855));
    label5_->setAlignment(Qt::AlignCenter);
    label5_->setWordWrap(true);
    QFont hint("MS Sans Serif");
    hint.setStyleHint(QFont::SansSerif);
    hint.setPointSizeF(9.75);
    hint.setItalic(true);
    label5_->setFont(hint);
    label5_->setStyleSheet("QLabel { color: rgb(255, 0, 0); border: 1px solid black; }");  // &H0000FF

    label1_ = readout_label(this, kReadoutX, twips_rect(8160, 0, 1695, 255));
    label2_ = readout_label(this, kReadoutY, twips_rect(9840, 0, 1695, 255));
}

// The main caption names the plan of active columns while the window shows
// one; cleared (File > New), it names nothing.
void vek_picsol::shown_under_active_window() {
    set_view_main_caption(st_, caption().isEmpty() ? "" : kSuffixActiveColumns);
}

void vek_picsol::activated() {
    shown_under_active_window();
    // The keys (Esc) go to the column panel, or to the window when it is hidden.
    if (picture1_->isVisible()) picture1_->setFocus();
    else setFocus();
}

void vek_picsol::resizeEvent(QResizeEvent* event) {
    DrawingWindow::resizeEvent(event);
    // Picture1 at 2 % of the width from the left, its bottom on the window's bottom.
    const QSize s = event->size();
    picture1_->move(s.width() * 2 / 100, s.height() - picture1_->height());
}

void vek_picsol::picture_mouse_move(const QPointF& world, Qt::MouseButtons) {
    // The window's vertical coordinate is the model's X, its horizontal one Y.
    label1_->setText(QString::fromStdString(" X = " + pattern_text(static_cast<float>(world.y()), "####0.0")));
    label2_->setText(QString::fromStdString(" Y = " + pattern_text(static_cast<float>(world.x()), "####0.0")));
}

void vek_picsol::picture_mouse_down(const QPointF& world, Qt::MouseButton) {
    pointer_x_ = static_cast<float>(world.x());
    pointer_y_ = static_cast<float>(world.y());
    pressed_ = true;
}

void vek_picsol::picture_mouse_up(const QPointF&, Qt::MouseButton button) {
    // A click: a press and its release over the plan, with the left button.
    if (pressed_ && button == Qt::LeftButton) click();
    pressed_ = false;
}

void vek_picsol::click() { print_single_column_output(st_, pointer_x_, pointer_y_); }

bool vek_picsol::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture() && event->type() == QEvent::MouseButtonDblClick) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            const QPointF world = picture()->world_at(e->position());
            pointer_x_ = static_cast<float>(world.x());
            pointer_y_ = static_cast<float>(world.y());
            click();
            return true;
        }
    }
    if (watched == picture1_ && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            picture1_->hide();
            setFocus();
            return true;
        }
    }
    return DrawingWindow::eventFilter(watched, event);
}

void vek_picsol::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        st_.solution_abort_requested = kTrue;
        event->accept();
        return;
    }
    DrawingWindow::keyPressEvent(event);
}

}  // namespace vek
