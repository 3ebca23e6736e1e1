// One instance per window class: created on first use, unloaded when closed,
// created anew by the next use; the registry knows the loaded ones in order.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include <gtest/gtest.h>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"
#include "support/ui_events.h"

namespace vek {
namespace {

struct PlainWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kName = window_names::kHelp;
    PlainWindow() { ++made; }
    static inline int made = 0;
};

struct vek_pic : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::Drawing;
    static constexpr const char* kName = window_names::kSectionView;
};

struct VEK_MAT : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kMaterialEditor;
};

struct vek_start : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kName = window_names::kStart;
};

// A window that refuses to close while it is told to.
struct Stubborn : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kName = window_names::kErrors;
    bool refuse = true;
    void closeEvent(QCloseEvent* e) override {
        if (refuse) e->ignore();
        else e->accept();
    }
};

struct Third : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kReportChooser;
};

// Deleted windows go at the next turn of the event loop.
using test::settle;

TEST(WindowRegistry, OneInstanceCreatedOnFirstUse) {
    WindowRegistry reg;
    PlainWindow::made = 0;
    EXPECT_FALSE(reg.loaded<PlainWindow>());
    EXPECT_EQ(reg.find<PlainWindow>(), nullptr);
    PlainWindow& a = reg.the<PlainWindow>();
    PlainWindow& b = reg.the<PlainWindow>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(PlainWindow::made, 1);
    EXPECT_TRUE(reg.loaded<PlainWindow>());
    EXPECT_FALSE(a.isVisible());  // loading does not show it
    reg.the<vek_start>();
    reg.the<Stubborn>();
    EXPECT_EQ(reg.loaded_names(), QStringList({window_names::kHelp, window_names::kStart, window_names::kErrors}));
    reg.find<Stubborn>()->refuse = false;
}

TEST(WindowRegistry, UnloadedWhenClosedAndCreatedAgain) {
    WindowRegistry reg;
    PlainWindow::made = 0;
    QPointer<PlainWindow> first = &reg.the<PlainWindow>();
    first->show();
    EXPECT_TRUE(reg.unload<PlainWindow>());
    EXPECT_FALSE(reg.loaded<PlainWindow>());
    settle();
    EXPECT_TRUE(first.isNull());  // deleted
    PlainWindow& second = reg.the<PlainWindow>();
    EXPECT_EQ(PlainWindow::made, 2);
    EXPECT_TRUE(reg.loaded<PlainWindow>());

    // The user closes it: unloaded at once, gone after the event loop turns.
    QPointer<PlainWindow> s = &second;
    second.show();
    ASSERT_TRUE(second.close());
    EXPECT_FALSE(reg.loaded<PlainWindow>());
    settle();
    EXPECT_TRUE(s.isNull());
    EXPECT_TRUE(reg.loaded_windows().isEmpty());
    reg.the<PlainWindow>();
    EXPECT_EQ(PlainWindow::made, 3);
}

TEST(WindowRegistry, AWindowMayRefuseToClose) {
    WindowRegistry reg;
    Stubborn& w = reg.the<Stubborn>();
    w.show();
    EXPECT_FALSE(reg.unload<Stubborn>());
    EXPECT_TRUE(reg.loaded<Stubborn>());
    EXPECT_FALSE(w.close());  // by the user
    settle();
    EXPECT_TRUE(reg.loaded<Stubborn>());
    EXPECT_EQ(&reg.the<Stubborn>(), &w);
    // Hidden later for another reason, it is still loaded.
    w.hide();
    EXPECT_TRUE(reg.loaded<Stubborn>());
    w.refuse = false;
    EXPECT_TRUE(reg.unload(window_names::kErrors));
    EXPECT_FALSE(reg.loaded<Stubborn>());
}

