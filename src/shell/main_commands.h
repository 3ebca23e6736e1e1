#pragma once
// The work of the main window that needs no window system: start-up, File > New,
// the exit question, the method menu, the surface items of the Graphics menu,
// the About text, and the refusal of commands while a solution runs.
#include <filesystem>
#include <optional>
#include <string>

#include "model/config_file.h"
#include "model/project_holds.h"
#include "platform/dialogs.h"

namespace vek {

struct State;

inline constexpr const char* kExitQuestion = "Do you wish to exit BREVA?";

// The captions of the method menu; the current method is the title of the top
// menu, the other three are its items. The blanks are part of the captions.
inline constexpr const char* kMethodBishop = "BISHOP'S SIMPLIFIED METHOD";
inline constexpr const char* kMethodJanbu = "JANBU METHOD               ";
inline constexpr const char* kMethodSpencer = "SPENCER'S METHOD        ";
inline constexpr const char* kMethodMorgensternPrice = "MORGENSTERN-PRICE METHOD  ";

// The analysis method a caption stands for (1..4), 0 for any other caption.
int method_of_caption(const std::string& caption);

// Start-up of the main window, in order: the data menus disabled, the method
// Bishop's, full-colour fill, the configuration file read from `config`, the
// project defaults, and the recent-file items when the file listed any.
// Returns the configuration file's whole path as it stood at start-up: the file
// is written back there at exit, wherever the current folder has moved since.
std::filesystem::path start_up(State& st, const std::filesystem::path& config = kConfigFileName);

// File > New up to the control-parameter window: the save question (Cancel, a
// cancelled Save As or a failed save end the command with nothing changed), then
// config_text "", pending_action 2, data_file_path "", the project reset, the
// other windows closed but the one loaded last, and the caption
// "BREVA_W          File ". True when the project was reset; the caller then
// shows the control-parameter window.
bool new_data_set(State& st);

// The query before the main window closes, in order: the search progress window
// closed, the configuration file written to `config` (a failure is reported and
// the exit goes on), then the save question when a data set is loaded (Yes saves,
// and a save that fails or is cancelled keeps the program running; No ends;
// Cancel keeps it running) or else "Do you wish to exit BREVA?" (OK ends).
// True when the program is to end. An answer given beforehand (`answered`, from
// ask_exit_question) is used instead of asking again.
bool query_exit(State& st, const std::filesystem::path& config = kConfigFileName,
                std::optional<MessageAnswer> answered = std::nullopt);

// The exit question alone, as query_exit would ask it (the save question when a
// data set is loaded, else "Do you wish to exit BREVA?"), for a caller that must
// know the answer before it can close (a search runs), and whether that answer
// lets the exit go on (it does not decide whether a save succeeds).
MessageAnswer ask_exit_question(State& st);
bool exit_answer_goes_on(MessageAnswer answer);

// The surface items of Graphics > Isometry and of Export > Isometry .GRD File
// beyond item 0: the number of them (surfaces 2..m, m = surface_count once the
// sliding surface exists, else surface_count - 1), and the caption of the item
// for surface j: "Layer j", "Ground Surface", "Piezo Surface n", "Sliding Surface".
int surface_item_count(const State& st);
std::string surface_item_caption(const State& st, int j);

// The program's version ("0.1"), as the build names it.
const char* program_version();
// The About box: 19 blanks, "Version 1, compiled from BREVA-W " and the version.
std::string about_text();

}  // namespace vek
