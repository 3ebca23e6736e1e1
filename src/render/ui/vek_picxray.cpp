/*
 * Builds the x-ray window's Stop and Continue buttons and its tick timer, and routes each of them
 * to the x-ray functions on the shared State.
 */
#include "render/ui/vek_picxray.h"

#include <QCloseEvent>

#include "model/state.h"
#include "platform/ui/twips.h"
#include "render/fitting.h"
#include "render/xray.h"

namespace vek {

vek_picxray::vek_picxray(State& st, QWidget* parent) : DrawingWindow(st, kName, parent) {
    command1_ = new QPushButton("Stop", this);
    command1_->setObjectName(kXrayStop);
    command1_->setGeometry(twips_rect(240, 240, 1575, 375));
    command2_ = new QPushButton("Continue", this);
    command2_->setObjectName(kXrayContinue);
    // Continue takes Stop's exact place and starts hidden, with Stop raised on top, so at first
    // only Stop shows.
    command2_->setGeometry(twips_rect(240, 240, 1575, 375));
    command2_->hide();
    command1_->raise();

    timer2_ = new QTimer(this);
    timer2_->setObjectName(kXrayTimer);
    // The interval is set here, but the timer is not started.
    timer2_->setInterval(100);

    connect(command1_, &QPushButton::clicked, this, [this] { xray_stop(st_); });
    connect(command2_, &QPushButton::clicked, this, [this] { xray_continue(st_); });
    connect(timer2_, &QTimer::timeout, this, [this] { xray_tick(st_); });
}

vek_picxray::~vek_picxray() { timer2_->stop(); }

// An empty caption means nothing is drawn, so the main window gets an empty caption instead of the
// x-ray suffix.
void vek_picxray::activated() { set_view_main_caption(st_, caption().isEmpty() ? "" : kSuffixXray); }

void vek_picxray::shown_under_active_window() { activated(); }

// The animation ends with the window: no tick may come after it is closed.
void vek_picxray::closeEvent(QCloseEvent* event) {
    timer2_->stop();
    DrawingWindow::closeEvent(event);
}

}  // namespace vek