TEST(WindowRegistry, ChildrenOfTheMdiMainWindow) {
    MdiMainWindow main;
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    WindowRegistry reg;
    reg.set_main_window(&main);

    vek_pic& pic = reg.the<vek_pic>();
    VEK_MAT& mat = reg.the<VEK_MAT>();
    vek_start& start = reg.the<vek_start>();
    EXPECT_EQ(main.mdi_area()->subWindowList().size(), 2);

    // The drawing window: frameless, over the whole client area.
    auto* pic_frame = qobject_cast<QMdiSubWindow*>(reg.frame_of(&pic));
    ASSERT_NE(pic_frame, nullptr);
    EXPECT_TRUE(pic_frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(pic_frame->size(), main.mdi_area()->viewport()->size());
    EXPECT_EQ(pic_frame->pos(), QPoint(0, 0));
    EXPECT_EQ(pic.objectName(), window_names::kSectionView);

    // A data-entry window keeps its frame.
    auto* mat_frame = qobject_cast<QMdiSubWindow*>(reg.frame_of(&mat));
    ASSERT_NE(mat_frame, nullptr);
    EXPECT_FALSE(mat_frame->windowFlags() & Qt::FramelessWindowHint);

    // A window of its own, owned by the main window.
    EXPECT_TRUE(start.isWindow());
    EXPECT_EQ(start.parentWidget(), &main);

    pic_frame->show();
    QApplication::processEvents();
    EXPECT_EQ(pic_frame->geometry(), QRect(QPoint(0, 0), main.mdi_area()->viewport()->size()));
    EXPECT_TRUE(reg.unload(window_names::kSectionView));
    settle();
    EXPECT_EQ(main.mdi_area()->subWindowList().size(), 1);
    EXPECT_EQ(reg.loaded_names(), QStringList({window_names::kMaterialEditor, window_names::kStart}));

    // Loaded again by the next use, last in the order.
    reg.the<vek_pic>();
    EXPECT_EQ(reg.loaded_names(),
              QStringList({window_names::kMaterialEditor, window_names::kStart, window_names::kSectionView}));
    EXPECT_TRUE(reg.unload_all_except(reg.find<vek_start>()));
    EXPECT_EQ(reg.loaded_names(), QStringList({window_names::kStart}));
    settle();
}

// A window that loads itself, opened as a menu item opens it: framed and placed
// as it declares, shown, loaded once; opened again while open, only shown.
struct Opened : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr const char* kName = window_names::kPrintPreview;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed, 30, 40};
    explicit Opened(int& loads) : loads_(loads) { setFixedSize(200, 100); }
    void load() {
        ++loads_;
        visible_at_load = isVisible();
    }
    void reopened() { ++reopens; }
    void opened() { ++openings; }
    int& loads_;
    bool visible_at_load = false;
    int reopens = 0, openings = 0;
};

// A window of its own, shown only once it is loaded.
struct OpenedAlone : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kName = window_names::kPlot;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::OwnWindow, 0, 0,
                                                WindowPlacement::Show::AfterLoad};
    void load() { visible_at_load = isVisible(); }
    bool visible_at_load = true;
};

TEST(WindowRegistry, OpenMakesPlacesShowsAndLoadsOnceAndShowsTheOpenOne) {
    MdiMainWindow main;
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    WindowRegistry reg;
    reg.set_main_window(&main);

    int loads = 0;
    Opened& w = reg.open<Opened>(loads);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(w.visible_at_load);  // shown before its load
    EXPECT_EQ(w.openings, 1);
    EXPECT_EQ(w.reopens, 0);
    auto* frame = qobject_cast<QMdiSubWindow*>(reg.frame_of(&w));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(30, 40));
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());  // of its own fixed size
    EXPECT_EQ(main.mdi_area()->activeSubWindow(), frame);

    // Opened again while open: the same window, not loaded again, in front.
    frame->hide();
    Opened& again = reg.open<Opened>(loads);
    EXPECT_EQ(&again, &w);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.reopens, 1);
    EXPECT_EQ(w.openings, 2);
    EXPECT_TRUE(frame->isVisible());

    // Closed, the next opening makes and loads it anew.
    EXPECT_TRUE(reg.unload<Opened>());
    settle();
    Opened& fresh = reg.open<Opened>(loads);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(fresh.reopens, 0);

    OpenedAlone& alone = reg.open<OpenedAlone>();
    EXPECT_FALSE(alone.visible_at_load);
    EXPECT_TRUE(alone.isVisible());
    EXPECT_TRUE(alone.isWindow());
    EXPECT_EQ(reg.bring_to_front<OpenedAlone>(), &alone);
    EXPECT_TRUE(reg.unload_all_except());
    settle();
    EXPECT_EQ(reg.bring_to_front<OpenedAlone>(), nullptr);
}

