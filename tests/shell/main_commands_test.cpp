// The main window's own work without windows: start-up with and without a
// configuration file, File > New and the exit with every answer to the save
// question, the surface items of the Graphics menu, the method captions and the
// refusal of commands while a solution runs.
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/config_file.h"
#include "model/data_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/reset.h"
#include "model/small_project_file.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/main_commands.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kSaveQuestion = "Do you want to save changes to: ";
// The question about a project not saved to a file yet names it by its title
// (it used to end "to: ?", naming nothing).
constexpr const char* kNewProjectQuestion =
    "Do you want to save changes to the new project \"Project Current\", not saved to a file yet?";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        // Skips both bytes of the CRLF.
        start = end + 2;
    }
    return out;
}

// Each test gets its own temporary folder, scripted dialogs and recorded window and views, plus a
// two-layer project titled "Current".
class MainCommands : public ::testing::Test {
protected:
    void SetUp() override { use(test::small_project("Current")); }

    // Every State a test swaps in must pass through here. Otherwise its dialogs, window and view
    // calls would not reach the fakes the test checks.
    void use(std::unique_ptr<State> project) {
        st = std::move(project);
        st->services.dialogs = &dialogs;
        st->services.main_window = &window;
        st->services.views = &views;
    }

    // An empty name models a loaded project that has never been saved: the path is empty while
    // data_set_loaded is true. That is the case that brings up the new-project question and the
    // Save As dialog.
    void loaded_as(const std::string& name) {
        st->data_file_path = name.empty() ? std::string() : (dir / name).string();
        st->data_set_loaded = kTrue;
    }

    // Reads the file into a separate default State so that st is left untouched. A read failure
    // yields "unreadable", which never equals an expected title.
    std::string title_in(const fs::path& path) {
        auto back = std::make_unique<State>();
        set_default_data(*back);
        return read_data_file(*back, path).ok() ? back->data_set_title : std::string("unreadable");
    }

    // A non-empty result means a scripted dialog was left unused or came up differently, so the
    // test fails.
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    TempDir dir;
    ScriptedDialogs dialogs;
    RecordedMainWindow window;
    RecordedViews views;
    std::unique_ptr<State> st;
    // Only a path inside the temporary folder; a file exists there only after a test, start_up or
    // query_exit writes one.
    fs::path config() const { return dir / "vek.cfg"; }
};

// ---- start-up ------------------------------------------------------------------------

TEST_F(MainCommands, StartUpWithoutConfigurationFile) {
    // A blank State with no project defaults, so the values checked below must come from start_up
    // itself.
    auto fresh = std::make_unique<State>();
    use(std::move(fresh));
    window.data_menus_enabled = true;
    start_up(*st, config());
    EXPECT_FALSE(window.data_menus_enabled);
    EXPECT_EQ(st->analysis_method, kAnalysisBishop);
    EXPECT_EQ(st->section_fill_style, 0);
    EXPECT_EQ(st->config_text, "C:");
    EXPECT_EQ(st->layer_colours(1), "46888");
    EXPECT_EQ(st->layer_colours(16), "46888");
    EXPECT_EQ(st->piezo_colours(13), "16759178");
    EXPECT_EQ(st->colour_selected_layer, "255");
    EXPECT_EQ(st->colour_sliding_surface, "16711935");
    EXPECT_EQ(st->recent_file_count, 0);
    // An empty recorded text means the item was not rewritten.
    EXPECT_EQ(window.recent_items[0], "");  // the item keeps its "[None]"
    // The project defaults: one layer on a 50 x 50 grid.
    EXPECT_EQ(st->layer_count, 1);
    EXPECT_EQ(st->grid_rows, 50);
    EXPECT_EQ(st->data_set_loaded, kFalse);
}

