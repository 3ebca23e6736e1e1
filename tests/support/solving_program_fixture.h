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
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/window_names.h"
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
    // After start_program(): the Edit menu's windows, the single ellipsoid's
    // and the result windows; with `searches` also the cross-section editor and
    // the grid and automatic search set-ups.
    void install_solving_windows(bool searches) {
        st->services.pointer = &pointer;
        install_editor_windows(*st, *main);
        if (searches) main->set_window_opener(window_names::kSectionEditor, [this] { open_cross_section_editor(*st); });
        main->set_window_opener(window_names::kSingleEllipsoid, [this] { open_ellipsoid_window(*st); });
        if (searches) {
            main->set_window_opener(window_names::kGridSearchSetup, [this] { open_grid_search_window(*st); });
            main->set_window_opener(window_names::kAutoSearchSetup, [this] { open_auto_search_window(*st); });
        }
        results = std::make_unique<ResultWindows>(*st, *views, main.get());
        results->install();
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

    RecordedPointer pointer;
    std::unique_ptr<ResultWindows> results;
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
