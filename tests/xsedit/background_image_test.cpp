// The cross-section editor's background image without windows: the
// registration arithmetic, the Image menu, the reference-point window's logic,
// the clicks on the two reference points, the drawing order, and what a change
// of section or a closed editor does to a registration.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "xsedit/background_image.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using test::EditorProject;

void expect_rect(const DrawingRect& got, const DrawingRect& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.left, want.left, 1e-9);
    EXPECT_NEAR(got.top, want.top, 1e-9);
    EXPECT_NEAR(got.width, want.width, 1e-9);
    EXPECT_NEAR(got.height, want.height, 1e-9);
}

// ---- the arithmetic ------------------------------------------------------------------

struct RegistrationCase {
    const char* what;
    DrawingRect image;
    double x1, y1, x2, y2;      // clicks, drawing units
    double ry1, rz1, ry2, rz2;  // typed reference points
    double vex;
    DrawingRect want;  // worked out by hand
};

// 1 and 2: sx = 100 / 50 = 2; sz = 50 / 25 = 2 (x 2 with vex 2);
//   width 2 x 200 = 400, left 0 - 2 (10 - 0) = -20;
//   height 2 x 120 = 240, top 0 - 2 (20 - 100) = 160 (vex 2: 4 x 120 = 480, 0 - 4 (-80) = 320).
// 3: sx = (300 - 100) / (45 - 5) = 5, sz = (70 - 20) / (30 - 10) = 2.5;
//   width 400, height 150, top 20 - 2.5 (10 - 50) = 120, left 100 - 5 (5 + 10) = 25.
// 4: a re-scale of case 1's result: points (0, 0), (200, 100) clicked at (0, 0)
//   and (100, 50): sx = sz = 2; width 800, height 480, top 0 - 2 (0 - 160) = 320,
//   left 0 - 2 (0 + 20) = -40.
const RegistrationCase kRegistrations[] = {
    {"first, vex 1", {0, 100, 200, 120}, 10, 20, 60, 45, 0, 0, 100, 50, 1, {-20, 160, 400, 240}},
    {"first, vex 2", {0, 100, 200, 120}, 10, 20, 60, 45, 0, 0, 100, 50, 2, {-20, 320, 400, 480}},
    {"off the origin", {-10, 50, 80, 60}, 5, 10, 45, 30, 100, 20, 300, 70, 1, {25, 120, 400, 150}},
    {"re-scale", {-20, 160, 400, 240}, 0, 0, 100, 50, 0, 0, 200, 100, 1, {-40, 320, 800, 480}},
};

TEST(BackgroundImageRegistration, WorkedCases) {
    for (const RegistrationCase& c : kRegistrations) {
        const DrawingRect got = register_image(c.image, c.x1, c.y1, c.x2, c.y2, c.ry1, c.rz1, c.ry2, c.rz2, c.vex);
        expect_rect(got, c.want, c.what);
        // Each clicked place of the picture lands on its typed coordinates: the
        // place as a fraction of the old rectangle, laid in the new one.
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 2; ++n) {
            const double x = n == 0 ? c.x1 : c.x2, y = n == 0 ? c.y1 : c.y2;
            const double fx = (x - c.image.left) / c.image.width, fy = (c.image.top - y) / c.image.height;
            EXPECT_NEAR(got.left + fx * got.width, n == 0 ? c.ry1 : c.ry2, 1e-9);
            EXPECT_NEAR(got.top - fy * got.height, c.vex * (n == 0 ? c.rz1 : c.rz2), 1e-9);
        }
    }
}

TEST(BackgroundImageRegistration, PromptTexts) {
    EXPECT_EQ(image_locate_prompt(1, 10, -0.5f), "Locate Point 1 at Y =  10 and Z = -.5 on image and click.");
    EXPECT_EQ(image_locate_prompt(2, 0.25f, 100), "Locate Point 2 at Y =  .25 and Z =  100 on image and click.");
}

// ---- the editor with a picture --------------------------------------------------------

// A 4 x 2 picture of two colours.
RasterImage small_picture(Colour left, Colour right) {
    RasterImage p;
    p.width = 4;
    p.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) p.pixels.push_back(x < 2 ? left : right);
    return p;
}

