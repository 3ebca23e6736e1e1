#pragma once
// The search commands of the Solve menu and the windows they lead to: the
// progress window vek_searchinfo (the program's SearchInfoPort) and the search
// summary vek_searchsummary. install() gives the main window the openers of
// Solve > Grid Search and Solve > Auto Search and the state its progress port.
#include <QObject>

#include "search/search_progress.h"

class QPrinter;

namespace vek {

struct State;
class WindowOpeners;
class vek_searchinfo;

class SearchWindows final : public QObject, public SearchInfoPort {
    Q_OBJECT
public:
    explicit SearchWindows(State& st, QObject* parent = nullptr);
    ~SearchWindows() override;

    void install(WindowOpeners& main);

    // ---- SearchInfoPort ----
    bool loaded() const override;
    SearchInfoControls& controls() override;
    void controls_changed() override;
    void let_events_run() override;
    void show() override;
    void show_modal() override;
    void bring_to_front() override;
    void unload() override;
    void show_summary() override;
    void search_started() override;
    void close_main_window() override;
    void search_ended() override;

    // The printer the summary prints on: the one set here, else the program's
    // printer of its dialogs; null when there is none (printing then fails).
    void set_printer(QPrinter* printer) { printer_ = printer; }
    QPrinter* printer() const;

private:
    vek_searchinfo& window();

    static constexpr long long kEventsInterval = 20;  // ms

    State& st_;
    QPrinter* printer_ = nullptr;
    long long last_events_ = -kEventsInterval;
};

}  // namespace vek
