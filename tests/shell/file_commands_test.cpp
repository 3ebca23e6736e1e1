// The file commands: Save, Save As (both extensions), Open, Open of an older
// file, the recent-file list, and the save question, each driven through the
// scripted dialogs with the main window and the drawing windows recorded.
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/small_project_file.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/file_commands.h"
#include "support/test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::small_project;
using test::TempDir;
using test::write_small_project;

// Every caption the tests expect is this prefix followed by the project's full path, the way
// loaded_as sets it and a successful Save, Save As or Open shows it.
constexpr const char* kCaptionPrefix = "BREVA_W          File ";  // ten blanks, then one

// Each test gets a small project titled "Current", wired to scripted dialogs and to a recorded
// main window, drawing windows and pointer, so every dialog, caption, menu and view call can be
// checked afterwards.
class FileCommands : public ::testing::Test {
protected:
    // The title "Current" is what the read-back and title checks below look for when the project
    // in memory is the one saved or kept.
    void SetUp() override { use(small_project("Current")); }

    // Replaces the project and points its services at this fixture's recorders; a test that loops
    // over cases calls it again so each case starts from a fresh project with the same wiring.
    void use(std::unique_ptr<State> project) {
        st = std::move(project);
        st->services.dialogs = &dialogs;
        st->services.main_window = &window;
        st->services.views = &views;
        st->services.pointer = &pointer;
    }

    // A loaded project whose file is `name` in the temporary folder.
    void loaded_as(const std::string& name) {
        // Only the name, the loaded flag and the caption are set, as an Open would leave them; no
        // file is written, so the file may not exist.
        st->data_file_path = (dir / name).string();
        st->data_set_loaded = kTrue;
        window.set_caption(kCaptionPrefix + st->data_file_path);
    }

    // Reads the file into a separate State with default data, leaving the project under test
    // untouched; a failed read returns the reader's message, so a failing comparison shows why the
    // file was unreadable.
    std::string data_set_title_of(const fs::path& path) {
        auto back = std::make_unique<State>();
        set_default_data(*back);
        const FileStatus status = read_data_file(*back, path);
        return status.ok() ? back->data_set_title : "unreadable: " + status.message();
    }

    // An empty string from verify is the pass; anything else becomes the failure text, so a test
    // that scripts a dialog and never triggers it fails here.
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    TempDir dir;
    ScriptedDialogs dialogs;
    RecordedMainWindow window;
    RecordedViews views;
    RecordedPointer pointer;
    // Declared last, so it is destroyed before the recorders its services point to.
    std::unique_ptr<State> st;
};

// ---- extension renaming ------------------------------------------------------------

