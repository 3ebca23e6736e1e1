#include "platform/dialogs.h"

namespace vek {

namespace {

class SilentDialogs final : public DialogService {
public:
    MessageAnswer message(const std::string&, MessageButtons buttons, MessageIcon, const std::string&) override {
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

DialogService& dialogs_or_silent(DialogService* service) {
    static SilentDialogs silent;
    return service ? *service : silent;
}

}  // namespace vek