class BackgroundImage : public ::testing::Test {
protected:
    void SetUp() override {
        st.services.dialogs = &dialogs;
        w.picture_files["/scans/dam.bmp"] = small_picture(0x0000FF, 0x00FF00);
        w.picture_files["/scans/other.gif"] = small_picture(0xFF0000, 0xFFFFFF);
        xsedit_form_load(st, w);
        view_on(0, 100, 200, -20);
    }
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    // The view (left, top)-(right, bottom) of zoom level 3.
    void view_on(double left, double top, double right, double bottom) {
        st.zoom_left(3) = left;
        st.zoom_top(3) = top;
        st.zoom_right(3) = right;
        st.zoom_bottom(3) = bottom;
        xsedit_show_level(st, w, 3);
    }
    void load(const std::string& path) {
        dialogs.expect_open_file(path);
        xsedit_load_image(st, w);
    }
    // The reference-point window's Load, typing and Continue.
    bool type_points(const ScaleTexts& typed) {
        ScaleTexts texts;
        scale_form_load(st, texts);
        texts = typed;
        return scale_continue(st, texts, &w);
    }
    void press(double x, double y) {
        xsedit_mouse_press(st, w, kLeftButton, 0, x, y);
        xsedit_mouse_release(st, w, kLeftButton, 0, x, y);
    }
    // A whole registration of the picture on show: the worked case 1 above.
    void register_case_1() {
        ASSERT_TRUE(type_points({"0", "0", "100", "50"}));
        press(10, 20);
        press(60, 45);
        ASSERT_EQ(st.image_locate_step, 0);
    }
    // Where the last redraw put the picture, relative to the section's lines:
    // -1 not drawn, 0 before the first line, 1 after the last one.
    int picture_place() {
        const auto& records = w.recording().records();
        int image = -1, first_line = -1, last_line = -1;
        for (int i = 0; i < static_cast<int>(records.size()); ++i) {
            if (records[static_cast<std::size_t>(i)].op == CanvasOp::Image) image = i;
            if (records[static_cast<std::size_t>(i)].op == CanvasOp::Line) {
                if (first_line < 0) first_line = i;
                last_line = i;
            }
        }
        if (image < 0) return -1;
        return image < first_line ? 0 : (image > last_line ? 1 : 2);
    }
    void redraw() {
        w.recording().forget();
        xsedit_redraw(st, w);
    }

    EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    ScriptedDialogs dialogs;
};

TEST_F(BackgroundImage, LoadLaysThePictureOverTheViewInFrontAndOpensTheReferenceWindow) {
    load("/scans/dam.bmp");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].request.filter, "All Graphic Files (*.BMP;*.GIF;*.TIF;*.JPG)|*.BMP;*.GIF;*.TIF;*.JPG");
    EXPECT_TRUE(dialogs.shown()[0].request.must_exist);
    ASSERT_TRUE(w.image_loaded());
    EXPECT_EQ(w.picture->width, 4);
    expect_rect(w.image, {0, 100, 200, 120}, "the whole view");
    EXPECT_TRUE(w.image_visible);
    EXPECT_TRUE(w.image_front);
    EXPECT_FALSE(w.control_visible(xs::kFrame));
    EXPECT_FALSE(w.control_visible(xs::kReadoutY));
    EXPECT_FALSE(w.control_visible(xs::kReadoutZ));
    EXPECT_EQ(w.scale_window_shows, 1);
    EXPECT_EQ(st.image_locate_step, -1);
    EXPECT_FALSE(w.item(xs::kRescaleImage).enabled);
    // Drawn over the lines while the points are located.
    EXPECT_EQ(picture_place(), 1);
    const auto images = w.recording().records_of(CanvasOp::Image);
    ASSERT_FALSE(images.empty());
    EXPECT_NEAR(images.back().x1, 0, 1e-6);
    EXPECT_NEAR(images.back().y1, 100, 1e-6);
    EXPECT_NEAR(images.back().x2, 200, 1e-6);
    EXPECT_NEAR(images.back().y2, -20, 1e-6);
}

