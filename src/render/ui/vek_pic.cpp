/*
 * Builds the section window's controls over the DrawingWindow picture and passes its activation
 * and pointer events to the section functions on the shared State.
 */
#include "render/ui/vek_pic.h"

#include <QFont>

#include "model/state.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "render/section_window.h"

namespace vek {

vek_pic::vek_pic(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {
    label1_ = readout_label(this, kPicSectionLabel, twips_rect(120, 120, 1455, 375), "#FFFFC0");  // &HC0FFFF
    QFont italic = label1_->font();
    italic.setItalic(true);
    italic.setPointSizeF(9.75);
    label1_->setFont(italic);

    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName(kPicSectionScroll);
    hscroll1_->setGeometry(twips_rect(120, 480, 1455, 255));
    // The section position steps by 1 per arrow click and 5 per page over 0..32767. Each value the
    // bar settles on goes to section_scroll_changed.
    hscroll1_->setRange(0, 32767);
    hscroll1_->setPageStep(5);
    hscroll1_->setSingleStep(1);
    // A change comes when the user lets go of the thumb, not on every step of a drag.
    hscroll1_->setTracking(false);
    hscroll1_->hide();
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int value) { section_scroll_changed(st_, value); });

    label3_ = readout_label(this, kPicReadoutAcross, twips_rect(7920, 0, 1815, 255));
    label4_ = readout_label(this, kPicReadoutZ, twips_rect(9720, 0, 1815, 255), "white");
}

void vek_pic::activated() { section_window_activated(st_); }

void vek_pic::shown_under_active_window() { section_window_main_caption(st_); }

void vek_pic::picture_mouse_move(const QPointF& world, Qt::MouseButtons) {
    // The picture's world coordinates are narrowed to float for section_pointer_moved; the mouse
    // buttons are not used.
    section_pointer_moved(st_, static_cast<float>(world.x()), static_cast<float>(world.y()));
}

// Releasing any button on the picture drops a cursor set on it, so the picture falls back to its
// parent's cursor.
void vek_pic::picture_mouse_up(const QPointF&, Qt::MouseButton) { picture()->unsetCursor(); }

}  // namespace vek
