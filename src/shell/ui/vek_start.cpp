/*
 * Offers three ways to start in a fixed-size cyan window. Each button, and the close box, leads
 * through choose or closeEvent to exactly one StartActions call. chosen_ is set before anything
 * closes, so when choose's own close() reaches closeEvent, that handler finds chosen_ set and runs
 * nothing more.
 */
#include "shell/ui/vek_start.h"

#include <QCloseEvent>
#include <QFont>
#include <QPushButton>

#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "shell/start_actions.h"

namespace vek {

namespace {

// Each button is 2415 by 495 twips, 360 twips from the left edge; the callers space their tops 720
// twips apart.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int top_twips) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.75);
    button->setFont(font);
    button->setGeometry(twips_rect(360, top_twips, 2415, 495));
    return button;
}

}  // namespace

vek_start::vek_start(State& st, StartActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(st), actions_(actions) {
    setObjectName(kName);
    setWindowTitle("VEK Start");
    setAttribute(Qt::WA_DeleteOnClose);
    set_window_background(*this, QColor(0, 255, 255));
    const QSize size(twips_to_pixels(3150), twips_to_pixels(2505));
    setFixedSize(size);
    centre_on_screen(*this);

    command1_ = make_button(this, "Command1", "Create a New File", 240);
    command2_ = make_button(this, "Command2", "Open an Existing File", 960);
    command3_ = make_button(this, "Command3", "Other", 1680);
    command3_->setToolTip("Enable Menu");
    connect(command1_, &QPushButton::clicked, this, [this] { choose(Choice::NewFile); });
    connect(command2_, &QPushButton::clicked, this, [this] { choose(Choice::OpenFile); });
    connect(command3_, &QPushButton::clicked, this, [this] { choose(Choice::Other); });
}

void vek_start::choose(Choice choice) {
    // A second click that arrives before the window is gone is ignored.
    if (chosen_) return;
    chosen_ = true;
    // The window unloads first; what follows (a file dialog, the control-parameter
    // window) may outlive it, so nothing of the window is used afterwards.
    State& st = st_;
    StartActions& actions = actions_;
    close();
    switch (choice) {
    case Choice::NewFile: start_new_file(st, actions); break;
    case Choice::OpenFile: start_open_existing_file(actions); break;
    case Choice::Other: start_other(actions); break;
    }
}

void vek_start::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Reached also from choose's own close(), which has already set chosen_.
    if (!chosen_) {
        // The close box: the same as "Other".
        chosen_ = true;
        start_other(actions_);
    }
}

}  // namespace vek
