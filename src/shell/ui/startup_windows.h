#pragma once
// The title and start windows of a run, for the main window: one instance of
// each at a time, made on first use through the window registry. The main window calls
// main_window_activated() from its activation handler; the first call shows the
// title window, and dismissing the title opens the start window.
#include <QObject>
#include <QPointer>

class QWidget;

namespace vek {

struct State;
class StartActions;
class VEK_Title;
class vek_start;

class StartupWindows : public QObject {
    Q_OBJECT
public:
    StartupWindows(State& st, QWidget* main_window, StartActions& actions, QObject* parent = nullptr);

    // Activate of the main window: on the first activation of the run (title_shown
    // 0) VEK_Title is made and shown without blocking and title_shown becomes 1;
    // later activations do nothing.
    void main_window_activated();

    // Shows vek_start without blocking (made when it does not exist).
    vek_start* show_start();

    // The windows while they exist (null once unloaded).
    VEK_Title* title() const;
    vek_start* start() const;

private:
    State& st_;
    QPointer<QWidget> main_window_;
    StartActions& actions_;
};

}  // namespace vek
