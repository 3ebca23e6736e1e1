#pragma once
// Typing into the cells of a table window as a user does, and the entries of
// the new project that the window chains make (a 100 x 80 grid of 21 rows by 41
// columns; rock under sand; one ellipsoid).
#include <QLineEdit>
#include <QPoint>
#include <QString>

#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "params/control_parameters.h"
#include "support/ui_events.h"

namespace vek::test {

// A click on cell k, then `text` typed over what the edit box held.
inline void fill_cell(CellTable& t, int k, const QString& text) {
    mouse_click(t.cell(k), QPoint(4, 4));
    QLineEdit* ed = t.edit_box();
    ed->selectAll();
    key_click(ed, Qt::Key_Backspace);
    for (QChar c : text) key_click(ed, 0, QString(c));
}

// The grid on the control parameters' table: X 0..100 in 21 rows, Y 0..80 in
// 41 columns.
inline void fill_chain_grid(CellTable& control) {
    fill_cell(control, kCellXmin, "0");
    fill_cell(control, kCellXmax, "100");
    fill_cell(control, kCellRows, "21");
    fill_cell(control, kCellYmin, "0");
    fill_cell(control, kCellYmax, "80");
    fill_cell(control, kCellColumns, "41");
}

// The cell of a row (kRowName, ...) and material on the materials' table.
inline int material_cell(int row, int material) { return (row - 1) * kMaterialColumns + material; }

// Two materials on the materials' table: 1 "Rock" (unit weight 20, cohesion 10,
// friction 30), 2 "Sand" (19, 5, 28).
inline void fill_rock_and_sand(CellTable& materials) {
    fill_cell(materials, material_cell(kRowName, 1), "Rock");
    fill_cell(materials, material_cell(kRowUnitWeight, 1), "20");
    fill_cell(materials, material_cell(kRowCohesion, 1), "10");
    fill_cell(materials, material_cell(kRowFriction, 1), "30");
    fill_cell(materials, material_cell(kRowName, 2), "Sand");
    fill_cell(materials, material_cell(kRowUnitWeight, 2), "19");
    fill_cell(materials, material_cell(kRowCohesion, 2), "5");
    fill_cell(materials, material_cell(kRowFriction, 2), "28");
}

// The single ellipsoid: centre (50, 40, 50), tangent plane at 12, aspect ratio
// 1.5, radius 38.
inline void set_chain_ellipsoid(State& st) {
    st.ellipsoid_centre_x = 50;
    st.ellipsoid_centre_y = 40;
    st.ellipsoid_centre_z = 50;
    st.tangent_plane_elevation = 12;
    st.ellipsoid_aspect_ratio = 1.5f;
    st.ellipsoid_radius = 38;
}

}  // namespace vek::test
