#pragma once
// The file commands of the main window: Save, Save As, Save As under the older
// extension, Open, Open of an older (.BRV) file, the recent-file items, and the
// question about unsaved changes that New, Open and Exit ask first.
//
// Every command handles its own failures and reports them in a message box:
// "Error #" number " occured: " description (critical icon), or "No file loaded."
// for error 75 of a plain save without a file name (a name that is a folder
// gets the writer's error). A cancelled dialog is never reported.
//
// Opening reads the chosen file completely into a copy of the project before
// anything in memory changes: a file that cannot be read leaves the project, the
// other windows, the file name, the caption and the recent-file list as they
// were. Only then are the other windows closed and the new project put in place.
#include <string>

#include "platform/dialogs.h"

namespace vek {

struct State;

// Dialog filters of the file commands.
inline constexpr const char* kDataFileFilter = "BREVA-W Files (*.VEK)|*.VEK";
inline constexpr const char* kOlderFileFilter = "BREVA Files (*.BRV)|*.BRV";

// "BREVA_W          File " followed by data_file_path.
std::string data_file_caption(const State& st);

// The last four characters of `path` replaced by `to` when they are `from`
// (compared without regard to case); any other name is returned unchanged.
std::string rename_extension(const std::string& path, const std::string& from, const std::string& to);

// File > Save with a file name: ".BRV" becomes ".VEK" (and stays so when the
// write fails), the project is written, the path enters the recent-file list and
// the caption is set. True when the file was written.
bool save_data_file(State& st);

// File > Save As: the save dialog (filter kDataFileFilter, asking before it
// replaces a file) proposes data_file_path with ".BRV" renamed to ".VEK". A cancel
// or a failed write puts data_file_path back as it was and sets save_cancelled; a
// failed write is reported, a cancel is not. True when the file was written.
bool save_data_file_as(State& st);

// Save As under the older extension: ".VEK" renamed to ".BRV", filter
// kOlderFileFilter; writes the current data-file layout. save_cancelled is not
// touched. True when the file was written.
bool save_data_file_as_brv(State& st);

// File > Save: Save As while the project has no file name, else Save.
bool save_data_file_or_ask(State& st);

// The question before New, Open and Exit when a data set is loaded: "Do you want
// to save changes to: " path "?" with Yes, No and Cancel. Yes saves (Save As for
// an untitled project). True when the command may go on: No, or Yes with the
// project saved. Cancel, a cancelled Save As and a failed save give False, so
// that nothing unsaved is discarded. Without a loaded data set it asks nothing
// and gives True. save_cancelled is False afterwards.
bool ask_to_save_changes(State& st);
// The same in two steps, for a caller that must ask before it can act on the
// answer: the question alone (Yes, No or Cancel; No without a loaded data set),
// and what the answer does (Yes saves; True when the command may go on).
MessageAnswer ask_save_question(State& st);
bool act_on_save_answer(State& st, MessageAnswer answer);
// The text of the save question: "Do you want to save changes to: " with the
// project's file; a project not saved yet is named as the new project, with
// its title.
std::string save_question(const State& st);

// File > Open: the save question, the open dialog (filter kDataFileFilter, the
// file must exist), then the file. True when a project was opened.
bool open_data_file(State& st);

// Recent-file item `item` (0..3): opens recent_files(recent_file_count - item),
// the path the item showed when it was clicked, also when the save question
// before it changes the list. False when the item holds no file.
bool open_recent_data_file(State& st, int item);

// File > Open .BRV File > Open: as Open, with the older-file filter and reader;
// an older file does not enter the recent-file list.
bool open_brv_file(State& st);

// Opens `path` without a dialog and without the save question: the work after
// the dialog of Open (older = the .BRV reader). On success: the other windows
// closed, the project replaced, data_file_path = path, the recent list (data
// files only), the caption, the force scale, every surface rebuilt, view_code 5
// and the isometry of the ground surface (on a one-row grid the longitudinal
// section, vek_pic captioned "LONGITUDINAL SECTION"), data_set_loaded True. On
// failure the message, and nothing has changed.
bool open_project_path(State& st, const std::string& path, bool older);

// Puts data_file_path into the recent-file list (unless it is "" or already
// listed: a listed path keeps its place) and gives the recent-file items their
// captions, newest first: item i shows " " i+1 " " and recent_files(count - i).
void update_recent_files(State& st);

}  // namespace vek
