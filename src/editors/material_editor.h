#pragma once
// The material and discontinuity editor (window VEK_MAT), without Qt: the
// working copy of every material record (the layer materials 1..layer_count,
// numbered from the bottom up, then the discontinuities), the cell table it is
// shown in (items as columns, the 13 parameters as rows), the strength types
// and the greying that follows from them, the piezometric surface number and
// pore pressure ratio, adding and deleting discontinuities, Continue and Cancel.
//
// Names, numbers, strength types and the counts stay in the working copy until
// Continue; Cancel leaves the project as it was when the editor opened. While
// the editor is open it holds the material records and names
// (model/project_holds.h): commands that would move them or rename a layer are
// refused meanwhile.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/cell_table_editor.h"
#include "model/project_codes.h"
#include "model/project_holds.h"

namespace vek {

struct State;

inline constexpr int kMaterialRows = 13;
inline constexpr int kMaterialColumns = 4;
inline constexpr int kMaterialReachableItems = 50;
inline constexpr int kMaterialSlots = 100;  // the project's material records 1..100

// Rows of the table.
enum MaterialRow : int {
    kRowName = 1,
    kRowUnitWeight,
    kRowCohesion,
    kRowCohesionVertical,
    kRowFriction,
    kRowFrictionVertical,
    kRowPiezoSurface,
    kRowPoreRatio,
    kRowBbar,
    kRowCoefficientA,
    kRowCoefficientB,
    kRowUniaxial,
    kRowCoefficientD,
};

// Strength types: the material_type codes kCoulomb .. kWater (model/project_codes.h).

extern const char* const kMaterialRowCaptions[kMaterialRows];  // "Material:", ...
extern const char* const kStrengthTypeNames[5];                // "Coulomb", ...

inline constexpr const char* kMaterialEditorCaption = "Material / Discontinuity Editor";
inline constexpr const char* kAddDiscontinuityQuestion = "Do you wish to add a discontinuity?";
inline constexpr const char* kAddLayerRefused = "To add a material layer, use Stratigraphic Layers screen";
inline constexpr const char* kDeleteLayerRefused =
    "To delete a material layer, use Control Parameters or Layers screen";
inline constexpr const char* kNegativeRatioMessage = "A Pore Pressure Ratio must not be negative.";
inline constexpr const char* kProjectReplacedMessage =
    "The project was replaced while the Material / Discontinuity Editor was open: its changes were not stored.";

// What a column of the view shows besides its cells.
struct MaterialColumnLook {
    int item = 0;                       // 0: past the last item
    std::string heading;                // "Material  1", "Disc.  2", "" past the last
    std::optional<std::string> colour;  // colour text of the swatch; none: the button face
    std::vector<std::string> types;     // the entries of the type list
    int type_index = -1;                // the entry shown, -1 none
};

class MaterialEditor {
public:
    explicit MaterialEditor(State& st);

    // Form Load after the window is shown and its grid built: the working copy
    // filled from the project, refreshed, the edit box on cell 1.
    void load();
    CellTableEditor& table() { return table_; }
    const CellTableEditor& table() const { return table_; }

    // ---- the working copy ----
    int material_count() const { return static_cast<int>(texts_.size()); }
    int layer_count() const { return layer_count_; }
    int discontinuity_count() const { return discontinuity_count_; }
    bool is_layer(int item) const { return item >= 1 && item <= layer_count_; }
    std::int16_t type(int item) const;
    const std::string& text(int item, int row) const;
    bool greyed(int item, int row) const;
    std::string heading(int item) const;
    // The message for a value of `row` that no material can have
    // (physical_bounds.h): "The Friction Angle of Material  2 must be 0 to 90
    // degrees."; none for a value within its bound.
    std::optional<std::string> bound_fault(int item, int row, const std::string& t) const;
    MaterialColumnLook column(int visible_column) const;

    // ---- events ----
    // The type list of a visible column: `index` 0..4 of its entries.
    void choose_type(int visible_column, int index);
    void add_discontinuity();     // the menu item
    void delete_discontinuity();  // the menu item
    // Continue: true when the window may close (stored, or nothing stored
    // because the project was replaced since the load, with a message); false
    // when a check failed (the message was shown, the cursor is on the cell).
    bool continue_clicked();
    // Whether Continue goes on to the layer surfaces (the new-project chain).
    bool continues_chain() const { return chain_; }
    // After the window closed on Continue: the new-project chain goes on to the
    // layer surfaces window, or ends (pending_action 0) when there is none.
    void go_on();
    void cancel_clicked();  // pending_action 0; the copy is discarded
    void help_clicked();
    // The editor's hold on the material records ends (the window closed).
    void release() { hold_.release(); }
    // Set by the window: closes it. Empty in tests.
    std::function<void()> close_window;
    // Loaded on a project that File > New or Open has replaced since.
    bool project_replaced() const;
    // Loaded again from the project in memory, its hold declared on it (the
    // window opened again from its menu): what was typed for the old project
    // is dropped.
    void reload();
    // Another window or a command stored into what the editor shows (while it
    // is open no record moves and no layer is renamed: it holds them): every
    // cell and type the user left as shown takes the project's value now, in
    // the record it was loaded from; what the user typed stays.
    void follow();

private:
    CommitResult commit(int item, int row, const std::string& text);
    void apply_refresh_rules();
    void insert_at(int item);
    bool check_all();
    void store();
    // The new number of each discontinuity the project had at the load (index
    // 1..), 0 for one deleted; and whether any number changes.
    std::vector<int> new_discontinuity_numbers() const;
    bool renumbers_discontinuities() const;
    std::string& cell(int item, int row);
    void message(const std::string& text);
    // Loaded on a project since replaced: the user told, the copy let go,
    // the window closed (true). Every key, click or scroll of the table asks
    // it first.
    bool close_if_replaced();

    State& st_;
    ProjectHold hold_;
    CellTableEditor table_;
    int layer_count_ = 0;
    int discontinuity_count_ = 0;
    std::vector<std::array<std::string, kMaterialRows>> texts_;  // items 1.. at 0..
    std::vector<std::int16_t> types_;
    // The project's records as last read (material m at m - 1).
    std::vector<std::array<std::string, kMaterialRows>> base_texts_;
    std::vector<std::int16_t> base_types_;
    std::vector<int> origin_;         // each item's material number at the load, 0 when added since
    int loaded_discontinuities_ = 0;  // the project's, at the load
    bool chain_ = false;
    std::uint32_t generation_ = 0;  // the project's, at the load
    bool loaded_ = false;
};

}  // namespace vek
