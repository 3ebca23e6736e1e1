#pragma once
// vek_start: the start window that follows the title. Three buttons, each of
// which unloads the window and then acts through StartActions: "Create a New
// File" (pending_action 2 and the control-parameter window), "Open an Existing
// File" (the File > Open command) and "Other" (nothing). Its close box acts as
// "Other".
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"

class QPushButton;

namespace vek {

struct State;
class StartActions;

class vek_start : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kStart;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyTells);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    // Load: centred on the screen.
    vek_start(State& st, StartActions& actions, QWidget* parent = nullptr);

    QPushButton* command1() const { return command1_; }
    QPushButton* command2() const { return command2_; }
    QPushButton* command3() const { return command3_; }

protected:
    void closeEvent(QCloseEvent*) override;

private:
    enum class Choice { NewFile, OpenFile, Other };
    void choose(Choice choice);

    State& st_;
    StartActions& actions_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    bool chosen_ = false;
};

}  // namespace vek
