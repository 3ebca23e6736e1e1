// The graphics options window and the colour editor driven as a user would: typing,
// Enter, leaving a box, arrow clicks, option and box clicks, clicks on the sampler,
// the buttons with their questions; their effect on the settings and on a drawn
// section.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/config_file.h"
#include "model/main_window_port.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/pointer.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/render_test_project.h"
#include "render/sections.h"
#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"
#include "render/view_port.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::save_screenshot;
using test::settle;

// ---- a user's hands -------------------------------------------------------------------

// Types each character as a key of its own.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        int code = c.toUpper().unicode();
        if (c == '.') code = Qt::Key_Period;
        if (c == '-') code = Qt::Key_Minus;
        key_click(w, code, QString(c));
    }
}

// Return is sent with the carriage-return character as its text. Tests use it to commit a typed
// value to its spinner, as the Tab-free alternative to leaving the box.
void enter(QWidget* w) { key_click(w, Qt::Key_Return, "\r"); }
// Tests pass a count at least as long as the box's text, such as 6 for "327.65" or 5 for "1", so
// the box is empty before new typing.
void backspaces(QWidget* w, int n) {
    for (int i = 0; i < n; ++i) key_click(w, Qt::Key_Backspace, "\b");
}

// The settle after the click lets the window run the click's handlers before the test reads any
// control or setting.
void click_at(QWidget* w, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    test::mouse_click(w, at, button);
    settle();
}
void click(QWidget* w) { click_at(w, w->rect().center()); }
// Clicks an option button on its round mark.
void click_option(QRadioButton* b) { click_at(b, QPoint(8, b->height() / 2)); }

// Clicks the top arrow of a vertical scroll bar.
void click_up_arrow(QScrollBar* bar) {
    // The arrow's rectangle comes from the style. If the style draws no arrow, the fatal assertion
    // only returns from this helper, and the test then fails on its own checks.
    const QRect arrow = test::scroll_bar_part(bar, QStyle::SC_ScrollBarSubLine);
    ASSERT_FALSE(arrow.isEmpty());
    click_at(bar, arrow.center());
}

// Puts the keyboard focus in a box, as a click or Tab does, and takes it away.
void focus(QWidget* w) {
    // Focus changes only reach a box in the active window, so the window is made active first.
    // Moving focus to another box is how a test makes the previous box lose it.
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    // Settling delivers the focus-out of the box that held focus before.
    // AngleCappedAtNinetyWhenLeavingTheBox relies on that handler having run.
    settle();
}

// ---- views whose longitudinal section is really drawn -------------------------------------

class DrawingViews : public RecordedViews {
public:
    // Holds the fixture's State by reference, so the state must outlive these views.
    explicit DrawingViews(State& st) : st_(st) {}
    // The base call records the call's name in calls. forget then empties the Pic recording, so
    // after the real draw it holds only this drawing's canvas operations.
    void draw_longitudinal_section() override {
        RecordedViews::draw_longitudinal_section();
        recording(ViewWindow::Pic)->forget();
        vek::draw_longitudinal_section(st_);
    }
    // Returns only the polygon operations of the latest drawing. The list is empty when the
    // section is drawn with lines only, as with fill style 2.
    std::vector<CanvasRecord> polygons() { return recording(ViewWindow::Pic)->records_of(CanvasOp::Polygon); }

private:
    State& st_;
};

class OptionsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 3 rows over X 0..20, 5 columns over Y 0..40; one layer from 0 up to a ground
        // at 10..30 (rising with Y), and the piezometric surface and sliding surface.
        st = test::make_plan_project(3, 5, 0, 20, 0, 40, 1, 1);
        // Surface 1 rises with the column: j = 1 gives 10 and j = 5 gives 10 + 5 * 4 = 30. Surface
        // 2 stays at 8 in every cell.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 5; ++j) {
                st->surface_elevation(i, j, 1) = 10.0f + 5.0f * static_cast<float>(j - 1);
                st->surface_elevation(i, j, 2) = 8;
            }
        // Default colours come first; later tests rely on them, such as layer 1 at "46888" and
        // layer 3 at "53728". The view settings after this line are what most tests expect to
        // load: exaggeration 1 shown as "1", angle 30, option 1.
        set_default_colours(*st);
        st->vertical_exaggeration = 1;
        st->isometry_angle = 30;
        st->section_fill_style = 0;
        st->current_section = 2;
        st->view_code = kViewLongitudinalSection;
        // The services get raw pointers to fixture members. TearDown clears them before the
        // members are destroyed.
        views = std::make_unique<DrawingViews>(*st);
        st->services.views = views.get();
        st->services.dialogs = &dialogs;
        st->services.main_window = &main;
        st->services.pointer = &pointer;
    }
    void TearDown() override {
        // Closing both windows through the registry means the next show builds a fresh window that
        // loads from the settings.
        if (auto* g = vek::windows().find<vek_graphops>()) g->close();
        if (auto* c = vek::windows().find<vek_cols>()) c->close();
        settle();
        // An empty string means every scripted question was asked as expected and none is left
        // over.
        EXPECT_EQ(dialogs.verify(), "");
        st->services = Services{};
    }

    vek_graphops& graphops() {
        // The registry opens the window for this state or returns the one already shown. The
        // settle lets it lay out and load its controls before the test touches them.
        vek_graphops& g = vek::windows().show<vek_graphops>(*st);
        settle();
        return g;
    }
    vek_cols& cols() {
        vek_cols& c = vek::windows().show<vek_cols>(*st);
        settle();
        return c;
    }

    std::unique_ptr<State> st;
    std::unique_ptr<DrawingViews> views;
    ScriptedDialogs dialogs;
    RecordedMainWindow main;
    RecordedPointer pointer;
};

// ---- graphics options ---------------------------------------------------------------------

