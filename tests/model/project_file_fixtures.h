#pragma once
// Helpers for the project-file tests: print-zone lines built from the layout rule,
// the started and the reset project, the lines of a sample file, and a small
// recording of message boxes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/reset.h"
#include "model/state.h"
#include "support/message_recorder.h"
#include "support/test_support.h"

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

// The project as the program starts: the defaults.
inline std::unique_ptr<State> default_project() {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    return st;
}

// The project as a file is read into it: the defaults, then the reset.
inline std::unique_ptr<State> reset_project() {
    auto st = default_project();
    clear_data_set(*st);
    return st;
}

// The lines of a file whose every line ends with CR LF, without their ends.
inline std::vector<std::string> file_lines(const std::filesystem::path& path) {
    const std::string text = read_file(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The lines, each ended with CR LF.
inline std::string join_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace vek::test
