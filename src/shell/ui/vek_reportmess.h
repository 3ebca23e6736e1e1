#pragma once
// vek_reportmess: the report chooser, "Report Graphics". It asks which drawing
// heads the report, checks that the drawing exists, and then shows the preview or
// prints the report by report_destination (Results > Preview Report or Print
// Report, whichever came last). Not modal; the close box acts as Cancel.
#include <QDialog>

#include "model/project_holds.h"
#include "model/window_names.h"
#include "shell/report_commands.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace vek {

struct State;
class ReportWindows;

class vek_reportmess : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kReportChooser;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyTells);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    // Load: centred on the screen; on a one-row grid Option1 reads "2-d Sliding
    // Surface" and Option5 (the x-ray view) is hidden.
    vek_reportmess(State& st, ReportWindows& windows, QWidget* parent = nullptr);

    QLabel* label1() const { return label1_; }
    QRadioButton* option(int n) const { return options_[n - 1]; }  // 1..5
    QPushButton* command1() const { return command1_; }            // Continue
    QPushButton* command2() const { return command2_; }            // Cancel

    // The option chosen now.
    ReportGraphic chosen() const;
    // Continue.
    void continue_clicked();

private:
    State& st_;
    ReportWindows& windows_;
    QLabel* label1_;
    QRadioButton* options_[5];
    QPushButton* command1_;
    QPushButton* command2_;
};

}  // namespace vek