// Reference points at map coordinates: the window shows them whole, and its
// Continue with nothing typed keeps them (seven digits would have stored
// 345600.2 for 345600.25 and 1198.062 for 1198.0625).
TEST_F(BackgroundImage, MapCoordinateReferencePointsStayAsTheyWere) {
    load("/scans/dam.bmp");
    st.image_point1_y = 345600.25f;
    st.image_point1_z = 1198.0625f;
    st.image_point2_y = 345680.75f;
    st.image_point2_z = 1212.5f;
    ScaleTexts texts;
    scale_form_load(st, texts);
    EXPECT_EQ(texts[0], "345600.25");
    EXPECT_EQ(texts[1], "1198.0625");
    ASSERT_TRUE(scale_continue(st, texts, &w));
    EXPECT_EQ(st.image_point1_y, 345600.25f);
    EXPECT_EQ(st.image_point1_z, 1198.0625f);
    EXPECT_EQ(st.image_point2_y, 345680.75f);
    EXPECT_EQ(st.image_point2_z, 1212.5f);
    EXPECT_EQ(w.prompt, "Locate Point 1 at Y =  345600.25 and Z =  1198.0625 on image and click.");
}

TEST_F(BackgroundImage, RegistrationByTwoClicksWithTheVerticalExaggeration) {
    struct Case {
        float vex;
        DrawingRect want;
    };
    for (const Case& c : {Case{1, {-20, 160, 400, 240}}, Case{2, {-20, 320, 400, 480}}}) {
        SCOPED_TRACE(c.vex);
        st.vertical_exaggeration = c.vex;
        load("/scans/dam.bmp");
        ScaleTexts texts;
        scale_form_load(st, texts);
        EXPECT_EQ(st.image_locate_step, -1);
        texts = {"0", "0", "100", "50"};
        ASSERT_TRUE(scale_continue(st, texts, &w));
        EXPECT_EQ(st.image_locate_step, 1);
        EXPECT_TRUE(w.prompt_open);
        EXPECT_EQ(w.prompt, "Locate Point 1 at Y =  0 and Z =  0 on image and click.");

        const int lines = st.line_point_count(st.current_line);
        press(10, 20);
        EXPECT_EQ(st.image_locate_step, 2);
        EXPECT_EQ(w.prompt, "Locate Point 2 at Y =  100 and Z =  50 on image and click.");
        EXPECT_FLOAT_EQ(st.image_click1_x, 10);
        EXPECT_FLOAT_EQ(st.image_click1_y, 20);
        press(60, 45);
        EXPECT_EQ(st.image_locate_step, 0);
        EXPECT_FALSE(w.prompt_open);
        expect_rect(w.image, c.want, "registered");
        EXPECT_DOUBLE_EQ(st.image_top, c.want.top);
        EXPECT_DOUBLE_EQ(st.image_height, c.want.height);
        EXPECT_TRUE(w.item(xs::kRescaleImage).enabled);
        EXPECT_TRUE(w.control_visible(xs::kFrame));
        EXPECT_TRUE(w.control_visible(xs::kReadoutY));
        EXPECT_FALSE(w.image_front);
        // The clicks set reference points, nothing else.
        EXPECT_EQ(st.line_point_count(st.current_line), lines);
        // From now on the picture lies under the lines.
        redraw();
        EXPECT_EQ(picture_place(), 0);
    }
}

TEST_F(BackgroundImage, ReScaleWorksOnThePictureWhereItLies) {
    load("/scans/dam.bmp");
    register_case_1();
    xsedit_rescale_image(st, w);
    EXPECT_EQ(w.scale_window_shows, 2);
    EXPECT_EQ(st.image_locate_step, -1);
    EXPECT_FALSE(w.control_visible(xs::kFrame));
    expect_rect(w.image, {-20, 160, 400, 240}, "kept while the points are typed");
    ASSERT_TRUE(type_points({"0", "0", "200", "100"}));
    press(0, 0);
    press(100, 50);
    expect_rect(w.image, {-40, 320, 800, 480}, "re-scaled");
}

