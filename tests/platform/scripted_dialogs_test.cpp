// The scripted dialog service: answers from its queue, records what was shown, and
// makes every unexpected or missing dialog a failure that cannot be overlooked.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/scripted_dialogs.h"
#include "support/test_support.h"

namespace vek {
namespace {

// The expect_ calls return the script, so they chain. Each dialog takes the next expectation in
// the queue.
TEST(ScriptedDialogs, AnswersFromTheQueueInOrder) {
    ScriptedDialogs d;
    d.expect_message("save changes to", MessageButtons::YesNoCancel, MessageAnswer::No)
        .expect_input("Number of", std::string("12"))
        .expect_input("Name", std::nullopt)
        .expect_open_file(std::string("/data/dam.VEK"), "Open")
        .expect_save_file(std::nullopt)
        .expect_printer(false)
        .expect_help(1203)
        .expect_beep()
        .expect_message("");  // any text

    // The dialogs are shown through the DialogService interface.
    DialogService& s = d;
    // The expected text only has to be contained in the shown text, so "save changes to" matches
    // the longer question.
    EXPECT_EQ(s.message("Do you want to save changes to: a.VEK?", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::No);
    // The scripted "12" is returned in place of the default "5", and that default is recorded in
    // shown()[1].
    EXPECT_EQ(s.input("Number of rows", "", "5"), std::optional<std::string>("12"));
    EXPECT_EQ(s.input("Name", "", ""), std::nullopt);
    FileDialogRequest open{"Open Data File", "Data files (*.VEK)|*.VEK", "", true, false};
    EXPECT_EQ(s.open_file(open), std::optional<std::string>("/data/dam.VEK"));
    EXPECT_EQ(s.save_file(FileDialogRequest{}), std::nullopt);
    EXPECT_FALSE(s.choose_printer());
    s.help(1203);
    s.beep();
    EXPECT_EQ(s.message("anything"), MessageAnswer::Ok);

    // An empty report means every dialog matched and no expectation was left.
    EXPECT_EQ(d.verify(), "");
    EXPECT_EQ(d.remaining(), 0u);
    // Every call is recorded in the order of the calls, the help and the beep included, so index 0
    // is the message, 1 the input, 3 the open-file dialog and 6 the help.
    ASSERT_EQ(d.shown().size(), 9u);
    EXPECT_EQ(d.shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(d.shown()[1].default_text, "5");
    EXPECT_TRUE(d.shown()[3].request.must_exist);
    EXPECT_EQ(d.shown()[6].context, 1203);
}

// script queues the expectations, run shows the dialogs, and report_contains must be found within
// the text that verify() returns.
struct FailureCase {
    const char* name;
    std::function<void(ScriptedDialogs&)> script;
    std::function<void(DialogService&)> run;
    std::string report_contains;
};

TEST(ScriptedDialogs, EveryMismatchIsAFailure) {
    const std::vector<FailureCase> cases = {
        {"nothing expected", [](ScriptedDialogs&) {},
         [](DialogService& s) { EXPECT_EQ(s.message("Error #5", MessageButtons::OkCancel), MessageAnswer::Cancel); },
         "unexpected message box \"Error #5\" (no dialog was expected)"},
        {"wrong kind", [](ScriptedDialogs& d) { d.expect_message("Saved"); },
         [](DialogService& s) { EXPECT_EQ(s.input("Name", "", ""), std::nullopt); },
         "unexpected input box \"Name\" where a message box \"Saved\" was expected"},
        {"wrong text", [](ScriptedDialogs& d) { d.expect_message("Min. X must be smaller"); },
         [](DialogService& s) { s.message("Min. Y must be smaller than Max. Y."); },
         "does not contain \"Min. X must be smaller\""},
        {"wrong exact help", [](ScriptedDialogs& d) { d.expect_help(10); }, [](DialogService& s) { s.help(100); },
         "help \"100\" is not \"10\""},
        {"wrong buttons",
         [](ScriptedDialogs& d) { d.expect_message("Exit?", MessageButtons::YesNo, MessageAnswer::Yes); },
         [](DialogService& s) { s.message("Exit?", MessageButtons::OkCancel); },
         "has the buttons OkCancel, expected YesNo"},
        {"wrong title",
         [](ScriptedDialogs& d) {
             // A DialogExpectation is filled in by hand to set a title, which none of the expect_
             // helpers used here takes.
             DialogExpectation e;
             e.text = "Done";
             e.title = "VEK";
             d.expect(e);
         },
         [](DialogService& s) { s.message("Done", MessageButtons::Ok, MessageIcon::None, "BREVA"); },
         "has the title \"BREVA\", expected \"VEK\""},
        {"wrong icon",
         [](ScriptedDialogs& d) {
             // Only the icon is set here; the default empty text matches any text.
             DialogExpectation e;
             e.icon = MessageIcon::Critical;
             d.expect(e);
         },
         [](DialogService& s) { s.message("x", MessageButtons::Ok, MessageIcon::Exclamation); },
         "has the icon Exclamation, expected Critical"},
        {"default button not the one expected",
         [](ScriptedDialogs& d) {
             // The box states no default, so its default is Yes, the first of YesNo, while No is
             // expected.
             d.expect_question("Replace?", MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No);
         },
         [](DialogService& s) { s.message("Replace?", MessageButtons::YesNo); },
         "has the default button Yes, expected No"},
        {"default button stated and not offered", [](ScriptedDialogs& d) { d.expect_message("Go?"); },
         [](DialogService& s) { s.message("Go?", MessageButtons::OkCancel, MessageIcon::None, "", MessageAnswer::No); },
         "states the default button No, which its buttons OkCancel do not offer"},
        {"left unused", [](ScriptedDialogs& d) { d.expect_printer(true); }, [](DialogService&) {},
         "expected printer dialog \"\" was never shown"},
        {"unexpected beep", [](ScriptedDialogs&) {}, [](DialogService& s) { s.beep(); }, "unexpected beep"},
        {"unexpected file dialog", [](ScriptedDialogs&) {},
         [](DialogService& s) {
             FileDialogRequest r;
             r.title = "Save As";
             EXPECT_EQ(s.save_file(r), std::nullopt);  // answered as a cancel
         },
         "unexpected save-file dialog \"Save As\""},
    };
    // Each case gets a fresh script, so failures do not carry over. Because verify() is called,
    // the destructor does not report the same failures again.
    for (const FailureCase& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedDialogs d;
        k.script(d);
        k.run(d);
        const std::string report = d.verify();
        EXPECT_NE(report.find(k.report_contains), std::string::npos) << report;
    }
}

// The button Enter presses is recorded for every box: the one the code states,
// else the first of the set.
TEST(ScriptedDialogs, RecordsTheDefaultButtonOfEveryBox) {
    struct Case {
        const char* name;
        MessageButtons buttons;
        std::optional<MessageAnswer> stated;
        MessageAnswer recorded;
    };
    // Each case checks the recorded default: the stated button when there is one, else the first
    // button of the set (RetryCancel gives Retry).
    const Case cases[] = {
        {"Ok", MessageButtons::Ok, std::nullopt, MessageAnswer::Ok},
        {"OkCancel", MessageButtons::OkCancel, std::nullopt, MessageAnswer::Ok},
        {"OkCancel, Cancel stated", MessageButtons::OkCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},
        {"YesNo", MessageButtons::YesNo, std::nullopt, MessageAnswer::Yes},
        {"YesNo, No stated", MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No},
        {"YesNoCancel, Cancel stated", MessageButtons::YesNoCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},
        {"RetryCancel", MessageButtons::RetryCancel, std::nullopt, MessageAnswer::Retry},
        {"AbortRetryIgnore, Ignore stated", MessageButtons::AbortRetryIgnore, MessageAnswer::Ignore,
         MessageAnswer::Ignore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs d;
        // The answer and the expected default are both set to recorded, so the returned answer is
        // checked against it too.
        d.expect_question("Sure?", c.buttons, c.recorded, c.recorded);
        DialogService& s = d;
        EXPECT_EQ(s.message("Sure?", c.buttons, MessageIcon::None, "", c.stated), c.recorded);
        EXPECT_EQ(d.verify(), "");
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.shown()[0].default_button, c.recorded);
    }
}

// With nothing expected, a box that has Cancel gets Cancel, YesNo gets No, AbortRetryIgnore gets
// Abort, and a lone Ok gets Ok.
TEST(ScriptedDialogs, UnexpectedBoxesGetTheCautiousAnswer) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Abort},
    };
    ScriptedDialogs d;
    for (const Case& k : cases) EXPECT_EQ(d.message("?", k.buttons), k.answer);
    EXPECT_FALSE(d.choose_printer());
    // Seven failures are expected: the six boxes and the printer dialog.
    EXPECT_EQ(d.failures().size(), 7u);
    EXPECT_NE(d.verify(), "");
    // Unexpected dialogs are still recorded, marked as not expected.
    EXPECT_FALSE(d.shown()[0].expected);
}

// The beep does not match the queued message box. It counts as one failure but does not use up the
// expectation, so the message that follows still matches it.
TEST(ScriptedDialogs, AWrongKindLeavesTheExpectationForTheNextDialog) {
    ScriptedDialogs d;
    d.expect_message("Saved");
    d.beep();
    EXPECT_EQ(d.remaining(), 1u);
    d.message("Saved");
    EXPECT_EQ(d.remaining(), 0u);
    EXPECT_EQ(d.failures().size(), 1u);
    EXPECT_NE(d.verify(), "");
}

// The handler is cleared inside each death statement, so the change only affects the process that
// dies. Both an unexpected dialog and an expectation never shown must abort at destruction.
TEST(ScriptedDialogsDeathTest, AnUnverifiedFailureAbortsWithoutAHandler) {
    EXPECT_DEATH(
        {
            set_dialog_script_failure_handler(nullptr);
            ScriptedDialogs d;
            d.message("Error #53 occured: file not found");
        },
        "unexpected message box \"Error #53");
    EXPECT_DEATH(
        {
            set_dialog_script_failure_handler(nullptr);
            ScriptedDialogs d;
            d.expect_message("Saved");
        },
        "expected message box \"Saved\" was never shown");
}

// keep_report appends, so the reports from both scopes below add up here.
std::string handed_over;
void keep_report(const std::string& report) { handed_over += report; }

TEST(ScriptedDialogs, AnUnverifiedFailureGoesToTheHandler) {
    handed_over.clear();
    set_dialog_script_failure_handler(keep_report);
    {
        // The unused printer expectation and the unexpected beep are reported when d is destroyed
        // at the end of this scope, since verify() is never called.
        ScriptedDialogs d;
        d.expect_printer(true);
        d.beep();
    }
    {
        // A script that was fully met hands over nothing at destruction.
        ScriptedDialogs fine;
        fine.expect_beep();
        fine.beep();
    }
    // The handler is restored before the checks, so the tests that follow get it back even if a
    // check here fails.
    set_dialog_script_failure_handler(test::fail_on_unmet_dialog_script);
    EXPECT_NE(handed_over.find("unexpected beep"), std::string::npos) << handed_over;
    EXPECT_NE(handed_over.find("expected printer dialog \"\" was never shown"), std::string::npos) << handed_over;
}

// With that handler, an unverified failure at destruction becomes a nonfatal test failure, which
// EXPECT_NONFATAL_FAILURE catches.
TEST(ScriptedDialogs, AnUnmetScriptFailsTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.beep();
        },
        "unexpected beep");
}

TEST(ScriptedDialogs, AVerifiedScriptEndsQuietly) {
    // Failures that verify() reported do not abort again at destruction.
    ScriptedDialogs d;
    d.beep();
    d.expect_help(3);
    // The report covers both the unexpected beep and the help that was never shown.
    EXPECT_NE(d.verify(), "");
}

}  // namespace
}  // namespace vek
