/*
 * Provides answer rules for message boxes and a silent DialogService used wherever no real one is
 * given. The silent service answers every message as a cancel would and returns nothing or false
 * for input, file and printer requests. default_answer and offers_answer check a preferred answer
 * against the buttons actually shown. save_text_file_as asks for a path, then runs the caller's
 * writer, and turns a RunTimeError from the writer into an error message.
 */
#include "platform/dialogs.h"

#include "platform/numtext.h"

namespace vek {

namespace {

class SilentDialogs final : public DialogService {
public:
    MessageAnswer message(const std::string&, MessageButtons buttons, MessageIcon, const std::string&,
                          std::optional<MessageAnswer>) override {
        return cancelling_answer(buttons);
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override {}
};

}  // namespace

// The cancelling answer is Ok for a lone Ok button, No for YesNo, Abort for AbortRetryIgnore, and
// Cancel wherever a Cancel button exists.
MessageAnswer cancelling_answer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel: break;
    }
    return MessageAnswer::Cancel;
}

bool offers_answer(MessageButtons buttons, MessageAnswer answer) {
    switch (buttons) {
    case MessageButtons::Ok: return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel: return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No || answer == MessageAnswer::Cancel;
    case MessageButtons::RetryCancel: return answer == MessageAnswer::Retry || answer == MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
        return answer == MessageAnswer::Abort || answer == MessageAnswer::Retry || answer == MessageAnswer::Ignore;
    }
    // This is reached only for values outside the enum's named cases.
    return false;
}

MessageAnswer default_answer(MessageButtons buttons, std::optional<MessageAnswer> stated) {
    // A stated answer that the buttons do not offer falls back to the cancelling answer; for
    // example, Yes with OkCancel gives Cancel. Without a stated answer, the first button is the
    // default.
    if (stated) return offers_answer(buttons, *stated) ? *stated : cancelling_answer(buttons);
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    case MessageButtons::RetryCancel: return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    }
    return cancelling_answer(buttons);
}

DialogService& silent_dialogs() {
    static SilentDialogs silent;
    return silent;
}

DialogService& dialogs_or_silent(DialogService* service) { return service ? *service : silent_dialogs(); }

void show_error(DialogService& dialogs, const RunTimeError& e) {
    dialogs.message(error_text(e), MessageButtons::Ok, MessageIcon::Critical);
}

bool save_text_file_as(DialogService& dialogs, const std::function<void(const std::string&)>& write) {
    FileDialogRequest request;
    request.filter = "Text Files (*.txt)|*.txt";
    request.initial_name = "";
    request.ask_before_overwrite = true;
    const std::optional<std::string> path = dialogs.save_file(request);
    // A dismissed dialog or an empty path returns false without calling write.
    if (!path || path->empty()) return false;
    try {
        write(*path);
    } catch (const RunTimeError& e) {
        show_error(dialogs, e);
        return false;
    }
    return true;
}

}  // namespace vek
