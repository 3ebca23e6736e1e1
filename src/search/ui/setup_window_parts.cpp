/*
 * Implements the helpers the set-up windows share. The menu bar and content widgets are built at
 * load. Placement and front-keeping work on the window's frame from the registry, which may be an
 * MDI subwindow or a separate frame. The zoom helpers change the view box through EllipsoidZoom,
 * then call back to redraw. setup_record_shown, follow_setup_record, setup_window_active and
 * follow_when_active together let a window take in project changes without losing values the user
 * typed.
 */
#include "search/ui/setup_window_parts.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "platform/ui/window_registry.h"
#include "render/view_port.h"

namespace vek {

int setup_cell_of_name(const QString& name, int cells) {
    if (!name.startsWith("Label1(") || !name.endsWith(")")) return 0;
    bool ok = false;
    // "Label1(" is 7 characters, so mid(7, size - 8) is the text between the parentheses. For
    // "Label1(12)", size 10 gives mid(7, 2) = "12". Text that is not a number, or a value outside
    // 1..cells, yields 0.
    const int k = name.mid(7, name.size() - 8).toInt(&ok);
    return ok && k >= 1 && k <= cells ? k : 0;
}

CellTableConfig setup_table_config(std::function<QString&(int)> caption, int cells,
                                   std::function<void(int, const std::string&)> store) {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = cells;
    c.fields = 1;
    c.max_items = cells;
    c.scrolls = false;
    c.past_last = PastLast::Stop;
    c.keys = kFixedListKeys;
    c.item_count = [cells] { return cells; };
    c.text = [caption](int item, int) { return caption(item).toStdString(); };
    // The caption is updated before store sees the text, and every commit reports Stored.
    c.commit = [caption, store = std::move(store)](int item, int, const std::string& text) {
        caption(item) = QString::fromStdString(text);
        store(item, text);
        return CommitResult::Stored;
    };
    c.char_rule = [](int, int) { return CharRule::Numeric; };
    return c;
}

QMenuBar* make_setup_menu_bar(QWidget* window, QVBoxLayout* layout, const SetupMenuItems& items) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName("menu");
    bar->setNativeMenuBar(false);
    auto add = [&](const char* name, const char* text, const std::function<void()>& run) {
        QAction* a = bar->addAction(QString::fromLatin1(text));
        a->setObjectName(name);
        // Each trigger passes through gated() under the item's name, so the registry can hold back
        // a command. The wrapper holds its own copy of run.
        QObject::connect(a, &QAction::triggered, window, gated(window, name, [run] { run(); }));
        return a;
    };
    add(kSetupContinue, "&Continue", items.continue_clicked);
    // An empty std::function tests false, so Extremities is added only when it has something to
    // run.
    if (items.extremities) add(kSetupExtremities, "&Extremities", items.extremities);
    add(kSetupZoomIn, "Zoom &In", items.zoom_in)->setEnabled(false);
    add(kSetupZoomOut, "Zoom &Out", items.zoom_out);
    add(kSetupCancel, "Cance&l", items.cancel);
    add(kSetupHelp, "&Help", items.help);
    layout->setMenuBar(bar);
    return bar;
}

QWidget* make_setup_content(QWidget* parent, int width, int height) {
    auto* content = new QWidget(parent);
    content->setObjectName("content");
    content->setFixedSize(width, height);
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, kEditorBackground);
    content->setPalette(pal);
    return content;
}

QLabel* make_mesh_label(QWidget* content, const char* name, const QRect& geometry) {
    auto* mesh = new QLabel(content);
    mesh->setObjectName(name);
    QFont small = mesh->font();
    small.setItalic(true);
    small.setPointSizeF(7.5);
    mesh->setFont(small);
    mesh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mesh->setGeometry(geometry);
    return mesh;
}

void place_bottom_right(QWidget* window) {
    // Only a frame distinct from the window, inside a parent, is moved. Size is clamped at 0: with
    // an 800×600 area, a 300×200 frame goes to (500, 400); a frame larger than the area stays at
    // the left or top edge.
    if (QWidget* frame = windows().frame_of(window); frame && frame != window && frame->parentWidget()) {
        const QSize area = frame->parentWidget()->size();
        // Sizes the frame to its content before its width and height are read.
        frame->adjustSize();
        frame->move(std::max(0, area.width() - frame->width()), std::max(0, area.height() - frame->height()));
    }
}

void keep_setup_in_front(QWidget* window, CellTable& table) {
    QWidget* frame = windows().frame_of(window);
    // Inside an MDI area, activating the subwindow brings it forward; any other frame is raised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else if (frame) frame->raise();
    // Raising the picture took the focus for a moment, and the edit box dropped
    // its selection: the next key types over the whole value again.
    if (window->isVisible()) {
        // Focus and selection are reset only on a visible window.
        table.edit_box()->setFocus(Qt::OtherFocusReason);
        table.edit_box()->selectAll();
    }
}

