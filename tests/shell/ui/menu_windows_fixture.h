#pragma once
// The program with a project open, as the window tests of the holds drive it:
// HoldsInTheProgram (the layered slope of the examples opened, its ellipsoid
// continued; windows opened from their menu items and continued), and
// MenuWindows (the windows the menus open, found by clicking every item, and
// a user's ways with them: a marker typed, Continue gone on to the end of a
// chain, what a window shows; every question answered as a user going on
// would).
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/ui/surface_param_windows.h"
#include "platform/dialogs.h"
#include "shell/menu_commands.h"
#include "support/solving_program_fixture.h"
#include "support/table_input.h"
#include "support/ui_events.h"
#include "xsedit/point_table.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/xsedit_project.h"

namespace vek::test {

namespace fs = std::filesystem;

inline const fs::path kExampleProjects = VEK_EXAMPLES;

class HoldsInTheProgram : public SolvingProgramFixture {
public:
    void SetUp() override {
        start_program();
        install_solving_windows(true);
        show_program(1100, 800);
        open_slope();
    }
    void TearDown() override {
        st->solution_running = kFalse;
        SolvingProgramFixture::TearDown();
    }

    // File > Open of a copy of the layered slope, then the stored ellipsoid made
    // the sliding surface by the single-ellipsoid window's Continue.
    void open_slope() {
        const fs::path file = dir / "slope.VEK";
        fs::copy_file(kExampleProjects / "slope-3d-layers.VEK", file, fs::copy_options::overwrite_existing);
        if (st->data_set_loaded != kFalse) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        dialogs.expect_open_file(file.string());
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        ASSERT_EQ(st->data_set_loaded, kTrue);
        ASSERT_EQ(dialogs.verify(), "");
        ASSERT_NE(open_window(cmd::kSingleEllipsoid, window_names::kSingleEllipsoid), nullptr);
        ASSERT_TRUE(press_continue(window_names::kSingleEllipsoid));
        ASSERT_EQ(st->sliding_surface_defined, kTrue);
        ASSERT_EQ(dialogs.verify(), "");
    }

    // File > Open of a copy of an example (its grid file beside it), the
    // project in memory not saved.
    void open_copy_of(const char* example, const char* grid_file = nullptr) {
        fs::copy_file(kExampleProjects / example, dir / example, fs::copy_options::overwrite_existing);
        if (grid_file)
            fs::copy_file(kExampleProjects / grid_file, dir / grid_file, fs::copy_options::overwrite_existing);
        dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        dialogs.expect_open_file((dir / example).string());
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        ASSERT_EQ(dialogs.verify(), "");
    }

    // The menu item clicked; the window it opened.
    QWidget* open_window(const char* item, const char* window) {
        EXPECT_TRUE(main->click(item)) << item;
        settle();
        return registry.find(QString::fromLatin1(window));
    }

    // The window's Continue (its item, or its OK button), as a click.
    bool press_continue(const char* window) {
        QWidget* w = registry.find(QString::fromLatin1(window));
        if (!w) return false;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName().compare("continue", Qt::CaseInsensitive) == 0 && a->isEnabled()) {
                a->trigger();
                settle();
                return true;
            }
        if (auto* ok = w->findChild<QPushButton*>(vek_rotation::kOk)) {
            ok->click();
            settle();
            return true;
        }
        return false;
    }

    // The project as File > Save writes it, and what is built of it.
    std::string project() {
        std::stringstream text;
        text << saved_project_text();
        text << "\nsurface " << st->sliding_surface_defined << " type " << st->surface_type << " forces "
             << st->external_force_count << " planes " << st->plane_count;
        return text.str();
    }

    float solve() { return solve_from_menu(); }
    WindowRegistry& the_registry() { return registry; }

    // Points typed over the editor's point table, from its first point.
    static void type_line(vek_graphic& w, const test::LinePoints& pts) {
        CellTable& t = *w.table();
        QLineEdit* ed = t.edit_box();
        test::mouse_click(t.cell(1), QPoint(4, 4));
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (int field = 1; field <= 2; ++field) {
                ed->selectAll();
                test::key_click(ed, Qt::Key_Backspace);
                const float v = field == 1 ? pts[i].first : pts[i].second;
                for (QChar c : QString::number(static_cast<double>(v))) test::key_click(ed, 0, QString(c));
                test::key_click(ed, i + 1 < pts.size() || field == 1 ? Qt::Key_Tab : Qt::Key_Return);
            }
    }
    // The first layer's top on the editor's section raised by 1.5 everywhere
    // (still under the ground), typed in the table; the points typed.
    static test::LinePoints raise_first_line(State& st, vek_graphic& editor) {
        EXPECT_EQ(st.current_line, 1);
        test::LinePoints raised;
        for (int i = 1; i <= st.line_point_count(1); ++i)
            raised.emplace_back(st.line_point_y(1, i), st.line_point_z(1, i) + 1.5f);
        type_line(editor, raised);
        return raised;
    }
    // A sliding surface line on each section, under the ground.
    void put_sliding_surface_on_sections() {
        const int ns = st->surface_count;
        for (int s = 1; s <= st->section_count; ++s) {
            st->section_point_count(s, ns) = 4;
            const float y[] = {14, 26, 44, 60}, z[] = {10, 3, 1, 6.5f};
            for (int i = 1; i <= 4; ++i) {
                st->section_point_y(s, i, ns) = y[i - 1];
                st->section_point_z(s, i, ns) = z[i - 1];
            }
        }
    }
    // The project saved as `file` and opened again, its general surface
    // continued by its sections: the factor then solved.
    float solve_general_after_reopening(const fs::path& file) {
        save_as_and_open_again(file);
        EXPECT_NE(open_window(cmd::kGeneral, window_names::kGeneralSurface), nullptr);
        EXPECT_TRUE(press_continue(window_names::kGeneralSurface));
        auto* editor = registry.find<vek_graphic>();
        EXPECT_NE(editor, nullptr);
        if (editor == nullptr) return 0.0f;
        EXPECT_TRUE(editor->click("continue"));
        settle();
        return solve();
    }
};

