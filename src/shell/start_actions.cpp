/*
 * Turns the start window's buttons into calls on StartActions and lets the title window be taken
 * once per run.
 */
#include "shell/start_actions.h"

#include "model/state.h"
#include "model/view_codes.h"

namespace vek {

bool take_first_activation(State& st) {
    // Any nonzero title_shown means it was taken already.
    if (st.title_shown != 0) return false;
    st.title_shown = 1;
    return true;
}

void start_new_file(State& st, StartActions& actions) {
    st.pending_action = kPendingNewDataSet;
    actions.new_project();
}

void start_open_existing_file(StartActions& actions) { actions.open_existing(); }

void start_other(StartActions& actions) { actions.other(); }

}  // namespace vek
