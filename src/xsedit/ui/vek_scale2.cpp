/*
 * Builds the caption-less prompt window: a frameless tool window that never takes focus, holding
 * one bordered, centred label that covers the whole window. It is sized from twips and centred on
 * the screen.
 */
#include "xsedit/ui/vek_scale2.h"

#include "editors/ui/cell_table.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"

namespace vek {

vek_scale2::vek_scale2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(kName);
    // The clicks it asks for go to the editor: showing it takes no focus.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    set_window_background(*this, kEditorBackground);
    // A fixed 6390 x 510 twips, converted to pixels. The label is given exactly this size so that
    // its border outlines the window.
    const QSize size(twips_to_pixels(6390), twips_to_pixels(510));
    label_ = new QLabel(kDesignText, this);
    label_->setObjectName(kLabel);
    label_->setAlignment(Qt::AlignCenter);
    QFont f = label_->font();
    f.setPointSizeF(9.75);
    label_->setFont(f);
    label_->setGeometry(0, 0, size.width(), size.height());
    label_->setStyleSheet("QLabel { border: 1px solid black; }");
    setFixedSize(size);
    centre_on_screen(*this);
}

}  // namespace vek
