#include "params/ui/vek_ellipsoid.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editors/ui/cell_table.h"
#include "model/help_topics.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/ui/window_openers.h"
#include "render/setup_marks.h"
#include "render/view_port.h"
#include "search/setup_drawings.h"
#include "search/ui/setup_window_parts.h"

namespace vek {

namespace {

const char* const kRowLabels[vek_ellipsoid::kCells] = {
    "X-coordinate:  ", "Y-coordinate:  ", "Z-coordinate:  ", "Tangent Plane Elevation:", "Ellipsoid Aspect Ratio:  ",
};

constexpr int kWidth = 340;
constexpr int kContentHeight = 190;

CellTableConfig ellipsoid_table_config(std::array<QString, vek_ellipsoid::kCells + 1>& captions, State& st) {
    // A commit turns the caption into the record's value (lenient conversion).
    return setup_table_config([&captions](int k) -> QString& { return captions[static_cast<std::size_t>(k)]; },
                              vek_ellipsoid::kCells,
                              [&st](int item, const std::string& text) {
                                  st.ellipsoid_record(item) = static_cast<float>(lenient_value(text));
                              });
}

}  // namespace

vek_ellipsoid::vek_ellipsoid(State& st, QWidget* parent)
    : QWidget(parent), st_(st), editor_(ellipsoid_table_config(captions_, st), st.services.dialogs) {
    setObjectName(kName);
    setWindowTitle(kCaption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu_bar_ = make_setup_menu_bar(this, layout,
                                    {.continue_clicked = [this] { continue_clicked(); },
                                     .zoom_in = [this] { zoom_in(); },
                                     .zoom_out = [this] { zoom_out(); },
                                     .cancel = [this] { cancel(); },
                                     .help = [this] { help(); }});

    auto* content = make_setup_content(this, kWidth, kContentHeight);
    layout->addWidget(content);

    mesh_ = make_mesh_label(content, kMesh, QRect(kWidth - 178, 4, 170, 16));

    auto* centre = new QLabel("Centre of Rotation:", content);
    centre->setObjectName(kCentreHeading);
    centre->setGeometry(10, 24, 160, 20);

    table_ = new CellTable(content);
    table_->row_heading_template()->setGeometry(10, 48, 165, 22);
    table_->row_heading_template()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->column_heading_template()->setGeometry(180, 24, 0, 0);
    table_->cell_template()->setGeometry(180, 48, 120, 26);
    table_->cell_template()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->build(editor_.screen_rows(), editor_.screen_columns());
    for (int i = 1; i <= kCells; ++i) table_->row_heading(i)->setText(kRowLabels[i - 1]);
    // The centre's three rows stand under their heading, the plane and the ratio below.
    table_->attach(editor_);
    editor_.set_display(this);
    setFixedSize(sizeHint());
}

// The editor, a member, goes before the table (a child widget): the table lets
// go of it first.
vek_ellipsoid::~vek_ellipsoid() { table_->detach(); }

QAction* vek_ellipsoid::action(const char* name) const { return menu_bar_->findChild<QAction*>(name); }

void vek_ellipsoid::load() {
    chain_ = st_.pending_action;
    // In the bottom-right corner of the search picture, which fills the main
    // window's inner area.
    place_bottom_right(this);
    st_.view_code = kViewEllipsoidSetup;
    hide_search_annotations(st_);
    mesh_->setText(QString::fromStdString(ellipsoid_mesh_text(st_)));
    editor_.init();
    load_ellipsoid_record(st_);
    for (int i = 1; i <= kCells; ++i)
        captions_[static_cast<std::size_t>(i)] = QString::fromStdString(setup_cell_text(st_.ellipsoid_record(i)));
    QWidget* frame = windows().frame_of(this);
    (frame ? frame : this)->show();
    show();
    redraw();
    editor_.start();  // the first move: lays the edit box on cell 1 and redraws
    base_ = setup_record_shown(kCells, [this](int i) -> float& { return st_.ellipsoid_record(i); });
    zoom_.start(current_view_box(st_));
    set_zoom_items();
    follow_when_active(this, [this] {
        if (follow_pending_) follow_now();
    });
}

void vek_ellipsoid::follow() {
    if (setup_window_active(this)) follow_now();
    else follow_pending_ = true;
}

void vek_ellipsoid::follow_now() {
    follow_pending_ = false;
    if (unloading_ || windows().loaded_on_replaced_project(this)) return;
    const auto draw = [this] {
        for (int i = 1; i <= kCells; ++i)
            captions_[static_cast<std::size_t>(i)] = QString::fromStdString(setup_cell_text(st_.ellipsoid_record(i)));
        redraw();
    };
    follow_setup_record(
        base_, kCells, [this](int i) -> float& { return st_.ellipsoid_record(i); },
        [this, draw] {
            load_ellipsoid_record(st_);
            draw();
        },
        draw);
    mesh_->setText(QString::fromStdString(ellipsoid_mesh_text(st_)));
    editor_.follow();
}

void vek_ellipsoid::redraw() {
    redraw_ellipsoid_setup(st_, captions_[1].toStdString());
    // The set-up window stays in front of the picture it draws on, and the edit
    // box keeps the keyboard: the section drawing has raised the picture.
    keep_setup_in_front(this, *table_);
}

void vek_ellipsoid::table_refreshed() { table_->table_refreshed(); }

void vek_ellipsoid::table_followed() { table_->table_followed(); }

void vek_ellipsoid::edit_box_laid(int previous_cell) {
    table_->edit_box_laid(previous_cell);
    if (!unloading_) redraw();
}

void vek_ellipsoid::set_control_text(const QString& control, const QString& text) {
    const int k = setup_cell_of_name(control, kCells);
    if (k == 0) return;
    captions_[static_cast<std::size_t>(k)] = text;
    if (QLabel* cell = table_->cell(k)) cell->setText(text);
    // The cell under the edit box: the edit box shows the new value, which the
    // next commit reads.
    if (k == editor_.current_cell() && text.toStdString() != editor_.edit_text()) {
        QLineEdit* ed = table_->edit_box();
        ed->setText(text);
        ed->selectAll();
    }
}

void vek_ellipsoid::set_zoom_items() { set_setup_zoom_items(zoom_, action(kZoomIn), action(kZoomOut)); }

void vek_ellipsoid::zoom_out() {
    setup_zoom_out(st_, zoom_, [this] { redraw(); });
    set_zoom_items();
}

void vek_ellipsoid::zoom_in() {
    setup_zoom_in(st_, zoom_, [this] { redraw(); });
    set_zoom_items();
}

void vek_ellipsoid::continue_clicked() {
    follow_now();                               // what the user left as shown is the project's now
    editor_.move();                             // commits the cell under the edit box and redraws
    if (editor_.last_commit_refused()) return;  // a number beyond range: the user was told
    // Its own chain for its Continue; another window's stays when this one
    // goes on no further.
    const std::int16_t others = st_.pending_action;
    st_.pending_action = chain_;
    const bool done = continue_ellipsoid(st_);
    if (!done || !is_composite_chain(chain_)) st_.pending_action = others;
    if (!done) return;
    unload();
    st_.keep_scale = kFalse;
}

void vek_ellipsoid::cancel() {
    unload();
    bring_to_front_if_open(views_or_silent(st_.services.views), ViewWindow::Pic3);
    hide_search_annotations(st_);
    st_.keep_scale = kFalse;
}

void vek_ellipsoid::help() {
    dialogs_or_silent(st_.services.dialogs)
        .help(st_.pending_action == kPendingCompositeEllipsoid ? kTopicCompositeSurfaces : kTopicSingleEllipsoid);
}

void vek_ellipsoid::unload() {
    unloading_ = true;
    if (!windows().unload(this)) unloading_ = false;
}

void vek_ellipsoid::closeEvent(QCloseEvent* event) {
    // Closed otherwise than by Continue or Cancel (its close box, Escape,
    // Ctrl+F4): as Cancel.
    WindowOpeners* main = window_openers_of(windows().main_window());
    if (!unloading_ && !(main && main->unloading_windows())) {
        bring_to_front_if_open(views_or_silent(st_.services.views), ViewWindow::Pic3);
        hide_search_annotations(st_);
        st_.keep_scale = kFalse;
    }
    // Form Unload: the tangent-plane line, the centre cross and their handles go;
    // the outline of the ellipse stays.
    unloading_ = true;
    hide_ellipsoid_handles(st_);
    QWidget::closeEvent(event);
}

void vek_ellipsoid::opened() {
    // Opened again by its item (or by the item of the other chain): that
    // item's chain is the one it goes on with.
    chain_ = st_.pending_action;
    keep_setup_uncovered(this);
}

void open_ellipsoid_window(State& st) { windows().open<vek_ellipsoid>(st); }

}  // namespace vek
