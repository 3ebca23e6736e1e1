#include "model/project_revision.h"

#include "model/state.h"

namespace vek {

void move_project_revision(State& st) {
    ++st.project_revision;
    if (st.project_revision == 0) st.project_revision = 1;  // 0 stays "no revision"
}

void stamp_solution(State& st) { st.solution_revision = st.project_revision; }

void stamp_search(State& st) { st.search_revision = st.project_revision; }

bool solution_current(const State& st) {
    return st.solution_revision != 0 && st.solution_revision == st.project_revision;
}

bool search_current(const State& st) { return st.search_revision != 0 && st.search_revision == st.project_revision; }

}  // namespace vek
