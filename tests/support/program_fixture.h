#pragma once
// The program's main window with its drawing windows, window registry and
// scripted dialogs, for the tests that drive the data windows as a user does.
// A test fills `st`, calls start_program(), installs the windows it drives and
// calls show_program(); TearDown checks that every expected dialog was shown.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "model/state.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/ui/program.h"
#include "shell/ui/vek_amain.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek::test {

class ProgramFixture : public ::testing::Test {
protected:
    // The program made as its main makes it (shell/ui/program.h) over `st`, in
    // the test's registry, and the dialogs given to the program's services.
    void start_program(bool drawing_windows = true) {
        install_window_registry(&registry);
        program.make(*st, drawing_windows);
        // Its configuration file in the test's own folder: a test that closes
        // the program writes none into the working folder.
        main->set_config_path(dir / "vek.cfg");
        st->services.dialogs = &dialogs;
    }
    void show_program(int width, int height) {
        main->resize(width, height);
        main->show();
        settle();
    }
    void TearDown() override {
        EXPECT_EQ(dialogs.verify(), "");
        registry.unload_all_except();
        settle();
        st->services = Services{};
        program.searches.reset();
        program.reports.reset();
        program.results.reset();
        views.reset();
        registry.set_main_window(nullptr);
        main.reset();
        settle();
        install_window_registry(nullptr);
    }

    // The window of type W opened by a click on the menu item.
    template <class W>
    W* open(const char* item) {
        EXPECT_TRUE(main->click(item));
        settle();
        return registry.find<W>();
    }
    static void type(QLineEdit* ed, const QString& text) {
        for (QChar c : text) key_click(ed, 0, QString(c));
    }
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        settle();
    }
    // Saves a picture of the widget in the test's directory, and in
    // VEK_SCREENSHOT_DIR when that is set.
    void save_shot(QWidget* w, const QString& name) {
        settle();
        w->grab().save(QString::fromStdString((dir / name.toStdString()).string()));
        if (const char* keep = std::getenv("VEK_SCREENSHOT_DIR")) w->grab().save(QString(keep) + "/" + name);
    }
    void save_shot(const QString& name) { save_shot(main.get(), name); }

    // Solve > Single Trial Surface (enabled); a warning list shown modally is
    // closed. The factor of safety it gave.
    float solve_from_menu() {
        EXPECT_TRUE(main->item("Solve_single_trial")->isEnabled());
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        closer.start(50);
        EXPECT_TRUE(main->click("Solve_single_trial"));
        settle();
        closer.stop();
        return st->factor_of_safety;
    }

    // File > Save As to `file`, the title changed, then File > Open of the file
    // (the changes not saved): what is in memory afterwards is what was saved.
    void save_as_and_open_again(const std::filesystem::path& file) {
        dialogs.expect_save_file(file.string());
        ASSERT_TRUE(main->click("File_save_as"));
        settle();
        ASSERT_TRUE(std::filesystem::exists(file));
        st->project_title = "changed since";
        dialogs.expect_message("Do you want to save changes", MessageAnswer::No).expect_open_file(file.string());
        ASSERT_TRUE(main->click("File_open"));
        settle();
    }

    TempDir dir;
    std::unique_ptr<State> st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    WindowRegistry registry;
    Program program;
    std::unique_ptr<vek_AMain>& main = program.main;
    std::unique_ptr<ProgramViews>& views = program.views;
};

}  // namespace vek::test