TEST_F(MainCommands, StartUpBuildsTheRecentItemsNewestFirst) {
    std::string cfg;
    for (int k = 1; k <= 32; ++k) cfg += std::to_string(1000 + k) + "\r\n";
    // The count is read despite its surrounding blanks. Paths are stored older first, and the menu
    // lists the last one first.
    cfg += "D:\\WORK\r\n 2 \r\n/data/older.VEK\r\n/data/newer.VEK\r\n";
    test::write_file(config(), cfg);
    use(std::make_unique<State>());
    start_up(*st, config());
    EXPECT_EQ(st->config_text, "D:\\WORK");
    EXPECT_EQ(st->layer_colours(3), "1003");
    EXPECT_EQ(st->layer_colours(48), "1003");
    EXPECT_EQ(st->piezo_colours(1), "1016");
    EXPECT_EQ(st->colour_selected_layer, "1031");
    EXPECT_EQ(st->colour_sliding_surface, "1032");
    ASSERT_EQ(st->recent_file_count, 2);
    EXPECT_EQ(window.recent_items[0], " 1 /data/newer.VEK");
    EXPECT_EQ(window.recent_items[1], " 2 /data/older.VEK");
    EXPECT_EQ(window.recent_items[2], "");
}

// A colour that is not a number falls back to that slot's default. A count larger than the paths
// that follow is cut down to the paths actually read, here from 3 to 1.
TEST_F(MainCommands, StartUpWithADamagedConfigurationFileKeepsWhatIsSound) {
    // Colour 2 is not a colour, the count says 3 but only one path follows.
    std::string cfg = "1001\r\nblue\r\n";
    for (int k = 3; k <= 32; ++k) cfg += std::to_string(1000 + k) + "\r\n";
    cfg += "C:\r\n 3 \r\n/data/only.VEK\r\n";
    test::write_file(config(), cfg);
    use(std::make_unique<State>());
    start_up(*st, config());
    EXPECT_EQ(st->layer_colours(1), "1001");
    EXPECT_EQ(st->layer_colours(2), "32456");  // the default of slot 2
    EXPECT_EQ(st->layer_colours(3), "1003");
    ASSERT_EQ(st->recent_file_count, 1);
    EXPECT_EQ(window.recent_items[0], " 1 /data/only.VEK");
}

// ---- File > New -------------------------------------------------------------------------

TEST_F(MainCommands, NewWithoutALoadedDataSetResetsAtOnce) {
    // Values the reset must clear, so that each assertion below shows a change.
    st->config_text = "C:";
    st->data_file_path = "/x/old.VEK";
    window.set_caption("old caption");
    ASSERT_TRUE(new_data_set(*st));
    EXPECT_EQ(st->config_text, "");
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(st->data_file_path, "");
    EXPECT_EQ(st->data_set_title, "Data Set Title") << "the reset brings the default titles back";
    EXPECT_EQ(st->layer_count, 1);
    EXPECT_EQ(window.caption(), "BREVA_W          File ");
    EXPECT_EQ(window.unload_calls, 1);
    // The unload of the data windows keeps the most recent file entry.
    EXPECT_TRUE(window.unload_kept_most_recent);
}