void set_setup_zoom_items(const EllipsoidZoom& zoom, QAction* zoom_in, QAction* zoom_out) {
    zoom_out->setEnabled(zoom.can_zoom_out());
    zoom_in->setEnabled(zoom.can_zoom_in());
}

void setup_zoom_out(State& st, EllipsoidZoom& zoom, const std::function<void()>& redraw) {
    st.keep_scale = kTrue;
    // keep_scale is set either way. The view box moves only when zoom_out reports a step, but
    // redraw always runs.
    if (zoom.zoom_out()) set_view_box(st, zoom.box(zoom.level()));
    redraw();
}

void setup_zoom_in(State& st, EllipsoidZoom& zoom, const std::function<void()>& redraw) {
    st.keep_scale = kTrue;
    if (zoom.zoom_in()) set_view_box(st, zoom.box(zoom.level()));
    redraw();
    // Once no further zoom in is possible, keep_scale goes back to kFalse. Zoom out leaves it set.
    if (!zoom.can_zoom_in()) st.keep_scale = kFalse;
}

void keep_setup_uncovered(QWidget* window) {
    WindowRegistry& reg = windows();
    QWidget* frame = reg.frame_of(window);
    QWidget* main = reg.main_window();
    if (!frame || !frame->isVisible()) return;
    // Both rectangles are in global coordinates, to match the frame geometry of top-level windows.
    const QRect setup(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    const QRect room = main ? QRect(main->mapToGlobal(QPoint(0, 0)), main->size()) : QRect();
    constexpr int kGap = 8;
    for (QWidget* w : reg.loaded_windows()) {
        // Skips the set-up window itself, the main window, and child, hidden or modal widgets.
        if (w == window || w == main || !w->isWindow() || !w->isVisible() || w->isModal()) continue;
        const QRect over = w->frameGeometry();
        if (!over.intersects(setup)) continue;
        // For a set-up at left 400 and a 250-wide window over it, the target x is 400 - 250 - 8 =
        // 142. If 142 lies left of the main window, the window goes above instead: same x, top at
        // setup top - height - 8. In both cases the top is kept no higher than the main window's
        // top.
        QPoint to(setup.left() - over.width() - kGap, over.top());
        if (room.isValid() && to.x() < room.left()) to = QPoint(over.left(), setup.top() - over.height() - kGap);
        if (room.isValid()) to.setY(std::max(to.y(), room.top()));
        // Moves by the offset between the target and the frame's top-left, so the frame border
        // does not shift the result.
        w->move(w->pos() + (to - over.topLeft()));
    }
}

bool setup_window_active(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(windows().frame_of(window));
    // Without an MDI area, Qt's own active-window state decides.
    if (!sub || !sub->mdiArea()) return window->isActiveWindow();
    return sub->mdiArea()->activeSubWindow() == sub;
}

void follow_when_active(QWidget* window, std::function<void()> follow) {
    auto* sub = qobject_cast<QMdiSubWindow*>(windows().frame_of(window));
    if (!sub) return;
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                     [follow = std::move(follow)](Qt::WindowStates before, Qt::WindowStates now) {
                         // Fires only on the change into the active state, not on every state
                         // change while active.
                         if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) follow();
                     });
}

std::vector<float> setup_record_shown(int n, const std::function<float&(int)>& slot) {
    // Slot 0 stays 0, so indices match slot numbers 1..n.
    std::vector<float> shown(static_cast<std::size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) shown[static_cast<std::size_t>(i)] = slot(i);
    return shown;
}

void follow_setup_record(std::vector<float>& base, int n, const std::function<float&(int)>& slot,
                         const std::function<void()>& read_and_draw, const std::function<void()>& draw) {
    // The working copy is taken before read_and_draw overwrites the record with the project's
    // values.
    const std::vector<float> own = setup_record_shown(n, slot);
    // New slots get a base of 0, so a nonzero value already in such a slot counts as typed.
    base.resize(static_cast<std::size_t>(n) + 1, 0.0f);
    // The project's values now, as a window loaded now would show them.
    read_and_draw();
    const std::vector<float> now = setup_record_shown(n, slot);
    bool typed = false;
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // With base[2] = 5 and the project now at 9: if own[2] = 7, slot 2 gets 7 back; if own[2]
        // = 5, it keeps 9. Either way base[2] becomes 9.
        if (own[at] == base[at]) continue;
        slot(i) = own[at];
        typed = true;
    }
    if (typed) draw();
    // The new base is what the project showed before the user's values were put back.
    base = now;
}

}  // namespace vek
