// The title and start windows as a user meets them: the title shown on the main
// window's first activation only, dismissed by a key or by a click on its picture
// (not on a label), then each button of the start window and its close box.
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/main_window_port.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "shell/start_actions.h"
#include "shell/ui/startup_windows.h"
#include "shell/ui/title_artwork.h"
#include "shell/ui/vek_start.h"
#include "shell/ui/vek_title.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;

// Counts the visible top-level widgets whose objectName is name; a hidden window counts as zero,
// so the count checks both duplicates and dismissal.
int windows_named(const char* name) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) ++n;
    return n;
}

// The main window's side of the start window, recorded.
struct RecordedStartActions : StartActions {
    // Counts each action the start window asks of the main window. When st is set, new_project
    // also records pending_action at the moment of the call, so the tests can check it was set
    // beforehand.
    int new_project_calls = 0, open_calls = 0, other_calls = 0;
    std::int16_t pending_action_seen = -1;
    State* st = nullptr;
    void new_project() override {
        ++new_project_calls;
        if (st) pending_action_seen = st->pending_action;
    }
    void open_existing() override { ++open_calls; }
    void other() override { ++other_calls; }
};

QColor pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

class StartupTest : public ::testing::Test {
protected:
    // The main window is shown at a fixed geometry so that the title's centring can be worked out
    // from it. actions.st is wired up before StartupWindows is built, so the first call is already
    // recorded.
    void SetUp() override {
        st = std::make_unique<State>();
        main = std::make_unique<QMainWindow>();
        main->setGeometry(100, 80, 1024, 768);
        main->show();
        actions.st = st.get();
        // The menus that need a data set are disabled at start-up.
        st->services.main_window = &main_port;
        // The data menus are disabled before the start-up windows exist, as at program start;
        // StartButton later checks that none of the actions turned them back on.
        main_port.set_data_menus_enabled(false);
        windows = std::make_unique<StartupWindows>(*st, main.get(), actions);
    }
    // The windows are reset first, and then any title or start window still open is closed by
    // name. settle then processes the close events, so no window carries over into the next test.
    void TearDown() override {
        windows.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window_names::kTitle || w->objectName() == window_names::kStart) w->close();
        settle();
    }

    // Activation, then the title dismissed by a key: the start window is up.
    vek_start* reach_start_window() {
        // The title exists only after an activation; a space key dismisses it, and settle lets the
        // start window appear before it is returned.
        windows->main_window_activated();
        key_click(windows->title(), Qt::Key_Space, " ");
        settle();
        return windows->start();
    }

    std::unique_ptr<State> st;
    std::unique_ptr<QMainWindow> main;
    RecordedMainWindow main_port;
    RecordedStartActions actions;
    std::unique_ptr<StartupWindows> windows;
};

// title_shown goes from 0 to 1 on the first activation. A second activation while the title is up
// does not add another title. After dismissal, a further activation shows none and title() returns
// null.
TEST_F(StartupTest, TitleShownOnTheFirstActivationOnly) {
    EXPECT_EQ(st->title_shown, 0);
    windows->main_window_activated();
    ASSERT_NE(windows->title(), nullptr);
    EXPECT_TRUE(windows->title()->isVisible());
    EXPECT_EQ(st->title_shown, 1);

    windows->main_window_activated();  // again, e.g. after a dialog closed
    settle();
    EXPECT_EQ(windows_named(window_names::kTitle), 1);

    key_click(windows->title(), Qt::Key_Space, " ");
    settle();
    windows->main_window_activated();
    settle();
    EXPECT_EQ(windows_named(window_names::kTitle), 0);
    EXPECT_EQ(windows->title(), nullptr);
}