TEST(RenameExtension, OnlyTheLastFourCharactersOfTheOtherExtensionChange) {
    struct Case {
        const char* path;
        const char* from;
        const char* to;
        const char* expected;
    };
    // The old extension is matched in any letter case, but only as the last four characters, and
    // the new one is written as given: "/p/dam.Brv" becomes "/p/dam.VEK", while "/p/dam.brvx" and
    // the three-character "BRV" stay as they are.
    const Case cases[] = {
        {"C:\\DAM.BRV", ".BRV", ".VEK", "C:\\DAM.VEK"},
        {"/p/dam.brv", ".BRV", ".VEK", "/p/dam.VEK"},
        {"/p/dam.Brv", ".BRV", ".VEK", "/p/dam.VEK"},
        {"/p/dam.vek", ".BRV", ".VEK", "/p/dam.vek"},    // the other extension: unchanged
        {"/p/dam.brvx", ".BRV", ".VEK", "/p/dam.brvx"},  // not the last four characters
        {"/p/dam", ".BRV", ".VEK", "/p/dam"},            // no extension
        {"", ".BRV", ".VEK", ""},
        {"BRV", ".BRV", ".VEK", "BRV"},  // shorter than the extension
        {".brv", ".BRV", ".VEK", ".VEK"},
        {"/p/dam.vek", ".VEK", ".BRV", "/p/dam.BRV"},
        {"/p/dam.VEK", ".VEK", ".BRV", "/p/dam.BRV"},
        {"/p/dam.brv", ".VEK", ".BRV", "/p/dam.brv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rename_extension(c.path, c.from, c.to), c.expected) << c.path << " " << c.from;
}

// ---- Save -----------------------------------------------------------------------------

TEST_F(FileCommands, SaveOfAnOlderFileNameWritesTheVekNameAndShowsIt) {
    // dam.brv was never written; Save writes under the .VEK name instead and then shows and lists
    // that name.
    loaded_as("dam.brv");
    ASSERT_TRUE(save_data_file(*st));
    const fs::path written = dir / "dam.VEK";
    EXPECT_EQ(st->data_file_path, written.string());
    EXPECT_EQ(window.caption(), kCaptionPrefix + written.string());
    EXPECT_EQ(data_set_title_of(written), "Current");
    // The older name is not written beside the new one.
    EXPECT_FALSE(fs::exists(dir / "dam.brv"));
    ASSERT_EQ(st->recent_file_count, 1);
    EXPECT_EQ(st->recent_files(1), written.string());
    EXPECT_EQ(window.recent_items[0], " 1 " + written.string());
    // The pointer is not left busy once the save returns.
    EXPECT_FALSE(pointer.is_busy());
}

TEST_F(FileCommands, FailedSaveIsReportedAndTheRenamedExtensionStays) {
    // The folder does not exist, so the write itself fails.
    st->data_file_path = (dir / "no such folder" / "dam.brv").string();
    st->data_set_loaded = kTrue;
    window.set_caption("before");
    dialogs.expect(DialogExpectation{.kind = DialogKind::Message,
                                     .text = "Error # 76 occured: ",
                                     .buttons = MessageButtons::Ok,
                                     .icon = MessageIcon::Critical});
    EXPECT_FALSE(save_data_file(*st));
    // The extension is renamed even though the write failed.
    EXPECT_EQ(st->data_file_path, (dir / "no such folder" / "dam.VEK").string());
    // The caption and the recent list change only on a successful save.
    EXPECT_EQ(window.caption(), "before");
    EXPECT_EQ(st->recent_file_count, 0);
    EXPECT_FALSE(pointer.is_busy());
}

TEST_F(FileCommands, FailedSaveLeavesTheEarlierFileAsItWas) {
    const fs::path file = dir / "dam.VEK";
    // An existing file with a different title, so a partial overwrite would show in the comparison
    // below.
    write_small_project(file, "Earlier");
    const std::string before = test::read_file(file);
    loaded_as("dam.VEK");
    st->surface_grd_file(1) = "bad\nname";  // a name the file cannot hold
    st->surface_input_method(1) = kInputGridFile;
    // Only the prefix is checked; the error number is left open.
    dialogs.expect_message("Error #");
    EXPECT_FALSE(save_data_file(*st));
    // The failed save leaves the earlier file byte for byte as it was.
    EXPECT_EQ(test::read_file(file), before);
}

// A save refused by the writer shows the writer's own error, "No file
// loaded." only when there is no file name at all.
TEST_F(FileCommands, SaveToAFolderShowsTheWritersErrorAndNoFileLoadedOnlyWithoutAName) {
    // exact asks for the whole message text to match, not just its start.
    struct Case {
        const char* name;
        std::string path;
        std::string shown;
        MessageIcon icon;
        bool exact;
    };
    // A folder takes the file's name, so the writer must refuse the path.
    fs::create_directory(dir / "dam.VEK");
    const Case cases[] = {
        {"a folder", (dir / "dam.VEK").string(),
         "Error # 75 occured: Path/File access error: cannot write \"" + (dir / "dam.VEK").string() +
             "\", it is a folder",
         MessageIcon::Critical, true},
        {"no name", "", "No file loaded.", MessageIcon::Exclamation, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st->data_file_path = c.path;
        st->data_set_loaded = kTrue;
        dialogs.expect(DialogExpectation{.kind = DialogKind::Message,
                                         .text = c.shown,
                                         .exact = c.exact,
                                         .buttons = MessageButtons::Ok,
                                         .icon = c.icon});
        EXPECT_FALSE(save_data_file(*st));
        // Checked inside the loop, so each case's message is consumed before the next case scripts
        // its own.
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(st->recent_file_count, 0);
    }
    // The folder is still a folder and still empty, so nothing was written into it or over it.
    EXPECT_TRUE(fs::is_directory(dir / "dam.VEK"));
    EXPECT_TRUE(fs::is_empty(dir / "dam.VEK"));
}

// File > Save onto a named pipe that a program reads: the project goes down
// the pipe as a stream and the pipe stays a pipe.
TEST_F(FileCommands, SaveOntoANamedPipeWritesThroughIt) {
    const fs::path pipe = dir / "dam.VEK";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reading end is opened first, and without blocking, so the pipe has a reader when the
    // save opens it for writing.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    loaded_as("dam.VEK");
    EXPECT_TRUE(save_data_file(*st));
    // One read of up to 65536 bytes takes whatever the save wrote down the pipe.
    std::string got(65536, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read returns -1, which gives an empty string here rather than a negative size.
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // The save wrote through the pipe instead of replacing it with a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
    // What went down the pipe is the project, as a file of it reads back.
    test::write_file(dir / "copy.VEK", got);
    EXPECT_EQ(data_set_title_of(dir / "copy.VEK"), "Current");
}

// ---- Save As ----------------------------------------------------------------------------

TEST_F(FileCommands, SaveAsProposesTheVekNameAndWritesTheChosenFile) {
    loaded_as("dam.brv");
    const fs::path chosen = dir / "other.VEK";
    dialogs.expect_save_file(chosen.string());
    ASSERT_TRUE(save_data_file_as(*st));
    const FileDialogRequest& request = dialogs.shown().at(0).request;
    // The dialog proposes the current name with .brv turned into .VEK.
    EXPECT_EQ(request.initial_name, (dir / "dam.VEK").string());
    EXPECT_EQ(request.filter, "BREVA-W Files (*.VEK)|*.VEK");
    EXPECT_TRUE(request.ask_before_overwrite);
    EXPECT_EQ(st->data_file_path, chosen.string());
    EXPECT_EQ(window.caption(), kCaptionPrefix + chosen.string());
    EXPECT_EQ(data_set_title_of(chosen), "Current");
    // The newest entry is the last slot of the list.
    EXPECT_EQ(st->recent_files(st->recent_file_count), chosen.string());
    EXPECT_EQ(st->save_cancelled, kFalse);
}

TEST_F(FileCommands, CancelledSaveAsPutsTheNameBackSilently) {
    loaded_as("dam.brv");
    const std::string before = st->data_file_path;
    dialogs.expect_save_file(std::nullopt);
    // The dialog returns no name, so nothing is written.
    EXPECT_FALSE(save_data_file_as(*st));
    // Unlike a failed Save, a cancelled Save As keeps the old name.
    EXPECT_EQ(st->data_file_path, before);  // the .brv extension included
    // save_cancelled records the cancellation; the save question before Open resets it.
    EXPECT_EQ(st->save_cancelled, kTrue);
    EXPECT_EQ(window.caption(), kCaptionPrefix + before);
    EXPECT_EQ(st->recent_file_count, 0);
}

TEST_F(FileCommands, FailedSaveAsIsReportedAndPutsTheNameBack) {
    loaded_as("dam.VEK");
    const std::string before = st->data_file_path;
    // The chosen file lies in a folder that does not exist, so the write fails after the dialog.
    dialogs.expect_save_file((dir / "missing" / "x.VEK").string());
    dialogs.expect(
        DialogExpectation{.kind = DialogKind::Message, .text = "Error # 76 occured: ", .icon = MessageIcon::Critical});
    EXPECT_FALSE(save_data_file_as(*st));
    // A Save As that fails restores the previous name and, like a cancelled one, sets
    // save_cancelled.
    EXPECT_EQ(st->data_file_path, before);
    EXPECT_EQ(st->save_cancelled, kTrue);
    EXPECT_EQ(st->recent_file_count, 0);
    EXPECT_FALSE(pointer.is_busy());
}

TEST_F(FileCommands, SaveAsOlderExtensionWritesTheCurrentLayoutUnderTheBrvName) {
    loaded_as("dam.vek");
    const fs::path chosen = dir / "dam.BRV";
    dialogs.expect_save_file(chosen.string());
    ASSERT_TRUE(save_data_file_as_brv(*st));
    // The .BRV name proposed is the current name with its extension replaced.
    EXPECT_EQ(dialogs.shown().at(0).request.initial_name, chosen.string());
    EXPECT_EQ(dialogs.shown().at(0).request.filter, "BREVA Files (*.BRV)|*.BRV");
    EXPECT_EQ(data_set_title_of(chosen), "Current");  // read back by the data-file reader
}

TEST_F(FileCommands, CancelledSaveAsOlderExtensionLeavesSaveCancelledAlone) {
    loaded_as("dam.vek");
    dialogs.expect_save_file(std::nullopt);
    EXPECT_FALSE(save_data_file_as_brv(*st));
    EXPECT_EQ(st->data_file_path, (dir / "dam.vek").string());
    // The older-extension Save As does not set save_cancelled on cancel, unlike Save As to .VEK.
    EXPECT_EQ(st->save_cancelled, kFalse);
}

// ---- Open -------------------------------------------------------------------------------

TEST_F(FileCommands, OpenReadsTheChosenFileAndShowsTheGroundIsometry) {
    const fs::path file = dir / "slope.VEK";
    // Three grid rows; the next test writes one and gets a one-row project.
    write_small_project(file, "Slope", 3);
    dialogs.expect_open_file(file.string());
    ASSERT_TRUE(open_data_file(*st));  // nothing loaded yet: no question
    const FileDialogRequest& request = dialogs.shown().at(0).request;
    EXPECT_EQ(request.filter, "BREVA-W Files (*.VEK)|*.VEK");
    EXPECT_TRUE(request.must_exist);
    EXPECT_EQ(st->data_set_title, "Slope");
    EXPECT_EQ(st->data_file_path, file.string());
    EXPECT_EQ(window.caption(), kCaptionPrefix + file.string());
    EXPECT_EQ(st->data_set_loaded, kTrue);
    EXPECT_EQ(st->view_code, kViewIsometry);
    // The old project is unloaded once, without keeping the most recent entry.
    EXPECT_EQ(window.unload_calls, 1);
    EXPECT_FALSE(window.unload_kept_most_recent);
    EXPECT_TRUE(window.data_menus_enabled);
    EXPECT_EQ(window.update_3d_menus_calls, 1);
    // Opening enables the data menus but leaves Solve disabled.
    EXPECT_FALSE(window.solve_menu_enabled);
    EXPECT_EQ(views.calls, std::vector<std::string>{"draw_isometry 2"});
    ASSERT_EQ(st->recent_file_count, 1);
    EXPECT_EQ(window.recent_items[0], " 1 " + file.string());
    // The layer tops were rebuilt from the sections: ground at Y = 30 is 12.
    EXPECT_FLOAT_EQ(st->surface_elevation(2, 4, 2), 12.0f);
    // The rock top at the first grid point is also rebuilt from the sections.
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 1, 1), 2.0f);
    EXPECT_FALSE(pointer.is_busy());
}

TEST_F(FileCommands, OpenOfAOneRowProjectShowsTheLongitudinalSection) {
    const fs::path file = dir / "section.VEK";
    write_small_project(file, "Section", 1);
    dialogs.expect_open_file(file.string());
    ASSERT_TRUE(open_data_file(*st));
    EXPECT_EQ(st->grid_rows, 1);
    // With a single grid row, the longitudinal section is drawn instead of the isometry, though
    // view_code still records the isometry.
    EXPECT_EQ(views.calls, std::vector<std::string>{"draw_longitudinal_section"});
    EXPECT_EQ(views.window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
    EXPECT_EQ(st->view_code, kViewIsometry);
}

TEST_F(FileCommands, CancelledOpenDialogChangesNothing) {
    loaded_as("current.VEK");
    // The save question is answered No, then the open dialog is cancelled.
    dialogs.expect_message("Do you want to save changes to: ", MessageAnswer::No).expect_open_file(std::nullopt);
    EXPECT_FALSE(open_data_file(*st));
    EXPECT_EQ(st->data_file_path, (dir / "current.VEK").string());
    EXPECT_EQ(st->data_set_title, "Current");
    // Nothing was unloaded, so the cancel comes before the current project is touched.
    EXPECT_EQ(window.unload_calls, 0);
}

// A file that cannot be read leaves the project in memory, its windows, its file
// name, the caption and the recent-file list exactly as they were.
TEST_F(FileCommands, UnreadableFileLeavesTheCurrentProjectWhole) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
        const char* message;
    };
    const fs::path good = dir / "good.VEK";
    write_small_project(good, "Good");
    const std::string whole = test::read_file(good);
    // Each case yields a different error; the missing file is never written because its content is
    // empty.
    const std::vector<Case> cases = {
        {"missing.VEK", "", "Error # 53 occured: "},
        {"truncated.VEK", whole.substr(0, whole.size() / 2), "Error # 62 occured: "},
        {"letters.VEK", "T\r\nD\r\nI\r\nnine, 2, 0, 0\r\n", "Error # 13 occured: "},
        {"toomany.VEK", "T\r\nD\r\nI\r\n 9.81 , 60 , 0 , 0\r\n", "Error # 9 occured: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project per case, so the values checked below cannot carry over from an earlier
        // case.
        use(small_project("Current"));
        loaded_as("current.VEK");
        st->surface_elevation(2, 3, 2) = 7.25f;  // a value only the project in memory has
        st->recent_file_count = 1;
        st->recent_files(1) = "/old/one.VEK";
        // A new recorder, so the unload count and the caption concern this case only.
        window = RecordedMainWindow{};
        window.set_caption("caption before");
        const fs::path file = dir / c.name;
        if (!c.content.empty()) test::write_file(file, c.content);

        // The dialogs must come in this order: the save question, the open dialog, then the error.
        dialogs.expect_message("Do you want to save changes to: ", MessageAnswer::No)
            .expect_open_file(file.string())
            .expect(DialogExpectation{.kind = DialogKind::Message, .text = c.message, .icon = MessageIcon::Critical});
        EXPECT_FALSE(open_data_file(*st));
        EXPECT_EQ(dialogs.verify(), "");

        EXPECT_EQ(st->data_set_title, "Current");
        EXPECT_EQ(st->data_file_path, (dir / "current.VEK").string());
        EXPECT_EQ(window.caption(), "caption before");
        EXPECT_EQ(window.unload_calls, 0);
        EXPECT_EQ(st->recent_file_count, 1);
        // Whatever the reader took from the bad file before failing never reaches the project: the
        // grid, the layers and the value set above are unchanged.
        EXPECT_EQ(st->grid_rows, 3);
        EXPECT_EQ(st->layer_count, 2);
        EXPECT_FLOAT_EQ(st->surface_elevation(2, 3, 2), 7.25f);
        EXPECT_EQ(st->surface_elevation.rows(), 3);
        EXPECT_EQ(st->data_set_loaded, kTrue);
        EXPECT_FALSE(pointer.is_busy());
        // No drawing window was asked to draw.
        EXPECT_TRUE(views.calls.empty());
    }
}

// ---- the save question before Open --------------------------------------------------------

TEST_F(FileCommands, SaveQuestionBeforeOpen) {
    struct Case {
        const char* label;
        bool untitled;
        MessageAnswer answer;
        std::optional<std::string> save_as_reply;  // for the untitled project; nullopt: cancelled
        bool current_saved;
        bool opened;
    };
    // Cancel stops the open; for an untitled project, Yes brings up Save As, and cancelling that
    // also stops the open.
    const Case cases[] = {
        {"no", false, MessageAnswer::No, std::nullopt, false, true},
        {"cancel", false, MessageAnswer::Cancel, std::nullopt, false, false},
        {"yes with a name", false, MessageAnswer::Yes, std::nullopt, true, true},
        {"yes untitled, saved as", true, MessageAnswer::Yes, std::string("asked.VEK"), true, true},
        {"yes untitled, save as cancelled", true, MessageAnswer::Yes, std::nullopt, false, false},
    };
    const fs::path next = dir / "next.VEK";
    write_small_project(next, "Next");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        use(small_project("Current"));
        if (c.untitled) {
            st->data_set_loaded = kTrue;
            // An empty file name makes the loaded project untitled, which changes the wording of
            // the question.
            st->data_file_path.clear();
        } else {
            loaded_as(std::string(c.label) + ".VEK");
        }
        const std::string own = st->data_file_path;
        // The project by its file, or, not saved yet, as the new project.
        dialogs.expect_message(c.untitled
                                   ? "Do you want to save changes to the new project \"Project Current\", not saved "
                                     "to a file yet?"
                                   : "Do you want to save changes to: " + own + "?",
                               MessageButtons::YesNoCancel, c.answer);
        // Only the untitled project answered Yes is asked for a file name.
        if (c.untitled && c.answer == MessageAnswer::Yes)
            dialogs.expect_save_file(c.save_as_reply ? std::optional<std::string>((dir / *c.save_as_reply).string())
                                                     : std::nullopt);
        // The open dialog appears only when the open goes ahead.
        if (c.opened) dialogs.expect_open_file(next.string());

        EXPECT_EQ(open_data_file(*st), c.opened);
        EXPECT_EQ(dialogs.verify(), "");
        // When the untitled Save As is cancelled, the path is dir/"none", which never exists, so
        // the check expects no file.
        const fs::path saved_to = c.untitled ? dir / (c.save_as_reply ? *c.save_as_reply : "none") : fs::path(own);
        EXPECT_EQ(fs::exists(saved_to), c.current_saved);
        if (c.current_saved) {
            EXPECT_EQ(data_set_title_of(saved_to), "Current");
        }
        EXPECT_EQ(st->data_set_title, c.opened ? "Next" : "Current");
        // After the question, save_cancelled is clear again in every case, even when a Save As was
        // cancelled.
        EXPECT_EQ(st->save_cancelled, kFalse);
    }
}

// ---- recent files --------------------------------------------------------------------------

TEST_F(FileCommands, RecentListThroughFiveOpens) {
    std::vector<std::string> paths;
    for (int n = 1; n <= 5; ++n) {
        const fs::path file = dir / ("p" + std::to_string(n) + ".VEK");
        write_small_project(file, "P" + std::to_string(n));
        paths.push_back(file.string());
    }
    for (int n = 0; n < 5; ++n) {
        // The first open has nothing loaded yet, so only later opens meet the save question.
        if (st->data_set_loaded != kFalse) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        dialogs.expect_open_file(paths[n]);
        ASSERT_TRUE(open_data_file(*st));
        // The list keeps at most four files.
        const int count = std::min(n + 1, 4);
        ASSERT_EQ(st->recent_file_count, count);
        // Oldest first in the list; the items show the newest first.
        for (int slot = 1; slot <= count; ++slot) EXPECT_EQ(st->recent_files(slot), paths[n + 1 - count + slot - 1]);
        // Menu item i shows paths[n - i], so item 0 is the newest file.
        for (int item = 0; item < count; ++item)
            EXPECT_EQ(window.recent_items[item], " " + std::to_string(item + 1) + " " + paths[n - item]);
    }
    // The fifth open dropped the first file.
    EXPECT_EQ(st->recent_files(1), paths[1]);

    // Opening a listed file again changes nothing in the list.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No).expect_open_file(paths[2]);
    ASSERT_TRUE(open_data_file(*st));
    // Reopening paths[2] neither moves it nor duplicates it; the slots stay paths[1] to paths[4].
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(st->recent_files(slot), paths[slot]);
    EXPECT_EQ(window.recent_items[0], " 1 " + paths[4]);
}

TEST_F(FileCommands, RecentItemOpensTheFileItShowedEvenWhenTheSaveAddsToTheList) {
    const fs::path older = dir / "older.VEK";
    const fs::path newer = dir / "newer.VEK";
    write_small_project(older, "Older");
    write_small_project(newer, "Newer");
    // Two files, older in slot 1, so menu item 0 shows the newer one.
    st->recent_file_count = 2;
    st->recent_files(1) = older.string();
    st->recent_files(2) = newer.string();
    loaded_as("current.VEK");  // not in the list: saving it adds it as the newest

    // Item 0 shows the newer file; Yes saves the current project under its own name.
    dialogs.expect_message("Do you want to save changes to: " + (dir / "current.VEK").string() + "?",
                           MessageAnswer::Yes);
    // The file behind item 0 is fixed before the Yes saves current.VEK, so it is still newer.VEK
    // that opens, even though the save puts current.VEK into the list as the newest.
    ASSERT_TRUE(open_recent_data_file(*st, 0));
    EXPECT_EQ(st->data_set_title, "Newer");
    EXPECT_EQ(data_set_title_of(dir / "current.VEK"), "Current");
    EXPECT_EQ(st->data_file_path, newer.string());
    // The pending recent-file request is cleared once the open finishes.
    EXPECT_EQ(st->open_recent_file, kFalse);
    ASSERT_EQ(st->recent_file_count, 3);
    EXPECT_EQ(st->recent_files(3), (dir / "current.VEK").string());

    // Item 1 of the list as it now stands is the newer file again; item 2 the older.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    // Items are now current, newer, older, newest first, so item 2 is the older file.
    ASSERT_TRUE(open_recent_data_file(*st, 2));
    EXPECT_EQ(st->data_set_title, "Older");
}

TEST_F(FileCommands, CancelledRecentOpenDropsTheRequest) {
    const fs::path file = dir / "r.VEK";
    write_small_project(file, "R");
    st->recent_file_count = 1;
    st->recent_files(1) = file.string();
    loaded_as("current.VEK");
    dialogs.expect_message("Do you want to save changes", MessageAnswer::Cancel);
    EXPECT_FALSE(open_recent_data_file(*st, 0));
    // The cancelled request is dropped, so a later open does not reuse it.
    EXPECT_EQ(st->open_recent_file, kFalse);
    EXPECT_EQ(st->data_set_title, "Current");
    // The next File > Open shows its dialog.
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No).expect_open_file(std::nullopt);
    EXPECT_FALSE(open_data_file(*st));
}

