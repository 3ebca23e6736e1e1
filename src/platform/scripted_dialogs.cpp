/*
 * Implements the scripted dialog service. The expect calls queue DialogExpectation entries; each
 * dialog method records a ShownDialog and asks take for the next expectation, and the answer comes
 * from that expectation or, when none fits, from a cancelling default. Every mismatch is kept as a
 * failure line that names the dialog by number. verify reports all failures and unused
 * expectations and remembers how far it has reported; the destructor passes on anything newer
 * through the installed handler, or prints it and aborts when no handler is set.
 */
#include "platform/scripted_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vek {

namespace {

const char* buttons_name(MessageButtons b) {
    switch (b) {
    case MessageButtons::Ok: return "Ok";
    case MessageButtons::OkCancel: return "OkCancel";
    case MessageButtons::YesNo: return "YesNo";
    case MessageButtons::YesNoCancel: return "YesNoCancel";
    case MessageButtons::RetryCancel: return "RetryCancel";
    case MessageButtons::AbortRetryIgnore: return "AbortRetryIgnore";
    }
    return "?";
}

const char* icon_name(MessageIcon i) {
    switch (i) {
    case MessageIcon::None: return "None";
    case MessageIcon::Critical: return "Critical";
    case MessageIcon::Question: return "Question";
    case MessageIcon::Exclamation: return "Exclamation";
    case MessageIcon::Information: return "Information";
    }
    return "?";
}

const char* answer_name(MessageAnswer a) {
    switch (a) {
    case MessageAnswer::Ok: return "Ok";
    case MessageAnswer::Cancel: return "Cancel";
    case MessageAnswer::Yes: return "Yes";
    case MessageAnswer::No: return "No";
    case MessageAnswer::Retry: return "Retry";
    case MessageAnswer::Abort: return "Abort";
    case MessageAnswer::Ignore: return "Ignore";
    }
    return "?";
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// One handler for the whole program, shared by every ScriptedDialogs; null means print and abort.
DialogScriptFailureHandler failure_handler = nullptr;

}  // namespace

void set_dialog_script_failure_handler(DialogScriptFailureHandler handler) { failure_handler = handler; }

const char* dialog_kind_name(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message: return "message box";
    case DialogKind::Input: return "input box";
    case DialogKind::OpenFile: return "open-file dialog";
    case DialogKind::SaveFile: return "save-file dialog";
    case DialogKind::ChoosePrinter: return "printer dialog";
    case DialogKind::Help: return "help";
    case DialogKind::Beep: return "beep";
    }
    return "?";
}

ScriptedDialogs::~ScriptedDialogs() {
    // Example: after a verify with nothing wrong, one unexpected dialog leaves failures_ one
    // longer than reported_failures_, and that alone reaches the handler. Leftover expectations
    // count only if no verify has listed them since the last expect.
    const bool unreported = failures_.size() > reported_failures_ || (remaining() > 0 && !unused_reported_);
    if (!unreported) return;
    // Only failures added after the last verify are included, and the unused expectations only
    // when they were not already reported.
    const std::string r = report(reported_failures_, !unused_reported_);
    // A handler that returns ends the destructor without aborting.
    if (failure_handler) {
        failure_handler(r);
        return;
    }
    std::fprintf(stderr, "ScriptedDialogs: dialog script not verified and not met:\n%s", r.c_str());
    std::fflush(stderr);
    std::abort();
}

