#include "search/ui/search_setup_windows.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editors/ui/cell_table.h"
#include "params/ui/setup_window_parts.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "render/view_port.h"
#include "search/search_setup.h"
#include "search/setup_drawings.h"
#include "search/setup_marks.h"

namespace vek {

namespace {

constexpr int kWidth = 400;
constexpr int kRowHeight = 26;

CellTableConfig search_table_config(std::array<QString, SearchSetupWindow::kMaxCells + 1>& captions, State& st,
                                    int cells, std::function<void(State&, int, const std::string&)> commit) {
    return setup_table_config([&captions](int k) -> QString& { return captions[static_cast<std::size_t>(k)]; },
                              cells, [&st, commit](int item, const std::string& text) { commit(st, item, text); });
}

void show_common_point_upright(State& st, bool shown) {
    if (SetupMarks* marks = views_or_silent(st.services.views).setup_marks()) {
        marks->line(9).visible = shown;
        marks->changed();
    }
}

}  // namespace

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
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("menu");
    menu_bar_->setNativeMenuBar(false);
    auto add = [this](const char* name, const char* text, void (SearchSetupWindow::*slot)()) {
        QAction* a = menu_bar_->addAction(QString::fromLatin1(text));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(kContinue, "&Continue", &SearchSetupWindow::continue_clicked);
    if (kind_.extremities) add(kExtremities, "&Extremities", &SearchSetupWindow::extremities);
    add(kZoomIn, "Zoom &In", &SearchSetupWindow::zoom_in)->setEnabled(false);
    add(kZoomOut, "Zoom &Out", &SearchSetupWindow::zoom_out);
    add(kCancel, "Cance&l", &SearchSetupWindow::cancel);
    add(kHelp, "&Help", &SearchSetupWindow::help);
    layout->setMenuBar(menu_bar_);

    const int content_height = 56 + kind_.cells * kRowHeight + 40;
    auto* content = make_setup_content(this, kWidth, content_height);
    layout->addWidget(content);

    mesh_ = make_mesh_label(content, kMesh, QRect(kWidth - 208, 4, 200, 16));

    auto* centre = new QLabel(kind_.extremities ? "Centres of Rotation:" : "Centre of Rotation:", content);
    centre->setObjectName("linum_centre");
    centre->setGeometry(10, 24, 200, 20);

    table_ = new CellTable(content);
    table_->row_heading_template()->setGeometry(10, 48, 225, 22);
    table_->row_heading_template()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->column_heading_template()->setGeometry(240, 24, 0, 0);
    table_->cell_template()->setGeometry(240, 48, 120, kRowHeight);
    table_->cell_template()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->build(editor_.screen_rows(), editor_.screen_columns());
    table_->attach(editor_);
    editor_.set_display(this);

    toggle_ = new QPushButton(content);
    toggle_->setObjectName(kToggle);
    QFont italic = toggle_->font();
    italic.setItalic(true);
    toggle_->setFont(italic);
    toggle_->setGeometry(60, content_height - 34, kWidth - 120, 28);
    toggle_->setFocusPolicy(Qt::NoFocus);
    connect(toggle_, &QPushButton::clicked, this, &SearchSetupWindow::toggle_common_point);
    set_option_texts();
    setFixedSize(sizeHint());
}

SearchSetupWindow::~SearchSetupWindow() = default;

QAction* SearchSetupWindow::action(const char* name) const { return menu_bar_->findChild<QAction*>(name); }

QString SearchSetupWindow::row_heading_text(int cell) const {
    QLabel* h = table_->row_heading(cell);
    return h ? h->text() : QString();
}

void SearchSetupWindow::set_option_texts() {
    const bool common = kind_.common_point(st_) == 1;
    toggle_->setText(common ? "Change to Common Tangent" : "Change to Common Point");
    for (int i = 1; i <= kind_.cells; ++i)
        if (QLabel* h = table_->row_heading(i))
            h->setText(QString::fromLatin1(common ? kind_.common_labels[static_cast<std::size_t>(i - 1)]
                                                  : kind_.labels[static_cast<std::size_t>(i - 1)]));
}

void SearchSetupWindow::load() {
    place_bottom_right(this);
    st_.keep_scale = kFalse;
    st_.view_code = kind_.view_code;
    hide_search_annotations(st_);
    set_option_texts();
    mesh_->setText(QString::fromStdString(ellipsoid_mesh_text(st_)));
    editor_.init();
    kind_.load_record(st_);
    for (int i = 1; i <= kind_.cells; ++i)
        captions_[static_cast<std::size_t>(i)] = QString::fromStdString(setup_cell_text(kind_.record_value(st_, i)));
    QWidget* frame = windows().frame_of(this);
    (frame ? frame : this)->show();
    show();
    redraw();
    if (kind_.common_point(st_) == 1) show_common_point_upright(st_, true);
    editor_.start();
    zoom_.start(current_view_box(st_));
    set_zoom_items();
}

void SearchSetupWindow::redraw() {
    kind_.redraw(st_, captions_[1].toStdString());
    keep_setup_in_front(this, *table_);
}

void SearchSetupWindow::table_refreshed() { table_->table_refreshed(); }

void SearchSetupWindow::edit_box_laid(int previous_cell) {
    table_->edit_box_laid(previous_cell);
    if (!unloading_) redraw();
}

void SearchSetupWindow::set_control_text(const QString& control, const QString& text) {
    const int k = setup_cell_of_name(control, kind_.cells);
    if (k == 0) return;
    captions_[static_cast<std::size_t>(k)] = text;
    if (QLabel* cell = table_->cell(k)) cell->setText(text);
}

void SearchSetupWindow::toggle_common_point() {
    std::int16_t& option = kind_.common_point(st_);
    option = option == 0 ? 1 : 0;
    set_option_texts();
    show_common_point_upright(st_, option == 1);
    redraw();
}

void SearchSetupWindow::extremities() {
    st_.lower_extremity_shown = st_.lower_extremity_shown != kFalse ? kFalse : kTrue;
    draw_grid_search_setup_chosen(st_);
}

void SearchSetupWindow::set_zoom_items() { set_setup_zoom_items(zoom_, action(kZoomIn), action(kZoomOut)); }

void SearchSetupWindow::zoom_out() {
    setup_zoom_out(st_, zoom_, [this] { redraw(); });
    set_zoom_items();
}

void SearchSetupWindow::zoom_in() {
    setup_zoom_in(st_, zoom_, [this] { redraw(); });
    set_zoom_items();
}

void SearchSetupWindow::continue_clicked() {
    editor_.move();  // commits the cell under the edit box and redraws
    std::string why;
    if (!kind_.accept(st_, &why)) {
        if (!why.empty())
            dialogs_or_silent(st_.services.dialogs).message(why, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    unload();
    st_.keep_scale = kFalse;
}

void SearchSetupWindow::cancel() {
    kind_.cancel(st_);
    zoom_.start(zoom_.box(3));
    set_view_box(st_, zoom_.box(3));
    unload();
    views_or_silent(st_.services.views).bring_to_front(ViewWindow::Pic3);
    hide_search_annotations(st_);
}

void SearchSetupWindow::help() { dialogs_or_silent(st_.services.dialogs).help(kind_.help_topic(st_)); }

void SearchSetupWindow::unload() {
    unloading_ = true;
    if (!windows().unload(this)) unloading_ = false;
}

void SearchSetupWindow::closeEvent(QCloseEvent* event) {
    unloading_ = true;
    st_.lower_extremity_shown = kFalse;
    hide_search_annotations(st_);
    QWidget::closeEvent(event);
}

// ---- the two windows ----

vek_gridsearch::vek_gridsearch(State& st, QWidget* parent)
    : SearchSetupWindow(
          st,
          Kind{kName,
               kCaption,
               kGridSearchCells,
               7,
               true,
               {"X-coordinate:  ", "Upper Left Y-coordinate:  ", "Upper Left Z-coordinate:  ",
                "Tangent Planes Initial Elevation", "Aspect Ratio:  ", "Lower Right Y-coordinate:  ",
                "Lower Right Z-coordinate:  ", "Tangent Planes Spacing", "No. of Points Y-coordinate:  ",
                "No. of Points Z-coordinate:  "},
               {"X-coordinate:  ", "Upper Left Y-coordinate:  ", "Upper Left Z-coordinate:  ",
                "Common Point Y-Coordinate", "Aspect Ratio:  ", "Lower Right Y-coordinate:  ",
                "Lower Right Z-coordinate:  ", "Common Point Z-Coordinate", "No. of Points Y-coordinate:  ",
                "No. of Points Z-coordinate:  "},
               load_grid_search_setup,
               [](State& s, int k) { return s.grid_search_record(grid_setup_record_cell(k, s.grid_search_common_point == 1)); },
               commit_grid_search_cell,
               redraw_grid_search_setup,
               continue_grid_search_setup,
               cancel_grid_search_setup,
               [](State& s) -> std::int16_t& { return s.grid_search_common_point; },
               [](const State& s) { return s.pending_action == 5 ? kCompositeSearchHelp : kGridSearchHelp; }},
          parent) {}

vek_autosearch::vek_autosearch(State& st, QWidget* parent)
    : SearchSetupWindow(
          st,
          Kind{kName,
               kCaption,
               kAutoSearchCells,
               8,
               false,
               {"X-coordinate:  ", "Y-coordinate:  ", "Z-coordinate:  ", "Spacing:  ",
                "Tangent Planes Initial Elevation:  ", "Tangent Planes Spacing:  ", "Ellipsoid Aspect Ratio:  ",
                nullptr, nullptr, nullptr},
               {"X-coordinate:  ", "Y-coordinate:  ", "Z-coordinate:  ", "Spacing:  ", "Common Point Y-Coordinate",
                "Common Point Z-Coordinate", "Ellipsoid Aspect Ratio:  ", nullptr, nullptr, nullptr},
               load_auto_search_setup,
               [](State& s, int k) { return s.auto_search_record(auto_setup_record_cell(k, s.auto_search_common_point == 1)); },
               commit_auto_search_cell,
               redraw_auto_search_setup,
               continue_auto_search_setup,
               cancel_auto_search_setup,
               [](State& s) -> std::int16_t& { return s.auto_search_common_point; },
               [](const State& s) { return s.pending_action == 6 ? kCompositeSearchHelp : kAutoSearchHelp; }},
          parent) {}

namespace {

template <class W>
void open_setup_window(State& st) {
    if (raise_open_setup_window(windows().find<W>())) return;
    auto* w = new W(st, nullptr);
    windows().adopt(w);
    fix_setup_frame(w);
    w->load();
}

}  // namespace

void open_grid_search_window(State& st) { open_setup_window<vek_gridsearch>(st); }
void open_auto_search_window(State& st) { open_setup_window<vek_autosearch>(st); }

}  // namespace vek
