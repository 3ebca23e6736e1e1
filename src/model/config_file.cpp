#include "model/config_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/state.h"
#include "platform/numtext.h"
#include "platform/textfile.h"

namespace vek {

namespace {

constexpr int kMaxRecentFiles = 4;
constexpr std::int32_t kMaxColourNumber = 16777215;  // RGB(255, 255, 255)

template <typename Table>
void repeat_colour(Table& table, int k) {
    table(k + kColourSlots) = table(k);
    table(k + 2 * kColourSlots) = table(k);
    if (k <= 6) table(k + 3 * kColourSlots) = table(k);
}

std::string colour_text(std::int32_t number) { return plain_text(number); }

// Blanks around a line removed, and a pair of enclosing quotation marks.
std::string trimmed_value(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        line.remove_prefix(1);
        line.remove_suffix(1);
    }
    return std::string(line);
}

// A text as it is written: in quotation marks when the reader would otherwise
// not give it back as it stands (blanks at its ends, enclosing quotation marks,
// nothing at all), so that every text comes back unchanged.
std::string written_value(const std::string& text) {
    if (!text.empty() && trimmed_value(text) == text) return text;
    return "\"" + text + "\"";
}

// The colour number a line holds, as its canonical decimal text; none when the
// line holds no whole number from 0 to 16777215.
std::optional<std::string> colour_value(const std::string& line) {
    const std::optional<double> v = strict_value(line);
    if (!v || *v < 0 || *v > kMaxColourNumber || std::floor(*v) != *v) return std::nullopt;
    return colour_text(static_cast<std::int32_t>(*v));
}

// Lines of the file one by one; reports the line number of the last line read.
class LineSource {
public:
    explicit LineSource(TextReader& in) : in_(in) {}
    // The next line, or none at the end of the file.
    std::optional<std::string> next() {
        if (in_.at_end()) return std::nullopt;
        line_ = in_.line_number();
        return in_.read_line();
    }
    int line() const { return line_; }

private:
    TextReader& in_;
    int line_ = 0;
};

std::string shown(const std::string& text) {
    constexpr std::size_t kMax = 40;
    return "\"" + (text.size() > kMax ? text.substr(0, kMax) + "..." : text) + "\"";
}

}  // namespace

void repeat_layer_colour(State& st, int k) { repeat_colour(st.layer_colours, k); }
void repeat_piezo_colour(State& st, int k) { repeat_colour(st.piezo_colours, k); }

void set_default_colours(State& st) {
    st.colour_selected_layer = colour_text(kDefaultSelectedLayerColour);
    st.colour_sliding_surface = colour_text(kDefaultSlidingSurfaceColour);
    for (int k = 1; k <= kColourSlots; ++k) {
        st.layer_colours(k) = colour_text(kDefaultLayerColours[static_cast<std::size_t>(k - 1)]);
        repeat_layer_colour(st, k);
    }
    for (int k = 1; k <= kColourSlots; ++k) {
        st.piezo_colours(k) = colour_text(kDefaultPiezoColours[static_cast<std::size_t>(k - 1)]);
        repeat_piezo_colour(st, k);
    }
}

ConfigReadResult read_config_file(State& st, const std::filesystem::path& path) {
    ConfigReadResult result;
    // Every slot the file does not fill soundly keeps its default.
    set_default_colours(st);
    st.recent_file_count = 0;
    for (int i = 1; i <= kMaxRecentFiles; ++i) st.recent_files(i).clear();

    std::optional<TextReader> reader;
    try {
        reader.emplace(TextReader::open(path));
    } catch (const FileError& e) {
        st.config_text = kConfigTextAfterFailure;
        result.problem = e.what();
        return result;
    }
    result.found = true;
    LineSource lines(*reader);
    const std::string name = path.filename().string();

    auto note = [&](const std::string& problem) {
        if (result.problem.empty())
            result.problem = problem + " on line " + std::to_string(lines.line()) + " of " + name;
    };
    auto note_end = [&](const char* expected) {
        if (result.problem.empty()) result.problem = std::string("The file ") + name + " ends before " + expected;
    };

    // Colours, each line on its own: a damaged line costs only its own slot.
    auto read_colour = [&](std::string& slot, const char* what) -> bool {
        const std::optional<std::string> line = lines.next();
        if (!line) {
            note_end(what);
            return false;
        }
        const std::string value = trimmed_value(*line);
        if (const std::optional<std::string> c = colour_value(value)) slot = *c;
        else note(shown(value) + " is not a colour number (" + what + ")");
        return true;
    };

    bool reached = true;
    for (int k = 1; reached && k <= kColourSlots; ++k) {
        reached = read_colour(st.layer_colours(k), "a layer colour");
        repeat_layer_colour(st, k);
    }
    for (int k = 1; reached && k <= kColourSlots; ++k) {
        reached = read_colour(st.piezo_colours(k), "a piezometric colour");
        repeat_piezo_colour(st, k);
    }
    if (reached) reached = read_colour(st.colour_selected_layer, "the selected-line colour");
    if (reached) reached = read_colour(st.colour_sliding_surface, "the sliding-surface colour");

    st.config_text = kConfigTextAfterFailure;
    if (reached) {
        if (const std::optional<std::string> line = lines.next()) {
            st.config_text = trimmed_value(*line);
        } else {
            note_end("the setting text");
            reached = false;
        }
    }

    if (reached) {
        const std::optional<std::string> line = lines.next();
        if (!line) {
            note_end("the number of recent files");
        } else {
            const std::optional<double> v = strict_value(*line);
            if (!v || *v < 0 || *v > kMaxRecentFiles || std::floor(*v) != *v) {
                note(shown(trimmed_value(*line)) + " is not a number of recent files from 0 to 4");
            } else {
                const int count = static_cast<int>(*v);
                for (int i = 1; i <= count; ++i) {
                    const std::optional<std::string> p = lines.next();
                    if (!p) {
                        note_end("the recent file paths it announces");
                        break;
                    }
                    std::string value = trimmed_value(*p);
                    // An empty line ends the list; "" in quotation marks is a path
                    // written as nothing.
                    if (value.empty() && p->find('"') == std::string::npos) {
                        note("An empty recent file path");
                        break;
                    }
                    st.recent_files(i) = std::move(value);
                    st.recent_file_count = static_cast<std::int16_t>(i);
                }
            }
        }
    }
    result.complete = result.problem.empty();
    return result;
}

std::string write_config_file(State& st, const std::filesystem::path& path) {
    TextWriter w(NumberForm::ReadBack);
    for (int k = 1; k <= kColourSlots; ++k) {
        w.line(st.layer_colours(k));
        repeat_layer_colour(st, k);
    }
    for (int k = 1; k <= kColourSlots; ++k) {
        w.line(st.piezo_colours(k));
        repeat_piezo_colour(st, k);
    }
    w.line(st.colour_selected_layer);
    w.line(st.colour_sliding_surface);
    // An empty setting text stays an empty line, as the reader takes it.
    w.line(st.config_text.empty() ? st.config_text : written_value(st.config_text));
    // The count written is the number of paths that follow it.
    const int count = std::clamp<int>(st.recent_file_count, 0, kMaxRecentFiles);
    w.num(static_cast<std::int16_t>(count)).end_line();
    for (int i = 1; i <= count; ++i) w.line(written_value(st.recent_files(i)));
    try {
        w.save(path);
    } catch (const FileError& e) {
        return "The configuration file " + path.string() +
               " could not be written, so the colours and the recent-file list of this session are not kept.\n" +
               e.what();
    }
    return {};
}

}  // namespace vek
