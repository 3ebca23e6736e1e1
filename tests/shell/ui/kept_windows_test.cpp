// Windows kept open over File > New, driven as a user goes on with them: what
// the user does in a window loaded on the project File > New replaced never
// changes the new project; the window says so and closes.
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "model/data_file.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "render/fitting.h"
#include "shell/menu_commands.h"
#include "support/solving_program_fixture.h"
#include "support/ui_events.h"
#include "xsedit/ui/vek_graphic.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

const fs::path kExamples = VEK_EXAMPLES;

class KeptWindows : public test::SolvingProgramFixture {
public:
    void SetUp() override {
        start_program();
        install_solving_windows(true);
        show_program(1100, 800);
        const fs::path file = dir / "slope.VEK";
        fs::copy_file(kExamples / "slope-3d-layers.VEK", file, fs::copy_options::overwrite_existing);
        dialogs.expect_open_file(file.string());
        ASSERT_TRUE(main->click(cmd::kFileOpen));
        settle();
        ASSERT_EQ(st->data_set_loaded, kTrue);
        ASSERT_EQ(st->layer_count, 2);
        ASSERT_EQ(dialogs.verify(), "");
    }

    std::string project() { return saved_project_text(); }
};

// The layer surfaces window of the opened slope (two layers) kept over File >
// New (one layer): a click on the row past the new project's last layer, where
// the window would ask whether to add a layer, adds nothing to the new project;
// the window says the project was replaced and closes.
TEST_F(KeptWindows, AClickPastTheLastLayerOfAWindowKeptOverFileNewAddsNoLayer) {
    ASSERT_TRUE(main->click(cmd::kLayerSurfaces));
    settle();
    auto* w = registry.find<vek_inputm>();
    ASSERT_NE(w, nullptr);
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_EQ(dialogs.verify(), "");
    ASSERT_EQ(registry.find<vek_inputm>(), w) << "kept over File > New";
    ASSERT_EQ(st->layer_count, 1);
    const std::string fresh = project();
    // Row 2 is past the new project's only layer (the ground).
    dialogs.expect_message(replaced_hold_message(Holder::LayerSurfaces));
    test::mouse_click(w->table().cell(2), QPoint(4, 4));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->layer_count, 1);
    EXPECT_EQ(project(), fresh);
    EXPECT_FALSE(registry.loaded<vek_inputm>());
}

// The cross-section editor kept over File > New and then closed by its Cancel
// (it says the project was replaced): the main window's caption names the
// project now in memory (no file yet), not the file the editor was opened on.
TEST_F(KeptWindows, TheCrossSectionEditorKeptOverFileNewLeavesTheCaptionOfTheNewProject) {
    ASSERT_TRUE(main->click(cmd::kCrossSections));
    settle();
    auto* editor = registry.find<vek_graphic>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(main->windowTitle().toStdString().find("slope.VEK"), std::string::npos);
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_EQ(dialogs.verify(), "");
    ASSERT_EQ(registry.find<vek_graphic>(), editor) << "kept over File > New";
    dialogs.expect_message(replaced_hold_message(Holder::SectionEditor));
    EXPECT_TRUE(editor->click("cancel"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find<vek_graphic>(), nullptr);
    EXPECT_EQ(main->windowTitle().toStdString(), kCaptionPrefix);
    EXPECT_EQ(main->windowTitle().toStdString().find("slope.VEK"), std::string::npos);
}

}  // namespace
}  // namespace vek
