#pragma once
// VEK_MAT, the material and discontinuity editor window: a child window of the
// main window at the top left of its client area, pale yellow, fixed border,
// with the materials as four scrolling columns of a cell table (CellTable over
// the MaterialEditor's CellTableEditor), a colour swatch colnum1(i), a heading
// colnum(i) and a strength-type list Combo1(i) over each column, the 13 row
// headings linum(j), and the menu bar Continue, Add Discontinuity, Delete
// Discontinuity, Cancel, Help. The title-bar close box acts as Cancel.
//
//     show_material_editor(st);   // made and loaded, or brought to the front
#include <QWidget>
#include <memory>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;

namespace vek {

struct State;
class CellTable;
class MaterialEditor;

class VEK_MAT : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kMaterialEditor;
    static constexpr WindowHolds kHolds = holds_by_itself(Holder::MaterialEditor);
    static constexpr WindowShows kShows = shows(kPartMaterials | kPartCounts | kPartSettings | kPartSurfaceInputs);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};

    // Control names shared by the code and the tests.
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kAdd = "addmaterial";
    static constexpr const char* kDelete = "deletematerial";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kHelp = "help";

    explicit VEK_MAT(State& st, QWidget* parent = nullptr);
    ~VEK_MAT() override;

    // Form Load once the window is shown: the working copy read, the grid
    // filled, the edit box on cell 1.
    void load();
    // Opened again from its menu while open: kept from a project since
    // replaced, it shows the project in memory afresh.
    void reopened();
    // Another window or a command stored into what the editor shows: the cells
    // and types the user left as shown are the project's now.
    void follow();

    MaterialEditor& editor() { return *editor_; }
    CellTable& table() { return *table_; }
    QWidget* client() const { return client_; }
    QAction* item(const char* name) const;
    QComboBox* type_list(int column) const;  // Combo1(column), 1..4
    QLabel* swatch(int column) const;        // colnum1(column), 1..4

    // The menu items' commands.
    void continue_clicked();
    void add_clicked();
    void delete_clicked();
    void cancel_clicked();
    void help_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh_columns();
    void close_window();

    State& st_;
    std::unique_ptr<MaterialEditor> editor_;
    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_;
    std::vector<QComboBox*> lists_;
    std::vector<QLabel*> swatches_;
    bool closing_by_command_ = false;
};

// Opens the editor: brings a loaded one to the front, or makes it (through the
// window registry), shows it at the top left of the main window's client area
// and loads it.
VEK_MAT& show_material_editor(State& st);

}  // namespace vek
