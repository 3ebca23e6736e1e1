#pragma once
// The grid-search and automatic-search set-up windows: vek_gridsearch ("Grid
// Search, Ellipsoidal Sliding Surface", ten cells) and vek_autosearch
// ("Automatic Search", seven rows), each on the cell table editor, standing in
// the bottom-right corner of the search picture vek_picser on which every move
// of the cursor redraws the section and the set-up marks. Menu: Continue,
// (Extremities,) Zoom In, Zoom Out, Cancel, Help; the button Command2 switches
// between the common tangent planes and the common point. The logic is
// search/search_setup.h; these are the windows.
//
// Each window lays its cells out itself (the cell table takes them as a fixed
// list, so the cursor visits them in the order of their numbers whatever their
// place): the grid search in two value columns headed "Upper Left" and "Lower
// Right" with the numbers of points beside them, the tangent planes (or the
// common point) under headings of their own and the aspect ratio at the foot;
// the automatic search in one column under its row headings.
//
// Closing the window by its close box, or by a search command that starts while
// it is open, is its Cancel.
//
// A value typed into the cell under the edit box and not yet committed reaches
// the record before the option toggle, Extremities or a zoom step draws the
// cells again from it; the edit box then shows what its cell holds.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "editors/cell_table_editor.h"
#include "model/window_names.h"
#include "platform/ui/control_text_sink.h"
#include "platform/ui/window_registry.h"
#include "search/setup_view.h"
#include "search/ui/setup_window_parts.h"

class QMenuBar;

namespace vek {

struct State;
class CellTable;

class SearchSetupWindow : public QWidget, public ControlTextSink, private CellTableDisplay {
    Q_OBJECT
public:
    static constexpr const char* kContinue = kSetupContinue;
    static constexpr const char* kExtremities = kSetupExtremities;
    static constexpr const char* kZoomIn = kSetupZoomIn;
    static constexpr const char* kZoomOut = kSetupZoomOut;
    static constexpr const char* kCancel = kSetupCancel;
    static constexpr const char* kHelp = kSetupHelp;
    static constexpr const char* kToggle = "Command2";
    static constexpr int kMaxCells = 10;

    ~SearchSetupWindow() override;

    // A set-up window places itself beside the search picture when it loads.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::SetUp, 0, 0, WindowPlacement::Show::ByLoad,
                                                true};
    // Form Load, once the window is in its frame: place, load, show, draw.
    void load();
    // Every opening keeps the window clear of the program's windows over it.
    void opened();
    // Another window or a command stored into what the window shows: each
    // value of the record the user left as shown is the project's now, and the
    // set-up is drawn again. A window that is not the active one does so when
    // it is made active again (its drawing brings the search picture forward).
    void follow();

    CellTable& table() { return *table_; }
    CellTableEditor& editor() { return editor_; }
    QAction* action(const char* name) const;
    QPushButton* toggle_button() const { return toggle_; }
    const EllipsoidZoom& zoom() const { return zoom_; }
    QString caption_of(int cell) const { return captions_[static_cast<std::size_t>(cell)]; }
    // A label of the layout by its name ("linum(5)", "Label4"); null when the
    // window has none of that name.
    QLabel* label(const QString& name) const;

    void continue_clicked();
    void toggle_common_point();
    void zoom_in();
    void zoom_out();
    void cancel();
    void help();

