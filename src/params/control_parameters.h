#pragma once
// The control parameters (window vek_control), without Qt: the project's
// titles, the unit weight of water, the earthquake acceleration, the numbers of
// layers, piezometric surfaces and discontinuities, the plan grid and the base
// of Z-coordinates, as a fixed list of 15 cells on the cell table editor.
//
// It is the first window of a new project (pending_action 2: File > New, the
// start window) and the window of Edit > Control Parameters (pending_action 1),
// where the three counts are locked: they change in the layer, piezometric
// surface and material windows.
//
//     ControlParameters c(st);
//     c.close_window = [] { ...unload the window... };
//     c.load();                 // the texts read, the edit box on cell 1
//     ... c.table() receives keys and clicks ...
//     c.continue_clicked();     // checks, stores, rebuilds, goes on in the chain
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editors/cell_table_editor.h"

namespace vek {

struct State;

inline constexpr int kControlCells = 15;
inline constexpr const char* kControlCaption = "Control Parameters";

// The cells.
enum ControlCell : int {
    kCellProject = 1,
    kCellDataSet,
    kCellInputBy,
    kCellDate,
    kCellEarthquake,
    kCellLayers,
    kCellPiezos,
    kCellDiscontinuities,
    kCellXmin,
    kCellXmax,
    kCellRows,
    kCellYmin,
    kCellYmax,
    kCellColumns,
    kCellBaseZ,
};

// The heading of each cell, as laid out (blanks included).
extern const char* const kControlHeadings[kControlCells];

// The unit list: index 0 "9.81  (kN/cu.m)", 1 "62.4  (pcf)".
extern const char* const kWaterUnitItems[2];

inline constexpr const char* kSwitchTo2d = "Change to 2D";
inline constexpr const char* kSwitchTo3d = "Change to 3D";

inline constexpr const char* kLayersLocked = "To add or delete a layer, use Stratigraphic Layers screen";
inline constexpr const char* kPiezosLocked = "To add or delete a piezo surface, use Piezometric Surfaces screen";
inline constexpr const char* kDiscontinuitiesLocked = "To add or delete a discontinuity, use Materials Editor screen";

inline constexpr const char* kMinXMessage = "Min. X must be smaller than Max. X.";
inline constexpr const char* kMinYMessage = "Min. Y must be smaller than Max. Y.";
inline constexpr const char* kTooFewRows = "Can't have less than 1 row.";
inline constexpr const char* kTooManyRows = "Can't have more than 3000 rows.";
inline constexpr const char* kTooManyColumns = "Can't have more than 3000 columns.";
inline constexpr const char* kTooFewColumns = "Can't have less than 1 column.";
inline constexpr const char* kNoLayer = "Must have at least one material layer.";
inline constexpr const char* kNegativePiezos = "Can't have less than 0 piezo surfaces.";
inline constexpr const char* kNegativeDiscontinuities = "Can't have less than 0 discontinuities.";

class ControlParameters {
public:
    explicit ControlParameters(State& st);

    // Form Load: the working copy read from the project, the switch caption and
    // the unit list set, the edit box on cell 1.
    void load();
    CellTableEditor& table() { return table_; }

    // ---- what the window shows ----
    const std::string& text(int cell) const { return texts_[static_cast<std::size_t>(cell - 1)]; }
    int unit_index() const { return unit_; }
    const std::string& switch_caption() const { return switch_caption_; }
    // The "Two-dimensional " note: the committed Number of Rows is 1.
    bool two_dimensional_note() const;
    // Whether the project was replaced (opened, begun) since the load.
    bool project_replaced() const;
    // When it was: the user told, the window closed, nothing stored (true).
    // Continue, and every key, click or scroll of the table, ask it first.
    bool close_if_replaced();
    // Whether the counts may be typed (a new project only).
    bool counts_unlocked() const;
    // Another window or a command stored into what the window shows: every
    // cell and the unit of water the user left as shown take the project's
    // values now; what the user typed stays.
    void follow();

    // ---- events ----
    void choose_unit(int index);
    void switch_clicked();  // Change to 2D / Change to 3D
    // Continue: true when the project was stored (the window was closed by
    // close_window and the chain went on), or when the project was replaced
    // since the load (nothing stored, a message, the window closed); false
    // when a check failed (its message was shown, nothing stored, the window
    // stays open).
    bool continue_clicked();
    void help_clicked();

    // Set by the window: unloads it. Empty in tests.
    std::function<void()> close_window;
    // Set by the window: runs after every commit (the note and the caption may
    // have changed).
    std::function<void()> changed;

private:
    std::string& cell(int k) { return texts_[static_cast<std::size_t>(k - 1)]; }
    CommitResult commit(int k, const std::string& text);
    bool refuse_char(int k, char32_t ch);
    bool check();
    void set_grid_lines(std::string_view rows, std::string_view cols, std::string_view caption);
    void message(const std::string& text);

    State& st_;
    CellTableEditor table_;
    // The texts as the project had them when the window last read it.
    std::array<std::string, kControlCells> read_texts() const;
    int read_unit() const;

    std::array<std::string, kControlCells> texts_;
    std::array<std::string, kControlCells> base_;  // the project's, as last read
    int unit_ = 0;
    int base_unit_ = 0;
    std::string switch_caption_ = kSwitchTo2d;
    std::uint32_t generation_ = 0;  // the project's, at the load
    bool loaded_ = false;
};

}  // namespace vek
