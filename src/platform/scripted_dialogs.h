#pragma once
// Dialogs for tests: every dialog the code under test shows must have been
// expected, in order, and is answered from the queue of expectations.
//
//     ScriptedDialogs dialogs;
//     dialogs.expect_message("Do you want to save changes", MessageAnswer::No)
//            .expect_open_file("/tmp/a.VEK");
//     st->services.dialogs = &dialogs;
//     ...run the command...
//     EXPECT_EQ(dialogs.verify(), "");
//
// A dialog that was not expected (a different kind, or none left in the queue),
// a text that does not match, or an expectation left unused is a failure. An
// unexpected dialog is answered as a cancel (Ok for a box that only has Ok), so
// the code goes on along its safest road. verify() returns "" when all is well and
// otherwise a report of every failure; it also counts the failures as reported. A
// ScriptedDialogs destroyed with failures or unused expectations that no verify()
// has reported hands the report to the failure handler, so a test that forgets
// to verify cannot pass over a wrong dialog. The test programs install a handler
// that fails the running test; without one the report goes to the error stream
// and the program aborts.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vek {

enum class DialogKind { Message, Input, OpenFile, SaveFile, ChoosePrinter, Help, Beep };

const char* dialog_kind_name(DialogKind kind);

// Receives the report of a script that was not met and not verified.
using DialogScriptFailureHandler = void (*)(const std::string& report);
void set_dialog_script_failure_handler(DialogScriptFailureHandler handler);

struct DialogExpectation {
    DialogKind kind = DialogKind::Message;
    // The text to match: a message's text, an input box's prompt, a file dialog's
    // title, a help context as its decimal number. Empty matches any text.
    std::string text;
    bool exact = false;  // false: `text` must occur in the shown text
    std::optional<MessageButtons> buttons;
    std::optional<MessageIcon> icon;
    std::optional<std::string> title;  // an exact title, when given

    MessageAnswer answer = MessageAnswer::Ok;  // message boxes
    std::optional<std::string> reply;          // input and file dialogs; nullopt = cancel
    bool printer_chosen = true;                // the printer dialog
    // The button Enter presses, when given (as the box has it: the first of
    // the set when the code stated none). Last, so that the expectations
    // written field by field keep their order.
    std::optional<MessageAnswer> default_button;
};

struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    std::string text;  // as matched (see DialogExpectation::text)
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer default_button = MessageAnswer::Ok;  // the button Enter presses
    std::string default_text;                          // input box
    FileDialogRequest request;                         // file dialogs
    int context = 0;                                   // help
    bool expected = true;
};

class ScriptedDialogs final : public DialogService {
public:
    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ~ScriptedDialogs() override;

    ScriptedDialogs& expect(DialogExpectation e);
    ScriptedDialogs& expect_message(const std::string& text, MessageAnswer answer = MessageAnswer::Ok);
    ScriptedDialogs& expect_message(const std::string& text, MessageButtons buttons, MessageAnswer answer);
    // A question whose Enter presses `default_button`.
    ScriptedDialogs& expect_question(const std::string& text, MessageButtons buttons, MessageAnswer default_button,
                                     MessageAnswer answer);
    ScriptedDialogs& expect_input(const std::string& prompt, std::optional<std::string> reply);
    ScriptedDialogs& expect_open_file(std::optional<std::string> path, const std::string& title = "");
    ScriptedDialogs& expect_save_file(std::optional<std::string> path, const std::string& title = "");
    ScriptedDialogs& expect_printer(bool chosen);
    ScriptedDialogs& expect_help(int context);
    ScriptedDialogs& expect_beep();

    // Same defaults as the interface, so a test can call these directly.
    // A stated default button that is not one of the box's buttons is a failure.
    MessageAnswer message(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None, const std::string& title = "",
                          std::optional<MessageAnswer> default_button = std::nullopt) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title = "",
                                     const std::string& default_text = "") override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;
    bool choose_printer() override;
    void help(int context) override;
    void beep() override;

    // Every dialog shown, expected or not, in order.
    const std::vector<ShownDialog>& shown() const { return shown_; }
    std::size_t remaining() const { return queue_.size() - next_; }
    const std::vector<std::string>& failures() const { return failures_; }

    // "" when every dialog was expected and matched and none is left over;
    // otherwise one line per failure. Marks everything so far as reported.
    std::string verify();

private:
    // The expectation that answers this dialog, or nullptr (a failure is recorded).
    const DialogExpectation* take(const ShownDialog& d);
    std::string report(std::size_t from_failure, bool include_unused) const;

    std::vector<DialogExpectation> queue_;
    std::size_t next_ = 0;
    std::vector<ShownDialog> shown_;
    std::vector<std::string> failures_;
    std::size_t reported_failures_ = 0;
    bool unused_reported_ = false;
};

}  // namespace vek