TEST_F(StartupTest, TitleLayout) {
    windows->main_window_activated();
    VEK_Title* title = windows->title();
    ASSERT_NE(title, nullptr);
    // 10470 by 8475 twips, no border or caption bar, not a child of the main window.
    EXPECT_EQ(title->size(), QSize(698, 565));
    EXPECT_TRUE(title->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(title->isWindow());
    EXPECT_EQ(title->parentWidget(), nullptr);
    // Centred on the main window.
    const QRect m = main->frameGeometry();
    // Centred on the frame geometry, including decorations: with a frame 1024 wide and 768 high, x
    // is its left + 163 and y is its top + 101.
    EXPECT_EQ(title->pos(), QPoint(m.left() + (m.width() - 698) / 2, m.top() + (m.height() - 565) / 2));

    // The boxes of the layout (in pixels of 15 twips); a box grows, still centred,
    // only when the system's stand-in for Times New Roman is larger than it.
    struct LabelCase {
        QLabel* label;
        const char* text;
        QColor colour;
        double points;
        bool bold;
        int top, width, height;
    };
    const LabelCase labels[] = {
        {title->label1(), "BREVA-W", QColor(255, 0, 0), 48, true, 152, 313, 73},
        {title->label2(), "Version 1, Release 3, August, 2006", QColor(0, 0, 255), 14.25, false, 272, 375, 25},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(c.label->palette().color(QPalette::Window), QColor(0, 255, 255));
        EXPECT_DOUBLE_EQ(c.label->font().pointSizeF(), c.points);
        EXPECT_EQ(c.label->font().bold(), c.bold);
        EXPECT_EQ(c.label->font().families().value(0), "Times New Roman");
        EXPECT_TRUE(c.label->alignment() & Qt::AlignHCenter);
        const QRect g = c.label->geometry();
        const QFontMetrics fm(c.label->font());
        EXPECT_EQ(g.top(), c.top);
        // A box is the larger of its laid-out width and the text's advance plus 4. For example, if
        // "BREVA-W" measured 320 pixels, the box would be 324 wide, with left (698 - 324) / 2 =
        // 187.
        EXPECT_EQ(g.width(), std::max(c.width, fm.horizontalAdvance(c.text) + 4));
        EXPECT_EQ(g.height(), std::max(c.height, fm.height()));
        EXPECT_EQ(g.left(), (698 - g.width()) / 2);
    }
    // The picture covers the window, behind the labels.
    EXPECT_EQ(title->image1()->geometry(), QRect(0, 0, 698, 565));
    // image1 is the first child, which puts it below the labels, since Qt paints later siblings on
    // top.
    EXPECT_EQ(title->children().indexOf(title->image1()), 0);
}

TEST_F(StartupTest, TitlePictureIsASlopeUnderACyanSky) {
    windows->main_window_activated();
    const QImage shot = windows->title()->grab().toImage();
    test::keep_screenshot(shot, "vek_title");
    ASSERT_EQ(shot.size(), QSize(698, 565));
    // Sky in the top corners, ground in the bottom ones.
    EXPECT_EQ(pixel(shot, 3, 3), QColor(0, 255, 255));
    EXPECT_EQ(pixel(shot, 694, 3), QColor(0, 255, 255));
    EXPECT_NE(pixel(shot, 3, 560), QColor(0, 255, 255));
    EXPECT_NE(pixel(shot, 694, 560), QColor(0, 255, 255));
    // The red title letters stand on the label's cyan.
    int red = 0;
    // The scan covers about the nominal box of label1, rows 152 to 224 and columns from about its
    // centred left of 192 across its 313 pixels. The colour bounds allow for anti-aliased edges.
    for (int y = 152; y < 225; ++y)
        for (int x = 193; x < 506; ++x) {
            const QColor c = pixel(shot, x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    EXPECT_GT(red, 500);
    // The sliding surface: red pixels in the lower half of the artwork.
    const QImage art = title_artwork_image();
    ASSERT_EQ(art.size(), QSize(600, 669));
    int arc = 0;
    for (int y = 335; y < 669; ++y)
        for (int x = 0; x < 600; ++x) {
            const QColor c = pixel(art, x, y);
            if (c.red() > 200 && c.green() < 40 && c.blue() < 40) ++arc;
        }
    EXPECT_GT(arc, 300);
}

// How the title is dismissed in one case; key and text are used only for Key, and a click always
// goes to the same point on the picture.
struct DismissCase {
    const char* name;
    enum { Key, ClickPicture } how;
    int key;
    const char* text;
};

// Makes gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const DismissCase& c, std::ostream* os) { *os << c.name; }

class TitleDismissed : public StartupTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(TitleDismissed, OpensTheStartWindow) {
    const DismissCase& c = GetParam();
    windows->main_window_activated();
    VEK_Title* title = windows->title();
    ASSERT_NE(title, nullptr);
    if (c.how == DismissCase::Key) {
        key_click(title, c.key, c.text);
    } else {
        // The point (60, 500) is on the picture in its lower left, clear of both labels, which end
        // at row 297 (272 + 25).
        mouse_click(title->image1(), QPoint(60, 500));
    }
    settle();
    EXPECT_EQ(windows->title(), nullptr);
    EXPECT_EQ(windows_named(window_names::kTitle), 0);
    ASSERT_NE(windows->start(), nullptr);
    EXPECT_TRUE(windows->start()->isVisible());
    EXPECT_EQ(windows_named(window_names::kStart), 1);
    // Nothing is asked of the main window yet.
    EXPECT_EQ(actions.new_project_calls + actions.open_calls + actions.other_calls, 0);
}

// Shift on its own and Escape, both with empty text, count as keys that dismiss, like a letter.
INSTANTIATE_TEST_SUITE_P(Ways, TitleDismissed,
                         ::testing::Values(DismissCase{"letter_key", DismissCase::Key, Qt::Key_A, "a"},
                                           DismissCase{"escape_key", DismissCase::Key, Qt::Key_Escape, ""},
                                           DismissCase{"shift_alone", DismissCase::Key, Qt::Key_Shift, ""},
                                           DismissCase{"click_on_picture", DismissCase::ClickPicture, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click lands on the label widget rather than on image1, and the title stays up with no start
// window.
TEST_F(StartupTest, ClickOnALabelDoesNothing) {
    windows->main_window_activated();
    VEK_Title* title = windows->title();
    mouse_click(title->label1(), QPoint(20, 20));
    mouse_click(title->label2(), QPoint(20, 10));
    settle();
    EXPECT_EQ(windows->title(), title);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(windows->start(), nullptr);
}

// Both events are delivered before any settle, and the second one still does not open another
// start window.
TEST_F(StartupTest, KeyAndClickTogetherOpenOneStartWindow) {
    windows->main_window_activated();
    VEK_Title* title = windows->title();
    key_click(title, Qt::Key_A, "a");
    mouse_click(title->image1(), QPoint(60, 500));
    settle();
    EXPECT_EQ(windows_named(window_names::kStart), 1);
}

TEST_F(StartupTest, StartWindowLayout) {
    vek_start* start = reach_start_window();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->windowTitle(), "VEK Start");
    EXPECT_EQ(start->size(), QSize(210, 167));
    EXPECT_EQ(start->palette().color(QPalette::Window), QColor(0, 255, 255));
    // Unlike the title, the start window is centred on the primary screen's available area, not on
    // the main window.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(start->pos(),
              QPoint(screen.left() + (screen.width() - 210) / 2, screen.top() + (screen.height() - 167) / 2));
    struct ButtonCase {
        QPushButton* button;
        const char* name;
        const char* caption;
        int top;
    };
    const ButtonCase buttons[] = {{start->command1(), "Command1", "Create a New File", 16},
                                  {start->command2(), "Command2", "Open an Existing File", 64},
                                  {start->command3(), "Command3", "Other", 112}};
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.button->objectName(), b.name);
        EXPECT_EQ(b.button->text(), b.caption);
        // All three buttons share x 24 and size 161 by 33, with their tops 48 pixels apart.
        EXPECT_EQ(b.button->geometry(), QRect(24, b.top, 161, 33));
        EXPECT_DOUBLE_EQ(b.button->font().pointSizeF(), 9.75);
    }
    EXPECT_EQ(start->command3()->toolTip(), "Enable Menu");
    test::keep_screenshot(start->grab(), window_names::kStart);
}

// The expected call counts for each start action and the pending_action after one button or the
// close box. This type is at namespace scope, separate from the ButtonCase local to
// StartWindowLayout.
struct ButtonCase {
    const char* name;
    int button;  // 1..3, or 0 for the window's close box
    int new_project, open, other;
    std::int16_t pending_action;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class StartButton : public StartupTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StartButton, UnloadsTheWindowThenActs) {
    const ButtonCase& c = GetParam();
    vek_start* start = reach_start_window();
    ASSERT_NE(start, nullptr);
    switch (c.button) {
    case 1: start->command1()->click(); break;
    case 2: start->command2()->click(); break;
    case 3: start->command3()->click(); break;
    // Button 0 closes the window through its close box; the cases expect this to act as Other.
    default: start->close(); break;
    }
    settle();
    EXPECT_EQ(windows->start(), nullptr);
    EXPECT_EQ(windows_named(window_names::kStart), 0);
    EXPECT_EQ(actions.new_project_calls, c.new_project);
    EXPECT_EQ(actions.open_calls, c.open);
    EXPECT_EQ(actions.other_calls, c.other);
    // Only Create a New File changes pending_action; the other cases expect the fresh State's 0 to
    // be untouched.
    EXPECT_EQ(st->pending_action, c.pending_action);
    if (c.new_project) {
        EXPECT_EQ(actions.pending_action_seen, kPendingNewDataSet);  // set before the chain starts
    }
    // Only the main window is left, its data menus as start-up left them.
    EXPECT_FALSE(main_port.data_menus_enabled);
    EXPECT_EQ(windows_named(window_names::kTitle), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, StartButton,
                         ::testing::Values(ButtonCase{"create_a_new_file", 1, 1, 0, 0, 2},
                                           ButtonCase{"open_an_existing_file", 2, 0, 1, 0, 0},
                                           ButtonCase{"other", 3, 0, 0, 1, 0},
                                           ButtonCase{"close_box_as_other", 0, 0, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// take_first_activation returns true once per State and false after that. start_new_file
// overwrites the earlier pending_action of 7 before it calls new_project, which then sees
// kPendingNewDataSet.
TEST(StartActions, FirstActivationOnceAndNewFileSetsTheChainCode) {
    auto st = std::make_unique<State>();
    EXPECT_TRUE(take_first_activation(*st));
    EXPECT_FALSE(take_first_activation(*st));
    EXPECT_FALSE(take_first_activation(*st));
    RecordedStartActions actions;
    actions.st = st.get();
    st->pending_action = 7;
    start_new_file(*st, actions);
    EXPECT_EQ(actions.pending_action_seen, kPendingNewDataSet);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
}

}  // namespace
}  // namespace vek