TEST_F(BackgroundImage, AFileThatCannotBeReadLeavesThePictureAndItsRegistration) {
    load("/scans/dam.bmp");
    register_case_1();
    const auto before = w.picture;
    const int shows = w.scale_window_shows;
    dialogs.expect_open_file("/scans/notes.txt");
    dialogs.expect(DialogExpectation{DialogKind::Message, "Error # 481 occured: Invalid picture", true,
                                     MessageButtons::Ok, MessageIcon::Critical});
    xsedit_load_image(st, w);
    EXPECT_EQ(w.picture, before);
    EXPECT_EQ(st.image_picture, before);
    expect_rect(w.image, {-20, 160, 400, 240}, "still registered");
    EXPECT_FALSE(w.image_front);
    EXPECT_TRUE(w.item(xs::kRescaleImage).enabled);
    EXPECT_TRUE(w.control_visible(xs::kFrame));
    EXPECT_EQ(w.scale_window_shows, shows);
    EXPECT_EQ(st.image_locate_step, 0);
    // A cancelled file dialog does nothing either.
    dialogs.expect_open_file(std::nullopt);
    xsedit_load_image(st, w);
    EXPECT_EQ(w.picture, before);
    // Another picture replaces it and starts a registration of its own.
    load("/scans/other.gif");
    EXPECT_NE(w.picture, before);
    EXPECT_EQ(w.picture->at(0, 0), 0xFF0000u);
    EXPECT_FALSE(w.item(xs::kRescaleImage).enabled);
}

TEST_F(BackgroundImage, ASecondClickNotUpAndToTheRightOfTheFirst) {
    struct Case {
        const char* what;
        double x, y;
    };
    for (const Case& c : {Case{"same height", 60, 20}, Case{"left", 5, 45}, Case{"same place", 10, 20}}) {
        SCOPED_TRACE(c.what);
        load("/scans/dam.bmp");
        ASSERT_TRUE(type_points({"0", "0", "100", "50"}));
        press(10, 20);
        const int prompts = w.prompt_shows;
        dialogs.expect(DialogExpectation{DialogKind::Message, kPoint2Misplaced, true, MessageButtons::RetryCancel,
                                         std::nullopt, std::string("RUK-W"), MessageAnswer::Retry});
        press(c.x, c.y);
        EXPECT_EQ(st.image_locate_step, 2);
        EXPECT_EQ(w.prompt_shows, prompts + 1);
        EXPECT_EQ(w.prompt, "Locate Point 2 at Y =  100 and Z =  50 on image and click.");
        EXPECT_TRUE(w.image_loaded());
        dialogs.expect(DialogExpectation{DialogKind::Message, kPoint2Misplaced, true, MessageButtons::RetryCancel,
                                         std::nullopt, std::string("RUK-W"), MessageAnswer::Cancel});
        press(c.x, c.y);
        EXPECT_EQ(st.image_locate_step, 0);
        EXPECT_FALSE(w.prompt_open);
        EXPECT_FALSE(w.image_loaded());
        EXPECT_EQ(st.image_picture, nullptr);
        EXPECT_TRUE(w.control_visible(xs::kFrame));
        EXPECT_TRUE(w.control_visible(xs::kReadoutZ));
        EXPECT_FALSE(w.item(xs::kRescaleImage).enabled);
    }
}

TEST_F(BackgroundImage, ContinueRefusesPointsNotUpAndToTheRight) {
    load("/scans/dam.bmp");
    for (const ScaleTexts& typed : {ScaleTexts{"10", "0", "10", "50"}, ScaleTexts{"0", "50", "100", "20"},
                                    ScaleTexts{"", "", "", ""}, ScaleTexts{"abc", "1", "2", "x"}}) {
        SCOPED_TRACE(typed[0] + "," + typed[1] + "," + typed[2] + "," + typed[3]);
        dialogs.expect(DialogExpectation{DialogKind::Message, kPointsIncorrect, true, MessageButtons::Ok,
                                         MessageIcon::Exclamation, std::string("Error")});
        EXPECT_FALSE(type_points(typed));
        EXPECT_EQ(st.image_locate_step, -1);
        EXPECT_FALSE(w.prompt_open);
        EXPECT_EQ(st.image_point2_y, 0.0f);
    }
    // Texts are read by the leading number: "12.5m" is 12.5.
    ASSERT_TRUE(type_points({"-3", "10", "12.5m", "20"}));
    EXPECT_FLOAT_EQ(st.image_point1_y, -3);
    EXPECT_FLOAT_EQ(st.image_point1_z, 10);
    EXPECT_FLOAT_EQ(st.image_point2_y, 12.5f);
    EXPECT_FLOAT_EQ(st.image_point2_z, 20);
    // Shown again on the next Load, in the plain form.
    ScaleTexts texts;
    scale_form_load(st, texts);
    EXPECT_EQ(texts, (ScaleTexts{"-3", "10", "12.5", "20"}));
}

