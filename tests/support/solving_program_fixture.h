#pragma once
// The program as a user solves in it: the main window with the data windows,
// the sliding-surface windows and the result windows installed, and the
// program started in the examples folder for the tests that open the example
// projects as a user does (File > Open).
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/pointer.h"
#include "search/ui/search_setup_windows.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/result_windows.h"
#include "support/program_fixture.h"
#include "xsedit/ui/vek_graphic.h"

namespace vek::test {

class SolvingProgramFixture : public ProgramFixture {
protected:
    // After start_program(): every window of the program given to the main
    // window, as the program's main does (`searches` is no longer needed: the
    // search windows are always there).
    void install_solving_windows(bool /*searches*/) {
        st->services.pointer = &pointer;
        program.install_windows(*st);
    }
    void TearDown() override {
        registry.unload_all_except();
        settle();
        results.reset();
        ProgramFixture::TearDown();
    }

    // A menu item of a window, clicked on its menu bar.
    static void click_menu(QWidget* w, const char* name) {
        auto* bar = w->findChild<QMenuBar*>();
        ASSERT_TRUE(bar);
        QAction* a = nullptr;
        for (QAction* x : bar->actions())
            if (x->objectName() == name) a = x;
        ASSERT_TRUE(a) << name;
        mouse_click(bar, bar->actionGeometry(a).center());
        settle();
    }

    // The project in memory as File > Save writes it.
    std::string saved_project_text() {
        const std::filesystem::path file = dir / "snapshot.VEK";
        EXPECT_TRUE(write_data_file(*st, file).ok());
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RecordedPointer pointer;
    std::unique_ptr<ResultWindows>& results = program.results;
};

#ifdef VEK_EXAMPLES
// The program started in the examples folder, loaded and shown.
class ExamplesProgramFixture : public SolvingProgramFixture {
protected:
    static inline const std::filesystem::path kExamples = VEK_EXAMPLES;

    void SetUp() override {
        kept_folder = std::filesystem::current_path();
        std::filesystem::current_path(kExamples);
        start_program();
        install_solving_windows(false);
        main->load();
        show_program(1024, 768);
        main->activateWindow();
    }
    void TearDown() override {
        SolvingProgramFixture::TearDown();
        std::filesystem::current_path(kept_folder);
    }

    // File > Open of an example project.
    void open_example(const std::string& file) {
        dialogs.expect_open_file((kExamples / file).string());
        ASSERT_TRUE(main->click("File_open"));
        settle();
        ASSERT_EQ(st->data_set_loaded, kTrue);
    }
    // The method chosen in the method menu (the item that carries its caption),
    // unless it is the current one.
    void choose_method(const char* caption) {
        if (main->menu("currentmeth")->title() == caption) return;
        for (const char* item : {"meth2", "meth3", "meth4"}) {
            if (main->item(item)->text() == caption) {
                ASSERT_TRUE(main->click(item));
                return;
            }
        }
        ADD_FAILURE() << "no method item " << caption;
    }

    std::filesystem::path kept_folder;
};
#endif

}  // namespace vek::test
