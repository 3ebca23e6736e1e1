#pragma once
// Results belong to the project as it was when they were computed.
//
// The project carries a revision (project_revision) that every change to what
// a solution or a search reads moves on; each result carries the revision it
// was computed for: the shown solution (solution_revision, stamped when it is
// solved) and the last search, its best trial and its history
// (search_revision, stamped when the search starts: nothing may change the
// project while it runs). A result is current while its revision is the
// project's; otherwise every window and command that shows or writes its factor
// of safety withdraws it (shell/result_revision.h tells which change moves the
// revision and closes the windows of a result that is gone).
//
// The revision only moves on: a change and its exact undo leave the result
// withdrawn. 0 is no revision, so a result never computed is never current.
#include <cstdint>

namespace vek {

struct State;

// The project changed (or may have changed) in something a solution reads.
void move_project_revision(State& st);

// The shown solution and the last search are computed for the project now.
void stamp_solution(State& st);
void stamp_search(State& st);

// Whether the shown solution / the last search belong to the project as it is now.
bool solution_current(const State& st);
bool search_current(const State& st);

}  // namespace vek
