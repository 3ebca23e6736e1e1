#pragma once
// Pieces shared by the readers and writers of the project files (data_file.cpp,
// brv_file.cpp, section_file.cpp); not for use elsewhere.
#include <memory>
#include <string>
#include <string_view>

#include "model/model_state.h"
#include "platform/textfile.h"

namespace vek {

struct State;

namespace project_file {

// Refuses a count read from a file (or about to be written) that lies outside
// lo..hi, with error 9 naming the count, the line and the file.
void check_count(int value, int lo, int hi, std::string_view what, int line, const std::string& source);

// Checks the three base counts of a project and returns NS = NL + NP + 1.
int check_layer_counts(int nl, int np, int nd, int line, const std::string& source);

// Checks the grid counts (1..3000) and the section count (0..26).
void check_grid_counts(int cols, int rows, int sections, int line, const std::string& source);

// Reads one item of any kind and discards it: a number when one stands there,
// otherwise a text item.
void skip_item(TextReader& r);

// A project staged aside while a file is read; nothing of the project in memory
// changes until the whole file has been read and checked.
std::unique_ptr<ModelState> new_stage();

// Makes the grid arrays for the staged grid and surface count in the project.
// Throws RunTimeError (7, out of memory) with the project left as it was.
void commit_grid(State& st, int rows, int cols, int surfaces, const std::string& source);

// Copies the staged entries 1..count of the material records, 1..lists of the
// section lines of sections 1..sections, and so on, into the project.
void commit_materials(State& st, const ModelState& f, int count);
void commit_sections(State& st, const ModelState& f, int sections, int lists);
void commit_planes(State& st, const ModelState& f);
void commit_forces(State& st, const ModelState& f);

}  // namespace project_file
}  // namespace vek
