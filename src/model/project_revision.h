#pragma once
// Results belong to the project as it was when they were computed, and stay
// current while the data they read are unchanged.
//
// A result carries a digest of every value it read, taken when it was
// computed: the shown solution (stamp_solution, when its solution ends) and
// the last search with its best trial and its history (stamp_search, when it
// starts, and again when it ends). What a solution and a search read is the
// whole project (ModelState and its grid arrays) but for what
// model/project_fields.h names as read by neither (results, views, texts, the
// file commands' state, working copies); a field added to the project is
// named there before the program builds again. The digest is XXH3 (xxHash,
// 64 bits) of those values byte by byte, in the order they are declared.
//
// compare_results_with_project takes the digests again and drops the stamp
// of each result whose data differ: that result is withdrawn for good (the
// data changed back later do not bring it back). It costs a pass over the
// data read (mostly the surfaces' elevations) while a result is stamped, and
// nothing otherwise; shell/result_revision.h says when it is asked and
// closes the windows of a result withdrawn. The project's revision moves on
// whenever a result is found withdrawn, and when the project is replaced
// (move_project_revision: every result withdrawn).
#include <cstdint>

namespace vek {

struct State;

// The project was replaced (or is to be taken as changed in everything): no
// result computed before is current any more.
void move_project_revision(State& st);

// The digests of what a solution and what a search read, of the project as it
// is now.
std::uint64_t solution_data_digest(const State& st);
std::uint64_t search_data_digest(const State& st);

// A digest of the sliding surface's elevations alone (to tell whether a
// drawing of it is still the surface on the grid).
std::uint64_t sliding_surface_digest(const State& st);

// The shown solution and the last search are computed for the project now.
void stamp_solution(State& st);
void stamp_search(State& st);
// The shown solution is replaced by a run that is about to change what it
// read (a search builds its trials in the sliding surface's place).
void withdraw_solution(State& st);

// Whether the shown solution / the last search belong to the project: stamped,
// and not found since to have read other data.
bool solution_current(const State& st);
bool search_current(const State& st);

// The digests of the stamped results taken again: the stamp of each whose
// data differ (or whose digest cannot be taken, for want of memory) is
// dropped. True when one was.
bool compare_results_with_project(State& st);

}  // namespace vek