TEST_F(FileCommands, RecentItemWhoseFileIsGoneReportsAndKeepsTheProject) {
    st->recent_file_count = 1;
    st->recent_files(1) = (dir / "gone.VEK").string();
    loaded_as("current.VEK");
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No).expect_message("Error # 53 occured: ");
    EXPECT_FALSE(open_recent_data_file(*st, 0));
    EXPECT_EQ(st->data_set_title, "Current");
    // The missing file keeps its place in the list, and nothing was unloaded.
    EXPECT_EQ(st->recent_file_count, 1);  // the item stays
    EXPECT_EQ(window.unload_calls, 0);
}

TEST_F(FileCommands, RecentItemBeyondTheListDoesNothing) {
    st->recent_file_count = 1;
    st->recent_files(1) = "/x/one.VEK";
    // One item means only index 0 is valid; neither 1 nor -1 shows a dialog, which TearDown would
    // report.
    EXPECT_FALSE(open_recent_data_file(*st, 1));
    EXPECT_FALSE(open_recent_data_file(*st, -1));
}

TEST_F(FileCommands, StartUpListBuildsTheItemsOnly) {
    st->recent_file_count = 2;
    st->recent_files(1) = "/a/old.VEK";
    st->recent_files(2) = "/a/new.VEK";
    // With no current file, nothing is added to the list; the items are built only from the stored
    // entries.
    st->data_file_path.clear();
    update_recent_files(*st);
    EXPECT_EQ(st->recent_file_count, 2);
    EXPECT_EQ(window.recent_items[0], " 1 /a/new.VEK");
    EXPECT_EQ(window.recent_items[1], " 2 /a/old.VEK");
    // Items past the list's length are blank.
    EXPECT_EQ(window.recent_items[2], "");
}