// Dialogs answered as a user going on would: No to saving, Yes to every other
// question, the file named for any file asked for; every message remembered.
class GoingOnDialogs final : public DialogService {
public:
    MessageAnswer message(const std::string& text, MessageButtons buttons, MessageIcon, const std::string&,
                          std::optional<MessageAnswer>) override {
        texts.push_back(text);
        if (text.find("Do you want to save changes") != std::string::npos) return MessageAnswer::No;
        if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) return MessageAnswer::Yes;
        return MessageAnswer::Ok;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return file; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override {}
    // How many of the messages told hold `part`.
    int told(const std::string& part) const {
        int n = 0;
        for (const std::string& t : texts) n += t.find(part) != std::string::npos;
        return n;
    }
    std::optional<std::string> file;
    std::vector<std::string> texts;
};

// The commands that change the whole project or much of it, as the menus run
// them.
enum class ProjectCommand { Mirror, New, Open, Recent };
inline const char* item_of(ProjectCommand c) {
    switch (c) {
    case ProjectCommand::Mirror: return cmd::kMirror;
    case ProjectCommand::New: return cmd::kFileNew;
    case ProjectCommand::Open: return cmd::kFileOpen;
    case ProjectCommand::Recent: return "FileName(0)";
    }
    return "";
}

// The windows the menus open, and a user's ways with them, on the slope
// opened afresh as often as need be.
class MenuWindows : public HoldsInTheProgram {
public:
    void SetUp() override {
        HoldsInTheProgram::SetUp();
        slope = dir / "slope.VEK";
        going_on.file = slope.string();
        st->services.dialogs = &going_on;
    }
    void TearDown() override {
        st->services.dialogs = &dialogs;
        HoldsInTheProgram::TearDown();
    }

    // Every window closed and the slope opened again as it is on disk, its
    // ellipsoid continued.
    void fresh() {
        registry.unload_all_except();
        settle();
        going_on.file = slope.string();
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        ASSERT_NE(open_window(cmd::kSingleEllipsoid, window_names::kSingleEllipsoid), nullptr);
        ASSERT_TRUE(press_continue(window_names::kSingleEllipsoid));
        going_on.texts.clear();
    }

