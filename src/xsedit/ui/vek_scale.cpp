/*
 * Builds and runs the window where the two reference points' Y and Z are typed. The constructor
 * lays out two intro labels, a 2 x 2 CellTable wired to a CellTableEditor, and Continue and Cancel
 * buttons. load() centres the window, fills texts_ through scale_form_load, then inits, shows and
 * starts the editor, in that order. Continue first commits the cell being edited and then calls
 * scale_continue. Cancel calls scale_cancel. Both hand over the open vek_graphic found in the
 * window registry.
 */
#include "xsedit/ui/vek_scale.h"

#include <QFontMetrics>
#include <QLabel>

#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_look.h"
#include "xsedit/ui/vek_graphic.h"

namespace vek {

namespace {

constexpr int kWidth = 336;   // 5040 twips
constexpr int kHeight = 160;  // 2400 twips
// Pixel layout of the table's cells: the row headings fill the space from 6 to kCellLeft - 2 on
// the left, and the column headings sit 20 pixels above kCellTop.
constexpr int kCellLeft = 152, kCellTop = 62, kCellWidth = 84, kCellHeight = 26;

}  // namespace

vek_scale::vek_scale(State& st, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint),
      st_(st),
      editor_(scale_table_config(texts_), st.services.dialogs) {
    setObjectName(kName);
    setWindowTitle(kCaption);
    set_window_background(*this, kEditorBackground);

    auto* intro1 = new QLabel("Enter the coordinates of two known points on the image", this);
    intro1->setObjectName(kIntro1);
    intro1->setGeometry(10, 6, kWidth - 20, 18);
    auto* intro2 = new QLabel("in the table below and click Continue:", this);
    intro2->setObjectName(kIntro2);
    intro2->setGeometry(10, 22, kWidth - 20, 18);
    // The first line fills the window's width: its font is made to fit.
    QFont small = intro1->font();
    // Steps down 0.5 pt at a time until the first line fits in kWidth - 20 = 316 pixels, stopping
    // at 6 pt. Both lines take the same font so they match.
    while (small.pointSizeF() > 6 && QFontMetrics(small).horizontalAdvance(intro1->text()) > kWidth - 20)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    intro1->setFont(small);
    intro2->setFont(small);

    table_ = new CellTable(this);
    QLabel* cell = table_->cell_template();
    cell->setGeometry(kCellLeft, kCellTop, kCellWidth, kCellHeight);
    QFont big = cell->font();
    big.setPointSize(12);
    cell->setFont(big);
    cell->setAlignment(Qt::AlignCenter);
    QLabel* rows = table_->row_heading_template();
    rows->setGeometry(6, kCellTop, kCellLeft - 8, kCellHeight);
    rows->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* cols = table_->column_heading_template();
    cols->setGeometry(kCellLeft, kCellTop - 20, kCellWidth, 18);
    cols->setAlignment(Qt::AlignCenter);
    table_->set_current_cell_coloured(false);
    // The cell and heading templates are set up before build, which takes its row and column
    // counts from the editor.
    table_->build(editor_.screen_rows(), editor_.screen_columns());
    table_->row_heading(1)->setText("Point.1, Lower Left: ");
    table_->row_heading(2)->setText("Point.2, Upper Right: ");
    table_->column_heading(1)->setText("Y-coordinate");
    table_->column_heading(2)->setText("Z-coordinate");
    table_->attach(editor_);

    auto* go_on = new QPushButton("Continue", this);
    go_on->setObjectName(kContinue);
    // Buttons sit below the two rows at 62 + 2 x 26 + 10 = 124. Cancel mirrors Continue's 60-pixel
    // margin from the right edge, at 336 - 60 - 96 = 180.
    go_on->setGeometry(60, kCellTop + 2 * kCellHeight + 10, 96, 26);
    go_on->setFocusPolicy(Qt::NoFocus);  // the edit box keeps the keyboard
    connect(go_on, &QPushButton::clicked, this, &vek_scale::continue_clicked);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(kCancel);
    cancel->setGeometry(kWidth - 60 - 96, kCellTop + 2 * kCellHeight + 10, 96, 26);
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, &vek_scale::cancel_clicked);

    setFixedSize(kWidth, kHeight);
}

vek_scale::~vek_scale() = default;

void vek_scale::load() {
    centre_on_screen(*this);
    scale_form_load(st_, texts_);
    editor_.init();
    show();
    // Started only after show, so the edit box opens on a visible window.
    editor_.start();  // the edit box on point 1's Y, its text selected
}

void vek_scale::continue_clicked() {
    editor_.move();  // commits the cell under the edit box
    // When scale_continue returns false the window stays open with the typed values still in the
    // table.
    if (!scale_continue(st_, texts_, windows().find<vek_graphic>())) return;
    windows().unload(this);
}

void vek_scale::cancel_clicked() {
    // Cancel always unloads the window, whatever scale_cancel does.
    scale_cancel(st_, windows().find<vek_graphic>());
    windows().unload(this);
}

}  // namespace vek
