#pragma once
// The discontinuity field window (vek_Field) without its widgets: four limits of
// a rectangle in plan, a fixed list of four cells; Continue gives every column
// whose node lies in the rectangle discontinuity 1 as the material of its base.
//
// A node (X, Y) lies in the field when x_low < X <= x_high and y_low < Y < y_high
// (on a grid of one row the X limits are ignored). Continue is refused, with a
// message, while the project has no discontinuity: the columns would name a
// material that does not exist.
//
// While it is open, discontinuity 1 is the field's and wedge plane 1's: the
// window holds it (model/project_holds.h), so that a discontinuity inserted or
// deleted before it in the material editor, or the codes stored by the wedge
// planes window, are refused naming it instead of being undone by its
// Continue.
#include <array>
#include <string>

#include "editors/cell_table_editor.h"
#include "model/window_names.h"

namespace vek {

struct State;

inline constexpr const char* kFieldDefinedMessage =
    "A discontinuity field has been defined.  Note: Must be re-set each time the General Sliding Surface has "
    "been constructed.";
inline constexpr const char* kNoDiscontinuityForField =
    "No discontinuity is defined: a discontinuity field takes the properties of discontinuity 1. Add a "
    "discontinuity in the material properties first.";

// Whether a node lies in the field (limits: x low, x high, y low, y high).
bool in_discontinuity_field(float x, float y, float x_low, float x_high, float y_low, float y_high, bool one_row);

class DiscontinuityFieldTable {
public:
    static constexpr const char* kName = window_names::kDiscontinuityField;
    static constexpr int kRows = 4;

    explicit DiscontinuityFieldTable(State& st);
    void load();

    CellTableEditor& editor() { return editor_; }
    const CellTableEditor& editor() const { return editor_; }
    float value(int item) const { return values_[static_cast<std::size_t>(item)]; }
    bool closed() const { return closed_; }

    void continue_field();
    void cancel();
    void close_box();
    // Another window or a command stored into what the window shows: each
    // limit the user left as shown takes the project's value now.
    void follow();

private:
    State& st_;
    CellTableEditor editor_;
    std::array<float, kRows + 1> read_values() const;

    std::array<float, kRows + 1> values_{};
    std::array<float, kRows + 1> base_{};  // the project's, as last read
    bool closed_ = false;
};

}  // namespace vek
