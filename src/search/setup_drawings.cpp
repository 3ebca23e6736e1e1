/*
 * Draws the set-up marks of the three set-up views from their records and echoes record cells into
 * the set-up windows' "Label1(n)" controls. Each drawing first corrects the record so its centres
 * stay on the right side of their limits. It then writes the cells, and only when the views offer
 * marks does it place the trial ellipses, the tangent-plane line or common-point cross, the centre
 * cross and, for the grid, the box edges and handles. It ends by calling changed(). Positions and
 * handle sizes come in world units from the PicSer canvas through PictureScale.
 */
#include "search/setup_drawings.h"

#include <cmath>

#include "model/setup_records.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "render/setup_marks.h"
#include "render/view_port.h"

namespace vek {

namespace {

// Without a PicSer canvas the scale keeps its default values.
PictureScale picture_scale(ViewPort& views) {
    PictureScale s;
    if (Canvas* c = views.canvas(ViewWindow::PicSer)) {
        s.left = c->scale_left();
        s.width = c->scale_width();
        // The handle's pixel size is converted to world units. fabs keeps both sizes positive
        // whichever way the canvas axes run.
        s.handle_w = std::fabs(c->to_world_dx(SetupMarks::kHandlePixels));
        s.handle_h = std::fabs(c->to_world_dy(SetupMarks::kHandlePixels));
    }
    return s;
}

// Cell 4, for example, goes to control "Label1(4)" as two-decimal text.
void write_cell(ViewPort& views, const char* window, int cell, float value) {
    views.set_window_control_text(window, "Label1(" + std::to_string(cell) + ")", setup_cell_text(value));
}

template <class Mark>
void show(Mark& mark, const Mark& placed) {
    mark = placed;
    mark.visible = true;
}

// The handle of the tangent-plane line keeps its left edge; one that does not lie
// in the visible width yet (never placed, or left behind by another view) starts
// a twentieth of the width from the left edge.
double tangent_handle_left(const ShapeMark& handle, const PictureScale& s) {
    // lo and hi work for a negative width too. hi keeps the whole handle inside the width. For
    // example, with left 0, width 100 and a handle 2 wide, a handle left edge from 0 to 98 stays,
    // and any other goes to 5.
    const double lo = std::min(s.left, s.left + s.width);
    const double hi = std::max(s.left, s.left + s.width) - s.handle_w;
    if (handle.left >= lo && handle.left <= hi) return handle.left;
    return s.left + s.width / 20.0;
}

void place_tangent_plane(SetupMarks& marks, const PictureScale& s, float t, float v) {
    show(marks.line(kLineTangent), tangent_plane_line(s.left, s.width, t, v));
    const ShapeMark& h = marks.shape(kShapeTangentHandle);
    show(marks.shape(kShapeTangentHandle),
         handle_on_line(tangent_handle_left(h, s), marks.line(kLineTangent).y1, s.handle_w, s.handle_h));
}

// The cross's horizontal arm and its handle reuse the tangent line and tangent handle marks, so
// the tangent plane and the common point never show together.
void place_common_point(SetupMarks& marks, const PictureScale& s, float yp, float zp, float v) {
    const Cross c = common_point_cross(yp, zp, v, s.width);
    show(marks.line(kLineTangent), c.horizontal);
    show(marks.line(kLineCommonPointDown), c.vertical);
    show(marks.shape(kShapeTangentHandle),
         handle_centred_on(marks.line(kLineCommonPointDown).x1, marks.line(kLineTangent).y1, s.handle_w, s.handle_h));
}

void place_centre(SetupMarks& marks, const PictureScale& s, float y, float z, float v) {
    const Cross c = centre_cross(y, z, v, s.width);
    show(marks.line(kLineCentreAcross), c.horizontal);
    show(marks.line(kLineCentreUp), c.vertical);
    show(marks.shape(kShapeCentreHandle),
         handle_centred_on(marks.line(kLineCentreUp).x1, marks.line(kLineCentreAcross).y1, s.handle_w, s.handle_h));
}

double distance(double y1, double z1, double y2, double z2) {
    return std::sqrt((z1 - z2) * (z1 - z2) + (y1 - y2) * (y1 - y2));
}

// common selects the common-point form, and lower makes the first sample sit on the lower-right Z
// instead of the upper-left Z. (y2, z2) is the caller's second sample centre.
void draw_grid_search_setup(State& st, bool common, bool lower, const float& y2, const float& z2) {
    ViewPort& views = views_or_silent(st.services.views);
    SetupMarks* marks = views.setup_marks();
    auto& r = st.grid_search_record;

    // The samples are hidden first, so they stay hidden when the drawing returns before placing
    // marks.
    if (marks) {
        marks->shape(kShapeFirstSample).visible = false;
        marks->shape(kShapeSecondSample).visible = false;
    }

    // One rule a drawing; a second broken rule is put right by the next one.
    if (r(kGridUpperLeftY) > r(kGridLowerRightY)) r(kGridUpperLeftY) = r(kGridLowerRightY);
    else if (r(kGridUpperLeftZ) < r(kGridLowerRightZ)) r(kGridUpperLeftZ) = r(kGridLowerRightZ);
    else if (!common && r(kGridTangentElevation) > r(kGridLowerRightZ)) r(kGridTangentElevation) = r(kGridLowerRightZ);

    // In common-point mode cells 4 and 8 show the common point's Y and Z in place of their own
    // record cells, and cells 11 and 12 are never written.
    if (!common) {
        for (int i = 1; i <= 10; ++i) write_cell(views, kGridSearchWindow, i, r(i));
    } else {
        for (int i : {1, 2, 3, 5, 6, 7, 9, 10}) write_cell(views, kGridSearchWindow, i, r(i));
        write_cell(views, kGridSearchWindow, 4, r(kGridCommonPointY));
        write_cell(views, kGridSearchWindow, 8, r(kGridCommonPointZ));
    }
    // The cells are already written, so a view without marks still shows the corrected record.
    if (!marks) return;

    const PictureScale s = picture_scale(views);
    const float v = st.vertical_exaggeration;
    const float yul = r(kGridUpperLeftY), zul = r(kGridUpperLeftZ), t = r(kGridTangentElevation),
                ylr = r(kGridLowerRightY), zlr = r(kGridLowerRightZ), yp = r(kGridCommonPointY),
                zp = r(kGridCommonPointZ);
    const float z1 = lower ? zlr : zul;
    // The second sample's radius comes from the record cells of its corner.
    const float zc = lower ? zlr : zul;
    // A sample's radius runs to the common point, or down to the tangent plane. For example, a Z
    // of 60 over a tangent of 40 gives 20.
    const double r1 = common ? distance(yul, z1, yp, zp) : static_cast<double>(z1 - t);
    const double r2 = common ? distance(ylr, zc, yp, zp) : static_cast<double>(z2 - t);
    show(marks->shape(kShapeFirstSample), trial_ellipse(yul, z1, r1, v));
    show(marks->shape(kShapeSecondSample), trial_ellipse(y2, z2, r2, v));

    // The box edges and handles are placed in both modes, after the tangent line or the cross.
    if (common) place_common_point(*marks, s, yp, zp, v);
    else place_tangent_plane(*marks, s, t, v);

    const auto edges = centre_box_edges(yul, zul, ylr, zlr, v);
    for (int k = 0; k < 4; ++k) show(marks->box_edge(k), edges[static_cast<std::size_t>(k)]);
    const auto handles = centre_box_handles(yul, zul, ylr, zlr, v, s.handle_w, s.handle_h);
    for (int n = kShapeFirstBoxHandle; n <= kShapeLastBoxHandle; ++n)
        show(marks->shape(n), handles[static_cast<std::size_t>(n - kShapeFirstBoxHandle)]);
    marks->changed();
}

void draw_auto_search(State& st, bool common) {
    ViewPort& views = views_or_silent(st.services.views);
    SetupMarks* marks = views.setup_marks();
    auto& r = st.auto_search_record;

    // The start centre is raised to the tangent elevation in both modes, so the tangent radius
    // below is never negative.
    if (r(kAutoStartZ) < r(kAutoTangentElevation)) r(kAutoStartZ) = r(kAutoTangentElevation);

    for (int i = 1; i <= 4; ++i) write_cell(views, kAutoSearchWindow, i, r(i));
    // Cells 5 and 6 show the common point in common-point mode, and the tangent elevation and
    // spacing otherwise.
    write_cell(views, kAutoSearchWindow, 5, common ? r(kAutoCommonPointY) : r(kAutoTangentElevation));
    write_cell(views, kAutoSearchWindow, 6, common ? r(kAutoCommonPointZ) : r(kAutoTangentSpacing));
    write_cell(views, kAutoSearchWindow, 7, r(kAutoAspectRatio));
    if (!marks) return;

    const PictureScale s = picture_scale(views);
    const float v = st.vertical_exaggeration;
    // The trial circle's radius runs from the start centre to the common point, or down to the
    // tangent plane.
    const double radius = common ? distance(r(kAutoStartY), r(kAutoStartZ), r(kAutoCommonPointY), r(kAutoCommonPointZ))
                                 : static_cast<double>(r(kAutoStartZ) - r(kAutoTangentElevation));
    show(marks->shape(kShapeTrialEllipse), trial_ellipse(r(kAutoStartY), r(kAutoStartZ), radius, v));
    if (common) {
        place_centre(*marks, s, r(kAutoStartY), r(kAutoStartZ), v);
        place_common_point(*marks, s, r(kAutoCommonPointY), r(kAutoCommonPointZ), v);
    } else {
        place_tangent_plane(*marks, s, r(kAutoTangentElevation), v);
        place_centre(*marks, s, r(kAutoStartY), r(kAutoStartZ), v);
    }
    marks->changed();
}

}  // namespace

PictureScale search_picture_scale(State& st) { return picture_scale(views_or_silent(st.services.views)); }

// Two fixed decimals through exact_pattern_text. release also uses this text for the grid centre's
// X cell.
std::string setup_cell_text(float value) { return exact_pattern_text(value, "####0.00"); }

void draw_ellipsoid_setup(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    SetupMarks* marks = views.setup_marks();
    auto& r = st.ellipsoid_record;

    // The ellipse, the tangent line and the centre cross are hidden first, so they stay hidden
    // when there is nothing further to place.
    if (marks) {
        for (int n : {kShapeTrialEllipse, kShapeTangentHandle, kShapeCentreHandle}) marks->shape(n).visible = false;
        for (int n : {kLineTangent, kLineCentreAcross, kLineCentreUp}) marks->line(n).visible = false;
    }

    // The centre never lies below the tangent plane: the radius is never negative.
    if (r(kEllipsoidCentreZ) < r(kEllipsoidTangentElevation)) r(kEllipsoidCentreZ) = r(kEllipsoidTangentElevation);

    // Cells 1 to 5 are written after the centre is raised, so the window shows the corrected Z.
    for (int i = 1; i <= 5; ++i) write_cell(views, kEllipsoidWindow, i, r(i));
    if (!marks) return;

    const PictureScale s = picture_scale(views);
    const float v = st.vertical_exaggeration;
    const float radius = r(kEllipsoidCentreZ) - r(kEllipsoidTangentElevation);
    show(marks->shape(kShapeTrialEllipse), trial_ellipse(r(kEllipsoidCentreY), r(kEllipsoidCentreZ), radius, v));
    place_tangent_plane(*marks, s, r(kEllipsoidTangentElevation), v);
    place_centre(*marks, s, r(kEllipsoidCentreY), r(kEllipsoidCentreZ), v);
    marks->changed();
}

// The four grid variants differ only in the common and lower flags they pass.
void draw_grid_search_setup_upper(State& st, const float& y2, const float& z2) {
    draw_grid_search_setup(st, false, false, y2, z2);
}
void draw_grid_search_setup_lower(State& st, const float& y2, const float& z2) {
    draw_grid_search_setup(st, false, true, y2, z2);
}
void draw_grid_search_setup_common_upper(State& st, const float& y2, const float& z2) {
    draw_grid_search_setup(st, true, false, y2, z2);
}
void draw_grid_search_setup_common_lower(State& st, const float& y2, const float& z2) {
    draw_grid_search_setup(st, true, true, y2, z2);
}

void draw_auto_search_setup(State& st) { draw_auto_search(st, false); }
void draw_auto_search_setup_common(State& st) { draw_auto_search(st, true); }

// The trial ellipse stays shown; only the handles and their lines are hidden.
void hide_ellipsoid_handles(State& st) {
    SetupMarks* marks = views_or_silent(st.services.views).setup_marks();
    if (!marks) return;
    for (int n : {kShapeTangentHandle, kShapeCentreHandle}) marks->shape(n).visible = false;
    for (int n : {kLineTangent, kLineCentreAcross, kLineCentreUp}) marks->line(n).visible = false;
    marks->changed();
}

void hide_search_annotations(State& st) {
    SetupMarks* marks = views_or_silent(st.services.views).setup_marks();
    if (!marks) return;
    marks->hide_all();
    marks->changed();
}

}  // namespace vek