    // The windows the menus open, found by clicking every
    // enabled menu item that opens something (not the commands that replace,
    // mirror, save, solve or end the project), on the slope opened afresh each
    // time: item -> window.
    std::vector<std::pair<std::string, std::string>> windows_the_menus_open() {
        std::vector<std::pair<std::string, std::string>> found;
        std::vector<std::string> items;
        for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
            const std::string name = a->objectName().toStdString();
            if (name.empty() || a->menu() || a->isSeparator() || name == "a") continue;
            const MenuCommand* c = find_menu_command(name);
            EXPECT_NE(c, nullptr) << name;
            if (!c || !(c->changes & kEditProject) || (c->changes & (kReplaceProject | kGeometry))) continue;
            const std::string id = c->id;
            if (id == cmd::kFileSave || id == cmd::kFileSaveAs || id == cmd::kBrvSaveAs || id == cmd::kFileExit ||
                id == cmd::kSolveSingleTrial || id == cmd::kSolveGridSearch || id == cmd::kSolveAutoSearch ||
                id.rfind("meth", 0) == 0)
                continue;
            items.push_back(name);
        }
        for (const std::string& item : items) {
            fresh();
            const QStringList before = registry.loaded_names();
            if (!main->click(QString::fromStdString(item))) continue;
            settle();
            // Every window it opened, whatever the window states it holds.
            for (QWidget* w : registry.loaded_windows()) {
                if (before.contains(w->objectName())) continue;
                const WindowHolds* holds = registry.holds_of(w);
                EXPECT_NE(holds, nullptr) << w->objectName().toStdString();
                // What the window states agrees with what the refusals name.
                if (holds && holds->holds_something()) {
                    EXPECT_STREQ(holder_entry(holds->holder).window, w->objectName().toLatin1().constData());
                }
                found.emplace_back(item, w->objectName().toStdString());
            }
        }
        return found;
    }

    // A marker typed into every field the window shows.
    static void type_marker(QWidget* w, const QString& marker = "777") {
        for (QLineEdit* ed : w->findChildren<QLineEdit*>()) {
            if (!ed->isVisible() || !ed->isEnabled() || ed->isReadOnly()) continue;
            ed->setFocus();
            ed->selectAll();
            test::key_click(ed, Qt::Key_Backspace);
            for (QChar c : marker) test::key_click(ed, 0, QString(c));
        }
    }

    bool refusal_named(const std::string& window) const {
        const HolderEntry* e = holder_of_window(window);
        if (!e) return false;  // a window that holds nothing refuses nothing
        std::string caption = e->caption;
        if (caption.rfind("The ", 0) == 0) caption = caption.substr(4);
        for (const std::string& t : going_on.texts)
            if (t.find(caption) != std::string::npos && t.find("open") != std::string::npos) return true;
        return false;
    }

    // The item clicked, the window it opened, a marker typed in it.
    QPointer<QWidget> open_with_marker(const std::string& item, const std::string& window,
                                       const QString& marker = "777") {
        EXPECT_TRUE(main->click(QString::fromStdString(item)));
        settle();
        QWidget* w = registry.find(QString::fromStdString(window));
        EXPECT_NE(w, nullptr) << window;
        if (w) type_marker(w, marker);
        return w;
    }
    // The window's Continue, when that very window is still open.
    void go_on_with(const QPointer<QWidget>& w, const std::string& window) {
        if (w && registry.find(QString::fromStdString(window)) == w) (void)press_continue(window.c_str());
    }

    // Every window closed (as by its close box), the last turn of the event
    // loop run.
    void close_every_window() {
        registry.unload_all_except();
        settle();
    }

    // What the window shows: its caption, the text of every field and label
    // on show, and every option and list as it is set.
    static std::vector<std::string> shown(QWidget* w) {
        std::vector<std::string> out{"caption " + w->windowTitle().toStdString()};
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w)) continue;
            const std::string name = c->objectName().toStdString() + " ";
            if (auto* ed = qobject_cast<QLineEdit*>(c)) out.push_back(name + ed->text().toStdString());
            else if (auto* l = qobject_cast<QLabel*>(c)) out.push_back(name + l->text().toStdString());
            else if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
                out.push_back(name + (b->isChecked() ? "set" : "clear"));
            else if (auto* box = qobject_cast<QComboBox*>(c)) out.push_back(name + box->currentText().toStdString());
        }
        return out;
    }

    // The window's Continue, then the Continue of each window it goes on to
    // (the composite surfaces on to the wedge planes, the general surface and
    // the wedge on to the cross-section editor), newest first, until the chain
    // ends: no window opened since has a Continue left. The cross-section
    // editor goes on section by section, one Continue each; a window whose
    // Continue is refused (it tells why: the editor wants a sliding surface
    // line drawn on every section) or changes nothing is closed by the user,
    // as its close box does, giving that chain up.
    void go_on_to_the_end(const QPointer<QWidget>& w, const std::string& window) {
        const QList<QWidget*> before = registry.loaded_windows();
        go_on_with(w, window);
        for (int step = 0; step < 40; ++step) {
            QPointer<QWidget> next;
            const QList<QWidget*> open = registry.loaded_windows();
            for (auto it = open.rbegin(); it != open.rend() && !next; ++it)
                if (!before.contains(*it) && *it != w && has_continue(*it)) next = *it;
            if (!next) return;
            const std::string name = next->objectName().toStdString();
            const std::string was = project() + next->windowTitle().toStdString();
            const std::size_t told = going_on.texts.size();
            if (!press_continue(name.c_str())) return;
            if (next && registry.find(QString::fromStdString(name)) == next &&
                (going_on.texts.size() != told || project() + next->windowTitle().toStdString() == was)) {
                registry.unload(next);
                settle();
            }
        }
    }
    static bool has_continue(QWidget* w) {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName().compare("continue", Qt::CaseInsensitive) == 0 && a->isEnabled()) return true;
        return w->findChild<QPushButton*>(vek_rotation::kOk) != nullptr;
    }
    // The item clicked, a marker typed in the window it opened, and that
    // window's chain gone on to its end.
    void use_alone(const std::string& item, const std::string& window, const QString& marker) {
        go_on_to_the_end(open_with_marker(item, window, marker), window);
    }
    std::string messages() const {
        std::string all;
        for (const std::string& t : going_on.texts) all += "[" + t + "] ";
        return all;
    }

    fs::path slope;
    GoingOnDialogs going_on;
};

}  // namespace vek::test
