#pragma once
// The windows of the layer surfaces (vek_inputm), the piezometric surfaces
// (vek_piezom), the general sliding surface (vek_general) and the cross-section
// positions (vek_sections): child windows of the main window, pale yellow, each
// a cell table over its table controller (editors/surface_tables.h,
// editors/general_surface.h, editors/section_positions.h) with the menu bar of
// its commands. The surface windows add to each row a method list Combo1(i),
// the grid file cell Label3(i), the depth cell Label4(i) (not in vek_general)
// and the Change button Command1(i). The title bar's close box acts as Cancel.
//
//     show_layer_surfaces(st);      // made and loaded, or brought to the front
//     install_surface_windows(st, main);   // the Edit menu items and the chain
#include <QWidget>
#include <memory>
#include <vector>

#include "model/window_names.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;

namespace vek {

struct State;
class CellTable;
class SurfaceTable;
class LayerSurfacesTable;
class PiezoSurfacesTable;
class GeneralSurfaceTable;
class SectionPositionsTable;
class WindowOpeners;

// What the two surface windows share: the table, each row's own controls and
// the menu bar.
class SurfaceWindow : public QWidget {
    Q_OBJECT
public:
    // Control names shared by the code and the tests.
    static constexpr const char* kMethodList = "Combo1";
    static constexpr const char* kFileCell = "Label3";
    static constexpr const char* kDepthCell = "Label4";
    static constexpr const char* kChangeButton = "Command1";
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kHelp = "help";

    ~SurfaceWindow() override;

    // Form Load once the window is on screen: the table filled, the edit box on
    // row 1; the questions of the first refresh follow when the event loop runs.
    void load();
    // Another window or a command stored into what the window shows: the rows
    // as the project has them now, a name being typed kept.
    void follow();

    CellTable& table() { return *table_; }
    QAction* item(const char* name) const;
    QComboBox* method_list(int row) const;
    QLabel* file_cell(int row) const;
    QLabel* depth_cell(int row) const;
    QPushButton* change_button(int row) const;
    QLabel* row_heading(int row) const;
    QWidget* client() const { return client_; }

protected:
    struct Layout {
        int rows;
        bool bottom_up;  // row 1 lowest on screen
        bool names;      // a name column
        const char* caption;
        int methods = 3;     // the methods the lists offer, from the first
        bool depths = true;  // a depth column
    };
    SurfaceWindow(State& st, std::unique_ptr<SurfaceTable> controller, const Layout& layout);
    QAction* add_menu_item(const char* name, const char* caption);
    void build_table();
    // Moves the row controls right by dx, past a wider heading column.
    void widen_heading_column(int dx);
    void sync_rows();
    void closeEvent(QCloseEvent* event) override;

    void continue_clicked();
    void cancel_clicked();
    void help_clicked();

    State& st_;
    std::unique_ptr<SurfaceTable> owned_;
    SurfaceTable& controller_;
    Layout layout_;
    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_ = nullptr;
    std::vector<QComboBox*> lists_;
    std::vector<QLabel*> files_;
    std::vector<QLabel*> depths_;
    std::vector<QPushButton*> changes_;
};

class vek_inputm : public SurfaceWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kLayerSurfaces;
    static constexpr WindowHolds kHolds = holds_copy(Holder::LayerSurfaces);
    static constexpr WindowShows kShows = shows(kPartMaterials | kPartSurfaceInputs | kPartCounts);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    // At 500 twips from the top left of the client area.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed, twips_to_pixels(500),
                                                twips_to_pixels(500)};
    static constexpr const char* kAdd = "add_layer";
    static constexpr const char* kInsert = "insert_layer";
    static constexpr const char* kDelete = "delete";

    explicit vek_inputm(State& st);
    LayerSurfacesTable& controller();

private:
    void add_clicked();
    void insert_clicked();
    void delete_clicked();
};

class vek_piezom : public SurfaceWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kPiezoSurfaces;
    static constexpr WindowHolds kHolds = holds_copy(Holder::PiezoSurfaces);
    static constexpr WindowShows kShows = shows(kPartSurfaceInputs | kPartCounts);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    // At 500 twips from the top left of the client area.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed, twips_to_pixels(500),
                                                twips_to_pixels(500)};
    static constexpr const char* kAdd = "add";
    static constexpr const char* kDelete = "delete";

    explicit vek_piezom(State& st);
    PiezoSurfacesTable& controller();

private:
    void add_clicked();
    void delete_clicked();
};

// The general sliding surface: one row, the surface cell under the edit box,
// two methods and no depth; the Field item opens the discontinuity field.
class vek_general : public SurfaceWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kGeneralSurface;
    static constexpr WindowHolds kHolds = holds_copy(Holder::GeneralSurface);
    static constexpr WindowShows kShows = shows(kPartSurfaceInputs | kPartSlidingSurface);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    // Escape typed in it closes it as its close box does.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed, 0, 0, WindowPlacement::Show::BeforeLoad,
                                                true};
    static constexpr const char* kAdd = "add";
    static constexpr const char* kDelete = "delete";
    static constexpr const char* kSpace = "space";
    static constexpr const char* kField = "Field";

    explicit vek_general(State& st);
    GeneralSurfaceTable& controller();
};

class vek_sections : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kSectionPositions;
    static constexpr WindowHolds kHolds = holds_copy(Holder::SectionPositions);
    static constexpr WindowShows kShows = shows(kPartSections | kPartGrid);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kAdd = "add";
    static constexpr const char* kInsert = "insert";
    static constexpr const char* kDelete = "delete";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kHelp = "help";
    static constexpr const char* kExtent = "Label2";

    explicit vek_sections(State& st);
    ~vek_sections() override;

    void load();
    // Another window or a command stored positions or the grid: the positions
    // the user left as shown, and the mesh's extent, are the project's now.
    void follow();
    SectionPositionsTable& controller() { return *controller_; }
    CellTable& table() { return *table_; }
    QAction* item(const char* name) const;
    QWidget* client() const { return client_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    State& st_;
    std::unique_ptr<SectionPositionsTable> controller_;
    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_ = nullptr;
};

// Made and loaded (or, when open, brought to the front).
vek_inputm& show_layer_surfaces(State& st);
vek_piezom& show_piezo_surfaces(State& st);
vek_general& show_general_surface(State& st);
vek_sections& show_section_positions(State& st);

// Gives the four windows to the main window: its Edit menu items open them,
// and the windows of a new project's chain find each other through it.
void install_surface_windows(State& st, WindowOpeners& main);

}  // namespace vek
