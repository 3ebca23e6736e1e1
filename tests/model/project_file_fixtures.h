#pragma once
// Helpers for the project-file tests: print-zone lines built from the layout rule,
// and a small recording of message boxes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"

namespace vek::test {

// A line of items in 14-column print zones: every item but the last is padded
// with blanks up to the start of the next zone; the line ends with CR LF.
// Number items are given with their sign blank and their trailing blank, as the
// writer puts them (" 9.81 ").
inline std::string zone_line(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            const std::size_t next = (out.size() / 14 + 1) * 14;
            out.append(next - out.size(), ' ');
        }
        out += items[i];
    }
    return out + "\r\n";
}

inline std::unique_ptr<State> default_project() {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    return st;
}

// Remembers the message boxes; answers Ok.
class MessageRecorder final : public DialogService {
public:
    MessageAnswer message(const std::string& text, MessageButtons, MessageIcon icon, const std::string&) override {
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
    void beep() override {}
    std::vector<std::string> texts;
    std::vector<MessageIcon> icons;
};

}  // namespace vek::test
