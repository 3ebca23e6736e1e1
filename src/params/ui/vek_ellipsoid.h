#pragma once
// vek_ellipsoid: the single ellipsoid window, "Ellipsoidal Sliding Surface". Five
// cells (centre X, Y, Z, tangent plane elevation, aspect ratio) in the cell table
// editor, bound to ellipsoid_record; every move redraws the longitudinal section
// through the centre on the search picture with the set-up marks. It sits in the
// bottom-right corner of the search picture. Menu: Continue, Zoom In, Zoom Out,
// Cancel, Help. The logic is params/ellipsoid_setup.h; this is the window.
//
// Made (loaded) by open_ellipsoid_window(); the set-up drawing writes its cells
// through the views port by their names.
#include <QAction>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "editors/cell_table_editor.h"
#include "model/window_names.h"
#include "params/ellipsoid_setup.h"
#include "platform/ui/control_text_sink.h"
#include "platform/ui/window_registry.h"
#include "search/ui/setup_window_parts.h"

class QMenuBar;

namespace vek {

struct State;
class CellTable;

class vek_ellipsoid : public QWidget, public ControlTextSink, private CellTableDisplay {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kSingleEllipsoid;
    static constexpr WindowHolds kHolds = holds_copy(Holder::SingleEllipsoid);
    static constexpr WindowShows kShows = shows(kPartEllipsoid | kPartsOfTheSlope);
    // A set-up window places itself beside the search picture when it loads.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::SetUp, 0, 0, WindowPlacement::Show::ByLoad,
                                                true};
    static constexpr const char* kCaption = "Ellipsoidal Sliding Surface";
    // Object names of the controls.
    static constexpr const char* kContinue = kSetupContinue;
    static constexpr const char* kZoomIn = kSetupZoomIn;
    static constexpr const char* kZoomOut = kSetupZoomOut;
    static constexpr const char* kCancel = kSetupCancel;
    static constexpr const char* kHelp = kSetupHelp;
    static constexpr const char* kMesh = "Label2";
    static constexpr const char* kCentreHeading = "linum_centre";
    static constexpr int kCells = 5;

    explicit vek_ellipsoid(State& st, QWidget* parent = nullptr);
    ~vek_ellipsoid() override;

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
    QMenuBar* menu_bar() const { return menu_bar_; }
    QAction* action(const char* name) const;
    int zoom_level() const { return zoom_.level(); }
    const EllipsoidZoom& zoom() const { return zoom_; }
    QString caption_of(int cell) const { return captions_[static_cast<std::size_t>(cell)]; }

    // The menu commands.
    void continue_clicked();
    void zoom_in();
    void zoom_out();
    void cancel();
    void help();

    // ControlTextSink: the set-up drawing writes Label1(1) to Label1(5).
    void set_control_text(const QString& control, const QString& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // CellTableDisplay: the table shows the editor; every laying of the edit box
    // (every move) is followed by a redraw.
    void table_refreshed() override;
    void edit_box_laid(int previous_cell) override;
    void table_followed() override;

    void redraw();
    void set_zoom_items();
    void unload();
    void follow_now();

    State& st_;
    CellTableEditor editor_;
    CellTable* table_;
    QMenuBar* menu_bar_;
    QLabel* mesh_;
    std::array<QString, kCells + 1> captions_;  // the cells' captions, 1..5
    EllipsoidZoom zoom_;
    bool unloading_ = false;
    // The chain it was opened under (pending_action): another window's menu
    // item sets its own meanwhile, and this window's Continue goes on with
    // its own.
    std::int16_t chain_ = 0;
    std::vector<float> base_;      // the record as the project had it, slots 1..5
    bool follow_pending_ = false;  // the project changed while the window was not the active one
};

// Edit > Surface > Ellipsoid > Single Ellipsoidal Surface and Composite >
// Single Composite Surface: the window loaded (made, placed and drawn) and
// shown, or brought to the front when it is open.
void open_ellipsoid_window(State& st);

}  // namespace vek
