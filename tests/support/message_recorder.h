#pragma once
// A dialog service for tests that remembers the message boxes it shows (each
// answered Ok) and counts the beeps; every other dialog is cancelled.
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vek::test {

class MessageRecorder final : public DialogService {
public:
    MessageAnswer message(const std::string& text, MessageButtons, MessageIcon icon, const std::string&,
                          std::optional<MessageAnswer>) override {
        texts.push_back(text);
        icons.push_back(icon);
        return MessageAnswer::Ok;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override { ++beeps; }
    std::vector<std::string> texts;
    std::vector<MessageIcon> icons;
    int beeps = 0;
};

}  // namespace vek::test