TEST_F(OptionsWindowsTest, GraphicsOptionsLoadFromTheSettings) {
    // Non-default settings are stored before opening, so the checks show the window loaded them.
    st->vertical_exaggeration = 2.5f;
    st->isometry_angle = 30.4f;
    st->section_fill_style = 1;
    vek_graphops& g = graphops();
    save_screenshot(&g, window_names::kGraphOptions);
    EXPECT_EQ(g.windowTitle(), "Graphics Options");
    EXPECT_EQ(g.text1()->text(), "2.5");
    // The spinner holds the exaggeration in hundredths: 2.5 gives 250.
    EXPECT_EQ(g.vscroll1()->spin_value(), 250);
    // The option index is the fill style plus one, so style 1 checks option 2.
    EXPECT_TRUE(g.option(2)->isChecked());
    EXPECT_FALSE(g.option(1)->isChecked());
    EXPECT_EQ(g.option(2)->text(), "   Vertical Hatching");
    // Opening rounds the stored angle to whole degrees.
    EXPECT_EQ(st->isometry_angle, 30.0f);
    EXPECT_EQ(g.text2()->text(), "30");
    // The angle spinner holds whole degrees, so 30 gives 30.
    EXPECT_EQ(g.vscroll2()->spin_value(), 30);
    // The sample stands at 30 degrees: line 2 rises by half its length.
    const IsometrySample& s = g.picture1()->sample();
    EXPECT_NEAR(s.line2.y1 - s.line2.y2, 729.9315 / 2, 1e-3);
    // Streaming the name makes a failure say which control is absent.
    for (const char* name : {"Frame1", "Frame2", "Frame3", "Label1", "Label2", "Text1", "Text2", "VScroll1", "VScroll2",
                             "Option1", "Option2", "Option3", "Picture1", "Command1", "Command2", "Command3"})
        EXPECT_NE(g.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(OptionsWindowsTest, GraphicsOptionsOpenInTheMiddleOfTheScreen) {
    vek_graphops& g = graphops();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // 4335 x 5610 twips, 15 to a pixel; its middle within a pixel of the area's.
    EXPECT_EQ(g.size(), QSize(289, 374));
    // Centres are compared as doubles with a one-pixel tolerance. For example, a width of 289 puts
    // the middle at x + 144.5, which no whole-pixel position can match exactly.
    EXPECT_NEAR(g.x() + g.width() / 2.0, area.left() + area.width() / 2.0, 1.0);
    EXPECT_NEAR(g.y() + g.height() / 2.0, area.top() + area.height() / 2.0, 1.0);
}

TEST_F(OptionsWindowsTest, TypedExaggerationIsCappedAndRoundedOnEnter) {
    vek_graphops& g = graphops();
    focus(g.text1());
    backspaces(g.text1(), 5);
    type(g.text1(), "400");
    enter(g.text1());
    // 400 is above the cap, so the box and spinner both fall back to the largest value: 327.65, or
    // 32765 hundredths.
    EXPECT_EQ(g.text1()->text(), "327.65");
    EXPECT_EQ(g.vscroll1()->spin_value(), 32765);
    // At the largest spin value the bar's own value is at its minimum, so spin_value and value run
    // opposite ways.
    EXPECT_EQ(g.vscroll1()->value(), g.vscroll1()->minimum());  // the thumb at the top

    // Six backspaces clear the six characters of "327.65".
    backspaces(g.text1(), 6);
    type(g.text1(), "1.234");
    enter(g.text1());
    // 1.234 becomes 123.4 hundredths and is stored as 123. The box is then rewritten from the
    // spinner as "1.23".
    EXPECT_EQ(g.vscroll1()->spin_value(), 123);
    EXPECT_EQ(g.text1()->text(), "1.23");
    click(g.ok_button());
    // OK stores the committed value and closes the window.
    EXPECT_EQ(st->vertical_exaggeration, 1.23f);
    EXPECT_EQ(vek::windows().find<vek_graphops>(), nullptr);
}

TEST_F(OptionsWindowsTest, KeyFilterKeepsSignsLettersAndSecondPointsOut) {
    vek_graphops& g = graphops();
    focus(g.text1());
    backspaces(g.text1(), 5);
    type(g.text1(), "-1a.5.2e");
    // Tracing "-1a.5.2e": the minus, the 'a', the second point and the 'e' are refused, leaving 1,
    // the first point, 5 and 2.
    EXPECT_EQ(g.text1()->text(), "1.52");
}

TEST_F(OptionsWindowsTest, AngleCappedAtNinetyWhenLeavingTheBox) {
    vek_graphops& g = graphops();
    focus(g.text2());
    backspaces(g.text2(), 3);
    type(g.text2(), "95");
    focus(g.text1());  // leaving the box commits it
    // 95 is above the 90 cap, so box and spinner both show 90. The sample is redrawn at 90
    // degrees.
    EXPECT_EQ(g.text2()->text(), "90");
    EXPECT_EQ(g.vscroll2()->spin_value(), 90);
    const IsometrySample& s = g.picture1()->sample();
    EXPECT_NEAR(s.line2.x2, 600, 1e-3);  // straight up
    EXPECT_NEAR(s.line2.y2, 885 - 729.9315, 1e-3);
    EXPECT_NEAR(s.line3.x2, 600 - 268.3282, 1e-3);  // straight left
}

TEST_F(OptionsWindowsTest, AngleTextThatLeavesTheBarWhereItIsIsWhatOkStores) {
    vek_graphops& g = graphops();
    focus(g.text2());
    backspaces(g.text2(), 3);
    type(g.text2(), "30.2");
    enter(g.text2());
    // The box keeps the typed fraction, while the whole-degree spinner shows 30. Since the bar
    // does not move, the text is not rewritten from it.
    EXPECT_EQ(g.text2()->text(), "30.2");
    EXPECT_EQ(g.vscroll2()->spin_value(), 30);
    click(g.ok_button());
    // OK takes the angle from the box's text, not from the spinner, so 30.2 is stored.
    EXPECT_EQ(st->isometry_angle, 30.2f);
}

TEST_F(OptionsWindowsTest, UpArrowAddsATenth) {
    vek_graphops& g = graphops();
    // The fixture's exaggeration of 1 is the starting point for the arrow step below.
    ASSERT_EQ(g.text1()->text(), "1");
    click_up_arrow(g.vscroll1());
    // One arrow step adds 10 hundredths to the exaggeration: 100 becomes 110, shown as "1.1". On
    // the angle bar it adds one whole degree: 30 becomes 31.
    EXPECT_EQ(g.vscroll1()->spin_value(), 110);
    EXPECT_EQ(g.text1()->text(), "1.1");
    click_up_arrow(g.vscroll2());
    EXPECT_EQ(g.text2()->text(), "31");
}

TEST_F(OptionsWindowsTest, FillStyleIsStoredAtOnceAndCancelKeepsTheRest) {
    vek_graphops& g = graphops();
    click_option(g.option(2));
    // The fill style is written to the settings on the click itself, before OK.
    EXPECT_EQ(st->section_fill_style, 1);
    focus(g.text1());
    backspaces(g.text1(), 5);
    type(g.text1(), "5");
    enter(g.text1());
    click(g.cancel_button());
    // Cancel cannot undo the fill style already written. The typed exaggeration of 5 is dropped,
    // and no view is redrawn.
    EXPECT_EQ(st->section_fill_style, 1);
    EXPECT_EQ(st->vertical_exaggeration, 1.0f);
    EXPECT_TRUE(views->calls.empty());
    // The next opening starts afresh from the settings.
    vek_graphops& again = graphops();
    EXPECT_EQ(again.text1()->text(), "1");
    EXPECT_TRUE(again.option(2)->isChecked());
}

TEST_F(OptionsWindowsTest, DefaultAnsweredNoChangesNothingAndYesOnlyTheWindow) {
    st->vertical_exaggeration = 4;
    st->isometry_angle = 45;
    st->section_fill_style = 2;
    vek_graphops& g = graphops();
    dialogs.expect_question("Are you sure you want to default all values?", MessageButtons::YesNo, MessageAnswer::No,
                            MessageAnswer::No);
    click(g.default_button());
    // Answering No leaves every control as loaded from the settings of 4, 45 and style 2.
    EXPECT_EQ(g.text1()->text(), "4");
    EXPECT_EQ(g.text2()->text(), "45");
    EXPECT_TRUE(g.option(3)->isChecked());
    EXPECT_EQ(st->section_fill_style, 2);
    ASSERT_EQ(dialogs.verify(), "");
    // The question is shown without a title.
    EXPECT_EQ(dialogs.shown().back().title, "");

    dialogs.expect_message("Are you sure you want to default all values?", MessageButtons::YesNo, MessageAnswer::Yes);
    click(g.default_button());
    // Yes resets the controls to 1 (100 hundredths), 30 degrees and option 1.
    EXPECT_EQ(g.text1()->text(), "1");
    EXPECT_EQ(g.vscroll1()->spin_value(), 100);
    EXPECT_EQ(g.text2()->text(), "30");
    EXPECT_EQ(g.vscroll2()->spin_value(), 30);
    EXPECT_TRUE(g.option(1)->isChecked());
    EXPECT_EQ(st->section_fill_style, 0);        // at once, as a click
    EXPECT_EQ(st->vertical_exaggeration, 4.0f);  // the rest waits for OK
    // Cancel after the reset leaves the stored exaggeration and angle as they were.
    click(g.cancel_button());
    EXPECT_EQ(st->vertical_exaggeration, 4.0f);
    EXPECT_EQ(st->isometry_angle, 45.0f);
}

TEST_F(OptionsWindowsTest, EmptyBoxTakesBackItsSpinnerValue) {
    vek_graphops& g = graphops();
    focus(g.text1());
    backspaces(g.text1(), 5);
    // A lone point gives no number, so Enter refills the box from the spinner's 100 and shows "1".
    type(g.text1(), ".");
    enter(g.text1());
    EXPECT_EQ(g.text1()->text(), "1");
    EXPECT_EQ(g.vscroll1()->spin_value(), 100);
}

TEST_F(OptionsWindowsTest, ZeroExaggerationIsRefusedWithAMessage) {
    vek_graphops& g = graphops();
    focus(g.text1());
    backspaces(g.text1(), 5);
    type(g.text1(), "0");
    enter(g.text1());
    // The box and spinner accept 0; only OK checks it.
    EXPECT_EQ(g.vscroll1()->spin_value(), 0);
    // The message is scripted before the click because it is shown while OK's handler runs.
    dialogs.expect_message("The vertical exaggeration ratio must be greater than 0.");
    click(g.ok_button());
    EXPECT_EQ(st->vertical_exaggeration, 1.0f);
    EXPECT_NE(vek::windows().find<vek_graphops>(), nullptr);  // still open for a correction
    EXPECT_TRUE(views->calls.empty());
}

TEST_F(OptionsWindowsTest, OkRedrawsTheOpenSectionAtTheNewExaggeration) {
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    // One drawing at exaggeration 1 gives the reference data_height. Clearing calls afterwards
    // leaves only the redraw made by OK.
    views->draw_longitudinal_section();
    const float height_at_1 = st->data_height;
    ASSERT_GT(height_at_1, 0.0f);
    views->calls.clear();
    // keep_scale is set so the test can show that OK clears it.
    st->keep_scale = kTrue;

    vek_graphops& g = graphops();
    focus(g.text1());
    backspaces(g.text1(), 5);
    type(g.text1(), "3");
    enter(g.text1());
    click_option(g.option(3));  // lines only
    ASSERT_EQ(st->section_fill_style, 2);
    click(g.ok_button());

    // OK redraws exactly once, the longitudinal section named in the Pic caption.
    EXPECT_EQ(views->calls, std::vector<std::string>{"draw_longitudinal_section"});
    EXPECT_EQ(st->redraw_without_show, kFalse);
    EXPECT_EQ(st->keep_scale, kFalse);
    // Elevations 0..30 drawn three times as high; no filled layers.
    EXPECT_FLOAT_EQ(st->data_height, 3 * height_at_1);
    EXPECT_TRUE(views->polygons().empty());
}

TEST_F(OptionsWindowsTest, OkWithThePlanAndANewIsometryWindowDrawsTheGroundSurface) {
    views->set_window_caption(ViewWindow::Pic, "PLAN VIEW");
    views->set_window_caption(ViewWindow::Pic3, window_names::kIsometry);  // a window just made
    // With the plan in Pic and an isometry window present, OK sets isometry_surface to 1 and draws
    // that surface.
    st->isometry_surface = 0;
    vek_graphops& g = graphops();
    click(g.ok_button());
    EXPECT_EQ(views->calls, std::vector<std::string>{"draw_isometry 1"});
    EXPECT_EQ(st->isometry_surface, 1);
}

// ---- colour editor ------------------------------------------------------------------------

TEST_F(OptionsWindowsTest, ColourEditorLoadsTheColours) {
    // A changed slot shows that the boxes load from the stored text, not from the defaults.
    st->layer_colours(4) = "65280";
    vek_cols& c = cols();
    save_screenshot(&c, window_names::kColumns);
    EXPECT_EQ(c.windowTitle(), "Colour Editor");
    EXPECT_EQ(c.layer_box(1)->colour(), 46888u);
    EXPECT_EQ(c.layer_box(4)->colour(), 65280u);
    EXPECT_EQ(c.piezo_box(15)->colour(), 16748108u);
    EXPECT_EQ(c.sliding_surface_box()->colour(), 16711935u);
    EXPECT_EQ(c.selected_layer_box()->colour(), 255u);
    // Before any pick the chosen colour is white, and the blue bar starts at 5.
    EXPECT_EQ(c.chosen(), kWhite);
    EXPECT_EQ(c.blue_bar()->value(), 5);
    // Each of the 15 rows has its own copy of the three label arrays, named by array and index.
    for (int i = 1; i <= 15; ++i) {
        for (const char* array : {"Label3", "Label10", "Label9"})
            EXPECT_NE(c.findChild<QWidget*>(QString("%1(%2)").arg(array).arg(i)), nullptr) << array << i;
    }
    auto* label9 = c.findChild<QLabel*>("Label9(1)");
    ASSERT_NE(label9, nullptr);
    // Row numbers are shown with a leading space.
    EXPECT_EQ(label9->text(), " 1");
    EXPECT_EQ(c.findChild<QLabel*>("Label9(12)")->text(), " 12");
    // Rows follow one under the other.
    EXPECT_EQ(c.layer_box(2)->y(), c.layer_box(1)->y() + c.layer_box(1)->height());
}

TEST_F(OptionsWindowsTest, SamplerShowsTheBlueShareOfTheBar) {
    vek_cols& c = cols();
    ColourSampler* s = c.sampler();
    // At bar value 10 the blue share is 255: the top-right box is white, and the bottom-left box,
    // with no red or green, is pure blue.
    c.blue_bar()->setValue(10);
    settle();
    QImage img = s->grab().toImage();
    // Top right box: red 255, green 255, blue 255; bottom left: blue only.
    EXPECT_EQ(img.pixelColor(img.width() - 4, 3), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(3, img.height() - 4), QColor(0, 0, 255));
    // Bar value 0 takes blue out entirely, so the bottom-left box turns black.
    c.blue_bar()->setValue(0);
    settle();
    img = s->grab().toImage();
    EXPECT_EQ(img.pixelColor(3, img.height() - 4), QColor(0, 0, 0));
    // The middle of box (4, 6): red Int(102), green Int(153).
    const QPointF mid = s->pixel_at(QPointF(4 * 25.5, 6 * 25.5));
    EXPECT_EQ(img.pixelColor(mid.toPoint()), QColor(102, 153, 0));
}

TEST_F(OptionsWindowsTest, PickFollowsThePointerAndABoxStoresIt) {
    vek_cols& c = cols();
    ColourSampler* s = c.sampler();
    // Pixel (88, 50) of the 217-pixel sampler lies at x = -12.5 + 88 * 280 / 217,
    // y = 267.5 - 50 * 280 / 217 in its scale.
    ASSERT_EQ(s->width(), 217);
    ASSERT_EQ(s->height(), 217);
    // Worked through: x = -12.5 + 113.55 = 101.05 and y = 267.5 - 64.52 = 202.98, which floor to
    // red 101 and green 202. The bar's starting value of 5 gives blue 127.
    const double x = -12.5 + 88 * 280.0 / 217;
    const double y = 267.5 - 50 * 280.0 / 217;
    click_at(s, QPoint(88, 50), Qt::RightButton);  // any button picks
    const Colour expected = rgb_colour(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), 127);
    EXPECT_EQ(c.chosen(), expected);
    EXPECT_EQ(c.chosen_box()->colour(), expected);

    // Clicking a box paints it in the chosen colour, but only in the window; the settings change
    // on Save.
    click(c.layer_box(3));
    click(c.piezo_box(7));
    click(c.sliding_surface_box());
    EXPECT_EQ(c.layer_box(3)->colour(), expected);
    EXPECT_EQ(st->layer_colours(3), "53728");  // nothing stored yet

    // Here x is about -11.2 and y about 266.2. Both lie outside 0..255 and are held at its ends.
    click_at(s, QPoint(1, 1));  // the left margin: red 0, green held at 255
    EXPECT_EQ(c.chosen(), rgb_colour(0, 255, 127));
    // The selected-layer box takes the second pick, while the earlier boxes keep the first.
    click(c.selected_layer_box());

    click(c.save_button());
    const std::string t = colour_number_text(expected);
    // Save writes a layer colour to every 15th slot from the row's own slot: row 3 goes to 3, 18,
    // 33 and 48, and piezometric row 7 to 7, 22 and 37.
    for (int slot : {3, 18, 33, 48}) EXPECT_EQ(st->layer_colours(slot), t) << slot;
    for (int slot : {7, 22, 37}) EXPECT_EQ(st->piezo_colours(slot), t) << slot;
    EXPECT_EQ(st->colour_sliding_surface, t);
    EXPECT_EQ(st->colour_selected_layer, colour_number_text(rgb_colour(0, 255, 127)));
    // A row never clicked keeps its loaded colour, and Save closes the editor.
    EXPECT_EQ(st->layer_colours(1), "46888");
    EXPECT_EQ(vek::windows().find<vek_cols>(), nullptr);
}

TEST_F(OptionsWindowsTest, ABoxClickedBeforeAnyPickTurnsWhite) {
    vek_cols& c = cols();
    click(c.layer_box(1));
    // A box clicked before any pick takes the initial white.
    EXPECT_EQ(c.layer_box(1)->colour(), kWhite);
    click(c.cancel_button());
    EXPECT_EQ(st->layer_colours(1), "46888");  // Cancel stores nothing
}

TEST_F(OptionsWindowsTest, SaveRedrawsTheSectionInTheNewColour) {
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    vek_cols& c = cols();
    // With blue at 0, the pick below has only red and green.
    c.blue_bar()->setValue(0);
    settle();
    // The scale point is turned into a widget pixel so the click lands inside one box.
    click_at(c.sampler(), c.sampler()->pixel_at(QPointF(200.5, 30.5)).toPoint());
    const Colour picked = c.chosen();
    EXPECT_EQ(colour_blue(picked), 0);
    click(c.layer_box(1));
    click(c.save_button());
    EXPECT_EQ(views->calls, std::vector<std::string>{"draw_longitudinal_section"});
    const std::vector<CanvasRecord> polygons = views->polygons();
    ASSERT_FALSE(polygons.empty());
    // The redraw happens during Save, so the first filled polygon, layer 1, already carries the
    // picked colour.
    EXPECT_EQ(polygons.front().fill_colour, picked);  // layer 1 filled in its new colour
}

TEST_F(OptionsWindowsTest, RevertSetsTheDefaultsAtOnceAndCancelKeepsThem) {
    // Zeroed slots make the reverted defaults show.
    for (int k = 1; k <= 15; ++k) st->layer_colours(k) = "0";
    st->colour_sliding_surface = "0";
    vek_cols& c = cols();
    dialogs.expect_question("Are you sure you want to revert to default colours?", MessageButtons::YesNo,
                            MessageAnswer::No, MessageAnswer::No);
    // With No, the settings keep their zeros.
    click(c.revert_button());
    EXPECT_EQ(st->layer_colours(1), "0");
    ASSERT_EQ(dialogs.verify(), "");

    // A pick and a changed bar give the reverted window something visible to reset.
    click_at(c.sampler(), QPoint(100, 100));
    c.blue_bar()->setValue(9);
    dialogs.expect_message("Are you sure you want to revert to default colours?", MessageButtons::YesNo,
                           MessageAnswer::Yes);
    click(c.revert_button());
    // Yes writes the defaults to the settings at once, including slot 16, which is 15 after layer
    // 1 and holds the same colour.
    EXPECT_EQ(st->layer_colours(1), "46888");
    EXPECT_EQ(st->layer_colours(16), "46888");
    EXPECT_EQ(st->colour_sliding_surface, "16711935");
    // The editor found afterwards is open, with every box, the chosen colour and the bar reloaded.
    vek_cols* shown = vek::windows().find<vek_cols>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->layer_box(1)->colour(), 46888u);
    EXPECT_EQ(shown->chosen(), kWhite);  // every control afresh
    EXPECT_EQ(shown->blue_bar()->value(), 5);
    EXPECT_TRUE(views->calls.empty());  // no redraw until Save and Exit
    click(shown->cancel_button());
    // Cancel after a revert cannot undo it, because the defaults were already stored.
    EXPECT_EQ(st->layer_colours(1), "46888");
}

}  // namespace
}  // namespace vek
