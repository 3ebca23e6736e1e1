#pragma once
// The configuration file vek.cfg: the colours of the drawings, one setting text
// and the recent-file list, kept from one run to the next. It is read once at
// start-up (before the project defaults are set) and written at every attempt to
// close the main window (before the exit question).
//
// Layout: text, one value per line, lines ended by CR LF, no header:
//   1..15   layer colours, slots 1..15
//   16..30  piezometric colours, slots 1..15
//   31      selected-line colour
//   32      sliding-surface colour
//   33      the setting text config_text (an empty line when empty)
//   34      recent_file_count as a number: " 2 " (blank for the sign, trailing blank)
//   35..    recent_files(1..count), oldest first
// A colour is the decimal text of a colour number, red + 256 green + 65536 blue.
// Texts are written as they stand, without quotation marks, unless the reader
// would not give them back so: a text with blanks at its ends, one enclosed in
// quotation marks, or an empty recent-file path, is written in quotation marks.
//
// Start-up:   read_config_file(st);  set_default_data(st);
//             if (st.recent_file_count != 0) update_recent_files(...);
// Exit:       if (auto e = write_config_file(st); !e.empty()) show e;  then the
//             exit question.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vek {

struct State;

// The file's bare name: it lives in the working directory of the process.
inline constexpr const char* kConfigFileName = "vek.cfg";

// The colour slots of each colour table that are set independently (1..15);
// the rest of a table repeats them.
inline constexpr int kColourSlots = 15;

// The default colours as colour numbers, slots 1..15 (index 0 is slot 1).
inline constexpr std::array<std::int32_t, kColourSlots> kDefaultLayerColours = {
    46888,   32456,   53728, 10072702, 30890,   1697070, 36297,  43727,
    8361818, 7444951, 24576, 57814,    6778228, 13231,   9408399};
inline constexpr std::array<std::int32_t, kColourSlots> kDefaultPiezoColours = {
    16750969, 16736075, 16721956, 13972837, 16756600, 16745029, 16733262, 16719973,
    16754797, 16739666, 16729391, 15631495, 16759178, 15631495, 16748108};
inline constexpr std::int32_t kDefaultSelectedLayerColour = 255;        // red
inline constexpr std::int32_t kDefaultSlidingSurfaceColour = 16711935;  // magenta

// The setting text after a configuration file that could not be read.
inline constexpr const char* kConfigTextAfterFailure = "C:";

// Copies slot k (1..15) of a colour table to slots k + 15, k + 30 and, for k up to
// 6, k + 45: the tables hold 51 colours, the first 15 of which are independent.
void repeat_layer_colour(State& st, int k);
void repeat_piezo_colour(State& st, int k);

// The default colours: selected line 255, sliding surface 16711935, the two
// default palettes with their repetition. Writes no file.
void set_default_colours(State& st);

// What the reader found; start-up ignores it (a missing or damaged file is not
// reported), tests and diagnostics read it.
struct ConfigReadResult {
    bool found = false;     // the file could be opened
    bool complete = false;  // every value was present and sound
    std::string problem;    // the first fault met, "" when complete
};

// Reads the configuration file as far as it is sound:
//  - each colour line that holds a colour number (a whole number 0..16777215)
//    fills its slot and the slot's copies; a line that holds none, or a line that
//    the file does not reach, leaves the default colour of that slot;
//  - the setting text is the whole of line 33 (blanks around it and enclosing
//    quotation marks removed); "C:" when the file does not reach it;
//  - the recent list: a count line of 0..4 is followed by that many paths, each
//    the whole of its line, so a path may hold commas; when the file ends early
//    (or a path line is empty) the list holds the paths read before that point and
//    recent_file_count is their number. A count line that is not a whole number
//    0..4 leaves the list empty.
// A missing or unreadable file gives the default colours, "C:" and an empty list.
// The recent list is replaced by what is read in every case.
ConfigReadResult read_config_file(State& st, const std::filesystem::path& path = kConfigFileName);

// Writes the configuration file completely (replacing it), applying the
// repetition rule to both colour tables in memory as it goes. The file is saved
// safely: when it cannot be written the earlier file stays as it was.
// Returns "" when the file was written, otherwise the message for the user,
// which names the file and the cause; the exit question follows in either case.
[[nodiscard]] std::string write_config_file(State& st, const std::filesystem::path& path = kConfigFileName);

}  // namespace vek