// The child window that was active when the main window went out of use (a
// dialog, a window of its own) is active and in front again when the main window
// comes back, whatever child the client area picks by itself; and a window that
// closes hands the front back to the one active before it.
TEST(WindowRegistry, TheMainWindowComesBackToItsActiveChild) {
    MdiMainWindow main;
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    WindowRegistry reg;
    reg.set_main_window(&main);
    QMdiArea* area = main.mdi_area();
    auto front = [area] { return area->subWindowList(QMdiArea::StackingOrder).last(); };

    QWidget* pic = &reg.show<vek_pic>();
    QWidget* mat = &reg.show<VEK_MAT>();
    settle();
    QMdiSubWindow* mat_frame = qobject_cast<QMdiSubWindow*>(reg.frame_of(mat));
    QMdiSubWindow* pic_frame = qobject_cast<QMdiSubWindow*>(reg.frame_of(pic));
    ASSERT_EQ(area->activeSubWindow(), mat_frame);

    // Out of use, and back; on its way back the area makes the drawing active.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&main, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &activate);
    area->setActiveSubWindow(pic_frame);
    settle();
    EXPECT_EQ(area->activeSubWindow(), mat_frame);
    EXPECT_EQ(front(), mat_frame);

    // A window the program made active meanwhile is the one to come back to.
    QApplication::sendEvent(&main, &deactivate);
    area->setActiveSubWindow(pic_frame);
    QApplication::sendEvent(&main, &activate);
    settle();
    EXPECT_EQ(area->activeSubWindow(), pic_frame);

    // Closing the active window returns to the one active before it.
    reg.bring_to_front(mat);
    reg.show<Third>();
    settle();
    reg.unload<Third>();
    settle();
    EXPECT_EQ(area->activeSubWindow(), mat_frame);
    reg.unload_all_except();
    settle();
}

// A window closed hands the front to the window active before it, never to the
// drawing behind them while another window is open: closed while the main window
// is in use, or while it is out of use (behind a message or a window of its own)
// and the main window then comes back.
TEST(WindowRegistry, AWindowClosedHandsTheFrontToTheOneActiveBefore) {
    MdiMainWindow main;
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    WindowRegistry reg;
    reg.set_main_window(&main);
    QMdiArea* area = main.mdi_area();
    auto front = [area]() -> QMdiSubWindow* {
        const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            if ((*it)->isVisible()) return *it;
        return nullptr;
    };
    struct Case {
        const char* name;
        bool drawing_shown_last;  // the drawing brought to the front after the others opened
        bool main_out_of_use;     // the close happens behind a message
    };
    const std::vector<Case> cases = {
        {"closed in use", false, false},
        {"closed behind a message", false, true},
        {"drawing redrawn, closed in use", true, false},
        {"drawing redrawn, closed behind a message", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg.show<vek_pic>();
        QWidget* mat = &reg.show<VEK_MAT>();
        QWidget* third = &reg.show<Third>();
        settle();
        if (c.drawing_shown_last) {
            reg.bring_to_front<vek_pic>();
            reg.bring_to_front(third);
            settle();
        }
        QEvent deactivate(QEvent::WindowDeactivate);
        QEvent activate(QEvent::WindowActivate);
        if (c.main_out_of_use) QApplication::sendEvent(&main, &deactivate);
        reg.unload(third);
        if (c.drawing_shown_last) reg.bring_to_front<vek_pic>();  // redrawn as the window closes
        if (c.main_out_of_use) QApplication::sendEvent(&main, &activate);
        settle();
        EXPECT_EQ(area->activeSubWindow(), reg.frame_of(mat));
        EXPECT_EQ(front(), reg.frame_of(mat));
        reg.unload_all_except();
        settle();
    }
}

// ---- what a window shows, and following the project -----------------------------------

struct WithoutShows : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr const char* kName = window_names::kHelp;
};
// A window of the forces' holder that states it shows something else.
struct ShowsOtherThanTheInventory : QWidget {
    static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
    static constexpr WindowShows kShows = shows(kPartPlanes);
    static constexpr const char* kName = window_names::kExternalForces;
    void follow() {}
};
// One that keeps the forces it shows, without following the project.
struct KeepsWithoutFollowing : QWidget {
    static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
    static constexpr WindowShows kShows = shows(kPartForces);
    static constexpr const char* kName = window_names::kExternalForces;
};
// A window that holds nothing and says it keeps what it shows.
struct HoldsNothingKeepsSomething : QWidget {
    static constexpr WindowHolds kHolds = holds_nothing("a window of the test");
    static constexpr WindowShows kShows = shows(kPartForces);
    static constexpr const char* kName = window_names::kHelp;
    void follow() {}
};