TEST(BackgroundImageScaleTable, KeysAndClicksWalkTheFourCells) {
    ScaleTexts texts{"1", "2", "3", "4"};
    CellTableEditor table(scale_table_config(texts));
    table.init();
    table.start();
    ASSERT_EQ(table.current_cell(), 1);
    EXPECT_EQ(table.edit_text(), "1");
    // Tab and Enter go on to the next cell, from column 2 to the next row.
    struct Step {
        TableKey key;
        int cell;
    };
    for (const Step& s :
         {Step{TableKey::Tab, 2}, Step{TableKey::Enter, 3}, Step{TableKey::Right, 4}, Step{TableKey::Right, 4},
          Step{TableKey::Up, 2}, Step{TableKey::Left, 1}, Step{TableKey::Left, 1}, Step{TableKey::Down, 3},
          Step{TableKey::Down, 3}, Step{TableKey::Up, 1}, Step{TableKey::Up, 1}}) {
        EXPECT_TRUE(table.key_down(s.key));
        EXPECT_EQ(table.current_cell(), s.cell);
    }
    // Typing changes the cell under the edit box; the move commits it.
    table.edit_changed("-7.5");
    table.click_cell(4);
    EXPECT_EQ(texts[0], "-7.5");
    EXPECT_EQ(table.current_cell(), 4);
    table.edit_changed("60");
    table.move();
    EXPECT_EQ(texts, (ScaleTexts{"-7.5", "2", "3", "60"}));
    // The cells take numbers only.
    EXPECT_FALSE(table.key_press(U'a', U"", 0, 0));
    EXPECT_TRUE(table.key_press(U'-', U"", 0, 0));
    EXPECT_TRUE(table.key_press(U'.', U"5", 1, 0));
}

TEST_F(BackgroundImage, CancelInTheReferenceWindowRemovesThePicture) {
    load("/scans/dam.bmp");
    scale_cancel(st, &w);
    EXPECT_EQ(st.image_locate_step, 0);
    EXPECT_FALSE(w.image_loaded());
    EXPECT_TRUE(w.control_visible(xs::kFrame));
    EXPECT_TRUE(w.control_visible(xs::kReadoutY));
    redraw();
    EXPECT_EQ(picture_place(), -1);
}

TEST_F(BackgroundImage, WhileTheReferenceWindowIsOpenAPressOnlyBringsItBack) {
    load("/scans/dam.bmp");
    const int lines = st.line_point_count(st.current_line);
    st.zoom_pending = 1;  // armed before: the press is the registration's
    xsedit_mouse_press(st, w, kLeftButton, 0, 50, 25);
    xsedit_mouse_move(st, w, kLeftButton, 0, 55, 25);
    xsedit_mouse_release(st, w, kLeftButton, 0, 55, 25);
    EXPECT_EQ(w.scale_window_shows, 2);
    EXPECT_EQ(st.image_locate_step, -1);
    EXPECT_EQ(st.zoom_level, 3);
    EXPECT_EQ(st.line_point_count(st.current_line), lines);
    EXPECT_EQ(w.text(xs::kReadoutY), "");  // the move wrote no read-out
}

