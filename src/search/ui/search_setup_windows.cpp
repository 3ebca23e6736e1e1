/*
 * Builds the two search set-up windows on one base, SearchSetupWindow, which lays out a menu bar,
 * a mesh strip, the labels, the numbered cells of a CellTable and an italic toggle button from the
 * Kind it is given; vek_gridsearch and vek_autosearch differ only in the Kind they pass. Values go
 * from the working record through kind_.record_value into captions_, which the cells show, and
 * typed text goes back through the editor's commit callback into the record. load must run before
 * the editor is used: it takes the chain, starts the editor, snapshots the record into base_ and
 * starts the zoom. follow and follow_now later redraw from the record after changes made
 * elsewhere, and Continue, Cancel and the close box all end in unload or the close event.
 */
#include "search/ui/search_setup_windows.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editors/ui/cell_table.h"
#include "model/help_topics.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/ui/window_look.h"
#include "render/setup_marks.h"
#include "render/view_port.h"
#include "search/search_setup.h"
#include "search/setup_drawings.h"
#include "search/ui/setup_window_parts.h"

namespace vek {

namespace {

// The captions are captured by reference, so the array must outlive the table config; caption k is
// the text of cell k, and index 0 is never written by show_cells. The commit closure holds the
// state by reference and its own copy of `commit`.
CellTableConfig search_table_config(std::array<QString, SearchSetupWindow::kMaxCells + 1>& captions, State& st,
                                    int cells, std::function<void(State&, int, const std::string&)> commit) {
    return setup_table_config([&captions](int k) -> QString& { return captions[static_cast<std::size_t>(k)]; }, cells,
                              [&st, commit](int item, const std::string& text) { commit(st, item, text); });
}

// Switches the common point's downward line among the set-up marks and signals the change; when
// there are no set-up marks nothing is touched.
void show_common_point_upright(State& st, bool shown) {
    if (SetupMarks* marks = views_or_silent(st.services.views).setup_marks()) {
        marks->line(kLineCommonPointDown).visible = shown;
        marks->changed();
    }
}

}  // namespace

// kind_ and captions_ are declared before editor_, so both are already built when the editor's
// config reads kind_.cells and kind_.commit after the move.
SearchSetupWindow::SearchSetupWindow(State& st, Kind kind, QWidget* parent)
    : QWidget(parent),
      st_(st),
      kind_(std::move(kind)),
      editor_(search_table_config(captions_, st, kind_.cells, kind_.commit), st.services.dialogs) {
    setObjectName(kind_.name);
    setWindowTitle(kind_.caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SetupMenuItems items{.continue_clicked = [this] { continue_clicked(); },
                         .zoom_in = [this] { zoom_in(); },
                         .zoom_out = [this] { zoom_out(); },
                         .cancel = [this] { cancel(); },
                         .help = [this] { help(); }};
    // Only a Kind with extremities set (the grid search) gets the Extremities item.
    if (kind_.extremities) items.extremities = [this] { extremities(); };
    menu_bar_ = make_setup_menu_bar(this, layout, items);

    auto* content = make_setup_content(this, kind_.width, kind_.height);
    layout->addWidget(content);

    // The mesh strip spans the client width less 8 px on each side, at the top.
    mesh_ = make_mesh_label(content, kind_.mesh_name, QRect(8, 4, kind_.width - 16, 16));

    // labels_ is filled in the order of kind_.labels, and set_option_texts relies on that by
    // indexing both with the same i.
    for (const LabelSpec& spec : kind_.labels) {
        auto* l = new QLabel(QString::fromLatin1(spec.text), content);
        l->setObjectName(spec.name);
        l->setGeometry(spec.place);
        l->setAlignment(spec.align | Qt::AlignVCenter);
        if (spec.bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        labels_.push_back(l);
    }

    // The cells, 12-point and centred, each where the layout puts it.
    table_ = new CellTable(content);
    std::vector<QLabel*> cells;
    // Cell k takes kind_.cell_places[k - 1], so cell_places needs at least kind_.cells entries;
    // the numbers, not the places, fix the cursor order.
    for (int k = 1; k <= kind_.cells; ++k) {
        auto* c = new QLabel(content);
        c->setObjectName(element_name("Label1", k));
        c->setGeometry(kind_.cell_places[static_cast<std::size_t>(k - 1)]);
        QFont f = c->font();
        f.setPointSizeF(12);
        c->setFont(f);
        c->setAlignment(Qt::AlignCenter);
        cells.push_back(c);
    }
    // The table gets its cells before the editor is attached, and the editor reports back to this
    // window as its display.
    table_->use_cells(cells);
    table_->attach(editor_);
    editor_.set_display(this);

    toggle_ = new QPushButton(content);
    toggle_->setObjectName(kToggle);
    QFont italic = toggle_->font();
    italic.setItalic(true);
    toggle_->setFont(italic);
    // The button leaves 60 px on each side and sits 34 px above the bottom: 446 px wide in the
    // 566-px grid window.
    toggle_->setGeometry(60, kind_.height - 34, kind_.width - 120, 28);
    toggle_->setFocusPolicy(Qt::NoFocus);
    connect(toggle_, &QPushButton::clicked, this, gated(this, kToggle, [this] { toggle_common_point(); }));
    toggle_->setText(QString::fromLatin1(kind_.toggle.laid_out));
    // The fixed size is taken only after every child is placed, so the size hint covers them all.
    setFixedSize(sizeHint());
}

// The editor, a member, goes before the table (a child widget): the table lets
// go of it first.
SearchSetupWindow::~SearchSetupWindow() { table_->detach(); }

// Menu actions are found by object name among the menu bar's children; null when there is none of
// that name.
QAction* SearchSetupWindow::action(const char* name) const { return menu_bar_->findChild<QAction*>(name); }

QLabel* SearchSetupWindow::label(const QString& name) const {
    for (QLabel* l : labels_)
        if (l->objectName() == name) return l;
    return nullptr;
}

// The texts that follow the option: the common point's with it on; switched
// back off, the tangent planes' (at Load with the option off the laid-out
// texts stand).
void SearchSetupWindow::set_option_texts(bool switched) {
    // Example: in the grid window with the option on, "linum(5)" reads "Common Point
    // Coordinates:"; toggled back off it reads "Common Tangent Planes:". A label whose `common` is
    // null is never rewritten.
    const bool common = kind_.common_point(st_) == 1;
    if (!common && !switched) return;
    toggle_->setText(QString::fromLatin1(common ? kind_.toggle.common : kind_.toggle.tangent));
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const LabelSpec& spec = kind_.labels[i];
        if (!spec.common) continue;
        const char* text = common ? spec.common : spec.tangent ? spec.tangent : spec.text;
        labels_[i]->setText(QString::fromLatin1(text));
    }
}

// The chain is taken from pending_action as it stands when the window loads.
void SearchSetupWindow::load() {
    chain_ = st_.pending_action;
    place_bottom_right(this);
    st_.keep_scale = kFalse;
    st_.view_code = kind_.view_code;
    hide_search_annotations(st_);
    set_option_texts(false);
    mesh_->setText(QString::fromStdString(ellipsoid_mesh_text(st_)));
    editor_.init();
    // The record is loaded before show_cells so the captions come from it, and before base_ is
    // taken so the snapshot matches what is shown.
    kind_.load_record(st_);
    show_cells();
    QWidget* frame = windows().frame_of(this);
    (frame ? frame : this)->show();
    show();
    redraw();
    if (kind_.common_point(st_) == 1) show_common_point_upright(st_, true);
    editor_.start();
    // base_ holds slots 1..record_slots as loaded; follow_now hands it to follow_setup_record as
    // the record the project had.
    base_ = setup_record_shown(kind_.record_slots, [this](int i) -> float& { return kind_.record_slot(st_, i); });
    zoom_.start(current_view_box(st_));
    set_zoom_items();
    // A follow asked for while the window was not active runs once it becomes active again.
    follow_when_active(this, [this] {
        if (follow_pending_) follow_now();
    });
}

void SearchSetupWindow::show_cells() {
    // Each cell's value comes through record_value, which picks the record slot by the
    // common-point option.
    for (int i = 1; i <= kind_.cells; ++i)
        captions_[static_cast<std::size_t>(i)] = QString::fromStdString(setup_cell_text(kind_.record_value(st_, i)));
}

void SearchSetupWindow::follow() {
    // Only the active window follows at once; otherwise the follow is marked and done at the next
    // activation.
    if (setup_window_active(this)) follow_now();
    else follow_pending_ = true;
}

void SearchSetupWindow::follow_now() {
    // The pending mark is cleared first, so a follow that is skipped while unloading or on a
    // replaced project is not retried.
    follow_pending_ = false;
    if (unloading_ || windows().loaded_on_replaced_project(this)) return;
    const auto draw = [this] {
        show_cells();
        redraw();
    };
    // follow_setup_record gets two callbacks: one loads the record again and then draws, the other
    // only draws.
    follow_setup_record(
        base_, kind_.record_slots, [this](int i) -> float& { return kind_.record_slot(st_, i); },
        [this, draw] {
            kind_.load_record(st_);
            draw();
        },
        draw);
    mesh_->setText(QString::fromStdString(ellipsoid_mesh_text(st_)));
    // relaying_ keeps edit_box_laid from redrawing a second time while the editor lays its box
    // again.
    relaying_ = true;
    editor_.follow();
    relaying_ = false;
}

void SearchSetupWindow::redraw() {
    // The kind's redraw gets the text of cell 1 as the cells show it.
    kind_.redraw(st_, captions_[1].toStdString());
    keep_setup_in_front(this, *table_);
}

void SearchSetupWindow::table_refreshed() { table_->table_refreshed(); }

void SearchSetupWindow::table_followed() { table_->table_followed(); }

void SearchSetupWindow::edit_box_laid(int previous_cell) {
    table_->edit_box_laid(previous_cell);
    // No redraw while the window unloads or while the edit box is laid again after a redraw.
    if (!unloading_ && !relaying_) redraw();
}

void SearchSetupWindow::keep_typed_value(const std::function<void(bool committed)>& command) {
    const int k = editor_.current_cell();
    // Example: cell 3 shows "12.5" and the edit box holds "14": the value is committed and the
    // command is told true; with identical text nothing is committed.
    const bool typed =
        k >= 1 && k <= kind_.cells && editor_.edit_text() != captions_[static_cast<std::size_t>(k)].toStdString();
    if (typed) editor_.commit_current();
    command(typed);
    // The edit box takes its cell's text again (the record's value, or the
    // other option's value after the toggle), so that the next commit stores
    // what the cell shows.
    relaying_ = true;
    editor_.refresh();
    relaying_ = false;
}

void SearchSetupWindow::set_control_text(const QString& control, const QString& text) {
    // A control name that maps to no cell gives 0 and is ignored.
    const int k = setup_cell_of_name(control, kind_.cells);
    if (k == 0) return;
    captions_[static_cast<std::size_t>(k)] = text;
    if (QLabel* cell = table_->cell(k)) cell->setText(text);
}

void SearchSetupWindow::toggle_common_point() {
    keep_typed_value([this](bool) {
        std::int16_t& option = kind_.common_point(st_);
        // Any value other than 0 turns the option off.
        option = option == 0 ? 1 : 0;
        set_option_texts(true);
        show_common_point_upright(st_, option == 1);
        redraw();
    });
}

void SearchSetupWindow::extremities() {
    keep_typed_value([this](bool committed) {
        // Any value other than kFalse counts as shown and becomes kFalse.
        st_.lower_extremity_shown = st_.lower_extremity_shown != kFalse ? kFalse : kTrue;
        // A committed value may have moved the box: the section and the
        // centres are drawn again with it.
        if (committed) redraw();
        else draw_grid_search_setup_chosen(st_);
    });
}

// Zoom In and Zoom Out are enabled from the zoom state.
void SearchSetupWindow::set_zoom_items() { set_setup_zoom_items(zoom_, action(kZoomIn), action(kZoomOut)); }

void SearchSetupWindow::zoom_out() {
    keep_typed_value([this](bool) { setup_zoom_out(st_, zoom_, [this] { redraw(); }); });
    // The items are set after the zoom step, so they follow the new level.
    set_zoom_items();
}

void SearchSetupWindow::zoom_in() {
    keep_typed_value([this](bool) { setup_zoom_in(st_, zoom_, [this] { redraw(); }); });
    set_zoom_items();
}

void SearchSetupWindow::continue_clicked() {
    follow_now();                               // what the user left as shown is the project's now
    editor_.move();                             // commits the cell under the edit box and redraws
    // A refused commit stops Continue before the chain or the record is touched.
    if (editor_.last_commit_refused()) return;  // a number beyond range: the user was told
    std::string why;
    // Its own chain for its Continue; another window's stays when this one
    // goes on no further.
    const std::int16_t others = st_.pending_action;
    st_.pending_action = chain_;
    const bool done = kind_.accept(st_, &why);
    if (!done || !is_composite_chain(chain_)) st_.pending_action = others;
    if (!done) {
        // An empty reason means accept gave no message, so none is shown.
        if (!why.empty())
            dialogs_or_silent(st_.services.dialogs).message(why, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    unload();
    st_.keep_scale = kFalse;
}

void SearchSetupWindow::discard_edits() {
    kind_.cancel(st_);
    // The zoom is restarted from that box and the view is set to the same box.
    zoom_.start(zoom_.box(3));
    set_view_box(st_, zoom_.box(3));
}

void SearchSetupWindow::cancel() {
    discard_edits();
    unload();
    // After unloading, the Pic3 view window comes forward if it is open.
    bring_to_front_if_open(views_or_silent(st_.services.views), ViewWindow::Pic3);
    hide_search_annotations(st_);
}

void SearchSetupWindow::help() { dialogs_or_silent(st_.services.dialogs).help(kind_.help_topic(st_)); }

void SearchSetupWindow::unload() {
    // unloading_ is set before the registry unloads the window, so the close event it causes does
    // not discard edits; it is reset when the unload is refused.
    unloading_ = true;
    if (!windows().unload(this)) unloading_ = false;
}

void SearchSetupWindow::closeEvent(QCloseEvent* event) {
    // Closed neither by Continue nor by Cancel (its close box, or a search
    // command closing it): as Cancel, so that nothing typed or dragged since
    // the last Continue reaches a search.
    if (!unloading_) discard_edits();
    // Every close, whatever caused it, hides the lower extremity and the search annotations.
    unloading_ = true;
    st_.lower_extremity_shown = kFalse;
    hide_search_annotations(st_);
    QWidget::closeEvent(event);
}

// ---- the two windows ----

namespace {

// Every cell and row heading is 25 px high.
constexpr int kCellHeight = 25;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// The grid search: row headings to the left of three value columns.
constexpr int kGridWidth = 566, kGridHeight = 252;
constexpr int kGridHeadingWidth = 246;  // from the left margin to just before the first column
// Entry 0 is unused; columns 1 to 3 start 100 px apart, so with 96-px cells a 4-px gap remains and
// column 3 ends at 556, 10 px inside the 566-px width.
constexpr int kGridColumn[4] = {0, 260, 360, 460};
constexpr int kGridCellWidth = 96;
// The tops of the rows: centre X, the headings of the box, its Y and Z, the
// headings of the planes, the planes' row, the aspect ratio.
constexpr int kGridX = 26, kGridBoxHeads = 56, kGridY = 74, kGridZ = 101, kGridPlaneHeads = 132, kGridPlanes = 150,
              kGridAspect = 181;

// A value cell of a grid column at a row's top.
QRect grid_cell(int column, int top) { return QRect(kGridColumn[column], top, kGridCellWidth, kCellHeight); }
QRect grid_column_heading(int column, int top) { return QRect(kGridColumn[column], top, kGridCellWidth, 18); }
QRect grid_row_heading(int top) { return QRect(10, top, kGridHeadingWidth, kCellHeight); }

// The automatic search: one column of cells under nine row headings.
constexpr int kAutoWidth = 320, kAutoHeight = 308;
constexpr int kAutoHeadingRight = 180, kAutoCellLeft = 184, kAutoCellWidth = 113, kAutoPitch = 27;

// Rows are 27 px apart from 26: row 9 starts at 242 and ends at 267, clear of the button at 274.
int auto_row_top(int row) { return 26 + (row - 1) * kAutoPitch; }
QRect auto_row_heading(int row) { return QRect(10, auto_row_top(row), kAutoHeadingRight - 10, kCellHeight); }
QRect auto_cell(int row) { return QRect(kAutoCellLeft, auto_row_top(row), kAutoCellWidth, kCellHeight); }

}  // namespace

vek_gridsearch::vek_gridsearch(State& st, QWidget* parent)
    : SearchSetupWindow(
          st,
          Kind{
              kName,
              kCaption,
              kGridSearchCells,
              kViewGridSearchSetup,
              true,
              kGridWidth,
              kGridHeight,
              kMesh,
              // Cells 1..10: the cursor visits them in this order.
              {grid_cell(1, kGridX), grid_cell(1, kGridY), grid_cell(1, kGridZ), grid_cell(1, kGridPlanes),
               grid_cell(1, kGridAspect), grid_cell(2, kGridY), grid_cell(2, kGridZ), grid_cell(2, kGridPlanes),
               grid_cell(3, kGridY), grid_cell(3, kGridZ)},
              {{"linum(1)", "Centres of Rotation:", nullptr, nullptr, QRect(10, kGridX, 150, kCellHeight), kLeft, true},
               {"linum(2)", "X-coordinate:  ", nullptr, nullptr,
                QRect(160, kGridX, kGridColumn[1] - 4 - 160, kCellHeight), kRight, false},
               {kUpperLeft, "Upper Left", nullptr, nullptr, grid_column_heading(1, kGridBoxHeads), kCentre, false},
               {kLowerRight, "Lower Right", nullptr, nullptr, grid_column_heading(2, kGridBoxHeads), kCentre, false},
               {kPoints, "No. of Points", nullptr, nullptr, grid_column_heading(3, kGridBoxHeads), kCentre, false},
               {"linum(3)", "Y-coordinate:  ", nullptr, nullptr, grid_row_heading(kGridY), kRight, false},
               {"linum(4)", "Z-coordinate:  ", nullptr, nullptr, grid_row_heading(kGridZ), kRight, false},
               {kFirstPlane, "Initial Elevation", "Y-Coordinate", "Initial Elevation",
                grid_column_heading(1, kGridPlaneHeads), kCentre, false},
               {kSecondPlane, "Spacing", "Z-Coordinate", "Spacing", grid_column_heading(2, kGridPlaneHeads), kCentre,
                false},
               {"linum(5)", "Common Tangent Planes:", "Common Point Coordinates:", "Common Tangent Planes:",
                grid_row_heading(kGridPlanes), kLeft, true},
               {"linum(6)", "Aspect Ratio:  ", nullptr, nullptr, grid_row_heading(kGridAspect), kRight, false}},
              {"Change to Common Point Option", "Change to Common Tangent", "Change to Common Point"},
              load_grid_search_setup,
              [](State& s, int k) {
                  // The same cell shows a different record slot when the common point is on; the
                  // record holds 12 slots for 10 cells.
                  return s.grid_search_record(grid_setup_record_cell(k, s.grid_search_common_point == 1));
              },
              commit_grid_search_cell,
              redraw_grid_search_setup,
              continue_grid_search_setup,
              cancel_grid_search_setup,
              [](State& s) -> std::int16_t& { return s.grid_search_common_point; },
              [](const State& s) {
                  // A composite grid search opens the composite-surfaces help topic instead.
                  return s.pending_action == kPendingCompositeGridSearch ? kTopicCompositeSurfaces : kTopicGridSearch;
              },
              12,
              [](State& s, int i) -> float& { return s.grid_search_record(i); }},
          parent) {}

// No Extremities item; seven cells on rows 2 to 5 and 7 to 9, with row 6 left for the planes'
// heading.
vek_autosearch::vek_autosearch(State& st, QWidget* parent)
    : SearchSetupWindow(
          st,
          Kind{kName,
               kCaption,
               kAutoSearchCells,
               kViewAutoSearchSetup,
               false,
               kAutoWidth,
               kAutoHeight,
               kMesh,
               // Rows 1..4 under "Centre of Rotation:", 5..7 under the planes' heading.
               {auto_cell(2), auto_cell(3), auto_cell(4), auto_cell(5), auto_cell(7), auto_cell(8), auto_cell(9)},
               {{"linum(1)", "Centre of Rotation:", nullptr, nullptr,
                 QRect(10, auto_row_top(1), kAutoWidth - 20, kCellHeight), kLeft, true},
                {"linum(2)", "X-coordinate:  ", nullptr, nullptr, auto_row_heading(2), kRight, false},
                {"linum(3)", "Y-coordinate:  ", nullptr, nullptr, auto_row_heading(3), kRight, false},
                {"linum(4)", "Z-coordinate:  ", nullptr, nullptr, auto_row_heading(4), kRight, false},
                {"linum(5)", "Spacing:  ", nullptr, nullptr, auto_row_heading(5), kRight, false},
                {"linum(6)", "Common Tangent Planes:  ", "Common Point Coordinates:", "Common Tangent Planes:",
                 QRect(10, auto_row_top(6), kAutoWidth - 20, kCellHeight), kLeft, true},
                {"linum(7)", "Initial Elevation:  ", "Y-Coordinate", "Initial Elevation", auto_row_heading(7), kRight,
                 false},
                {"linum(8)", "Spacing:  ", "Z-Coordinate", "Spacing", auto_row_heading(8), kRight, false},
                {"linum(9)", "Ellipsoid Aspect Ratio:  ", nullptr, nullptr, auto_row_heading(9), kRight, false}},
               {"Change to Common Point", "Change to Common Tangent", "Change to Common Point"},
               load_auto_search_setup,
               [](State& s, int k) {
                   return s.auto_search_record(auto_setup_record_cell(k, s.auto_search_common_point == 1));
               },
               commit_auto_search_cell,
               redraw_auto_search_setup,
               continue_auto_search_setup,
               cancel_auto_search_setup,
               [](State& s) -> std::int16_t& { return s.auto_search_common_point; },
               [](const State& s) {
                   // As for the grid search, a composite chain picks the composite-surfaces topic.
                   return s.pending_action == kPendingCompositeAutoSearch ? kTopicCompositeSurfaces : kTopicAutoSearch;
               },
               9,
               [](State& s, int i) -> float& { return s.auto_search_record(i); }},
          parent) {}

void SearchSetupWindow::opened() {
    // Opened again by its item (or by the item of the other chain): that
    // item's chain is the one it goes on with.
    chain_ = st_.pending_action;
    keep_setup_uncovered(this);
}

// Each opens its window through the window registry.
void open_grid_search_window(State& st) { windows().open<vek_gridsearch>(st); }
void open_auto_search_window(State& st) { windows().open<vek_autosearch>(st); }

}  // namespace vek
