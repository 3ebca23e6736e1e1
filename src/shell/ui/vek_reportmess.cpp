/*
 * Asks which of five report graphics heads the report, enabling only those find_report_graphic
 * finds for the current state. Continue stores the chosen window in st.report_graphic_window. It
 * then opens the preview or prints the whole report, according to st.report_destination. Every
 * path restores the pointer and closes the dialog except a failed print, which leaves it open for
 * another try.
 */
#include "shell/ui/vek_reportmess.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/ui/twips.h"
#include "shell/ui/report_windows.h"

namespace vek {

namespace {

// Widens a control to its text's needs, within the window.
void fit_width(QWidget* w, int window_width) {
    const int need = w->sizeHint().width();
    // The width never runs past the window's right edge: a control at x 48 in a window 300 wide,
    // hinting 280, becomes 252 wide; a control already wide enough keeps its width.
    if (need > w->width()) w->resize(std::min(need, window_width - w->x()), w->height());
}

}  // namespace

vek_reportmess::vek_reportmess(State& st, ReportWindows& windows, QWidget* parent)
    : QDialog(parent), st_(st), windows_(windows) {
    setObjectName(kName);
    setWindowTitle("Report Graphics");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    setFont(font);
    const QSize size(twips_to_pixels(5355), twips_to_pixels(3060));
    setFixedSize(size);
    centre_on_screen(*this);

    label1_ = new QLabel("Which graphic would you like displayed on the report?", this);
    label1_->setObjectName("Label1");
    label1_->setGeometry(twips_rect(240, 120, 3975, 255));
    // A face wider than the one laid out for gets the room its text needs.
    fit_width(label1_, size.width());

    static const char* const captions[5] = {"3-d Sliding Surface", "Plan of Active Columns", "Auto Search Result",
                                            "Grid Search Result", "X-ray View"};
    static const int tops[5] = {600, 960, 1320, 1680, 2040};
    // Option k stands for ReportGraphic k + 1, the same mapping that chosen() and the existence
    // check below use.
    for (int k = 0; k < 5; ++k) {
        // One group: choosing one clears the others.
        options_[k] = new QRadioButton(captions[k], this);
        options_[k]->setObjectName(QString("Option%1").arg(k + 1));
        options_[k]->setGeometry(twips_rect(720, tops[k], 2655, 255));
        fit_width(options_[k], size.width());
    }
    // If no graphic exists, Option1 stays checked though disabled, and Continue then reports the
    // graphic missing.
    options_[0]->setChecked(true);

    command1_ = new QPushButton("Continue", this);
    command1_->setObjectName("Command1");
    command1_->setGeometry(twips_rect(2400, 2520, 1335, 375));
    command1_->setDefault(true);
    command2_ = new QPushButton("Cancel", this);
    command2_->setObjectName("Command2");
    command2_->setGeometry(twips_rect(3840, 2520, 1335, 375));
    connect(command1_, &QPushButton::clicked, this, &vek_reportmess::continue_clicked);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);

    // Load: a two-dimensional model.
    if (st_.grid_rows == 1) {
        options_[0]->setText("2-d Sliding Surface");
        options_[4]->hide();
    }
    // Only the graphics that exist now are offered, the first of them chosen.
    bool chosen = false;
    for (int k = 0; k < 5; ++k) {
        const bool exists = find_report_graphic(st_, static_cast<ReportGraphic>(k + 1)).has_value();
        options_[k]->setEnabled(exists);
        if (exists && !chosen) options_[k]->setChecked(true);
        // Only the first existing graphic is checked; later ones are just enabled.
        chosen = chosen || exists;
    }
}

ReportGraphic vek_reportmess::chosen() const {
    for (int k = 0; k < 5; ++k)
        if (options_[k]->isChecked()) return static_cast<ReportGraphic>(k + 1);
    // When no option is checked, the first graphic is returned.
    return ReportGraphic::SlidingSurface;
}

void vek_reportmess::continue_clicked() {
    // Nothing of the window is used once it has closed.
    State& st = st_;
    ReportWindows& windows = windows_;
    const std::optional<ViewWindow> found = find_report_graphic(st, chosen());
    if (!found) {
        // The chooser closes before the error message is shown.
        close();
        dialogs_or_silent(st.services.dialogs)
            .message(kGraphicMissingMessage, MessageButtons::Ok, MessageIcon::Exclamation, "Error");
        return;
    }
    st.report_graphic_window = *found;
    // Any destination other than preview or printer only restores the pointer and closes.
    if (st.report_destination == kReportToPreview) {
        windows.show_preview();
    } else if (st.report_destination == kReportToPrinter) {
        // A cancelled printer dialog or a failed print leaves the chooser open.
        if (!windows.print_whole_report()) return;
    }
    pointer_or_silent(st.services.pointer).restore();
    close();
}

}  // namespace vek
