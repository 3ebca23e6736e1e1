#pragma once
// The grid-search and automatic-search set-up windows: vek_gridsearch ("Grid
// Search, Ellipsoidal Sliding Surface", ten cells) and vek_autosearch
// ("Automatic Search", seven rows), each on the cell table editor, standing in
// the bottom-right corner of the search picture vek_picser on which every move
// of the cursor redraws the section and the set-up marks. Menu: Continue,
// (Extremities,) Zoom In, Zoom Out, Cancel, Help; the button Command2 switches
// between the common tangent planes and the common point. The logic is
// search/search_setup.h; these are the windows.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "editors/cell_table_editor.h"
#include "params/ellipsoid_setup.h"
#include "platform/ui/control_text_sink.h"
#include "platform/ui/window_registry.h"

class QMenuBar;

namespace vek {

struct State;
class CellTable;

class SearchSetupWindow : public QWidget, public ControlTextSink, private CellTableDisplay {
    Q_OBJECT
public:
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kExtremities = "Extremities";
    static constexpr const char* kZoomIn = "zoomin";
    static constexpr const char* kZoomOut = "zoomout";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kHelp = "help";
    static constexpr const char* kToggle = "Command2";
    static constexpr const char* kMesh = "Label2";
    static constexpr int kMaxCells = 10;

    ~SearchSetupWindow() override;

    // Form Load, once the window is in its frame: place, load, show, draw.
    void load();

    CellTable& table() { return *table_; }
    CellTableEditor& editor() { return editor_; }
    QAction* action(const char* name) const;
    QPushButton* toggle_button() const { return toggle_; }
    const EllipsoidZoom& zoom() const { return zoom_; }
    QString caption_of(int cell) const { return captions_[static_cast<std::size_t>(cell)]; }
    QString row_heading_text(int cell) const;

    void continue_clicked();
    void toggle_common_point();
    void zoom_in();
    void zoom_out();
    void cancel();
    void help();

    void set_control_text(const QString& control, const QString& text) override;

protected:
    // What tells the two windows apart.
    struct Kind {
        const char* name;
        const char* caption;
        int cells;
        std::int16_t view_code;
        bool extremities;
        std::array<const char*, kMaxCells> labels;         // common tangent planes
        std::array<const char*, kMaxCells> common_labels;  // common point
        std::function<void(State&)> load_record;
        std::function<float(State&, int)> record_value;  // the value cell k shows
        std::function<void(State&, int, const std::string&)> commit;
        std::function<void(State&, const std::string&)> redraw;
        std::function<bool(State&, std::string*)> accept;
        std::function<void(State&)> cancel;
        std::function<std::int16_t&(State&)> common_point;
        std::function<int(const State&)> help_topic;
    };
    SearchSetupWindow(State& st, Kind kind, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void table_refreshed() override;
    void edit_box_laid(int previous_cell) override;

    void redraw();
    void set_option_texts();
    void set_zoom_items();
    void unload();
    void extremities();

    State& st_;
    Kind kind_;
    std::array<QString, kMaxCells + 1> captions_;
    CellTableEditor editor_;
    CellTable* table_;
    QMenuBar* menu_bar_;
    QLabel* mesh_;
    QPushButton* toggle_;
    EllipsoidZoom zoom_;
    bool unloading_ = false;
};

class vek_gridsearch : public SearchSetupWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = "vek_gridsearch";
    static constexpr const char* kCaption = "Grid Search, Ellipsoidal Sliding Surface";
    explicit vek_gridsearch(State& st, QWidget* parent = nullptr);
};

class vek_autosearch : public SearchSetupWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = "vek_autosearch";
    static constexpr const char* kCaption = "Automatic Search";
    explicit vek_autosearch(State& st, QWidget* parent = nullptr);
};

// Surface menu's grid-search and auto-search items: the window loaded and shown,
// or brought to the front when it is open.
void open_grid_search_window(State& st);
void open_auto_search_window(State& st);

}  // namespace vek