TEST_F(MainCommands, NewWithEveryAnswerToTheSaveQuestion) {
    struct Case {
        const char* label;
        const char* file;  // "" untitled
        MessageAnswer answer;
        // nullopt stands for a Save As dialog that was cancelled.
        std::optional<const char*> save_as;  // reply to the Save As dialog of an untitled project
        bool reset;
        bool saved;
    };
    // The last case names a folder that does not exist, so writing fails and an error message
    // follows the answer Yes.
    const Case cases[] = {
        {"yes", "yes.VEK", MessageAnswer::Yes, std::nullopt, true, true},
        {"no", "no.VEK", MessageAnswer::No, std::nullopt, true, false},
        {"cancel", "cancel.VEK", MessageAnswer::Cancel, std::nullopt, false, false},
        {"yes untitled saved", "", MessageAnswer::Yes, "chosen.VEK", true, true},
        {"yes untitled cancelled", "", MessageAnswer::Yes, std::nullopt, false, false},
        {"yes, the save fails", "no folder/named.VEK", MessageAnswer::Yes, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh project for each case, since a case that resets would otherwise leave default
        // data for the next one.
        use(test::small_project("Current"));
        loaded_as(c.file);
        st->config_text = "C:";
        // The window is cleared so that unload_calls counts only this case.
        window = RecordedMainWindow{};
        const std::string own = st->data_file_path;
        dialogs.expect_message(own.empty() ? std::string(kNewProjectQuestion) : kSaveQuestion + own + "?",
                               MessageButtons::YesNoCancel, c.answer);
        // The Save As dialog comes up only when the answer is Yes and the project has no file yet.
        if (c.answer == MessageAnswer::Yes && own.empty())
            dialogs.expect_save_file(c.save_as ? std::optional<std::string>((dir / *c.save_as).string())
                                               : std::nullopt);
        if (std::string(c.label) == "yes, the save fails") dialogs.expect_message("Error # 76 occured: ");

        EXPECT_EQ(new_data_set(*st), c.reset);
        // Checked inside the loop so each case uses up its own script before the next case adds to
        // it.
        EXPECT_EQ(dialogs.verify(), "");
        // When Save As is cancelled, the test looks for a file named "none", which must not have
        // been written.
        const fs::path target = own.empty() ? dir / (c.save_as ? *c.save_as : "none") : fs::path(own);
        EXPECT_EQ(fs::exists(target), c.saved);
        if (c.saved) {
            EXPECT_EQ(title_in(target), "Current");
        }
        if (c.reset) {
            EXPECT_EQ(st->data_set_title, "Data Set Title");
            EXPECT_EQ(st->pending_action, kPendingNewDataSet);
            EXPECT_EQ(st->data_file_path, "");
            EXPECT_EQ(st->config_text, "");
            EXPECT_EQ(window.unload_calls, 1);
        } else {
            // Nothing unsaved is lost and nothing else changed.
            EXPECT_EQ(st->data_set_title, "Current");
            // small_project has two layers; a reset would have left one.
            EXPECT_EQ(st->layer_count, 2);
            EXPECT_EQ(st->config_text, "C:");
            EXPECT_EQ(st->pending_action, kPendingNone);
            EXPECT_EQ(window.unload_calls, 0);
        }
        // Stays false in every case, including a cancelled Save As.
        EXPECT_EQ(st->save_cancelled, kFalse);
    }
}

// ---- exit ---------------------------------------------------------------------------------

TEST_F(MainCommands, ExitWithoutADataSetAsksOnlyWhetherToExit) {
    // The configuration is removed first, so the check below shows that each call writes it again.
    for (const MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
        fs::remove(config());
        dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, answer);
        EXPECT_EQ(query_exit(*st, config()), answer == MessageAnswer::Ok);
        EXPECT_EQ(dialogs.verify(), "");
        // Written before the question, also when the exit is then cancelled.
        EXPECT_TRUE(fs::exists(config()));
    }
}

// The file read at start-up by its bare name is written back into the same
// folder, though the current folder has moved since.
TEST_F(MainCommands, ConfigurationFileIsWrittenWhereItWasRead) {
    // The process's current folder is changed below and must be restored for later tests.
    const fs::path before = fs::current_path();
    TempDir elsewhere;
    fs::current_path(dir.path());
    // Given a bare name, start_up returns the path it resolved against the folder current at that
    // moment. query_exit then writes to that path, not to the new current folder.
    const fs::path config_path = start_up(*st, kConfigFileName);
    fs::current_path(elsewhere.path());
    dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, MessageAnswer::Cancel);
    // With no data set loaded, only the exit question comes up.
    st->data_set_loaded = kFalse;
    const bool ends = query_exit(*st, config_path);
    // Restored before the checks, so the remaining tests run in the original folder.
    fs::current_path(before);
    EXPECT_FALSE(ends);
    EXPECT_TRUE(config_path.is_absolute());
    EXPECT_TRUE(fs::exists(dir / kConfigFileName));
    EXPECT_FALSE(fs::exists(elsewhere / kConfigFileName));
}