ScriptedDialogs& ScriptedDialogs::expect(DialogExpectation e) {
    queue_.push_back(std::move(e));
    // A new expectation makes the leftover queue unreported again, even after a verify.
    unused_reported_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expect_message(const std::string& text, MessageAnswer answer) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.answer = answer;
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_message(const std::string& text, MessageButtons buttons,
                                                 MessageAnswer answer) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.buttons = buttons;
    e.answer = answer;
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_question(const std::string& text, MessageButtons buttons,
                                                  MessageAnswer default_button, MessageAnswer answer) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.buttons = buttons;
    e.default_button = default_button;
    e.answer = answer;
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_input(const std::string& prompt, std::optional<std::string> reply) {
    DialogExpectation e;
    e.kind = DialogKind::Input;
    e.text = prompt;
    e.reply = std::move(reply);
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_open_file(std::optional<std::string> path, const std::string& title) {
    DialogExpectation e;
    e.kind = DialogKind::OpenFile;
    e.text = title;
    e.reply = std::move(path);
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_save_file(std::optional<std::string> path, const std::string& title) {
    DialogExpectation e;
    e.kind = DialogKind::SaveFile;
    e.text = title;
    e.reply = std::move(path);
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_printer(bool chosen) {
    DialogExpectation e;
    e.kind = DialogKind::ChoosePrinter;
    e.printer_chosen = chosen;
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_help(int context) {
    DialogExpectation e;
    e.kind = DialogKind::Help;
    e.text = std::to_string(context);
    // Help contexts are matched exactly, so expecting 12 does not accept 120; the other helpers
    // match by substring.
    e.exact = true;
    return expect(std::move(e));
}

ScriptedDialogs& ScriptedDialogs::expect_beep() {
    DialogExpectation e;
    e.kind = DialogKind::Beep;
    return expect(std::move(e));
}

const DialogExpectation* ScriptedDialogs::take(const ShownDialog& d) {
    // The caller has already appended the dialog to shown_, so the size is its number counting
    // from 1.
    const std::string shown_no = "dialog " + std::to_string(shown_.size()) + ": ";
    if (next_ >= queue_.size()) {
        failures_.push_back(shown_no + "unexpected " + dialog_kind_name(d.kind) + " " + quoted(d.text) +
                            " (no dialog was expected)");
        // Callers pass the dialog they have just appended, so shown_.back() is d and is marked as
        // not expected.
        shown_.back().expected = false;
        return nullptr;
    }
    const DialogExpectation& e = queue_[next_];
    if (e.kind != d.kind) {
        // The script is out of step: leave the expectation for a later dialog.
        failures_.push_back(shown_no + "unexpected " + dialog_kind_name(d.kind) + " " + quoted(d.text) + " where a " +
                            dialog_kind_name(e.kind) + " " + quoted(e.text) + " was expected");
        shown_.back().expected = false;
        return nullptr;
    }
    // From here on the expectation is used up even when the details below do not match, so one
    // wrong text does not shift the answers of the later dialogs.
    ++next_;
    // An empty expected text accepts any shown text.
    if (!e.text.empty()) {
        const bool match = e.exact ? d.text == e.text : d.text.find(e.text) != std::string::npos;
        if (!match)
            failures_.push_back(shown_no + dialog_kind_name(d.kind) + " " + quoted(d.text) +
                                (e.exact ? " is not " : " does not contain ") + quoted(e.text));
    }
    // Buttons, default button, icon and title are compared only when the expectation set them;
    // each mismatch adds its own line, and the scripted answer is still returned.
    if (e.buttons && *e.buttons != d.buttons)
        failures_.push_back(shown_no + "message box " + quoted(d.text) + " has the buttons " + buttons_name(d.buttons) +
                            ", expected " + buttons_name(*e.buttons));
    if (e.default_button && *e.default_button != d.default_button)
        failures_.push_back(shown_no + "message box " + quoted(d.text) + " has the default button " +
                            answer_name(d.default_button) + ", expected " + answer_name(*e.default_button));
    if (e.icon && *e.icon != d.icon)
        failures_.push_back(shown_no + "message box " + quoted(d.text) + " has the icon " + icon_name(d.icon) +
                            ", expected " + icon_name(*e.icon));
    if (e.title && *e.title != d.title)
        failures_.push_back(shown_no + dialog_kind_name(d.kind) + " " + quoted(d.text) + " has the title " +
                            quoted(d.title) + ", expected " + quoted(*e.title));
    return &e;
}

MessageAnswer ScriptedDialogs::message(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                       const std::string& title, std::optional<MessageAnswer> default_button) {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::Message;
    d.text = text;
    d.title = title;
    d.buttons = buttons;
    d.icon = icon;
    d.default_button = default_answer(buttons, default_button);
    // This failure is recorded before take, so its line comes ahead of any mismatch line for the
    // same dialog.
    if (default_button && !offers_answer(buttons, *default_button))
        failures_.push_back("dialog " + std::to_string(shown_.size()) + ": message box " + quoted(text) +
                            " states the default button " + answer_name(*default_button) + ", which its buttons " +
                            buttons_name(buttons) + " do not offer");
    const DialogExpectation* e = take(d);
    // A taken expectation answers with its scripted answer even when its details did not match.
    return e ? e->answer : cancelling_answer(buttons);  // nobody expected the box
}

std::optional<std::string> ScriptedDialogs::input(const std::string& prompt, const std::string& title,
                                                  const std::string& default_text) {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::Input;
    d.text = prompt;
    d.title = title;
    d.default_text = default_text;
    const DialogExpectation* e = take(d);
    // An input box nobody expected behaves as cancelled.
    return e ? e->reply : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::open_file(const FileDialogRequest& request) {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::OpenFile;
    // File dialogs are matched by their title, which serves as both text and title.
    d.text = request.title;
    d.title = request.title;
    d.request = request;
    const DialogExpectation* e = take(d);
    return e ? e->reply : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::save_file(const FileDialogRequest& request) {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::SaveFile;
    d.text = request.title;
    d.title = request.title;
    d.request = request;
    const DialogExpectation* e = take(d);
    return e ? e->reply : std::nullopt;
}

bool ScriptedDialogs::choose_printer() {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::ChoosePrinter;
    const DialogExpectation* e = take(d);
    // An unexpected printer dialog counts as cancelled.
    return e ? e->printer_chosen : false;
}

void ScriptedDialogs::help(int context) {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::Help;
    d.text = std::to_string(context);
    d.context = context;
    // Help and beep return nothing, so only the match against the script matters.
    take(d);
}

void ScriptedDialogs::beep() {
    ShownDialog& d = shown_.emplace_back();
    d.kind = DialogKind::Beep;
    take(d);
}

std::string ScriptedDialogs::report(std::size_t from_failure, bool include_unused) const {
    std::string r;
    // Failures come first, then every expectation from next_ on, in queue order.
    for (std::size_t i = from_failure; i < failures_.size(); ++i) r += failures_[i] + "\n";
    if (include_unused)
        for (std::size_t i = next_; i < queue_.size(); ++i)
            r += std::string("expected ") + dialog_kind_name(queue_[i].kind) + " " + quoted(queue_[i].text) +
                 " was never shown\n";
    return r;
}

std::string ScriptedDialogs::verify() {
    // The report always starts from the first failure, so a second verify repeats earlier lines.
    std::string r = report(0, true);
    // Marks the current failures and the leftover queue as reported, so the destructor stays
    // silent unless new failures or expectations follow.
    reported_failures_ = failures_.size();
    unused_reported_ = true;
    return r;
}

}  // namespace vek
