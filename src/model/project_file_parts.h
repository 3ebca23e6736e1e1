#pragma once
// Pieces shared by the readers and writers of the project files (data_file.cpp,
// brv_file.cpp, section_file.cpp); not for use elsewhere.
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "model/data_file.h"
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

// Refuses a code read from a file that lies outside lo..hi, with error 5
// naming the item, the line, the file and the codes it can hold (`codes`).
void check_code(int value, int lo, int hi, std::string_view what, std::string_view codes, int line,
                const std::string& source);
// Reads a code that must lie within lo..hi (checked as check_code does).
int read_code(TextReader& r, std::string_view what, int lo, int hi, std::string_view codes, const std::string& source);

// The material types a file can hold: 0, a type not yet chosen (taken as
// Coulomb), and the five strength types.
inline constexpr std::string_view kMaterialTypeCodes =
    "0 (not chosen), 1 (Coulomb), 2 (Anisotropic), 3 (Non-linear), 4 (Hard Layer) or 5 (Water)";

// Reads a count that must lie within lo..hi (`what` names it in the messages).
int read_count(TextReader& r, std::string_view what, int lo, int hi, const std::string& source);

// The groups both project layouts read alike, into the stage f.
// Project title, data set title and author, one line each.
void read_titles(TextReader& r, ModelState& f);
// Water unit weight, then NL, NP and ND, checked, with the counts that follow
// from them; returns NS.
int read_layer_counts(TextReader& r, ModelState& f, const std::string& source);
// Columns, rows and sections, checked.
void read_grid_counts(TextReader& r, ModelState& f, const std::string& source);

// Layouts of a material record: the data file holds every strength value and the
// pore-pressure pair twice (the later one is kept); the older file holds only
// the strength values of the material's own type and the pair once.
enum class MaterialLayout { DataFile, OlderFile };
// Material m: name; unit weight, type (0..5, refused otherwise), strength
// values, pore pressure, B bar.
void read_material(TextReader& r, ModelState& f, int m, MaterialLayout layout, const std::string& source);

// Sections 1..section_count: the X of each, then lines 1..lines of points, each
// its point count and its points; a line beyond the section arrays
// (k > file_limits::kSurfaces) is read and dropped.
void read_sections(TextReader& r, ModelState& f, int lines, const std::string& source);

// The values of wedge planes 1..plane_count and of external forces
// 1..external_force_count, after their counts.
void read_planes(TextReader& r, ModelState& f);
void read_forces(TextReader& r, ModelState& f);

// A project staged aside while a file is read; nothing of the project in memory
// changes until the whole file has been read and checked.
std::unique_ptr<ModelState> new_stage();

// Runs `work`; a run-time error or memory that cannot be had becomes the status.
template <typename Work>
FileStatus file_status_of(Work&& work) {
    try {
        work();
    } catch (const RunTimeError& e) {
        return {e.number(), e.what()};
    } catch (const std::bad_alloc&) {
        return {file_error_number::kOutOfMemory, "Out of memory"};
    }
    return {};
}

// Reads the file at path whole into a stage (`parse(reader, stage, source)`),
// then puts the stage into the project (`commit(stage, source)`), where
// source is the file's name for the messages.
template <typename Parse, typename Commit>
FileStatus read_staged(const std::filesystem::path& path, Parse&& parse, Commit&& commit) {
    return file_status_of([&] {
        TextReader r = TextReader::open(path);
        const std::string source = path.filename().string();
        auto stage = new_stage();
        parse(r, *stage, source);
        commit(*stage, source);
    });
}

// Makes the grid arrays for the staged grid and surface count in the project.
// Throws RunTimeError (7, out of memory) with the project left as it was.
void commit_grid(State& st, int rows, int cols, int surfaces, const std::string& source);

// Copies the staged entries 1..count of the material records, 1..lists of the
// section lines of sections 1..sections, and so on, into the project.
// The titles, the axis, the water unit weight, the counts of layers,
// piezometric surfaces, discontinuities and what follows from them, the grid
// extents and spacings and the section count.
void commit_heading(State& st, const ModelState& f);
void commit_materials(State& st, const ModelState& f, int count);
void commit_sections(State& st, const ModelState& f, int sections, int lists);
void commit_planes(State& st, const ModelState& f);
void commit_forces(State& st, const ModelState& f);

}  // namespace project_file
}  // namespace vek