    void set_control_text(const QString& control, const QString& text) override;

protected:
    // A label of the layout: a row heading, a heading over a column or a
    // section heading. Its text follows the common-point option where `common`
    // is given: `common` with the option on; `tangent` once switched back off
    // (null: the text as laid out).
    struct LabelSpec {
        const char* name;
        const char* text;  // as laid out
        const char* common;
        const char* tangent;
        QRect place;
        Qt::Alignment align;
        bool bold;
    };
    // The button's caption as laid out, with the option on, and switched back off.
    struct ToggleTexts {
        const char* laid_out;
        const char* common;
        const char* tangent;
    };
    // What tells the two windows apart.
    struct Kind {
        const char* name;
        const char* caption;
        int cells;
        std::int16_t view_code;
        bool extremities;
        int width;  // of the client area under the menu bar
        int height;
        const char* mesh_name;
        std::vector<QRect> cell_places;  // cells 1..cells
        std::vector<LabelSpec> labels;
        ToggleTexts toggle;
        std::function<void(State&)> load_record;
        std::function<float(State&, int)> record_value;  // the value cell k shows
        std::function<void(State&, int, const std::string&)> commit;
        std::function<void(State&, const std::string&)> redraw;
        std::function<bool(State&, std::string*)> accept;
        std::function<void(State&)> cancel;
        std::function<std::int16_t&(State&)> common_point;
        std::function<int(const State&)> help_topic;
        int record_slots;                                // the working record's slots 1..record_slots
        std::function<float&(State&, int)> record_slot;  // slot i of the working record
    };
    SearchSetupWindow(State& st, Kind kind, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    void table_refreshed() override;
    void edit_box_laid(int previous_cell) override;
    void table_followed() override;

    void redraw();
    void set_option_texts(bool switched);
    // Runs a command that draws the cells again from the record, keeping a
    // value typed and not yet committed (see the top of this file). The
    // command is told whether a value was committed.
    void keep_typed_value(const std::function<void(bool committed)>& command);
    void set_zoom_items();
    // What Cancel does before the window unloads: the record put back from the
    // lasting values, the picture at the first zoom level.
    void discard_edits();
    void unload();
    void extremities();
    void follow_now();
    void show_cells();

    State& st_;
    Kind kind_;
    std::array<QString, kMaxCells + 1> captions_;
    CellTableEditor editor_;
    CellTable* table_;
    std::vector<QLabel*> labels_;  // as kind_.labels
    QMenuBar* menu_bar_;
    QLabel* mesh_;
    QPushButton* toggle_;
    EllipsoidZoom zoom_;
    bool unloading_ = false;
    // The chain it was opened under (pending_action): another window's menu
    // item sets its own meanwhile, and this window's Continue goes on with
    // its own.
    std::int16_t chain_ = 0;
    bool relaying_ = false;        // the edit box laid again after a redraw: no second redraw
    std::vector<float> base_;      // the record as the project had it
    bool follow_pending_ = false;  // the project changed while the window was not the active one
};

class vek_gridsearch : public SearchSetupWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kGridSearchSetup;
    static constexpr WindowHolds kHolds = holds_copy(Holder::GridSearchSetup);
    static constexpr WindowShows kShows = shows(kPartSearches | kPartEllipsoid | kPartsOfTheSlope);
    static constexpr const char* kCaption = "Grid Search, Ellipsoidal Sliding Surface";
    // The headings over the value columns, and the strip with the mesh's extent.
    static constexpr const char* kUpperLeft = "Label2";
    static constexpr const char* kLowerRight = "Label3";
    static constexpr const char* kPoints = "Label4";
    static constexpr const char* kFirstPlane = "Label5";   // "Initial Elevation" / "Y-Coordinate"
    static constexpr const char* kSecondPlane = "Label6";  // "Spacing" / "Z-Coordinate"
    static constexpr const char* kMesh = "Label7";
    explicit vek_gridsearch(State& st, QWidget* parent = nullptr);
};

class vek_autosearch : public SearchSetupWindow {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kAutoSearchSetup;
    static constexpr WindowHolds kHolds = holds_copy(Holder::AutoSearchSetup);
    static constexpr WindowShows kShows = shows(kPartSearches | kPartEllipsoid | kPartsOfTheSlope);
    static constexpr const char* kCaption = "Automatic Search";
    static constexpr const char* kMesh = "Label2";
    explicit vek_autosearch(State& st, QWidget* parent = nullptr);
};

// Surface menu's grid-search and auto-search items: the window loaded and shown,
// or brought to the front when it is open.
void open_grid_search_window(State& st);
void open_auto_search_window(State& st);

}  // namespace vek
