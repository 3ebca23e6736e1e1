#pragma once
// vek_searchinfo: the small window beside a running search. It shows the trial
// recorded last (factor of safety, centre, radius, volume, columns, messages,
// unbalanced force); its one row of buttons is Pause while the search runs,
// Continue and Exit while it is paused (then it is shown modally by the
// search), and "Tentative Critical Surface" with "Summary of Factors of Safety"
// above it once the search has ended. The logic is search/search_progress.h;
// the window shows its SearchInfoControls. Pause acts on the press of the
// button (Command1), as the button goes down.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"
#include "search/search_progress.h"

namespace vek {

struct State;

class vek_searchinfo : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::TopLevel;
    static constexpr const char* kName = window_names::kSearchInfo;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyShows);
    static constexpr WindowShows kShows = shows_afresh(kDrawnAfresh);
    static constexpr const char* kCommand1 = "Command1";  // Pause / Tentative Critical Surface
    static constexpr const char* kContinue = "Command2";
    static constexpr const char* kExit = "Command3";
    static constexpr const char* kSummary = "Command4";
    // The value boxes Label9 .. Label16 and their captions Label55 .. Label48.
    static constexpr int kFirstValue = 9;
    static constexpr int kFirstCaption = 55;

    explicit vek_searchinfo(State& st, QWidget* parent = nullptr);

    SearchInfoControls& controls() { return controls_; }
    // Shows the controls as they stand.
    void show_controls();
    QLabel* value(int k) const { return values_[static_cast<std::size_t>(k)]; }  // 0..7
    QPushButton* button(const char* name) const;
    // True while the window is shown modally at a pause.
    bool modal() const { return modal_; }
    void set_modal_pause(bool modal) { modal_ = modal; }
    // While a search runs the window floats above the main window; once it has
    // ended it is a window of its own that other windows may cover. Its place on
    // the screen and whether it shows are kept.
    void set_kept_above(bool above);
    bool kept_above() const;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc does not close the window behind the search's back.
    void reject() override {}

private:
    void place();

    State& st_;
    SearchInfoControls controls_;
    std::array<QLabel*, SearchInfoControls::kValues> values_{};
    QPushButton* command1_;
    QPushButton* continue_;
    QPushButton* exit_;
    QPushButton* summary_;
    bool modal_ = false;
};

}  // namespace vek
