#include "shell/ui/vek_amain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <utility>

#include "model/project_holds.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/window_look.h"
#include "render/ui/drawing_window.h"
#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"
#include "search/search_progress.h"
#include "shell/main_commands.h"
#include "shell/ui/command_gate.h"
#include "shell/ui/main_menu_bar.h"
#include "shell/ui/startup_windows.h"
#include "shell/ui/window_menu.h"

namespace vek {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const char* const kControlWindowMissing =
    "The Control Parameters window is not part of this version of the program: the new project keeps its "
    "default values.";

}  // namespace

vek_AMain::vek_AMain(State& st, QWidget* parent) : MdiMainWindow(parent), st_(st) {
    setObjectName("vek_AMain");
    setWindowTitle("BREVA-W");
    mdi_area()->setObjectName("mdi_area");
    mdi_area()->setBackground(Qt::white);
    startup_ = std::make_unique<StartupWindows>(st_, this, *this);
    end_program_ = [] { QCoreApplication::exit(0); };
    gate_ = std::make_unique<CommandGate>(st_, static_cast<CommandHost&>(*this));
    menu_bar_ = new MainMenuBar(
        menuBar(), [this](const QString& item) { run_menu_command(item); }, this);
    connect(menu(cmd::kGraphicsMenu), &QMenu::aboutToShow, this, &vek_AMain::rebuild_surface_menus);
    window_menu_ = new WindowMenu(this, mdi_area(), menu(cmd::kWindowMenu));
    if (windows().main_window() == this) windows().set_watcher(this);
    // F1 anywhere in the program opens the help of the window in use.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

vek_AMain::~vek_AMain() {
    // The child windows are closed after this object's own parts are gone: the
    // Window menu no longer follows them.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (windows().watcher() == this) windows().set_watcher(nullptr);
    delete window_menu_;
    window_menu_ = nullptr;
}

// ---- menu bar -------------------------------------------------------------------------

QAction* vek_AMain::item(const QString& name) const { return menu_bar_->item(name); }

QMenu* vek_AMain::menu(const QString& name) const { return menu_bar_->menu(name); }

void vek_AMain::run_menu_command(const QString& item) {
    // The window the user was working in when the command was chosen.
    QPointer<QMdiSubWindow> working = mdi_area()->activeSubWindow();
    if (working && (working->windowFlags() & Qt::FramelessWindowHint)) working = nullptr;
    gate_->run(item);
    // A command that only drew or raised a view (Mirror, a drawing, a
    // solution) leaves that window in front, with the keyboard: the views
    // stay behind it. A window the command opened keeps the front it took.
    if (!working || !working->isVisible() || working->isHidden()) return;
    QMdiSubWindow* now = mdi_area()->activeSubWindow();
    if (now == working || !now || !(now->windowFlags() & Qt::FramelessWindowHint)) return;
    const WindowHolds* holds = windows().holds_of(now->widget());
    if (holds && holds->holds_something()) return;  // an editor opened over the area
    mdi_area()->setActiveSubWindow(working);
}

bool vek_AMain::click(const QString& name) {
    QAction* a = item(name);
    if (!a || !a->isEnabled()) return false;
    if (a->menu()) return true;  // a submenu only opens
    a->trigger();
    return true;
}

void vek_AMain::set_window_opener(const QString& window, std::function<void()> open) {
    menu_bar_->set_window_opener(window, std::move(open));
}

bool vek_AMain::has_window(const QString& window) const { return menu_bar_->has_window(window); }

void vek_AMain::open_window(const QString& window) {
    if (const std::function<void()>* opener = menu_bar_->opener(window)) {
        const std::function<void()> open = *opener;
        if (QWidget* open_now = windows().find(window)) {
            // Kept from a project since replaced: closed, and opened anew on
            // the project now in memory.
            const WindowHolds* states = windows().holds_of(open_now);
            if (states && states->holds_something() && !holder_entry(states->holder).checks_replaced &&
                windows().loaded_on_replaced_project(open_now))
                gate_->close_replaced(open_now, holder_entry(states->holder));
        }
        // A part another window copies already stays with that one.
        if (!may_open(window.toStdString().c_str())) return;
        open();
        return;
    }
    if (window == window_names::kControlParameters) {
        st_.pending_action = kPendingNone;
        dialogs_or_silent(st_.services.dialogs)
            .message(kControlWindowMissing, MessageButtons::Ok, MessageIcon::Information);
    }
}

bool vek_AMain::may_open(const char* window) {
    const HolderEntry* held = holder_of_window(window);
    if (!held) return true;
    const QString name = QString::fromLatin1(window);
    if (QWidget* open_now = windows().find(name); open_now && !windows().loaded_on_replaced_project(open_now))
        return true;
    if (may_hold(st_, held->holder)) return true;
    // Refused, naming the window that holds the part: it comes to the front.
    const Changes shared = held->holds & kSharedParts;
    const HolderEntry* entries = holder_entries();
    for (int i = 0; i < kHolderCount; ++i) {
        const HolderEntry& e = entries[i];
        if (e.holder == held->holder || !holds(st_, e.holder) || (e.holds & shared) == 0) continue;
        if (QWidget* w = windows().find(QString::fromLatin1(e.window))) windows().bring_to_front(w);
        break;
    }
    return false;
}

bool vek_AMain::raise_open_window(const char* window) {
    QWidget* open = windows().find(QString::fromLatin1(window));
    // A window kept from a project since replaced is not brought forward: the
    // opener closes it with the replaced-project message and makes it anew.
    if (!open || windows().loaded_on_replaced_project(open)) return false;
    windows().show(open);
    return true;
}

void vek_AMain::show_graphics_options() { windows().show<vek_graphops>(st_); }

void vek_AMain::show_colours() { windows().show<vek_cols>(st_); }

// ---- MainWindowPort -------------------------------------------------------------------

bool vek_AMain::show_data_window(const std::string& name) {
    const QString window = q(name);
    if (!has_window(window)) return false;
    open_window(window);
    return true;
}

void vek_AMain::set_caption(const std::string& caption) { setWindowTitle(q(caption)); }

std::string vek_AMain::caption() const { return windowTitle().toStdString(); }

void vek_AMain::set_solve_menu_enabled(bool enabled) { menu_bar_->set_rule(cmd::kSolveMenu, enabled); }

void vek_AMain::set_menu_item_enabled(const std::string& item, bool enabled) { menu_bar_->set_rule(q(item), enabled); }

void vek_AMain::set_solve_single_trial_enabled(bool enabled) { menu_bar_->set_rule(cmd::kSolveSingleTrial, enabled); }

void vek_AMain::set_data_menus_enabled(bool enabled) { menu_bar_->set_rules(kNeedsDataSet, enabled); }

void vek_AMain::update_3d_menus() { menu_bar_->set_rules(kNeeds3d, st_.grid_rows > 1); }

bool vek_AMain::grid_checked() const {
    QAction* a = item(cmd::kGrid);
    return a && a->isChecked();
}

void vek_AMain::set_grid_checked(bool checked) {
    if (QAction* a = item(cmd::kGrid)) a->setChecked(checked);
}

void vek_AMain::set_recent_file_item(int index, const std::string& caption) {
    QAction* a = item(element_name(cmd::kRecentFile, index));
    if (!a) return;
    a->setText(q(caption));
    a->setVisible(true);
    menu_bar_->set_rule(a->objectName(), true);
}

// Closes the program's other windows from the most recently loaded down, in the
// registry's load order; a window on its way out (closed, not yet deleted) or
// loaded but never shown is not counted.
void vek_AMain::unload_other_windows(bool keep_most_recent) {
    const bool was = unloading_windows_;
    unloading_windows_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{unloading_windows_, was};
    QList<QPointer<QWidget>> open;
    for (QWidget* w : windows().loaded_windows())
        if (w != this && windows().frame_of(w)->isVisible()) open << QPointer<QWidget>(w);
    if (keep_most_recent && !open.isEmpty()) open.removeLast();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (*it) windows().unload(it->data());
}

// ---- start window -----------------------------------------------------------------------

void vek_AMain::new_project() {
    // pending_action is already 2; the project is not reset.
    if (refuse_while_running(st_)) return;
    open_window(window_names::kControlParameters);
}

void vek_AMain::open_existing() { gate_->run(cmd::kFileOpen); }

// ---- the gate ---------------------------------------------------------------------------

void vek_AMain::window_loaded(const QString& name, const WindowHolds& holds) { gate_->window_loaded(name, holds); }

void vek_AMain::window_closed(const QString& name, const WindowHolds& holds) { gate_->window_closed(name, holds); }

std::uint32_t vek_AMain::project() const { return gate_->project(); }

void vek_AMain::command_begins() { gate_->command_begins(); }

void vek_AMain::command_ends() { gate_->command_ends(); }

bool vek_AMain::command_allowed(const QString& window, const QString& command, const WindowHolds& holds,
                                std::uint32_t loaded_on) {
    return gate_->command_allowed(window, command, holds, loaded_on);
}

void vek_AMain::command_begun(const QString& window, const QString& command) { gate_->command_begun(window, command); }

void vek_AMain::command_done(const QString& window, const QString& command) { gate_->command_done(window, command); }

// The clicked method and the title of the method menu change places; the title
// is the method used.
void vek_AMain::select_method(const char* name) {
    QMenu* top = menu(cmd::kMethodMenu);
    QAction* clicked = item(name);
    if (!top || !clicked) return;
    const QString old_title = top->title();
    top->setTitle(clicked->text());
    clicked->setText(old_title);
    const int method = method_of_caption(top->title().toStdString());
    if (method != 0) st_.analysis_method = static_cast<std::int16_t>(method);
}

// Opening the Graphics menu: the surface submenus follow the counts and the
// existence of the sliding surface.
void vek_AMain::rebuild_surface_menus() {
    if (st_.layer_count == 0) return;
    QMenu* iso = menu(cmd::kIsometryMenu);
    QMenu* grd = menu(cmd::kExportGrdMenu);
    for (int i = 1; i <= isometry_items_loaded_; ++i)
        for (const char* array : {cmd::kIsometry, cmd::kExportGrd}) menu_bar_->remove_element(element_name(array, i));
    const int count = surface_item_count(st_);
    QAction* iso0 = item(element_name(cmd::kIsometry, 0));
    QAction* grd0 = item(element_name(cmd::kExportGrd, 0));
    for (int i = 1; i <= count; ++i) {
        const QString caption = q(surface_item_caption(st_, i + 1));
        menu_bar_->add_element(iso, cmd::kIsometry, i, caption)->setEnabled(iso0->isEnabled());
        menu_bar_->add_element(grd, cmd::kExportGrd, i, caption)->setEnabled(grd0->isEnabled());
    }
    // Only the item of the surface on display carries a check mark (and a box).
    iso0->setChecked(false);
    iso0->setCheckable(false);
    if (st_.isometry_surface > 0) {
        if (QAction* a = item(element_name(cmd::kIsometry, st_.isometry_surface - 1))) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    isometry_items_loaded_ = count;
}

// The picture of the active drawing window (what was drawn), or the look of the
// active child window otherwise; null when no child window is active.
QImage vek_AMain::active_window_image() {
    QMdiSubWindow* sub = mdi_area()->activeSubWindow();
    if (!sub || !sub->widget() || !sub->isVisible()) return {};
    if (auto* d = qobject_cast<DrawingWindow*>(sub->widget())) return d->picture()->picture();
    return sub->widget()->grab().toImage();
}

void vek_AMain::help_for_active_window(QWidget* from) {
    // The window the key was typed in: a window of its own, or the child window
    // of the client area that holds the widget; else the active child window.
    QWidget* w = from ? from->window() : QApplication::activeWindow();
    if (!w || w == this) {
        w = nullptr;
        for (QWidget* p = from; p && p != this; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
                w = sub->widget();
                break;
            }
        if (!w) {
            QMdiSubWindow* sub = mdi_area()->activeSubWindow();
            w = sub && sub->isVisible() ? sub->widget() : nullptr;
        }
    }
    if (w && w != this) {
        for (QAction* a : w->findChildren<QAction*>(QStringLiteral("help"))) {
            if (!a->isEnabled()) continue;
            a->trigger();
            return;
        }
    }
    gate_->run(cmd::kHelp);
}

void vek_AMain::copy_to_clipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QImage image = active_window_image();
    if (image.isNull()) {
        dialogs_or_silent(st_.services.dialogs)
            .message("There is no drawing on display to copy.", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    clipboard->setImage(image);
}

void vek_AMain::print_current_view() {
    auto& dialogs = dialogs_or_silent(st_.services.dialogs);
    const QImage image = active_window_image();
    if (image.isNull()) {
        dialogs.message("There is no drawing on display to print.", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    // The printer dialog, as for the report: it offers a PDF file where no
    // printer is installed.
    if (!dialogs.choose_printer()) return;
    QPrinter* printer = printer_;
    if (!printer)
        if (auto* qt = dynamic_cast<QtDialogs*>(st_.services.dialogs)) printer = &qt->printer();
    QPainter painter;
    if (!printer || !printer->isValid() || !painter.begin(printer)) {
        dialogs.message("The current view could not be printed: the printer chosen cannot be used.", MessageButtons::Ok,
                        MessageIcon::Exclamation);
        return;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    painter.end();
}

// ---- start-up, activation, exit ---------------------------------------------------------

void vek_AMain::load() {
    config_path_ = start_up(st_, config_path_);
    loaded_ = true;
}

bool vek_AMain::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && loaded_) startup_->main_window_activated();
    return MdiMainWindow::event(e);
}

void vek_AMain::closeEvent(QCloseEvent* e) {
    // During a search the exit question comes first: Cancel leaves the search
    // running; otherwise the search stops, and its command closes the window
    // again, which then acts on the answer given here.
    if (st_.search_running != kFalse) {
        if (exit_answer_) {  // asked already; the search is stopping
            e->ignore();
            return;
        }
        const MessageAnswer answer = ask_exit_question(st_);
        if (!exit_answer_goes_on(answer)) {
            e->ignore();
            return;
        }
        exit_answer_ = answer;
        if (stop_search_for_exit(st_)) {
            e->ignore();
            return;
        }
    }
    const std::optional<MessageAnswer> answered = std::exchange(exit_answer_, std::nullopt);
    if (refuse_while_running(st_) || !query_exit(st_, config_path_, answered)) {
        e->ignore();
        return;
    }
    e->accept();
    if (end_program_) end_program_();
}

// F1 typed in a window of the program opens the help of that window.
bool vek_AMain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        QWidget* w = target->window();
        // The program's windows: this one, the windows it owns, and those the
        // registry knows that have left it (a search's progress window once the
        // search has ended); while one is shown modally, that one only.
        const bool ours = w == this || w->parentWidget() == this || windows().loaded_windows().contains(w);
        QWidget* modal = QApplication::activeModalWidget();
        if (ours && (!modal || modal == w)) {
            help_for_active_window(target);
            return true;
        }
    }
    return MdiMainWindow::eventFilter(watched, e);
}

}  // namespace vek