TEST_F(MainCommands, ExitWritesTheConfigurationFileInItsLayout) {
    auto fresh = std::make_unique<State>();
    use(std::move(fresh));
    start_up(*st, config());  // no file: default colours, "C:"
    dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, MessageAnswer::Cancel);
    EXPECT_FALSE(query_exit(*st, config()));
    const std::vector<std::string> lines = lines_of(test::read_file(config()));
    // Fifteen layer colours, fifteen piezo colours, two single colours, the folder and the count
    // make 34 lines when there are no recent files.
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[0], "46888");
    EXPECT_EQ(lines[14], "9408399");
    EXPECT_EQ(lines[15], "16750969");
    EXPECT_EQ(lines[29], "16748108");
    EXPECT_EQ(lines[30], "255");
    EXPECT_EQ(lines[31], "16711935");
    EXPECT_EQ(lines[32], "C:");
    EXPECT_EQ(lines[33], " 0 ");
}

// The same answer table as File > New. Exiting resets nothing, so the title stays "Current" in
// every case.
TEST_F(MainCommands, ExitWithADataSetAndEveryAnswer) {
    struct Case {
        const char* label;
        const char* file;
        MessageAnswer answer;
        std::optional<const char*> save_as;
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"yes", "yes.VEK", MessageAnswer::Yes, std::nullopt, true, true},
        {"no", "no.VEK", MessageAnswer::No, std::nullopt, true, false},
        {"cancel", "cancel.VEK", MessageAnswer::Cancel, std::nullopt, false, false},
        {"yes untitled saved", "", MessageAnswer::Yes, "chosen.VEK", true, true},
        {"yes untitled cancelled", "", MessageAnswer::Yes, std::nullopt, false, false},
        {"yes, the save fails", "no folder/named.VEK", MessageAnswer::Yes, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        use(test::small_project("Current"));
        loaded_as(c.file);
        const std::string own = st->data_file_path;
        dialogs.expect_message(own.empty() ? std::string(kNewProjectQuestion) : kSaveQuestion + own + "?",
                               MessageButtons::YesNoCancel, c.answer);
        if (c.answer == MessageAnswer::Yes && own.empty())
            dialogs.expect_save_file(c.save_as ? std::optional<std::string>((dir / *c.save_as).string())
                                               : std::nullopt);
        if (std::string(c.label) == "yes, the save fails") dialogs.expect_message("Error # 76 occured: ");

        EXPECT_EQ(query_exit(*st, config()), c.ends);
        EXPECT_EQ(dialogs.verify(), "");
        const fs::path target = own.empty() ? dir / (c.save_as ? *c.save_as : "none") : fs::path(own);
        EXPECT_EQ(fs::exists(target), c.saved);
        EXPECT_EQ(st->save_cancelled, kFalse);
        EXPECT_EQ(st->data_set_title, "Current");
    }
}

// A Save As cancelled earlier leaves save_cancelled set. Exit must clear it itself, or the answer
// Yes for a named file would fail to end the program.
TEST_F(MainCommands, SaveAsCancelledEarlierDoesNotKeepALaterExitFromEnding) {
    loaded_as("named.VEK");
    st->save_cancelled = kTrue;
    dialogs.expect_message(kSaveQuestion, MessageAnswer::Yes);
    EXPECT_TRUE(query_exit(*st, config()));
    EXPECT_EQ(title_in(dir / "named.VEK"), "Current");
}

// The folder of this path does not exist. The warning must come first, and the save question still
// follows, so the exit can still be cancelled.
TEST_F(MainCommands, ConfigurationFileThatCannotBeWrittenIsReportedAndTheQuestionFollows) {
    loaded_as("named.VEK");
    const fs::path unwritable = dir / "no such folder" / "vek.cfg";
    dialogs.expect(DialogExpectation{
        .kind = DialogKind::Message, .text = "could not be written", .icon = MessageIcon::Exclamation});
    dialogs.expect_message(kSaveQuestion, MessageAnswer::Cancel);
    EXPECT_FALSE(query_exit(*st, unwritable));
}

// The search progress window is closed before the question, and it stays closed even when the exit
// is cancelled.
TEST_F(MainCommands, ExitClosesTheSearchProgressWindowFirst) {
    st->search_info_loaded = kTrue;
    dialogs.expect_message("Do you wish to exit BREVA?", MessageButtons::OkCancel, MessageAnswer::Cancel);
    EXPECT_FALSE(query_exit(*st, config()));
    EXPECT_EQ(views.calls, std::vector<std::string>{"unload vek_searchinfo"});
    EXPECT_EQ(st->search_info_loaded, kFalse);
}

