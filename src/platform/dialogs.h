#pragma once
// Modal dialogs as the program uses them. The windows supply a Qt implementation;
// tests supply a scripted one that answers from a queue.
#include <functional>
#include <optional>
#include <string>

namespace vek {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct FileDialogRequest {
    std::string title;
    std::string filter;                 // "Data files (*.VEK)|*.VEK|All files (*.*)|*.*"
    std::string initial_name;           // initial file name or path
    bool must_exist = false;            // open: the file must exist
    bool ask_before_overwrite = false;  // save: ask before replacing a file
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box; title "" means the application's title. `default_button` is
    // the button Enter presses: the first of the set when not given. A question
    // whose Yes discards or replaces what the user made gives No.
    virtual MessageAnswer message(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                                  MessageIcon icon = MessageIcon::None, const std::string& title = "",
                                  std::optional<MessageAnswer> default_button = std::nullopt) = 0;

    // An input box; nullopt when cancelled. An empty answer is returned as "".
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title = "",
                                             const std::string& default_text = "") = 0;

    // File dialogs: the chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> open_file(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> save_file(const FileDialogRequest& request) = 0;

    // The printer dialog: false when cancelled.
    virtual bool choose_printer() = 0;

    // Opens the help at a context number.
    virtual void help(int context) = 0;

    virtual void beep() = 0;
};

// The answer of a box closed without a button or not answered at all: the one
// that cancels where the box offers it (Cancel, No of Yes/No, Abort of
// Abort/Retry/Ignore, Ok of a box with only Ok).
MessageAnswer cancelling_answer(MessageButtons buttons);

// True when `answer` is one of the buttons of the set.
bool offers_answer(MessageButtons buttons, MessageAnswer answer);

// The button Enter presses in a box of `buttons` asked with `stated`: the stated
// one, the first of the set when none is stated, and the cancelling answer when
// the stated one is not in the set.
MessageAnswer default_answer(MessageButtons buttons, std::optional<MessageAnswer> stated);

// The silent service: nothing is shown, messages take their cancelling answer,
// inputs and file dialogs are cancelled. It keeps nothing: any thread may use it.
DialogService& silent_dialogs();

// The service of a state's Services, or the silent one when none is set.
DialogService& dialogs_or_silent(DialogService* service);

class RunTimeError;

// A run-time failure as the program shows it: "Error #" number " occured: "
// cause, with the critical icon.
void show_error(DialogService& dialogs, const RunTimeError& e);

// Save As for a text file: the save dialog ("Text Files (*.txt)|*.txt", asking
// before a file is replaced), then write(path). A failure of write (a
// RunTimeError) is shown by show_error. True when written; false when the dialog
// was cancelled, gave no name, or the writing failed.
bool save_text_file_as(DialogService& dialogs, const std::function<void(const std::string&)>& write);

}  // namespace vek