// What the registry's the<W>() asks of a class before it compiles (its static
// assertions): each of these would not be made.
static_assert(!StatesWhatItShows<WithoutShows>);
static_assert(StatesWhatItShows<PlainWindow>);
static_assert(!shows_as_the_inventory_says<ShowsOtherThanTheInventory>());
static_assert(!shows_as_the_inventory_says<HoldsNothingKeepsSomething>());
static_assert(shows_as_the_inventory_says<PlainWindow>());
static_assert(!FollowsWhatItKeeps<KeepsWithoutFollowing>);
static_assert(FollowsWhatItKeeps<PlainWindow>);

struct ForcesWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
    static constexpr WindowShows kShows = shows(kPartForces);
    static constexpr const char* kName = window_names::kExternalForces;
    void load() {}
    void follow() { ++follows; }
    int follows = 0;
};
struct CrackWindow : QWidget {
    static constexpr WindowHolds kHolds = holds_copy(Holder::TensionCrack);
    static constexpr WindowShows kShows = shows(kPartCrack);
    static constexpr const char* kName = window_names::kTensionCrack;
    void load() {}
    void follow() { ++follows; }
    int follows = 0;
};

// A watcher that counts the commands it is told of and names the parts a
// command changed.
struct CountingWatcher : MdiMainWindow, WindowWatcher {
    void window_loaded(const QString&, const WindowHolds&) override {}
    void window_closed(const QString&, const WindowHolds&) override {}
    std::uint32_t project() const override { return generation; }
    bool command_allowed(const QString&, const QString&, const WindowHolds&, std::uint32_t) override { return true; }
    void command_begun(const QString&, const QString&) override {}
    void command_done(const QString&, const QString&) override {}
    void command_begins() override { ++begun; }
    void command_ends() override {
        ++ended;
        windows().follow(changed);
    }
    std::uint32_t generation = 1;
    Parts changed = 0;
    int begun = 0, ended = 0;
};

// At the end of a command (the outermost of those run one inside another) the
// open windows that show a part it changed follow the project, and no other;
// a window opened again from its menu follows; a window loaded on a project
// since replaced follows nothing of the new one.
TEST(WindowRegistry, TheWindowsThatShowWhatACommandChangedFollowTheProject) {
    WindowRegistry reg;
    install_window_registry(&reg);
    CountingWatcher main;
    reg.set_main_window(&main);  // as a watcher, now that it is one
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    ForcesWindow& forces = reg.open<ForcesWindow>();
    CrackWindow& crack = reg.open<CrackWindow>();
    EXPECT_EQ(reg.shows_of(&forces)->parts, kPartForces);
    EXPECT_EQ(forces.follows, 0);

    main.changed = kPartForces | kPartGrid;
    {
        const RunningCommand outer(reg);
        const RunningCommand inner(reg);
    }
    EXPECT_EQ(main.begun, 1);
    EXPECT_EQ(main.ended, 1);
    EXPECT_EQ(forces.follows, 1);
    EXPECT_EQ(crack.follows, 0);

    // A window's command through the gate is a command too.
    main.changed = kPartCrack;
    gated(&forces, "continue", [] {})();
    EXPECT_EQ(main.ended, 2);
    EXPECT_EQ(forces.follows, 1);
    EXPECT_EQ(crack.follows, 1);

    // Opened again from its menu: the open one follows.
    EXPECT_EQ(&reg.open<ForcesWindow>(), &forces);
    EXPECT_EQ(forces.follows, 2);

    // The project replaced: the windows kept from the old one follow nothing.
    main.generation = 2;
    main.changed = kAllParts;
    { const RunningCommand command(reg); }
    EXPECT_EQ(forces.follows, 2);
    EXPECT_EQ(crack.follows, 1);

    reg.unload_all_except();
    settle();
    install_window_registry(nullptr);
}

TEST(WindowRegistry, TheProgramWideRegistry) {
    WindowRegistry mine;
    install_window_registry(&mine);
    EXPECT_EQ(&windows(), &mine);
    vek_start& s = the<vek_start>();
    EXPECT_EQ(mine.find<vek_start>(), &s);
    install_window_registry(nullptr);
}

}  // namespace
}  // namespace vek