// ---- menus --------------------------------------------------------------------------------

TEST(SurfaceItems, CountsAndCaptions) {
    struct Case {
        int layers, piezos;
        bool sliding;
        std::vector<std::string> captions;  // items 1.. (item 0 is always "Layer 1")
    };
    const Case cases[] = {
        {1, 0, false, {}},
        {1, 0, true, {"Sliding Surface"}},
        {3, 1, true, {"Layer 2", "Ground Surface", "Piezo Surface 1", "Sliding Surface"}},
        {3, 1, false, {"Layer 2", "Ground Surface", "Piezo Surface 1"}},
        {2, 3, false, {"Ground Surface", "Piezo Surface 1", "Piezo Surface 2", "Piezo Surface 3"}},
        {12,
         0,
         false,
         {"Layer 2", "Layer 3", "Layer 4", "Layer 5", "Layer 6", "Layer 7", "Layer 8", "Layer 9", "Layer 10",
          "Layer 11", "Ground Surface"}},
    };
    for (const Case& c : cases) {
        auto st = std::make_unique<State>();
        st->layer_count = static_cast<std::int16_t>(c.layers);
        st->piezo_surface_count = static_cast<std::int16_t>(c.piezos);
        // Layers plus piezometric surfaces plus one.
        st->surface_count = static_cast<std::int16_t>(c.layers + c.piezos + 1);
        st->sliding_surface_defined = c.sliding ? kTrue : kFalse;
        // The cases fit item count = (layers − 1) + piezos + 1 if a sliding surface exists. For
        // example, 3 layers, 1 piezo and a sliding surface give 2 + 1 + 1 = 4.
        ASSERT_EQ(surface_item_count(*st), static_cast<int>(c.captions.size())) << c.layers << "/" << c.piezos;
        // Menu item i is asked for caption index i + 1 and compared with list entry i − 1.
        for (int i = 1; i <= surface_item_count(*st); ++i)
            EXPECT_EQ(surface_item_caption(*st, i + 1), c.captions[static_cast<std::size_t>(i - 1)]);
    }
}

TEST(MethodCaptions, ExactCaptionsOnly) {
    // Only the exact text matches, trailing blanks included. Unpadded forms and the empty string
    // give 0.
    EXPECT_EQ(method_of_caption("BISHOP'S SIMPLIFIED METHOD"), 1);
    EXPECT_EQ(method_of_caption("JANBU METHOD" + std::string(15, ' ')), 2);
    EXPECT_EQ(method_of_caption("SPENCER'S METHOD" + std::string(8, ' ')), 3);
    EXPECT_EQ(method_of_caption("MORGENSTERN-PRICE METHOD" + std::string(2, ' ')), 4);
    EXPECT_EQ(method_of_caption("JANBU METHOD"), 0);
    EXPECT_EQ(method_of_caption("SPENCER'S METHOD"), 0);
    EXPECT_EQ(method_of_caption(""), 0);
}

TEST(AboutText, BeginsWithNineteenBlanksAndTheVersion) {
    const std::string text = about_text();
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(text.rfind(std::string(19, ' ') + "Version 1, compiled ", 0), 0u);
    // The 19 blanks plus the 20 characters of "Version 1, compiled " make 39, so some text must
    // follow.
    EXPECT_GT(text.size(), 39u);
}

TEST(AboutText, ShowsTheVersionNotTheBuildDate) {
    const std::string version = program_version();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_EQ(about_text(), std::string(19, ' ') + "Version 1, compiled from BREVA-W " + version);
}

TEST_F(MainCommands, CommandsAreRefusedWhileASolutionRuns) {
    // Not running: false is returned and no dialog comes up. Running: an exclamation message is
    // shown and true means the command is refused.
    EXPECT_FALSE(refuse_while_running(*st));
    st->solution_running = kTrue;
    dialogs.expect(DialogExpectation{
        .kind = DialogKind::Message, .text = "A solution is running", .icon = MessageIcon::Exclamation});
    EXPECT_TRUE(refuse_while_running(*st));
}

}  // namespace
}  // namespace vek
