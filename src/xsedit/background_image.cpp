/*
 * Carries out the background-image registration as free functions over the shared State and the
 * editor's GraphicPort. The Image menu commands start, redo or end a registration, the editor's
 * mouse hooks feed it clicks, and the reference-point window's callbacks fill in and check the
 * typed coordinates. State holds the step, the picture, its kept rectangle and the first click
 * between calls, so a registered picture outlives the editor window. A run goes from Load or
 * Re-scale to scale_form_load, then scale_continue (step 1), then two left presses (steps 1 and 2)
 * that end in locate_point_2. Cancel, Unload or closing the editor cuts it short.
 */
#include "xsedit/background_image.h"

#include <cmath>
#include <memory>
#include <utility>

#include "model/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "xsedit/editor.h"

namespace vek {

namespace {

// Every message box and file dialog in this file goes through this one accessor on
// st.services.dialogs.
DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

// The point-table panel and the cursor read-out, hidden while the reference
// points are located and shown again afterwards.
void show_panel_and_readout(GraphicPort& w, bool shown) {
    // Load hides all three controls before start_registration, which then hides only kFrame, so on
    // Re-scale the two read-outs stay on screen.
    w.set_control_visible(xs::kReadoutY, shown);
    w.set_control_visible(xs::kReadoutZ, shown);
    w.set_control_visible(xs::kFrame, shown);
}

// State outlives the editor window; image_form_load lays the picture again from these four fields.
void keep_place(State& st, const DrawingRect& r) {
    st.image_left = r.left;
    st.image_top = r.top;
    st.image_width = r.width;
    st.image_height = r.height;
}

// No picture any more: Re-scale has nothing to work on.
void remove_picture(State& st, GraphicPort& w) {
    // State's reference goes first and the view's next, so neither still shows the picture;
    // clearing image_registered keeps abort_registration and image_form_load from treating it as
    // placed.
    st.image_picture.reset();
    st.image_registered = false;
    w.set_image_picture(nullptr);
    w.set_image_visible(false);
    w.set_image_in_front(false);
    w.set_menu_enabled(xs::kRescaleImage, false);
}

// The registration under way ends without a change: its windows close, the
// panel and the read-out come back; a picture never registered is dropped, a
// registered one stays where it lay, behind the lines.
void abort_registration(State& st, GraphicPort& w) {
    // Read before the reset: only a registration really under way has windows to close and a
    // picture to settle; at step 0 only the click flag is cleared.
    const bool under_way = st.image_locate_step != 0;
    st.image_locate_step = 0;
    st.image_click_taken = false;
    if (!under_way) return;
    w.close_scale_window();
    w.close_scale_prompt();
    if (!st.image_registered) remove_picture(st, w);
    else w.set_image_in_front(false);
    show_panel_and_readout(w, true);
}

// The second click ends the registration. It must lie strictly right of and above the first;
// because the test is negated, a NaN coordinate also fails it. Retry keeps step 2 and shows the
// same prompt, waiting for another press. Cancel removes the picture even if it was registered
// before, and puts the panel back.
void locate_point_2(State& st, GraphicPort& w, double x, double y) {
    // E.g. with the first click at (3, 4), a click at (5, 4) fails because y is not above 4.
    if (!(x > st.image_click1_x && y > st.image_click1_y)) {
        if (dialogs(st).message(kPoint2Misplaced, MessageButtons::RetryCancel, MessageIcon::None, kPoint2Title) ==
            MessageAnswer::Retry) {
            w.show_scale_prompt(image_locate_prompt(2, st.image_point2_y, st.image_point2_z));
            return;
        }
        st.image_locate_step = 0;
        w.close_scale_prompt();
        remove_picture(st, w);
        show_panel_and_readout(w, true);
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
        return;
    }
    st.image_click2_x = static_cast<float>(x);
    st.image_click2_y = static_cast<float>(y);
    st.image_locate_step = 0;
    w.close_scale_prompt();
    w.set_image_visible(false);
    // Works from the rectangle the picture has now, so a Re-scale of a registered picture moves it
    // relative to where it already lies.
    const DrawingRect placed = register_image(w.image_rect(), st.image_click1_x, st.image_click1_y, st.image_click2_x,
                                              st.image_click2_y, st.image_point1_y, st.image_point1_z,
                                              st.image_point2_y, st.image_point2_z, st.vertical_exaggeration);
    w.set_image_rect(placed);
    // Kept in State so that the place survives the editor closing and is used when it loads again.
    keep_place(st, placed);
    w.set_image_visible(true);
    st.image_registered = true;
    w.set_menu_enabled(xs::kRescaleImage, true);
    show_panel_and_readout(w, true);
    // Behind the lines again now that the step is 0.
    w.set_image_in_front(false);
    // The picture moved: what it covered before is drawn afresh.
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
}

// The reference-point window opens (step -1) with the picture in front.
void start_registration(State& st, GraphicPort& w) {
    w.set_control_visible(xs::kFrame, false);
    w.set_image_in_front(true);
    w.show_scale_window();
    // While the step is not 0, image_mouse_press, image_mouse_move and image_mouse_release swallow
    // the mouse, until the window's Continue or Cancel changes the step.
    st.image_locate_step = -1;
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
}

}  // namespace

// E.g. a rectangle left 0, top 10, 10 by 10, clicks (2, 2) and (8, 8), references (0, 0) and (30,
// 6), vex 1: sx = 30 / 6 = 5 and sz = 6 / 6 = 1, which gives width 50, height 10, top 0 - 1 * (2 -
// 10) = 8 and left 0 - 5 * 2 = -10. The first click then lands at -10 + 5 * 2 = 0 and 8 - 8 = 0.
// locate_point_2 calls it only with x2 > x1 and y2 > y1, so neither divisor is zero.
DrawingRect register_image(const DrawingRect& image, double x1, double y1, double x2, double y2, double ref_y1,
                           double ref_z1, double ref_y2, double ref_z2, double vex) {
    const double sx = (ref_y2 - ref_y1) / (x2 - x1);
    const double sz = (ref_z2 - ref_z1) / (y2 - y1) * vex;
    DrawingRect r;
    r.width = sx * image.width;
    r.height = sz * image.height;
    r.top = vex * ref_z1 - sz * (y1 - image.top);
    r.left = ref_y1 - sx * (x1 - image.left);
    return r;
}

// The caller chooses which stored point to pass; this only builds the text.
std::string image_locate_prompt(int point, float y, float z) {
    return "Locate Point " + std::to_string(point) + " at Y = " + exact_number_text(y) +
           " and Z = " + exact_number_text(z) + " on image and click.";
}

// ---- the Image menu ------------------------------------------------------------

void xsedit_load_image(State& st, GraphicPort& w) {
    FileDialogRequest request;
    request.filter = kImageFileFilter;
    request.must_exist = true;
    // Cancelling the file dialog gives no path and leaves everything as it was.
    const std::optional<std::string> path = dialogs(st).open_file(request);
    if (!path) return;
    // Read into a picture of its own first: a file that cannot be read changes nothing.
    RasterImage picture;
    try {
        picture = w.read_picture(*path);
        // An empty picture is treated like a read failure, so both take the same error path before
        // anything in State changes.
        if (picture.empty()) throw RunTimeError(kInvalidPictureError, kInvalidPictureText);
    } catch (const RunTimeError& e) {
        show_error(dialogs(st), e);
        return;
    }
    // A registration under way on the previous picture ends with it.
    if (st.image_locate_step != 0) {
        st.image_locate_step = 0;
        w.close_scale_prompt();
    }
    st.image_click_taken = false;
    // State and the view share the one picture: State's reference outlives the editor window, and
    // the view's reference is what image_draw paints.
    auto shown = std::make_shared<const RasterImage>(std::move(picture));
    st.image_picture = shown;
    st.image_registered = false;
    w.set_menu_enabled(xs::kRescaleImage, false);
    // The whole drawing area of the view.
    DrawingRect view;
    // Without a canvas the rectangle keeps its default values.
    if (const Canvas* c = w.canvas()) {
        view.left = c->scale_left();
        view.top = c->scale_top();
        // The scale's width and height are taken as magnitudes; image_draw supplies the sign when
        // it paints.
        view.width = std::fabs(c->scale_width());
        view.height = std::fabs(c->scale_height());
    }
    keep_place(st, view);
    w.set_image_visible(false);
    w.set_image_rect(view);
    w.set_image_picture(shown);
    w.set_image_visible(true);
    show_panel_and_readout(w, false);
    start_registration(st, w);
}

void xsedit_unload_image(State& st, GraphicPort& w) {
    // Any registration under way ends first, closing its windows, and then the picture goes even
    // if it was registered. The typed reference coordinates in State are left alone.
    abort_registration(st, w);
    remove_picture(st, w);
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
}

void xsedit_rescale_image(State& st, GraphicPort& w) {
    // The menu item can be stale; with no picture in State or none in the view, it is only
    // disabled.
    if (!st.image_picture || !w.image_loaded()) {
        w.set_menu_enabled(xs::kRescaleImage, false);
        return;
    }
    // Closes a prompt left by a registration under way; start_registration then resets the step to
    // -1.
    w.close_scale_prompt();
    st.image_click_taken = false;
    start_registration(st, w);
}

void xsedit_toggle_snapping(State& st, GraphicPort& w) {
    st.snapping_off = !st.snapping_off;
    w.set_menu_caption(xs::kSnap, st.snapping_off ? xs::kSnappingOff : xs::kSnappingOn);
}

// ---- the editor's hooks -----------------------------------------------------------

bool image_mouse_press(State& st, GraphicPort& w, int button, double x, double y) {
    // At step -1 any button only brings the window forward. Steps 1 and 2 use only the left
    // button, yet every press is swallowed so the editor does nothing.
    switch (st.image_locate_step) {
    case -1:
        // The flag also covers a press that finishes the registration: locate_point_2 sets the
        // step to 0, but the moves and release of this press still belong to it.
        st.image_click_taken = true;
        w.show_scale_window();
        st.image_locate_step = -1;
        return true;
    case 1:
        st.image_click_taken = true;
        if (button != kLeftButton) return true;
        st.image_click1_x = static_cast<float>(x);
        st.image_click1_y = static_cast<float>(y);
        st.image_locate_step = 2;
        w.show_scale_prompt(image_locate_prompt(2, st.image_point2_y, st.image_point2_z));
        return true;
    case 2:
        st.image_click_taken = true;
        if (button != kLeftButton) return true;
        locate_point_2(st, w, x, y);
        return true;
    default: return false;
    }
}

bool image_mouse_move(State& st) { return st.image_locate_step != 0 || st.image_click_taken; }

// Cleared on each release, so the first press after a finished registration reaches the editor
// again.
bool image_mouse_release(State& st) {
    const bool taken = st.image_click_taken;
    st.image_click_taken = false;
    return taken || st.image_locate_step != 0;
}

// A step left from before is reset, and a picture never registered is dropped. A registered one is
// laid again from State's kept rectangle, behind the lines.
void image_form_load(State& st, GraphicPort& w) {
    st.image_locate_step = 0;
    st.image_click_taken = false;
    if (st.image_picture && !st.image_registered) st.image_picture.reset();
    const bool shown = st.image_picture != nullptr;
    if (shown) {
        w.set_image_rect(DrawingRect{st.image_left, st.image_top, st.image_width, st.image_height});
        w.set_image_picture(st.image_picture);
        w.set_image_in_front(false);
        w.set_image_visible(true);
    }
    w.set_menu_enabled(xs::kRescaleImage, shown);
}

void image_form_unload(State& st, GraphicPort& w) {
    abort_registration(st, w);
    // Keeps the rectangle the view holds now, so that image_form_load can lay the picture there
    // again.
    if (st.image_picture && w.image_loaded()) keep_place(st, w.image_rect());
}

void image_draw(GraphicPort& w, Canvas& c, bool front) {
    // The picture is painted only in the pass whose front matches its in-front flag, so it is
    // painted once per redraw that runs both passes.
    if (!w.image_loaded() || !w.image_shown() || w.image_in_front() != front) return;
    const std::shared_ptr<const RasterImage> picture = w.image_picture();
    if (!picture) return;
    const DrawingRect r = w.image_rect();
    // The rectangle hangs down from its top edge: the vertical axis points up.
    c.paint_picture(*picture, r.left, r.top, r.width, -r.height);
}

// ---- the reference-point window ----------------------------------------------------

CellTableConfig scale_table_config(ScaleTexts& texts) {
    // Fixed at two rows, one per point, and two columns, Y and Z: it does not scroll and does not
    // grow past row 2.
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = 2;
    c.fields = 2;
    c.max_items = 2;
    c.scrolls = false;
    c.past_last = PastLast::Stop;
    c.keys = KeyMap{KeyAction::PreviousItem, KeyAction::NextItem,      KeyAction::PreviousField,
                    KeyAction::NextField,    KeyAction::NextFieldWrap, KeyAction::NextFieldWrap};
    c.item_count = [] { return 2; };
    // Cells are 1-based: row 2, column 1 is texts[2], point 2's Y. Cells out of range read as
    // empty, and commits to them are dropped but still report Stored. texts is captured by
    // reference and must outlive the table.
    c.text = [&texts](int item, int field) -> std::string {
        if (item < 1 || item > 2 || field < 1 || field > 2) return {};
        return texts[static_cast<std::size_t>((item - 1) * 2 + field - 1)];
    };
    c.commit = [&texts](int item, int field, const std::string& text) {
        if (item >= 1 && item <= 2 && field >= 1 && field <= 2)
            texts[static_cast<std::size_t>((item - 1) * 2 + field - 1)] = text;
        return CommitResult::Stored;
    };
    c.char_rule = [](int, int) { return CharRule::Numeric; };
    return c;
}

// The texts start from State's last stored coordinates, so a new registration offers the previous
// points.
void scale_form_load(State& st, ScaleTexts& texts) {
    texts[0] = exact_plain_text(st.image_point1_y);
    texts[1] = exact_plain_text(st.image_point1_z);
    texts[2] = exact_plain_text(st.image_point2_y);
    texts[3] = exact_plain_text(st.image_point2_z);
    st.image_locate_step = -1;
}

bool scale_continue(State& st, const ScaleTexts& texts, GraphicPort* editor) {
    const auto value = [&texts](int n) {
        return static_cast<float>(lenient_value(texts[static_cast<std::size_t>(n)]));
    };
    const float y1 = value(0), z1 = value(1), y2 = value(2), z2 = value(3);
    // Both comparisons are negated so that NaN fails them, and isfinite rejects differences that
    // overflow a float. E.g. Z from 6 to 0 fails because Z2 is not above Z1.
    if (!(y2 > y1) || !(z2 > z1) || !std::isfinite(y2 - y1) || !std::isfinite(z2 - z1)) {
        dialogs(st).message(kPointsIncorrect, MessageButtons::Ok, MessageIcon::Exclamation, "Error");
        return false;
    }
    // Stored only after the check, so a rejected entry leaves State's points unchanged.
    st.image_point1_y = y1;
    st.image_point1_z = z1;
    st.image_point2_y = y2;
    st.image_point2_z = z2;
    if (!editor || !editor->image_loaded()) {
        // Nothing to click on any more.
        st.image_locate_step = 0;
        return true;
    }
    st.image_locate_step = 1;
    editor->show_scale_prompt(image_locate_prompt(1, st.image_point1_y, st.image_point1_z));
    return true;
}

// Without an editor there is no view to update: State alone drops a picture that was never
// registered. With an editor, the picture is removed whether registered or not.
void scale_cancel(State& st, GraphicPort* editor) {
    st.image_locate_step = 0;
    st.image_click_taken = false;
    if (!editor) {
        if (!st.image_registered) st.image_picture.reset();
        return;
    }
    remove_picture(st, *editor);
    show_panel_and_readout(*editor, true);
    st.clear_on_redraw = true;
    xsedit_redraw(st, *editor);
}

}  // namespace vek