TEST_F(BackgroundImage, ClosingTheEditorOrChangingSectionAbortsARegistration) {
    // A first registration, stopped at point 2: the picture goes with it.
    load("/scans/dam.bmp");
    ASSERT_TRUE(type_points({"0", "0", "100", "50"}));
    press(10, 20);
    ASSERT_EQ(st.image_locate_step, 2);
    xsedit_goto_section(st, w, 2);
    EXPECT_EQ(w.reloads, 1);
    xsedit_form_unload(st, w);  // the reload closes the window
    EXPECT_EQ(st.image_locate_step, 0);
    EXPECT_FALSE(w.prompt_open);
    EXPECT_FALSE(w.scale_window_open);
    EXPECT_EQ(st.image_picture, nullptr);
    RecordedGraphic again;
    xsedit_form_load(st, again);
    EXPECT_FALSE(again.image_loaded());
    EXPECT_FALSE(again.item(xs::kRescaleImage).enabled);
    // Presses edit again: none is taken for a reference point.
    EXPECT_FALSE(image_mouse_press(st, again, kLeftButton, 10, 20));
}

TEST_F(BackgroundImage, ARegisteredPictureStaysAcrossSectionsAndAReScaleAbortedKeepsIt) {
    load("/scans/dam.bmp");
    register_case_1();
    const auto picture = w.picture;
    // A re-scale under way when the editor changes section.
    xsedit_rescale_image(st, w);
    ASSERT_TRUE(type_points({"0", "0", "200", "100"}));
    xsedit_goto_section(st, w, 3);
    xsedit_form_unload(st, w);
    EXPECT_EQ(st.image_locate_step, 0);
    EXPECT_FALSE(w.prompt_open);
    EXPECT_FALSE(w.scale_window_open);

    RecordedGraphic again;
    xsedit_form_load(st, again);
    EXPECT_EQ(st.current_section, 3);
    ASSERT_TRUE(again.image_loaded());
    EXPECT_EQ(again.picture, picture);
    expect_rect(again.image, {-20, 160, 400, 240}, "where it was registered");
    EXPECT_TRUE(again.image_visible);
    EXPECT_FALSE(again.image_front);
    EXPECT_TRUE(again.item(xs::kRescaleImage).enabled);
    EXPECT_TRUE(again.control_visible(xs::kFrame));
    // Drawn under the lines of the new section, at its place in drawing units.
    const auto images = again.recording().records_of(CanvasOp::Image);
    ASSERT_FALSE(images.empty());
    EXPECT_NEAR(images.back().x1, -20, 1e-6);
    EXPECT_NEAR(images.back().y1, 160, 1e-6);
    EXPECT_NEAR(images.back().x2, 380, 1e-6);
    EXPECT_NEAR(images.back().y2, -80, 1e-6);
}

TEST_F(BackgroundImage, UnloadImageRemovesThePictureAndDisablesReScale) {
    load("/scans/dam.bmp");
    register_case_1();
    w.recording().forget();
    xsedit_unload_image(st, w);
    EXPECT_FALSE(w.image_loaded());
    EXPECT_EQ(st.image_picture, nullptr);
    EXPECT_FALSE(w.item(xs::kRescaleImage).enabled);
    EXPECT_EQ(picture_place(), -1);
    // Re-scale cannot run on nothing, even when reached.
    xsedit_rescale_image(st, w);
    EXPECT_EQ(st.image_locate_step, 0);
    EXPECT_EQ(w.scale_window_shows, 1);
    // The reference coordinates stay for the next picture.
    ScaleTexts texts;
    scale_form_load(st, texts);
    EXPECT_EQ(texts, (ScaleTexts{"0", "0", "100", "50"}));
    // Unloaded during a registration: it ends, its windows close.
    load("/scans/dam.bmp");
    ASSERT_TRUE(type_points({"0", "0", "100", "50"}));
    xsedit_unload_image(st, w);
    EXPECT_EQ(st.image_locate_step, 0);
    EXPECT_FALSE(w.prompt_open);
    EXPECT_TRUE(w.control_visible(xs::kFrame));
}

TEST_F(BackgroundImage, SnappingSwitchesItsFlagAndCaption) {
    xsedit_toggle_snapping(st, w);
    EXPECT_TRUE(st.snapping_off);
    EXPECT_EQ(w.item(xs::kSnap).caption, "S&napping Off");
    xsedit_toggle_snapping(st, w);
    EXPECT_FALSE(st.snapping_off);
    EXPECT_EQ(w.item(xs::kSnap).caption, "S&napping On");
}

}  // namespace
}  // namespace vek