// ---- the older file -------------------------------------------------------------------------

TEST_F(FileCommands, OlderFileOpensWithoutEnteringTheRecentListAndSavesAsVek) {
    const fs::path copy = dir / "old_dam.BRV";
    // A copy is used, because the test renames it when it saves.
    fs::copy_file(fs::path(VEK_TEST_DATA) / "old_dam.BRV", copy);
    dialogs.expect_open_file(copy.string());
    ASSERT_TRUE(open_brv_file(*st));
    EXPECT_EQ(dialogs.shown().at(0).request.filter, "BREVA Files (*.BRV)|*.BRV");
    EXPECT_EQ(st->data_file_path, copy.string());
    EXPECT_EQ(window.caption(), kCaptionPrefix + copy.string());
    // Opening an older file leaves the recent list unchanged.
    EXPECT_EQ(st->recent_file_count, 0);
    EXPECT_FALSE(window.solve_menu_enabled);
    EXPECT_TRUE(window.data_menus_enabled);
    const std::string title = st->data_set_title;

    // The save writes old_dam.VEK under the new extension, and only then does the file enter the
    // recent list.
    ASSERT_TRUE(save_data_file(*st));
    const fs::path vek = dir / "old_dam.VEK";
    EXPECT_EQ(st->data_file_path, vek.string());
    EXPECT_EQ(data_set_title_of(vek), title);
    ASSERT_EQ(st->recent_file_count, 1);
    EXPECT_EQ(st->recent_files(1), vek.string());
}

}  // namespace
}  // namespace vek
