// The silent dialog service that stands in when no window system is present:
// every box gets the answer that cancels where the box offers one.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/scripted_dialogs.h"
#include "support/test_support.h"

namespace vek {
namespace {

// Checks the silent dialog service that dialogs_or_silent returns for a null pointer, Save As for
// text files driven by scripted dialogs, and the layout of error texts. For every button set,
// cancelling_answer and the silent service's message reply must agree, and its input, file and
// printer dialogs come back empty or false. Each Save As case scripts one save-file answer, plus a
// critical message when the writer throws, then checks the result, the paths the writer got and
// the dialogs recorded.
TEST(SilentDialogs, BoxesGetTheCancellingAnswerAndOtherDialogsAreCancelled) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
    };
    // Where a box has no Cancel button the expected answer is the one that backs out: No for
    // YesNo, Abort for AbortRetryIgnore, and Ok when Ok is the only choice.
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Abort},
    };
    DialogService& silent = dialogs_or_silent(nullptr);
    for (const Case& k : cases) {
        EXPECT_EQ(cancelling_answer(k.buttons), k.answer);
        EXPECT_EQ(silent.message("Exit?", k.buttons), k.answer);
    }
    EXPECT_EQ(silent.input("Name"), std::nullopt);
    EXPECT_EQ(silent.open_file(FileDialogRequest{}), std::nullopt);
    EXPECT_EQ(silent.save_file(FileDialogRequest{}), std::nullopt);
    EXPECT_FALSE(silent.choose_printer());
}

// Save As for a text file: the dialog's answer decides whether the writer runs;
// a writer's run-time failure is shown as a critical error and counts as not
// written.
TEST(SaveTextFileAs, TheAnswerDecidesAndFailuresAreShown) {
    const test::TempDir dir;
    const std::string a = (dir / "a.txt").string();
    const std::string b = (dir / "b.txt").string();
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        bool fails;
        bool written;
        std::vector<std::string> paths_written;
        const char* message;  // "" when none
    };
    // An empty file name counts as a cancel, so the writer is never called; a failing writer still
    // receives its path, so paths_written holds it while written is false.
    const Case cases[] = {
        {"cancelled", std::nullopt, false, false, {}, ""},
        {"no name", std::string(), false, false, {}, ""},
        {"written", a, false, true, {a}, ""},
        {"failed", b, true, false, {b}, "Error # 61 occured: Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        dialogs.expect_save_file(c.answer);
        if (*c.message) dialogs.expect_message(c.message);
        std::vector<std::string> paths;
        const bool written = save_text_file_as(dialogs, [&](const std::string& path) {
            paths.push_back(path);
            // save_text_file_as must catch this RunTimeError itself, show it as the critical
            // message of this case, and return false.
            if (c.fails) throw RunTimeError(61, "Disk full");
        });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(paths, c.paths_written);
        EXPECT_EQ(dialogs.verify(), "");
        // The save-file request is the first dialog in every case, cancelled ones included, so its
        // filter, empty initial name and overwrite prompt are checked each time.
        const ShownDialog& asked = dialogs.shown().at(0);
        EXPECT_EQ(asked.request.filter, "Text Files (*.txt)|*.txt");
        EXPECT_EQ(asked.request.initial_name, "");
        EXPECT_TRUE(asked.request.ask_before_overwrite);
        ASSERT_EQ(dialogs.shown().size(), *c.message ? 2u : 1u);
        if (*c.message) {
            EXPECT_EQ(dialogs.shown().at(1).text, c.message);
            EXPECT_EQ(dialogs.shown().at(1).icon, MessageIcon::Critical);
        }
    }
}

TEST(ErrorText, NumberAndCauseAsTheProgramShowsThem) {
    EXPECT_EQ(error_text(76, "Path not found"), "Error # 76 occured: Path not found");
    EXPECT_EQ(error_text(RunTimeError(6, "Overflow")), "Error # 6 occured: Overflow");
}

}  // namespace
}  // namespace vek
